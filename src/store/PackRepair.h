#pragma once
// Folder database maintenance: packing, repairing and sorting a folder database (the
// "Pack/Repair Database" dialog), and the copy of a folder database under a new name that
// renaming a folder relies on.
//
// Both walk the file with the record walk (WalkRecordFile), so a record of any length that lies
// wholly inside the file is a record, and both keep every record they keep byte for byte: only
// the first block, the order of the records and the blocks dropped ever change. Every rewrite
// goes through ReplaceDatabaseFile: the old contents stay as the database's .bak, and a failure
// leaves the database as it was.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kPackCaption = "Pack/Repair Database";

/// The fields a folder database can be sorted by.
enum class SortField { date, subject, from, to, number };

/// The "Sort by" list's entries, in the order they are added to the sorted list, with their
/// fields.
struct SortFieldName {
    std::string_view name;
    SortField field;
};
inline constexpr std::array<SortFieldName, 5> kSortFieldNames { {
    { "Date", SortField::date },
    { "Subject", SortField::subject },
    { "From", SortField::from },
    { "To", SortField::to },
    { "Number", SortField::number },
} };

/// The name of a sort field ("Date", "Subject", ...).
std::string_view SortFieldText(SortField field);

/// The byte 122 (active_flag) of a record that was killed on the board.
inline constexpr char kKilledFlag = '\xE2';

/// Two-digit years below this are read as 20xx, the others as 19xx.
inline constexpr int kCenturyPivot = 80;

/// What a pack is to do. With neither repair nor sort it does nothing.
struct PackChoices {
    bool repair = true; ///< drop damaged blocks
    bool sort = false;  ///< order the records by `field`
    SortField field = SortField::date;
};

/// One piece of a database file after its first block, as the record walk found it.
struct FilePiece {
    int64_t offset = 0;
    int64_t length = 0;
    bool record = false; ///< a record, else a damaged block (or a short tail)
    std::string header;  ///< a record's header block
};

/// What a pack did, for the report to the user.
struct PackOutcome {
    int32_t records = 0;       ///< records kept
    int32_t killed = 0;        ///< killed records dropped
    int32_t damagedBlocks = 0; ///< damaged blocks dropped (only a repair drops them)
    bool sorted = false;
    SortField field = SortField::date;
    bool changed = false; ///< whether the file's bytes changed
};

/// The pieces of the database `path` after its first block, in file order. Throws FatalFileError.
std::vector<FilePiece> WalkPieces(const std::filesystem::path& path);

/// Orders `pieces` for a pack: killed records are dropped; with `choices.repair` damaged
/// blocks are dropped; with `choices.sort` the records are ordered by the field, equal keys
/// keeping their order, and damaged blocks that are kept follow them in file order. With
/// neither choice the pieces stay as they are. Pure; `outcome` gets the counts.
std::vector<FilePiece> PlanPack(std::vector<FilePiece> pieces, const PackChoices& choices,
                                PackOutcome& outcome);

/// Whether record `a` comes before record `b` by `field`, by their header blocks: Date by
/// year (read through kCenturyPivot), month, day and time, an unreadable date last; Subject
/// without leading "Re:" prefixes, letters compared without regard to case; From and To
/// without regard to case; Number as a number, a field that holds none last.
bool SortsBefore(std::string_view a, std::string_view b, SortField field);

/// Packs the folder database `path` as `choices` say and rewrites it (ReplaceDatabaseFile)
/// when its bytes change. The name block stays first. Throws FatalFileError.
PackOutcome PackDatabase(const std::filesystem::path& path, const PackChoices& choices);

/// The user's report of a pack: "Removed 3 damaged blocks", "Removed 1 killed message",
/// "Sorted 120 messages by Subject", one line each, or that nothing needed changing.
std::string PackReport(const PackOutcome& outcome, std::string_view folderName);

/// How a copy under a new name ended.
enum class CopyOutcome {
    copied,
    no_source,  ///< the old folder has no file: nothing was written
    name_taken, ///< the new name's file is the old folder's or another one's: nothing was written
};

/// Shown when a new folder name leads to a file name that is taken.
inline constexpr std::string_view kFolderNameTaken =
    "Sorry, the first 8 letters of folder names\r\nmust be unique!";

/// Writes a copy of the folder database of `oldName` under `newName`, both in the start-up
/// directory: the new name block (`newName` and blanks to 128 bytes), then every record and
/// every damaged block of the old file, unchanged and in order. The old file is not touched.
/// The new file is written whole through WriteFileAtomically. Refused when DatabaseFileName of
/// the new name is that of the old one or names an existing file. Throws FatalFileError.
CopyOutcome CopyDatabase(const Program& program, std::string_view oldName, std::string_view newName);

/// The five lines of the Pack/Repair Database dialog's help box.
HelpLines PackHelpLines();

/// One opening of the "Pack/Repair Database" dialog.
class PackRepairModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::pack_repair; }

    /// Fills the folder list (ListDatabases) and selects its first entry; "Repair Defects"
    /// ticked, "Sort" not, "Date" chosen in the sorted "Sort by" list.
    explicit PackRepairModel(Program& program);

    const StringList& folders() const { return folders_; }
    int selectedFolder() const { return folders_.selected(); }
    void selectFolder(int index) { folders_.select(index); }

    bool repair() const { return choices_.repair; }
    void setRepair(bool on) { choices_.repair = on; }
    bool sort() const { return choices_.sort; }
    void setSort(bool on) { choices_.sort = on; }

    /// The "Sort by" list as shown: Date, From, Number, Subject, To.
    const StringList& sortFields() const { return sortFields_; }
    int selectedSortField() const { return sortFields_.selected(); }
    void selectSortField(int index);

    /// OK: carries the choices out on the selected folder and tells what was done. With
    /// neither box ticked, or no folder, nothing happens. Gives true (the dialog closes).
    bool ok();
    /// "Help": the help box with the dialog's five lines.
    void help();

    /// What the last OK did; none before.
    bool packed() const { return packed_; }
    const PackOutcome& outcome() const { return outcome_; }
    /// The file of the folder packed by the last OK.
    const std::string& packedFile() const { return packedFile_; }

private:
    Program& program_;
    StringList folders_;
    StringList sortFields_;
    PackChoices choices_;
    bool packed_ = false;
    PackOutcome outcome_;
    std::string packedFile_;
};

} // namespace iw

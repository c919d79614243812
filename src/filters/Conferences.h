#pragma once
// Offline conference selection: the Setup Conferences dialog (resource CONFERENCES), its groups
// of conferences, and the add and drop requests its OK sends to the board.
//
// Groups are kept one file a group in the start-up directory, named after the group (its first
// 14 characters, with any character a file name cannot hold made "_") and ".grp": lines ended
// by CR LF, line 1 the group's name, line 2 the number of conferences that follow in decimal,
// then one line per conference, the entry as the Selected list shows it ("Tech - 2"), whole.

#include "filters/BoardCommands.h"
#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kConferencesOpeningSound = "outorder.wav";
inline constexpr std::string_view kAllGroup = "All";
inline constexpr std::string_view kDefaultRange = "700-899";
inline constexpr std::string_view kNoMoreItems = "No More Items to Move!";
inline constexpr std::string_view kNewGroupPrompt = "Enter new group name:";
inline constexpr std::string_view kRenameGroupPrompt = "Enter new name for ";
inline constexpr std::string_view kLastGroup = "Can't delete the last group!";
inline constexpr std::string_view kRangePrompt = "Input Range to Select. Example: 100-200 350";
inline constexpr std::string_view kNoGroupsFound = "No Groups Found! Created Default Group.";
inline constexpr std::string_view kBadRange =
    "Type conference numbers and ranges of them, separated by blanks or commas, "
    "for example: 100-200 350";
inline constexpr std::string_view kNoRequestsThisWay =
    "This board takes no add or drop requests from an offline reader: its packet names no way "
    "to send them. Nothing was written.";
inline constexpr std::string_view kGroupFileTaken =
    "Another group has the same first 14 letters, which name its file. Choose another name.";
inline constexpr std::size_t kGroupNameLimit = 20;
inline constexpr std::size_t kRenameLimit = 50;
inline constexpr std::size_t kRangeLimit = 20;
/// The most characters of a group's name that name its file and that are read from it.
inline constexpr std::size_t kGroupFileNameLimit = 14;

/// The numbers of a range answer: numbers and ranges "100-200" separated by blanks or commas.
/// None when the answer holds anything else, or nothing.
std::optional<std::vector<std::pair<int32_t, int32_t>>> ParseConferenceRange(std::string_view answer);

/// The group file's name for the group `name`: its first 14 characters, each of "/", "\", ":",
/// a zero byte and the characters below a blank made "_", then ".grp" (a name of dots only is
/// made "_" too).
std::string GroupFileName(std::string_view name);

/// The lines of a group file, and the name and entries they give (none when not of the layout).
std::vector<std::string> GroupLines(std::string_view name, const std::vector<std::string>& entries);
struct GroupFile {
    std::string name;
    std::vector<std::string> entries;
};
std::optional<GroupFile> ParseGroupLines(const std::vector<std::string>& lines);

/// The five lines of the dialog's help box.
HelpLines ConferencesHelpLines();

/// One opening of the Setup Conferences dialog: the groups (Networks), the conferences not
/// selected and those selected, the range field, and the selection the dialog opened with.
class ConferencesSetup final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::conferences; }

    /// Lists every conference of the packet's name table in Unselected, the groups of the
    /// "*.grp" files in Networks (or the default group, with its message), and moves into
    /// Selected the conferences the board sends as TOREADER.EXT tells, else those of the first
    /// group file. Selects the first entry of each list.
    explicit ConferencesSetup(Program& program);

    const StringList& networks() const { return networks_; }
    const StringList& unselected() const { return unselected_; }
    const StringList& selected() const { return selected_; }
    const std::string& rangeText() const { return range_; }
    bool accepted() const { return accepted_; }

    void pickNetwork(int index) { networks_.select(index); }
    void pickUnselected(int index) { unselected_.select(index); }
    void pickSelected(int index) { selected_.select(index); }

    /// ">": the selected Unselected entry, whole, into Selected.
    void moveToSelected();
    /// "<": the selected Selected entry, whole, back into Unselected.
    void moveToUnselected();
    void newGroup();
    void renameGroup();
    void deleteGroup();
    /// "Range": every Unselected conference whose number the answer names moves to Selected.
    void range();
    void help();

    /// The requests OK would send: an add for each conference selected now and not at opening,
    /// a drop for each selected at opening and not now, in conference order.
    std::vector<ConferenceRequest> requests() const;

    /// OK: saves the groups; then, when there are requests, shows them and asks, and writes
    /// them in the form the board takes (or says that it takes none). Always closes.
    void ok();

private:
    void move(StringList& from, StringList& to);
    std::optional<int32_t> numberOf(std::string_view entry) const;
    void saveGroups();
    /// Whether `name` would name the file of a group other than `except` (told to the user).
    bool fileTaken(std::string_view name, std::string_view except);

    struct Group {
        std::string name;
        std::vector<std::string> entries;
        std::string file; ///< the file it was read from; empty for a group made in the dialog
    };

    Program& program_;
    BoardCommandForms forms_;
    std::vector<std::pair<std::string, int32_t>> table_; ///< name table entries and numbers
    StringList networks_;
    StringList unselected_;
    StringList selected_;
    std::vector<Group> groups_;
    std::vector<std::string> removedFiles_;
    std::set<int32_t> selectedAtOpening_;
    std::string range_;
    bool accepted_ = false;
};

/// The menu command Conferences, "&Select...": plays "outorder.wav" and opens the dialog.
void OpenConferenceSelection(Program& program);

} // namespace iw

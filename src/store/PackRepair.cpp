/*
 * Rewrites a folder database without its killed messages, dropping damaged blocks and sorting the
 * records when asked, and copies a folder under a new name. WalkPieces cuts the file into pieces
 * known by offset and length, PlanPack decides which stay and in what order, and PackDatabase
 * builds the new contents from the old bytes by those offsets. Planning touches no file, and a
 * file is replaced only when its bytes would differ. PackRepairModel holds the dialog's choices,
 * runs the pack and keeps its outcome.
 */
#include "store/PackRepair.h"

#include "platform/Files.h"
#include "program/DatabaseRef.h"
#include "program/HelpBox.h"
#include "program/Program.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"
#include "store/Text.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// Gathers the pieces of a walk.
class PieceCollector final : public RecordVisitor {
public:
    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        // The length covers the whole record, so 3 blocks of 128 bytes make a piece of 384. The
        // header block is copied because sorting reads it after the walk has ended.
        pieces.push_back({ offset, static_cast<int64_t>(blocks) * static_cast<int64_t>(kBlockSize), true,
                           std::string(block) });
    }
    // The header stays empty, so a damaged piece can neither count as killed nor give a sort key.
    void damaged(int64_t offset, int64_t length) override { pieces.push_back({ offset, length, false, {} }); }

    std::vector<FilePiece> pieces;
};

bool IsKilled(const FilePiece& piece)
{
    // The size is checked before the flag is read, since a header may be shorter than the flag's
    // offset.
    return piece.record && piece.header.size() > kActiveFlagOffset &&
           piece.header[kActiveFlagOffset] == kKilledFlag;
}

/// The value of `n` decimal digits at `text`, or none.
std::optional<int> Digits(std::string_view text, size_t at, size_t n)
{
    if (at + n > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        // A blank or sign is refused too: "05" gives 5, but " 5" gives none.
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// A date and time as one number that orders them; none for an unreadable date.
std::optional<int64_t> DateKey(std::string_view block)
{
    const std::string date = ReadHeaderField(block, HeaderField::date);
    const std::optional<int> month = Digits(date, 0, 2);
    const std::optional<int> day = Digits(date, 3, 2);
    const std::optional<int> year = Digits(date, 6, 2);
    // The separators are tested last: once the year's digits at 6 and 7 were read, positions 2 and
    // 5 must exist.
    if (!month || !day || !year || date[2] != '-' || date[5] != '-') {
        return std::nullopt;
    }
    const int fullYear = *year < kCenturyPivot ? 2000 + *year : 1900 + *year;
    const std::string time = ReadHeaderField(block, HeaderField::time);
    // An unreadable hour or minute counts as 0, so the record still sorts by its date.
    const int hour = Digits(time, 0, 2).value_or(0);
    const int minute = Digits(time, 3, 2).value_or(0);
    // Each part gets two decimal places, so comparing numbers compares times: 9 March 2024, 14:05
    // becomes 202403091405.
    return ((((static_cast<int64_t>(fullYear) * 100 + *month) * 100 + *day) * 100 + hour) * 100) + minute;
}

/// A subject without leading blanks and "Re:" prefixes (any case, any number of them), and
/// without trailing blanks.
std::string SubjectKey(std::string_view block)
{
    const std::string subject = ReadHeaderField(block, HeaderField::subject);
    std::string_view rest = subject;
    for (;;) {
        const size_t text = rest.find_first_not_of(' ');
        // A subject with only blanks left becomes empty here, because substr with npos would
        // throw. For "Re: RE: Hello" the passes leave "RE: Hello", then "Hello"; each one removes
        // three characters, so the loop ends.
        rest = text == std::string_view::npos ? std::string_view() : rest.substr(text);
        if (!StartsWithNoCase(rest, "re:")) {
            break;
        }
        rest.remove_prefix(3);
    }
    return TrimRight(rest);
}

/// The number field as a number; none when it holds no digits after its leading blanks.
std::optional<int64_t> NumberKey(std::string_view block)
{
    const std::string number = ReadHeaderField(block, HeaderField::number);
    size_t i = number.find_first_not_of(' ');
    if (i == std::string::npos || number[i] < '0' || number[i] > '9') {
        return std::nullopt;
    }
    int64_t value = 0;
    // Reading stops at the first character that is no digit, so "12 x" gives 12.
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        value = value * 10 + (number[i] - '0');
    }
    return value;
}

/// Orders two optional keys: a present key before an absent one.
template <typename T>
bool OptionalBefore(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a && b) {
        return *a < *b;
    }
    // Two absent keys are equal, neither before the other. Records without a readable key
    // therefore gather at the end in their old order.
    return a.has_value() && !b.has_value();
}

bool TextBefore(std::string_view a, std::string_view b)
{
    // Trailing blanks are dropped so that a field's padding does not affect the order.
    return CompareNoCase(TrimRight(a), TrimRight(b)) < 0;
}

std::string Counted(int32_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string_view SortFieldText(SortField field)
{
    for (const SortFieldName& entry : kSortFieldNames) {
        if (entry.field == field) {
            return entry.name;
        }
    }
    return {};
}

std::vector<FilePiece> WalkPieces(const fs::path& path)
{
    PieceCollector collector;
    WalkRecordFile(path, collector);
    // The move is needed because a member of a local object is not moved out by a plain return;
    // without it every header would be copied.
    return std::move(collector.pieces);
}

bool SortsBefore(std::string_view a, std::string_view b, SortField field)
{
    // Each case is a strict order: equal keys give false both ways, as std::stable_sort requires.
    switch (field) {
    case SortField::date:
        return OptionalBefore(DateKey(a), DateKey(b));
    case SortField::subject:
        return CompareNoCase(SubjectKey(a), SubjectKey(b)) < 0;
    case SortField::from:
        return TextBefore(ReadHeaderField(a, HeaderField::from), ReadHeaderField(b, HeaderField::from));
    case SortField::to:
        return TextBefore(ReadHeaderField(a, HeaderField::to), ReadHeaderField(b, HeaderField::to));
    case SortField::number:
        return OptionalBefore(NumberKey(a), NumberKey(b));
    }
    return false;
}

std::vector<FilePiece> PlanPack(std::vector<FilePiece> pieces, const PackChoices& choices,
                                PackOutcome& outcome)
{
    outcome = PackOutcome {};
    outcome.field = choices.field;
    // With neither choice made nothing is dropped, not even killed messages; the records are only
    // counted, killed ones included.
    if (!choices.repair && !choices.sort) {
        outcome.records = static_cast<int32_t>(
            std::count_if(pieces.begin(), pieces.end(), [](const FilePiece& piece) { return piece.record; }));
        return pieces;
    }
    std::vector<FilePiece> records;
    std::vector<FilePiece> damaged;
    for (FilePiece& piece : pieces) {
        // Tested before the plain record case, since a killed message is a record too. Either
        // choice, repair or sort, is enough to remove it.
        if (IsKilled(piece)) {
            ++outcome.killed;
        } else if (piece.record) {
            records.push_back(std::move(piece));
        } else if (choices.repair) {
            ++outcome.damagedBlocks;
        } else {
            damaged.push_back(std::move(piece));
        }
    }
    outcome.records = static_cast<int32_t>(records.size());
    if (choices.sort) {
        // Stable, so messages with equal keys keep their order in the file, and sorting a sorted
        // folder again changes nothing.
        std::stable_sort(records.begin(), records.end(), [&](const FilePiece& a, const FilePiece& b) {
            return SortsBefore(a.header, b.header, choices.field);
        });
        outcome.sorted = true;
        // Damaged pieces have no key to sort by, so when repair is off they follow the sorted
        // records in their old order.
        for (FilePiece& piece : damaged) {
            records.push_back(std::move(piece));
        }
        return records;
    }
    // Without a sort the damaged blocks that stay keep their places among the records.
    if (!damaged.empty()) {
        std::vector<FilePiece> kept;
        // Both lists are still in walk order, and the merge relies on their offsets ascending.
        // Records at 128 and 640 with a damaged piece at 512 give 128, 512, 640.
        std::merge(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()),
                   std::make_move_iterator(damaged.begin()), std::make_move_iterator(damaged.end()),
                   std::back_inserter(kept),
                   [](const FilePiece& a, const FilePiece& b) { return a.offset < b.offset; });
        return kept;
    }
    return records;
}

PackOutcome PackDatabase(const fs::path& path, const PackChoices& choices)
{
    PackOutcome outcome;
    const std::vector<FilePiece> plan = PlanPack(WalkPieces(path), choices, outcome);
    const std::string old = ReadWholeFile(path);
    // The first block holds the folder's name and is no piece of the plan, so it is carried over
    // separately. A file shorter than one block keeps what it has.
    std::string packed = old.substr(0, std::min(old.size(), kBlockSize));
    packed.reserve(old.size());
    for (const FilePiece& piece : plan) {
        // The offsets come from the walk and index the bytes read afterwards, so the file must not
        // change between the two reads.
        packed.append(old, static_cast<size_t>(piece.offset), static_cast<size_t>(piece.length));
    }
    // A sort that moves nothing in a folder with nothing to remove yields the same bytes, and the
    // file is not replaced.
    outcome.changed = packed != old;
    if (outcome.changed) {
        ReplaceDatabaseFile(path, packed);
    }
    return outcome;
}

std::string PackReport(const PackOutcome& outcome, std::string_view folderName)
{
    std::vector<std::string> lines;
    if (outcome.damagedBlocks > 0) {
        lines.push_back("Removed " + Counted(outcome.damagedBlocks, "damaged block", "damaged blocks"));
    }
    if (outcome.killed > 0) {
        lines.push_back("Removed " + Counted(outcome.killed, "killed message", "killed messages"));
    }
    if (outcome.sorted) {
        lines.push_back("Sorted " + Counted(outcome.records, "message", "messages") + " by " +
                        std::string(SortFieldText(outcome.field)));
    }
    // A sort always adds its line, even if the order was already right, so this answer is for a
    // repair that removed nothing.
    if (lines.empty()) {
        return "Nothing needed repair in folder:\r\n" + TrimRight(folderName);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\r\n") + line;
    }
    // Without a change no replacement took place, so no backup is mentioned.
    if (outcome.changed) {
        text += "\r\nThe old contents are kept as " + BackupFileName(DatabaseFileName(folderName)) + ".";
    }
    return text;
}

CopyOutcome CopyDatabase(const Program& program, std::string_view oldName, std::string_view newName)
{
    const fs::path dir = program.startupDir();
    const std::string oldFile = DatabaseFileName(oldName);
    const std::string newFile = DatabaseFileName(newName);
    // Names are compared as file names and without regard to case, so a folder cannot be copied
    // onto itself. Any existing entry of the new name also stops the copy.
    if (CompareNoCase(oldFile, newFile) == 0 || FindEntry(dir, newFile)) {
        return CopyOutcome::name_taken;
    }
    const std::optional<fs::path> source = FindEntry(dir, oldFile);
    std::error_code ec;
    if (!source || !fs::is_regular_file(*source, ec)) {
        return CopyOutcome::no_source;
    }
    // The copy gets its own name block: the new name, cut to one block if longer and filled up
    // with blanks.
    std::string copy(kBlockSize, ' ');
    const std::string_view name = newName.substr(0, kBlockSize);
    copy.replace(0, name.size(), name);
    const std::vector<FilePiece> pieces = WalkPieces(*source);
    if (!pieces.empty()) {
        const std::string old = ReadWholeFile(*source);
        // Every piece is taken in its old order, killed and damaged ones included; a copy repairs
        // nothing. A source without pieces gives a file of just the name block.
        for (const FilePiece& piece : pieces) {
            copy.append(old, static_cast<size_t>(piece.offset), static_cast<size_t>(piece.length));
        }
    }
    WriteFileAtomically(dir / newFile, copy);
    return CopyOutcome::copied;
}

HelpLines PackHelpLines()
{
    return {
        "This dialog lets you fix errors that may occur in databases.",
        "To fix a database, click the Repair check box, and click OK.",
        "To sort a database by a certain field, click the Sort check box,",
        "And select the field to sort by from the drop-down list box.",
        "Killed messages are packed out; the old file is kept as .bak.",
    };
}

PackRepairModel::PackRepairModel(Program& program) : program_(program)
{
    ListDatabases(program_, folders_);
    // With no folders the selection is -1, which ok() takes as nothing to do.
    folders_.select(folders_.empty() ? -1 : 0);
    for (const SortFieldName& entry : kSortFieldNames) {
        sortFields_.addSorted(std::string(entry.name));
    }
    selectSortField(sortFields_.find("Date"));
}

void PackRepairModel::selectSortField(int index)
{
    if (index < 0 || index >= sortFields_.size()) {
        return;
    }
    sortFields_.select(index);
    // The list is sorted, so its index need not match the table's; the field is found by its name
    // instead.
    for (const SortFieldName& entry : kSortFieldNames) {
        if (entry.name == sortFields_.at(index)) {
            choices_.field = entry.field;
        }
    }
}

bool PackRepairModel::ok()
{
    const int index = folders_.selected();
    // Without a choice or a folder nothing is read, written or told.
    if ((!choices_.repair && !choices_.sort) || index < 0) {
        return true;
    }
    const std::string name(folders_.at(index)); // a copy: the list gives a view
    const DatabaseRef folder = DatabaseRef::Folder(name);
    const std::optional<fs::path> path = folder.find(program_);
    if (!path) {
        return true;
    }
    outcome_ = PackDatabase(*path, choices_);
    // Set only after PackDatabase has returned, so an exception from it leaves the folder
    // unmarked. It is also set when the file needed no change; outcome_.changed tells the two
    // apart.
    packed_ = true;
    packedFile_ = folder.file();
    program_.ports.prompter.tell(PackReport(outcome_, name));
    return true;
}

void PackRepairModel::help()
{
    ShowHelpLines(program_, PackHelpLines());
}

} // namespace iw

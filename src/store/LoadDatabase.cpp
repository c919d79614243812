#include "store/LoadDatabase.h"

#include "platform/BlockFile.h"
#include "platform/FreeMemory.h"
#include "program/Dialogs.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/RecordFilter.h"
#include "program/Sounds.h"
#include "store/DatabaseFiles.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"
#include "store/Qwke.h"
#include "store/RecordWalk.h"
#include "store/StreamedLoad.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The text without its trailing blanks; a text of blanks only keeps one blank.
std::string_view TrimRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return text.substr(0, 1);
    }
    return text.substr(0, end + 1);
}

/// The conference list's entry for `name`: the one equal to it (letters compared without
/// regard to case), or -1. Equality, not a prefix: "Windows - 1" is not "Windows - 12".
int FindConferenceEntry(const StringList& list, std::string_view name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (CompareNoCase(list.at(i), name) == 0) {
            return i;
        }
    }
    return -1;
}

/// From this many records on, a load gives the memory it freed back to the system at its end.
constexpr int32_t kLargeLoad = 10000;

void ReportDamagedBlock(Program& program)
{
    PlaySoundFile(program, kDamagedHeaderSound);
    program.ports.prompter.tell(kDamagedHeaderText);
}

/// Steps 3 to 6 of the load: the list work for each record of the walk, the damaged blocks
/// told once for each run of them, and the progress box.
class LoadVisitor final : public RecordVisitor {
public:
    LoadVisitor(Program& program, LoadProgress* box, ExtrasBuild& extras)
        : program_(program), box_(box), extras_(extras)
    {}

    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        if (!fill_) {
            fill_.emplace(program_);
        }
        damagedShown_ = false;
        qwke_.pass(); // until the record is listed
        if (!extras_.index.empty() && IsVotingStub(block, blocks)) {
            const ExtrasEntry* entry = extras_.index.find(offset);
            if (entry != nullptr && entry->hidden) {
                return; // a vote counted into the message it is for: no message of its own
            }
        }
        SplitListFields(block, program_.header);
        program_.run.CurrentConference = ParseConference(block);
        const LongFields* whole = LongFieldsAt(offset);
        if (LeavesOut(program_, FilterNames(whole))) {
            return; // a filter keeps it out of every list; the file is not touched
        }
        AddToLists(program_, *fill_, offset);
        ++program_.run.MessageCount;
        if (whole != nullptr) {
            extras_.index.longEntries.emplace_back(offset, LongEntryText(program_.header, *whole));
        }
        qwke_.watch(offset, block, blocks);
    }

    bool wantsBodies() const override { return true; }
    void bodyPart(std::string_view bytes) override { qwke_.bodyPart(bytes); }

    void damaged(int64_t /*offset*/, int64_t /*length*/) override
    {
        if (!damagedShown_) {
            ReportDamagedBlock(program_);
            damagedShown_ = true;
        }
    }

    void advanced(int64_t position, int64_t size, int32_t records) override
    {
        if (box_ && records % 10 == 0) {
            box_->show(position, size, records);
        }
    }

    /// Hands what the walk gathered to the lists, and the extras' index to the program.
    void finish()
    {
        if (fill_) {
            fill_->finish();
        }
        AddQwkeLongEntries(extras_.index, extras_.longFields, qwke_.take());
        program_.extrasIndex = std::move(extras_.index);
    }

private:
    /// The whole fields of the record at `offset`, when the side files give them (records come
    /// in file order, as the long fields are sorted).
    const LongFields* LongFieldsAt(int64_t offset)
    {
        const std::vector<LongFields>& longFields = extras_.longFields;
        while (nextLong_ < longFields.size() && longFields[nextLong_].offset < offset) {
            ++nextLong_;
        }
        return nextLong_ < longFields.size() && longFields[nextLong_].offset == offset
                   ? &longFields[nextLong_]
                   : nullptr;
    }

    /// What the filters match: each whole field where the packet gave one, else the header's.
    RecordNames FilterNames(const LongFields* whole) const
    {
        RecordNames names = HeaderNames(program_.header);
        if (whole != nullptr) {
            const auto take = [](std::string_view& name, const std::string& value) {
                if (!value.empty()) {
                    name = value;
                }
            };
            take(names.to, whole->values[0]);
            take(names.from, whole->values[1]);
            take(names.subject, whole->values[2]);
        }
        return names;
    }

    Program& program_;
    LoadProgress* box_;
    ExtrasBuild& extras_;
    size_t nextLong_ = 0;
    std::optional<ListFill> fill_; ///< from the first record on
    bool damagedShown_ = false;    ///< since the last valid record
    QwkeStartCollector qwke_;
};

/// The long entry texts of a load taken from the walk made while the packet was unpacked: the
/// header block of each record with whole fields read again (few records have them).
void AddLongEntries(Program& program, ExtrasBuild& extras, const fs::path& path)
{
    if (extras.longFields.empty()) {
        return;
    }
    const std::vector<int64_t>& offsets = program.lists.OffsetList;
    const BlockFile file(path);
    CurrentHeader header;
    for (const LongFields& fields : extras.longFields) {
        if (!std::binary_search(offsets.begin(), offsets.end(), fields.offset) ||
            fields.offset + static_cast<int64_t>(kBlockSize) > file.size()) {
            continue;
        }
        SplitListFields(file.readExactly(fields.offset, kBlockSize), header);
        extras.index.longEntries.emplace_back(fields.offset, LongEntryText(header, fields));
    }
}

} // namespace

std::string_view ShortName(std::string_view field)
{
    const size_t first = field.find(' ');
    if (first == std::string_view::npos) {
        return field;
    }
    const size_t second = field.find(' ', first + 1);
    return second == std::string_view::npos ? field : field.substr(0, second);
}

namespace {
/// The parts of a record's entry text, one after another.
void AppendEntryText(const CurrentHeader& header, TextTable& entries)
{
    entries.push_back({ ShortName(header.field(HeaderField::from)), " > ",
                        ShortName(header.field(HeaderField::to)), " : ",
                        header.field(HeaderField::subject) });
}
} // namespace

std::string BuildEntryText(const CurrentHeader& header)
{
    TextTable entry;
    AppendEntryText(header, entry);
    return std::string(entry[0]);
}

bool IsAddressedTo(const CurrentHeader& header, std::string_view userName)
{
    if (userName.empty()) {
        return false;
    }
    return CompareNoCase(TrimRight(header.field(HeaderField::to)), userName) == 0 ||
           ContainsNoCase(header.field(HeaderField::subject), userName);
}

ListFill::ListFill(Program& program)
    : program_(program), userName_(TrimRight(program.userName())), collectNames_(program.run.CollectNames)
{
    if (collectNames_) {
        names_.emplace(program.lists.NameList);
        subjects_.emplace(program.lists.SubjectList);
    }
    if (userName_ == " ") {
        userName_.clear(); // a name of blanks only is no name
    }
}

void ListFill::finish(const std::vector<int64_t>& withdrawn)
{
    MessageLists& lists = program_.lists;
    if (!withdrawn.empty()) {
        std::vector<bool> keep(lists.OffsetList.size(), true);
        size_t kept = 0;
        for (size_t i = 0; i < keep.size(); ++i) {
            keep[i] = !std::binary_search(withdrawn.begin(), withdrawn.end(), lists.OffsetList[i]);
            if (keep[i]) {
                lists.OffsetList[kept] = lists.OffsetList[i];
                lists.AddressedToUser[kept] = lists.AddressedToUser[i];
                ++kept;
            }
        }
        lists.OffsetList.resize(kept);
        lists.AddressedToUser.resize(kept);
        entries_.keepOnly(keep);
    }
    entries_.shrink_to_fit();
    lists.MessageList.assign(std::move(entries_));
    entries_ = TextTable();
    lists.OffsetList.shrink_to_fit();
    lists.AddressedToUser.shrink_to_fit();
    if (collectNames_) {
        names_->commit(withdrawn);
        subjects_->commit(withdrawn);
    }
}

void AddToLists(Program& program, ListFill& fill, int64_t offset)
{
    MessageLists& lists = program.lists;
    const CurrentHeader& header = program.header;

    // 1. The first record of each conference gives its entry; one that comes back keeps it.
    const int32_t conference = program.run.CurrentConference;
    if (conference != fill.lastConference_) {
        fill.lastConference_ = conference;
        // A number met before in this walk has its entry already: its name does not change.
        std::vector<bool>& listed = fill.conferencesListed_;
        const bool word = conference >= 0 && conference <= 0xFFFF; // as a header holds it
        const auto number = static_cast<size_t>(word ? conference : 0);
        if (!word || number >= listed.size() || !listed[number]) {
            std::string name = program.conferences.NameOf(conference);
            if (FindConferenceEntry(lists.ConferenceList, name) < 0) {
                const int at = lists.ConferenceList.addSorted(std::move(name));
                lists.ConferenceOffsetList.insert(lists.ConferenceOffsetList.begin() + at, offset);
            }
            if (word) {
                listed.resize(std::max(listed.size(), number + 1));
                listed[number] = true;
            }
        }
    }

    // 2. The record's entry and its offset (and, for the personal list, whether it is to the user).
    AppendEntryText(header, fill.entries_);
    lists.OffsetList.push_back(offset);
    lists.AddressedToUser.push_back(IsAddressedTo(header, fill.userName_));

    // 3. Names and subjects, during the first load of the run only.
    if (fill.collectNames_) {
        const auto offer = [&](SortedPrefixFill& list, std::string_view text) {
            if (fill.withdrawable_) {
                list.addWithdrawable(text, offset);
            } else {
                list.add(text);
            }
        };
        for (HeaderField field : { HeaderField::to, HeaderField::from }) {
            const std::string_view name = TrimRight(header.field(field));
            if (!name.empty()) {
                offer(*fill.names_, name);
            }
        }
        const std::string_view subject = TrimRight(header.field(HeaderField::subject));
        if (!subject.empty()) {
            offer(*fill.subjects_, subject);
        }
    }
}

void LoadDatabase(Program& program)
{
    // 1. The box is shown and painted before the lists are emptied.
    const std::unique_ptr<LoadProgress> box = program.ports.dialogs.openLoadProgress(program);
    MessageLists& lists = program.lists;
    lists.MessageList.clear();
    lists.OffsetList.clear();
    lists.AddressedToUser.clear();
    lists.ConferenceList.clear();
    lists.ConferenceOffsetList.clear();
    lists.ToAllList.clear();
    program.run.MessageCount = 0;
    program.run.TwitsLeftOut = 0;
    program.run.RoutedLeftOut = 0;

    // 2-6. A file of its first block only holds no record.
    int64_t position = 0;
    int64_t size = 0;
    lists.Loaded.reset();
    ReadBoardExtensions(program);
    program.extrasIndex.clear();
    program.threads.clear();
    if (const std::optional<fs::path> path = FindCurrentDatabase(program)) {
        lists.Loaded = LoadedFile { CurrentDatabase(program.settings), *path };
        ExtrasBuild extras = LoadExtrasIndex(program, lists.Loaded->database, *path);
        // The INBOX of a packet just opened was walked while it was unpacked; the votes the
        // packet counts into their messages leave the lists it built.
        std::vector<int64_t> counted;
        for (const ExtrasEntry& e : extras.index.entries) {
            if (e.hidden) {
                counted.push_back(e.offset);
            }
        }
        std::vector<QwkeStart> qwkeStarts;
        std::optional<WalkEnd> end = TakePreparedLoad(program, *path, qwkeStarts, counted);
        if (end) {
            AddLongEntries(program, extras, *path);
            AddQwkeLongEntries(extras.index, extras.longFields, qwkeStarts);
            program.extrasIndex = std::move(extras.index);
        } else {
            LoadVisitor visitor(program, box.get(), extras);
            end = WalkRecordFile(*path, visitor);
            visitor.finish();
        }
        position = end->position;
        size = end->size;
    }
    program.preparedLoad.reset();
    program.preparedHeaders.reset();
    if (program.run.MessageCount >= kLargeLoad) {
        ReturnFreedMemory(); // the fills' passing tables, which a small load hardly has
    }

    // 7-8. The box shows the final position and count, and closes.
    program.settings.PacketInfo[PacketInfoTexts::messages] = std::to_string(program.run.MessageCount);
    program.run.CollectNames = false;
    if (box) {
        box->show(position, size, program.run.MessageCount);
    }
}

} // namespace iw

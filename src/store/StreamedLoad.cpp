#include "store/StreamedLoad.h"

#include "program/Program.h"
#include "program/Sounds.h"
#include "store/LoadDatabase.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"
#include "store/Qwke.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

/// The load's visitor over a program of its own: the lists, the header and the run state it
/// changes are not the user's until the load is taken.
///
/// Which vote stubs are counted into their messages (and so are no messages of the lists) is
/// known only from VOTING.DAT, which may come after the message file. So every stub is listed,
/// its names and subjects offered so that they can be withdrawn, and the walk keeps what undoing
/// it needs: the stubs' offsets, where each conference's first records are, and the header
/// before the last run of stubs. The lists are finished when the load is taken.
class StreamedLoad::Walker final : public RecordVisitor, public PreparedLoad::Completion {
public:
    Walker(const Program& program, std::string userName, ConferenceTables conferences)
        : side_(program.ports, program.installed)
    {
        side_.run.CollectNames = program.run.CollectNames;
        side_.run.UserName = std::move(userName);
        side_.conferences = std::move(conferences);
    }

    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        if (!fill_) {
            fill_.emplace(side_);
        }
        damagedShown_ = false;
        const bool stub = IsVotingStub(block, blocks);
        const int32_t conference = ParseConference(block);
        if (stub) {
            if (trailing_.empty()) {
                beforeStubs_ = side_.header;
                conferenceBeforeStubs_ = side_.run.CurrentConference;
            }
            stubs_.push_back(offset);
            trailing_.emplace_back(offset, std::string(block.substr(0, kBlockSize)));
        } else {
            trailing_.clear();
        }
        noteConferenceStart(conference, offset, stub);
        SplitListFields(block, side_.header);
        side_.run.CurrentConference = conference;
        fill_->offerWithdrawably(stub);
        AddToLists(side_, *fill_, offset);
        fill_->offerWithdrawably(false);
        ++side_.run.MessageCount;
        qwke_.watch(offset, block, blocks);
    }

    bool wantsBodies() const override { return true; }
    void bodyPart(std::string_view bytes) override { qwke_.bodyPart(bytes); }

    void damaged(int64_t /*offset*/, int64_t /*length*/) override
    {
        if (!damagedShown_) {
            ++damagedRuns_;
            damagedShown_ = true;
        }
    }

    /// Hands what the walk was made from to `made`, which is finished by complete().
    void prepare(PreparedLoad& made)
    {
        made.userName = side_.userName();
        made.conferences = side_.conferences;
        made.collectNames = side_.run.CollectNames;
        made.damagedRuns = damagedRuns_;
        made.messageCount = side_.run.MessageCount; // every stub still counted
        made.qwkeStarts = qwke_.take();
    }

    void complete(PreparedLoad& made, const std::vector<int64_t>& counted) override
    {
        std::vector<int64_t> withdrawn;
        std::set_intersection(stubs_.begin(), stubs_.end(), counted.begin(), counted.end(),
                              std::back_inserter(withdrawn));
        if (fill_) {
            fill_->finish(withdrawn);
        }
        if (!withdrawn.empty()) {
            withdrawConferenceStarts(withdrawn);
            side_.run.MessageCount -= static_cast<int32_t>(withdrawn.size());
            // The header the walk leaves is the last listed record's.
            const auto gone = [&](int64_t at) {
                return std::binary_search(withdrawn.begin(), withdrawn.end(), at);
            };
            const auto last = std::find_if(trailing_.rbegin(), trailing_.rend(),
                                           [&](const auto& stub) { return !gone(stub.first); });
            if (last != trailing_.rend()) {
                SplitListFields(last->second, side_.header);
                side_.run.CurrentConference = ParseConference(last->second);
            } else if (!trailing_.empty()) {
                side_.header = beforeStubs_;
                side_.run.CurrentConference = conferenceBeforeStubs_;
            }
        }
        made.lists = std::move(side_.lists);
        made.header = side_.header;
        made.lastConference = side_.run.CurrentConference;
        made.messageCount = side_.run.MessageCount;
    }

private:
    /// Where a conference number's records begin: its stubs before its first other record, and
    /// that record.
    struct ConferenceStart {
        std::vector<int64_t> stubs;
        int64_t first = -1; ///< its first record that is no stub; -1 while none has come
    };

    void noteConferenceStart(int32_t conference, int64_t offset, bool stub)
    {
        if (conference != lastNoted_ || start_ == nullptr) {
            lastNoted_ = conference;
            start_ = &starts_[conference];
        }
        if (start_->first >= 0) {
            return;
        }
        if (stub) {
            start_->stubs.push_back(offset);
        } else {
            start_->first = offset;
        }
    }

    /// A conference entry that a withdrawn stub gave moves to the first record of its name that
    /// stays, or goes when none stays.
    void withdrawConferenceStarts(const std::vector<int64_t>& withdrawn)
    {
        MessageLists& lists = side_.lists;
        const auto gone = [&](int64_t at) {
            return std::binary_search(withdrawn.begin(), withdrawn.end(), at);
        };
        for (int i = lists.ConferenceList.size(); i-- > 0;) {
            if (!gone(lists.ConferenceOffsetList[static_cast<size_t>(i)])) {
                continue;
            }
            const std::string_view name = lists.ConferenceList.at(i);
            int64_t best = -1;
            for (const auto& [number, start] : starts_) {
                if (CompareNoCase(side_.conferences.NameOf(number), name) != 0) {
                    continue;
                }
                const auto stays = std::find_if(start.stubs.begin(), start.stubs.end(),
                                                [&](int64_t at) { return !gone(at); });
                const int64_t first = stays != start.stubs.end() ? *stays : start.first;
                if (first >= 0 && (best < 0 || first < best)) {
                    best = first;
                }
            }
            if (best >= 0) {
                lists.ConferenceOffsetList[static_cast<size_t>(i)] = best;
            } else {
                lists.ConferenceList.removeAt(i);
                lists.ConferenceOffsetList.erase(lists.ConferenceOffsetList.begin() + i);
            }
        }
    }

    Program side_;
    std::optional<ListFill> fill_; ///< from the first record on
    bool damagedShown_ = false;    ///< since the last valid record
    int32_t damagedRuns_ = 0;
    QwkeStartCollector qwke_;
    std::vector<int64_t> stubs_; ///< the vote stubs listed, ascending
    /// The stubs after the last other record, with their header blocks, and the header and
    /// conference the walk had before them.
    std::vector<std::pair<int64_t, std::string>> trailing_;
    CurrentHeader beforeStubs_;
    int32_t conferenceBeforeStubs_ = 0;
    std::unordered_map<int32_t, ConferenceStart> starts_;
    int32_t lastNoted_ = 0;
    ConferenceStart* start_ = nullptr; ///< starts_[lastNoted_]
};

StreamedLoad::StreamedLoad(const Program& program, std::string fileName, int64_t size, std::string userName,
                           ConferenceTables conferences)
    : walker_(std::make_unique<Walker>(program, std::move(userName), std::move(conferences))),
      stream_(*walker_, size)
{
    made_.fileName = std::move(fileName);
    made_.fileSize = size;
}

StreamedLoad::~StreamedLoad() = default;

void StreamedLoad::push(std::string_view bytes)
{
    stream_.push(bytes);
}

std::optional<PreparedLoad> StreamedLoad::finish()
{
    if (!stream_.finish().whole) {
        return std::nullopt;
    }
    walker_->prepare(made_);
    made_.completion = std::move(walker_);
    return std::move(made_);
}

std::optional<WalkEnd> TakePreparedLoad(Program& program, const fs::path& file,
                                        std::vector<QwkeStart>& qwkeStarts,
                                        const std::vector<int64_t>& counted)
{
    std::optional<PreparedLoad> prepared = std::exchange(program.preparedLoad, std::nullopt);
    // The record filter decides by the board and the database in hand, which the walk during the
    // unpack did not know: with a filter the file is walked again.
    if (!prepared || program.recordFilter || program.settings.DatabaseKind != DatabaseType::inbox ||
        file.filename() != prepared->fileName || program.userName() != prepared->userName ||
        program.run.CollectNames != prepared->collectNames ||
        !(program.conferences == prepared->conferences)) {
        return std::nullopt;
    }
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || static_cast<int64_t>(size) != prepared->fileSize) {
        return std::nullopt;
    }
    const fs::file_time_type time = fs::last_write_time(file, ec);
    if (ec || time != prepared->fileTime) {
        return std::nullopt;
    }
    MessageLists& lists = program.lists;
    // The name and subject lists are filled by the first load of the run only, so they are
    // empty here, as the prepared ones started.
    if (prepared->collectNames && (lists.NameList.size() != 0 || lists.SubjectList.size() != 0)) {
        return std::nullopt;
    }
    if (prepared->completion) {
        prepared->completion->complete(*prepared, counted);
        prepared->completion.reset();
    }
    MessageLists& made = prepared->lists;
    lists.MessageList = std::move(made.MessageList);
    lists.OffsetList = std::move(made.OffsetList);
    lists.AddressedToUser = std::move(made.AddressedToUser);
    lists.ConferenceList = std::move(made.ConferenceList);
    lists.ConferenceOffsetList = std::move(made.ConferenceOffsetList);
    lists.ToAllList = std::move(made.ToAllList);
    if (prepared->collectNames) {
        lists.NameList = std::move(made.NameList);
        lists.SubjectList = std::move(made.SubjectList);
    }
    // The last record's list fields, as the walk leaves them in the current header (a walk
    // that lists nothing leaves the header as it was).
    if (prepared->messageCount > 0) {
        for (HeaderField field :
             { HeaderField::to, HeaderField::from, HeaderField::subject, HeaderField::block_count }) {
            program.header.field(field) = std::move(prepared->header.field(field));
        }
        program.header.block_count = prepared->header.block_count;
        program.run.CurrentConference = prepared->lastConference;
    }
    program.run.MessageCount = prepared->messageCount;
    qwkeStarts = std::move(prepared->qwkeStarts);
    for (int32_t i = 0; i < prepared->damagedRuns; ++i) {
        PlaySoundFile(program, kDamagedHeaderSound);
        program.ports.prompter.tell(kDamagedHeaderText);
    }
    WalkEnd end;
    end.size = prepared->fileSize;
    end.records = prepared->messageCount;
    end.position = end.size > static_cast<int64_t>(kBlockSize) ? end.size : 0;
    return end;
}

} // namespace iw

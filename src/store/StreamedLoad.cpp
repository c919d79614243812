#include "store/StreamedLoad.h"

#include "program/Program.h"
#include "program/Sounds.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "store/Qwke.h"

#include <system_error>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

/// The load's visitor over a program of its own: the lists, the header and the run state it
/// changes are not the user's until the load is taken.
class StreamedLoad::Walker final : public RecordVisitor {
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
        SplitListFields(block, side_.header);
        side_.run.CurrentConference = ParseConference(block);
        AddToLists(side_, *fill_, offset);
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

    /// Hands what the walk built to `made`.
    void finish(PreparedLoad& made)
    {
        if (fill_) {
            fill_->finish();
        }
        made.userName = side_.userName();
        made.conferences = side_.conferences;
        made.collectNames = side_.run.CollectNames;
        made.lists = std::move(side_.lists);
        made.header = side_.header;
        made.lastConference = side_.run.CurrentConference;
        made.messageCount = side_.run.MessageCount;
        made.damagedRuns = damagedRuns_;
        made.qwkeStarts = qwke_.take();
    }

private:
    Program side_;
    std::optional<ListFill> fill_; ///< from the first record on
    bool damagedShown_ = false;    ///< since the last valid record
    int32_t damagedRuns_ = 0;
    QwkeStartCollector qwke_;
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
    walker_->finish(made_);
    return std::move(made_);
}

std::optional<WalkEnd> TakePreparedLoad(Program& program, const fs::path& file,
                                        std::vector<QwkeStart>& qwkeStarts)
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
    // The last record's list fields, as the walk leaves them in the current header.
    for (HeaderField field :
         { HeaderField::to, HeaderField::from, HeaderField::subject, HeaderField::block_count }) {
        program.header.field(field) = std::move(prepared->header.field(field));
    }
    program.header.block_count = prepared->header.block_count;
    program.run.CurrentConference = prepared->lastConference;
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

#include "store/OutboxWriter.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"
#include "store/ReplyFiles.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOutbox = "the OUTBOX";
constexpr std::string_view kBadSizeSound = "ohgodamn.wav";
// The block_count field holds six decimal digits.
constexpr int64_t kMostBlocks = 999999;

/// A record ready to be appended: its bytes and the block_count text of its header.
struct BuiltRecord {
    std::string bytes;
    std::string blockCountText;
    int32_t blockCount = 0;
};

std::string Padded(std::string text, size_t width)
{
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

/// Every line of CR LF text but the last, each followed by LineEnd.
std::string BodyLines(std::string_view text)
{
    std::string body;
    body.reserve(text.size() + kBlockSize);
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n", start)) {
        body.append(text.substr(start, end - start));
        body += LineEnd;
        start = end + 2;
    }
    return body;
}

std::string FailureMessage(std::string_view target, std::string_view reason)
{
    return "The message could not be written to " + std::string(target) + ": " + std::string(reason) +
           ". It is still in the editor; nothing was lost.";
}

std::string ReasonOf(const FatalFileError& error)
{
    if (error.errorNumber() == 0) {
        return "the file could not be written";
    }
    std::string reason = std::strerror(error.errorNumber());
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') {
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    }
    return reason;
}

/// The record of the message in hand, or none (after telling the user) when its text is too long
/// for any block count.
std::optional<BuiltRecord> BuildRecord(Program& program, std::string_view target)
{
    std::string body = BodyLines(program.ports.messageArea.text());
    const size_t used = body.size() % kBlockSize; // T mod 128
    const int64_t blocks = 1 + static_cast<int64_t>(body.size() / kBlockSize) + (used != 0 ? 1 : 0);
    if (blocks > kMostBlocks) {
        program.ports.prompter.tell(FailureMessage(target, "it is too long for one message"));
        return std::nullopt;
    }
    if (used != 0) {
        body.append(kBlockSize - used, ' ');
    }

    BuiltRecord record;
    record.blockCount = static_cast<int32_t>(blocks);
    record.blockCountText = Padded(std::to_string(blocks), kBlockCountWidth);

    // Texts of the current header shorter than their fields are completed with zero bytes; the
    // fields the writer makes itself are completed with blanks.
    const LocalTime now = program.ports.clock.now();
    const int32_t conference = program.run.CurrentConference;
    CurrentHeader header = program.header;
    header.field(HeaderField::number) =
        Padded(std::to_string(static_cast<uint16_t>(conference)), kNumberWidth); // as the word holds it
    header.field(HeaderField::date) = FormatQwkDate(now.year, now.month, now.day);
    header.field(HeaderField::time) = FormatQwkTime(now.hour, now.minute);
    header.field(HeaderField::block_count) = record.blockCountText;
    header.field(HeaderField::net_tag) = " ";
    header.conference = conference;

    record.bytes = BuildHeaderBlock(header, '\0');
    record.bytes += body;
    return record;
}

/// Appends `record` to `file` so that a crash leaves the file without it or with all of it; on
/// failure tells the user, naming the file as `target`, and leaves the file as it was.
bool AppendBuilt(Program& program, const fs::path& file, std::string_view target, const BuiltRecord& record)
{
    try {
        AppendAtomically(file, record.bytes);
    } catch (const FatalFileError& error) {
        program.ports.prompter.tell(FailureMessage(target, ReasonOf(error)));
        return false;
    }
    CurrentHeader& header = program.header;
    header.field(HeaderField::block_count) = record.blockCountText;
    header.block_count = record.blockCount;
    header.field(HeaderField::net_tag) = " ";

    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec && size % kBlockSize != 0) {
        PlaySoundFile(program, kBadSizeSound);
        program.ports.prompter.tell(kBadOutboxSizeMessage);
    }
    return true;
}

/// Appends `record` to `file`, or when `file` is none first creates it with `create`. A file
/// created here is removed again when the record cannot be written, so a failure leaves nothing.
template <typename Create>
bool AppendOrCreate(Program& program, std::optional<fs::path> file, std::string_view target,
                    const BuiltRecord& record, Create create)
{
    const bool created = !file;
    if (created) {
        try {
            file = create();
        } catch (const FatalFileError& error) {
            program.ports.prompter.tell(FailureMessage(target, ReasonOf(error)));
            return false;
        }
    }
    if (AppendBuilt(program, *file, target, record)) {
        return true;
    }
    if (created) {
        std::error_code ec;
        fs::remove(*file, ec);
    }
    return false;
}

} // namespace

bool CanWriteReplies(const Program& program)
{
    return CurrentBbsId(program).usable();
}

std::string WhyRepliesCannotBeWritten(const Program& program)
{
    return CurrentBbsId(program).problem;
}

bool WriteToOutbox(Program& program)
{
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return false;
    }
    const std::optional<BuiltRecord> record = BuildRecord(program, kOutbox);
    if (!record) {
        return false;
    }
    const BbsId& id = *board.id;
    return AppendOrCreate(program, FindEntry(program.paths.WorkDir, id.ReplyFileName()), kOutbox, *record,
                          [&] { return CreateReplyFile(program, id); });
}

bool AppendMessageToDatabase(Program& program, std::string_view fileName)
{
    const std::string name(fileName);
    if (!IsPlainFileName(name)) {
        program.ports.prompter.tell(FailureMessage(name, "that is not a plain file name"));
        return false;
    }
    const std::optional<BuiltRecord> record = BuildRecord(program, name);
    if (!record) {
        return false;
    }
    const fs::path dir = program.startupDir();
    return AppendOrCreate(program, FindEntry(dir, name), name, *record, [&] {
        CreateDatabase(program, name, name);
        return FindEntry(dir, name).value_or(dir / name);
    });
}

bool AppendRecord(Program& program, const fs::path& file)
{
    const std::string target = file.filename().string();
    const std::optional<BuiltRecord> record = BuildRecord(program, target);
    return record && AppendBuilt(program, file, target, *record);
}

} // namespace iw

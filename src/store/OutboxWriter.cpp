#include "store/OutboxWriter.h"

#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "program/StringList.h"
#include "store/DatabaseFiles.h"
#include "store/PacketExtras.h"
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

/// Every line of CR LF text but the last, each followed by `lineEnd`.
std::string BodyLines(std::string_view text, char lineEnd = LineEnd)
{
    std::string body;
    body.reserve(text.size() + kBlockSize);
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n", start)) {
        body.append(text.substr(start, end - start));
        body += lineEnd;
        start = end + 2;
    }
    return body;
}

/// The length of the message area's text, without copying it.
int TextLength(const MessageArea& area)
{
    const int last = area.lineCount() - 1;
    return area.lineStart(last) + area.lineLength(last);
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

// QWKE lines carry at most this much of a field.
constexpr size_t kQwkeLineValue = 128;

/// Whether `line` would be taken by a board that reads extensions as a line of the record's
/// header rather than as text: a board reads every line at the top of a body that begins with
/// "@" as a kludge (Synchronet's "@MSGID:", "@VIA:", ...), and "To:", "From:" and "Subject:"
/// lines there as the QWKE fields (for QWKE users, and always in e-mail), until the first
/// character of the text; empty lines before it are skipped.
bool ReadAsHeaderLine(std::string_view line)
{
    return StartsWithNoCase(line, "@") || StartsWithNoCase(line, "To:") || StartsWithNoCase(line, "From:") ||
           StartsWithNoCase(line, "Subject:");
}

/// `text` (CR LF lines) with a blank in front of its first line that is not empty when a board
/// would take that line as a header line: the blank is the first character of the text for the
/// board, which keeps it, so the line stays the user's text.
std::string GuardFirstLine(std::string_view text)
{
    size_t start = 0;
    while (text.compare(start, 2, "\r\n") == 0) {
        start += 2;
    }
    std::string guarded(text);
    if (ReadAsHeaderLine(text.substr(start))) {
        guarded.insert(start, 1, ' ');
    }
    return guarded;
}

/// The text of the body as the record carries it: the QWKE lines first when asked for, and
/// UTF-8 when the extras say so (`areaText` is then the editor's UTF-8 text already). For a
/// board that reads extensions (`extras` given) the user's first line is guarded against being
/// read as a header line.
std::string BodyText(std::string_view areaText, const ReplyExtras* extras)
{
    if (!extras) {
        return std::string(areaText);
    }
    std::string text;
    if (extras->QwkeLines) {
        if (extras->ToFull.size() > kToWidth) {
            text += "To: " + extras->ToFull.substr(0, kQwkeLineValue) + "\r\n";
        }
        if (extras->SubjectFull.size() > kSubjectWidth) {
            text += "Subject: " + extras->SubjectFull.substr(0, kQwkeLineValue) + "\r\n";
        }
        if (!text.empty()) {
            text += "\r\n";
        }
    }
    if (extras->Utf8) {
        return Ibm437ToUtf8(text) + GuardFirstLine(areaText);
    }
    return text + GuardFirstLine(areaText);
}

/// The record of `source` (the current header, or a vote's) in the conference `conference`
/// with `text` as its body, or none (after telling the user) when its text is too long for any
/// block count.
std::optional<BuiltRecord> BuildRecordOf(Program& program, std::string_view target,
                                         const CurrentHeader& source, int32_t conference,
                                         std::string_view text, const ReplyExtras* extras)
{
    std::string body = BodyLines(BodyText(text, extras), extras && extras->Utf8 ? '\n' : LineEnd);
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
    CurrentHeader header = source;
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

/// The record of the message in hand.
std::optional<BuiltRecord> BuildRecord(Program& program, std::string_view target,
                                       const ReplyExtras* extras = nullptr)
{
    const MessageArea& area = program.ports.messageArea;
    // A UTF-8 body is read through the area's UTF-8 functions, so that characters code page 437
    // lacks are kept; those it has are the bytes' characters, as Ibm437ToUtf8 gives them.
    const std::string text =
        extras && extras->Utf8 ? ShownUtf8AsIbm437(area.unicodeRange(0, TextLength(area))) : area.text();
    return BuildRecordOf(program, target, program.header, program.run.CurrentConference, text, extras);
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

namespace {

/// Keeps `extras` of the record just appended at `offset` in the side file of `id`'s OUTBOX.
void KeepExtras(Program& program, const BbsId& id, int64_t offset, const BuiltRecord& record,
                ReplyExtras extras)
{
    const int32_t conference = program.run.CurrentConference;
    const LocalTime now = program.ports.clock.now();
    extras.WhenWritten =
        WhenWrittenText(now.year, now.month, now.day, now.hour, now.minute, now.second, now.utcOffsetMinutes);
    if (extras.Utf8) {
        extras.ToFull = Ibm437ToUtf8(extras.ToFull);
        extras.SubjectFull = Ibm437ToUtf8(extras.SubjectFull);
    }
    const fs::path side = fs::path(program.paths.WorkDir) / SideFileName(id.ReplyFileName());
    try {
        const std::string old = EntryExists(side) ? ReadWholeFile(side) : std::string();
        WriteFileAtomically(side, WithRecordExtras(old, offset, record.bytes,
                                                   MessageIdFor(record.bytes, conference, id.text()),
                                                   conference, extras));
    } catch (const FatalFileError& error) {
        program.ports.prompter.tell("The message is in the OUTBOX, but its long names and ids could not be "
                                    "kept beside it (" +
                                    ReasonOf(error) +
                                    "): the board gets it with the 25-character fields only.");
    }
}

/// Appends `record` to the OUTBOX of `board` and keeps `extras` beside it.
bool AppendToOutbox(Program& program, const BbsId& id, const BuiltRecord& record, const ReplyExtras* extras)
{
    const std::optional<fs::path> file = FindEntry(program.paths.WorkDir, id.ReplyFileName());
    std::error_code ec;
    const int64_t offset = file ? static_cast<int64_t>(fs::file_size(*file, ec)) : int64_t { kBlockSize };
    if (!AppendOrCreate(program, file, kOutbox, record, [&] { return CreateReplyFile(program, id); })) {
        return false;
    }
    if (extras && !ec) {
        KeepExtras(program, id, offset, record, *extras);
    }
    return true;
}

bool WriteWithExtras(Program& program, const ReplyExtras* extras)
{
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return false;
    }
    const std::optional<BuiltRecord> record = BuildRecord(program, kOutbox, extras);
    return record && AppendToOutbox(program, *board.id, *record, extras);
}

} // namespace

bool WriteToOutbox(Program& program)
{
    return WriteWithExtras(program, nullptr);
}

bool WriteToOutbox(Program& program, const ReplyExtras& extras)
{
    return WriteWithExtras(program, &extras);
}

bool WriteVoteToOutbox(Program& program, const CurrentHeader& header, const ReplyExtras& extras)
{
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return false;
    }
    CurrentHeader vote = header;
    vote.field(HeaderField::status) = std::string(1, kVoteStatus);
    const CurrentHeader kept = program.header;
    const std::optional<BuiltRecord> record =
        BuildRecordOf(program, kOutbox, vote, program.run.CurrentConference, "", nullptr);
    const bool written = record && AppendToOutbox(program, *board.id, *record, &extras);
    program.header = kept; // the append notes the block count in the current header: not a vote's
    return written;
}

bool WriteRecordToOutbox(Program& program, const CurrentHeader& header, int32_t conference,
                         std::string_view text)
{
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return false;
    }
    const CurrentHeader kept = program.header;
    const std::optional<BuiltRecord> record =
        BuildRecordOf(program, kOutbox, header, conference, text, nullptr);
    const bool written = record && AppendToOutbox(program, *board.id, *record, nullptr);
    program.header = kept; // the append notes the block count in the current header: not this record's
    return written;
}

void AppendRecordBytes(const fs::path& file, std::string_view bytes)
{
    AppendAtomically(file, bytes);
}

bool AppendMessageToDatabase(Program& program, std::string_view fileName)
{
    const std::string name(fileName);
    if (!IsPlainFileName(name)) {
        program.ports.prompter.tell(FailureMessage(name, "that is not a plain file name"));
        return false;
    }
    // A UTF-8 message kept from a packet stays UTF-8, so that the characters code page 437
    // lacks are kept whole in the folder too; its side-file section says so (AppendFolderExtras).
    const bool fromPacket = program.run.RepliedNumber.empty();
    ReplyExtras asUtf8;
    asUtf8.Utf8 = true;
    const bool utf8 = fromPacket && program.extras.Utf8 && program.extras.Kind == MessageKind::message;
    const std::optional<BuiltRecord> record = BuildRecord(program, name, utf8 ? &asUtf8 : nullptr);
    if (!record) {
        return false;
    }
    const fs::path dir = program.startupDir();
    const bool written = AppendOrCreate(program, FindEntry(dir, name), name, *record, [&] {
        CreateDatabase(program, name, name);
        return FindEntry(dir, name).value_or(dir / name);
    });
    // The whole names and ids of a message kept from a packet stay with it (not a reply's).
    if (written && fromPacket) {
        const fs::path folder = FindEntry(dir, name).value_or(dir / name);
        std::error_code ec;
        const auto size = static_cast<int64_t>(fs::file_size(folder, ec));
        if (!ec && size >= static_cast<int64_t>(record->bytes.size())) {
            AppendFolderExtras(program.extras, folder, size - static_cast<int64_t>(record->bytes.size()));
        }
    }
    return written;
}

bool AppendRecord(Program& program, const fs::path& file)
{
    const std::string target = file.filename().string();
    const std::optional<BuiltRecord> record = BuildRecord(program, target);
    return record && AppendBuilt(program, file, target, *record);
}

} // namespace iw

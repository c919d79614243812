#include "writer/Forward.h"

#include "platform/BlockFile.h"
#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/MessageArea.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "reader/BodyLines.h"
#include "reader/MessageView.h"
#include "store/DatabaseFiles.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"
#include "store/ReplyExtras.h"
#include "store/Text.h"
#include "writer/ReplyEditor.h"
#include "writer/SendMessage.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace iw {

namespace {

constexpr std::string_view kCrLf = "\r\n";

/// A UTF-8 text as the editor takes it: code page 437 bytes, a character it lacks (or a malformed
/// sequence) as "?", line breaks and every other byte of the text kept.
std::string Cp437TextOf(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Character ch = NextUtf8Character(utf8, pos);
        const std::optional<unsigned char> byte = ch.codePoint ? UnicodeToCp437(*ch.codePoint) : std::nullopt;
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

/// The message shown as the view would show it, read again from its database.
struct ShownRecord {
    CurrentHeader header;
    MessageExtras extras;
    /// The shown lines as code page 437 bytes, each ended by CR LF.
    std::string lines;
    /// What the message area holds while it is shown (the lines, and the note of a cut message).
    std::string shown;
};

/// The record at the shown position; none without a database file or an entry there. The
/// program's header and extras are left as they were.
std::optional<ShownRecord> ReadShownRecord(Program& program)
{
    const std::optional<std::filesystem::path> path = CurrentDatabaseFile(program);
    const std::optional<int64_t> offset = ShownMessageOffset(program);
    if (!path || !offset) {
        return std::nullopt;
    }
    std::optional<BlockFile> file;
    try {
        file.emplace(*path);
    } catch (const FatalFileError& error) {
        if (error.errorNumber() != ENOENT) {
            throw;
        }
        return std::nullopt;
    }
    if (*offset + static_cast<int64_t>(kBlockSize) > file->size()) {
        return std::nullopt;
    }
    ShownRecord record;
    const std::string block = file->readExactly(*offset, kBlockSize);
    SplitHeader(block, record.header);
    std::string body;
    bool longer = false;
    if (IsRecordAt(record.header.block_count, *offset, file->size())) {
        const int64_t length = static_cast<int64_t>(record.header.block_count - 1) * kBlockSize;
        body = file->readExactly(*offset + static_cast<int64_t>(kBlockSize),
                                 static_cast<size_t>(std::min(length, kShownBodyBytes)));
        longer = length > kShownBodyBytes;
    }
    file.reset();

    // The extras are found for the program's current header: this record's, for the while.
    CurrentHeader header = std::exchange(program.header, record.header);
    MessageExtras extras = std::move(program.extras);
    body = BodyToShow(program, *offset, block, std::move(body));
    record.extras = std::exchange(program.extras, std::move(extras));
    program.header = std::move(header);

    const bool utf8 = record.extras.Utf8;
    BodyLines lines = utf8 ? ComposeUtf8BodyLines(body, kShownLines) : ComposeBodyLines(body, kShownLines);
    record.lines = utf8 ? Cp437TextOf(lines.text) : std::move(lines.text);
    record.shown = record.lines;
    if (lines.cut || longer) {
        record.shown += kMessageCutNote;
        record.lines += kMessageCutNote;
        record.lines += kCrLf;
    }
    return record;
}

void AddLine(std::string& out, std::string_view label, std::string_view value)
{
    out += label;
    out += value;
    out += kCrLf;
}

} // namespace

std::string ForwardSubject(std::string_view subject, std::size_t width)
{
    std::string out =
        StartsWithNoCase(subject, "Fwd:") ? std::string(subject) : "Fwd: " + std::string(subject);
    if (out.size() > width) {
        out.resize(width);
    }
    return out;
}

std::string ForwardText(const CurrentHeader& header, const MessageExtras& extras,
                        std::string_view conferenceName, std::string_view text)
{
    const auto whole = [&](HeaderField field, const std::string& full) {
        return TrimRight(WholeOr(extras, full, header.field(field)));
    };
    std::string out;
    out += kForwardedLine;
    out += kCrLf;
    AddLine(out, "From:       ", whole(HeaderField::from, extras.FromFull));
    AddLine(out, "To:         ", whole(HeaderField::to, extras.ToFull));
    AddLine(out, "Subject:    ", whole(HeaderField::subject, extras.SubjectFull));
    AddLine(out, "Date:       ",
            TrimRight(header.field(HeaderField::date)) + " " + TrimRight(header.field(HeaderField::time)));
    AddLine(out, "Conference: ", conferenceName);
    out += kCrLf;
    out += text;
    return out;
}

void ForwardMessage(Program& program)
{
    Prompter& prompter = program.ports.prompter;
    const std::optional<ShownRecord> record = ReadShownRecord(program);
    if (!record) {
        prompter.tell(kNothingToForward);
        return;
    }
    std::string conference = program.conferences.NameOf(record->header.conference);
    if (conference.empty()) {
        conference = std::to_string(record->header.conference);
    }
    const std::string text = ForwardText(record->header, record->extras, conference, record->lines);
    MessageArea& area = program.ports.messageArea;
    if (text.size() > static_cast<size_t>(area.capacity())) {
        prompter.tell(kForwardTooLong);
        return;
    }
    // What the user wrote in the editor goes only when the user agrees.
    const std::string before = area.text();
    if (!before.empty() && before != record->shown && !prompter.askYesNo(kClearEditBox)) {
        return;
    }

    const std::string subject = TrimRight(
        WholeOr(record->extras, record->extras.SubjectFull, record->header.field(HeaderField::subject)));
    program.run.RepliedNumber.clear(); // a new message: nothing answered, no In-Reply-To
    program.extras = {};
    if (BoardReadsLongFields(program)) {
        program.extras.SubjectFull = ForwardSubject(subject, kLongFieldWidth);
    }
    CurrentHeader& header = program.header;
    header.field(HeaderField::to) = std::string(kNewMessageTo);
    header.field(HeaderField::from) = program.userName();
    header.field(HeaderField::subject) = PadField(ForwardSubject(subject, kSendFieldWidth));

    program.run.ColorView = false;
    area.setShown(true);
    area.setText(text);
    area.setCaret(0);
    program.ports.window.redraw(); // the header strip
    area.takeFocus();
}

} // namespace iw

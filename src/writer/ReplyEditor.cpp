#include "writer/ReplyEditor.h"

#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "store/QwkRecord.h"
#include "writer/MessageBytes.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace iw {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kImportCaption = "Import Ascii";
constexpr std::string_view kExportCaption = "Export Ascii";
/// TextFileMask holds at most this many characters.
constexpr size_t kTextFileMaskWidth = 5;
constexpr std::string_view kUnnamedCharacter =
    "The text holds a character that is not in the PC character set that boards use, so it cannot be sent.";

static_assert(kNewMessageTo.size() == kToWidth);

/// The length of the editor's text, without copying it.
int TextLength(const MessageArea& area)
{
    const int last = area.lineCount() - 1;
    return area.lineStart(last) + area.lineLength(last);
}

/// `head`, whose lines each end with CR LF, with `prefix` in front of every line and each such
/// line cut to kQuotedLineLimit. While a line's quoted form would make the text grow by more than
/// `room` in all, it and every line after it stay as they are.
std::string QuoteEveryLine(std::string_view head, std::string_view prefix, long long room)
{
    std::string out;
    out.reserve(head.size());
    long long growth = 0;
    size_t pos = 0;
    while (pos < head.size()) {
        const size_t br = head.find(kCrLf, pos);
        const size_t end = br == std::string_view::npos ? head.size() : br;
        const std::string_view line = head.substr(pos, end - pos);
        std::string quoted = std::string(prefix) + std::string(line);
        if (quoted.size() > kQuotedLineLimit) {
            quoted.resize(kQuotedLineLimit);
        }
        const long long change = static_cast<long long>(quoted.size()) - static_cast<long long>(line.size());
        if (growth + change > room) {
            out += head.substr(pos);
            return out;
        }
        growth += change;
        out += quoted;
        if (br == std::string_view::npos) {
            break;
        }
        out += kCrLf;
        pos = br + kCrLf.size();
    }
    return out;
}

/// Where the second-to-last line of `text` begins (0 when it has fewer than two line breaks).
size_t SecondToLastLineStart(std::string_view text)
{
    const size_t last = text.rfind(kCrLf);
    if (last == std::string_view::npos || last == 0) {
        return 0;
    }
    const size_t before = text.rfind(kCrLf, last - 1);
    return before == std::string_view::npos ? 0 : before + kCrLf.size();
}

std::string QuotePrefix(const Program& program)
{
    return QuoteInitials(program.header.field(HeaderField::from)) + std::string(kQuoteMarker);
}

/// The path the file box gave, taken from the start-up directory when it is relative.
std::filesystem::path ChosenPath(const Program& program, const std::filesystem::path& chosen)
{
    return chosen.is_absolute() ? chosen : std::filesystem::path(program.startupDir()) / chosen;
}

/// Why a file could not be read or written, in the user's words.
std::string Reason(const FatalFileError& error)
{
    return error.errorNumber() != 0 ? std::string(std::strerror(error.errorNumber())) : error.whatFailed();
}

/// The lines of a text file's bytes: CR LF, LF and CR each end a line; the bytes after the last
/// line end make one more line. At least one line, so an empty file gives one empty line.
std::vector<std::string_view> FileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + (bytes.compare(end, 2, kCrLf) == 0 ? 2 : 1);
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

} // namespace

std::string QuoteInitials(std::string_view from)
{
    std::string initials;
    if (from.empty()) {
        return initials;
    }
    initials += from[0];
    const size_t blank = from.find(' ');
    if (blank != std::string_view::npos && blank + 1 < from.size()) {
        initials += from[blank + 1];
    }
    return initials;
}

std::string QuoteText(std::string_view text, std::string_view prefix)
{
    const size_t tail = SecondToLastLineStart(text);
    std::string out = QuoteEveryLine(text.substr(0, tail), prefix, std::numeric_limits<long long>::max());
    out += text.substr(tail);
    return out;
}

void QuoteLines(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    const int lines = area.lineCount();
    if (lines < 3) {
        return;
    }
    const int end = area.lineStart(lines - 2);
    const std::string head = area.textRange(0, end);
    const long long room = static_cast<long long>(area.capacity()) - TextLength(area);
    const std::string quoted = QuoteEveryLine(head, QuotePrefix(program), room);
    area.setSelection(0, end);
    area.replaceSelection(quoted);
}

void QuoteReply(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    Prompter& prompter = program.ports.prompter;

    auto [from, to] = area.selection();
    if (from == to) {
        // Nothing marked: the whole message but its last line (empty in a message shown), after
        // asking when it is long.
        const int lines = area.lineCount();
        if (lines > kLinesQuotedWithoutAsking && !prompter.askOkCancel(kQuoteEntireMessage)) {
            prompter.tell(kSelectTextToQuote);
            return;
        }
        from = 0;
        to = area.lineStart(lines - 1);
    }
    std::string reply = area.textRange(from, to);
    reply += kCrLf;
    reply += kCrLf;
    if (QuoteText(reply, QuotePrefix(program)).size() > static_cast<size_t>(area.capacity())) {
        prompter.tell(kQuoteTooLong);
        return;
    }

    area.setShown(false);
    area.setText("");
    area.replaceSelection(reply);
    QuoteLines(program); // the initials of the author, whose name is still in `from`

    CurrentHeader& header = program.header;
    program.run.RepliedNumber = header.field(HeaderField::number); // the reply's reference
    header.field(HeaderField::to) = header.field(HeaderField::from);
    header.field(HeaderField::from) = program.userName();
    // The reply is written in the editor, so the message area shows the edit view.
    program.run.ColorView = false;
    program.ports.window.redraw(); // the header strip

    area.setCaret(TextLength(area));
    area.setShown(true);
    area.takeFocus();
}

void NewMessage(Program& program)
{
    if (!program.ports.prompter.askYesNo(kClearEditBox)) {
        return;
    }
    MessageArea& area = program.ports.messageArea;
    program.run.ColorView = false;
    area.setShown(true);
    area.setText("");
    program.run.RepliedNumber.clear();
    program.extras = {}; // a new message has no extras of a packet
    program.header.field(HeaderField::to) = std::string(kNewMessageTo);
    program.header.field(HeaderField::from) = program.userName();
    program.ports.window.redraw(); // the header strip
    area.takeFocus();
}

std::string TaglineLine(std::string_view tagline)
{
    std::string line;
    line += ' ';
    line += kTaglineSeparator;
    line += kVersionMark;
    line += ' ';
    line += kTaglineSeparator;
    line += ' ';
    line += tagline;
    if (line.size() > kSignatureLineLimit) {
        line.resize(kSignatureLineLimit);
    }
    return line;
}

bool AppendTearline(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    std::string tail;
    tail += kCrLf;
    tail += kTearline;
    tail += kCrLf;
    tail += TaglineLine(program.settings.Tagline);
    tail += kCrLf;

    const long long length = TextLength(area);
    const long long over = length + static_cast<long long>(tail.size()) - area.capacity();
    if (over > 0) {
        program.ports.prompter.tell("The message is too long for its tearline and tagline. Shorten it by " +
                                    std::to_string(over) + (over == 1 ? " character" : " characters") +
                                    ", then send it again.");
        return false;
    }
    area.setCaret(static_cast<int>(length));
    area.replaceSelection(tail);
    return true;
}

std::string MaskAfterImport(std::string_view fileName, std::string_view oldMask)
{
    const size_t dot = fileName.find('.');
    if (dot == std::string_view::npos || fileName.size() - dot + 1 > kTextFileMaskWidth) {
        return std::string(oldMask);
    }
    return "*" + std::string(fileName.substr(dot));
}

void ImportText(Program& program)
{
    SettingsRecord& settings = program.settings;
    const std::optional<std::filesystem::path> chosen =
        program.ports.prompter.openFile(kImportCaption, program.startupDir(), settings.TextFileMask);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = ChosenPath(program, *chosen);
    if (ImportTextFile(program, path)) {
        settings.TextFileMask = MaskAfterImport(path.filename().string(), settings.TextFileMask);
    }
}

bool ImportTextFile(Program& program, const std::filesystem::path& path)
{
    Prompter& prompter = program.ports.prompter;
    std::string bytes;
    try {
        TextFileBytes read = ReadTextFile(path);
        if (!read.refusal.empty()) {
            prompter.tell(read.refusal + " Nothing was imported.");
            return false;
        }
        bytes = std::move(read.bytes);
    } catch (const FatalFileError& error) {
        // A file the user picked that cannot be read is the user's to fix; the text in the editor
        // must not be lost to it.
        prompter.tell(path.string() + " could not be read (" + Reason(error) + "). Nothing was imported.");
        return false;
    }

    MessageArea& area = program.ports.messageArea;
    const auto [from, to] = area.selection();
    const long long room = static_cast<long long>(area.capacity()) - (TextLength(area) - (to - from));
    const std::vector<std::string_view> lines = FileLines(bytes);
    std::string text;
    size_t taken = 0;
    for (const std::string_view line : lines) {
        const std::string_view kept = line.substr(0, kImportedLineLimit);
        if (static_cast<long long>(text.size() + kept.size() + kCrLf.size()) > room) {
            break;
        }
        // The rule for typed text holds for a file's text too: a byte that the board would take
        // as a line end or as the end of the message refuses the whole file.
        if (const std::string_view reason = UnsendableBytesReason(kept); !reason.empty()) {
            prompter.tell("Line " + std::to_string(taken + 1) + " of " + path.string() + " holds " +
                          std::string(reason) + ". Nothing was imported.");
            return false;
        }
        text += kept;
        text += kCrLf;
        ++taken;
    }

    area.setShown(false);
    area.replaceSelection(text);
    PaintMessageArea(program);

    if (taken < lines.size()) {
        const size_t left = lines.size() - taken;
        prompter.tell("The editor cannot hold all of " + path.string() + ": " +
                      (left == 1 ? std::string("its last line was")
                                 : "the last " + std::to_string(left) + " of its " +
                                       std::to_string(lines.size()) + " lines were") +
                      " left out.");
    }
    return true;
}

void ExportText(Program& program)
{
    const std::optional<std::filesystem::path> chosen =
        program.ports.prompter.saveFile(kExportCaption, program.startupDir(), program.settings.TextFileMask);
    if (!chosen) {
        return;
    }
    ExportTextFile(program, ChosenPath(program, *chosen));
}

bool ExportTextFile(Program& program, const std::filesystem::path& path)
{
    // Every line, the last one included, ended by CR LF.
    std::string bytes = program.ports.messageArea.text();
    bytes += kCrLf;
    try {
        WriteFileAtomically(path, bytes);
        return true;
    } catch (const FatalFileError& error) {
        program.ports.prompter.tell(path.string() + " could not be written (" + Reason(error) +
                                    "). Nothing was exported.");
        return false;
    }
}

std::optional<std::string> CheckTypedText(std::string_view utf8)
{
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Character next = NextUtf8Character(utf8, pos);
        const std::string_view ch = next.bytes;
        if (ch == "\r" || ch == "\n" || ch == "\u2028" || ch == "\u2029") {
            continue; // line breaks
        }
        if (!next.codePoint) {
            return std::string(kUnnamedCharacter);
        }
        const std::optional<unsigned char> byte = UnicodeToCp437(*next.codePoint);
        if (!byte) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(*next.codePoint));
            return "The character " + std::string(ch) + " (" + code +
                   ") is not in the PC character set that boards use, so it cannot be sent.";
        }
        if (*byte == static_cast<unsigned char>(LineEnd)) {
            return "The character " + std::string(ch) +
                   " cannot be used in a message: QWK packets use it to end lines.";
        }
        if (*byte == 0) {
            return std::string("The zero character (U+0000) cannot be used in a message: readers take it "
                               "as the end of the text.");
        }
    }
    return std::nullopt;
}

} // namespace iw

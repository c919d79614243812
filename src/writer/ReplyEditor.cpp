#include "writer/ReplyEditor.h"

#include "platform/Cp437.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "store/QwkRecord.h"
#include "writer/MessageBytes.h"

#include <algorithm>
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
constexpr std::string_view kZeroCharacter =
    "The zero character (U+0000) cannot be used in a message: readers take it as the end of the text.";
/// The glyphs the editor shows for a CR or LF byte that is not part of a line break.
constexpr char32_t kLoneCrGlyph = 0x266A;
constexpr char32_t kLoneLfGlyph = 0x25D9;
constexpr std::string_view kUnnamedCharacter =
    "The text holds a character that is not in the PC character set that boards use, so it cannot be sent.";

static_assert(kNewMessageTo.size() == kToWidth);

/// The length of the editor's text, without copying it.
int TextLength(const MessageArea& area)
{
    const int last = area.lineCount() - 1;
    return area.lineStart(last) + area.lineLength(last);
}

/// A text as characters: one a byte (`utf8` false), or one a UTF-8 character (a malformed
/// sequence gives U+FFFD). The quoting rules count characters, so a UTF-8 text is cut and
/// wrapped where the same text of bytes would be.
std::u32string CharactersOf(std::string_view text, bool utf8)
{
    std::u32string chars;
    chars.reserve(text.size());
    if (!utf8) {
        for (const char byte : text) {
            chars += static_cast<char32_t>(static_cast<unsigned char>(byte));
        }
        return chars;
    }
    for (size_t pos = 0; pos < text.size();) {
        chars += NextUtf8Character(text, pos).codePoint.value_or(U'\uFFFD');
    }
    return chars;
}

/// The inverse of CharactersOf.
std::string TextOf(std::u32string_view chars, bool utf8)
{
    std::string text;
    text.reserve(chars.size());
    for (const char32_t ch : chars) {
        if (utf8) {
            AppendUtf8Character(text, ch);
        } else {
            text += static_cast<char>(static_cast<unsigned char>(ch));
        }
    }
    return text;
}

/// The positions `chars` take in the message area: one each, two for a character above U+FFFF
/// (two UTF-16 units on the screen).
long long PositionsOf(std::u32string_view chars)
{
    return static_cast<long long>(chars.size()) +
           std::count_if(chars.begin(), chars.end(), [](char32_t ch) { return ch > 0xFFFF; });
}

/// What goes in front of a quoted line (the left margin's blanks and the prefix, whose code page
/// 437 bytes become their characters in a UTF-8 text), and the margin to wrap at.
struct Quoting {
    std::u32string lead;
    int rightMargin = 0;
};

Quoting QuotingOf(const QuoteStyle& style, bool utf8)
{
    Quoting quoting;
    quoting.lead.assign(static_cast<size_t>(std::max(style.leftMargin, 0)), U' ');
    for (const char byte : style.prefix) {
        const auto b = static_cast<unsigned char>(byte);
        quoting.lead += utf8 ? Cp437ToUnicode(b) : static_cast<char32_t>(b);
    }
    quoting.rightMargin = style.rightMargin;
    return quoting;
}

std::u32string QuoteLineChars(std::u32string_view line, const Quoting& quoting)
{
    const std::u32string& lead = quoting.lead;
    if (quoting.rightMargin <= 0) {
        std::u32string quoted = lead + std::u32string(line);
        if (quoted.size() > kQuotedLineLimit) {
            quoted.resize(kQuotedLineLimit);
        }
        return quoted;
    }
    // Re-wrapped: each piece holds as many words as fit before the right margin (the blanks at
    // a break are dropped); a word longer than the room is cut at it.
    const size_t margin = static_cast<size_t>(quoting.rightMargin);
    const size_t room = margin > lead.size() ? margin - lead.size() : 1;
    std::u32string out;
    std::u32string_view rest = line;
    for (bool first = true;; first = false) {
        std::u32string_view piece = rest;
        rest = {};
        if (piece.size() > room) {
            const size_t blank = piece.substr(0, room + 1).find_last_of(U' ');
            const size_t take = blank == std::u32string_view::npos || blank == 0 ? room : blank;
            rest = piece.substr(take);
            piece = piece.substr(0, take);
            const size_t next = rest.find_first_not_of(U' ');
            rest = next == std::u32string_view::npos ? std::u32string_view() : rest.substr(next);
            const size_t last = piece.find_last_not_of(U' ');
            piece = piece.substr(0, last == std::u32string_view::npos ? 0 : last + 1);
        }
        if (!first) {
            out += U"\r\n";
        }
        out += lead;
        out += piece;
        if (rest.empty()) {
            return out;
        }
    }
}

/// `head`, whose lines each end with CR LF, each quoted (QuoteLineChars). While a line's quoted
/// form would make the text grow by more than `room` positions in all, it and every line after
/// it stay as they are.
std::u32string QuoteEveryLine(std::u32string_view head, const Quoting& quoting, long long room)
{
    constexpr std::u32string_view kBreak = U"\r\n";
    std::u32string out;
    out.reserve(head.size());
    long long growth = 0;
    size_t pos = 0;
    while (pos < head.size()) {
        const size_t br = head.find(kBreak, pos);
        const size_t end = br == std::u32string_view::npos ? head.size() : br;
        const std::u32string_view line = head.substr(pos, end - pos);
        const std::u32string quoted = QuoteLineChars(line, quoting);
        const long long change = PositionsOf(quoted) - PositionsOf(line);
        if (growth + change > room) {
            out += head.substr(pos);
            return out;
        }
        growth += change;
        out += quoted;
        if (br == std::u32string_view::npos) {
            break;
        }
        out += kBreak;
        pos = br + kBreak.size();
    }
    return out;
}

/// Where the second-to-last line of `text` begins (0 when it has fewer than two line breaks).
size_t SecondToLastLineStart(std::u32string_view text)
{
    constexpr std::u32string_view kBreak = U"\r\n";
    const size_t last = text.rfind(kBreak);
    if (last == std::u32string_view::npos || last == 0) {
        return 0;
    }
    const size_t before = text.rfind(kBreak, last - 1);
    return before == std::u32string_view::npos ? 0 : before + kBreak.size();
}

/// QuoteText over characters.
std::u32string QuoteTextChars(std::u32string_view text, const Quoting& quoting)
{
    const size_t tail = SecondToLastLineStart(text);
    std::u32string out = QuoteEveryLine(text.substr(0, tail), quoting, std::numeric_limits<long long>::max());
    out += text.substr(tail);
    return out;
}

/// Whether `bytes` are UTF-8 text: well-formed, with at least one character beyond ASCII.
bool IsUtf8Text(std::string_view bytes)
{
    bool beyondAscii = false;
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Character next = NextUtf8Character(bytes, pos);
        if (!next.codePoint) {
            return false;
        }
        beyondAscii = beyondAscii || *next.codePoint >= 0x80;
    }
    return beyondAscii;
}

/// The start of the UTF-8 text `line` that holds at most `count` characters.
std::string_view FirstCharacters(std::string_view line, size_t count)
{
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < line.size(); ++n) {
        NextUtf8Character(line, pos);
    }
    return line.substr(0, pos);
}

/// UnsendableBytesReason for a UTF-8 text, whose lines end with LF: only a zero byte.
std::string_view ZeroByteReason(std::string_view utf8)
{
    return utf8.find('\0') == std::string_view::npos ? std::string_view()
                                                     : UnsendableBytesReason(std::string_view("\0", 1));
}

/// Whether the editor's text must be read and written through its UTF-8 functions: the board
/// takes UTF-8 and the text holds characters code page 437 lacks, which the byte functions would
/// turn into "?".
bool EditsWideText(const Program& program)
{
    return BoardReadsUtf8(program) && program.ports.messageArea.holdsCharactersOutsideCp437();
}

/// The editor's text between two positions, as bytes or (`utf8`) UTF-8.
std::string AreaRange(const MessageArea& area, int from, int to, bool utf8)
{
    return utf8 ? area.unicodeRange(from, to) : area.textRange(from, to);
}

void ReplaceAreaSelection(MessageArea& area, std::string_view text, bool utf8)
{
    if (utf8) {
        area.replaceSelectionUnicode(text);
    } else {
        area.replaceSelection(text);
    }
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

QuoteStyle QuoteStyleOf(const Program& program)
{
    const SystemOptions& options = program.options;
    QuoteStyle style;
    style.prefix = QuoteInitials(program.header.field(HeaderField::from));
    // The quote character and the margins count once the user has changed them in Setup
    // System; until then quotes are as they always were.
    if (options.QuoteCharacter == kFirstQuoteCharacter) {
        style.prefix += kQuoteMarker;
    } else {
        style.prefix += static_cast<char>(options.QuoteCharacter);
        style.prefix += ' ';
    }
    const SystemOptions defaults;
    if (options.LeftMargin != defaults.LeftMargin || options.RightMargin != defaults.RightMargin) {
        style.leftMargin = options.LeftMargin;
        style.rightMargin = options.RightMargin;
    }
    return style;
}

std::string QuoteLine(std::string_view line, const QuoteStyle& style)
{
    return TextOf(QuoteLineChars(CharactersOf(line, false), QuotingOf(style, false)), false);
}

void WrapParagraph(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    const auto blank = [&](int line) {
        const std::string text =
            area.textRange(area.lineStart(line), area.lineStart(line) + area.lineLength(line));
        return text.find_first_not_of(' ') == std::string::npos;
    };
    const int caret = area.caret();
    const int lines = area.lineCount();
    int at = 0;
    while (at + 1 < lines && area.lineStart(at + 1) <= caret) {
        ++at;
    }
    if (blank(at)) {
        return;
    }
    int first = at;
    while (first > 0 && !blank(first - 1)) {
        --first;
    }
    int last = at;
    while (last + 1 < lines && !blank(last + 1)) {
        ++last;
    }
    const bool wide = EditsWideText(program); // the paragraph's characters kept whole
    std::u32string joined;
    for (int line = first; line <= last; ++line) {
        const std::u32string text = CharactersOf(
            AreaRange(area, area.lineStart(line), area.lineStart(line) + area.lineLength(line), wide), wide);
        const size_t begin = text.find_first_not_of(U' ');
        const size_t end = text.find_last_not_of(U' ');
        if (!joined.empty()) {
            joined += U' ';
        }
        joined += text.substr(begin, end - begin + 1);
    }
    QuoteStyle style;
    style.leftMargin = program.options.LeftMargin;
    style.rightMargin = program.options.RightMargin;
    const std::u32string wrapped = QuoteLineChars(joined, QuotingOf(style, wide));
    const int from = area.lineStart(first);
    const int to = area.lineStart(last) + area.lineLength(last);
    const long long growth = PositionsOf(wrapped) - (to - from);
    if (TextLength(area) + growth > area.capacity()) {
        program.ports.prompter.tell(kWrapTooLong);
        return;
    }
    area.setSelection(from, to);
    ReplaceAreaSelection(area, TextOf(wrapped, wide), wide);
}

std::string QuoteText(std::string_view text, std::string_view prefix)
{
    QuoteStyle style;
    style.prefix = std::string(prefix);
    return QuoteText(text, style);
}

std::string QuoteText(std::string_view text, const QuoteStyle& style)
{
    return TextOf(QuoteTextChars(CharactersOf(text, false), QuotingOf(style, false)), false);
}

std::string QuoteUtf8Text(std::string_view utf8, const QuoteStyle& style)
{
    return TextOf(QuoteTextChars(CharactersOf(utf8, true), QuotingOf(style, true)), true);
}

void QuoteLines(Program& program)
{
    MessageArea& area = program.ports.messageArea;
    const int lines = area.lineCount();
    if (lines < 3) {
        return;
    }
    const bool wide = EditsWideText(program);
    const int end = area.lineStart(lines - 2);
    const std::u32string head = CharactersOf(AreaRange(area, 0, end, wide), wide);
    const long long room = static_cast<long long>(area.capacity()) - TextLength(area);
    const std::u32string quoted = QuoteEveryLine(head, QuotingOf(QuoteStyleOf(program), wide), room);
    area.setSelection(0, end);
    ReplaceAreaSelection(area, TextOf(quoted, wide), wide);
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
    // A message whose characters code page 437 lacks is quoted whole where the board takes
    // UTF-8; elsewhere they read as "?", as the reply must go in code page 437.
    const bool wide = EditsWideText(program);
    std::string reply = AreaRange(area, from, to, wide);
    reply += kCrLf;
    reply += kCrLf;
    if (PositionsOf(QuoteTextChars(CharactersOf(reply, wide), QuotingOf(QuoteStyleOf(program), wide))) >
        area.capacity()) {
        prompter.tell(kQuoteTooLong);
        return;
    }

    area.setShown(false);
    area.setText("");
    ReplaceAreaSelection(area, reply, wide);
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

std::string TaglineLine(std::string_view tagline, char separator)
{
    std::string line;
    line += ' ';
    line += separator;
    line += kVersionMark;
    line += ' ';
    line += separator;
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
    if (program.options.ShowTearline) {
        tail += kTearline;
        tail += kCrLf;
    }
    tail += TaglineLine(program.settings.Tagline, static_cast<char>(program.options.TaglineSeparator));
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
    // Where the board takes UTF-8, a file of UTF-8 text (as Export Ascii writes a text with
    // characters code page 437 lacks, and as editors save) is read as UTF-8: its lines are cut
    // by characters, and only a zero byte refuses it (0xE3 is then part of a character).
    const bool utf8 = BoardReadsUtf8(program) && IsUtf8Text(bytes);
    std::string text;
    long long positions = 0;
    size_t taken = 0;
    for (const std::string_view line : lines) {
        const std::string_view kept =
            utf8 ? FirstCharacters(line, kImportedLineLimit) : line.substr(0, kImportedLineLimit);
        const long long width =
            utf8 ? PositionsOf(CharactersOf(kept, true)) : static_cast<long long>(kept.size());
        if (positions + width + static_cast<long long>(kCrLf.size()) > room) {
            break;
        }
        // The rule for typed text holds for a file's text too: a byte that the board would take
        // as a line end or as the end of the message refuses the whole file.
        const std::string_view reason = utf8 ? ZeroByteReason(kept) : UnsendableBytesReason(kept);
        if (!reason.empty()) {
            prompter.tell("Line " + std::to_string(taken + 1) + " of " + path.string() + " holds " +
                          std::string(reason) + ". Nothing was imported.");
            return false;
        }
        text += kept;
        text += kCrLf;
        positions += width + static_cast<long long>(kCrLf.size());
        ++taken;
    }

    area.setShown(false);
    ReplaceAreaSelection(area, text, utf8);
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
    // Every line, the last one included, ended by CR LF; as UTF-8 where the board takes it and the
    // text holds characters code page 437 lacks, which its bytes would give as "?" (Import Ascii
    // reads such a file back as UTF-8 there, so the user editor's round trip keeps them).
    const MessageArea& area = program.ports.messageArea;
    std::string bytes = EditsWideText(program) ? area.unicodeRange(0, TextLength(area)) : area.text();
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

std::optional<std::string> CheckTypedText(std::string_view utf8, bool anyCharacter)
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
        if (*next.codePoint == 0) {
            return std::string(kZeroCharacter);
        }
        if (anyCharacter) {
            if (*next.codePoint == kLoneCrGlyph || *next.codePoint == kLoneLfGlyph) {
                return "The character " + std::string(ch) +
                       " cannot be typed here: the editor shows a line-break byte of a message with it.";
            }
            continue; // the message goes as UTF-8, where every other character has its place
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
    }
    return std::nullopt;
}

bool BoardReadsUtf8(const Program& program)
{
    return program.board.HeadersDat;
}

bool MessageNeedsUtf8(const MessageArea& area)
{
    return area.holdsCharactersOutsideCp437() || area.text().find(LineEnd) != std::string::npos;
}

} // namespace iw

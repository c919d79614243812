#pragma once
// The editor operations of the message area: quoting a reply, starting a new message, the
// tearline and tagline line that finish a message, and moving plain text files into and out of
// the editor. The editor's text is code page 437 bytes with CR LF between lines (MessageArea);
// where the board takes UTF-8 and the text holds characters code page 437 lacks, the operations
// that rebuild text (quoting, wrapping) go through the area's UTF-8 functions, so that none is
// lost.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

struct Program;
class MessageArea;

inline constexpr std::string_view kQuoteEntireMessage = "Quote entire message?";
inline constexpr std::string_view kSelectTextToQuote = "Use the mouse to select text to quote.";
inline constexpr std::string_view kClearEditBox = "Clear edit box?";
inline constexpr std::string_view kQuoteTooLong =
    "The reply would not fit in the editor. Use the mouse to select less text to quote.";

inline constexpr std::string_view kQuoteMarker = "> ";
inline constexpr std::string_view kTearline = "---";
inline constexpr std::string_view kVersionMark = " IW " IW_VERSION_TEXT " ";
/// The tagline separator, a small filled square in the PC character set.
inline constexpr char kTaglineSeparator = '\xFE';
/// The recipient of a new message: ALL padded to the header field's 25 characters.
inline constexpr std::string_view kNewMessageTo = "ALL                      ";

/// A quoted line and the tagline line keep at most this many bytes.
inline constexpr size_t kQuotedLineLimit = 256;
inline constexpr size_t kSignatureLineLimit = 256;
/// An imported line keeps at most this many bytes; the rest of a longer line is skipped.
inline constexpr size_t kImportedLineLimit = 255;
/// A reply with nothing marked quotes the whole message at once up to this many editor lines;
/// a longer message is quoted whole only after the user agrees.
inline constexpr int kLinesQuotedWithoutAsking = 15;

/// The Reply button (503). Builds a reply from the message in the editor: the marked text, or
/// with nothing marked the whole message but its last line (asking first when the editor holds
/// more than 15 lines), quoted by QuoteLines and followed by two lines to write in. The reply
/// goes to the author of the message shown and comes from the user; the editor is shown (the
/// edit view) with the caret at the end. Cancel on the question, or a reply that would not fit
/// in the editor, tells the user and changes nothing.
void QuoteReply(Program& program);

/// Puts the quote prefix (QuoteInitials of the current `from`, then "> ") in front of every
/// editor line but the last two, each quoted line cut to 256 bytes. When the editor's capacity
/// runs out, the remaining lines stay as they are rather than lose text.
void QuoteLines(Program& program);

/// The New button (504). After "Clear edit box?" with Yes: the edit view with an empty editor,
/// `to` ALL and `from` the user's name; with No nothing changes.
void NewMessage(Program& program);

/// Appends to the editor's text a line break, "---" and a line break (unless Setup System has
/// "Show Tearline" cleared), the tagline line and a final line break, so that the editor's last
/// line is empty. When the editor cannot hold them,
/// the user is told how much to shorten the message, the text stays as it was and the result is
/// false: the caller must then send nothing (and show the editor again).
[[nodiscard]] bool AppendTearline(Program& program);

inline constexpr std::string_view kWrapTooLong =
    "The paragraph would not fit in the editor once wrapped. Shorten the message first.";

/// Menu Edit "&Wrap paragraph": the paragraph at the caret (the run of lines around it that are
/// not blank) is joined and wrapped again between the margins of Setup System: each line starts
/// after the left margin's blanks and ends before the right margin, words kept whole unless one
/// is longer than the room. A blank line at the caret wraps nothing; a paragraph that would not
/// fit in the editor is refused with kWrapTooLong and nothing changes.
void WrapParagraph(Program& program);

/// Menu File "&Import Ascii...": inserts the lines of a text file at the caret (replacing any
/// marked text), each cut to 255 bytes and ended by CR LF; an empty file inserts one line break.
/// The file's bytes are taken as they are (CR LF, LF and CR all end lines). Lines that do not fit
/// in the editor are left out and the user is told how many. A line that holds the QWK line end
/// 0xE3 or a zero byte (UnsendableBytesReason) refuses the whole file: the user is told which
/// line, and nothing changes. Where the board takes UTF-8 (BoardReadsUtf8), a file of UTF-8
/// text (well-formed, with characters beyond ASCII) is read as UTF-8: its lines cut at 255
/// characters, only a zero byte refusing it. The extension of the chosen file
/// becomes the mask of the next file box when it fits TextFileMask's five characters.
void ImportText(Program& program);

/// Import Ascii's insertion of the text file `path` at the caret, as ImportText above, without
/// the file box and the mask. False, with the user told why, when nothing was imported.
bool ImportTextFile(Program& program, const std::filesystem::path& path);

/// Menu File "&Export Ascii...": writes every editor line, the last one included, ended by CR LF
/// (long lines whole) to the chosen file, replacing it as a whole: as code page 437 bytes, or as
/// UTF-8 where the board takes it and the text holds characters code page 437 lacks.
void ExportText(Program& program);

/// Export Ascii's writing of the editor's lines to `path`, as ExportText above, without the
/// file box. False, with the user told why, when the file could not be written.
bool ExportTextFile(Program& program, const std::filesystem::path& path);

/// The quote initials of an author field: its first byte, then the byte after its first blank
/// when it holds one ("JOHN DOE" gives "JD", a blank-padded "SYSOP" gives "S ").
std::string QuoteInitials(std::string_view from);

/// How a quoted line is made: `prefix` in front (after `leftMargin` blanks); with a right margin
/// the line is re-wrapped so that no piece passes it, otherwise it is cut to 256 bytes.
struct QuoteStyle {
    std::string prefix;
    int leftMargin = 0;
    int rightMargin = 0; ///< 0: no re-wrapping
};

/// The quote style of the program: the initials of the current `from`, then "> ", or the quote
/// character of Setup System and a blank once the user has changed it; the margins of Setup
/// System once the user has changed them.
QuoteStyle QuoteStyleOf(const Program& program);

/// One line quoted as `style` says; a re-wrapped line gives several lines separated by CR LF.
std::string QuoteLine(std::string_view line, const QuoteStyle& style);

/// `text` (lines separated by CR LF) with `prefix` in front of every line but the last two, each
/// such line then cut to 256 bytes.
std::string QuoteText(std::string_view text, std::string_view prefix);
/// The same with a quote style (re-wrapped lines when it has a right margin).
std::string QuoteText(std::string_view text, const QuoteStyle& style);
/// QuoteText for a UTF-8 text: lines are cut and wrapped by characters, and the prefix's code
/// page 437 bytes become their characters.
std::string QuoteUtf8Text(std::string_view utf8, const QuoteStyle& style);

/// Whether the board of the packet in hand takes a message as UTF-8 (it sent HEADERS.DAT, and
/// so reads Utf8 from the reply packet's): then the editor takes any character, and a message
/// holding one goes as UTF-8.
bool BoardReadsUtf8(const Program& program);

/// Whether the message in the editor can only go as UTF-8: it holds a character code page 437
/// lacks, or U+03C0, whose byte 0xE3 would end its line in code page 437.
bool MessageNeedsUtf8(const MessageArea& area);

/// The tagline line: a blank, the separator (0xFE unless Setup System names another), " IW 1.09 ",
/// a blank, the separator, a blank and the tagline, cut to 256 bytes.
std::string TaglineLine(std::string_view tagline, char separator = kTaglineSeparator);

/// The mask that the chosen `file` makes for the next file box: "*" and the file name from its
/// first "." on ("REPLY.TXT" gives "*.TXT"). When the name has no "." or the mask would pass
/// TextFileMask's five characters, the old mask stays.
std::string MaskAfterImport(std::string_view fileName, std::string_view oldMask);

/// The rule for text that the user types or pastes into the editor (UTF-8, as the screen has
/// it): no value when every character can go into a message; otherwise the message to show, for
/// the first character that cannot. Line breaks (CR, LF, U+2028, U+2029) are accepted; refused
/// are characters that code page 437 lacks, the character of the line-end byte 0xE3 (U+03C0),
/// and the zero character. With `anyCharacter` (the message may go as UTF-8, whose lines end with
/// LF) only the zero character, a malformed sequence and the two glyphs the editor keeps for lone
/// CR and LF bytes (U+266A, U+25D9) are refused.
std::optional<std::string> CheckTypedText(std::string_view utf8, bool anyCharacter = false);

} // namespace iw

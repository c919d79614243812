/*
 * Turns a plain-text script into the bytes of a record file in two steps. ParseMessageScript walks
 * the script line by line, hands header lines to ApplyHeaderLine, converts every text to code page
 * 437 and stops at the first fault. BuildRecordFile then lays the collected messages out behind a
 * first block, giving each a header block and a body that BuildBody pads to whole blocks. Because
 * conversion happens while parsing, width checks count one byte per character and the building
 * step handles bytes only. Faults travel as text, an empty string meaning success.
 */
#include "tool/MessageScript.h"

#include "platform/Cp437.h"
#include "program/CurrentHeader.h"
#include "store/QwkRecord.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace iw {

namespace {

// Compared with the trimmed line, so blanks around it do not matter; a body therefore cannot hold
// a line of just this text.
constexpr std::string_view kSeparator = "%%";
constexpr std::string_view kEscapeNotation = "^[";
/// The most blocks the 6 characters of the block count field can state.
constexpr int64_t kMaxBlockCount = 999999;
/// Written into active_flag: the record is active, as boards mark theirs.
constexpr char kActive = '\xE1';

// The result is a view into the caller's text, which must outlive it. Only spaces and tabs are
// cut.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/// The script's lines without their LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The lines are views into `text`, so nothing is copied and `text` must outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        // A last line without LF runs to the end of the text. A final LF opens no further line:
        // "a\n" gives one line, "a\n\nb" gives three.
        const size_t end = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// `index` counts from 0, while the line number in the message counts from 1.
std::string LineError(size_t index, std::string_view what)
{
    return "line " + std::to_string(index + 1) + ": " + std::string(what);
}

/// Reads one header line into `message`; the fault in plain words, or empty.
std::string ApplyHeaderLine(std::string_view line, ScriptMessage& message)
{
    // Only the first colon separates, so a value may hold more: "Time: 12:30" gives the key "time"
    // and the value "12:30".
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return "a header line should read \"Key: value\" (or the empty line before the body is "
               "missing).";
    }
    const std::string key = Lower(TrimBlanks(line.substr(0, colon)));
    // Converted before any width is checked: an accented letter of two UTF-8 bytes counts as the
    // one byte it takes in the field.
    const std::optional<std::string> value = SourceTextToCp437(TrimBlanks(line.substr(colon + 1)));
    if (!value) {
        return "the value holds a character that code page 437 lacks (or is not UTF-8).";
    }
    // Gives the fault text for a value longer than `width`, or an empty string when it fits; a
    // value of exactly `width` bytes fits.
    const auto fits = [&](size_t width) -> std::string {
        if (value->size() > width) {
            return "the " + key + " value has " + std::to_string(value->size()) +
                   " characters; its field holds " + std::to_string(width) + ".";
        }
        return {};
    };
    std::string fault;
    if (key == "to" || key == "from" || key == "subject") {
        // The message is changed only when the value fits; otherwise `fault` keeps the text and is
        // returned at the end.
        if ((fault = fits(kToWidth)).empty()) {
            (key == "to" ? message.to : key == "from" ? message.from : message.subject) = *value;
        }
    } else if (key == "conf" || key == "conference") {
        int32_t number = -1;
        // from_chars stops at the first character that is no digit, so `end` must reach the end of
        // the value: "12x" is refused. An empty value fails through `ec`, as does a number too
        // large for int32_t; "-1" and "70000" parse but fail the range test.
        const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
        if (ec != std::errc() || end != value->data() + value->size() || number < 0 || number > 0xFFFF) {
            return "the conference should be a number from 0 to 65535.";
        }
        message.conference = number;
    } else if (key == "status") {
        if (value->size() > 1) {
            return "the status is one character.";
        }
        // An empty value becomes one blank, so the status always holds one character.
        message.status = value->empty() ? std::string(" ") : *value;
    } else if (key == "number") {
        // A key with an empty value still sets the optional, so BuildRecordFile writes an empty
        // number instead of its default. Date, time and blocks behave alike.
        if ((fault = fits(kNumberWidth)).empty()) {
            message.number = *value;
        }
    } else if (key == "date") {
        if ((fault = fits(kDateWidth)).empty()) {
            message.date = *value;
        }
    } else if (key == "time") {
        if ((fault = fits(kTimeWidth)).empty()) {
            message.time = *value;
        }
    } else if (key == "reference" || key == "ref") {
        if ((fault = fits(kReferenceWidth)).empty()) {
            message.reference = *value;
        }
    } else if (key == "blocks") {
        // Only the width is checked, not that the text is a number, so a script can state a
        // deliberately wrong count.
        if ((fault = fits(kBlockCountWidth)).empty()) {
            message.blockCountText = *value;
        }
    } else {
        return "unknown key \"" + std::string(TrimBlanks(line.substr(0, colon))) +
               "\" (To, From, Subject, Conf, Status, Number, Date, Time, Reference, Blocks).";
    }
    return fault;
}

// Gives exactly `width` bytes: longer text is cut, shorter text filled with blanks.
std::string Padded(std::string_view text, size_t width)
{
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

} // namespace

std::optional<std::string> SourceTextToCp437(std::string_view text)
{
    std::string out;
    size_t start = 0;
    // Converts the pieces between the notations and puts the escape byte where each notation
    // stood: "a^[[0m" becomes "a", 0x1B, "[0m". Both characters are ASCII, so a cut never falls
    // inside a UTF-8 sequence.
    for (size_t at = text.find(kEscapeNotation); at != std::string_view::npos;
         at = text.find(kEscapeNotation, start)) {
        const std::optional<std::string> part = Utf8ToCp437(text.substr(start, at - start));
        if (!part) {
            return std::nullopt;
        }
        out += *part;
        out += '\x1B';
        start = at + kEscapeNotation.size();
    }
    const std::optional<std::string> rest = Utf8ToCp437(text.substr(start));
    if (!rest) {
        return std::nullopt;
    }
    return out + *rest;
}

std::optional<std::string> SourceFileToCp437(std::string_view text)
{
    std::string out;
    // Splitting drops LF and CR LF alike, so each line gets one CR LF whatever it had; a last line
    // without an end gains one, and an empty file stays empty.
    for (std::string_view line : SplitLines(text)) {
        const std::optional<std::string> bytes = SourceTextToCp437(line);
        if (!bytes) {
            return std::nullopt;
        }
        out += *bytes;
        out += "\r\n";
    }
    return out;
}

ScriptParse ParseMessageScript(std::string_view text)
{
    ScriptParse result;
    const std::vector<std::string_view> lines = SplitLines(text);
    size_t i = 0;
    // Each round either skips one separator or reads one message. `i` is shared by all the inner
    // loops, and the separator that ends a message is left for the next round to skip.
    while (i < lines.size()) {
        // Blank lines and comments before a message's header, or a section with nothing in it.
        while (i < lines.size() && TrimBlanks(lines[i]) != kSeparator &&
               (TrimBlanks(lines[i]).empty() || lines[i].front() == '#')) {
            // Emptiness is tested before front() is called, since front() on an empty view is
            // undefined.
            ++i;
        }
        // Separators in a row, or one at the start or end of the script, make no empty message.
        if (i < lines.size() && TrimBlanks(lines[i]) == kSeparator) {
            ++i;
            continue;
        }
        if (i == lines.size()) {
            break;
        }
        ScriptMessage message;
        message.sourceLine = static_cast<int>(i + 1);
        // The header ends at an empty line or a separator; in the second case the message has no
        // body.
        for (; i < lines.size() && !TrimBlanks(lines[i]).empty() && TrimBlanks(lines[i]) != kSeparator; ++i) {
            if (lines[i].front() == '#') {
                continue;
            }
            if (std::string fault = ApplyHeaderLine(lines[i], message); !fault.empty()) {
                // Messages read before the fault stay in the result, so a caller must look at
                // `error` and not at the number of messages.
                result.error = LineError(i, fault);
                return result;
            }
        }
        if (i < lines.size() && TrimBlanks(lines[i]).empty()) {
            ++i; // the empty line before the body
            // Here "#" has no special meaning: such a line is part of the body.
            for (; i < lines.size() && TrimBlanks(lines[i]) != kSeparator; ++i) {
                std::optional<std::string> line = SourceTextToCp437(lines[i]);
                if (!line) {
                    result.error = LineError(i, "the text holds a character that code page 437 lacks "
                                                "(or is not UTF-8).");
                    return result;
                }
                // Tested after the conversion, because only then does the character appear as the
                // byte that BuildBody adds after each line.
                if (line->find(LineEnd) != std::string::npos) {
                    result.error = LineError(i, "the character \xCF\x80 is the byte 0xE3, which ends the "
                                                "lines of a message body; it cannot be part of one.");
                    return result;
                }
                message.lines.push_back(std::move(*line));
            }
        }
        // Drops the empty lines before a separator or the script's end; those between lines of
        // text remain.
        while (!message.lines.empty() && TrimBlanks(message.lines.back()).empty()) {
            message.lines.pop_back();
        }
        result.messages.push_back(std::move(message));
    }
    return result;
}

std::string BuildBody(const std::vector<std::string>& lines)
{
    std::string body;
    for (const std::string& line : lines) {
        body += line;
        body += LineEnd;
    }
    // With blocks of 128 bytes, a text of 130 leaves 130 % 128 = 2, so 126 blanks bring it to 256.
    // The outer test keeps a full last block from gaining a whole block of blanks; no lines give
    // an empty body.
    if (body.size() % kBlockSize != 0) {
        body.append(kBlockSize - body.size() % kBlockSize, ' ');
    }
    return body;
}

std::optional<std::string> BuildRecordFile(std::string_view firstBlockText,
                                           const std::vector<ScriptMessage>& messages, Numbering numbering,
                                           const LocalTime& now, std::string& error)
{
    std::string file = Padded(firstBlockText, kBlockSize);
    // Formatted once before the loop, so all messages that take the defaults carry the same date
    // and time.
    const std::string today = FormatQwkDate(now.year, now.month, now.day);
    const std::string timeOfDay = FormatQwkTime(now.hour, now.minute);
    int ordinal = 0;
    for (const ScriptMessage& message : messages) {
        // Counts every message, including those with their own Number: the third gets 3 even if
        // the second stated 900.
        ++ordinal;
        const std::string body = BuildBody(message.lines);
        // The count includes the header block: a body of 256 bytes gives 3, an empty body 1.
        // BuildBody returns whole blocks, so the division leaves no remainder.
        const int64_t blocks = 1 + static_cast<int64_t>(body.size() / kBlockSize);
        if (blocks > kMaxBlockCount) {
            error = "line " + std::to_string(message.sourceLine) + ": the message needs " +
                    std::to_string(blocks) + " blocks; a record holds at most " +
                    std::to_string(kMaxBlockCount) + ".";
            return std::nullopt;
        }
        CurrentHeader header;
        header.field(HeaderField::status) = message.status;
        header.field(HeaderField::number) =
            message.number ? *message.number
                           : std::to_string(numbering == Numbering::ordinal ? ordinal : message.conference);
        header.field(HeaderField::date) = message.date ? *message.date : today;
        header.field(HeaderField::time) = message.time ? *message.time : timeOfDay;
        header.field(HeaderField::to) = message.to;
        header.field(HeaderField::from) = message.from;
        header.field(HeaderField::subject) = message.subject;
        header.field(HeaderField::reference) = message.reference;
        // A stated count replaces only the text of the field; the body is still written at its
        // real length, so the two can disagree.
        header.field(HeaderField::block_count) =
            message.blockCountText ? *message.blockCountText : std::to_string(blocks);
        header.field(HeaderField::active_flag) = std::string(1, kActive);
        // Built by count because a string made from a "\0" literal would end at the first zero
        // byte and be empty.
        header.field(HeaderField::logical_number) = std::string(2, '\0');
        header.conference = message.conference;
        file += BuildHeaderBlock(header);
        file += body;
    }
    return file;
}

} // namespace iw

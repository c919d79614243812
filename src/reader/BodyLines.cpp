/*
 * Turns a message body into lines that each end in CR LF, and notes colour codes and whether
 * maxLines cut the text short. ComposeBodyLines() splits at LineEnd and, when that finds no line,
 * tries again with the zero bytes replaced; ComposeUtf8BodyLines() splits at newlines in a single
 * pass.
 */
#include "reader/BodyLines.h"

#include "store/QwkRecord.h"

#include <optional>

namespace iw {

namespace {

struct RenderedLines {
    std::string text; ///< the lines, each followed by CR LF
    bool hasPcbCodes = false;
    bool hasAnsiCodes = false;
    bool cut = false; ///< further lines follow the maxLines taken
};

/// The lines of a body; none when the first line end is not found.
std::optional<RenderedLines> SplitRendered(std::string_view body, size_t maxLines)
{
    const std::string_view text = body.substr(0, body.find('\0'));
    // The search starts at 1, so a LineEnd as the very first byte does not end a line.
    size_t end = text.find(LineEnd, 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    RenderedLines out;
    size_t start = 0;
    size_t count = 0;
    while (end != std::string_view::npos) {
        if (count == maxLines) {
            out.cut = true;
            break;
        }
        ++count;
        const std::string_view line = text.substr(start, end - start);
        out.text += line;
        out.text += "\r\n";
        if (line.find("@X") != std::string_view::npos) {
            out.hasPcbCodes = true;
        } else if (line.find("\x1B[") != std::string_view::npos) {
            out.hasAnsiCodes = true;
        }
        start = end + 1;
        // Text after the last LineEnd is left out and does not set `cut`.
        end = text.find(LineEnd, start);
    }
    return out;
}

} // namespace

BodyLines ComposeBodyLines(std::string_view body, size_t maxLines)
{
    std::optional<RenderedLines> lines = SplitRendered(body, maxLines);
    BodyLines out;
    // A zero byte before the first line end hides the rest of the body, so the second try covers
    // all of it: A, zero, B, zero becomes the single line "A B".
    if (!lines && body.find('\0') != std::string_view::npos) {
        out.hadZeroBytes = true;
        std::string rebuilt(body);
        for (char& byte : rebuilt) {
            if (byte == '\0') {
                byte = ' ';
            }
        }
        if (body.back() == '\0') {
            rebuilt.back() = LineEnd;
        }
        lines = SplitRendered(rebuilt, maxLines); // holds no zero byte
    }
    if (lines) {
        out.text = std::move(lines->text);
        out.hasPcbCodes = lines->hasPcbCodes;
        out.hasAnsiCodes = lines->hasAnsiCodes;
        out.cut = lines->cut;
    }
    return out;
}

BodyLines ComposeUtf8BodyLines(std::string_view body, size_t maxLines)
{
    std::string_view text = body.substr(0, body.find('\0'));
    BodyLines out;
    out.hadZeroBytes = false;
    size_t count = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Tested before the count, so trailing spaces after exactly maxLines lines do not set
        // `cut`. A last line with text but no newline is still kept.
        if (end == std::string_view::npos && line.find_first_not_of(' ') == std::string_view::npos) {
            break; // the fill after the last line
        }
        if (count == maxLines) {
            out.cut = true;
            break;
        }
        ++count;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        out.text += line;
        out.text += "\r\n";
        if (line.find("@X") != std::string_view::npos) {
            out.hasPcbCodes = true;
        } else if (line.find("\x1B[") != std::string_view::npos) {
            out.hasAnsiCodes = true;
        }
    }
    return out;
}

} // namespace iw

#pragma once
// The lines of a record body as the message area shows them, and the marks that choose the
// colour view's painter. No user is needed: the message view shows the result, and the tool
// prints it.

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

struct BodyLines {
    std::string text;          ///< the lines, each followed by CR LF; empty when none was found
    bool hasPcbCodes = false;  ///< a line holds "@X" (PCBoard colour codes)
    bool hasAnsiCodes = false; ///< a line without "@X" holds ESC "[" (ANSI codes)
    /// The body's text held no line end before a zero byte: it is taken once more with its zero
    /// bytes as blanks (a zero byte at its very end as a line end), and the user is to be told.
    bool hadZeroBytes = false;
    /// More lines followed the `maxLines` taken.
    bool cut = false;
};

/// The first `maxLines` lines of `body` (the record's body blocks), each followed by CR LF. The
/// first line end (0xE3) is looked for from the body's second byte on; the text ends at the
/// first zero byte, and what follows the last line end is fill and not shown.
BodyLines ComposeBodyLines(std::string_view body, size_t maxLines);

/// The same for a UTF-8 body, whose lines end with LF (a CR before it is dropped): the text
/// ends at the first zero byte, and what follows the last line end is shown as a last line
/// unless it is only blanks (the fill of the last block). The bytes are kept as they are;
/// showing decodes them.
BodyLines ComposeUtf8BodyLines(std::string_view body, size_t maxLines);

} // namespace iw

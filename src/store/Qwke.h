#pragma once
// QWKE: the whole To, From and Subject a board gives at the top of a body when a header field is
// too short for them, and TOREADER.EXT, the file by which a packet says that QWKE is on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// What the QWKE lines at the top of a body gave.
struct QwkeLines {
    std::string to;
    std::string from;
    std::string subject;
    /// Where the text shown begins: after the QWKE lines and the blank line that ends them; 0
    /// when the body does not begin with them.
    size_t bodyStart = 0;
};

/// Reads the QWKE lines of `body` (a record's body blocks): lines from the very first that
/// begin with "To:", "From:" or "Subject:" (letters in any case), each giving its field
/// (the blank after the colon and trailing blanks taken off). They count only when a blank line
/// ends them (or the body's text ends after them); otherwise the body is plain text and nothing
/// is taken. Lines end with 0xE3, or with LF when `utf8`.
QwkeLines TakeQwkeLines(std::string_view body, bool utf8);

/// One AREA line of TOREADER.EXT: a conference and its flags.
struct QwkeArea {
    int32_t conference = 0;
    std::string flags;
};

/// TOREADER.EXT: the user's alias and the conferences' flags.
struct ToReader {
    std::string alias;
    std::vector<QwkeArea> areas;

    /// The flags of `conference`, empty when no AREA line names it.
    std::string_view flagsOf(int32_t conference) const;
};

/// Reads TOREADER.EXT: "ALIAS <name>" and "AREA <n> <flags>" lines (keywords in any case, lines
/// ended with CR LF or LF); other lines, and AREA lines without a number, are passed over.
ToReader ParseToReader(std::string_view text);

} // namespace iw

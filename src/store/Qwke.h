#pragma once
// QWKE: the whole To, From and Subject a board gives at the top of a body when a header field is
// too short for them, and TOREADER.EXT, the file by which a packet says that QWKE is on.

#include "program/QwkeStart.h"

#include <array>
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
/// is taken. Lines end with 0xE3, or with LF when `utf8`. When `body` is not `whole` but only the
/// body's first bytes, a line cut off at their end is not taken: nothing is, unless the blank
/// line that ends the QWKE lines is among them.
QwkeLines TakeQwkeLines(std::string_view body, bool utf8, bool whole = true);

/// Gathers, during a walk, the start of each listed record's body that begins with a QWKE line
/// (only its QWKE lines are kept), so that the lists can show the whole fields without reading
/// the bodies again. A body that begins otherwise costs a look at its first bytes.
class QwkeStartCollector {
public:
    /// The bytes of a body looked at, at most: far above the QWKE lines of any board (whose
    /// values are cut at 128 characters).
    static constexpr size_t kLimit = 2048;

    /// The record at `offset`, with its header block `block` and `blocks` blocks, was listed:
    /// the body parts that follow are its own.
    void watch(int64_t offset, std::string_view block, int32_t blocks);
    /// A record that is not listed was met: its body is passed over.
    void pass();
    /// The next piece of the body of the record last met.
    void bodyPart(std::string_view bytes);
    /// The starts gathered, in file order; the collector begins afresh.
    std::vector<QwkeStart> take();

private:
    void close();

    std::vector<QwkeStart> starts_;
    QwkeStart current_;
    /// The header block of the record watched, kept without an allocation until its body turns
    /// out to begin with QWKE lines.
    std::array<char, 128> block_ {};
    size_t blockSize_ = 0;
    size_t bodySize_ = 0;
    bool watching_ = false;
};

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

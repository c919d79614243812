#include "writer/MessageBytes.h"

#include "store/QwkRecord.h"

namespace iw {

std::string_view UnsendableBytesReason(std::string_view bytes)
{
    // The first such byte decides, so the reason is the one the user meets first in the text.
    for (const char byte : bytes) {
        if (byte == LineEnd) {
            return "the character \xCF\x80 (byte 0xE3), which QWK packets use to end lines: a board would "
                   "break the line there";
        }
        if (byte == '\0') {
            return "a zero byte, which a board takes as the end of the message";
        }
    }
    return {};
}

} // namespace iw

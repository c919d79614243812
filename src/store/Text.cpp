/*
 * Cuts padding behind the last byte that is not a blank; tabs and zero bytes stay.
 */
#include "store/Text.h"

namespace iw {

std::string TrimRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return std::string(text.substr(0, 1));
    }
    return std::string(text.substr(0, end + 1));
}

} // namespace iw

#pragma once
// The bytes that text the user brings in from a file cannot carry into a message: the QWK line
// end 0xE3 (a board breaks the line there) and the zero byte (a board takes it as the end of
// the message, so everything after it, tearline and tagline included, is lost). Typed text is
// held to the same rule by CheckTypedText.

#include <cstddef>
#include <string>
#include <string_view>

namespace iw {

/// Why `bytes` cannot go into a message as they stand, as the end of a sentence that names
/// where they came from ("Line 3 of notes.txt holds " + reason); empty when they can.
std::string_view UnsendableBytesReason(std::string_view bytes);

/// "Line N of NAME holds REASON." for the first line (counted from 1) of `lines` that holds an
/// unsendable byte; empty when none does.
template <typename Lines>
std::string FirstUnsendableLine(const Lines& lines, std::string_view name)
{
    std::size_t number = 0;
    for (const auto& line : lines) {
        ++number;
        const std::string_view reason = UnsendableBytesReason(line);
        if (!reason.empty()) {
            return "Line " + std::to_string(number) + " of " + std::string(name) + " holds " +
                   std::string(reason) + ".";
        }
    }
    return {};
}

} // namespace iw

/*
 * Finds a conference's name by a linear scan that stops at the end of the shorter table.
 */
#include "program/ConferenceTables.h"

namespace iw {

std::string ConferenceTables::NameOf(int32_t n) const
{
    const std::string number = std::to_string(n);
    for (size_t i = 0; i < numbers.size() && i < names.size(); ++i) {
        if (numbers[i] == number) {
            return names[i];
        }
    }
    return number;
}

} // namespace iw

/*
 * Walks the text once, looking at neighbouring characters, and sets a flag when a control code
 * turns up. Pipe codes are counted and judged only after the walk, because one stray pipe anywhere
 * rules them all out.
 */
#include "reader/ColorCodes.h"

namespace iw {

namespace {

constexpr std::string_view kCtrlACharacters = "KRGYBMCWkrgybmcw01234567HhIiNn";
constexpr int kLeastPipeCodes = 2;
constexpr int kLastPipeCode = 23;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

ColorCodeSet FindColorCodes(std::string_view text)
{
    ColorCodeSet codes;
    int pipes = 0;
    bool strayPipe = false;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const char next = text[i + 1];
        if (c == '\x01' && kCtrlACharacters.find(next) != std::string_view::npos) {
            codes.ctrlA = true;
        } else if (c == '\x03' && IsDigit(next)) {
            codes.heart = true;
        } else if (c == '|' && IsDigit(next)) {
            // "|23" gives 2 * 10 + 3 = 23 and counts; "|24", or "|5" at the very end, is stray.
            if (i + 2 < text.size() && IsDigit(text[i + 2]) &&
                (next - '0') * 10 + (text[i + 2] - '0') <= kLastPipeCode) {
                ++pipes;
            } else {
                strayPipe = true;
            }
        }
    }
    codes.pipe = pipes >= kLeastPipeCodes && !strayPipe;
    return codes;
}

} // namespace iw

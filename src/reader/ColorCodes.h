#pragma once
// Which colour codes of current boards a text holds, each recognised only where it cannot be
// ordinary text: Synchronet's Ctrl-A codes (the byte 0x01 and a code character) and WWIV's
// heart codes (the byte 0x03 and a digit) are control bytes no plain text carries; pipe codes
// ("|" and two digits) are taken only when the text holds at least two of them (00 to 23) and
// no "|" before a digit that is not one, so a table or a price such as "|5 |30" stays text.
// PCBoard's "@X" and ANSI's ESC "[" are found with the lines (BodyLines).

#include "reader/ViewLayout.h"

#include <string_view>

namespace iw {

/// The Ctrl-A, heart and pipe codes of `text` (its pcBoard is left false).
ColorCodeSet FindColorCodes(std::string_view text);

} // namespace iw

#pragma once
// Code page 437, applied only where text meets the screen or the user's keyboard. Every byte
// maps to one Unicode character and back, so text shown and written again is byte for byte the
// same: 0x01 shows as its glyph, 0x1B (ESC) stays ESC, 0x0D and 0x0A stay CR and LF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

/// The character shown for a byte. Bytes 0x01-0x1F and 0x7F give their glyphs (such as U+263A
/// for 0x01), except 0x0A, 0x0D (line breaks) and 0x1B (ESC), which stay themselves, as 0x00
/// does; 0x80-0xFF give the IBM PC characters.
char32_t Cp437ToUnicode(unsigned char byte);

/// The byte for a character: the inverse of Cp437ToUnicode, and also the control characters
/// U+0001-U+001F and U+007F for their own bytes. No value for a character code page 437 lacks.
std::optional<unsigned char> UnicodeToCp437(char32_t ch);

/// A whole text of bytes as UTF-8, through Cp437ToUnicode.
std::string Cp437ToUtf8(std::string_view bytes);

/// The character of a byte by the standard IBM437 table, for text that leaves the program as
/// data (the command-line tool's output): bytes 0x00-0x1F and 0x7F are the control characters of
/// the same value, every other byte gives what Cp437ToUnicode gives.
char32_t Ibm437ToUnicode(unsigned char byte);

/// A whole text of bytes as UTF-8, through Ibm437ToUnicode.
std::string Ibm437ToUtf8(std::string_view bytes);

/// One character of a UTF-8 text, as NextUtf8Character reads it.
struct Utf8Character {
    /// The character; no value for a malformed sequence (a bad lead or continuation byte, an
    /// overlong form, a surrogate, above U+10FFFF, cut short).
    std::optional<char32_t> codePoint;
    /// The bytes it takes: a well-formed character's own, or a malformed lead byte with the
    /// continuation bytes that follow it.
    std::string_view bytes;
};

/// The character of `text` at `pos` (which must lie inside it); moves `pos` past its bytes.
Utf8Character NextUtf8Character(std::string_view text, std::size_t& pos);

/// A UTF-8 text as bytes; no value when it holds a character code page 437 lacks (or is not
/// valid UTF-8).
std::optional<std::string> Utf8ToCp437(std::string_view text);

/// Appends the UTF-8 form of the character `ch` (up to U+10FFFF) to `out`.
void AppendUtf8Character(std::string& out, char32_t ch);

/// A UTF-8 text as the screen shows it, made data in the way Ibm437ToUtf8 makes bytes data: each
/// character code page 437 has becomes the character Ibm437ToUnicode gives its byte (the glyph
/// of a control byte, such as U+263A for 0x01, becomes that control character); every other
/// character stays itself, and a malformed sequence becomes U+FFFD. For a text of code page 437
/// characters only, Ibm437ToUtf8(Utf8ToCp437(text)) is the same.
std::string ShownUtf8AsIbm437(std::string_view utf8);

} // namespace iw

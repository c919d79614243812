/*
 * Converts between single-byte IBM PC text and Unicode or UTF-8. One table gives the character of
 * each byte, and a reverse table, built and checked at compile time, gives the byte of a character
 * by binary search. The Cp437 functions show control bytes as their glyphs, except for the few the
 * table keeps, while the Ibm437 functions leave all control bytes as control characters. Both
 * forms lead back to the same byte, because the reverse table holds the glyph and the control
 * character.
 */
#include "platform/Cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace iw {

namespace {

// The IBM PC character set, byte by byte. 0x00, 0x0A, 0x0D and 0x1B are kept as themselves so
// that line breaks and ANSI escape sequences survive the editor; their glyphs (U+25D9 for 0x0A,
// U+266A for 0x0D, U+2190 for 0x1B) are therefore not part of the set.
constexpr std::array<char32_t, 256> kToUnicode = {
    // 0x00
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, //
    0x25D8, 0x25CB, 0x000A, 0x2642, 0x2640, 0x000D, 0x266B, 0x263C, //
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, //
    0x2191, 0x2193, 0x2192, 0x001B, 0x221F, 0x2194, 0x25B2, 0x25BC, //
    // 0x20-0x7E: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, //
    // 0x80: accented letters and currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, //
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    // 0xB0: shades, then box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    // 0xD0: box drawing, then blocks from 0xDB
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    // 0xE0: Greek and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, //
};

// One entry of the reverse table. Several characters may share a byte, but a character may occur
// only once.
struct Pair {
    char32_t ch;
    unsigned char byte;
};

// Every byte under its character, plus U+0001-U+001F and U+007F under their own bytes (text
// pasted from elsewhere), sorted by character for a binary search.
constexpr std::size_t kExtraControls = 0x1F - 3 + 1; // 0x01-0x1F without 0x0A, 0x0D, 0x1B; 0x7F

// Fills 256 + 29 = 285 entries: one for each byte, 28 control characters and U+007F. Byte 0x01,
// for example, is entered under both U+263A and U+0001. The count must match kExtraControls
// exactly: a slot left over would hold character 0 and clash with the entry for byte 0x00.
constexpr std::array<Pair, 256 + kExtraControls> MakeReverse()
{
    std::array<Pair, 256 + kExtraControls> pairs {};
    std::size_t n = 0;
    for (unsigned b = 0; b < 256; ++b) {
        pairs[n++] = Pair { kToUnicode[b], static_cast<unsigned char>(b) };
    }
    for (unsigned b = 0x01; b <= 0x1F; ++b) {
        // These three already stand for themselves in kToUnicode, so a second entry would be a
        // duplicate.
        if (b != 0x0A && b != 0x0D && b != 0x1B) {
            pairs[n++] = Pair { b, static_cast<unsigned char>(b) };
        }
    }
    // The main table gives byte 0x7F the character U+2302, so U+007F needs an entry of its own.
    pairs[n++] = Pair { 0x7F, 0x7F };
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.ch < b.ch; });
    return pairs;
}

constexpr auto kFromUnicode = MakeReverse();

// The table is sorted, so equal characters would be neighbours and comparing each pair of
// neighbours is enough. With a duplicate, the search in UnicodeToCp437 could return either byte.
constexpr bool AllDistinct()
{
    for (std::size_t i = 1; i < kFromUnicode.size(); ++i) {
        if (kFromUnicode[i - 1].ch == kFromUnicode[i].ch) {
            return false;
        }
    }
    return true;
}
static_assert(AllDistinct(), "each character stands for one byte only");

// Writes the shortest form, with the length chosen by the size of the character. U+00E9 becomes C3
// A9 and U+2302 becomes E2 8C 82. The value itself is not checked, so the caller must not pass a
// surrogate or anything above U+10FFFF.
void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Decodes one character of well-formed UTF-8 at `pos` and moves past it; no value for a
// malformed sequence (bad lead or continuation byte, overlong form, surrogate, above U+10FFFF,
// cut short).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos)
{
    // The caller must make sure that pos is inside the text. pos moves only on success, and
    // NextUtf8Character relies on this to find the bad byte where it was.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t ch = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms of ASCII, and leads from F5 up would lie beyond
    // U+10FFFF, so they fall through to the refusal below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // Checked before the loop, which then reads text[pos + i] without a further bounds test.
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        ch = (ch << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the minimum 0x800;
    // ED A0 80 gives the surrogate U+D800; F4 90 80 80 gives 0x110000.
    if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return ch;
}

} // namespace

char32_t Cp437ToUnicode(unsigned char byte)
{
    return kToUnicode[byte];
}

// Gives no value for a character outside the set; no substitute is chosen here.
std::optional<unsigned char> UnicodeToCp437(char32_t ch)
{
    // A shortcut for printable ASCII, which the table would map to the same bytes. 0x7F is left to
    // the table.
    if (ch >= 0x20 && ch < 0x7F) {
        return static_cast<unsigned char>(ch);
    }
    const auto it = std::lower_bound(kFromUnicode.begin(), kFromUnicode.end(), ch,
                                     [](const Pair& p, char32_t c) { return p.ch < c; });
    // lower_bound gives the first entry not below ch, which may be a different character or the
    // end.
    if (it == kFromUnicode.end() || it->ch != ch) {
        return std::nullopt;
    }
    return it->byte;
}

std::string Cp437ToUtf8(std::string_view bytes)
{
    std::string out;
    // A lower bound only: a byte can become up to three, as 0x01 becomes E2 98 BA.
    out.reserve(bytes.size());
    for (char c : bytes) {
        AppendUtf8(out, kToUnicode[static_cast<unsigned char>(c)]);
    }
    return out;
}

// Differs from Cp437ToUnicode only for control bytes: 0x01 gives U+0001 here, not U+263A, and 0x7F
// gives U+007F, not U+2302.
char32_t Ibm437ToUnicode(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F ? char32_t { byte } : kToUnicode[byte];
}

std::string Ibm437ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        AppendUtf8(out, Ibm437ToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

// Moves pos by at least one byte even on malformed input, so a loop over the text ends. In E2 82
// 41 the first two bytes form one unreadable character and the next call starts at 41. The
// returned bytes are a view into `text`. pos must be inside the text.
Utf8Character NextUtf8Character(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    const std::optional<char32_t> ch = DecodeUtf8(text, pos);
    if (!ch) {
        // Past the bad byte and the continuation bytes that hang on it: one unreadable character.
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) {
            ++pos;
        }
    }
    return { ch, text.substr(start, pos - start) };
}

// All or nothing: one malformed sequence or one character outside the set gives no value for the
// whole text. C3 A9 becomes the single byte 0x82.
std::optional<std::string> Utf8ToCp437(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> ch = DecodeUtf8(text, pos);
        if (!ch) {
            return std::nullopt;
        }
        const std::optional<unsigned char> byte = UnicodeToCp437(*ch);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

void AppendUtf8Character(std::string& out, char32_t ch)
{
    AppendUtf8(out, ch);
}

// Sends each character to its byte and back through Ibm437ToUnicode, so a glyph that shares its
// byte with a control character comes out as that control: U+263A becomes U+0001. Characters
// without a byte stay as they are, so the result may still hold some outside the set.
std::string ShownUtf8AsIbm437(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Character next = NextUtf8Character(utf8, pos);
        const std::optional<unsigned char> byte =
            next.codePoint ? UnicodeToCp437(*next.codePoint) : std::nullopt;
        if (byte) {
            AppendUtf8(out, Ibm437ToUnicode(*byte));
        } else {
            // No code point means malformed input; each unreadable run becomes one U+FFFD, the
            // replacement character.
            AppendUtf8(out, next.codePoint.value_or(0xFFFD));
        }
    }
    return out;
}

} // namespace iw

/*
 * Pins the conversions between code page 437 bytes, Unicode characters and UTF-8. Bytes to Unicode
 * is one-to-one; the way back also accepts control characters as themselves and refuses what the
 * set lacks. Strict conversion gives no value for bad or foreign text, while ShownUtf8AsIbm437
 * keeps foreign characters and replaces malformed bytes. NextUtf8Character is tested as the step
 * that walks a text one character or malformed run at a time.
 */
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace iw {
namespace {

TEST(Cp437Test, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = Cp437ToUtf8(all);
    const std::optional<std::string> back = Utf8ToCp437(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);

    // The bytes go through one by one as well, so a failure names its byte and the
    // single-character functions are covered too.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::optional<std::string> one = Utf8ToCp437(Cp437ToUtf8(std::string(1, static_cast<char>(b))));
        ASSERT_TRUE(one.has_value()) << "byte " << b;
        EXPECT_EQ(*one, std::string(1, static_cast<char>(b))) << "byte " << b;
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte) << "byte " << b;
    }
}

TEST(Cp437Test, EveryByteHasItsOwnCharacter)
{
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        seen.insert(Cp437ToUnicode(static_cast<unsigned char>(b)));
    }
    // If two bytes shared a character the set would be smaller than 256, and the way back could
    // not tell them apart.
    EXPECT_EQ(seen.size(), 256u);
}

struct Glyph {
    unsigned char byte;
    char32_t ch;
};

TEST(Cp437Test, KnownCharacters)
{
    // Most control bytes listed here show their glyphs, such as 0x01 and 0x14, but NUL, LF, CR and
    // ESC stay controls so that line ends and ANSI sequences survive the conversion.
    const Glyph glyphs[] = {
        { 0x00, 0x0000 }, { 0x01, 0x263A }, { 0x02, 0x263B }, { 0x03, 0x2665 }, { 0x0A, 0x000A },
        { 0x0D, 0x000D }, { 0x1B, 0x001B }, { 0x14, 0x00B6 }, { 0x20, 0x0020 }, { 0x41, 0x0041 },
        { 0x7E, 0x007E }, { 0x7F, 0x2302 }, { 0x80, 0x00C7 }, { 0x9E, 0x20A7 }, { 0xB0, 0x2591 },
        { 0xB2, 0x2593 }, { 0xB3, 0x2502 }, { 0xC4, 0x2500 }, { 0xC9, 0x2554 }, { 0xCD, 0x2550 },
        { 0xDA, 0x250C }, { 0xDB, 0x2588 }, { 0xDF, 0x2580 }, { 0xE1, 0x00DF }, { 0xE3, 0x03C0 },
        { 0xE6, 0x00B5 }, { 0xFA, 0x00B7 }, { 0xFE, 0x25A0 }, { 0xFF, 0x00A0 },
    };
    for (const Glyph& g : glyphs) {
        EXPECT_EQ(Cp437ToUnicode(g.byte), g.ch) << "byte " << int(g.byte);
    }
}

TEST(Cp437Test, Utf8OfKnownBytes)
{
    EXPECT_EQ(Cp437ToUtf8("\x01\x1B[1m\r\n"), "\u263A\x1B[1m\r\n");
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\u2554\u2550\u2557");
    EXPECT_EQ(Cp437ToUtf8("\xE3"), "\u03C0");
    // The explicit length carries the zero byte; a plain literal would end at it.
    EXPECT_EQ(Cp437ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp437Test, PastedControlCharactersGiveTheirOwnBytes)
{
    // Two characters can lead to one byte: U+0001 and its glyph U+263A both give 0x01. The round
    // trip from Unicode is therefore not exact for control characters.
    for (char32_t ch = 0x01; ch <= 0x1F; ++ch) {
        EXPECT_EQ(UnicodeToCp437(ch), static_cast<unsigned char>(ch)) << "U+" << std::hex << unsigned(ch);
    }
    EXPECT_EQ(UnicodeToCp437(0x7F), 0x7F);
    EXPECT_EQ(Utf8ToCp437("\t\x01\u263A"), std::string("\t\x01\x01"));
}

TEST(Cp437Test, CharactersOutsideTheSetAreRefused)
{
    // Some of these equal a byte value without being that byte's character: byte 0xE3 is U+03C0,
    // so U+00E3 is refused. U+25D9 is the usual glyph for byte 0x0A, which stays a line feed here.
    const char32_t missing[] = { 0x20AC, 0x4E2D, 0x00E3, 0x0080, 0x00FE, 0x25D9, 0xFFFD, 0x1F600 };
    for (char32_t ch : missing) {
        EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << "U+" << std::hex << unsigned(ch);
    }
    const char* texts[] = { "price 5\u20AC", "\u4E2D", "caf\u00E9 \u00E3", "\U0001F600" };
    for (const char* text : texts) {
        // One foreign character refuses the whole text, even when the rest converts, as with the
        // first word of the third text.
        EXPECT_FALSE(Utf8ToCp437(text).has_value()) << text;
    }
    EXPECT_EQ(Utf8ToCp437("caf\u00E9"), std::string("caf\x82"));
}

TEST(Cp437Test, InvalidUtf8IsRefused)
{
    const std::string_view invalid[] = {
        "\x80",             // continuation byte without a lead
        "\xC3",             // cut short
        "a\xE2\x94",        // cut short after two of three bytes
        "\xC3\x28",         // bad continuation
        "\xC0\xBA",         // overlong ':'
        "\xE0\x80\xBA",     // overlong ':' in three bytes
        "\xED\xA0\x80",     // surrogate U+D800
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xFF",             // never a lead byte
    };
    for (std::string_view text : invalid) {
        EXPECT_FALSE(Utf8ToCp437(text).has_value()) << testing::PrintToString(std::string(text));
    }
    // Empty text is valid and gives an empty string, which differs from no value.
    EXPECT_EQ(Utf8ToCp437(""), std::string());
}

TEST(Cp437Test, NextUtf8CharacterReadsOneCharacterOrOneMalformedRun)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::optional<char32_t>>> characters;
    };
    // A malformed run is reported once with its bytes and no code point, and ends where a good
    // character can start: C0 AF is one run, then x is read. A stray 0x80 after a complete
    // character is a run of its own.
    const Case cases[] = {
        { "a\u00E9\u20AC\U0001F600",
          { { "a", U'a' }, { "\u00E9", 0xE9 }, { "\u20AC", 0x20AC }, { "\U0001F600", 0x1F600 } } },
        { "\xC3", { { "\xC3", std::nullopt } } }, // cut short
        { "\xC0\xAF"
          "x",
          { { "\xC0\xAF", std::nullopt }, { "x", U'x' } } },      // overlong
        { "\xED\xA0\x80", { { "\xED\xA0\x80", std::nullopt } } }, // a surrogate
        { "\x80\x80"
          "a",
          { { "\x80\x80", std::nullopt }, { "a", U'a' } } }, // stray continuation bytes
        { "\u00E9\x80", { { "\u00E9", 0xE9 }, { "\x80", std::nullopt } } },
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::optional<char32_t>>> read;
        // The loop has no step of its own: NextUtf8Character moves pos past what it read, and must
        // move it even on malformed input or the loop would not end.
        for (size_t pos = 0; pos < c.text.size();) {
            const Utf8Character ch = NextUtf8Character(c.text, pos);
            read.emplace_back(std::string(ch.bytes), ch.codePoint);
        }
        EXPECT_EQ(read, c.characters) << c.text;
    }
}

// Text the screen shows becomes data as code page 437 bytes would: glyphs of control bytes are
// the controls again, characters code page 437 lacks stay, up to four bytes of UTF-8.
TEST(Cp437, ShownTextBecomesDataAsItsBytesWould)
{
    EXPECT_EQ(ShownUtf8AsIbm437("\u263A\u2302 caf\u00E9 \u25A0"), "\x01\x7F caf\u00E9 \u25A0");
    // The euro sign and the emoji are valid UTF-8 and stay; the byte 0xFF is not, and becomes
    // U+FFFD.
    EXPECT_EQ(ShownUtf8AsIbm437("5 \u20AC \U0001F600 bad \xFF"), "5 \u20AC \U0001F600 bad \uFFFD");
    const std::string bytes = "\x01\x1B[1m\x80\xE3\xFE";
    // Both routes must agree: bytes shown as glyphs and then taken as data, and the same bytes
    // converted as data directly.
    EXPECT_EQ(ShownUtf8AsIbm437(Cp437ToUtf8(bytes)), Ibm437ToUtf8(bytes));
    std::string four;
    AppendUtf8Character(four, 0x1F600);
    EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

} // namespace
} // namespace iw

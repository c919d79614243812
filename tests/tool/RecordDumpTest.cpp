/*
 * Pins the JSON that the tool prints, from single characters up to whole objects. Bytes of code
 * page 437 are first decoded to Unicode, field texts are cut and trimmed, and strings are escaped;
 * RecordJson and ControlFileJson are then checked against their finished output. The object tests
 * compare key order and spacing literally, so a change to either shows up here.
 */
#include "tool/RecordDump.h"

#include "platform/Cp437.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeRecord;
using test::RecordParts;

struct DecodeCase {
    unsigned char byte;
    char32_t standard; // the IBM437 table
    char32_t screen;   // the screen codec, for contrast
};

class Ibm437Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Ibm437Test, ControlBytesStayControlsOthersAsOnScreen)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Ibm437ToUnicode(c.byte), c.standard);
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.screen);
}

// The two columns differ for 0x01, 0x1F and 0x7F, which the screen codec draws as symbols. 0x00
// and 0x1B stay controls in both.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Ibm437Test,
    ::testing::Values(DecodeCase { 0x00, 0x0000, 0x0000 }, DecodeCase { 0x01, 0x0001, 0x263A },
                      DecodeCase { 0x1B, 0x001B, 0x001B }, DecodeCase { 0x1F, 0x001F, 0x25BC },
                      DecodeCase { 0x41, 0x0041, 0x0041 }, DecodeCase { 0x7F, 0x007F, 0x2302 },
                      DecodeCase { 0x80, 0x00C7, 0x00C7 }, DecodeCase { 0xB3, 0x2502, 0x2502 },
                      DecodeCase { 0xDB, 0x2588, 0x2588 }, DecodeCase { 0xE3, 0x03C0, 0x03C0 },
                      DecodeCase { 0xFF, 0x00A0, 0x00A0 }));

TEST(Ibm437ToUtf8Test, EncodesEachByteAsUtf8)
{
    // The literal is split after \x01 because the "A" would be taken as a further hex digit.
    EXPECT_EQ(Ibm437ToUtf8(std::string("\x01"
                                       "A\x80\xB3\xC9",
                                       5)),
              "\x01"
              "A\xC3\x87\xE2\x94\x82\xE2\x95\x94");
    // The length is given on both sides, since a plain literal would end at the zero byte and the
    // test would compare two empty texts.
    EXPECT_EQ(Ibm437ToUtf8(std::string_view("\0", 1)), std::string_view("\0", 1));
}

struct JsonCase {
    std::string text;
    std::string json;
};

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, EscapesQuotesBackslashesAndControls)
{
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    ::testing::Values(JsonCase { "", "\"\"" }, JsonCase { "plain text", "\"plain text\"" },
                      JsonCase { "say \"hi\"", "\"say \\\"hi\\\"\"" },
                      JsonCase { "C:\\DOS", "\"C:\\\\DOS\"" }, JsonCase { "\x1B[1m", "\"\\u001b[1m\"" },
                      JsonCase { "a\nb\r\t", "\"a\\u000ab\\u000d\\u0009\"" },
                      JsonCase { std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\\u007f\"" },
                      JsonCase { "/ and \xE2\x94\x82 stay", "\"/ and \xE2\x94\x82 stay\"" }));

TEST(PrintedTextTest, DropsTrailingBlanksOnly)
{
    EXPECT_EQ(PrintedText("  JOHN SMITH   "), "  JOHN SMITH");
    EXPECT_EQ(PrintedText("     "), "");
    // Blank here means the space character alone, so a tab at the end stays.
    EXPECT_EQ(PrintedText("A\tB\t"), "A\tB\t");
}

TEST(PrintedFieldTest, CutsAtTheFirstZeroByte)
{
    std::string block(kBlockSize, ' ');
    // The nine bytes are "Hi", a space, the zero byte and "There". The cut at the zero byte leaves
    // "Hi " and the trailing space is dropped after that; trimming first would leave the space in
    // place.
    block.replace(kSubjectOffset, 9, std::string("Hi \0There", 9));
    EXPECT_EQ(PrintedField(block, HeaderField::subject), "Hi");
}

TEST(RecordJsonTest, GivesEveryKeyInOrderWithDecodedValues)
{
    RecordParts parts;
    parts.to = "JOHN Q PUBLIC";
    parts.from = "SYSOP \"THE\" BOSS";
    parts.subject = "Box \xC9\xCD\xBB \x01";
    parts.conference = 4001;
    parts.status = '+';
    parts.lines = { "Hi", "Bye" };
    // Only the header block is passed on, so the 2 in "blocks" is read from the header's field and
    // not measured from the data.
    std::string header = MakeRecord(parts).substr(0, kBlockSize);
    header.replace(kReferenceOffset, 3, "417");

    EXPECT_EQ(
        RecordJson(640, header),
        "{\"offset\": 640, \"blocks\": 2, \"conference\": 4001, \"status\": \"+\", \"number\": \"4001\", "
        "\"date\": \"03-07-94\", \"time\": \"09:05\", \"to\": \"JOHN Q PUBLIC\", "
        "\"from\": \"SYSOP \\\"THE\\\" BOSS\", \"subject\": \"Box \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 "
        "\\u0001\", \"reference\": \"417\"}");
}

TEST(RecordJsonTest, GivesTheBlockCountAsReadAndTheConferenceUnsigned)
{
    RecordParts parts;
    // The count fills all six characters of its field and has nothing to do with the size of the
    // record. The JSON must repeat it as it stands.
    parts.blockCountText = "999999";
    // All 16 bits are set, which would print as -1 if the value were read as signed.
    parts.conference = 0xFFFF;
    // A blank status comes out as an empty string.
    parts.status = ' ';
    const std::string header = MakeRecord(parts).substr(0, kBlockSize);
    const std::string json = RecordJson(128, header);
    EXPECT_NE(json.find("\"blocks\": 999999, \"conference\": 65535, \"status\": \"\","), std::string::npos)
        << json;
}

TEST(ControlFileJsonTest, GivesTheInfoTextsTheBbsIdAndTheConferences)
{
    // The count line says 1 and two conferences follow, because it holds the number of conferences
    // less one. The board id is the part after the comma in "0,CAFE". The trailing blanks of "Main
    // Board" and "4001" are dropped.
    const ControlFileContents contents = ParseControlFile(
        "Caf\x82 BBS\r\nTown\r\n555-1212\r\nSYSOP\r\n0,CAFE\r\n12-22-2026,10:00:00\r\n"
        "JOHN Q PUBLIC\r\n\r\n0\r\n12\r\n1\r\n0\r\nMain Board   \r\n4001  \r\nRetro \"C\"\r\n");
    // Stops here if the parser reported damage, as the comparison below assumes a complete file.
    ASSERT_TRUE(contents.damage.empty()) << contents.damage;
    EXPECT_EQ(ControlFileJson(contents),
              "{\"BBS Name\": \"Caf\xC3\xA9 BBS\", \"Location\": \"Town\", \"Data Number\": \"555-1212\", "
              "\"SysOp Name\": \"SYSOP\", \"Packet ID\": \"0,CAFE\", \"Creation\": \"12-22-2026,10:00:00\", "
              "\"User Name\": \"JOHN Q PUBLIC\", \"Messages\": \"12\", \"Conferences\": \"1\", \"bbsid\": "
              "\"CAFE\", "
              "\"conferences\": [{\"number\": \"0\", \"name\": \"Main Board\"}, "
              "{\"number\": \"4001\", \"name\": \"Retro \\\"C\\\"\"}]}");
}

TEST(ControlFileJsonTest, GivesAnEmptyListWithoutConferences)
{
    // By the same rule a count of -1 means no conferences, so the file may end right after that
    // line. The "Conferences" key still shows the -1 as it was read.
    const ControlFileContents contents =
        ParseControlFile("B\r\n\r\n\r\n\r\n0,B\r\n\r\nU\r\n\r\n\r\n0\r\n-1\r\n");
    const std::string json = ControlFileJson(contents);
    EXPECT_NE(json.find("\"Conferences\": \"-1\", \"bbsid\": \"B\", \"conferences\": []}"), std::string::npos)
        << json;
}

} // namespace
} // namespace iw

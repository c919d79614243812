/*
 * Checks how message text becomes rows of coloured cells and then the characters that are drawn.
 * Text enters as ViewLines, either byte by byte through the Bytes helper or through
 * SplitViewLines, which can decode UTF-8. LayOutPlain colours it by quote and tagline rules, while
 * LayOutCoded follows the colour codes in the text; both wrap it into a ViewLayout. PaintRows then
 * turns a range of those rows into positioned cells. FindColorCodes is checked on its own: from
 * raw text it yields the same kind of ColorCodeSet that LayOutCoded takes.
 */
#include "reader/ViewLayout.h"
#include "reader/ColorCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

// Makes one character of each byte, without any decoding. The cast matters where char is signed:
// 0xC4 would otherwise widen to 0xFFFFFFC4.
ViewLines Bytes(std::vector<std::string> lines)
{
    ViewLines text;
    for (const std::string& line : lines) {
        text.lines.emplace_back();
        for (const char byte : line) {
            text.lines.back().push_back(static_cast<unsigned char>(byte));
        }
    }
    return text;
}

// Turns rows back into strings for comparison. A cell without a character reads as a blank, and
// each character is cut to one byte, so this suits byte text only.
std::vector<std::string> RowTexts(const ViewLayout& layout)
{
    std::vector<std::string> out;
    for (const ViewRow& row : layout.rows) {
        std::string text;
        for (const ViewCell& cell : row) {
            text += cell.ch == 0 ? ' ' : static_cast<char>(cell.ch);
        }
        out.push_back(text);
    }
    return out;
}

// Four different values, so that a cell's foreground tells which rule coloured it.
constexpr ColorsInUse kColors { 1, 2, 3, 4 }; // background, message, quote, tagline

struct WrapCase {
    const char* name;
    std::vector<std::string> lines;
    int columns;
    std::vector<std::string> rows;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LongLinesWrapAtTheLastBlankThatFits)
{
    const WrapCase& c = GetParam();
    // The plain and the coded layout must wrap alike. No case holds a PCBoard code, so the same
    // rows are expected of both.
    EXPECT_EQ(RowTexts(LayOutPlain(Bytes(c.lines), WrapOptions { c.columns, true }, kColors, "")), c.rows);
    EXPECT_EQ(RowTexts(LayOutCoded(Bytes(c.lines), WrapOptions { c.columns, true },
                                   ColorCodeSet { .pcBoard = true })),
              c.rows);
}

// In "aaa bbb ccc" at 8 columns the blank after "bbb" is the last that fits; it is dropped and
// "ccc" starts the next row. At 4 columns the blank of "aaaa bbbb" falls just past the full row
// and is dropped as well. The tab runs to column 8, so "a" and the seven letters b take 15
// columns, and " cc" no longer fits in 16.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrapTest,
    ::testing::Values(WrapCase { "fits", { "short" }, 8, { "short" } },
                      WrapCase { "at_a_blank", { "aaa bbb ccc" }, 8, { "aaa bbb", "ccc" } },
                      WrapCase { "blank_just_after_a_full_row", { "aaaa bbbb" }, 4, { "aaaa", "bbbb" } },
                      WrapCase { "word_longer_than_the_row", { "abcdefghij" }, 4, { "abcd", "efgh", "ij" } },
                      WrapCase { "tab_expanded_first", { "a\tbbbbbbb cc" }, 16, { "a       bbbbbbb", "cc" } },
                      WrapCase { "empty_lines_stay", { "a", "", "b" }, 4, { "a", "", "b" } },
                      WrapCase { "empty_last_lines_go", { "a", "", "" }, 4, { "a" } }),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(ViewLayoutTest, WithoutWrappingALineIsOneRow)
{
    const std::string line(100, 'x');
    const ViewLayout layout = LayOutPlain(Bytes({ line }), WrapOptions { 10, false }, kColors, "");
    // The layout keeps the whole line in one row; only painting cuts it.
    ASSERT_EQ(layout.rows.size(), 1u);
    std::vector<Cell> cells;
    // Five rows are asked for although the layout has one; the rows beyond its end add no cells.
    PaintRows(layout, 0, 5, 10, cells);
    EXPECT_EQ(cells.size(), 10u); // cut at the view's columns
}

TEST(ViewLayoutTest, QuoteColourFollowsAWrappedQuoteOntoItsContinuation)
{
    const ViewLayout layout = LayOutPlain(Bytes({ "JS> a quoted line that goes on", "plain" }),
                                          WrapOptions { 10, true }, kColors, "JOHN SMITH");
    ASSERT_EQ(RowTexts(layout),
              (std::vector<std::string> { "JS> a", "quoted", "line that", "goes on", "plain" }));
    // Rows 1 to 3 hold no ">" of their own, so their quote colour can only come from the line they
    // were cut from.
    for (size_t r = 0; r < 4; ++r) {
        for (const ViewCell& cell : layout.rows[r]) {
            EXPECT_EQ(cell.foreground, 3) << "row " << r;
        }
    }
    EXPECT_EQ(layout.rows[4][0].foreground, 2);
}

TEST(ViewLayoutTest, TaglineRuleCountsLinesNotRows)
{
    // The tagline line is among the last five lines, however many rows the lines above wrap to.
    std::vector<std::string> lines(3, std::string(50, 'w') + " " + std::string(50, 'w'));
    lines.push_back("--- Inkwagon");
    lines.push_back("after");
    const ViewLayout layout = LayOutPlain(Bytes(lines), WrapOptions { 40, true }, kColors, "");
    // Each long line has 101 characters and needs at least three rows of 40 columns, so the three
    // of them with the two short lines give well over eight rows.
    ASSERT_GE(layout.rows.size(), 8u);
    EXPECT_EQ(layout.rows[layout.rows.size() - 2][0].foreground, 4);
    // The tagline colour carries on to the line below the tagline.
    EXPECT_EQ(layout.rows.back()[0].foreground, 4);
    EXPECT_EQ(layout.rows[0][0].foreground, 2);
}

// One coded line, the text left once its codes are taken out, and one pair of colours for each
// character of that text.
struct CodedCase {
    const char* name;
    std::string line;
    ColorCodeSet codes;
    std::string shown;
    std::vector<std::pair<uint8_t, uint8_t>> colors; ///< foreground, background of each cell
};

class CodedLayoutTest : public ::testing::TestWithParam<CodedCase> {};

TEST_P(CodedLayoutTest, CodesSetTheColoursAndAreNotShown)
{
    const CodedCase& c = GetParam();
    // Wide enough that no case wraps, so every case gives a single row.
    const ViewLayout layout = LayOutCoded(Bytes({ c.line }), WrapOptions { 80, true }, c.codes);
    ASSERT_EQ(RowTexts(layout), std::vector<std::string> { c.shown });
    // Has to stop the test on a mismatch, since the loop below indexes the row by the expected
    // colours.
    ASSERT_EQ(layout.rows[0].size(), c.colors.size());
    for (size_t k = 0; k < c.colors.size(); ++k) {
        EXPECT_EQ(layout.rows[0][k].foreground, c.colors[k].first) << k;
        EXPECT_EQ(layout.rows[0][k].background, c.colors[k].second) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CodedLayoutTest,
    ::testing::Values(
        // Synchronet: colour letters (either case), backgrounds 0-7, H high, I blink, N normal.
        CodedCase { "ctrl_a",
                    "\x01Rr\x01hr\x01"
                    "4b\x01Nn\x01gg\x01Ii\x01Lx",
                    ColorCodeSet { .ctrlA = true },
                    "rrbngix",
                    { { 12, 0 }, { 12, 0 }, { 12, 1 }, { 7, 0 }, { 2, 0 }, { 2, 8 }, { 2, 8 } } },
        // WWIV: the heart and a digit pick one of the ten standard colours.
        CodedCase { "heart",
                    "\x03"
                    "1c\x03"
                    "4w\x03"
                    "6r",
                    ColorCodeSet { .heart = true },
                    "cwr",
                    { { 11, 0 }, { 15, 1 }, { 12, 8 } } },
        // Renegade: |00-|15 foregrounds, |16-|23 backgrounds, anything else is text.
        CodedCase { "pipe",
                    "|04r|17b|15w|24x",
                    ColorCodeSet { .pipe = true },
                    "rbw|24x",
                    { { 4, 0 }, { 4, 1 }, { 15, 1 }, { 15, 1 }, { 15, 1 }, { 15, 1 }, { 15, 1 } } },
        // A code kind that is not on is text.
        CodedCase { "other_kinds_are_text",
                    "@X1F|04a",
                    ColorCodeSet { .pcBoard = true },
                    "|04a",
                    { { 15, 1 }, { 15, 1 }, { 15, 1 }, { 15, 1 } } }),
    [](const ::testing::TestParamInfo<CodedCase>& info) { return std::string(info.param.name); });

// A text and the code kinds to be found in it; an empty set means that it is plain text.
struct FindCase {
    const char* name;
    std::string text;
    ColorCodeSet codes;
};

class FindColorCodesTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindColorCodesTest, RecognisesOnlyWhatCannotBeText)
{
    EXPECT_EQ(FindColorCodes(GetParam().text), GetParam().codes) << GetParam().name;
}

// Control-A counts only before a character it knows, and the heart only before a digit. Pipes need
// more than one code, and a number that is no colour code rejects them all: "|04a |15b" would
// pass, but the |99 after them spoils it. In the table of numbers |12 and |07 are valid, yet the
// other entries rule them out.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindColorCodesTest,
    ::testing::Values(FindCase { "plain", "Hello | world 12", {} },
                      FindCase { "ctrl_a", "a\x01Hb", ColorCodeSet { .ctrlA = true } },
                      FindCase { "ctrl_a_unknown_character", "a\x01~b", {} },
                      FindCase { "heart",
                                 "\x03"
                                 "5green",
                                 ColorCodeSet { .heart = true } },
                      FindCase { "heart_without_digit", "I \x03 you", {} },
                      FindCase { "pipes", "|04red |15white", ColorCodeSet { .pipe = true } },
                      FindCase { "one_pipe_is_not_enough", "|04red", {} },
                      FindCase { "table_of_numbers", "|5 |30 |12 |07", {} },
                      FindCase { "pipe_beyond_23", "|04a |15b |99c", {} }),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(ViewLinesTest, Utf8TextIsDecodedAndInvalidBytesShowReplacementCharacters)
{
    // The literal is split before the "e", which is a hex digit and would otherwise be taken into
    // the escape \x9F.
    const ViewLines text = SplitViewLines("Gr\xC3\xBC\xC3\x9F"
                                          "e\r\n\xE2\x82\xAC \xE2\x94\x80\r\nbad \xFF\xC3(",
                                          true);
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0], U"Grüße");
    EXPECT_EQ(text.lines[1], U"€ ─");
    // 0xFF can never occur in UTF-8. 0xC3 opens a two-byte sequence that "(" cannot finish, so
    // only 0xC3 is replaced and the bracket is kept.
    EXPECT_EQ(text.lines[2], U"bad \uFFFD\uFFFD(");

    std::vector<Cell> cells;
    PaintRows(LayOutPlain(text, WrapOptions { 80, true }, ColorsInUse {}, ""), 0, 3, 80, cells);
    ASSERT_EQ(cells.size(), 5u + 3u + 7u);
    // Characters of code page 437 keep its glyphs (so box drawing joins); others are drawn
    // from a font that has them.
    EXPECT_EQ(static_cast<unsigned char>(cells[2].byte), 0x81u);
    // Character 0 means that the cell is drawn from its code page 437 byte.
    EXPECT_EQ(cells[2].character, 0u);
    EXPECT_EQ(static_cast<unsigned char>(cells[3].byte), 0xE1u);
    // The cells of all rows follow one another: the first row has cells 0 to 4, the second 5 to 7,
    // and the third starts at 8, which puts its first replacement character at 12.
    EXPECT_EQ(cells[5].character, U'€');
    EXPECT_EQ(static_cast<unsigned char>(cells[7].byte), 0xC4u);
    EXPECT_EQ(cells[12].character, U'\uFFFD');
}

// A wide character (Japanese, emoji) takes two columns, as a terminal shows it, and a wrap
// never splits it.
TEST(ViewLinesTest, WideCharactersTakeTwoColumnsAndStayWhole)
{
    const ViewLines text = SplitViewLines("a\xE6\x97\xA5\xE6\x9C\xAC"
                                          "b",
                                          true); // a, two kanji, b
    // "a" and the first kanji use three of the four columns. The second kanji needs two, so it
    // moves to the next row whole.
    const ViewLayout layout = LayOutPlain(text, WrapOptions { 4, true }, ColorsInUse {}, "");
    ASSERT_EQ(layout.rows.size(), 2u);
    // A row holds one cell per column, so the kanji counts twice here. Painting gives it one cell
    // with a span of 2, hence four painted cells for four characters.
    EXPECT_EQ(layout.rows[0].size(), 3u); // "a" and the first kanji; the second goes on
    std::vector<Cell> cells;
    PaintRows(layout, 0, 2, 4, cells);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1].character, U'\u65E5');
    EXPECT_EQ(cells[1].span, 2);
    EXPECT_EQ(cells[2].row, 1);
    EXPECT_EQ(cells[2].column, 0);
    EXPECT_EQ(cells[3].column, 2); // "b" after the two columns of the second
    // Half a wide character at the last column is not drawn.
    cells.clear();
    // Two columns hold "a" and leave one, which is too few for the kanji.
    PaintRows(LayOutPlain(text, WrapOptions { 80, false }, ColorsInUse {}, ""), 0, 1, 2, cells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].byte, 'a');
}

TEST(ViewLinesTest, CodePage437BytesStayBytes)
{
    // Read as UTF-8 these two bytes would be invalid. With decoding off they pass through
    // unchanged.
    const ViewLines text = SplitViewLines("\xC4\xE3\r\nx", false);
    ASSERT_EQ(text.lines.size(), 2u);
    EXPECT_EQ(text.lines[0], std::u32string({ 0xC4, 0xE3 }));
    std::vector<Cell> cells;
    PaintRows(LayOutPlain(text, WrapOptions { 80, true }, ColorsInUse {}, ""), 0, 2, 80, cells);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(cells[1].byte), 0xE3u);
    EXPECT_EQ(cells[1].character, 0u);
}

} // namespace
} // namespace iw

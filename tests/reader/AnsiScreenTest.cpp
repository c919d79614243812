/*
 * Checks where an AnsiScreen puts text and which colours its cells get. The plain cases feed lines
 * to the screen through Play and flatten the returned rows with RowTexts, while the UTF-8 cases
 * run a message's bytes through SplitViewLines and LayOutAnsi. Columns and rows in the results
 * count from 0, but the escape sequences count them from 1. Cells erased in the default colours at
 * the end of a row are expected to vanish, while those with a coloured background stay.
 */
#include "reader/AnsiScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

/// The screen's rows as text, a hole as a blank.
std::vector<std::string> RowTexts(const std::vector<ViewRow>& rows)
{
    std::vector<std::string> out;
    for (const ViewRow& row : rows) {
        std::string text;
        for (const ViewCell& cell : row) {
            // The cast keeps one byte of the character, which is enough for the ASCII cases;
            // WideRowTexts maps the others itself.
            text += cell.ch == 0 ? ' ' : static_cast<char>(cell.ch);
        }
        out.push_back(text);
    }
    return out;
}

// All lines go to one screen, so the cursor, colours and page position left by one line carry over
// to the next. Each byte becomes one character without decoding, so the lines must be ASCII.
std::vector<ViewRow> Play(const std::vector<std::string>& lines, bool wrap = true)
{
    AnsiScreen screen(wrap);
    for (const std::string& line : lines) {
        screen.feedLine(std::u32string(line.begin(), line.end()));
    }
    return screen.takeRows();
}

// The name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
struct ScreenCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> rows;
};

class AnsiScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnsiScreenLayoutTest, PlacesTheTextAsATerminalWould)
{
    EXPECT_EQ(RowTexts(Play(GetParam().lines)), GetParam().rows);
}

// In up_down_forward_back, C goes to row 1, column 2, below the cursor that AB left. Three steps
// back put D in column 0; one step up, E replaces B in column 1, and two steps forward put F in
// column 4, giving "AE  F" over "D C". The erase cases show that the cell under the cursor is
// erased in both directions.
INSTANTIATE_TEST_SUITE_P(
    Moves, AnsiScreenLayoutTest,
    ::testing::Values(
        // A box drawn by positioning, which a painter that passes cursor moves over staircases
        // onto one row.
        ScreenCase { "box_by_position",
                     { "\x1B[2J\x1B[1;1H+--+\x1B[2;1H|\x1B[2;4H|\x1B[3;1H+--+" },
                     { "+--+", "|  |", "+--+" } },
        ScreenCase { "up_down_forward_back", { "AB\x1B[BC\x1B[3DD\x1B[AE\x1B[2CF" }, { "AE  F", "D C" } },
        ScreenCase { "next_and_previous_line", { "one\x1B[2Etwo\x1B[Fmid" }, { "one", "mid", "two" } },
        ScreenCase { "column_and_row_absolute", { "\x1B[3dx\x1B[5Gy\x1B[1;2fz" }, { " z", "", "x   y" } },
        ScreenCase { "save_restore_csi", { "ab\x1B[s\x1B[3;1Hlow\x1B[ucd" }, { "abcd", "", "low" } },
        ScreenCase { "save_restore_esc",
                     { "ab\x1B"
                       "7\x1B[2;1Hlow\x1B"
                       "8cd" },
                     { "abcd", "low" } },
        ScreenCase { "erase_to_line_end", { "abcdef\x1B[1;3H\x1B[K" }, { "ab" } },
        ScreenCase { "erase_to_line_start", { "abcdef\x1B[1;3H\x1B[1K" }, { "   def" } },
        ScreenCase { "erase_below", { "one", "two", "three\x1B[2;2H\x1B[J" }, { "one", "t" } },
        ScreenCase { "erase_above", { "one", "two", "three\x1B[2;2H\x1B[1J" }, { "", "  o", "three" } },
        ScreenCase { "clear_goes_home", { "old", "text\x1B[2Jnew" }, { "new" } },
        ScreenCase { "moves_stop_at_the_page_edges",
                     { "\x1B[99;99Hx\x1B[99Ay\x1B[99Dz" },
                     { "z" + std::string(78, ' ') + "y",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       std::string(79, ' ') + "x" } },
        ScreenCase { "tab_to_the_next_stop", { "ab\tc" }, { "ab      c" } },
        // Positions count from the top of the page, which follows the text down.
        ScreenCase { "page_follows_the_text",
                     { "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                       "10", "11", "12", "13", "14", "15", "16", "17", "18",
                       "19", "20", "21", "22", "23", "24", "25", "26", "27\x1B[1;1HX" },
                     // the 27th line is on row 26, the page (25 rows) begins on row 2
                     { "1",  "2",  "X",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
                       "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27" } }),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The 80th character leaves the cursor waiting on its row, so a full line followed by "b" gives
// two rows with no empty one between. Of 85 characters, five move to the second row. With wrapping
// off, b takes the last column and c replaces it.
TEST(AnsiScreenTest, WrapsAfterTheEightiethColumnOnlyWhenMoreFollows)
{
    EXPECT_EQ(RowTexts(Play({ std::string(80, 'a'), "b" })),
              (std::vector<std::string> { std::string(80, 'a'), "b" }));
    EXPECT_EQ(RowTexts(Play({ std::string(85, 'a') })),
              (std::vector<std::string> { std::string(80, 'a'), std::string(5, 'a') }));
    // Without wrapping the last column is written over.
    EXPECT_EQ(RowTexts(Play({ std::string(79, 'a') + "bc" }, false)),
              (std::vector<std::string> { std::string(79, 'a') + "c" }));
}

TEST(AnsiScreenTest, GraphicRenditions)
{
    const std::vector<ViewRow> rows =
        Play({ "\x1B[5;31mB\x1B[0;7mI\x1B[1;34;47;7mJ\x1B[0;93;104mK\x1B[25;27mL\x1B[44m\x1B[K" });
    ASSERT_EQ(rows.size(), 1u);
    const ViewRow& row = rows[0];
    ASSERT_EQ(row.size(), 80u); // the erase in blue reaches the last column
    // Blink shows as a bright background: red on bright black.
    EXPECT_EQ(row[0].foreground, 4);
    EXPECT_EQ(row[0].background, 8);
    // Inverse of the defaults: black on white.
    EXPECT_EQ(row[1].foreground, 0);
    EXPECT_EQ(row[1].background, 15);
    // Inverse of bright blue on grey.
    EXPECT_EQ(row[2].foreground, 7);
    EXPECT_EQ(row[2].background, 9);
    // The bright colours 90-97 and 100-107.
    EXPECT_EQ(row[3].foreground, 14);
    EXPECT_EQ(row[3].background, 9);
    // Codes 25 and 27 end blink and inverse but leave the colours, so L is still yellow.
    EXPECT_EQ(row[4].foreground, 14);
    // An erase in a colour stores real blanks instead of holes, so the background has cells to be
    // painted on.
    EXPECT_EQ(row[5].ch, U' ');
    EXPECT_EQ(row[5].background, 1);
    EXPECT_EQ(row[79].background, 1);
}

TEST(AnsiScreenTest, TrueColourIsKeptExactly)
{
    // Red is the high byte of the packed value. Palette entry 208 lies in the 6 by 6 by 6 colour
    // cube: 208 - 16 = 192 = 5 * 36 + 2 * 6 + 0, and the levels 5, 2 and 0 stand for 255, 135 and
    // 0, or 0xFF8700.
    const std::vector<ViewRow> rows = Play({ "\x1B[38;2;1;2;3;48;5;208mx" });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].foregroundRgb, 0x010203);
    EXPECT_EQ(rows[0][0].backgroundRgb, 0xFF8700);
}

// UTF-8 text on the screen: "\xE4\xB8\xAD" is a wide character (W, its right half +) and
// "\xC3\xA9" a narrow one (e). Rows are written from the bytes of a UTF-8 message.
std::vector<std::string> WideRowTexts(std::string_view bytes, bool wrap = true)
{
    std::vector<std::string> out;
    for (const ViewRow& row : LayOutAnsi(SplitViewLines(bytes, true), wrap).rows) {
        std::string text;
        for (const ViewCell& cell : row) {
            // Holes and right halves are told apart before the cast, so a half that lost its
            // partner shows up as a wrong row text.
            text += cell.ch == 0           ? ' '
                    : cell.ch == kWideRest ? '+'
                    : cell.ch == U'\u4E2D' ? 'W'
                    : cell.ch == U'\u00E9' ? 'e'
                                           : static_cast<char>(cell.ch);
        }
        out.push_back(text);
    }
    return out;
}

struct WideCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    bool wrap = true;
};

// No half of a wide character may remain alone: writing or erasing one half blanks the other. In
// the_cursor_counts_cells the second wide character fills columns 4 and 5, one step back from
// column 6 reaches its right half, and y written there turns column 4 into a blank.
TEST(AnsiScreenTest, AWideCharacterTakesTwoCellsAsOnATerminal)
{
    const std::string w = "\xE4\xB8\xAD";
    // With 79 columns filled one cell is left, too few for a wide character. It moves whole to the
    // next row, or without wrapping takes the last two columns and replaces the 79th a.
    const std::string a79(79, 'a');
    const WideCase cases[] = {
        { "two_cells_narrow_one",
          "a" + w +
              "\xC3\xA9"
              "b",
          { "aW+eb" } },
        { "the_cursor_counts_cells", w + "\x1B[Cx" + w + "\x1B[1Dy", { "W+ x y" } },
        { "at_the_last_column_wraps_first", a79 + w + "b", { a79, "W+b" } },
        { "without_wrap_the_last_two_columns", a79 + w, { std::string(78, 'a') + "W+" }, false },
        { "filling_the_row_wraps_when_more_comes",
          "\x1B[79G"
          "a\x1B[1;79H" +
              w + "x",
          { std::string(78, ' ') + "W+", "x" } },
        { "overwriting_the_right_half_blanks_the_left", w + "\x1B[2Gx", { " x" } },
        { "overwriting_the_left_half_blanks_the_right", w + "b\x1B[1Gx", { "x b" } },
        { "a_wide_one_over_two_halves", w + w + "\x1B[2G" + w, { " W+" } },
        { "a_narrow_one_after_moving_into_it", w + w + "\x1B[3Dz", { " zW+" } },
        { "erase_to_the_end_from_a_right_half", "a" + w + "b\x1B[3G\x1B[K", { "a" } },
        { "erase_to_the_cursor_on_a_left_half", w + "b\x1B[1G\x1B[1K", { "  b" } },
        { "erase_the_line", "xy" + w + "\x1B[2K", {} },
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(WideRowTexts(c.bytes, c.wrap), c.rows) << c.name;
    }
    // Code page 437 text has no wide characters: every byte is one cell.
    EXPECT_EQ(RowTexts(LayOutAnsi(SplitViewLines(w, false), true).rows).front().size(), 3U);
}

TEST(AnsiScreenTest, AHalfLeftOfAWideCharacterKeepsItsBackground)
{
    const ViewLayout layout = LayOutAnsi(SplitViewLines("\x1B[44m\xE4\xB8\xAD\x1B[0m\x1B[1Gx", true), true);
    ASSERT_EQ(layout.rows.size(), 1U);
    // The blanked right half is the last cell, yet it is not trimmed because its background is
    // blue.
    ASSERT_EQ(layout.rows[0].size(), 2U);
    EXPECT_EQ(layout.rows[0][1].ch, U' ');
    EXPECT_EQ(layout.rows[0][1].background, 1);
}

TEST(AnsiScreenTest, AWideCharacterIsPaintedAcrossItsTwoCells)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    const ViewLayout layout = LayOutAnsi(SplitViewLines("\x1B[1;5H\xE4\xB8\xAD"
                                                        "b",
                                                        true),
                                         true);
    std::vector<Cell> cells;
    PaintRows(layout, 0, 25, 80, cells);
    // The four holes before the wide character give no cells, and neither does its right half,
    // which the span of 2 covers. So b follows in column 4 + 2 = 6.
    ASSERT_EQ(cells.size(), 2U);
    EXPECT_EQ(cells[0].column, 4);
    EXPECT_EQ(cells[0].character, U'\u4E2D');
    EXPECT_EQ(cells[0].span, 2);
    EXPECT_EQ(cells[1].column, 6);
    EXPECT_EQ(cells[1].byte, 'b');
}

TEST(AnsiScreenTest, HostileCountsStayOnThePage)
{
    // Huge counts and positions neither grow the screen nor take memory.
    const std::vector<ViewRow> rows = Play({ "\x1B[99999999B\x1B[99999999C\x1B[9999;9999Hx\x1B[99999999Ey" });
    // The row is held at 24 and the column at 79, so x lands in the last corner and makes the row
    // 80 cells long. The final move down finds no further row but still returns to column 0, where
    // y goes.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24].size(), 80u);
    EXPECT_EQ(rows[24][0].ch, U'y');
}

} // namespace
} // namespace iw

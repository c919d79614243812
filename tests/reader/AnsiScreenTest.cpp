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
            text += cell.ch == 0 ? ' ' : static_cast<char>(cell.ch);
        }
        out.push_back(text);
    }
    return out;
}

std::vector<ViewRow> Play(const std::vector<std::string>& lines, bool wrap = true)
{
    AnsiScreen screen(wrap);
    for (const std::string& line : lines) {
        screen.feedLine(std::u32string(line.begin(), line.end()));
    }
    return screen.takeRows();
}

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
    EXPECT_EQ(row[4].foreground, 14);
    EXPECT_EQ(row[5].ch, U' ');
    EXPECT_EQ(row[5].background, 1);
    EXPECT_EQ(row[79].background, 1);
}

TEST(AnsiScreenTest, TrueColourIsKeptExactly)
{
    const std::vector<ViewRow> rows = Play({ "\x1B[38;2;1;2;3;48;5;208mx" });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].foregroundRgb, 0x010203);
    EXPECT_EQ(rows[0][0].backgroundRgb, 0xFF8700);
}

TEST(AnsiScreenTest, HostileCountsStayOnThePage)
{
    // Huge counts and positions neither grow the screen nor take memory.
    const std::vector<ViewRow> rows = Play({ "\x1B[99999999B\x1B[99999999C\x1B[9999;9999Hx\x1B[99999999Ey" });
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24].size(), 80u);
    EXPECT_EQ(rows[24][0].ch, U'y');
}

} // namespace
} // namespace iw

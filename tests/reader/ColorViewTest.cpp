/*
 * Checks the colour view from the text in the message area to the painted cells, with its
 * scrolling, zoom, wrapping and saved choices. Text arrives through the area directly or through
 * RenderBody, which also sets the marks for colour codes and UTF-8. FrameColorView then gives the
 * sizes and ComputeColorView the cells, fills and position text, both working with a cache that
 * belongs to the test. The parsing of the choices file and the splitting of UTF-8 bodies are
 * tested apart, without a program.
 */
#include "reader/ColorView.h"

#include "reader/BodyLines.h"
#include "reader/MessageView.h"
#include "reader/ViewChoicesFile.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace iw {
namespace {

// At zoom 1 a cell is 8 by 12 pixels, so this client shows (640 - 66) / 8 = 71 columns and (480 -
// 93) / 12 = 32 rows.
constexpr ClientSize kVga { 640, 480 };

/// `count` lines "Line 1", "Line 2", ... as the message area holds them.
std::string NumberedLines(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k) {
        text += "Line " + std::to_string(k) + "\r\n";
    }
    return text;
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF pairs as they are in the file, since the expected texts spell
    // them out.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The bytes drawn in view row `row`.
std::string RowText(const Paint& paint, int row)
{
    // Cells are joined without regard to their columns, so gaps made by cursor moves disappear; a
    // test that cares about a gap must check the column too.
    std::string out;
    for (const Cell& cell : paint.cells) {
        if (cell.row == row) {
            out += cell.byte;
        }
    }
    return out;
}

// One cache serves all calls of a test, so a layout kept too long after a change of text, zoom or
// wrapping would show in the results.
class ColorViewTest : public ::testing::Test {
protected:
    test::TestProgram t;
    ColorViewCache cache;
};

TEST_F(ColorViewTest, TextThatFitsHasNoScrollBarNorPosition)
{
    t.area.setText(NumberedLines(32)); // the 32 rows of a 640 by 480 client
    const ColorViewFrame frame = FrameColorView(t.program, kVga, cache);
    EXPECT_FALSE(frame.scrollBar);
    EXPECT_EQ(frame.rows, 32);
    EXPECT_EQ(frame.columns, 71);
    EXPECT_EQ(frame.totalRows, 32);
    EXPECT_TRUE(ComputeColorView(t.program, 640, 480, cache).runs.empty());
}

TEST_F(ColorViewTest, LongTextScrollsByLinePageAndEnds)
{
    t.area.setText(NumberedLines(100));
    ColorViewFrame frame = FrameColorView(t.program, kVga, cache);
    EXPECT_TRUE(frame.scrollBar);
    EXPECT_EQ(frame.columns, 68); // the scroll bar takes its room
    EXPECT_EQ(frame.totalRows, 100);
    // The last top row is the one that still fills the view: 100 - 32 = 68.
    EXPECT_EQ(frame.lastTop(), 68);

    struct Step {
        ScrollStep step;
        int count;
        int top;
    };
    // The steps build on each other. A page is 31 rows, one less than the view, so that one row
    // stays visible: 3, 34, 65, and then 68 instead of 96 because the end stops it. One page up
    // from there is 68 - 31 = 37.
    const Step steps[] = {
        { ScrollStep::line_up, 1, 0 },    { ScrollStep::line_down, 3, 3 },  { ScrollStep::page_down, 1, 34 },
        { ScrollStep::page_down, 1, 65 }, { ScrollStep::page_down, 1, 68 }, { ScrollStep::line_down, 1, 68 },
        { ScrollStep::page_up, 1, 37 },   { ScrollStep::home, 1, 0 },       { ScrollStep::end, 1, 68 },
    };
    for (const Step& s : steps) {
        ScrollColorView(t.program, cache, kVga, s.step, s.count);
        EXPECT_EQ(t.program.run.ViewTop, s.top);
    }
    const Paint paint = ComputeColorView(t.program, 640, 480, cache);
    // The last step left the view at top row 68, which counts from 0, so the first line shown is
    // number 69.
    EXPECT_EQ(RowText(paint, 0), "Line 69");
    EXPECT_EQ(RowText(paint, 31), "Line 100");
    ASSERT_EQ(paint.runs.size(), 1u);
    EXPECT_EQ(paint.runs[0].bytes, "Line 69 of 100");
    EXPECT_EQ(paint.runs[0].y, kPositionTextTop);
    EXPECT_EQ(paint.runs[0].x + 8 * 14, 640 - 65 - 8); // right-aligned on the strip
}

// A text pasted into the editor can be far longer than a message shown; the colour view lays
// out no more lines than a message shows (and the note line after them).
TEST_F(ColorViewTest, AHugeTextIsLaidOutOnlyAsFarAsAMessageIsShown)
{
    t.area.setText(NumberedLines(static_cast<int>(kShownLines) + 5000));
    const ColorViewFrame frame = FrameColorView(t.program, kVga, cache);
    // The extra row is the note line, so the 5000 surplus lines add just one row.
    EXPECT_EQ(frame.totalRows, static_cast<int>(kShownLines) + 1);
}

TEST_F(ColorViewTest, ScrollingAtAnEndRepaintsNothing)
{
    t.area.setText(NumberedLines(100));
    // Counting from here leaves out any repaint caused by setting the text.
    const int before = t.window.redraws;
    ScrollColorView(t.program, cache, kVga, ScrollStep::line_up);
    EXPECT_EQ(t.window.redraws, before);
    ScrollColorView(t.program, cache, kVga, ScrollStep::line_down);
    EXPECT_EQ(t.window.redraws, before + 1);
}

TEST_F(ColorViewTest, NewTextIsLaidOutAgainAndStartsAtTheTop)
{
    t.area.setText(NumberedLines(100));
    // The old text is scrolled to its end first, so that a top row carried over to the new text
    // would be noticed.
    ScrollColorView(t.program, cache, kVga, ScrollStep::end);
    RenderBody(t.program, std::string("Hello\xE3World\xE3", 12));
    const Paint paint = ComputeColorView(t.program, 640, 480, cache);
    EXPECT_EQ(t.program.run.ViewTop, 0);
    EXPECT_EQ(RowText(paint, 0), "Hello");
    EXPECT_EQ(RowText(paint, 1), "World");
}

TEST_F(ColorViewTest, LongLinesWrapUnlessTurnedOff)
{
    const std::string words =
        "The quick brown fox jumps over the lazy dog and keeps on running through the field.";
    t.area.setText(words + "\r\n");
    Paint paint = ComputeColorView(t.program, 640, 480, cache);
    // The row breaks at a blank, which is dropped: up to "running" the text takes 64 columns, and
    // " through" would bring it to 72, one more than fit.
    EXPECT_EQ(RowText(paint, 0), "The quick brown fox jumps over the lazy dog and keeps on running");
    EXPECT_EQ(RowText(paint, 1), "through the field.");

    ToggleLineWrap(t.program);
    EXPECT_FALSE(t.program.view.WrapLines);
    paint = ComputeColorView(t.program, 640, 480, cache);
    // Without wrapping the line is cut at the 71st column, and the rest does not go to the next
    // row.
    EXPECT_EQ(RowText(paint, 0), words.substr(0, 71));
    EXPECT_EQ(RowText(paint, 1), "");
    // A change is written to the file at once, and both choices are stored even if one was
    // changed.
    EXPECT_EQ(ReadAll(t.file("iwview.ini")), "Zoom=1\r\nWrap=0\r\n");
}

TEST_F(ColorViewTest, ZoomTakesWholeStepsAndIsKept)
{
    t.area.setText(NumberedLines(10));
    ZoomViewIn(t.program);
    EXPECT_EQ(t.program.view.Zoom, 2);
    ColorViewFrame frame = FrameColorView(t.program, kVga, cache);
    // The cells double to 16 by 24 pixels while the margins stay the same, which leaves 16 rows
    // and 35 columns. The ten lines still fit, so no scroll bar takes any width.
    EXPECT_EQ(frame.rows, (480 - 93) / 24);
    EXPECT_EQ(frame.columns, (640 - 66) / 16);
    EXPECT_EQ(ComputeColorView(t.program, 640, 480, cache).cellScale, 2);
    EXPECT_EQ(ReadAll(t.file("iwview.ini")), "Zoom=2\r\nWrap=1\r\n");

    // Five more steps from 2 would pass the largest zoom; the surplus steps have no effect.
    for (int k = 0; k < 5; ++k) {
        ZoomViewIn(t.program);
    }
    EXPECT_EQ(t.program.view.Zoom, kMostZoom);
    ZoomViewOut(t.program);
    EXPECT_EQ(t.program.view.Zoom, kMostZoom - 1);
    ZoomViewNormal(t.program);
    EXPECT_EQ(t.program.view.Zoom, 1);
    ZoomViewOut(t.program);
    EXPECT_EQ(t.program.view.Zoom, kLeastZoom);

    // The defaults are put back first, so the values checked below must come from the file.
    t.program.view = ViewChoices {};
    test::WriteFile(t.file("iwview.ini"), "Zoom=3\r\nWrap=0\r\n");
    LoadViewChoices(t.program);
    EXPECT_EQ(t.program.view, (ViewChoices { 3, false }));
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(ColorViewTest, AChoiceThatCannotBeKeptStaysForThisRunAndTheUserIsTold)
{
    // A directory of the same name makes the write fail.
    std::filesystem::create_directory(t.file("iwview.ini")); // no file can take its place
    ZoomViewIn(t.program);
    EXPECT_EQ(t.program.view.Zoom, 2);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_NE(t.prompter.asked()[0].text.find(kViewChoicesNotKept), std::string::npos);
}

struct ChoicesCase {
    const char* name;
    std::string text;
    ViewChoices choices;
};

class ParseViewChoicesTest : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(ParseViewChoicesTest, DamageGivesTheDefaults)
{
    EXPECT_EQ(ParseViewChoices(GetParam().text), GetParam().choices);
}

// A damaged or unknown entry does not spoil the others: in unknown_keys the zoom of 3 is still
// taken. A zoom out of range is not brought to the nearest limit but replaced by the default. The
// binary case needs its length because it starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseViewChoicesTest,
    ::testing::Values(ChoicesCase { "both", "Zoom=4\r\nWrap=0\r\n", { 4, false } },
                      ChoicesCase { "lf_only", "Wrap=0\nZoom=2", { 2, false } },
                      ChoicesCase { "empty", "", {} }, ChoicesCase { "too_large", "Zoom=9\r\n", {} },
                      ChoicesCase { "not_a_number", "Zoom=2x\r\nWrap=yes\r\n", {} },
                      ChoicesCase { "binary", std::string("\0\xFF=\x01", 4), {} },
                      ChoicesCase { "unknown_keys", "Colour=3\r\nZoom=3\r\n", { 3, true } }),
    [](const ::testing::TestParamInfo<ChoicesCase>& info) { return std::string(info.param.name); });

// UTF-8 bodies ---------------------------------------------------------------------------------

struct Utf8LinesCase {
    const char* name;
    std::string body;
    std::string text;
};

class Utf8BodyLinesTest : public ::testing::TestWithParam<Utf8LinesCase> {};

TEST_P(Utf8BodyLinesTest, LinesEndWithLf)
{
    // The limit of 100 lines is above what any case holds, so nothing is cut here.
    EXPECT_EQ(ComposeUtf8BodyLines(GetParam().body, 100).text, GetParam().text);
}

// Blanks after the last LF are fill and give no line, but in last_line_without_lf they belong to a
// line with text and are kept. A zero byte ends the body, so the b after it is lost.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Utf8BodyLinesTest,
    ::testing::Values(Utf8LinesCase { "lf", "one\ntwo\n    ", "one\r\ntwo\r\n" },
                      Utf8LinesCase { "cr_lf", "one\r\ntwo\r\n", "one\r\ntwo\r\n" },
                      Utf8LinesCase { "first_line_empty", "\nx\n", "\r\nx\r\n" },
                      // 0xE3 leads a Japanese character here; it is no line end.
                      Utf8LinesCase { "e3_is_text", "\xE3\x81\x82\n", "\xE3\x81\x82\r\n" },
                      Utf8LinesCase { "last_line_without_lf", "a\nlast  ", "a\r\nlast  \r\n" },
                      Utf8LinesCase { "ends_at_zero", std::string("a\n\0b\n", 5), "a\r\n" }),
    [](const ::testing::TestParamInfo<Utf8LinesCase>& info) { return std::string(info.param.name); });

TEST_F(ColorViewTest, Utf8BodyIsDecodedAndShownWithItsCharacters)
{
    // The flag must be set before RenderBody, which goes by it to choose between UTF-8 and code
    // page 437.
    t.program.extras.Utf8 = true;
    RenderBody(t.program, "Gr\xC3\xBC\xC3\x9F"
                          "e \xE2\x82\xAC\nbad \xFF!\n        ");
    EXPECT_TRUE(t.program.run.ShownUnicode);
    EXPECT_EQ(t.area.unicodeText(), "Gr\xC3\xBC\xC3\x9F"
                                    "e \xE2\x82\xAC\r\nbad \xFF!\r\n");
    // Across the byte port, the code page 437 letters and "?" for the rest.
    EXPECT_EQ(t.area.text(), "Gr\x81\xE1"
                             "e ?\r\nbad ?!\r\n");

    const Paint paint = ComputeColorView(t.program, 640, 480, cache);
    // Cells count characters and not bytes: seven for the first line, with its blank, and six for
    // the second. The blanks after the last LF are not shown.
    ASSERT_EQ(paint.cells.size(), 7u + 6u);
    EXPECT_EQ(static_cast<unsigned char>(paint.cells[2].byte), 0x81u);
    EXPECT_EQ(paint.cells[6].character, U'€');
    // Index 11 is the fifth cell of the second line, 7 + 4. The invalid byte 0xFF stays in the
    // area's text and is replaced just for painting.
    EXPECT_EQ(paint.cells[11].character, U'\uFFFD');

    // The next message of code page 437 is bytes again.
    t.program.extras.Utf8 = false;
    RenderBody(t.program, "\x81\xE3");
    EXPECT_FALSE(t.program.run.ShownUnicode);
    // A character of 0 means that the cell is known by its byte alone.
    EXPECT_EQ(ComputeColorView(t.program, 640, 480, cache).cells.at(0).character, 0u);
}

TEST_F(ColorViewTest, OtherBoardsCodesAreMarkedAndPainted)
{
    RenderBody(t.program, "\x01Rred\xE3plain\xE3");
    EXPECT_TRUE(t.program.run.HasCtrlACodes);
    const Paint paint = ComputeColorView(t.program, 640, 480, cache);
    EXPECT_EQ(RowText(paint, 0), "red");
    EXPECT_EQ(paint.cells.at(0).foreground, 12);
    EXPECT_EQ(paint.fills.at(0).color, PaintColor::Palette(0));

    // This body has pipe codes and no Ctrl-A codes, so the earlier mark must be cleared and not
    // merely added to.
    RenderBody(t.program, "|04red |15white\xE3");
    EXPECT_FALSE(t.program.run.HasCtrlACodes);
    EXPECT_TRUE(t.program.run.HasPipeCodes);
    EXPECT_EQ(RowText(ComputeColorView(t.program, 640, 480, cache), 0), "red white");
}

TEST_F(ColorViewTest, AnsiScreenIsLaidOutOnEightyColumns)
{
    // A box positioned with cursor moves, as board art draws it.
    RenderBody(t.program, "\x1B[2J\x1B[1;1H\xDA\xC4\xBF\x1B[2;1H\xB3\x1B[2;3H\xB3\x1B[3;1H\xC0\xC4\xD9\xE3");
    ASSERT_TRUE(t.program.run.HasAnsiCodes);
    const Paint paint = ComputeColorView(t.program, 640, 480, cache);
    EXPECT_EQ(RowText(paint, 0), "\xDA\xC4\xBF");
    EXPECT_EQ(RowText(paint, 1), "\xB3\xB3");
    // Cell 4 is the right side of the box, after three cells of the top row and the left side.
    // RowText hides the gap between the sides, so the column is checked here.
    EXPECT_EQ(paint.cells.at(4).column, 2);
    EXPECT_EQ(RowText(paint, 2), "\xC0\xC4\xD9");
}

} // namespace
} // namespace iw

/*
 * Checks the painters by their results: each test hands text lines and a client size to a painter
 * and compares the returned cells, fills and text runs with expected values, so no window is
 * needed. RowCells and RowText pick one row out of a Paint, while Cells and Join build the
 * expected list in the same order. Cells are compared as ordered lists, so a test on them checks
 * drawing order as well as place, byte and colours. PrintTo stands in the namespace of Cell,
 * outside the unnamed one, because GoogleTest finds it there by argument-dependent lookup.
 */
#include "reader/Painters.h"

#include <gtest/gtest.h>

namespace iw {

// Readable failures: a cell as (row, column, byte, foreground/background).
void PrintTo(const Cell& cell, std::ostream* os)
{
    *os << "(" << cell.row << "," << cell.column << ",0x" << std::hex
        << static_cast<int>(static_cast<unsigned char>(cell.byte)) << std::dec << ","
        << static_cast<int>(cell.foreground) << "/" << static_cast<int>(cell.background) << ")";
}

namespace {

// The client size behind nearly every expected number below: it gives 32 rows and 71 columns, so
// the last cell is row 31, column 70.
constexpr ClientSize kVga { 640, 480 };

/// The cells of one row, in drawing order.
std::vector<Cell> RowCells(const Paint& paint, int row)
{
    std::vector<Cell> out;
    // Filters without sorting: the cells stay in the order the painter emitted them, and a painter
    // that drew a row out of order would fail the comparisons built on this.
    for (const Cell& cell : paint.cells) {
        if (cell.row == row) {
            out.push_back(cell);
        }
    }
    return out;
}

/// The bytes drawn in one row, in drawing order.
std::string RowText(const Paint& paint, int row)
{
    std::string out;
    for (const Cell& cell : RowCells(paint, row)) {
        out += cell.byte;
    }
    return out;
}

/// The cells of `text` drawn from `column` on in one row, in one pair of colours.
std::vector<Cell> Cells(int row, int column, std::string_view text, uint8_t fg, uint8_t bg = 0)
{
    std::vector<Cell> out;
    for (char c : text) {
        // The column grows by one per byte, so "Hi" from column 3 gives cells at 3 and 4. Only
        // five members are set; the exact RGB colours keep their defaults, and a test that expects
        // one has to fill it in afterwards.
        out.push_back(Cell { row, column++, c, fg, bg });
    }
    return out;
}

// Puts runs of differing colours or with gaps between them into one expected list. The parts must
// be given in drawing order, as nothing is sorted here.
std::vector<Cell> Join(std::vector<std::vector<Cell>> parts)
{
    std::vector<Cell> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(ColorViewGridTest, VgaClientGives32RowsOf71Columns)
{
    // A row is 12 pixels high and a column 8 wide, as the tops 71 and 95 and the lefts 6 and 30
    // show. Row 32 would end at 71 + 33 * 12 = 467, below the area's bottom of 456, while row 31
    // ends at 455. Likewise column 70 ends at 6 + 71 * 8 = 574, just inside the right edge of 575.
    EXPECT_EQ(ColorViewRows(kVga), 32);
    EXPECT_EQ(ColorViewColumns(kVga), 71);
    EXPECT_EQ(RowTop(0), 71);
    EXPECT_EQ(RowTop(2), 95);
    EXPECT_EQ(ColumnLeft(0), 6);
    EXPECT_EQ(ColumnLeft(3), 30);
    EXPECT_EQ(ColorViewRows(ClientSize { 100, 50 }), 0); // too small for any row
    // A client 50 wide is narrower than the margin kept at the right, so the count has to come out
    // as zero and not as a negative number.
    EXPECT_EQ(ColorViewColumns(ClientSize { 50, 100 }), 0);
}

TEST(ColorViewGridTest, OnlyTheRowsAndColumnsThatFitAreDrawn)
{
    // Larger than the grid both ways, 40 rows against 32 and 100 columns against 71, so that both
    // limits are put to the test at once.
    const std::vector<std::string> lines(40, std::string(100, 'x'));
    for (const Paint& paint :
         { PaintPlain(lines, kVga, ColorsInUse {}, ""), PaintPcBoard(lines, kVga), PaintAnsi(lines, kVga) }) {
        // 32 * 71 = 2272 cells. The last cell then pins the corner: a painter that drew the right
        // number of cells in the wrong places would not end at row 31, column 70.
        EXPECT_EQ(paint.cells.size(), 32u * 71u);
        EXPECT_EQ(paint.cells.back().row, 31);
        EXPECT_EQ(paint.cells.back().column, 70);
    }
}

TEST(ColorViewGridTest, EveryPainterFillsTheMessageAreaOutlinedBlack)
{
    // The first colour is the background. Only the plain painter is given these colours, so it
    // fills with palette colour 9, while the PCBoard and ANSI painters fill with palette colour 0.
    const ColorsInUse colors { 9, 15, 3, 4 };
    const std::vector<std::pair<Paint, int>> paints { { PaintPlain({ "x" }, kVga, colors, ""), 9 },
                                                      { PaintPcBoard({ "x" }, kVga), 0 },
                                                      { PaintAnsi({ "x" }, kVga), 0 } };
    for (const auto& [paint, color] : paints) {
        // Has to be an ASSERT: the next check reads fills[0], which does not exist in an empty
        // list.
        ASSERT_EQ(paint.fills.size(), 1u);
        // The right edge is 640 - 65 = 575. The top of 67 lies just under the header strip, which
        // ends at 66, so the two areas do not paint over each other.
        EXPECT_EQ(paint.fills[0],
                  (Fill { 0, 67, 575, 456, PaintColor::Palette(color), PaintColor::Fixed({ 0, 0, 0 }), 1 }));
        EXPECT_TRUE(paint.runs.empty());
    }
}

// Plain painter ------------------------------------------------------------------------------

struct InitialsCase {
    // Blank-padded to 25 characters in most cases, as the field comes from a message header. The
    // padding matters: it supplies the blank after a one-word name.
    std::string to;
    std::string initials;
};

class PlainInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

// The initials are the first character and the one after the first blank. "SYSOP" is followed by
// more padding, so its second initial is a blank; "BOB " ends at its blank and has just one. A
// name that holds "ALL" in capitals anywhere, even "BALLROOM", gives "0Z", but "All Users" is read
// as an ordinary name.
TEST_P(PlainInitialsTest, AreTheFirstLettersOfTheAddressee)
{
    EXPECT_EQ(PlainInitials(GetParam().to), GetParam().initials);
}

INSTANTIATE_TEST_SUITE_P(Fields, PlainInitialsTest,
                         ::testing::Values(InitialsCase { "JOHN SMITH               ", "JS" },
                                           InitialsCase { "SYSOP                    ", "S " },
                                           InitialsCase { "ALL                      ", "0Z" },
                                           InitialsCase { "BALLROOM                 ", "0Z" },
                                           InitialsCase { "All Users                ", "AU" },
                                           InitialsCase { "BOB ", "B" }, InitialsCase { "", "" }));

// Four different values, so that a row's colour tells which rule chose it: 2 for ordinary text, 3
// for a quote, 4 for a tagline.
constexpr ColorsInUse kColors { 1, 2, 3, 4 }; // background, message, quote, tagline
// Gives the initials "JS", which the quote tests look for in their lines.
const std::string kToJohn = "JOHN SMITH               ";

// Paints the whole message and returns the one colour of the given row. All lines are needed even
// for one row, because the tagline rule depends on how many rows follow and on the rows before.
uint8_t PlainRowColor(const std::vector<std::string>& lines, int row, std::string_view to = kToJohn)
{
    const std::vector<Cell> cells = RowCells(PaintPlain(lines, kVga, kColors, to), row);
    EXPECT_FALSE(cells.empty());
    // A plain row has a single colour throughout: every cell must match the first, on background
    // 0.
    for (const Cell& cell : cells) {
        EXPECT_EQ(cell.foreground, cells.front().foreground);
        EXPECT_EQ(cell.background, 0);
    }
    // EXPECT_FALSE above does not stop the function, so front() must not be reached for an empty
    // row. 255 is none of the colours in kColors, and the caller's comparison fails too.
    return cells.empty() ? 255 : cells.front().foreground;
}

// One line painted alone for JOHN SMITH, with the palette colour its row must take.
struct QuoteCase {
    std::string line;
    uint8_t color;
};

class PlainQuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(PlainQuoteTest, QuotedLinesTakeTheQuoteColor)
{
    // Two things make a quote: the addressee's initials in the line, or a ">" with no "<" before
    // it. So "a > b < c" is a quote and "a < b > c" is not, which keeps "<html>" in the message
    // colour. Adding "JS" to the latter makes it a quote again, since the initials count on their
    // own.
    EXPECT_EQ(PlainRowColor({ GetParam().line }, 0), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlainQuoteTest,
                         ::testing::Values(QuoteCase { " JS> I said so", 3 }, QuoteCase { "> quoted", 3 },
                                           QuoteCase { "a > b < c", 3 }, QuoteCase { "a < b > c", 2 },
                                           QuoteCase { "a < b > c, JS", 3 }, QuoteCase { "<html>", 2 },
                                           QuoteCase { "Just text", 2 },
                                           QuoteCase { "j s in small letters", 2 }));

TEST(PlainPainterTest, AddresseeAllQuotesLinesHolding0Z)
{
    // The initials of "ALL" are replaced by "0Z", so a line with that pair is coloured as a quote,
    // while "AL", the name's first letters, has no effect.
    const std::string toAll = "ALL                      ";
    EXPECT_EQ(PlainRowColor({ "Room 0Z is free" }, 0, toAll), 3);
    EXPECT_EQ(PlainRowColor({ "AL said hello" }, 0, toAll), 2);
}

TEST(PlainPainterTest, TaglineFromADashRowAmongTheLastFiveAndEveryRowAfter)
{
    const std::vector<std::string> lines { "Hello",   "--- too early", "text", "more", "--- Inkwagon 1.09",
                                           "> after", "JS after",      "plain" };
    // 8 rows: row 1 has 7 rows from it on, row 4 has 4.
    const std::vector<uint8_t> expected { 2, 2, 2, 2, 4, 4, 4, 4 };
    // Rows 5 and 6 would be quotes by their ">" and "JS", but the tagline begun at row 4 overrides
    // that. Row 1 has the right form and stands too early, so it neither takes the tagline colour
    // nor passes it on.
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(PlainRowColor(lines, static_cast<int>(k)), expected[k]) << "row " << k;
    }
}

TEST(PlainPainterTest, FourDashesOrDashesLaterInTheLineAreNoTagline)
{
    // The second row keeps each list at two rows, well within the last five, so the form of the
    // line alone decides. The line must begin with exactly three dashes and hold no run of four
    // later on, and a leading blank is enough to spoil it.
    EXPECT_EQ(PlainRowColor({ "---- cut here ----", "x" }, 0), 2);
    EXPECT_EQ(PlainRowColor({ "--- one ---- two", "x" }, 0), 2);
    EXPECT_EQ(PlainRowColor({ " --- indented", "x" }, 0), 2);
    EXPECT_EQ(PlainRowColor({ "x", "--- tag" }, 1), 4);
    // The tagline colour works downwards only: the row above the dashes keeps the message colour.
    EXPECT_EQ(PlainRowColor({ "x", "--- tag" }, 0), 2);
}

TEST(PlainPainterTest, DrawsEachRowsFirstColumnsFromTheLeft)
{
    const Paint paint = PaintPlain({ "Hi", std::string(80, 'y') }, kVga, kColors, kToJohn);
    // Comparing whole cells also checks that the short row is not padded with blanks up to the
    // last column.
    EXPECT_EQ(RowCells(paint, 0), Cells(0, 0, "Hi", 2));
    EXPECT_EQ(RowCells(paint, 1), Cells(1, 0, std::string(71, 'y'), 2));
}

// PCBoard painter -----------------------------------------------------------------------------

TEST(PcBoardPainterTest, CodeSetsTheColorsAndIsNotDrawn)
{
    // The first digit after "@X" is the background and the second the foreground: 1F gives 15 on
    // 1. The code takes up no column, so the "H" is drawn in column 0.
    const Paint paint = PaintPcBoard({ "@X1FHello" }, kVga);
    EXPECT_EQ(paint.cells, Cells(0, 0, "Hello", 15, 1));
}

TEST(PcBoardPainterTest, StartsWhiteOnBlack)
{
    EXPECT_EQ(PaintPcBoard({ "Hi" }, kVga).cells, Cells(0, 0, "Hi", 15, 0));
}

TEST(PcBoardPainterTest, SmallHexLetterLeavesTheForeground)
{
    // Each digit is judged by itself. In "@X0e" the 0 is accepted and clears the background, while
    // the small "e" is no valid digit and leaves foreground 12. The code is swallowed all the
    // same, and "Same" follows directly at column 3.
    const Paint paint = PaintPcBoard({ "@X1CRed@X0eSame" }, kVga);
    EXPECT_EQ(paint.cells, Join({ Cells(0, 0, "Red", 12, 1), Cells(0, 3, "Same", 12, 0) }));
}

TEST(PcBoardPainterTest, OtherBackgroundDigitLeavesTheBackground)
{
    // "@XzE" changes the foreground to 14 and keeps background 4; "@X7g" changes the background to
    // 7 and keeps foreground 14. A wrong digit thus never cancels the other half of its code.
    const Paint paint = PaintPcBoard({ "@X4FA@XzEB@X7gC" }, kVga);
    EXPECT_EQ(paint.cells,
              Join({ Cells(0, 0, "A", 15, 4), Cells(0, 1, "B", 14, 4), Cells(0, 2, "C", 14, 7) }));
}

TEST(PcBoardPainterTest, ColorsCarryOverRowsAndEmptyRows)
{
    // The colours live as long as the message, not the row: the empty row in between draws no
    // cell, yet must not reset them.
    const Paint paint = PaintPcBoard({ "@X1EYellow", "", "next" }, kVga);
    EXPECT_EQ(RowCells(paint, 2), Cells(2, 0, "next", 14, 1));
    EXPECT_TRUE(RowCells(paint, 1).empty());
}

TEST(PcBoardPainterTest, EscapeSequencesAreDrawnAsText)
{
    // The PCBoard painter knows nothing of ANSI: the escape byte and the seven characters after it
    // each take a column, and the 33 does not change foreground 10.
    const Paint paint = PaintPcBoard({ "@X0A\x1B[1;33mX" }, kVga);
    EXPECT_EQ(paint.cells, Cells(0, 0, "\x1B[1;33mX", 10));
}

TEST(PcBoardPainterTest, CodeAtTheEndOfALineIsReadAsFarAsItGoes)
{
    // "@X2" has a background digit only, so background 2 is set and the foreground stays 15; row 1
    // shows the effect. A bare "@X" changes nothing, which row 2 shows, and in neither case is any
    // part of the code drawn.
    const Paint paint = PaintPcBoard({ "A@X2", "B@X", "C" }, kVga);
    EXPECT_EQ(paint.cells, Join({ Cells(0, 0, "A", 15), Cells(1, 0, "B", 15, 2), Cells(2, 0, "C", 15, 2) }));
}

TEST(PcBoardPainterTest, RowStopsAtTheLastColumn)
{
    // The code after the 71st character is not reached, so the next row keeps the colour.
    const Paint paint = PaintPcBoard({ std::string(71, 'a') + "@X0Cb", "c" }, kVga);
    // Had the code been read, the next row would be 12 on 0. Compare the ANSI painter, which reads
    // a line to its end.
    EXPECT_EQ(RowText(paint, 0), std::string(71, 'a'));
    EXPECT_EQ(RowCells(paint, 1), Cells(1, 0, "c", 15));
}

// ANSI painter ---------------------------------------------------------------------------------

TEST(AnsiPainterTest, BrightYellowDrawsNothingOfTheSequence)
{
    // Yellow is ANSI colour 3, palette colour 6; the bright mark adds 8, which gives 14.
    EXPECT_EQ(PaintAnsi({ "\x1B[1;33mHi" }, kVga).cells, Cells(0, 0, "Hi", 14));
}

TEST(AnsiPainterTest, ResetAndIntensity)
{
    // Intensity is kept apart from the colour: 22 after "1;31" takes 12 back to 4 without losing
    // the red. An empty parameter counts as 0, so "m" alone resets, and ";32" resets first and
    // then sets green, without the brightness C had. 39 returns to the starting white, 15.
    const Paint paint =
        PaintAnsi({ "\x1B[31mA\x1B[0mB\x1B[1;31mC\x1B[22mD\x1B[mE\x1B[;32mF\x1B[1m\x1B[39mG" }, kVga);
    EXPECT_EQ(paint.cells,
              Join({ Cells(0, 0, "A", 4), Cells(0, 1, "B", 15), Cells(0, 2, "C", 12), Cells(0, 3, "D", 4),
                     Cells(0, 4, "E", 15), Cells(0, 5, "F", 2), Cells(0, 6, "G", 15) }));
}

TEST(AnsiPainterTest, ForegroundsAndBackgroundsInAnsiOrder)
{
    // Indexed by the ANSI number. ANSI counts red as 1 and blue as 4, the palette the other way
    // round, so 1 and 4 change places, as do 3 and 6.
    const std::vector<uint8_t> palette { 0, 4, 2, 6, 1, 5, 3, 7 };
    for (int n = 0; n < 8; ++n) {
        const std::string code = std::to_string(n);
        // One line goes through the four states of a colour: foreground, bright foreground, normal
        // on the same background, and background back to 0. For n = 3 that is 6, 14, 6 on 6, and 6
        // on 0.
        const Paint paint =
            PaintAnsi({ "\x1B[3" + code + "mf\x1B[1mb\x1B[22;4" + code + "mg\x1B[49mh" }, kVga);
        const uint8_t p = palette[static_cast<size_t>(n)];
        EXPECT_EQ(paint.cells, Join({ Cells(0, 0, "f", p), Cells(0, 1, "b", static_cast<uint8_t>(p + 8)),
                                      Cells(0, 2, "g", p, p), Cells(0, 3, "h", p) }))
            << "colour " << n;
    }
}

TEST(AnsiPainterTest, CursorForwardSkipsColumns)
{
    // After "AB" the cursor is at column 2, and 5C takes it to 7. A missing count and a count of 0
    // both move by one: from 8 to 9 for "D", from 10 to 11 for "E". The skipped columns get no
    // cells, not blank ones.
    EXPECT_EQ(
        PaintAnsi({ "AB\x1B[5CC\x1B[CD\x1B[0CE" }, kVga).cells,
        Join({ Cells(0, 0, "AB", 15), Cells(0, 7, "C", 15), Cells(0, 9, "D", 15), Cells(0, 11, "E", 15) }));
}

TEST(AnsiPainterTest, OtherSequencesAreConsumed)
{
    // Sequences without a visible effect here, private ones with "?" included, have to be read up
    // to their final letter, or their characters would show up as text.
    EXPECT_EQ(PaintAnsi({ "\x1B[2JHe\x1B[?25hll\x1B[4lo" }, kVga).cells, Cells(0, 0, "Hello", 15));
    // The cursor goes home: the "o" takes the place of the "H".
    EXPECT_EQ(PaintAnsi({ "\x1B[2JHe\x1B[?25hll\x1B[1;1Ho" }, kVga).cells,
              Join({ Cells(0, 0, "o", 15), Cells(0, 1, "ell", 15) }));
}

// A box placed by cursor moves, as board art draws it, is drawn where it was placed (a painter
// that passes the moves over draws it as one row, "+--+||+--+").
TEST(AnsiPainterTest, CursorMovesPlaceTheTextOnTheScreen)
{
    // Rows and columns in the sequence count from 1, the cells from 0: "2;4H" puts the second bar
    // at row 1, column 3. All of it comes from a single line of the message, so a row on the
    // screen need not be a line of the text.
    const Paint paint = PaintAnsi({ "\x1B[2J\x1B[1;1H+--+\x1B[2;1H|\x1B[2;4H|\x1B[3;1H+--+" }, kVga);
    EXPECT_EQ(RowCells(paint, 0), Cells(0, 0, "+--+", 15));
    EXPECT_EQ(RowCells(paint, 1), Join({ Cells(1, 0, "|", 15), Cells(1, 3, "|", 15) }));
    EXPECT_EQ(RowCells(paint, 2), Cells(2, 0, "+--+", 15));
}

TEST(AnsiPainterTest, UnfinishedSequenceOrLoneEscapeIsNotDrawn)
{
    // An unfinished sequence is dropped with the end of its line and does not swallow the next
    // one. A lone escape disappears by itself, and the "b" after it is drawn. The literal is split
    // because "\x1Bb" would be read as one longer hex escape.
    const Paint paint = PaintAnsi({ "Hi\x1B[1;3", "Ho\x1B",
                                    "a\x1B"
                                    "b" },
                                  kVga);
    EXPECT_EQ(paint.cells, Join({ Cells(0, 0, "Hi", 15), Cells(1, 0, "Ho", 15), Cells(2, 0, "ab", 15) }));
}

TEST(AnsiPainterTest, ColorsCarryToTheNextRow)
{
    // ANSI background 4 is blue, palette colour 1. Both colours pass over the empty row.
    const Paint paint = PaintAnsi({ "\x1B[32;44mgreen", "", "still" }, kVga);
    EXPECT_EQ(RowCells(paint, 2), Cells(2, 0, "still", 2, 1));
}

TEST(AnsiPainterTest, SequencesBeyondTheLastColumnStillCount)
{
    // The 80 letters overrun the 71 columns, and the sequence stands after them. It must still be
    // read, since the colour it sets belongs to the next row.
    const Paint paint = PaintAnsi({ std::string(80, 'a') + "\x1B[35m", "m" }, kVga);
    EXPECT_EQ(RowText(paint, 0), std::string(71, 'a'));
    EXPECT_EQ(RowCells(paint, 1), Cells(1, 0, "m", 5));
}

// The extended colours take their sub-parameters with them and show as the nearest palette
// colour: none of their numbers is read as a colour of its own (the 33 of 38;5;33 is no yellow).
TEST(AnsiPainterTest, ExtendedColorsTakeTheirSubParameters)
{
    // One sequence, the palette colours it must leave, and the exact RGB values; -1 stands for
    // none, as for colours given by their palette number alone.
    struct Case {
        std::string codes;
        uint8_t foreground;
        uint8_t background;
        int32_t foregroundRgb = -1; // beyond the sixteen, the exact colour is drawn
        int32_t backgroundRgb = -1;
    };
    // Colours from 16 on follow the usual 256-colour layout: 33 is 16 + 0 * 36 + 2 * 6 + 5, so red
    // 0, green step 2 (135) and blue step 5 (255). The greys begin at 232 with 8 and rise by 10,
    // so 250 is 8 + 18 * 10 = 188. The starting colours, 15 on 0, show where a sequence is refused
    // or cut short.
    const std::vector<Case> cases {
        { "38;5;33", 11, 0, 0x0087FF },          // cube (0, 135, 255): nearest is bright cyan
        { "38;5;21", 9, 0, 0x0000FF },           // cube blue (0, 0, 255)
        { "38;5;1", 4, 0 },                      // the first sixteen are the ANSI colours
        { "38;5;11", 14, 0 },                    // bright yellow
        { "38;5;232", 0, 0, 0x080808 },          // the darkest grey: black
        { "38;5;250", 7, 0, 0xBCBCBC },          // light grey (188, 188, 188)
        { "38;5;46", 10, 0, 0x00FF00 },          // cube green (0, 255, 0)
        { "38;2;255;0;0", 12, 0, 0xFF0000 },     // true colour red
        { "38;2;130;125;60", 6, 0, 0x827D3C },   // olive
        { "38;2;31;32;33", 0, 0, 0x1F2021 },     // near black
        { "48;5;44", 15, 11, -1, 0x00D7D7 },     // cube cyan (0, 215, 215) as background
        { "48;2;0;0;120", 15, 1, -1, 0x000078 }, // dark blue background
        { "1;38;5;33;41", 11, 4, 0x0087FF },     // parameters before and after the extended one still count
        { "38;5;196;1", 12, 0, 0xFF0000 },       // bright after an extended colour changes nothing of it
        { "38;5", 15, 0 },                       // cut short: nothing else is read
        { "38;2;255;0", 15, 0 },                 // cut short
        { "31;38;7;33", 6, 0 },                  // an unknown kind is passed over with it: the 33 counts
        { "38;5;300", 15, 0 },                   // no such colour: the colour stays
        { "48;5;33;39", 15, 11, -1, 0x0087FF },  // 39 resets the foreground only
    };
    for (const Case& c : cases) {
        std::vector<Cell> expected = Cells(0, 0, "X", c.foreground, c.background);
        // Cells leaves the exact colours at their defaults, so they are set here before the
        // comparison; the one cell always exists, as the text is "X".
        expected[0].foregroundRgb = c.foregroundRgb;
        expected[0].backgroundRgb = c.backgroundRgb;
        EXPECT_EQ(PaintAnsi({ "\x1B[" + c.codes + "mX" }, kVga).cells, expected) << c.codes;
    }
}

// A TAB draws nothing and moves to the next multiple of 8 columns, in every painter; the
// columns it passes stay empty.
TEST(PaintersTest, TabMovesToTheNextMultipleOfEightColumns)
{
    const std::vector<std::string> lines { "ab\tc", "1234567\tx", "12345678\ty\t\tz", "\t" };
    // A TAB always moves at least one column: from 8, already a multiple, it goes on to 16. After
    // "y" the cursor is at 17, and the two TABs take it to 24 and then 32.
    const std::vector<std::vector<Cell>> expected {
        Join({ Cells(0, 0, "ab", 15), Cells(0, 8, "c", 15) }),
        Join({ Cells(1, 0, "1234567", 15), Cells(1, 8, "x", 15) }),
        Join({ Cells(2, 0, "12345678", 15), Cells(2, 16, "y", 15), Cells(2, 32, "z", 15) }),
        {},
    };
    // Default colours, so that the plain painter's cells equal those of the other two and one
    // expected list serves for all three.
    const ColorsInUse colors {}; // message colour 15, as the others start with
    for (const Paint& paint :
         { PaintPlain(lines, kVga, colors, ""), PaintPcBoard(lines, kVga), PaintAnsi(lines, kVga) }) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(RowCells(paint, row), expected[static_cast<size_t>(row)]) << "row " << row;
        }
    }
    // A TAB past the last column draws nothing further.
    const Paint narrow = PaintPlain({ std::string(70, 'a') + "\tb" }, kVga, colors, "");
    // The TAB at column 70 leads to 72, and the last column is 70, so the "b" after it is left
    // out.
    EXPECT_EQ(RowText(narrow, 0), std::string(70, 'a'));
}

// Header strip ---------------------------------------------------------------------------------

CurrentHeader SampleHeader()
{
    // The values keep the blanks of their fields: the names and the subject are 25 characters
    // long, the number 7. The strip is expected to draw them untrimmed.
    CurrentHeader h;
    h.field(HeaderField::status) = "*";
    h.field(HeaderField::number) = "1234   ";
    h.field(HeaderField::date) = "03-07-94";
    h.field(HeaderField::time) = "09:05";
    h.field(HeaderField::to) = "JOHN SMITH               ";
    h.field(HeaderField::from) = "SYSOP                    ";
    h.field(HeaderField::subject) = "Welcome                  ";
    h.field(HeaderField::reference) = "77      ";
    return h;
}

// Checks one run of the strip, whose background must always be the header's blue.
void ExpectRun(const TextRun& run, int x, int y, std::string_view bytes, Rgb color)
{
    EXPECT_EQ(run.x, x);
    EXPECT_EQ(run.y, y);
    EXPECT_EQ(run.bytes, bytes);
    EXPECT_TRUE(SameRgb(run.foreground, color)) << bytes;
    // The background is optional, so it is tested before it is dereferenced. ASSERT leaves only
    // this helper; the calling test goes on with its next run.
    ASSERT_TRUE(run.background.has_value());
    EXPECT_TRUE(SameRgb(*run.background, kHeaderBlue)) << bytes;
}

TEST(HeaderStripTest, LabelsAndValuesAtTheirPlaces)
{
    const CurrentHeader header = SampleHeader();
    const Paint paint = PaintHeader(HeaderStripValues { header, 10, 2, 3, "Tech - 7" }, 640);
    ASSERT_EQ(paint.fills.size(), 1u);
    EXPECT_EQ(paint.fills[0],
              (Fill { 0, 0, 575, 66, PaintColor::Fixed(kHeaderBlue), PaintColor::Fixed(kHeaderBlue), 3 }));
    EXPECT_TRUE(paint.cells.empty());
    // The eight labels come first, then nine values. The checks below index the runs by number, so
    // the count has to be asserted beforehand.
    ASSERT_EQ(paint.runs.size(), 17u);
    const Rgb white = kHeaderWhite;
    const Rgb yellow = kHeaderYellow;
    ExpectRun(paint.runs[0], 10, 7, "Date", white);
    ExpectRun(paint.runs[1], 10, 21, "To", white);
    ExpectRun(paint.runs[2], 10, 35, "From", white);
    ExpectRun(paint.runs[3], 10, 49, "Subj", white);
    ExpectRun(paint.runs[4], 300, 7, "Num", white);
    ExpectRun(paint.runs[5], 300, 21, "Conf", white);
    ExpectRun(paint.runs[6], 300, 35, "Ref", white);
    ExpectRun(paint.runs[7], 300, 49, "Status", white);
    ExpectRun(paint.runs[8], 75, 7, "03-07-94", yellow);
    ExpectRun(paint.runs[9], 150, 7, "09:05", yellow);
    ExpectRun(paint.runs[10], 75, 21, "JOHN SMITH               ", yellow);
    ExpectRun(paint.runs[11], 75, 35, "SYSOP                    ", yellow);
    ExpectRun(paint.runs[12], 75, 49, "Welcome                  ", yellow);
    // The number field and the position share one run: "1234" with its three blanks, then "2 of
    // 3". The blanks are what separates the two.
    ExpectRun(paint.runs[13], 365, 7, "1234   2 of 3", yellow);
    ExpectRun(paint.runs[14], 365, 21, "Tech - 7", yellow);
    ExpectRun(paint.runs[15], 365, 35, "77      ", yellow);
    // The status is shown in words: the single character "*" of the sample becomes "Private,
    // Read".
    ExpectRun(paint.runs[16], 365, 49, "Private, Read", yellow);
}

TEST(HeaderStripTest, WithoutMessagesOnlyTheLabels)
{
    const CurrentHeader header = SampleHeader();
    // The header is filled in as before, yet with zeros for the first and last values none of its
    // fields may be drawn.
    const Paint paint = PaintHeader(HeaderStripValues { header, 0, 1, 0, "Tech - 7" }, 800);
    EXPECT_EQ(paint.runs.size(), 8u);
    // 800 - 65 = 735: the strip keeps the same margin at the right as at 640, where it ends at
    // 575. It is filled even when there are no messages.
    EXPECT_EQ(paint.fills.at(0).right, 735);
}

} // namespace
} // namespace iw

// The colour view painter draws what the painters computed, pixel for pixel, on the client area.

#include "reader/ui/ColorViewPainter.h"

#include "reader/MessageView.h"
#include "reader/Painters.h"
#include "support/TestProgram.h"
#include "ui/PaintedText.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace iw {
namespace {

// A pixel that still has this colour was not painted. It must therefore differ from the colours
// the tests draw with.
const QColor kUntouched(64, 128, 64);
const QColor kBlue(0, 0, 128);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

QImage Client(int width, int height)
{
    // The format has no alpha, so the pixels read back compare equal to the opaque colours above.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

// The default size is larger than the fills and runs the tests draw, which leaves untouched pixels
// beyond their right and bottom edges to check.
QImage Drawn(const Paint& paint, int width = 300, int height = 200)
{
    QImage image = Client(width, height);
    ColorViewPainter painter;
    QPainter p(&image);
    painter.draw(p, paint);
    return image;
}

// A cell is 8 by 12 pixels, and its corner is at 6 + 8 * column, 71 + 12 * row. The cell of row 1
// and column 2 thus starts at 6 + 16 = 22 and 71 + 12 = 83, and ends at 29 and 94.
TEST(ColorViewPainter, CellOfRowZeroColumnZeroLandsAt6And71)
{
    Paint paint;
    paint.fills.push_back(
        Fill { 0, 67, 200, 150, PaintColor::Palette(1), PaintColor::Fixed({ 0, 0, 0 }), 1 });
    // The full block inks its whole cell, so both of its corners must show colour 12, bright red.
    paint.cells.push_back(Cell { 0, 0, '\xDB', 12, 0 });
    paint.cells.push_back(Cell { 1, 2, ' ', 15, 4 }); // a background of its own
    const QImage image = Drawn(paint);

    const QColor red(255, 0, 0);
    EXPECT_EQ(image.pixelColor(6, 71), red);
    EXPECT_EQ(image.pixelColor(13, 82), red);
    EXPECT_EQ(image.pixelColor(14, 71), kBlue); // the fill beside it
    EXPECT_EQ(image.pixelColor(5, 71), kBlue);
    EXPECT_EQ(image.pixelColor(6, 83), kBlue);

    const QColor darkRed(128, 0, 0);
    EXPECT_EQ(image.pixelColor(22, 83), darkRed);
    EXPECT_EQ(image.pixelColor(29, 94), darkRed);
    EXPECT_EQ(image.pixelColor(30, 83), kBlue);
}

// Right and bottom are exclusive: a fill from 0 to 200 ends at pixel 199, and one from 67 to 150
// at row 149. The outline takes its width from the inside of that area, so it never reaches pixel
// 200.
TEST(ColorViewPainter, FillCoversLeftToRightMinusOneWithItsOutlineInside)
{
    Paint paint;
    paint.fills.push_back(
        Fill { 0, 67, 200, 150, PaintColor::Palette(3), PaintColor::Fixed({ 0, 0, 0 }), 1 });
    // This fill ends at row 65, clear of the first one, which starts at 67.
    paint.fills.push_back(
        Fill { 0, 0, 100, 66, PaintColor::Fixed({ 0, 0, 128 }), PaintColor::Fixed({ 255, 0, 0 }), 3 });
    const QImage image = Drawn(paint);

    const QColor black(0, 0, 0);
    const QColor teal(0, 128, 128);
    EXPECT_EQ(image.pixelColor(0, 67), black);
    EXPECT_EQ(image.pixelColor(199, 149), black);
    EXPECT_EQ(image.pixelColor(1, 68), teal);
    EXPECT_EQ(image.pixelColor(198, 148), teal);
    EXPECT_EQ(image.pixelColor(200, 100), kUntouched);
    EXPECT_EQ(image.pixelColor(100, 150), kUntouched);

    const QColor red(255, 0, 0);
    EXPECT_EQ(image.pixelColor(2, 2), red); // three pixels wide
    EXPECT_EQ(image.pixelColor(3, 3), kBlue);
    // Three pixels of outline at the right are columns 97 to 99, and at the bottom rows 63 to 65.
    // This is their inner corner, and one pixel further in the fill shows.
    EXPECT_EQ(image.pixelColor(97, 63), red);
    EXPECT_EQ(image.pixelColor(96, 62), kBlue);
    EXPECT_EQ(image.pixelColor(100, 30), kUntouched);
}

TEST(ColorViewPainter, TextRunsTakeOneCellAByteOnTheirBackground)
{
    Paint paint;
    // Three bytes take the cells at 10, 18 and 26, so the run ends at pixel 33 and its background
    // stops there too.
    paint.runs.push_back(TextRun { 10, 7, "\xDB A", { 255, 255, 255 }, Rgb { 0, 0, 128 } });
    paint.runs.push_back(TextRun { 75, 21, "\xDB", { 255, 255, 0 }, std::nullopt });
    const QImage image = Drawn(paint);

    EXPECT_EQ(image.pixelColor(10, 7), kWhite);
    EXPECT_EQ(image.pixelColor(17, 18), kWhite);
    EXPECT_EQ(image.pixelColor(18, 7), kBlue); // the blank, on its background
    EXPECT_EQ(image.pixelColor(25, 18), kBlue);
    EXPECT_TRUE(test::ShowsText(image, 26, 7, "A", kWhite, kBlue));
    // The same place must not pass for another letter, which shows that the check above tells
    // glyphs apart.
    EXPECT_FALSE(test::ShowsText(image, 26, 7, "B", kWhite, kBlue));
    EXPECT_EQ(image.pixelColor(34, 7), kUntouched);
    EXPECT_EQ(image.pixelColor(9, 7), kUntouched);

    EXPECT_EQ(image.pixelColor(75, 21), kYellow);
    EXPECT_EQ(image.pixelColor(82, 32), kYellow);
    EXPECT_EQ(image.pixelColor(83, 21), kUntouched); // no background of its own
}

// The same program is painted twice with only ColorView changed, each time on a fresh image, so a
// pixel left from the first drawing cannot pass for one of the second.
TEST(ColorViewPainter, MessageViewDrawsTheHeaderStripAndTheColourViewOnlyInTheColourView)
{
    test::TestProgram t;
    Program& program = t.program;
    program.ports.messageArea.setText("\xDB\xDB Hello\r\nWorld\r\n");
    program.run.ColorView = true;
    ColorViewPainter painter;

    QImage colour = Client(640, 480);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter p(&colour);
        painter.drawMessageView(p, program, 640, 480);
    }
    // The header strip's labels in white on dark blue; no fields while there are no messages.
    EXPECT_TRUE(test::ShowsText(colour, 10, 7, "Date", kWhite, kBlue));
    EXPECT_TRUE(test::ShowsText(colour, 10, 21, "To", kWhite, kBlue));
    EXPECT_TRUE(test::ShowsText(colour, 300, 49, "Status", kWhite, kBlue));
    // The strip stops 65 pixels short of the width: 640 - 65 = 575 is the first column left alone.
    EXPECT_EQ(colour.pixelColor(574, 30), kBlue);
    EXPECT_EQ(colour.pixelColor(575, 30), kUntouched);
    // The plain painter: message colour 15 on background colour 0.
    EXPECT_EQ(colour.pixelColor(6, 71), kWhite);
    // The two blocks cover columns 6 to 21 of the first row, so this is the last pixel of the
    // second one.
    EXPECT_EQ(colour.pixelColor(21, 82), kWhite);
    EXPECT_TRUE(test::ShowsText(colour, 6, 83, "World", kWhite, QColor(0, 0, 0)));
    EXPECT_EQ(colour.pixelColor(300, 300), QColor(0, 0, 0));

    program.run.ColorView = false;
    QImage edit = Client(640, 480);
    {
        QPainter p(&edit);
        painter.drawMessageView(p, program, 640, 480);
    }
    EXPECT_TRUE(test::ShowsText(edit, 10, 7, "Date", kWhite, kBlue));
    // In the edit view the area below the strip is left as it was, both where the text began and
    // further down.
    EXPECT_EQ(edit.pixelColor(6, 71), kUntouched);
    EXPECT_EQ(edit.pixelColor(300, 300), kUntouched);
}

} // namespace
} // namespace iw

// The colour view's font: line-drawing, block and shade characters fill their 8 by 12 cells
// and join their neighbours; every other character comes from the fixed-pitch font.

#include "reader/ui/CellFont.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace iw {
namespace {

constexpr int kW = 8;
constexpr int kH = 12;
constexpr int kCx = BoxGeometry::kCentreColumn;
constexpr int kCy = BoxGeometry::kCentreRow;
constexpr int kT = BoxGeometry::kTrackOffset;
const QColor kInk(255, 255, 0);

bool Inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) != 0;
}

int InkCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += Inked(image, x, y) ? 1 : 0;
        }
    }
    return count;
}

/// Cells side by side (`across`) or one above the other, as a painter of the view puts them.
QImage Compose(CellFont& font, const std::vector<unsigned char>& bytes, bool across)
{
    const int n = static_cast<int>(bytes.size());
    QImage image(across ? kW * n : kW, across ? kH : kH * n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < n; ++i) {
        font.draw(p, across ? kW * i : 0, across ? 0 : kH * i, bytes[static_cast<size_t>(i)], kInk);
    }
    return image;
}

/// The inked positions along one edge of a cell, as positions across that edge.
std::vector<int> EdgeInk(const QImage& image, bool horizontalEdge, int at)
{
    std::vector<int> inked;
    const int length = horizontalEdge ? kW : kH;
    for (int i = 0; i < length; ++i) {
        if (horizontalEdge ? Inked(image, i, at) : Inked(image, at, i)) {
            inked.push_back(i);
        }
    }
    return inked;
}

std::vector<int> ExpectedEdge(Arm arm, int centre)
{
    switch (arm) {
    case Arm::single:
        return { centre };
    case Arm::doubled:
        return { centre - kT, centre + kT };
    case Arm::none:
        break;
    }
    return {};
}

TEST(CellFont, HorizontalLineFillsTheWholeWidthOnTheCentreRow)
{
    CellFont font;
    const QImage cell = font.render(0xC4, kInk);
    ASSERT_EQ(cell.size(), QSize(kW, kH));
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(Inked(cell, x, y), y == kCy) << x << "," << y;
        }
    }
    EXPECT_EQ(cell.pixelColor(0, kCy), kInk);
}

TEST(CellFont, BlocksFillTheirPartOfTheCell)
{
    struct Case {
        unsigned char byte;
        QRect inked;
    };
    const Case cases[] = {
        { 0xDB, QRect(0, 0, 8, 12) }, // full block
        { 0xDC, QRect(0, 6, 8, 6) },  // lower half
        { 0xDD, QRect(0, 0, 4, 12) }, // left half
        { 0xDE, QRect(4, 0, 4, 12) }, // right half
        { 0xDF, QRect(0, 0, 8, 6) },  // upper half
    };
    CellFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        const QImage cell = font.render(c.byte, kInk);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                EXPECT_EQ(Inked(cell, x, y), c.inked.contains(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(CellFont, ShadesCoverAQuarterHalfAndThreeQuartersAndContinueAcrossCells)
{
    CellFont font;
    EXPECT_EQ(InkCount(font.render(0xB0, kInk)), kW * kH / 4);
    EXPECT_EQ(InkCount(font.render(0xB1, kInk)), kW * kH / 2);
    EXPECT_EQ(InkCount(font.render(0xB2, kInk)), kW * kH * 3 / 4);
    // The medium shade is a checkerboard over two cells side by side and two stacked.
    for (bool across : { true, false }) {
        const QImage two = Compose(font, { 0xB1, 0xB1 }, across);
        for (int y = 0; y < two.height(); ++y) {
            for (int x = 0; x < two.width(); ++x) {
                ASSERT_EQ(Inked(two, x, y), (x + y) % 2 == 0) << x << "," << y;
            }
        }
    }
}

TEST(CellFont, EveryLineDrawingArmMeetsTheCellEdgeOnItsLines)
{
    CellFont font;
    for (int byte = 0xB3; byte <= 0xDA; ++byte) {
        SCOPED_TRACE(byte);
        const BoxArms arms = BoxArmsOf(static_cast<unsigned char>(byte));
        const QImage cell = font.render(static_cast<unsigned char>(byte), kInk);
        EXPECT_EQ(EdgeInk(cell, true, 0), ExpectedEdge(arms.up, kCx));
        EXPECT_EQ(EdgeInk(cell, true, kH - 1), ExpectedEdge(arms.down, kCx));
        EXPECT_EQ(EdgeInk(cell, false, 0), ExpectedEdge(arms.left, kCy));
        EXPECT_EQ(EdgeInk(cell, false, kW - 1), ExpectedEdge(arms.right, kCy));
        EXPECT_GT(InkCount(cell), 0);
    }
    EXPECT_EQ(BoxArmsOf('A').up, Arm::none);
    EXPECT_EQ(BoxArmsOf(0xDB).left, Arm::none);
}

TEST(CellFont, NeighbouringLinesJoinWithoutAGap)
{
    CellFont font;
    // ├ and ─ side by side: one unbroken line from the vertical's centre to the far edge.
    const QImage tee = Compose(font, { 0xC3, 0xC4 }, true);
    for (int x = kCx; x < 2 * kW; ++x) {
        EXPECT_TRUE(Inked(tee, x, kCy)) << x;
    }
    // │ over │ over ┴: one unbroken column down to the centre row of the last.
    const QImage column = Compose(font, { 0xB3, 0xB3, 0xC1 }, false);
    for (int y = 0; y <= 2 * kH + kCy; ++y) {
        EXPECT_TRUE(Inked(column, kCx, y)) << y;
    }
    // ╔ ═ ╗: both tracks run unbroken from the corner's inner and outer turn to the other's.
    const QImage frame = Compose(font, { 0xC9, 0xCD, 0xBB }, true);
    for (int x = kCx - kT; x <= 2 * kW + kCx + kT; ++x) {
        EXPECT_TRUE(Inked(frame, x, kCy - kT)) << x;
    }
    for (int x = kCx + kT; x <= 2 * kW + kCx - kT; ++x) {
        EXPECT_TRUE(Inked(frame, x, kCy + kT)) << x;
    }
    // Between the tracks, away from the corners' downward tracks, nothing is drawn, so the
    // line reads as double.
    for (int x = kCx + kT + 1; x < 2 * kW + kCx - kT; ++x) {
        EXPECT_FALSE(Inked(frame, x, kCy)) << x;
    }
}

TEST(CellFont, ACornerOfDoubleLinesIsClosed)
{
    CellFont font;
    // ╗: the outer track turns down at the right track, the inner one at the left track.
    const QImage corner = font.render(0xBB, kInk);
    EXPECT_TRUE(Inked(corner, kCx + kT, kCy - kT));
    EXPECT_TRUE(Inked(corner, kCx - kT, kCy + kT));
    EXPECT_FALSE(Inked(corner, kCx + kT + 1, kCy - kT));
    EXPECT_FALSE(Inked(corner, kCx - kT, kCy - kT - 1));
    // ╓: the single line caps both tracks of the double one.
    const QImage cap = font.render(0xD6, kInk);
    EXPECT_TRUE(Inked(cap, kCx - kT, kCy));
    EXPECT_FALSE(Inked(cap, kCx - kT - 1, kCy));
}

TEST(CellFont, EveryByteRendersInsideItsCellAndBlanksAreEmpty)
{
    CellFont font;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const QImage cell = font.render(static_cast<unsigned char>(byte), kInk);
        ASSERT_EQ(cell.size(), QSize(kW, kH));
        const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;
        EXPECT_EQ(InkCount(cell) == 0, blank);
    }
    // Letters and the glyphs of the control bytes show.
    for (int byte : { int('A'), int('g'), int('@'), 0x01, 0x0A, 0x0D, 0x1B, 0x03, 0x9B, 0xE1, 0xFE }) {
        EXPECT_GT(InkCount(font.render(static_cast<unsigned char>(byte), kInk)), 4) << byte;
    }
}

TEST(CellFont, LettersKeepTheirAscendersAndDescendersInsideTheCell)
{
    CellFont font;
    const auto inkedRows = [](const QImage& cell) {
        std::vector<bool> rows;
        for (int y = 0; y < kH; ++y) {
            bool any = false;
            for (int x = 0; x < kW; ++x) {
                any = any || Inked(cell, x, y);
            }
            rows.push_back(any);
        }
        return rows;
    };
    // The dot of the i stands apart from its stem: ink, a blank row, ink.
    const std::vector<bool> i = inkedRows(font.render('i', kInk));
    const auto firstInk = std::find(i.begin(), i.end(), true);
    const auto gap = std::find(firstInk, i.end(), false);
    ASSERT_NE(gap, i.end());
    EXPECT_NE(std::find(gap, i.end(), true), i.end());
    // The descender of g reaches below the baseline of x, and the l stands taller than the x.
    const std::vector<bool> x = inkedRows(font.render('x', kInk));
    const std::vector<bool> g = inkedRows(font.render('g', kInk));
    const std::vector<bool> l = inkedRows(font.render('l', kInk));
    const auto last = [](const std::vector<bool>& rows) {
        return kH - 1 - int(std::find(rows.rbegin(), rows.rend(), true) - rows.rbegin());
    };
    const auto first = [](const std::vector<bool>& rows) {
        return int(std::find(rows.begin(), rows.end(), true) - rows.begin());
    };
    EXPECT_GT(last(g), last(x));
    EXPECT_LT(first(l), first(x));
    EXPECT_GT(first(l), 0); // the top row is left to the accents of capitals
}

// The cell's font is the largest size, from 13 pixels down to 7 (7 when none fits), in which the
// widest letter fits the cell's width and the letters' ascenders and descenders its height. The
// search starts at the cell's height rather than trying every size: that must not change the
// size found, for fonts that fit at different sizes.
TEST(CellFont, TheCellsFontIsTheLargestSizeThatFits)
{
    const auto tried = [](const QString& family) {
        QFont font(family);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        font.setHintingPreference(QFont::PreferFullHinting);
        for (int pixels = 13; pixels > 6; --pixels) {
            font.setPixelSize(pixels);
            const QFontMetricsF metrics(font);
            if (metrics.horizontalAdvance(QLatin1Char('M')) <= kW &&
                metrics.tightBoundingRect(QStringLiteral("bdfhijklgjpqy|")).height() <= kH) {
                return pixels;
            }
        }
        return 7;
    };
    std::set<int> sizes;
    for (const char* family : { "DejaVu Sans Mono", "Noto Mono", "Nimbus Mono PS", "DejaVu Serif",
                                "DejaVu Sans Condensed", "Noto Sans Mono", "Liberation Mono" }) {
        SCOPED_TRACE(family);
        const QString name = QString::fromLatin1(family);
        const int found = CellFont(name).font().pixelSize();
        EXPECT_EQ(found, tried(name));
        sizes.insert(found);
    }
    EXPECT_EQ(CellFont().font().pixelSize(), tried(QStringLiteral("DejaVu Sans Mono")));
    EXPECT_GE(sizes.size(), 2u); // the fonts tried take the search both ways
}

TEST(CellFont, GlyphsAreKeptPerCharacterAndColour)
{
    CellFont font;
    const QImage& first = font.glyph('A', kInk);
    EXPECT_EQ(&font.glyph('A', kInk), &first);
    const QImage& red = font.glyph('A', QColor(255, 0, 0));
    EXPECT_NE(&red, &first);
    EXPECT_EQ(red, font.render('A', QColor(255, 0, 0)));
    EXPECT_TRUE(QFontInfo(font.font()).fixedPitch());
}

} // namespace
} // namespace iw

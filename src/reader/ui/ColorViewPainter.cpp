/*
 * Turns computed fills, cells and text runs into QPainter calls. The header strip and the colour
 * view both go through draw, one Paint after the other, and share the glyphs kept in font_. The
 * layout kept in cache_ is handed to ComputeColorView at each paint.
 */
#include "reader/ui/ColorViewPainter.h"

#include "reader/ColorView.h"
#include "reader/MessageView.h"

#include <QPainter>

#include <algorithm>

namespace iw {

namespace {

QColor PaletteColor(uint8_t index)
{
    // The mask keeps the low four bits, so an index past 15 wraps: 17 reads entry 1.
    return ToQColor(ColorPalette[index & 15]);
}

/// A cell's colour: its exact one when it has one, else its palette colour.
QColor CellColor(uint8_t index, int32_t rgb)
{
    // A negative rgb means no exact colour, while 0 is exact black. 0xFF8000 splits into 255, 128,
    // 0.
    return rgb >= 0 ? QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) : PaletteColor(index);
}

} // namespace

QColor ToQColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void ColorViewPainter::drawFill(QPainter& painter, const Fill& fill)
{
    const int width = fill.right - fill.left;
    const int height = fill.bottom - fill.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    const QRect rect(fill.left, fill.top, width, height);
    painter.fillRect(rect, ToQColor(fill.color.rgb()));
    if (!fill.outline || fill.outlineWidth <= 0) {
        return;
    }
    // The outline runs along the inside of the rectangle.
    const QColor pen = ToQColor(fill.outline->rgb());
    // Capping the thickness at the shorter side keeps the bars inside the fill: width 3 on a 10 by
    // 2 fill becomes 2.
    const int w = std::min({ fill.outlineWidth, width, height });
    painter.fillRect(QRect(rect.left(), rect.top(), width, w), pen);
    // QRect::bottom() is the last row inside, hence the + 1: with top 0, height 10 and w 2 the bar
    // starts at row 8 and covers 8 and 9.
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, width, w), pen);
    painter.fillRect(QRect(rect.left(), rect.top(), w, height), pen);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, height), pen);
}

void ColorViewPainter::draw(QPainter& painter, const Paint& paint)
{
    for (const Fill& fill : paint.fills) {
        drawFill(painter, fill);
    }
    const int scale = std::max(paint.cellScale, 1);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    for (const Cell& cell : paint.cells) {
        const int x = kFirstColumnLeft + kCellWidth * scale * cell.column;
        const int y = kFirstRowTop + kCellHeight * scale * cell.row;
        // Palette background 0 without an exact colour is left unpainted, so the fill beneath
        // shows through; an exact black is painted.
        if (cell.background != 0 || cell.backgroundRgb >= 0) {
            painter.fillRect(
                QRect(x, y, kCellWidth * scale * std::max<int>(cell.span, 1), kCellHeight * scale),
                CellColor(cell.background, cell.backgroundRgb));
        }
        const QColor color = CellColor(cell.foreground, cell.foregroundRgb);
        const auto byte = static_cast<unsigned char>(cell.byte);
        // The plain 8 by 12 glyph serves only when a cell pixel is one device pixel and no
        // character replaces the byte.
        if (scale == 1 && ratio == 1.0 && cell.character == 0) {
            font_.draw(painter, x, y, byte, color);
        } else {
            painter.drawImage(QPoint(x, y),
                              font_.glyph(byte, cell.character, color, scale, ratio, cell.span));
        }
    }
    for (const TextRun& run : paint.runs) {
        const QColor foreground = ToQColor(run.foreground);
        int x = run.x;
        for (const char byte : run.bytes) {
            if (run.background) {
                painter.fillRect(QRect(x, run.y, kCellWidth, kCellHeight), ToQColor(*run.background));
            }
            font_.draw(painter, x, run.y, static_cast<unsigned char>(byte), foreground);
            x += kCellWidth;
        }
    }
}

void ColorViewPainter::drawMessageView(QPainter& painter, const Program& program, int width, int height)
{
    draw(painter, ComputeHeaderStrip(program, width));
    draw(painter, ComputeColorView(program, width, height, cache_));
}

} // namespace iw

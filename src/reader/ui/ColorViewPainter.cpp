#include "reader/ui/ColorViewPainter.h"

#include "reader/MessageView.h"

#include <QPainter>

#include <algorithm>

namespace iw {

namespace {

QColor PaletteColor(uint8_t index)
{
    return ToQColor(ColorPalette[index & 15]);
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
    const int w = std::min({ fill.outlineWidth, width, height });
    painter.fillRect(QRect(rect.left(), rect.top(), width, w), pen);
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, width, w), pen);
    painter.fillRect(QRect(rect.left(), rect.top(), w, height), pen);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, height), pen);
}

void ColorViewPainter::draw(QPainter& painter, const Paint& paint)
{
    for (const Fill& fill : paint.fills) {
        drawFill(painter, fill);
    }
    for (const Cell& cell : paint.cells) {
        const int x = ColumnLeft(cell.column);
        const int y = RowTop(cell.row);
        if (cell.background != 0) {
            painter.fillRect(QRect(x, y, kCellWidth, kCellHeight), PaletteColor(cell.background));
        }
        font_.draw(painter, x, y, static_cast<unsigned char>(cell.byte), PaletteColor(cell.foreground));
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
    draw(painter, ComputeColorView(program, width, height));
}

} // namespace iw

// PaintPlain on any lines, size and colours: every row drawn holds its line's first columns
// (a TAB moving to the next multiple of 8), each in one of the four colours in use.

#include "support/PainterInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const std::string to = in.lines.empty() ? std::string() : in.lines.front();
    const iw::Paint paint = iw::PaintPlain(in.lines, in.size, in.colors, to);
    iw::fuzz::CheckCells(paint, in.size);

    // A model of the row's columns: a byte takes one, a TAB draws nothing and moves to the next
    // multiple of 8, a NUL draws nothing in its own; nothing is drawn from the last column on.
    const auto rows = static_cast<size_t>(iw::ColorViewRows(in.size));
    const auto columns = static_cast<size_t>(iw::ColorViewColumns(in.size));
    size_t next = 0;
    for (size_t k = 0; k < std::min(rows, in.lines.size()); ++k) {
        const size_t first = next;
        size_t column = 0;
        for (const char byte : in.lines[k]) {
            if (column >= columns) {
                break;
            }
            if (byte == '\t') {
                column = (column / 8 + 1) * 8;
                continue;
            }
            if (byte == '\0') {
                ++column;
                continue;
            }
            Check(next < paint.cells.size(), "a cell for every byte drawn");
            const iw::Cell& cell = paint.cells[next];
            Check(cell.row == static_cast<int>(k) && cell.column == static_cast<int>(column) &&
                      cell.byte == byte,
                  "the cells are the lines' bytes in order, a TAB moving to the next multiple of 8");
            const int16_t fg = cell.foreground;
            Check(fg == in.colors.message || fg == in.colors.quote || fg == in.colors.tagline,
                  "a row in a colour in use");
            Check(cell.foreground == paint.cells[first].foreground, "a row in one colour");
            ++column;
            ++next;
        }
    }
    Check(next == paint.cells.size(), "no cell beyond the lines");
    (void)iw::PlainInitials(to);
    return 0;
}

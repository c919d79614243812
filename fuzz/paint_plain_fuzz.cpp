// PaintPlain on any lines, size and colours: every row drawn holds its line's first columns,
// each in one of the four colours in use.

#include "support/PainterInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const std::string to = in.lines.empty() ? std::string() : in.lines.front();
    const iw::Paint paint = iw::PaintPlain(in.lines, in.size, in.colors, to);
    iw::fuzz::CheckCells(paint, in.size);

    const auto rows = static_cast<size_t>(iw::ColorViewRows(in.size));
    const auto columns = static_cast<size_t>(iw::ColorViewColumns(in.size));
    size_t next = 0;
    for (size_t k = 0; k < std::min(rows, in.lines.size()); ++k) {
        const std::string& line = in.lines[k];
        for (size_t c = 0; c < std::min(line.size(), columns); ++c, ++next) {
            Check(next < paint.cells.size(), "a cell for every byte drawn");
            const iw::Cell& cell = paint.cells[next];
            Check(cell.row == static_cast<int>(k) && cell.column == static_cast<int>(c) &&
                      cell.byte == line[c],
                  "the cells are the lines' bytes in order");
            const int16_t fg = cell.foreground;
            Check(fg == in.colors.message || fg == in.colors.quote || fg == in.colors.tagline,
                  "a row in a colour in use");
            Check(cell.foreground == paint.cells[next - c].foreground, "a row in one colour");
        }
    }
    Check(next == paint.cells.size(), "no cell beyond the lines");
    (void)iw::PlainInitials(to);
    return 0;
}

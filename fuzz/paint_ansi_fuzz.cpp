// PaintAnsi on any lines and size: the cells stay on the grid in palette colours, within their
// line's length, and no ESC is ever drawn.

#include "support/PainterInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const iw::Paint paint = iw::PaintAnsi(in.lines, in.size);
    iw::fuzz::CheckCells(paint, in.size);

    std::vector<size_t> drawn(in.lines.size(), 0);
    for (const iw::Cell& cell : paint.cells) {
        Check(cell.byte != '\x1B', "no ESC is drawn");
        Check(static_cast<size_t>(cell.row) < in.lines.size(), "a row per line");
        ++drawn[static_cast<size_t>(cell.row)];
    }
    for (size_t k = 0; k < drawn.size(); ++k) {
        Check(drawn[k] <= in.lines[k].size(), "no more cells than bytes");
    }
    return 0;
}

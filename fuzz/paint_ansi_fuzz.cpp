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
    std::vector<int> lastColumn(in.lines.size(), -1);
    for (const iw::Cell& cell : paint.cells) {
        Check(cell.byte != '\x1B', "no ESC is drawn");
        Check(static_cast<size_t>(cell.row) < in.lines.size(), "a row per line");
        ++drawn[static_cast<size_t>(cell.row)];
        Check(cell.column > lastColumn[static_cast<size_t>(cell.row)], "cells left to right");
        lastColumn[static_cast<size_t>(cell.row)] = cell.column;
    }
    for (size_t k = 0; k < drawn.size(); ++k) {
        Check(drawn[k] <= in.lines[k].size(), "no more cells than bytes");
    }

    // A whole line is read however few of its columns are drawn, and rows are painted in order:
    // a wider and taller view draws the same cells where the smaller one draws.
    const iw::ClientSize larger { in.size.width + 200, in.size.height + 120 };
    const iw::Paint wide = iw::PaintAnsi(in.lines, larger);
    std::vector<iw::Cell> clipped;
    for (const iw::Cell& cell : wide.cells) {
        if (cell.row < iw::ColorViewRows(in.size) && cell.column < iw::ColorViewColumns(in.size)) {
            clipped.push_back(cell);
        }
    }
    Check(clipped == paint.cells, "a larger view draws the same cells where a smaller one draws");
    return 0;
}

// PaintPcBoard on any lines and size: the cells stay on the grid in palette colours, no row is
// drawn past its line, and no "@X" code with two digits is drawn.

#include "support/PainterInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const iw::Paint paint = iw::PaintPcBoard(in.lines, in.size);
    iw::fuzz::CheckCells(paint, in.size);

    std::vector<int> drawn(in.lines.size(), 0);
    for (const iw::Cell& cell : paint.cells) {
        Check(static_cast<size_t>(cell.row) < in.lines.size(), "a row per line");
        Check(cell.column == drawn[static_cast<size_t>(cell.row)]++, "cells left to right without gaps");
    }
    for (size_t k = 0; k < drawn.size(); ++k) {
        Check(static_cast<size_t>(drawn[k]) <= in.lines[k].size(), "no more cells than bytes");
    }

    // Rows are painted in order: a taller view draws the same rows first.
    const iw::Paint tall = iw::PaintPcBoard(in.lines, iw::ClientSize { in.size.width, in.size.height + 120 });
    std::vector<iw::Cell> clipped;
    for (const iw::Cell& cell : tall.cells) {
        if (cell.row < iw::ColorViewRows(in.size)) {
            clipped.push_back(cell);
        }
    }
    Check(clipped == paint.cells, "a taller view draws the same rows first");
    return 0;
}

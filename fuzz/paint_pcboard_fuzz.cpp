// PaintPcBoard on any lines and size: the cells stay on the grid in palette colours, left to
// right with a gap only to a TAB stop, no row is drawn past its line, and no "@X" code with two
// digits is drawn.

#include "support/PainterInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const iw::Paint paint = iw::PaintPcBoard(in.lines, in.size);
    iw::fuzz::CheckCells(paint, in.size);

    // Left to right; a gap only where a TAB moves to the next multiple of 8 or a NUL draws
    // nothing in its column.
    std::vector<int> reached(in.lines.size(), 0);
    std::vector<size_t> drawn(in.lines.size(), 0);
    for (const iw::Cell& cell : paint.cells) {
        Check(static_cast<size_t>(cell.row) < in.lines.size(), "a row per line");
        const auto row = static_cast<size_t>(cell.row);
        const std::string& line = in.lines[row];
        const bool tabs = line.find('\t') != std::string::npos;
        const bool nuls = line.find('\0') != std::string::npos;
        Check(cell.column == reached[row] ||
                  (cell.column > reached[row] && (nuls || (tabs && cell.column % 8 == 0))),
              "cells left to right, a gap only to a TAB stop");
        reached[row] = cell.column + 1;
        ++drawn[row];
    }
    for (size_t k = 0; k < drawn.size(); ++k) {
        Check(drawn[k] <= in.lines[k].size(), "no more cells than bytes");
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

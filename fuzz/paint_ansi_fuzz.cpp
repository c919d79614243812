// PaintAnsi on any lines and size: the lines played on the 80-column screen give cells on the
// grid in palette colours, in order, within the screen (at most a page below the last line),
// and no ESC is ever drawn.

#include "reader/AnsiScreen.h"
#include "support/PainterInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using iw::fuzz::Check;
    const iw::fuzz::PainterInput in = iw::fuzz::ReadPainterInput(iw::fuzz::Bytes(data, size));
    const iw::Paint paint = iw::PaintAnsi(in.lines, in.size);
    iw::fuzz::CheckCells(paint, in.size);

    const int lastRow = static_cast<int>(in.lines.size()) + iw::AnsiScreen::kPageRows;
    const iw::Cell* previous = nullptr;
    for (const iw::Cell& cell : paint.cells) {
        Check(cell.byte != '\x1B', "no ESC is drawn");
        Check(cell.row < lastRow, "at most a page below the last line");
        Check(cell.column < iw::AnsiScreen::kColumns, "within the screen's columns");
        Check(previous == nullptr || cell.row > previous->row ||
                  (cell.row == previous->row && cell.column > previous->column),
              "cells row by row, left to right");
        previous = &cell;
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

#pragma once
// The input of a painter target: a client size (two little-endian words, each taken modulo
// 2048), the four colours in use (one nibble each, two bytes), then the lines, separated by LF.
// The first line also serves as the to field of the plain painter.

#include "reader/Paint.h"
#include "reader/Painters.h"
#include "support/FuzzChecks.h"

#include <string>
#include <string_view>
#include <vector>

namespace iw::fuzz {

struct PainterInput {
    ClientSize size;
    ColorsInUse colors;
    std::vector<std::string> lines;
};

inline PainterInput ReadPainterInput(std::string_view bytes)
{
    const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    PainterInput input;
    input.size.width = (at(0) | at(1) << 8) % 2048;
    input.size.height = (at(2) | at(3) << 8) % 2048;
    input.colors.background = static_cast<int16_t>(at(4) & 15);
    input.colors.message = static_cast<int16_t>(at(4) >> 4);
    input.colors.quote = static_cast<int16_t>(at(5) & 15);
    input.colors.tagline = static_cast<int16_t>(at(5) >> 4);
    input.lines = SplitAtLf(bytes.substr(std::min<size_t>(6, bytes.size())));
    return input;
}

/// Every cell lies in a drawn row and column, in palette colours; the fill is the message area's.
inline void CheckCells(const Paint& paint, ClientSize size)
{
    const int rows = ColorViewRows(size);
    const int columns = ColorViewColumns(size);
    Check(rows >= 0 && columns >= 0, "the grid is never negative");
    for (const Cell& cell : paint.cells) {
        Check(cell.row >= 0 && cell.row < rows, "a cell in a drawn row");
        Check(cell.column >= 0 && cell.column < columns, "a cell in a drawn column");
        Check(cell.foreground < 16 && cell.background < 16, "cell colours from the palette");
    }
    Check(!paint.fills.empty(), "the message area is filled");
    for (const Fill& fill : paint.fills) {
        Check(fill.color.palette < 16, "fill colours from the palette");
    }
}

} // namespace iw::fuzz

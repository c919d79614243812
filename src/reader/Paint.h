#pragma once
// What the message view's painters compute and the main window draws as it is: rectangles
// filled and outlined, character cells of the colour view, and text runs of the header strip.
// Positions are client pixels of the main window; characters are code page 437 bytes drawn in
// a fixed-pitch font of 8 by 12 pixel cells. Nothing here draws: the widget blits the lists in
// order (fills, then cells, then runs).

#include "program/SettingsRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace iw {

/// The grid of the colour view: row r has its top at y = kFirstRowTop + kCellHeight * r, column
/// c its left edge at x = kFirstColumnLeft + kCellWidth * c.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 12;
inline constexpr int kFirstRowTop = 71;
inline constexpr int kFirstColumnLeft = 6;

/// Client pixels of the window.
struct ClientSize {
    int width = 0;
    int height = 0;
};

/// The rows the colour view draws at most: (height - 93) div 12, never below 0.
int ColorViewRows(ClientSize size);
/// The columns the colour view draws at most: (width - 66) div 8, never below 0.
int ColorViewColumns(ClientSize size);

inline constexpr int RowTop(int row)
{
    return kFirstRowTop + kCellHeight * row;
}
inline constexpr int ColumnLeft(int column)
{
    return kFirstColumnLeft + kCellWidth * column;
}

inline constexpr bool SameRgb(Rgb a, Rgb b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

/// A colour: one of the sixteen of ColorPalette, or a fixed one.
struct PaintColor {
    /// 0 to 15 for a palette colour; -1 for the fixed colour `fixed`.
    int palette = -1;
    Rgb fixed { 0, 0, 0 };

    static PaintColor Palette(int index) { return PaintColor { index, { 0, 0, 0 } }; }
    static PaintColor Fixed(Rgb rgb) { return PaintColor { -1, rgb }; }
    Rgb rgb() const { return palette >= 0 ? ColorPalette[static_cast<size_t>(palette) & 15] : fixed; }
    bool operator==(const PaintColor& other) const
    {
        return palette == other.palette && (palette >= 0 || SameRgb(fixed, other.fixed));
    }
};

/// A filled rectangle with corners (left, top) and (right, bottom) as the window system's
/// rectangle call takes them: the outline, when there is one, runs along the inside of
/// the rectangle from left to right - 1 and from top to bottom - 1.
struct Fill {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    PaintColor color;
    std::optional<PaintColor> outline;
    int outlineWidth = 0;
    bool operator==(const Fill&) const = default;
};

/// One character of the colour view in the cell of `row` and `column` (RowTop, ColumnLeft).
struct Cell {
    int row = 0;
    int column = 0;
    char byte = ' ';
    uint8_t foreground = 15; ///< palette index
    uint8_t background = 0;  ///< palette index; 0 draws no background (the fill shows through)
    /// A character code page 437 lacks (from a UTF-8 text), drawn in place of `byte`; 0 for none.
    char32_t character = 0;
    /// The columns the character takes: 2 for a wide one (East Asian letters, emoji).
    uint8_t span = 1;
    /// An exact colour 0xRRGGBB (256-colour or true colour) drawn in place of the palette index
    /// beside it, which holds the nearest palette colour; -1 for none.
    int32_t foregroundRgb = -1;
    int32_t backgroundRgb = -1;
    bool operator==(const Cell&) const = default;
};

/// Text of the header strip with its top-left corner at (x, y), one 8-pixel cell a byte.
struct TextRun {
    int x = 0;
    int y = 0;
    std::string bytes;
    Rgb foreground { 255, 255, 255 };
    /// The opaque background behind the text; none for a transparent one.
    std::optional<Rgb> background;
};

struct Paint {
    /// The cells' size in whole steps of the 8 by 12 cell: cell (row, column) of a paint with
    /// scale s covers s * 8 by s * 12 pixels from (kFirstColumnLeft + s * 8 * column,
    /// kFirstRowTop + s * 12 * row). Fills and runs are never scaled.
    int cellScale = 1;
    std::vector<Fill> fills;
    std::vector<Cell> cells;
    std::vector<TextRun> runs;
};

} // namespace iw

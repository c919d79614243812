#pragma once
// The colour view as the user reads it: the message area's text laid out once (ViewLayout) for
// the window's width, the zoom and the wrapping chosen, then shown from the row the user has
// scrolled to. A text longer than the view gets a scroll bar at the message area's right edge
// (the columns give way to it) and its position shown on the header strip. The view's size and
// wrapping are the user's choices (program.view), kept in their own file.

#include "reader/Paint.h"
#include "reader/ViewLayout.h"

#include <cstdint>
#include <string>

namespace iw {

struct Program;

/// The pixels the scroll bar takes at the right of the message area, when it is shown.
inline constexpr int kScrollBarRoom = 24;
/// The header strip's row for the view's position, right-aligned at its right end.
inline constexpr int kPositionTextTop = 35;
/// The lines one turn of the mouse wheel scrolls.
inline constexpr int kWheelLines = 3;

/// What the colour view shows for a client size: `rows` rows of `columns` cells of `scale`,
/// from row `top` of the `totalRows` laid out; a scroll bar when they do not fit.
struct ColorViewFrame {
    int rows = 0;
    int columns = 0;
    int scale = 1;
    int totalRows = 0;
    int top = 0;
    bool scrollBar = false;
    /// The most `top` can be: the last rows then fill the view.
    int lastTop() const { return totalRows > rows ? totalRows - rows : 0; }
};

/// The layout of the program's message area, made again only when the text (the area's
/// revision), its marks, the client size, the zoom or the wrapping changed.
class ColorViewCache {
public:
    /// The layout for `size` and its frame (top as the run state holds it, within the rows).
    const ViewLayout& layout(const Program& program, ClientSize size, ColorViewFrame& frame);

private:
    struct Key {
        uint64_t revision = 0;
        int width = 0;
        int height = 0;
        int zoom = 0;
        bool wrap = false;
        bool unicode = false;
        bool pcb = false;
        bool ansi = false;
        ColorCodeSet codes;
        ColorsInUse colors;
        std::string to;
        bool operator==(const Key& other) const;
    };
    bool valid_ = false;
    Key key_;
    ViewLayout layout_;
    ColorViewFrame frame_;
};

/// The frame of the colour view for `size`.
ColorViewFrame FrameColorView(const Program& program, ClientSize size, ColorViewCache& cache);

/// What the colour view draws for a client area of `width` by `height`: the rows from the run
/// state's ViewTop and, when the text does not fit, its position "Line n of N" on the header
/// strip. Empty in the edit view.
Paint ComputeColorView(const Program& program, int width, int height, ColorViewCache& cache);

/// The position text for a frame: "Line " first row shown " of " rows.
std::string ViewPositionText(const ColorViewFrame& frame);

enum class ScrollStep { line_up, line_down, page_up, page_down, home, end };

/// Moves the colour view by `step` (`count` times for a line step), within its rows, and
/// repaints when it moved.
void ScrollColorView(Program& program, ColorViewCache& cache, ClientSize size, ScrollStep step,
                     int count = 1);
/// Shows the colour view from row `top` (kept within its rows), as the scroll bar asks.
void ScrollColorViewTo(Program& program, ColorViewCache& cache, ClientSize size, int top);

/// The View menu's size commands: one step larger, one smaller (1 to 4 times the 8 by 12
/// cell), the normal size. Each is kept for the next run.
void ZoomViewIn(Program& program);
void ZoomViewOut(Program& program);
void ZoomViewNormal(Program& program);
/// The View menu's wrapping command: long lines wrap at the window's width, or not.
void ToggleLineWrap(Program& program);

} // namespace iw

#pragma once
// How the main window's client area is shared out by where the user wants the button bar and
// the drop-down lists (Setup System): a strip of the whole width for the lists (top, bottom or
// none), a column for the bar (left, right or none) between them, and the message view (the
// header strip over the edit view or the colour view) in what is left. Pure geometry, from the
// client size and the controls' own sizes.

#include "program/SystemOptions.h"
#include "reader/Paint.h"

namespace iw {

/// A rectangle in client-area pixels. Width or height may come out zero or negative for a very
/// small client area; the window shows such a control with no size.
struct ControlRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ControlRect&) const = default;
};

/// The bar column is as wide as a bar button; the lists strip as high as a list's field.
inline constexpr int kBarColumnWidth = 64;
inline constexpr int kListsStripHeight = 24;

struct LayoutChoices {
    BarPlace bar = BarPlace::right;
    ListsPlace lists = ListsPlace::bottom;
    bool operator==(const LayoutChoices&) const = default;
};

/// The places the Setup System options name.
LayoutChoices LayoutChoicesOf(const SystemOptions& options);

struct ClientRegions {
    ControlRect bar;   ///< the bar column; no width when the bar is hidden
    ControlRect lists; ///< the lists strip; no height when the lists are hidden
    ControlRect view;  ///< the message view: everything the bar and the lists leave
};

/// The regions of a client area of `width` x `height`. With the defaults (bar right, lists at
/// the bottom) the view is 0, 0, W - 64, H - 24 and the bar column stands above the lists.
ClientRegions DivideClientArea(int width, int height, LayoutChoices choices);

/// The message view's painters draw for a client area with the bar at the right and the lists
/// at the bottom (the header strip and the colour view from the top-left corner, 64 pixels
/// kept free at the right and 24 below). A view placed elsewhere is painted with the painter's
/// origin at its corner and this size: the client size that gives a view of that size.
ClientSize ViewPaintSize(const ControlRect& view);

/// The colour view's scroll bar: inside the outline of the message area's fill, at its right
/// edge, over its whole height, in client pixels of the window.
ControlRect ViewScrollBarRect(const ControlRect& view);

} // namespace iw

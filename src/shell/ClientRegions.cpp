/*
 * Computes where the bar, the lists and the message view stand, and converts a view's rectangle
 * back to the client size its painters expect. The functions keep no state.
 */
#include "shell/ClientRegions.h"

#include "reader/ColorView.h"
#include "reader/Painters.h"

#include <algorithm>

namespace iw {

LayoutChoices LayoutChoicesOf(const SystemOptions& options)
{
    return { options.ButtonBar, options.Lists };
}

// With the defaults, 800 by 600 gives lists 0, 576, 800, 24, bar 736, 0, 64, 576 and view 0, 0,
// 736, 576. Hidden parts keep their all-zero rectangle.
ClientRegions DivideClientArea(int width, int height, LayoutChoices choices)
{
    const bool barShown = choices.bar != BarPlace::hidden;
    const bool listsShown = choices.lists != ListsPlace::hidden;
    const bool listsOnTop = choices.lists == ListsPlace::top;

    ClientRegions regions;
    if (listsShown) {
        regions.lists = { 0, listsOnTop ? 0 : height - kListsStripHeight, width, kListsStripHeight };
    }
    // What the lists leave, from top to bottom.
    const int top = listsOnTop ? kListsStripHeight : 0;
    const int rest = height - (listsShown ? kListsStripHeight : 0);
    if (barShown) {
        const int x = choices.bar == BarPlace::left ? 0 : width - kBarColumnWidth;
        regions.bar = { x, top, kBarColumnWidth, rest };
    }
    regions.view = { choices.bar == BarPlace::left ? kBarColumnWidth : 0, top,
                     width - (barShown ? kBarColumnWidth : 0), rest };
    return regions;
}

// Undoes the default division: a view of 736 by 576 gives 800 by 600.
ClientSize ViewPaintSize(const ControlRect& view)
{
    return { view.width + kBarColumnWidth, view.height + kListsStripHeight };
}

ControlRect ViewScrollBarRect(const ControlRect& view)
{
    // The fill's outline runs along the inside of its rectangle; the bar stands within it.
    const Fill fill = MessageAreaFill(ViewPaintSize(view), PaintColor::Palette(0));
    // Only the fill's geometry is used, so the colour passed does not matter. The fill is relative
    // to the view's corner, hence view.x and view.y are added.
    const int edge = fill.outlineWidth;
    const int barWidth = kScrollBarRoom - 4;
    return { view.x + fill.right - edge - barWidth, view.y + fill.top + edge, barWidth,
             std::max(0, fill.bottom - fill.top - 2 * edge) };
}

} // namespace iw

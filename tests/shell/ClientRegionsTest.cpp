// The client area shared out between the lists, the button bar and the message view, for every
// place Setup System offers.

#include "shell/ClientRegions.h"
#include "support/LayoutCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace iw {
namespace {

using test::EveryChoice;
using test::NameOf;

// Both sides are clamped before multiplying, as two negative sides would otherwise give a positive
// area.
int Area(const ControlRect& r)
{
    return std::max(0, r.width) * std::max(0, r.height);
}

// Rectangles that do not meet give a width or height of 0, but the position is then meaningless.
// The tests use the result only through Area.
ControlRect Intersection(const ControlRect& a, const ControlRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return { left, top, std::max(0, right - left), std::max(0, bottom - top) };
}

// Shared edges count as inside.
bool Inside(const ControlRect& inner, const ControlRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(ClientRegions, DefaultsLeaveTheViewLeftOfTheBarAndAboveTheLists)
{
    // The lists take a 24-pixel strip across the full width, which leaves 474 - 24 = 450. The bar
    // takes 64 of that upper part, which leaves 712 - 64 = 648 for the view.
    const ClientRegions r = DivideClientArea(712, 474, {});
    EXPECT_EQ(r.view, (ControlRect { 0, 0, 648, 450 }));
    EXPECT_EQ(r.bar, (ControlRect { 648, 0, 64, 450 }));
    EXPECT_EQ(r.lists, (ControlRect { 0, 450, 712, 24 }));
    // The painters see the whole client, and the scroll bar stands where it always stood:
    // inside the message area's outline at x W - 86, from y 68, H - 93 high.
    EXPECT_EQ(ViewPaintSize(r.view).width, 712);
    EXPECT_EQ(ViewPaintSize(r.view).height, 474);
    // That is x 626 and width 20, so the scroll bar ends at 646, two pixels short of the view's
    // right edge at 648.
    EXPECT_EQ(ViewScrollBarRect(r.view), (ControlRect { 712 - 86, 68, 20, 474 - 93 }));
}

TEST(ClientRegions, EachChoicePlacesTheRegionsWhereItSays)
{
    struct Case {
        LayoutChoices choices;
        ControlRect bar, lists, view;
    };
    // The eight choices other than the default, which the test above covers. The list strip is
    // taken off first, so the bar starts at y 24 under lists at the top and is 476 high beside
    // either strip. A hidden region is an empty rectangle and its room goes to the others.
    const Case cases[] = {
        { { BarPlace::left, ListsPlace::top }, { 0, 24, 64, 476 }, { 0, 0, 800, 24 }, { 64, 24, 736, 476 } },
        { { BarPlace::left, ListsPlace::bottom },
          { 0, 0, 64, 476 },
          { 0, 476, 800, 24 },
          { 64, 0, 736, 476 } },
        { { BarPlace::left, ListsPlace::hidden }, { 0, 0, 64, 500 }, {}, { 64, 0, 736, 500 } },
        { { BarPlace::right, ListsPlace::top },
          { 736, 24, 64, 476 },
          { 0, 0, 800, 24 },
          { 0, 24, 736, 476 } },
        { { BarPlace::right, ListsPlace::hidden }, { 736, 0, 64, 500 }, {}, { 0, 0, 736, 500 } },
        { { BarPlace::hidden, ListsPlace::top }, {}, { 0, 0, 800, 24 }, { 0, 24, 800, 476 } },
        { { BarPlace::hidden, ListsPlace::bottom }, {}, { 0, 476, 800, 24 }, { 0, 0, 800, 476 } },
        { { BarPlace::hidden, ListsPlace::hidden }, {}, {}, { 0, 0, 800, 500 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.choices));
        const ClientRegions r = DivideClientArea(800, 500, c.choices);
        EXPECT_EQ(r.bar, c.bar);
        EXPECT_EQ(r.lists, c.lists);
        EXPECT_EQ(r.view, c.view);
    }
}

TEST(ClientRegions, RegionsTileTheClientWithoutOverlapForEveryChoiceAndSize)
{
    const std::pair<int, int> sizes[] = { { 712, 474 }, { 632, 434 }, { 1272, 954 }, { 500, 300 } };
    for (const auto& [w, h] : sizes) {
        for (LayoutChoices choices : EveryChoice()) {
            SCOPED_TRACE(NameOf(choices) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const ClientRegions r = DivideClientArea(w, h, choices);
            const ControlRect client { 0, 0, w, h };
            for (const ControlRect& region : { r.bar, r.lists, r.view }) {
                // A hidden region has no area, and its position is of no account.
                if (Area(region) > 0) {
                    EXPECT_TRUE(Inside(region, client));
                }
            }
            EXPECT_EQ(Area(Intersection(r.bar, r.lists)), 0);
            EXPECT_EQ(Area(Intersection(r.bar, r.view)), 0);
            EXPECT_EQ(Area(Intersection(r.lists, r.view)), 0);
            // Together with the checks above this proves a complete tiling: regions inside the
            // client that do not overlap and whose areas add up to the whole leave no gap.
            EXPECT_EQ(Area(r.bar) + Area(r.lists) + Area(r.view), w * h);
            // A region has area exactly when it is chosen to be shown, even in the smallest client
            // here.
            EXPECT_EQ(Area(r.bar) > 0, choices.bar != BarPlace::hidden);
            EXPECT_EQ(Area(r.lists) > 0, choices.lists != ListsPlace::hidden);
        }
    }
}

TEST(ClientRegions, ScrollBarStaysInsideTheViewWhereverTheViewIs)
{
    for (LayoutChoices choices : EveryChoice()) {
        SCOPED_TRACE(NameOf(choices));
        const ClientRegions r = DivideClientArea(712, 474, choices);
        const ControlRect scroll = ViewScrollBarRect(r.view);
        EXPECT_TRUE(Inside(scroll, r.view));
        EXPECT_EQ(Area(Intersection(scroll, r.bar)), 0);
        EXPECT_EQ(Area(Intersection(scroll, r.lists)), 0);
        // At the view's right edge, within the fill's one-pixel outline (which ends one pixel
        // short of the view's right edge), below the header strip.
        EXPECT_EQ(scroll.x + scroll.width, r.view.x + r.view.width - 2);
        EXPECT_EQ(scroll.y, r.view.y + 68);
        EXPECT_EQ(scroll.y + scroll.height, r.view.y + r.view.height - 1);
        const ClientSize paint = ViewPaintSize(r.view);
        // The paint size follows from the view alone, with the bar's 64 and the lists' 24 added
        // even when they are hidden. With no bar the view is 712 wide and the paint width is 776,
        // larger than the client.
        EXPECT_EQ(paint.width - 64, r.view.width);
        EXPECT_EQ(paint.height - 24, r.view.height);
    }
}

TEST(ClientRegions, ChoicesFollowTheSystemOptions)
{
    SystemOptions options;
    // Untouched options must give the same choices as a default LayoutChoices, or the two sets of
    // defaults have drifted apart.
    EXPECT_EQ(LayoutChoicesOf(options), LayoutChoices {});
    options.ButtonBar = BarPlace::hidden;
    options.Lists = ListsPlace::top;
    EXPECT_EQ(LayoutChoicesOf(options), (LayoutChoices { BarPlace::hidden, ListsPlace::top }));
}

} // namespace
} // namespace iw

// Where the main window's controls go as its client area changes size.

#include "shell/MainWindowLayout.h"
#include "support/LayoutCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace iw {
namespace {

using test::EveryChoice;
using test::NameOf;

// A control's id and the rectangle it should be given.
struct Expected {
    int id;
    ControlRect rect;
};

// An empty overlap comes back as the all-zero rectangle, so that results can be compared with ==.
// Rectangles that only touch, and those with no width or a negative one, count as not overlapping.
ControlRect Intersection(const ControlRect& a, const ControlRect& b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return { left, top, right - left, bottom - top };
}

// Edges may coincide: a control that ends where its region ends is inside it.
bool Inside(const ControlRect& inner, const ControlRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The three drop-down lists, from left to right.
bool IsList(int id)
{
    return id == 539 || id == 532 || id == 534;
}

/// The overlap two controls are allowed: the touches the window always had, wherever the bar
/// and the lists stand. The message area's last row lies under lists below it (which cover
/// it), and the small buttons "A" and "O" share one column. Nothing else.
ControlRect AllowedOverlap(const ControlPlacement& a, const ControlPlacement& b)
{
    // The order of the arguments matters: the message area has to come first, as must button 581
    // in the second test. The caller passes them in table order.
    if (a.id == 601 && IsList(b.id)) {
        // In a 640 by 480 client the area runs from y 67 for 390 rows, so its last row is 456,
        // where the lists begin. Lists that start on any other row may not overlap it at all.
        const int row = a.rect.y + a.rect.height - 1;
        return b.rect.y == row ? Intersection(a.rect, b.rect) : ControlRect {};
    }
    if (a.id == 581 && b.id == 582) {
        // At 640 by 480 button 581 covers columns 597 to 618 and 582 starts at 618, which leaves
        // one shared column.
        return { b.rect.x, b.rect.y, 1, b.rect.height };
    }
    return {};
}

/// Checks the placements of one client size and choice: every shown control inside the client
/// (the first bar button's top line may lie one row above its top edge, as it always did), in
/// its region, and no two overlapping beyond AllowedOverlap.
void ExpectTidy(int w, int h, LayoutChoices choices)
{
    // Both calls must get the same size and choices, as the placements are judged against these
    // regions.
    const MainWindowPlacements placements = LayOutMainWindow(w, h, choices);
    const ClientRegions regions = DivideClientArea(w, h, choices);
    const ControlRect client { 0, 0, w, h };
    std::vector<ControlPlacement> shown;
    for (const ControlPlacement& p : placements) {
        SCOPED_TRACE(p.id);
        const ControlDescription* described = FindControl(p.id);
        ASSERT_NE(described, nullptr);
        // The message area is always shown. The lists follow the lists choice, and both kinds of
        // button follow the bar choice.
        const bool expectShown =
            described->kind == ControlKind::message_area ||
            (described->kind == ControlKind::drop_down_list ? choices.lists != ListsPlace::hidden
                                                            : choices.bar != BarPlace::hidden);
        EXPECT_EQ(p.shown, expectShown);
        // Hidden controls still have a rectangle, which may lie over a shown one, so they are left
        // out of the checks below.
        if (!p.shown) {
            continue;
        }
        shown.push_back(p);
        ControlRect r = p.rect;
        // Without lists at the top the first button has y -1 and height 30. Its top row is cut off
        // here, leaving y 0 and height 29. Under lists at the top it starts at 24 and needs no
        // cut.
        if (p.id == 501 && r.y == -1) {
            r = { r.x, 0, r.width, r.height - 1 };
        }
        EXPECT_TRUE(Inside(r, client)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        switch (described->kind) {
        case ControlKind::message_area: {
            // The view, and the one row it reaches under lists below it.
            ControlRect view = regions.view;
            view.height += choices.lists == ListsPlace::bottom ? 1 : 0;
            EXPECT_TRUE(Inside(r, view));
            // The message area must fill the view from side to side, not merely fit in it.
            EXPECT_EQ(r.width, regions.view.width);
            break;
        }
        case ControlKind::drop_down_list:
            EXPECT_TRUE(Inside(r, regions.lists));
            break;
        case ControlKind::bar_button:
        case ControlKind::small_button:
            EXPECT_TRUE(Inside(r, regions.bar));
            break;
        }
    }
    // Takes each pair once with the earlier control first, which is the order AllowedOverlap
    // relies on.
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const ControlPlacement& a = shown[i];
            const ControlPlacement& b = shown[j];
            // The placements come in the order of the controls' table: the message area first.
            EXPECT_EQ(Intersection(a.rect, b.rect), AllowedOverlap(a, b)) << a.id << " and " << b.id;
        }
    }
}

TEST(MainWindowLayout, EveryChoiceKeepsEachControlInItsRegionWithoutOverlap)
{
    // Client sizes of the default windows on 800 x 600 and 1280 x 1024 screens, and a wide one.
    const std::pair<int, int> sizes[] = { { 712, 474 }, { 1192, 898 }, { 1600, 470 } };
    // The sizes need enough height for the fixed button column: with lists at the top the small
    // buttons end at 414 + 22 = 436. They also need more than 350 columns, where the last list
    // starts.
    for (const auto& [w, h] : sizes) {
        for (LayoutChoices choices : EveryChoice()) {
            SCOPED_TRACE(NameOf(choices) + " at " + std::to_string(w) + "x" + std::to_string(h));
            ExpectTidy(w, h, choices);
        }
    }
}

TEST(MainWindowLayout, TheDefaultChoicesAreTheWindowAsItAlwaysWas)
{
    for (const auto& [w, h] : { std::pair { 640, 480 }, std::pair { 712, 474 }, std::pair { 300, 200 } }) {
        const MainWindowPlacements chosen = LayOutMainWindow(w, h, { BarPlace::right, ListsPlace::bottom });
        // Leaving out the choices means the bar at the right and the lists at the bottom.
        EXPECT_EQ(chosen, LayOutMainWindow(w, h));
        // The area ends at 67 + h - 90 = h - 23, one row past the top of the lists at h - 24.
        EXPECT_EQ(PlacementOf(chosen, 601), (ControlRect { 0, 67, w - 64, h - 90 }));
        EXPECT_EQ(PlacementOf(chosen, 534), (ControlRect { 350, h - 24, w - 350, 24 }));
        EXPECT_EQ(PlacementOf(chosen, 580), (ControlRect { w - 64, 389, 16, 16 }));
        // A client too small for its controls hides none of them; 300 by 200 shows that.
        EXPECT_TRUE(
            std::all_of(chosen.begin(), chosen.end(), [](const ControlPlacement& p) { return p.shown; }));
    }
}

TEST(MainWindowLayout, BarAtTheLeftAndListsAtTheTop)
{
    // The list strip pushes everything else down by 24: the message area starts at 67 + 24 = 91
    // and gets the remaining 480 - 91 = 389 rows. The first button starts exactly at 24, without
    // the one-row overhang it has at the top of the client. The last one follows twelve rows of 30
    // later, at 384.
    const Expected expected[] = {
        { 601, { 64, 91, 576, 389 } }, { 501, { 0, 24, 64, 30 } },  { 502, { 0, 54, 64, 30 } },
        { 511, { 0, 384, 64, 30 } },   { 580, { 0, 414, 16, 16 } }, { 581, { 21, 414, 22, 22 } },
        { 582, { 42, 414, 22, 22 } },  { 539, { 0, 0, 175, 24 } },  { 532, { 175, 0, 175, 24 } },
        { 534, { 350, 0, 290, 24 } },
    };
    const MainWindowPlacements placements = LayOutMainWindow(640, 480, { BarPlace::left, ListsPlace::top });
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(PlacementOf(placements, e.id), e.rect);
    }
}

TEST(MainWindowLayout, HiddenBarOrListsGiveTheMessageAreaTheirRoom)
{
    // Without a bar the area is 640 wide, otherwise 576. Its height is 480 - 67 = 413 without
    // lists and 480 - 91 = 389 under them. Above them it is 413 - 24 + 1 = 390, where the extra
    // row is the one that lies beneath the lists.
    const struct {
        LayoutChoices choices;
        ControlRect messageArea;
    } cases[] = {
        { { BarPlace::hidden, ListsPlace::bottom }, { 0, 67, 640, 390 } },
        { { BarPlace::right, ListsPlace::hidden }, { 0, 67, 576, 413 } },
        { { BarPlace::hidden, ListsPlace::hidden }, { 0, 67, 640, 413 } },
        { { BarPlace::left, ListsPlace::hidden }, { 64, 67, 576, 413 } },
        { { BarPlace::hidden, ListsPlace::top }, { 0, 91, 640, 389 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.choices));
        const MainWindowPlacements placements = LayOutMainWindow(640, 480, c.choices);
        EXPECT_EQ(PlacementOf(placements, 601), c.messageArea);
        for (const ControlPlacement& p : placements) {
            // The bar buttons and the small buttons have separate id ranges but are shown or
            // hidden together.
            const bool bar = p.id >= 501 && p.id <= 513;
            const bool small = p.id >= 580 && p.id <= 582;
            if (bar || small) {
                EXPECT_EQ(p.shown, c.choices.bar != BarPlace::hidden) << p.id;
            } else if (IsList(p.id)) {
                EXPECT_EQ(p.shown, c.choices.lists != ListsPlace::hidden) << p.id;
            }
        }
    }
}

TEST(MainWindowLayout, HiddenListsKeepTheirPlacesUnseenAlongTheTopOfTheView)
{
    const MainWindowPlacements placements =
        LayOutMainWindow(640, 480, { BarPlace::left, ListsPlace::hidden });
    // Hidden lists are still laid out, starting at the view's left edge: 64, then 64 + 175 = 239,
    // then 414, with the last one taking the remaining 640 - 414 = 226.
    EXPECT_EQ(PlacementOf(placements, 539), (ControlRect { 64, 0, 175, 24 }));
    EXPECT_EQ(PlacementOf(placements, 532), (ControlRect { 239, 0, 175, 24 }));
    EXPECT_EQ(PlacementOf(placements, 534), (ControlRect { 414, 0, 226, 24 }));
}

TEST(MainWindowLayout, AChoiceIsTakenBeforeTheFirstSizeAndAppliedAfterIt)
{
    MainWindowLayout layout;
    const LayoutChoices left { BarPlace::left, ListsPlace::bottom };
    // Without a size there is nothing to place, so no placements come back, but the choice is
    // remembered.
    EXPECT_FALSE(layout.choose(left)); // no size yet
    EXPECT_EQ(layout.choices(), left);
    const auto first = layout.clientResized(640, 480);
    ASSERT_TRUE(first);
    // The first size already uses the remembered choice: a bar at the left puts its first button
    // at x 0.
    EXPECT_EQ(PlacementOf(*first, 501)->x, 0);

    // Choosing what is already in force gives no placements, which spares the caller from moving
    // controls for nothing.
    EXPECT_FALSE(layout.choose(left)); // the choice in force
    const auto top = layout.choose({ BarPlace::left, ListsPlace::top });
    ASSERT_TRUE(top);
    // A real change lays the window out again at once, using the last size given.
    EXPECT_EQ(*top, LayOutMainWindow(640, 480, { BarPlace::left, ListsPlace::top }));
    EXPECT_FALSE(layout.clientResized(640, 480)); // a new choice is not a new size
    // A new size keeps the latest choice, lists at the top.
    const auto wider = layout.clientResized(700, 480);
    ASSERT_TRUE(wider);
    EXPECT_EQ(*wider, LayOutMainWindow(700, 480, { BarPlace::left, ListsPlace::top }));
}

TEST(MainWindowLayout, EveryControlAtA640By480Client)
{
    // The buttons stand 30 apart in the bar's own order, which is not that of their ids: 512
    // follows 505, and 511 comes last.
    const Expected expected[] = {
        { 601, { 0, 67, 576, 390 } },   { 501, { 576, -1, 64, 30 } },   { 502, { 576, 29, 64, 30 } },
        { 503, { 576, 59, 64, 30 } },   { 504, { 576, 89, 64, 30 } },   { 505, { 576, 119, 64, 30 } },
        { 512, { 576, 149, 64, 30 } },  { 506, { 576, 179, 64, 30 } },  { 509, { 576, 209, 64, 30 } },
        { 513, { 576, 239, 64, 30 } },  { 510, { 576, 269, 64, 30 } },  { 508, { 576, 299, 64, 30 } },
        { 507, { 576, 329, 64, 30 } },  { 511, { 576, 359, 64, 30 } },  { 580, { 576, 389, 16, 16 } },
        { 581, { 597, 389, 22, 22 } },  { 582, { 618, 389, 22, 22 } },  { 539, { 0, 456, 175, 24 } },
        { 532, { 175, 456, 175, 24 } }, { 534, { 350, 456, 290, 24 } },
    };
    const MainWindowPlacements placements = LayOutMainWindow(640, 480);
    // Equal counts make sure that no control is placed without being checked here.
    ASSERT_EQ(std::size(expected), placements.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(PlacementOf(placements, e.id), e.rect);
    }
}

TEST(MainWindowLayout, NarrowClientGivesTheMessageListNoWidthAndStillPlacesEverything)
{
    const MainWindowPlacements placements = LayOutMainWindow(300, 200);
    // The last list takes what is left after 350 columns, 300 - 350 = -50. The width is passed on
    // negative and not clamped, so whoever uses the rectangle has to cope with that.
    EXPECT_EQ(PlacementOf(placements, 534), (ControlRect { 350, 176, -50, 24 }));
    EXPECT_EQ(PlacementOf(placements, 601), (ControlRect { 0, 67, 236, 110 }));
    // The bar does not shrink: in a client 200 high this button lies wholly below the bottom edge.
    EXPECT_EQ(PlacementOf(placements, 511), (ControlRect { 236, 359, 64, 30 }));
    // The small buttons stay at y 389 whatever the height.
    EXPECT_EQ(PlacementOf(placements, 582), (ControlRect { 278, 389, 22, 22 }));
    // 350 is the limit at which the width is exactly 0.
    const MainWindowPlacements exactly350 = LayOutMainWindow(350, 300);
    EXPECT_EQ(PlacementOf(exactly350, 534)->width, 0);
}

TEST(MainWindowLayout, ControlsTableHoldsEachControlOnceWithItsMadeAtPlace)
{
    std::set<int> ids;
    for (const ControlDescription& c : MainWindowControls()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    }
    EXPECT_EQ(ids.size(), 20u);
    // madeAt is the place a control is created at and differs from its laid-out one: the area is
    // 573 wide here but 576 in a 640 by 480 client.
    EXPECT_EQ(FindControl(601)->madeAt, (ControlRect { 0, 67, 573, 345 }));
    EXPECT_EQ(FindControl(539)->madeAt, (ControlRect { 2, 414, 164, 24 }));
    EXPECT_EQ(FindControl(532)->madeAt, (ControlRect { 168, 414, 143, 24 }));
    EXPECT_EQ(FindControl(534)->madeAt, (ControlRect { 313, 414, 323, 24 }));
    EXPECT_EQ(FindControl(580)->madeAt.x, 573);
    EXPECT_EQ(FindControl(581)->madeAt.x, 594);
    EXPECT_EQ(FindControl(582)->madeAt.x, 615);
    // Directly below the thirteen bar buttons: 13 * 30 = 390, one more than the laid-out 389.
    EXPECT_EQ(FindControl(582)->madeAt.y, 390);
    // Button positions follow their place in kBarButtonOrder, so the table and that order have to
    // be changed together.
    for (size_t row = 0; row < kBarButtonOrder.size(); ++row) {
        const ControlDescription* button = FindControl(kBarButtonOrder[row]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->kind, ControlKind::bar_button);
        EXPECT_EQ(button->madeAt.x, 573);
        EXPECT_EQ(button->madeAt.y, static_cast<int>(row) * 30);
    }
    EXPECT_EQ(FindControl(511)->label, "Exit");
    EXPECT_EQ(FindControl(512)->label, "DB");
    EXPECT_EQ(FindControl(581)->label, "A");
    EXPECT_EQ(FindControl(530), nullptr); // a hidden list, never shown
}

TEST(MainWindowLayout, BarOrderIsTopToBottom)
{
    const MainWindowPlacements placements = LayOutMainWindow(700, 500);
    // One step of 30 above the first button, whose top is at -1.
    int y = -31;
    for (int id : { 501, 502, 503, 504, 505, 512, 506, 509, 513, 510, 508, 507, 511 }) {
        const int top = PlacementOf(placements, id)->y;
        EXPECT_EQ(top, y + 30) << id;
        y = top;
    }
}

TEST(MainWindowLayout, OnlyANewSizeIsHandled)
{
    MainWindowLayout layout;
    EXPECT_FALSE(layout.hasSize());
    // Any first size is new and gives placements.
    ASSERT_TRUE(layout.clientResized(640, 480));
    EXPECT_FALSE(layout.clientResized(640, 480));
    const auto taller = layout.clientResized(640, 481);
    ASSERT_TRUE(taller);
    // The lists stay at the bottom edge: 481 - 24 = 457.
    EXPECT_EQ(PlacementOf(*taller, 539)->y, 457);
    EXPECT_FALSE(layout.clientResized(640, 481));
    // A change in either direction is enough; here only the width differs.
    EXPECT_TRUE(layout.clientResized(641, 481));
    EXPECT_EQ(layout.width(), 641);
    EXPECT_EQ(layout.height(), 481);
}

} // namespace
} // namespace iw

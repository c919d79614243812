// Where the main window's controls go as its client area changes size.

#include "shell/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace iw {
namespace {

struct Expected {
    int id;
    ControlRect rect;
};

TEST(MainWindowLayout, EveryControlAtA640By480Client)
{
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
    ASSERT_EQ(std::size(expected), placements.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(PlacementOf(placements, e.id), e.rect);
    }
}

TEST(MainWindowLayout, NarrowClientGivesTheMessageListNoWidthAndStillPlacesEverything)
{
    const MainWindowPlacements placements = LayOutMainWindow(300, 200);
    EXPECT_EQ(PlacementOf(placements, 534), (ControlRect { 350, 176, -50, 24 }));
    EXPECT_EQ(PlacementOf(placements, 601), (ControlRect { 0, 67, 236, 110 }));
    EXPECT_EQ(PlacementOf(placements, 511), (ControlRect { 236, 359, 64, 30 }));
    // The small buttons stay at y 389 whatever the height.
    EXPECT_EQ(PlacementOf(placements, 582), (ControlRect { 278, 389, 22, 22 }));
    const MainWindowPlacements exactly350 = LayOutMainWindow(350, 300);
    EXPECT_EQ(PlacementOf(exactly350, 534)->width, 0);
}

TEST(MainWindowLayout, ControlsTableHoldsEachControlOnceWithItsMadeAtPlace)
{
    std::set<int> ids;
    for (const ControlSpec& c : MainWindowControls()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(FindControl(601)->madeAt, (ControlRect { 0, 67, 573, 345 }));
    EXPECT_EQ(FindControl(539)->madeAt, (ControlRect { 2, 414, 164, 24 }));
    EXPECT_EQ(FindControl(532)->madeAt, (ControlRect { 168, 414, 143, 24 }));
    EXPECT_EQ(FindControl(534)->madeAt, (ControlRect { 313, 414, 323, 24 }));
    EXPECT_EQ(FindControl(580)->madeAt.x, 573);
    EXPECT_EQ(FindControl(581)->madeAt.x, 594);
    EXPECT_EQ(FindControl(582)->madeAt.x, 615);
    EXPECT_EQ(FindControl(582)->madeAt.y, 390);
    for (size_t row = 0; row < kBarButtonOrder.size(); ++row) {
        const ControlSpec* button = FindControl(kBarButtonOrder[row]);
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
    ASSERT_TRUE(layout.clientResized(640, 480));
    EXPECT_FALSE(layout.clientResized(640, 480));
    const auto taller = layout.clientResized(640, 481);
    ASSERT_TRUE(taller);
    EXPECT_EQ(PlacementOf(*taller, 539)->y, 457);
    EXPECT_FALSE(layout.clientResized(640, 481));
    EXPECT_TRUE(layout.clientResized(641, 481));
    EXPECT_EQ(layout.width(), 641);
    EXPECT_EQ(layout.height(), 481);
}

} // namespace
} // namespace iw

// The clock in the main window's title.

#include "shell/TitleClock.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

LocalTime At(int hour, int minute)
{
    return { 1994, 3, 7, hour, minute, 0 };
}

// A tick's parity alone picks the text. Hours run on a twelve-hour clock with no am or pm and no
// leading zero, while minutes keep two digits: 13:07 gives 1:07 and 23:59 gives 11:59. Midnight
// stays 0:00 and is not turned into 12:00. The last case is the largest uint16_t, an odd number,
// so it gives the name.
TEST(TitleClock, OddTicksShowTheNameAndEvenTicksTheDateAndTime)
{
    struct Case {
        uint16_t tick;
        LocalTime time;
        const char* title;
    } cases[] = {
        { 1, At(9, 5), "Inkwagon v1.09" },
        { 2, At(9, 5), "The date is 3-7-1994 and the time is 9:05" },
        { 4, At(13, 7), "The date is 3-7-1994 and the time is 1:07" },
        { 6, At(0, 0), "The date is 3-7-1994 and the time is 0:00" },
        { 8, At(12, 30), "The date is 3-7-1994 and the time is 12:30" },
        { 10, At(23, 59), "The date is 3-7-1994 and the time is 11:59" },
        { 12, { 2025, 12, 31, 10, 10, 0 }, "The date is 12-31-2025 and the time is 10:10" },
        { 65535, At(9, 5), "Inkwagon v1.09" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TitleClockText(c.tick, c.time), c.title);
    }
}

TEST(TitleClock, CountsTicksFromItsStart)
{
    TitleClock clock;
    EXPECT_EQ(clock.tick(At(9, 5)), "Inkwagon v1.09");
    EXPECT_EQ(clock.tick(At(9, 5)), "The date is 3-7-1994 and the time is 9:05");
    EXPECT_EQ(clock.ticks(), 2);
    // A restart sets the count back to 0, so the next tick is number 1, odd again, and shows the
    // name.
    clock.restart();
    EXPECT_EQ(clock.ticks(), 0);
    EXPECT_EQ(clock.tick(At(9, 5)), "Inkwagon v1.09");
}

} // namespace
} // namespace iw

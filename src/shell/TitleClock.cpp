/*
 * Chooses the window title from a tick count, so the text alternates with each tick.
 */
#include "shell/TitleClock.h"

#include "shell/Settings.h"

namespace iw {

std::string TitleClockText(uint16_t tick, const LocalTime& time)
{
    if (tick % 2 != 0) {
        return std::string(kWindowTitle);
    }
    const int hour = time.hour > 12 ? time.hour - 12 : time.hour;
    std::string minutes = std::to_string(time.minute);
    // Only the minutes are padded, so 14:05 shows as "2:05".
    if (minutes.size() < 2) {
        minutes.insert(0, 1, '0');
    }
    return "The date is " + std::to_string(time.month) + "-" + std::to_string(time.day) + "-" +
           std::to_string(time.year) + " and the time is " + std::to_string(hour) + ":" + minutes;
}

std::string TitleClock::tick(const LocalTime& now)
{
    // Counting comes first, so the first tick after a restart is 1 and shows the program's name.
    // Wrapping from 65535 to 0 keeps odd and even alternating.
    ++ticks_;
    return TitleClockText(ticks_, now);
}

} // namespace iw

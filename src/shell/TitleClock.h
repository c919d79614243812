#pragma once
// The clock in the main window's title: every tick (ten seconds apart) the title changes
// between the program's name and version and the date and time.

#include "platform/Clock.h"

#include <cstdint>
#include <string>

namespace iw {

/// How often the title clock ticks.
inline constexpr int kTitleClockIntervalMs = 10000;

/// The title for tick number `tick`: odd ticks give "Inkwagon v1.09", even ticks
/// "The date is M-D-YYYY and the time is h:mm" on a 12-hour clock without AM or PM (hours 13 to
/// 23 show as 1 to 11, 0 to 12 as they are).
std::string TitleClockText(uint16_t tick, const LocalTime& time);

/// The tick counter: 0 when the clock starts, one up per tick (16 bits, wrapping).
class TitleClock {
public:
    void restart() { ticks_ = 0; }
    /// Counts one tick and gives the title for it.
    std::string tick(const LocalTime& now);
    uint16_t ticks() const { return ticks_; }

private:
    uint16_t ticks_ = 0;
};

} // namespace iw

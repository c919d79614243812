/*
 * Reads the system time and splits it into local calendar fields.
 */
#include "platform/Clock.h"

#include <ctime>

namespace iw {

LocalTime SystemClock::now() const
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0; tm_gmtoff is seconds, so 7200 gives 120.
    return LocalTime { tm.tm_year + 1900,
                       tm.tm_mon + 1,
                       tm.tm_mday,
                       tm.tm_hour,
                       tm.tm_min,
                       tm.tm_sec,
                       static_cast<int>(tm.tm_gmtoff / 60) };
}

} // namespace iw

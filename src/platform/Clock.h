#pragma once
// The local date and time, for the title clock and the date and time of new messages.

namespace iw {

struct LocalTime {
    int year = 0;   ///< four digits, e.g. 1994
    int month = 0;  ///< 1 to 12
    int day = 0;    ///< 1 to 31
    int hour = 0;   ///< 0 to 23
    int minute = 0; ///< 0 to 59
    int second = 0; ///< 0 to 59
    /// How far the local zone is from UTC, in minutes (east positive), at that moment.
    int utcOffsetMinutes = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

/// The system's clock, in the local time zone.
class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

} // namespace iw

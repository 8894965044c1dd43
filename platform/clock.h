#pragma once

#include <cstdint>

namespace platform {

struct Calendar_Time {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t Unix_Time() const = 0;
    // The same moment in the user's local time zone.
    virtual Calendar_Time Local_Time() const = 0;
};

}  // namespace platform

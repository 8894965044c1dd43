/*
 * Reads the system time as whole seconds since 1970 and as local calendar fields from localtime_r.
 */
#include "platform/posix/system_clock.h"

#include <ctime>

namespace platform {

std::int64_t System_Clock::Unix_Time() const { return static_cast<std::int64_t>(std::time(nullptr)); }

Calendar_Time System_Clock::Local_Time() const {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    Calendar_Time t;
    // tm_year counts from 1900 and tm_mon from 0; tm_wday is 0 for Sunday.
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.weekday = parts.tm_wday;
    return t;
}

}  // namespace platform

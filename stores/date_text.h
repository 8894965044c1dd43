#pragma once

#include <string>

#include "platform/clock.h"

namespace stores {

// "09-Mar-97": the day, the English month abbreviation and the year's last two digits.
std::string Date_Text(const platform::Calendar_Time& when);
// "14:05:09" on the 24-hour clock.
std::string Time_Text(const platform::Calendar_Time& when);

}  // namespace stores

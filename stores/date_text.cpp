/*
 * Formats calendar times as day-month-year and hour:minute:second text built from two-digit
 * pieces.
 */
#include "stores/date_text.h"

#include <cstdio>

namespace stores {
namespace {

std::string Two_Digits(int value) {
    char text[8];
    // Keeps the last two digits, even of a negative value: 1997 gives 97, and -3 gives ((-3 % 100)
    // + 100) % 100 = 97.
    std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
    return text;
}

}  // namespace

std::string Date_Text(const platform::Calendar_Time& when) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1 to 12 prints as Jan instead of reading past the table.
    const int month = when.month >= 1 && when.month <= 12 ? when.month : 1;
    return Two_Digits(when.day) + "-" + months[month - 1] + "-" + Two_Digits(when.year);
}

std::string Time_Text(const platform::Calendar_Time& when) {
    return Two_Digits(when.hour) + ":" + Two_Digits(when.minute) + ":" + Two_Digits(when.second);
}

}  // namespace stores

/*
 * Clock that reads the computer's current time on each call, keeping no state.
 */
#pragma once

#include "platform/clock.h"

namespace platform {

class System_Clock : public Clock {
public:
    std::int64_t Unix_Time() const override;
    Calendar_Time Local_Time() const override;
};

}  // namespace platform

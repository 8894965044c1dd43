#pragma once

#include <functional>
#include <optional>

#include "core/run_error.h"

namespace test_support {

// The error the action threw, or nothing when it ran through; any other
// exception goes on to fail the test.
inline std::optional<core::Run_Error> Error_Of(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::Run_Error& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace test_support

#pragma once

#include <optional>
#include <type_traits>

#include "app/program.h"
#include "core/run_error.h"
#include "stores/file_failure.h"

namespace app {

// Runs a handler's engine call. A run-time failure (a file that cannot be read
// or written, a refused entry) is shown as the file-failure message and the
// window goes on; any other error passes to the handler's trap. Returns
// whether the call succeeded: true or false for a call without a result, the
// result or nothing for one with a result.
template <class Body>
auto Run_Slot(Program& program, Body&& body) {
    using Result = decltype(body());
    const auto show = [&program](const core::Run_Error& error) {
        stores::Store_Context context = program.Store_Context();
        stores::Show_File_Failure(context, error);
    };
    if constexpr (std::is_void_v<Result>) {
        try {
            body();
            return true;
        } catch (const core::Run_Error& error) {
            show(error);
            return false;
        }
    } else {
        try {
            return std::optional<Result>(body());
        } catch (const core::Run_Error& error) {
            show(error);
            return std::optional<Result>();
        }
    }
}

}  // namespace app

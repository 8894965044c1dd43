#pragma once

#include <new>
#include <optional>
#include <string>

#include "core/report_error.h"
#include "core/run_error.h"

namespace core {

// Runs body; an unexpected error escaping it is reported under the procedure's
// own name, and the program ends. `line`, when given, is the last numbered line
// the procedure passed (only the save flow keeps one).
template <class Body>
auto Trap(Error_Reporter& reporter, const char* procedure, Body&& body, const int* line = nullptr) -> decltype(body()) {
    const auto at = [line]() -> std::optional<int> {
        if (line) return *line;
        return std::nullopt;
    };
    try {
        return body();
    } catch (const Run_Error& e) {
        reporter.Report_Error(e.Source(), procedure, e.Number(), e.Full_Text(), at());
    } catch (const std::bad_alloc&) {
        reporter.Report_Error(Program_Name, procedure, Err_Out_Of_Memory, "Out of memory", at());
    } catch (const std::exception& e) {
        reporter.Report_Error(Program_Name, procedure, Err_Internal, e.what(), at());
    }
}

}  // namespace core

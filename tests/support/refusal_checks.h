#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"

namespace test_support {

// Runs an operation that must refuse a malformed store: an "invalid file
// format" error whose detail names the file and the problem. `accepted` says
// what was wrong when the operation went through.
template <class Operation>
void Expect_Malformed(Operation&& operation, const std::string& file, const std::string& problem_part,
                      const char* accepted) {
    try {
        operation();
        ADD_FAILURE() << accepted;
    } catch (const core::Run_Error& e) {
        EXPECT_EQ(e.Number(), core::Err_Invalid_File_Format);
        EXPECT_NE(e.Detail().find(file), std::string::npos) << e.Detail();
        EXPECT_NE(e.Detail().find(problem_part), std::string::npos) << e.Detail();
    }
}

}  // namespace test_support

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

// Path of a real file written by another program, in the shared fixture folder.
inline std::string Real_Fixture(const std::string& relative) {
    return std::string(MARKSTOW_REAL_FIXTURES) + "/" + relative;
}

inline bool Real_Fixtures_Present() { return std::filesystem::is_directory(MARKSTOW_REAL_FIXTURES); }

}  // namespace test_support

// Skips the test with a message when the real fixtures are not on this machine.
#define MARKSTOW_REQUIRE_REAL_FIXTURES()                                                   \
    do {                                                                                   \
        if (!test_support::Real_Fixtures_Present())                                        \
            GTEST_SKIP() << "real fixtures not found at " << MARKSTOW_REAL_FIXTURES;        \
    } while (0)

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test_support {

// Path of a real file written by another program, in the shared fixture folder.
// The build found that folder (MARKSTOW_HAVE_REAL_FIXTURES), so a file missing
// from it fails the test rather than letting it pass on an empty read.
inline std::string Real_Fixture(const std::string& relative) {
    const std::string path = std::string(MARKSTOW_REAL_FIXTURES) + "/" + relative;
    if (!std::filesystem::exists(path)) ADD_FAILURE() << "real fixture missing: " << path;
    return path;
}

}  // namespace test_support

// Skips the test when the build found no real fixtures; the configure said so once.
#define MARKSTOW_REQUIRE_REAL_FIXTURES()                                      \
    do {                                                                      \
        if (!MARKSTOW_HAVE_REAL_FIXTURES) GTEST_SKIP() << "no real fixtures"; \
    } while (0)

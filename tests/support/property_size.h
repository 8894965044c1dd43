#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test_support {

// How many random cases a property test tries. MARKSTOW_PROPERTY_SIZE=full (as
// `scripts/test.sh --full` sets it) gives `full`, the count that hunts for rare
// faults; unset or "quick" gives `quick`, enough to run every path of the
// property in a second or so, so that the everyday suite takes seconds. Any
// other value fails the test rather than quietly running the small size.
inline int Property_Cases(int full, int quick) {
    const char* size = std::getenv("MARKSTOW_PROPERTY_SIZE");
    if (size == nullptr || std::string(size).empty() || std::string(size) == "quick") return quick;
    if (std::string(size) == "full") return full;
    ADD_FAILURE() << "MARKSTOW_PROPERTY_SIZE is \"" << size << "\", not quick or full";
    return quick;
}

}  // namespace test_support

#pragma once

#include <optional>
#include <string>

namespace platform {

// The desktop's own choosers, behind one interface so tests answer them.
class Pickers {
public:
    virtual ~Pickers() = default;
    // A folder chosen starting in `start`, or nothing when the user cancelled.
    virtual std::optional<std::string> Directory(const std::string& title, const std::string& start) = 0;
};

}  // namespace platform

#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Looks up an environment variable: its value, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
Environment System_Environment();

}  // namespace platform

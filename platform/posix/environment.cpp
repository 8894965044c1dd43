/*
 * Wraps getenv as an Environment; a name that is empty or contains '=' is answered with nothing
 * without calling getenv.
 */
#include "platform/posix/environment.h"

#include <cstdlib>

namespace platform {

Environment System_Environment() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

}  // namespace platform

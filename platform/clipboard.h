#pragma once

#include <optional>
#include <string>

namespace platform {

// The desktop's clipboard, text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text as UTF-8, or nothing when it holds no text (or text a
    // password manager marked as secret, which is never read).
    virtual std::optional<std::string> Text() const = 0;
};

}  // namespace platform

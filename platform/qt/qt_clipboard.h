#pragma once

#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace platform::qt {

// The desktop clipboard through QGuiApplication::clipboard(); needs a running
// QGuiApplication.
class Qt_Clipboard : public Clipboard {
public:
    std::optional<std::string> Text() const override;
};

}  // namespace platform::qt

#pragma once

#include <QMetaObject>
#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace platform::qt {

// The desktop clipboard through QGuiApplication::clipboard(); needs a running
// QGuiApplication. Where the platform says when the clipboard changes, the
// text read is kept until it does, so a watch that looks every few seconds at
// an unchanged clipboard asks its owner for nothing.
class Qt_Clipboard : public Clipboard {
public:
    Qt_Clipboard();
    ~Qt_Clipboard() override;
    Qt_Clipboard(const Qt_Clipboard&) = delete;
    Qt_Clipboard& operator=(const Qt_Clipboard&) = delete;

    std::optional<std::string> Text() const override;

private:
    bool keep_ = false;  // the platform reports every change
    QMetaObject::Connection changed_;
    mutable std::optional<std::optional<std::string>> kept_;
};

}  // namespace platform::qt

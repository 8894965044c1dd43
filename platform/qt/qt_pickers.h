#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "platform/pickers.h"

namespace platform::qt {

// The desktop's own choosers, over the main window once it exists.
class Qt_Pickers : public Pickers {
public:
    explicit Qt_Pickers(QWidget* parent = nullptr) : parent_(parent) {}

    void Set_Parent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> Directory(const std::string& title, const std::string& start) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace platform::qt

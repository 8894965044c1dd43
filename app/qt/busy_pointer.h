#pragma once

#include <QApplication>

namespace app {

// The hourglass while a handler works, the normal pointer again on every way out.
class Busy_Pointer {
public:
    Busy_Pointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy_Pointer() { QApplication::restoreOverrideCursor(); }
    Busy_Pointer(const Busy_Pointer&) = delete;
    Busy_Pointer& operator=(const Busy_Pointer&) = delete;
};

}  // namespace app

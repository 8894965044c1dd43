#pragma once

#include <QString>

#include <memory>

#include "platform/help.h"

class QTextBrowser;
class QWidget;

namespace platform::qt {

// The manual compiled in as ":/docs/manual.html", in a window of its own that
// is made the first time it is shown.
class Help_Browser : public Help_Window {
public:
    Help_Browser();
    ~Help_Browser() override;
    Help_Browser(const Help_Browser&) = delete;
    Help_Browser& operator=(const Help_Browser&) = delete;

    void Show_Contents() override;
    void Show_Context(int context) override;
    void Close() override;

    // The window, or null before it was first shown (for tests and the main window).
    QWidget* Window() const { return window_.get(); }
    QTextBrowser* Browser() const { return browser_; }

private:
    void Ensure_Window();
    void Bring_Up();

    std::unique_ptr<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
};

// Where the manual is compiled in.
QString Manual_Resource();

}  // namespace platform::qt

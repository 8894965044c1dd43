#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

#include "platform/help.h"

class QLabel;
class QLineEdit;
class QTextBrowser;
class QWidget;

namespace platform::qt {

// Where a window that would like `wanted` as its size stands: over the middle
// of `over` (the window it belongs to), shrunk and moved so its whole frame
// (`frame` around the returned client rectangle) lies inside `available`.
QRect Place_Inside(QSize wanted, QMargins frame, QRect over, QRect available);

// The manual compiled in as ":/docs/manual.html", in a window of its own that
// is made the first time it is shown, with a find bar (Ctrl+F).
class Help_Browser : public Help_Window {
public:
    Help_Browser();
    ~Help_Browser() override;
    Help_Browser(const Help_Browser&) = delete;
    Help_Browser& operator=(const Help_Browser&) = delete;

    void Show_Contents() override;
    void Show_Context(int context) override;
    void Close() override;

    // The window the help opens over and on the screen of; without one, the active window.
    void Set_Main_Window(QWidget* main) { main_ = main; }

    // The find bar: opened with the focus in its text, or closed.
    void Open_Find_Bar();
    void Close_Find_Bar();
    // The next (or previous) match of the find bar's text, wrapping around the
    // manual; false, and "Not found" in the bar, when there is none.
    bool Find_Next();
    bool Find_Previous();

    // The window, or null before it was first shown (for tests and the main window).
    QWidget* Window() const { return window_.get(); }
    QTextBrowser* Browser() const { return browser_; }
    QWidget* Find_Bar() const { return find_bar_; }
    QLineEdit* Find_Text() const { return find_text_; }
    QLabel* Find_Status() const { return find_status_; }

private:
    void Ensure_Window();
    void Build_Find_Bar();
    void Bring_Up();
    void Keep_Inside();
    void Keep_Inside_Once_Framed(int tries);
    bool Find(bool backward, bool from_match_start);

    std::unique_ptr<QWidget> window_;
    QPointer<QWidget> main_;
    QTextBrowser* browser_ = nullptr;
    QWidget* find_bar_ = nullptr;
    QLineEdit* find_text_ = nullptr;
    QLabel* find_status_ = nullptr;
    bool placed_ = false;
};

// Where the manual is compiled in.
QString Manual_Resource();

}  // namespace platform::qt

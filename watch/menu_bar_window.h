#pragma once

#include <QMainWindow>
#include <functional>

class QAction;

namespace watch {

// What the menu-bar window's menus do; the main window provides them.
struct Menu_Bar_Commands {
    std::function<void()> URL;       // bring the main window back
    std::function<void()> Exit;      // close the program
    std::function<void()> Contents;  // the manual
    std::function<void()> About;
    std::function<void(int left, int top)> Closed;  // where it stood, in pixels, when it closed normal
};

// The small window of a caption and a menu bar ("&URL", "E&xit", "&Help"),
// kept above other windows while the main window is open.
class Menu_Bar_Window : public QMainWindow {
public:
    explicit Menu_Bar_Window(Menu_Bar_Commands commands);

    // Above other windows while the main window is normal, else not; never takes the focus.
    void Stay_On_Top(bool on_top);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Menu_Bar_Commands commands_;
};

}  // namespace watch

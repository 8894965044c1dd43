#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>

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

    // Puts the shown window at `stored` (its frame's top left, in pixels), or
    // with nothing stored in the top right corner of the screen `main_window`
    // is on, clear of panels.
    void Place(std::optional<QPoint> stored, const QWidget* main_window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Move_To_Corner();
    void Corner_Once_Framed(int tries);

    Menu_Bar_Commands commands_;
    QPointer<const QWidget> corner_of_;  // whose screen's corner the window was put in
};

}  // namespace watch

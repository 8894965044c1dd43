#pragma once

#include <functional>
#include <memory>

#include "app/program.h"
#include "platform/help.h"
#include "watch/qt/menu_bar_window.h"
#include "watch/qt/tray_icon.h"

class QMainWindow;

namespace app {

// Where the main window shows itself besides the task bar: the tray icon and
// the menu-bar window, and where a minimised window goes.
class Window_Presence {
public:
    struct Calls {
        std::function<void()> Show_Window;  // bring the main window forward
        std::function<void()> Grab;         // the tray's grab: the Bookmark tab's Grab Clipboard
    };
    Window_Presence(QMainWindow& window, Program& program, platform::Help_Window& help, Calls calls);
    ~Window_Presence();

    void Show_Tray(bool shown);
    void Show_Menu_Bar(bool shown);
    // Minimised with the tray or menu-bar option, the window goes there; with a
    // tray option but no tray on the desktop it stays in the task bar, said once.
    void Minimised_Away();
    // Back from minimised: the menu-bar window stays above it again.
    void Restored();
    // The window closes: the icon and the menu-bar window go with it.
    void Close();
    watch::Menu_Bar_Window* Menu_Bar() const { return menu_bar_.get(); }

private:
    QMainWindow& window_;
    Program& program_;
    platform::Help_Window& help_;
    Calls calls_;
    watch::Tray_Icon tray_;
    std::unique_ptr<watch::Menu_Bar_Window> menu_bar_;
    bool told_no_tray_ = false;
};

}  // namespace app

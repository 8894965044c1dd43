#pragma once

#include "app/program.h"
#include "app/qt/main_window_controls.h"
#include "app/window_state.h"
#include "platform/clipboard.h"
#include "platform/help.h"
#include "platform/pickers.h"

class QPushButton;
class QWidget;

namespace app {

// The desktop services the window talks to; tests give it scripted ones.
struct Window_Services {
    platform::Clipboard& Clipboard;
    platform::Help_Window& Help;
    platform::Pickers& Pickers;
};

// What every page works on: the program, the services, the window's controls
// and its flags. A page reaches the window only through its own calls.
struct Page_Context {
    Program& program;
    Window_Services services;
    Controls& c;
    Window_State& window;
};

enum Tab { Bookmark_Tab, File_Tab, Folder_Tab, Settings_Tab, Popup_Tab };

// What the window does when a tab comes up: its default button and, once
// started, the control that takes the focus.
struct Tab_Shown {
    QPushButton* Default_Button = nullptr;
    QWidget* Focus = nullptr;
};

}  // namespace app

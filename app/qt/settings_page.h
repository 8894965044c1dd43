#pragma once

#include <cstddef>
#include <functional>

#include <QObject>

#include "app/qt/page_context.h"

namespace app {

// The option boxes, on the Settings tab and the Popup tab alike: each runs its
// click, ticked or cleared by the user or by the program.
class Settings_Page : public QObject {
public:
    struct Calls {
        std::function<void(bool shown)> Menu_Bar;
        std::function<void(bool shown)> Tray;
        std::function<void(bool on)> Watch;  // the clipboard watch starts or stops
    };
    Settings_Page(QObject* parent, Page_Context context, Calls calls);

    // Connects the boxes that tab holds, once it is built.
    void Connect(int tab);
    // The boxes show what the options hold; showing them is not a change.
    void Show_Options();
    // The Settings tab: the FTP file's box follows whether there is one.
    Tab_Shown Shown();

private:
    void Setting_Click(std::size_t index);

    Page_Context context_;
    Calls calls_;
};

}  // namespace app

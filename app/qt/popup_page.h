#pragma once

#include <cstddef>
#include <functional>

#include <QObject>

#include "app/qt/page_context.h"
#include "app/window_settings.h"

class QLineEdit;

namespace app {

// The Popup tab and the clipboard watch it sets: which URL prefixes pop the
// minimised window up, the watch's delay and size, and its look at the
// clipboard every second (Timer2).
class Popup_Page : public QObject {
public:
    struct Calls {
        std::function<bool()> Away;    // the window is minimised or hidden
        std::function<void()> Pop_Up;  // a watched URL was copied: grab it and come forward
    };
    Popup_Page(QObject* parent, Page_Context context, Calls calls);

    void Connect();
    // The delay and size boxes show what the options hold.
    void Show_Numbers();
    // Lists the prefixes.
    Tab_Shown Shown();
    // The tab's controls follow the watch (Tab_5).
    void Tab_5(bool enable);

private:
    void Show_Popup_Note();
    void PopupCommand_Click(std::size_t index);
    void PopupNew_Click();
    void Watch_Box_Done(QLineEdit* box, const Watch_Setting& setting);
    void Timer2_Timer();

    Page_Context context_;
    Calls calls_;
    int watch_countdown_ = 0;  // ticks of Timer2 before the clipboard is looked at again
};

}  // namespace app

#pragma once

#include <QKeySequence>

#include "app/qt/main_window_controls.h"
#include "platform/help.h"

class QAbstractButton;
class QMainWindow;

namespace app {

// The keys a desktop program of today answers, beside the menus' own letters:
// quit, help for the shown tab, every tab in turn, save.
void Connect_Keys(QMainWindow& window, Controls& c, platform::Help_Window& help);

// A tab caption and a button of the shown tab may share a mnemonic ("Settin&gs"
// and "&Grab Clipboard"): the button of the tab the user is looking at wins, so
// Alt+G grabs instead of leaving the Bookmark tab. Nothing when no shown,
// enabled button of that tab has the key.
QAbstractButton* Button_With_Mnemonic(const Controls& c, const QKeySequence& key);

}  // namespace app

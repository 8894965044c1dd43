#pragma once

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

namespace watch {

// What the tray icon's clicks and menu do; the main window provides them. An
// entry whose command is empty is not offered.
struct Tray_Commands {
    std::function<void()> Show;   // a left click, and "Show Markstow"
    std::function<void()> Grab;   // "Grab Clipboard"
    std::function<void()> About;  // "About Markstow"
    std::function<void()> Exit;   // "Exit"
    // The notification area went away while the icon stood in it: a window
    // hidden there has to come back, or nothing would bring it back.
    std::function<void()> Tray_Lost;
};

// Whether the desktop has a notification area now.
using Tray_Source = std::function<bool()>;
bool Desktop_Has_Tray();

// The notification-area icon, tip "Click for Markstow": a left click shows
// the window, the right button opens the menu. A panel may come after the
// program or be restarted, so the tray is followed while the icon is wanted:
// the icon goes up whenever a tray is there.
class Tray_Icon {
public:
    explicit Tray_Icon(Tray_Commands commands, Tray_Source source = Desktop_Has_Tray, int check_ms = 2000);
    ~Tray_Icon();
    Tray_Icon(const Tray_Icon&) = delete;
    Tray_Icon& operator=(const Tray_Icon&) = delete;

    // The icon is wanted: up now if there is a tray, else as soon as one appears.
    void Add(const QIcon& icon);
    // Not wanted any more.
    void Remove();

    // Whether the icon stands in a tray now.
    bool Shown() const { return icon_ && icon_->isVisible(); }
    // For tests: the icon while it is up, and its menu.
    QSystemTrayIcon* Icon() const { return icon_.get(); }
    QMenu* Menu() const { return menu_.get(); }

private:
    void Follow_Tray();
    void Put_Up();
    void Take_Down();

    Tray_Commands commands_;
    Tray_Source source_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QTimer check_;
    QIcon picture_;
    bool wanted_ = false;
};

}  // namespace watch

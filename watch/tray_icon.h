#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

namespace watch {

// The notification-area icon, tip "Click for Markstow": a left click and a
// right click each call their handler.
class Tray_Icon {
public:
    Tray_Icon(std::function<void()> left_click, std::function<void()> right_click);
    ~Tray_Icon();
    Tray_Icon(const Tray_Icon&) = delete;
    Tray_Icon& operator=(const Tray_Icon&) = delete;

    // Whether the desktop has a notification area to put the icon in.
    static bool Available();
    void Add(const QIcon& icon);
    void Remove();

private:
    std::function<void()> left_click_;
    std::function<void()> right_click_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace watch

/*
 * Manages the tray icon and the menu-bar window alongside the main window. The constructor gives
 * the tray its commands: show the window, show it and grab, open the About box, quit through
 * close, and show the window if it is hidden. Show_Tray and Show_Menu_Bar add or remove the icon
 * and the menu-bar window. Minimised_Away and Restored switch the menu-bar window's stay-on-top
 * and hide a minimised window when the tray is up, and Close removes both.
 */
#include "app/qt/window_presence.h"

#include <optional>

#include <QMainWindow>
#include <QTimer>

#include "app/qt/about_box.h"
#include "app/qt/run_slot.h"
#include "app/twips.h"
#include "app/window_messages.h"
#include "app/window_settings.h"

namespace app {

Window_Presence::Window_Presence(QMainWindow& window, Program& program, platform::Help_Window& help, Calls calls)
    : window_(window),
      program_(program),
      help_(help),
      calls_(std::move(calls)),
      tray_(watch::Tray_Commands{[this] { calls_.Show_Window(); },
                                 [this] {
                                     calls_.Show_Window();
                                     calls_.Grab();
                                 },
                                 [this] { Make_About_Box(&window_)->show(); },
                                 // Shown first, so the amended-entry question has its window.
                                 [this] {
                                     calls_.Show_Window();
                                     window_.close();
                                 },
                                 [this] {
                                     // The window is only brought forward when it is not visible;
                                     // a visible window is left as it is.
                                     if (!window_.isVisible()) calls_.Show_Window();
                                 }}) {}

Window_Presence::~Window_Presence() = default;

void Window_Presence::Show_Tray(bool shown) {
    if (!shown) {
        tray_.Remove();
        return;
    }
    // Without a tray the icon goes up once one appears; minimising meanwhile says
    // why the window stays in the task bar.
    tray_.Add(window_.windowIcon());
}

void Window_Presence::Show_Menu_Bar(bool shown) {
    if (!shown) {
        if (menu_bar_) menu_bar_->close();
        return;
    }
    // t converts pixels to twips when the place is stored, and back again when it is read.
    const int t = Twips_Per_Pixel(window_.logicalDpiX());
    // The menu-bar window is created once and reused; closing it keeps the object alive for the
    // next show.
    if (!menu_bar_) {
        watch::Menu_Bar_Commands commands;
        commands.URL = [this] { calls_.Show_Window(); };
        commands.Exit = [this] { window_.close(); };
        commands.Contents = [this] { help_.Show_Contents(); };
        commands.About = [this] { Show_About_Box(menu_bar_.get()); };
        commands.Closed = [this, t](int left, int top) {
            // The place is stored in twips, widened to 64 bits: at 15 twips per pixel, a left edge
            // of 100 px is stored as 1500.
            Run_Slot(program_, [&] { Write_Menu_Bar_Place(program_.store, {1LL * left * t, 1LL * top * t}); });
        };
        menu_bar_ = std::make_unique<watch::Menu_Bar_Window>(std::move(commands));
        menu_bar_->setWindowIcon(window_.windowIcon());
    }
    const bool first_show = !menu_bar_->isVisible();
    // The menu-bar window stays above the main window only while the main window is not minimised.
    menu_bar_->Stay_On_Top(!window_.isMinimized());
    menu_bar_->show();
    // A window that was already visible is only raised, not moved.
    if (!first_show) return;
    // Placed once shown, when the window manager's frame is known, so the caption stays on screen.
    // With no place stored, the top right corner of the main window's screen.
    std::optional<QPoint> place;
    if (const std::optional<Menu_Bar_Place> stored = Read_Menu_Bar_Place(program_.store))
        place = QPoint(static_cast<int>(stored->Left) / t, static_cast<int>(stored->Top) / t);
    // The timer is parented to the menu-bar window, so the placing is dropped if that window is
    // destroyed first.
    QTimer::singleShot(0, menu_bar_.get(), [this, place] { menu_bar_->Place(place, &window_); });
}

void Window_Presence::Minimised_Away() {
    if (program_.options.Minimise_To_Menu_Bar) Show_Menu_Bar(true);
    if (menu_bar_) menu_bar_->Stay_On_Top(false);
    if (!program_.options.Minimise_To_System_Tray) return;
    if (tray_.Shown()) {
        // The hide waits one pass of the event loop and is skipped if the window was restored in
        // the meantime.
        QTimer::singleShot(0, &window_, [this] {
            if (window_.isMinimized()) window_.hide();
        });
    } else if (!told_no_tray_) {
        // The flag limits the no-tray message to once for this Window_Presence.
        told_no_tray_ = true;
        platform::Tell(program_.dialogs, messages::No_Tray, platform::Icon::Information);
    }
}

void Window_Presence::Restored() {
    if (menu_bar_) menu_bar_->Stay_On_Top(true);
}

void Window_Presence::Close() {
    tray_.Remove();
    if (menu_bar_) menu_bar_->close();
}

}  // namespace app

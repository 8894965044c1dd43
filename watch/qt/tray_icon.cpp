/*
 * Keeps a tray icon and its menu in step with a desktop tray that can come and go. The constructor
 * builds the menu once. Add marks the icon wanted and calls Follow_Tray at once and then on each
 * timer tick. Follow_Tray makes a fresh QSystemTrayIcon when the source reports a tray, and
 * destroys it and calls Tray_Lost when the tray goes. Remove clears the wish, stops the timer and
 * takes the icon down.
 */
#include "watch/qt/tray_icon.h"

namespace watch {

bool Desktop_Has_Tray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

Tray_Icon::Tray_Icon(Tray_Commands commands, Tray_Source source, int check_ms)
    : commands_(std::move(commands)), source_(std::move(source)), menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName("Tray_Menu");
    const struct {
        const char* name;
        const char* caption;
        // The command is a reference into commands_, so the lambda that captures it stays valid
        // for as long as this object lives.
        const std::function<void()>& command;
    } entries[] = {{"Tray_Show", "Show Markstow", commands_.Show},
                   {"Tray_Grab", "Grab Clipboard", commands_.Grab},
                   {"Tray_About", "About Markstow", commands_.About},
                   {"Tray_Exit", "Exit", commands_.Exit}};
    for (const auto& entry : entries) {
        // An empty command gets no menu item, so the menu can hold fewer than four entries.
        if (!entry.command) continue;
        QAction* action = menu_->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(entry.name);
        QObject::connect(action, &QAction::triggered, menu_.get(), [&command = entry.command] { command(); });
    }
    check_.setInterval(check_ms);
    QObject::connect(&check_, &QTimer::timeout, [this] { Follow_Tray(); });
}

Tray_Icon::~Tray_Icon() = default;

void Tray_Icon::Add(const QIcon& icon) {
    picture_ = icon;
    wanted_ = true;
    // An icon already up takes the new picture now; Put_Up gives picture_ to any later icon.
    if (icon_) icon_->setIcon(icon);
    Follow_Tray();
    check_.start();
}

void Tray_Icon::Remove() {
    wanted_ = false;
    check_.stop();
    Take_Down();
}

void Tray_Icon::Follow_Tray() {
    // Once Remove has run, nothing is put up or reported lost, whatever the source says.
    if (!wanted_) return;
    const bool present = source_();
    if (present && !icon_) {
        Put_Up();
    } else if (!present && icon_) {
        Take_Down();
        if (commands_.Tray_Lost) commands_.Tray_Lost();
    }
}

void Tray_Icon::Put_Up() {
    // A new icon each time a tray appears: one made for a tray that went away
    // is not embedded in its successor.
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setObjectName("Tray_Icon");
    icon_->setContextMenu(menu_.get());
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        // The right button opens the menu by itself.
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && commands_.Show)
            commands_.Show();
    });
    icon_->setIcon(picture_);
    icon_->setToolTip(QStringLiteral("Click for Markstow"));
    icon_->show();
}

void Tray_Icon::Take_Down() { icon_.reset(); }

}  // namespace watch

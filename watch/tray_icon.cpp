/*
 * Wraps a QSystemTrayIcon built on the first Add: a click or double click calls the left handler,
 * a context request calls the right one. Remove only hides it, so a later Add reuses the same
 * icon.
 */
#include "watch/tray_icon.h"

namespace watch {

Tray_Icon::Tray_Icon(std::function<void()> left_click, std::function<void()> right_click)
    : left_click_(std::move(left_click)), right_click_(std::move(right_click)) {}

Tray_Icon::~Tray_Icon() = default;

bool Tray_Icon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void Tray_Icon::Add(const QIcon& icon) {
    // Built only once, so repeated Add calls keep a single connection and no handler fires twice.
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        icon_->setObjectName("Tray_Icon");
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                left_click_();
            else if (reason == QSystemTrayIcon::Context)
                right_click_();
        });
    }
    icon_->setIcon(icon);
    icon_->setToolTip(QStringLiteral("Click for Markstow"));
    icon_->show();
}

void Tray_Icon::Remove() {
    if (icon_) icon_->hide();
}

}  // namespace watch

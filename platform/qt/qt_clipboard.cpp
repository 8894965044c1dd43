#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/qt_strings.h"

namespace platform::qt {

namespace {

std::optional<std::string> Read_Text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data == nullptr) return std::nullopt;
    // Password managers mark what they copy; a watcher that reads every new
    // clipboard must never pick a password up as a bookmark.
    if (data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret") return std::nullopt;
    if (!data->hasText()) return std::nullopt;
    const QString text = data->text();
    if (text.isEmpty()) return std::nullopt;
    return To_Std(text);
}

}  // namespace

Qt_Clipboard::Qt_Clipboard() {
    // The X11 platform hears of every new owner of the clipboard; the offscreen
    // one owns it itself. Elsewhere every look reads the clipboard.
    const QString platform = QGuiApplication::platformName();
    keep_ = platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
    if (keep_)
        changed_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { kept_.reset(); });
}

Qt_Clipboard::~Qt_Clipboard() { QObject::disconnect(changed_); }

std::optional<std::string> Qt_Clipboard::Text() const {
    if (keep_ && kept_) return *kept_;
    std::optional<std::string> text = Read_Text();
    if (keep_) kept_ = text;
    return text;
}

}  // namespace platform::qt

#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/qt_strings.h"

namespace platform::qt {

std::optional<std::string> Qt_Clipboard::Text() const {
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

}  // namespace platform::qt

#include "platform/qt/qt_pickers.h"

#include <QFileDialog>

#include "platform/qt/qt_strings.h"

namespace platform::qt {

std::optional<std::string> Qt_Pickers::Directory(const std::string& title, const std::string& start) {
    const QString chosen = QFileDialog::getExistingDirectory(parent_.data(), To_QString(title), To_QString(start));
    if (chosen.isEmpty()) return std::nullopt;
    return To_Std(chosen);
}

}  // namespace platform::qt

#include "platform/qt/qt_pickers.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QtMath>

#include "platform/qt/colour_number.h"
#include "platform/qt/qt_strings.h"

namespace platform::qt {

namespace {

// "*.htm; *.html" as Qt's space-separated list, or empty when it names nothing.
QString Qt_Patterns(const QString& patterns) {
    QStringList kept;
    for (const QString& part : patterns.split(QLatin1Char(';'))) {
        QString pattern = part.trimmed();
        if (pattern.isEmpty()) continue;
        // Qt matches "*.*" only against names with a dot; the filter means every file.
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        if (!kept.contains(pattern)) kept.append(pattern);
    }
    return kept.join(QLatin1Char(' '));
}

QString Qt_Filter(const QString& description, const QString& patterns) {
    QString words = description.trimmed();
    // The description usually repeats its patterns in brackets, written for
    // people ("*.htm,*.html"); Qt reads the last bracket as the patterns to match.
    const int open = words.lastIndexOf(QLatin1Char('('));
    if (words.endsWith(QLatin1Char(')')) && open >= 0 && words.indexOf(QLatin1Char('*'), open) >= 0)
        words = words.left(open).trimmed();
    const QString bracket = QLatin1Char('(') + patterns + QLatin1Char(')');
    return words.isEmpty() ? bracket : words + QLatin1Char(' ') + bracket;
}

}  // namespace

QString Start_Folder(const std::string& wanted) {
    const QString folder = To_QString(wanted);
    // Never the working folder, which for a program started from a menu is
    // wherever the desktop happened to be: a relative folder (the folder of a
    // bare file name is ".") would name it.
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QFileInfo(folder).isDir()) return QDir::homePath();
    return folder;
}

Name_Filters To_Name_Filters(const std::string& filter, int filter_index) {
    Name_Filters result;
    const QStringList parts = To_QString(filter).split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = Qt_Patterns(parts[i + 1]);
        if (patterns.isEmpty()) continue;
        result.filters.append(Qt_Filter(parts[i], patterns));
        if (i / 2 + 1 == filter_index) result.selected = result.filters.back();
    }
    if (result.selected.isEmpty() && !result.filters.isEmpty()) result.selected = result.filters.front();
    return result;
}

std::unique_ptr<QFileDialog> Build_Open_Dialog(const Open_File_Request& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, To_QString(request.title));
    // Desktop choosers asked to open a file insist that it exists; Qt's own
    // takes a new name when the request allows one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const Name_Filters filters = To_Name_Filters(request.filter, request.filter_index);
    if (!filters.filters.isEmpty()) {
        dialog->setNameFilters(filters.filters);
        dialog->selectNameFilter(filters.selected);
    }
    dialog->setDirectory(Start_Folder(request.start_folder));
    if (!request.proposed_name.empty()) dialog->selectFile(To_QString(request.proposed_name));
    // Qt drops the leading dot itself.
    dialog->setDefaultSuffix(To_QString(request.default_extension));
    return dialog;
}

std::unique_ptr<QFontDialog> Build_Font_Dialog(const Font_Choice& current, QWidget* parent) {
    auto dialog = std::make_unique<QFontDialog>(parent);
    QFont font = dialog->currentFont();
    if (!current.name.empty()) font.setFamily(To_QString(current.name));
    if (current.size > 0) font.setPointSize(current.size);
    dialog->setCurrentFont(font);
    return dialog;
}

Font_Choice Font_Choice_Of(const QFont& font) {
    Font_Choice choice;
    choice.name = To_Std(font.family());
    choice.size = qRound(font.pointSizeF());
    return choice;
}

std::unique_ptr<QColorDialog> Build_Colour_Dialog(long current, QWidget* parent) {
    auto dialog = std::make_unique<QColorDialog>(parent);
    if (current != 0) dialog->setCurrentColor(From_Colour_Number(current));
    return dialog;
}

std::optional<std::string> Qt_Pickers::Directory(const std::string& title, const std::string& start) {
    const QString chosen = QFileDialog::getExistingDirectory(parent_.data(), To_QString(title), Start_Folder(start));
    if (chosen.isEmpty()) return std::nullopt;
    return To_Std(chosen);
}

std::optional<std::string> Qt_Pickers::Open_File(const Open_File_Request& request) {
    const auto dialog = Build_Open_Dialog(request, parent_.data());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return To_Std(QFileInfo(chosen.front()).absoluteFilePath());
}

std::optional<Font_Choice> Qt_Pickers::Font(const Font_Choice& current) {
    const auto dialog = Build_Font_Dialog(current, parent_.data());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return Font_Choice_Of(dialog->selectedFont());
}

std::optional<long> Qt_Pickers::Colour(long current) {
    const auto dialog = Build_Colour_Dialog(current, parent_.data());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return To_Colour_Number(dialog->selectedColor());
}

std::optional<std::string> Qt_Pickers::Input(const std::string& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, QStringLiteral("Markstow"), To_QString(prompt),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return To_Std(text);
}

}  // namespace platform::qt

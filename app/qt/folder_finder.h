#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_paths.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;

namespace app {

// The folders a folder list shows, as listed (indented by level).
std::vector<std::string> Listed_Folders(const QComboBox& combo);
// The chosen folder's path ("Reading › Linux"); "" when none is chosen.
std::string Chosen_Folder_Path(const QComboBox& combo);

// Typing on a folder list opens a search under it: the folders whose names
// hold the typed text (ignoring case and accents), each shown with its path.
// Enter, or a click, picks the highlighted one; Escape closes it.
class Folder_Finder : public QObject {
public:
    Folder_Finder(QComboBox* combo, std::function<void(int)> pick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(const QString& typed);
    void Show_Matches();
    void Pick();

    QComboBox* combo_;
    std::function<void(int)> pick_;
    QFrame* popup_;
    QLineEdit* box_;
    QListWidget* list_;
    std::optional<Folder_Search> search_;
    std::vector<std::size_t> shown_;  // the list index of each match shown
};

}  // namespace app

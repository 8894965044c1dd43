/*
 * Reads a folder combo's rows as strings and adds a type-to-search popup under it. The event
 * filter on the combo turns a plain printable key into Open. Open builds a Folder_Search over the
 * rows as listed and shows a frame below the combo holding a line edit and a match list. Each edit
 * reruns Show_Matches, which keeps each shown match's combo index in shown_. Pick hands that index
 * to the pick callback. The same filter on the line edit handles Enter, Escape and the arrow keys
 * there.
 */
#include "app/qt/folder_finder.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt/qt_strings.h"

namespace app {

using platform::qt::To_QString;
using platform::qt::To_Std;

std::vector<std::string> Listed_Folders(const QComboBox& combo) {
    std::vector<std::string> listed;
    listed.reserve(static_cast<std::size_t>(combo.count()));
    // Each row is taken as displayed, indentation included, so indexes here match the combo's.
    for (int i = 0; i < combo.count(); ++i) listed.push_back(To_Std(combo.itemText(i)));
    return listed;
}

std::string Chosen_Folder_Path(const QComboBox& combo) {
    const int chosen = combo.currentIndex();
    // currentIndex is -1 when nothing is chosen, which gives an empty path.
    return chosen < 0 ? std::string() : Listed_Folder_Path(Listed_Folders(combo), static_cast<std::size_t>(chosen));
}

Folder_Finder::Folder_Finder(QComboBox* combo, std::function<void(int)> pick)
    : QObject(combo), combo_(combo), pick_(std::move(pick)) {
    // A Qt::Popup frame closes when the user clicks outside it.
    popup_ = new QFrame(combo, Qt::Popup);
    popup_->setObjectName(combo->objectName() + QStringLiteral("_Search"));
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(2, 2, 2, 2);
    box_ = new QLineEdit(popup_);
    box_->setObjectName(QStringLiteral("Folder_Search"));
    box_->setPlaceholderText(QStringLiteral("Find a folder"));
    list_ = new QListWidget(popup_);
    list_->setObjectName(QStringLiteral("Folder_Matches"));
    layout->addWidget(box_);
    layout->addWidget(list_);
    combo->installEventFilter(this);
    // The box is filtered too, so Enter, Escape and the arrows work while typing in it.
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::textChanged, this, [this] { Show_Matches(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { Pick(); });
    connect(list_, &QListWidget::itemClicked, this, [this] { Pick(); });
}

bool Folder_Finder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == combo_) {
        // A letter typed on the list starts a search; keys that move or open the list keep their use.
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Keys with Ctrl, Alt or Meta, empty or unprintable text, and a space all pass through to
        // the combo. For example, "a" opens the search holding "a", while Ctrl+C is left alone.
        if (!plain || text.isEmpty() || !text.at(0).isPrint() || text == QStringLiteral(" ")) return false;
        Open(text);
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Pick(); return true;
    case Qt::Key_Escape: popup_->hide(); return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = key->key() == Qt::Key_Down ? 1 : -1;
        // The row is held within the list. On row 0, Up asks for -1 and stays at 0; with no row
        // chosen (-1), Down gives 0; on an empty list the upper bound is max(0, -1) = 0.
        const int row = std::clamp(list_->currentRow() + step, 0, std::max(0, list_->count() - 1));
        list_->setCurrentRow(row);
        return true;
    }
    default: return false;
    }
}

void Folder_Finder::Open(const QString& typed) {
    if (popup_->isVisible()) {  // keys that came before the search box had the focus
        box_->setText(box_->text() + typed);
        return;
    }
    // Built when opened: the list is read again after every file chosen.
    search_.emplace(Listed_Folders(*combo_));
    const QPoint below = combo_->mapToGlobal(QPoint(0, combo_->height()));
    // The popup is at least as wide as the combo, and at least 40 average characters.
    const int width = std::max(combo_->width(), box_->fontMetrics().averageCharWidth() * 40);
    // The height is nine times the line edit's preferred height.
    popup_->setGeometry(below.x(), below.y(), width, box_->sizeHint().height() * 9);
    box_->setText(typed);
    Show_Matches();
    popup_->show();
    box_->setFocus();
}

void Folder_Finder::Show_Matches() {
    list_->clear();
    shown_.clear();
    // Before the first Open there is no search, and the list stays empty.
    if (!search_) return;
    for (const Folder_Search::Match& match : search_->Find(To_Std(box_->text()))) {
        shown_.push_back(match.index);
        list_->addItem(To_QString(match.path));
    }
    // The first match is highlighted, so Enter picks it without an arrow key.
    if (!shown_.empty()) list_->setCurrentRow(0);
}

void Folder_Finder::Pick() {
    const int row = list_->currentRow();
    // The popup closes even when nothing is picked.
    popup_->hide();
    // This guards against no highlighted row, or a row outside the recorded matches.
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
    pick_(static_cast<int>(shown_[static_cast<std::size_t>(row)]));
    // Focus goes back to the combo so typing there can start a new search.
    combo_->setFocus();
}

}  // namespace app

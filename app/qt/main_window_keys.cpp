/*
 * Installs the main window's keyboard shortcuts and settles mnemonic clashes between tab captions
 * and buttons. Connect_Keys gives the Exit action Ctrl+Q, then creates shortcuts owned by the
 * window for context help, stepping through tabs and saving. Button_With_Mnemonic searches only
 * the page of the current tab for a visible, enabled button whose caption mnemonic matches the
 * key.
 */
#include "app/qt/main_window_keys.h"

#include <algorithm>
#include <iterator>

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace app {

void Connect_Keys(QMainWindow& window, Controls& c, platform::Help_Window& help) {
    // The same path as Exit, the amended-entry question included. Spelled out:
    // not every desktop's theme gives "quit" a key.
    c.Markstow_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Each shortcut is a child of the window, so it lives and dies with it and fires whatever
    // control has the focus.
    const auto key = [&window](const QKeySequence& sequence, auto&& act) {
        auto* shortcut = new QShortcut(sequence, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, std::forward<decltype(act)>(act));
    };
    QTabWidget* tabs = c.TabStrip1;
    key(QKeySequence::HelpContents, [tabs, &help] {
        const int tab = tabs->currentIndex();
        // A tab index with no entry in the topic table shows no help.
        if (tab >= 0 && tab < static_cast<int>(std::size(platform::help::Tab_Topics)))
            help.Show_Context(platform::help::Tab_Topics[tab]);
    });
    // Every tab in turn, whichever control has the focus.
    const auto step = [tabs](int by) {
        const int count = tabs->count();
        // Adding count keeps the sum from going negative before the modulo; with 5 tabs, stepping
        // back from tab 0 gives (0 - 1 + 5) % 5 = 4.
        tabs->setCurrentIndex((tabs->currentIndex() + by + count) % count);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(1); });
    // Qt may report Shift+Tab as Backtab, so both spellings step backwards.
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(-1); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [step] { step(-1); });
    QPushButton* save = c.Save_URL_0;
    key(QKeySequence::Save, [save] {
        // Clicking only an enabled button keeps Ctrl+S from saving when the button would refuse.
        if (save->isEnabled()) save->click();
    });
}

QAbstractButton* Button_With_Mnemonic(const Controls& c, const QKeySequence& key) {
    // currentIndex is -1 when no tab is current; clamping to 0 then searches the first page.
    QWidget* page = c.Pages[static_cast<std::size_t>(std::max(0, c.TabStrip1->currentIndex()))];
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == key) return button;
    return nullptr;
}

}  // namespace app

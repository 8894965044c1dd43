/*
 * Shows the compiled-in manual in a separate top-level window that is built on first use, with a
 * hidden find bar under the text. Showing builds the window and, the first time, places it over
 * the main window with Place_Inside. Once the window manager reports the real frame, the window is
 * moved back onto the screen if that frame overhangs. Searches go through Find, which starts from
 * the browser's cursor, wraps once around the document and reports wrapping or failure in the
 * status label.
 */
#include "platform/qt/help_browser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace platform::qt {

namespace {

// Enter and Shift+Enter in the find bar's text: the line edit itself would
// take both as one "return pressed".
class Enter_Keys : public QObject {
public:
    Enter_Keys(QObject* parent, std::function<void(bool shift)> pressed)
        : QObject(parent), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses are taken; other events go on to the line edit as usual.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys return false, so the line edit still gets them.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        pressed_(key->modifiers() & Qt::ShiftModifier);
        return true;
    }

private:
    std::function<void(bool)> pressed_;
};

// The window manager's frame around a window; none before it was first shown.
QMargins Frame_Of(const QWidget* window) {
    if (!window) return {};
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    // Each margin is how far the outer frame reaches past the client area; a window not yet shown
    // has equal rectangles and so zero margins.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The size the help window asks for the first time it is placed.
constexpr QSize Wanted_Size(640, 560);

}  // namespace

QString Manual_Resource() { return QStringLiteral(":/docs/manual.html"); }

QRect Place_Inside(QSize wanted, QMargins frame, QRect over, QRect available) {
    // The client area must leave room for the frame: available 0..999 across, with 2-pixel side
    // frames, leaves 2..997.
    const QRect room = available.marginsRemoved(frame);
    // Shrunk first so it always fits, which lets the moves below only slide it.
    QRect place(QPoint(), wanted.boundedTo(room.size()));
    place.moveCenter(over.isValid() ? over.center() : room.center());
    // A 640-wide window centred at x=900 would end past 997, so it slides left until its right
    // edge is at 997.
    if (place.right() > room.right()) place.moveRight(room.right());
    if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
    if (place.left() < room.left()) place.moveLeft(room.left());
    if (place.top() < room.top()) place.moveTop(room.top());
    return place;
}

Help_Browser::Help_Browser() = default;

Help_Browser::~Help_Browser() = default;

void Help_Browser::Ensure_Window() {
    // Built once; later calls reuse the window, keeping its size and place.
    if (window_) return;
    // Top level, with no parent: the manual stays open beside the main window
    // and over a message box that opened it.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("Help_Window"));
    window_->setWindowTitle(QStringLiteral("Markstow Help"));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    browser_ = new QTextBrowser(window_.get());
    browser_->setObjectName(QStringLiteral("Help_Text"));
    // Links to the web open in the user's browser; the manual's own links stay here.
    browser_->setOpenExternalLinks(true);
    // Prefixing "qrc" turns ":/docs/manual.html" into the resource URL "qrc:/docs/manual.html".
    browser_->setSource(QUrl(QStringLiteral("qrc") + Manual_Resource()));
    layout->addWidget(browser_);
    Build_Find_Bar();
    layout->addWidget(find_bar_);
    window_->resize(Wanted_Size);
}

void Help_Browser::Build_Find_Bar() {
    find_bar_ = new QWidget(window_.get());
    find_bar_->setObjectName(QStringLiteral("Find_Bar"));
    auto* row = new QHBoxLayout(find_bar_);
    auto* caption = new QLabel(QStringLiteral("&Find:"), find_bar_);
    find_text_ = new QLineEdit(find_bar_);
    find_text_->setObjectName(QStringLiteral("Find_Text"));
    find_text_->setClearButtonEnabled(true);
    find_text_->setToolTip(
        QStringLiteral("Type a word to find in the manual; Enter finds the next place, "
                       "Shift+Enter the one before"));
    caption->setBuddy(find_text_);
    auto* previous = new QPushButton(QStringLiteral("&Previous"), find_bar_);
    previous->setObjectName(QStringLiteral("Find_Previous"));
    previous->setToolTip(QStringLiteral("Find the place before (Shift+F3)"));
    auto* next = new QPushButton(QStringLiteral("&Next"), find_bar_);
    next->setObjectName(QStringLiteral("Find_Next"));
    next->setToolTip(QStringLiteral("Find the next place (F3)"));
    find_status_ = new QLabel(find_bar_);
    find_status_->setObjectName(QStringLiteral("Find_Status"));
    auto* close = new QPushButton(QStringLiteral("Close"), find_bar_);
    close->setObjectName(QStringLiteral("Find_Close"));
    close->setToolTip(QStringLiteral("Close the find bar (Escape)"));
    // None of them becomes an automatic default button for Enter to press; Enter in the text goes
    // to Enter_Keys.
    for (QPushButton* button : {previous, next, close}) button->setAutoDefault(false);
    row->addWidget(caption);
    row->addWidget(find_text_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(find_status_);
    row->addWidget(close);
    find_bar_->hide();

    // Connected with the find bar as context, so the connections end when it is destroyed.
    QObject::connect(previous, &QPushButton::clicked, find_bar_, [this] { Find_Previous(); });
    QObject::connect(next, &QPushButton::clicked, find_bar_, [this] { Find_Next(); });
    QObject::connect(close, &QPushButton::clicked, find_bar_, [this] { Close_Find_Bar(); });
    // Found while typed, from where the last match starts, so the match grows with the text.
    QObject::connect(find_text_, &QLineEdit::textEdited, find_bar_, [this] { Find(false, true); });
    find_text_->installEventFilter(
        new Enter_Keys(find_text_, [this](bool shift) { shift ? Find_Previous() : Find_Next(); }));

    QWidget* window = window_.get();
    // These shortcuts belong to the whole window, so the Find keys and F3 work while the focus is
    // in the manual's text.
    new QShortcut(QKeySequence::Find, window, [this] { Open_Find_Bar(); });
    new QShortcut(QKeySequence(Qt::Key_F3), window, [this] { Find_Next(); });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window, [this] { Find_Previous(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), find_bar_, [this] { Close_Find_Bar(); });
    // Limited to the find bar and its children, so Escape elsewhere in the window does nothing
    // here.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}

void Help_Browser::Open_Find_Bar() {
    Ensure_Window();
    find_bar_->show();
    find_text_->setFocus(Qt::ShortcutFocusReason);
    // The previous text is selected, so typing replaces it and Enter searches for it again.
    find_text_->selectAll();
}

void Help_Browser::Close_Find_Bar() {
    if (!find_bar_) return;
    find_bar_->hide();
    find_status_->clear();
    // The focus goes back to the text so it does not stay on a hidden widget.
    browser_->setFocus(Qt::OtherFocusReason);
}

bool Help_Browser::Find_Next() { return Find(false, false); }

bool Help_Browser::Find_Previous() { return Find(true, false); }

bool Help_Browser::Find(bool backward, bool from_match_start) {
    Ensure_Window();
    // F3 with the bar closed opens it on the last text searched for.
    if (!find_bar_->isVisible()) Open_Find_Bar();
    const QString text = find_text_->text();
    find_status_->clear();
    QTextCursor from = browser_->textCursor();
    // An empty search drops the highlight and reports nothing, not "Not found".
    if (text.isEmpty()) {
        from.clearSelection();
        browser_->setTextCursor(from);
        return false;
    }
    // Moving to the start of the current match drops its selection, so the search can find that
    // same place again: with "he" selected at 10..12, typing "hel" searches from 10.
    if (from_match_start) from.setPosition(from.selectionStart());
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument* document = browser_->document();
    QTextCursor found = document->find(text, from, flags);
    // With no match before the edge, the search runs once more from the start, or from the end
    // when going backward, and the status says that it wrapped.
    if (found.isNull()) {
        QTextCursor edge(document);
        if (backward) edge.movePosition(QTextCursor::End);
        found = document->find(text, edge, flags);
        if (!found.isNull())
            find_status_->setText(backward ? QStringLiteral("Continued from the end")
                                           : QStringLiteral("Continued from the top"));
    }
    if (found.isNull()) {
        find_status_->setText(QStringLiteral("Not found"));
        return false;
    }
    browser_->setTextCursor(found);
    browser_->ensureCursorVisible();
    return true;
}

void Help_Browser::Bring_Up() {
    // Placed only when hidden; an open window is just raised where it is.
    if (!window_->isVisible()) {
        QWidget* main = main_ ? main_.data() : QApplication::activeWindow();
        // When the help itself is active, there is no other window to open over.
        if (main == window_.get()) main = nullptr;
        QScreen* screen = main ? main->screen() : window_->screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        // First over the main window; later where the user left it, as long as it fits.
        const QRect over = placed_ ? window_->geometry() : main ? main->geometry() : QRect();
        const QSize wanted = placed_ ? window_->size() : Wanted_Size;
        // Before the help's own frame is known, the main window's is the best guess.
        const QMargins frame = placed_ ? Frame_Of(window_.get()) : Frame_Of(main);
        window_->setGeometry(Place_Inside(wanted, frame, over, screen->availableGeometry()));
        placed_ = true;
        // Checks the real frame now and then every 100 ms, up to ten more times.
        Keep_Inside_Once_Framed(10);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// The window manager tells the frame only a moment after the window is up; a
// frame larger than the guess may hang over the screen's edge.
void Help_Browser::Keep_Inside_Once_Framed(int tries) {
    // Once the frame is known the two rectangles differ; if no frame is ever reported, the checks
    // stop after the last try.
    if (window_->frameGeometry() != window_->geometry()) {
        Keep_Inside();
        return;
    }
    // The window is the timer's context, so a pending check is dropped if the window goes away.
    if (tries > 0) QTimer::singleShot(100, window_.get(), [this, tries] { Keep_Inside_Once_Framed(tries - 1); });
}

void Help_Browser::Keep_Inside() {
    QScreen* screen = window_->screen();
    // A window whose whole frame already lies on its screen is left where it is.
    if (!screen || screen->availableGeometry().contains(window_->frameGeometry())) return;
    // Placed again around its own centre with the real frame, keeping its size when it fits.
    window_->setGeometry(
        Place_Inside(window_->size(), Frame_Of(window_.get()), window_->geometry(), screen->availableGeometry()));
}

void Help_Browser::Show_Contents() {
    Ensure_Window();
    Bring_Up();
    // Scrolled to the top after showing, since the page may still be scrolled from before.
    browser_->verticalScrollBar()->setValue(0);
}

void Help_Browser::Show_Context(int context) {
    Ensure_Window();
    // Shown first: scrolling to an anchor needs the laid-out page.
    Bring_Up();
    // Context 42 scrolls to the anchor named "42".
    browser_->scrollToAnchor(QString::number(context));
}

void Help_Browser::Close() {
    // Hidden, not destroyed, so the next showing keeps the text, the find bar and the window's
    // place.
    if (window_) window_->hide();
}

}  // namespace platform::qt

#include "watch/qt/menu_bar_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace watch {

namespace {

QAction* Named(QAction* action, const char* name) {
    action->setObjectName(name);
    return action;
}

}  // namespace

Menu_Bar_Window::Menu_Bar_Window(Menu_Bar_Commands commands) : commands_(std::move(commands)) {
    setObjectName("MarkstowF");
    setWindowTitle(QStringLiteral("Markstow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A caption with its buttons and nothing to resize: the window is its menu bar.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    QMenuBar* bar = menuBar();
    connect(Named(bar->addAction(QStringLiteral("&URL")), "URL_Menu"), &QAction::triggered, this,
            [this] { commands_.URL(); });
    connect(Named(bar->addAction(QStringLiteral("E&xit")), "Exit_menu"), &QAction::triggered, this, [this] {
        close();
        commands_.Exit();
    });
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName("Help_Menu");
    connect(Named(help->addAction(QStringLiteral("&Contents")), "Contents_Menu"), &QAction::triggered, this,
            [this] { commands_.Contents(); });
    connect(Named(help->addAction(QStringLiteral("&About")), "About_Menu"), &QAction::triggered, this,
            [this] { commands_.About(); });
    // Only the caption and the menu bar show.
    setCentralWidget(nullptr);
    setFixedHeight(bar->sizeHint().height());
    setMinimumWidth(bar->sizeHint().width());
}

void Menu_Bar_Window::Stay_On_Top(bool on_top) {
    if (on_top == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
    if (shown) show();  // changing the flags hides a window
}

void Menu_Bar_Window::Place(std::optional<QPoint> stored, const QWidget* main_window) {
    if (stored) {
        move(*stored);
        return;
    }
    corner_of_ = main_window;
    Move_To_Corner();
    Corner_Once_Framed(10);
}

// The window manager tells the frame only a moment after the window is up,
// and a window placed before sits off by the frame: the caption above the
// screen. Placed again once the frame is known (a window without one is
// already right).
void Menu_Bar_Window::Corner_Once_Framed(int tries) {
    if (frameGeometry() != geometry()) {
        Move_To_Corner();
        return;
    }
    if (tries > 0) QTimer::singleShot(100, this, [this, tries] { Corner_Once_Framed(tries - 1); });
}

void Menu_Bar_Window::Move_To_Corner() {
    QScreen* screen = corner_of_ ? corner_of_->screen() : this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    move(room.right() + 1 - frameGeometry().width(), room.top());
}

void Menu_Bar_Window::closeEvent(QCloseEvent* event) {
    if (!isMinimized() && commands_.Closed) commands_.Closed(x(), y());
    QMainWindow::closeEvent(event);
}

}  // namespace watch

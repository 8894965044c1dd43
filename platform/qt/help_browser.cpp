#include "platform/qt/help_browser.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace platform::qt {

QString Manual_Resource() { return QStringLiteral(":/docs/manual.html"); }

Help_Browser::Help_Browser() = default;

Help_Browser::~Help_Browser() = default;

void Help_Browser::Ensure_Window() {
    if (window_) return;
    // Top level, with no parent: the manual stays open beside the main window
    // and over a message box that opened it.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("Help_Window"));
    window_->setWindowTitle(QStringLiteral("Markstow Help"));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(window_.get());
    browser_->setObjectName(QStringLiteral("Help_Text"));
    // Links to the web open in the user's browser; the manual's own links stay here.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl(QStringLiteral("qrc") + Manual_Resource()));
    layout->addWidget(browser_);
    window_->resize(640, 560);
}

void Help_Browser::Bring_Up() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Help_Browser::Show_Contents() {
    Ensure_Window();
    Bring_Up();
    browser_->verticalScrollBar()->setValue(0);
}

void Help_Browser::Show_Context(int context) {
    Ensure_Window();
    // Shown first: scrolling to an anchor needs the laid-out page.
    Bring_Up();
    browser_->scrollToAnchor(QString::number(context));
}

void Help_Browser::Close() {
    if (window_) window_->hide();
}

}  // namespace platform::qt

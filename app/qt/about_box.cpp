/*
 * Builds the About dialog: the window icon as a picture, a description, the version line and an OK
 * button, laid out on a grid. Make_About_Box returns the dialog without showing it, and
 * Show_About_Box runs it modally.
 */
#include "app/qt/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/version.h"
#include "platform/qt/qt_strings.h"

namespace app {

// The dialog is marked to delete itself on close, so a caller must not use the returned pointer
// after it has closed.
QDialog* Make_About_Box(QWidget* parent) {
    auto* box = new QDialog(parent);
    box->setObjectName("MarkstowE");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About Markstow") + QStringLiteral(" Version ") +
                        platform::qt::To_QString(core::Version_Text()));
    // With no parent, the application-wide icon is used for both the title bar and the picture.
    const QIcon icon = parent ? parent->windowIcon() : QApplication::windowIcon();
    box->setWindowIcon(icon);

    auto* image = new QLabel(box);
    image->setObjectName("Image1");
    // The picture is the same icon drawn at 64 by 64 pixels.
    image->setPixmap(icon.pixmap(64, 64));
    auto* label1 = new QLabel(QStringLiteral("Markstow files the web addresses you copy as bookmarks: it finds the "
                                             "address in any text, repairs it, and adds it to the bookmark files "
                                             "of your browsers and FTP programs in their own formats."),
                              box);
    label1->setObjectName("Label1");
    label1->setWordWrap(true);
    auto* label2 = new QLabel(QStringLiteral("Version ") + platform::qt::To_QString(core::Version_Text()), box);
    label2->setObjectName("Label2");
    auto* ok = new QPushButton(QStringLiteral("OK"), box);
    ok->setObjectName("OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);

    auto* grid = new QGridLayout(box);
    // The picture spans rows 0 and 1 of column 0, beside both labels, and OK sits alone in row 2,
    // aligned right.
    grid->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label1, 0, 1);
    grid->addWidget(label2, 1, 1);
    grid->addWidget(ok, 2, 1, Qt::AlignRight);
    // A width floor keeps the wrapped description from squeezing into a narrow column.
    box->setMinimumWidth(420);
    return box;
}

// exec blocks until OK or close, and nothing is freed here because the dialog deletes itself on
// close.
void Show_About_Box(QWidget* parent) { Make_About_Box(parent)->exec(); }

}  // namespace app

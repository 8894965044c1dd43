#include "platform/qt/qt_dialogs.h"

#include <QAbstractButton>
#include <QPushButton>

#include "platform/qt/qt_strings.h"

namespace platform::qt {
namespace {

const char* const Program_Title = "Markstow";

QMessageBox::StandardButtons Standard_Buttons(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::Ok_Cancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::Yes_No: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::Yes_No_Cancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Retry_Cancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon Box_Icon(Icon icon) {
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

bool Is_Yes_No(Buttons buttons) { return buttons == Buttons::Yes_No || buttons == Buttons::Yes_No_Cancel; }

// What closing the box without a button means: the most cautious answer it offers.
QMessageBox::StandardButton Escape_Button(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::Yes_No: return QMessageBox::No;
    case Buttons::Ok_Cancel:
    case Buttons::Yes_No_Cancel:
    case Buttons::Retry_Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Cancel;
}

Answer Answer_Of_Button(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Cancel;
    }
}

}  // namespace

std::string Display_Text(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            shown += text[i];
            continue;
        }
        shown += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return shown;
}

std::unique_ptr<QMessageBox> Build_Message_Box(const Message& message, Help_Window& help, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    // The question holds its own window only: an application-modal box would also
    // lock the help window its Help button opens, leaving the topic unreadable.
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(To_QString(message.title.empty() ? std::string(Program_Title) : message.title));
    // URLs and file text hold "<" and "&": they are shown, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(To_QString(Display_Text(message.text)));
    box->setIcon(Box_Icon(message.icon));
    box->setStandardButtons(Standard_Buttons(message.buttons));
    box->setDefaultButton(Is_Yes_No(message.buttons)                 ? QMessageBox::Yes
                          : message.buttons == Buttons::Retry_Cancel ? QMessageBox::Retry
                                                                     : QMessageBox::Ok);
    box->setEscapeButton(Escape_Button(message.buttons));
    if (message.help_context != 0) {
        QPushButton* help_button = box->addButton(QMessageBox::Help);
        // A message box closes on any of its buttons; this one only opens the
        // manual, so the user can read about the question and still answer it.
        QObject::disconnect(help_button, &QAbstractButton::clicked, nullptr, nullptr);
        const int context = message.help_context;
        QObject::connect(help_button, &QAbstractButton::clicked, box.get(),
                         [&help, context] { help.Show_Context(context); });
    }
    return box;
}

Answer Answer_Of(const QMessageBox& box) {
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) clicked = box.escapeButton();
    if (clicked == nullptr) return Answer::Cancel;
    return Answer_Of_Button(box.standardButton(clicked));
}

Answer Qt_Dialogs::Show(const Message& message) {
    auto box = Build_Message_Box(message, help_, parent_.data());
    box->exec();
    return Answer_Of(*box);
}

}  // namespace platform::qt

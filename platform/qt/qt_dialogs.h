#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/help.h"

namespace platform::qt {

// The message text with every CR LF, lone CR and lone LF made one line break:
// the engine's texts were written for boxes that read all three that way.
std::string Display_Text(const std::string& text);

// A message box for the message, not yet shown. With a help context it has a
// Help button that opens the manual at that topic and leaves the box open.
std::unique_ptr<QMessageBox> Build_Message_Box(const Message& message, Help_Window& help, QWidget* parent);

// The answer of a box that has closed: the button clicked, or the box's escape
// answer when it was closed another way.
Answer Answer_Of(const QMessageBox& box);

class Qt_Dialogs : public Dialogs {
public:
    explicit Qt_Dialogs(Help_Window& help, QWidget* parent = nullptr) : help_(help), parent_(parent) {}

    // The main window is made after the dialogs it uses, so it comes in later.
    void Set_Parent(QWidget* parent) { parent_ = parent; }

    Answer Show(const Message& message) override;

private:
    Help_Window& help_;
    QPointer<QWidget> parent_;
};

}  // namespace platform::qt

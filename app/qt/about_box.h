#pragma once

class QDialog;
class QWidget;

namespace app {

// The About box, "About Markstow Version " and the version text as its caption.
QDialog* Make_About_Box(QWidget* parent);

// Shows it modally and closes it with its OK button.
void Show_About_Box(QWidget* parent);

}  // namespace app

/*
 * Sets tooltips on a page's controls. Named controls take their text from the shared Control_Tips
 * table, and each format's radio button gets a sentence built from that format's row, saying what
 * registering it will ask for.
 */
#include "app/qt/control_tips.h"

#include <QRadioButton>
#include <QWidget>
#include <string>

#include "app/control_tips.h"
#include "platform/qt/qt_strings.h"
#include "stores/formats.h"

namespace app {

using platform::qt::To_QString;

namespace {

std::string Format_Tip(const stores::Format_Row& row) {
    switch (row.place) {
    // Folder and pseudo-path formats are told apart by their place alone; only file formats go on
    // to test the dialog.
    case stores::Format_Place::Folder: return "Register a folder of shortcut files; you choose the folder next.";
    case stores::Format_Place::Pseudo_Path:
        return "Register the profiles this program keeps in its own settings; nothing more is asked.";
    case stores::Format_Place::File: break;
    }
    // For a file format, must_exist decides whether the user is told they may name a new file.
    return row.dialog.must_exist ? "Register an existing file of this format; you choose the file next."
                                 : "Register a file of this format; you choose the file next, or name a new one.";
}

}  // namespace

void Apply_Control_Tips(QWidget& page) {
    // Controls not yet built on the page are skipped, so calling this again after more controls
    // are added only fills in the new ones.
    for (const Control_Tip& tip : Control_Tips)
        if (auto* control = page.findChild<QWidget*>(To_QString(std::string(tip.name))))
            control->setToolTip(To_QString(std::string(tip.tip)));
    // Each radio button is found by its row number in Format_Table, as Option1_1_0, Option1_1_1
    // and so on.
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i)
        if (auto* choice = page.findChild<QRadioButton*>(QStringLiteral("Option1_1_%1").arg(i)))
            choice->setToolTip(To_QString(Format_Tip(stores::Format_Table[i])));
}

}  // namespace app

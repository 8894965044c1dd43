/*
 * The Folder tab's handlers. Show takes a Folder_Tab_View for the current file from app::Tab_2 and
 * enables the folder and separator controls as it says. Add Header writes a folder named in
 * Text2_1 to the current file, and Add Separator writes a separator, both through the stores calls
 * under a busy pointer. Each reports success on the status bar. A new folder also calls
 * Folder_Added, so the owner lists the file's folders again.
 */
#include "app/qt/folder_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/bookmark_entry.h"
#include "app/qt/busy_pointer.h"
#include "app/qt/folder_finder.h"
#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "core/trap.h"
#include "platform/qt/qt_strings.h"
#include "stores/formats.h"
#include "stores/store_dispatch.h"

namespace app {

using platform::qt::To_QString;
using platform::qt::To_Std;

Folder_Page::Folder_Page(QObject* parent, Page_Context context, Calls calls)
    : QObject(parent), context_(context), calls_(std::move(calls)) {}

void Folder_Page::Connect() {
    Controls& c = context_.c;
    connect(c.Add_Header_0, &QPushButton::clicked, this, [this] { Add_Header_0_Click(); });
    connect(c.Add_Seperator_0, &QPushButton::clicked, this, [this] { Add_Seperator_0_Click(); });
    // Return in the name box clicks Add_Header_0, which does nothing while that button is
    // disabled.
    connect(c.Text2_1, &QLineEdit::returnPressed, this, [this] { context_.c.Add_Header_0->click(); });
}

void Folder_Page::Show() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Tab_2", [&] {
        const Folder_Tab_View view = app::Tab_2(context_.program);
        c.Frame1_2->setTitle(To_QString(view.Frame1_2));
        // The folder list, its labels, the name box and the add button share the single
        // Folders_Enabled flag.
        for (QWidget* widget :
             {static_cast<QWidget*>(c.Combo2_2), static_cast<QWidget*>(c.Label3_2), static_cast<QWidget*>(c.Label3_3),
              static_cast<QWidget*>(c.Text2_1), static_cast<QWidget*>(c.Add_Header_0)})
            widget->setEnabled(view.Folders_Enabled);
        c.Add_Seperator_0->setEnabled(view.Separators_Enabled);
    });
}

Tab_Shown Folder_Page::Shown() {
    Show();
    const bool folders = context_.program.state.Format_Flags & stores::Flag_Add_Folder;
    // The name box takes the focus only when the current format can add folders.
    return {context_.c.Add_Header_0, folders ? context_.c.Text2_1 : nullptr};
}

void Folder_Page::Add_Header_0_Click() {
    Program& program = context_.program;
    core::Trap(program.reporter, "Add_Header_0_Click", [&] {
        bool added = false;
        {
            Busy_Pointer busy;
            added = Run_Slot(program, [&] {
                auto context = program.Store_Context();
                stores::Add_Header(context, program.state, To_Std(context_.c.Text2_1->text()));
            });
        }
        // A false result from Run_Slot is recorded as a write failure; a failure the store flagged
        // itself also stops here.
        if (!added) program.state.Write_Failed = true;
        if (program.state.Write_Failed) return;
        // The message is built first: it reads the chosen folder and the typed name, and the
        // reload and clear() that follow change both controls.
        const std::string done = Folder_Added_Message(program.state, Chosen_Folder_Path(*context_.c.Combo2_2),
                                                      To_Std(context_.c.Text2_1->text()));
        calls_.Folder_Added();
        context_.c.Text2_1->clear();
        context_.c.StatusBar1->showMessage(To_QString(done), messages::Status_Message_Ms);
    });
}

void Folder_Page::Add_Seperator_0_Click() {
    Program& program = context_.program;
    core::Trap(program.reporter, "Add_Separator_0_Click", [&] {
        Busy_Pointer busy;
        const bool added = Run_Slot(program, [&] {
            auto context = program.Store_Context();
            stores::Add_Separator(context, program.state);
        });
        // The separator needs no reload; a message appears only when the slot succeeded and no
        // write failure is flagged.
        if (added && !program.state.Write_Failed)
            context_.c.StatusBar1->showMessage(
                To_QString(Separator_Added_Message(program.state, Chosen_Folder_Path(*context_.c.Combo2_2))),
                messages::Status_Message_Ms);
    });
}

}  // namespace app

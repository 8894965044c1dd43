/*
 * The File tab's Qt handlers. Connect wires the add, remove and bridge buttons, and one radio
 * button per format, to the private handlers. Show lists each Format_Table row on its button,
 * disabled; Add File enables them. Picking one registers a file through app::Option1_1_Click
 * inside one settings action and tells the owner through File_Added. Remove passes the chosen row
 * of Combo1_0 to the owner's Remove_File. Every handler except the bridge one runs inside
 * core::Trap under a name given to the reporter.
 */
#include "app/qt/file_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/bridge_install.h"
#include "app/file_tab.h"
#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "core/trap.h"
#include "platform/qt/qt_strings.h"
#include "stores/formats.h"
#include "stores/ftp_explorer.h"

namespace app {

using platform::qt::To_QString;

File_Page::File_Page(QObject* parent, Page_Context context, Calls calls)
    : QObject(parent), context_(context), calls_(std::move(calls)) {}

void File_Page::Connect() {
    Controls& c = context_.c;
    connect(c.Add_File_1, &QPushButton::clicked, this, [this] { Add_File_1_Click(); });
    connect(c.Remove_File_1, &QPushButton::clicked, this, [this] { Remove_File_1_Click(); });
    connect(c.Bridge_1, &QPushButton::clicked, this, [this] { Bridge_1_Click(); });
    // One connection per radio button; the captured i is the Format_Table row that button stands
    // for, as Show labels it.
    for (std::size_t i = 0; i < c.Option1_1.size(); ++i)
        connect(c.Option1_1[i], &QRadioButton::clicked, this, [this, i] { Option1_1_Click(i); });
}

void File_Page::Show() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Tab_1", [&] {
        c.Label2_1->setText(QStringLiteral(" "));
        // Button i is labelled from Format_Table[i], so the table must hold at least as many rows
        // as there are buttons.
        for (std::size_t i = 0; i < c.Option1_1.size(); ++i) {
            c.Option1_1[i]->setText(To_QString(std::string(stores::Format_Table[i].label)));
            // The formats stay disabled until Add File is pressed, because picking one is what
            // starts a registration.
            c.Option1_1[i]->setEnabled(false);
        }
        c.Label3_1->setVisible(false);
        c.Label3_1->setEnabled(false);
        // The bridge button follows the current file each time the tab is prepared.
        Show_Bridge_Offer();
    });
}

Tab_Shown File_Page::Shown() {
    Show();
    // Main_Window makes Add File the default button and, outside start-up, gives Combo1_1 the
    // focus.
    return {context_.c.Add_File_1, context_.c.Combo1_1};
}

void File_Page::Show_Bridge_Offer() {
    const stores::Bookmark_State& state = context_.program.state;
    // Bridge_1 can be null: tab controls are built on first show, yet this also runs as the
    // chooser's Chosen call for a file picked on any tab.
    if (context_.c.Bridge_1)
        context_.c.Bridge_1->setEnabled(Browser_Of_File(state.Current_File, state.Current_Format) != nullptr);
}

void File_Page::Bridge_1_Click() {
    const Browser_Row* browser =
        Browser_Of_File(context_.program.state.Current_File, context_.program.state.Current_Format);
    // The current file is looked up again on the click, and nothing is done when it is not a
    // browser's file.
    if (!browser) return;
    Run_Slot(context_.program, [&] {
        std::string said;
        // Install_Bridge reports in lines; they are joined one per line and shown together in a
        // single information box.
        for (const std::string& line : Install_Bridge(context_.program, {browser}, Own_Folder())) said += line + "\n";
        platform::Tell(context_.program.dialogs, said, platform::Icon::Information);
    });
}

void File_Page::Add_File_1_Click() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Add_File_1_Click", [&] {
        c.Label3_1->setText(QString::fromLatin1(messages::Select_Format));
        c.Label3_1->setVisible(true);
        c.Label3_1->setEnabled(true);
        for (std::size_t i = 0; i < c.Option1_1.size(); ++i) {
            // Only the FTP Explorer row can be held back; every other format is enabled
            // unconditionally.
            const bool ftp_explorer = stores::Format_Table[i].identifier == stores::formats::FTP_Explorer;
            // FTP Explorer keeps its profiles in its own settings: offered only where it is installed.
            c.Option1_1[i]->setEnabled(!ftp_explorer || stores::FTP_Explorer_Installed(context_.program.registry));
        }
    });
}

void File_Page::Clear_Format_Options() {
    for (QRadioButton* option : context_.c.Option1_1) {
        // Qt ignores unchecking the checked button of an auto-exclusive group, so exclusivity is
        // switched off around setChecked(false) and then restored.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
        option->setEnabled(false);
    }
    context_.c.Label3_1->setText(QStringLiteral(" "));
}

void File_Page::Option1_1_Click(std::size_t index) {
    core::Trap(context_.program.reporter, "Option1_1", [&] {
        // The registration, the row made current and its folders listed: one write of the settings.
        settings::Settings_Store::Action action(context_.program.store);
        // When Run_Slot gives no value, a default-constructed File_Option_Result is used in its
        // place, and the label and options follow it.
        const File_Option_Result outcome =
            Run_Slot(context_.program, [&] {
                return app::Option1_1_Click(context_.program, context_.services.Pickers, dialog_start_, index);
            }).value_or(File_Option_Result{});
        // File_Added runs before Commit, so the chooser's listing and selection of the new row
        // fall in the same settings write.
        if (outcome.Result == stores::Registration::Added) calls_.File_Added();
        Run_Slot(context_.program, [&] { action.Commit(); });
        context_.c.Label2_1->setText(To_QString(outcome.Label2_1));
        // Unless the outcome asks to keep them, the format buttons are unchecked and disabled
        // again, ready for the next Add File.
        if (!outcome.Keep_Options) Clear_Format_Options();
    });
}

void File_Page::Remove_File_1_Click() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Remove_File_1_Click", [&] {
        // The row is passed only when Combo1_0 has rows and one of them is chosen; the status
        // label is cleared either way.
        if (c.Combo1_0->count() > 0 && c.Combo1_0->currentIndex() >= 0)
            calls_.Remove_File(static_cast<std::size_t>(c.Combo1_0->currentIndex()));
        c.Label2_1->setText(QStringLiteral(" "));
    });
}

}  // namespace app

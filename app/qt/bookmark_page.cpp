/*
 * Drives the Bookmark tab: it wires the entry boxes and buttons, fills the tab from the engine's
 * Tab_0 view, turns clipboard or pane text into entry fields, saves the entry and polls the
 * Netscape holding file on Timer1. Each handler runs its work inside core::Trap under its own
 * name. State shared with the rest of the window lives in context_.window: Entry_Amended,
 * URL_Altered, Saved_File and Startup_In_Progress. Requests to the owner go through calls_:
 * Force_Format switches files, Window_Place gives the position to store, and Saved says what
 * follows a filed entry.
 */
#include "app/qt/bookmark_page.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "app/bookmark_entry.h"
#include "app/qt/busy_pointer.h"
#include "app/qt/folder_finder.h"
#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "app/window_settings.h"
#include "app/window_start.h"
#include "core/files.h"
#include "core/text.h"
#include "core/trap.h"
#include "platform/qt/colour_number.h"
#include "platform/qt/qt_strings.h"
#include "stores/formats.h"
#include "stores/netscape.h"

namespace app {
namespace {

using platform::qt::To_QString;
using platform::qt::To_Std;

}  // namespace

// The box's text colour at construction is kept so that Show_URL_Colour(false) can put it back.
Bookmark_Page::Bookmark_Page(QObject* parent, Page_Context context, Multi_Pane& pane, Calls calls)
    : QObject(parent),
      context_(context),
      pane_(pane),
      calls_(std::move(calls)),
      url_text_colour_(context_.c.Text1_0->palette().color(QPalette::Text)) {}

void Bookmark_Page::Connect() {
    Controls& c = context_.c;
    connect(c.Save_URL_0, &QPushButton::clicked, this, [this] { Save_URL_0_Click(); });
    connect(c.Clear_URL_0, &QPushButton::clicked, this, [this] { Clear_URL_0_Click(); });
    connect(c.Reparse_URL_0, &QPushButton::clicked, this, [this] { Reparse_URL_0_Click(); });
    connect(c.Clean_Up_URL, &QPushButton::clicked, this, [this] { Clean_Up_URL_Click(); });
    connect(c.Name_0, &QPushButton::clicked, this, [this] { Name_0_Click(); });
    connect(c.Browse_0, &QPushButton::clicked, this, [this] { Browse_0_Click(); });
    // An edit in any of the four boxes marks the entry as amended; Show, Reparse and Clear reset
    // the flag after their own setText calls.
    const auto amended = [this] { context_.window.Entry_Amended = true; };
    for (QLineEdit* box : {c.Text1_0, c.Text2_0, c.Text3_0}) {
        connect(box, &QLineEdit::textChanged, this, amended);
        // Enter presses the tab's default button, as in a dialog.
        connect(box, &QLineEdit::returnPressed, this, [this] { context_.c.Save_URL_0->click(); });
    }
    // Text4_0 is multi-line, so it only marks edits; Enter in it adds a line instead of saving.
    connect(c.Text4_0, &QPlainTextEdit::textChanged, this, amended);
    // Timer1 is started by Arm_Holding_Timer and stopped by Timer1_Timer once the holding file is
    // flushed.
    connect(c.Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void Bookmark_Page::Show() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Tab_0", [&] {
        // This is read before any box is filled, because the fills below fire textChanged and
        // would set the flag.
        const bool amended = context_.window.Entry_Amended;
        // The engine computes the whole view from the program state, the amended flag and the
        // current directory.
        const Bookmark_Tab_View view = app::Tab_0(context_.program, amended, QDir::currentPath().toStdString());
        c.Frame1_0->setTitle(To_QString(view.Frame1_0));
        c.Combo2_0->setEnabled(view.Combo2_0_Enabled);
        c.Label3_0->setText(To_QString(view.Label3_0));
        c.Label6_0->setText(To_QString(view.Label6_0));
        c.Label7_0->setText(To_QString(view.Label7_0));
        c.Label8_0->setText(To_QString(view.Label8_0));
        c.Text2_0->setVisible(view.Text2_0);
        c.Text3_0->setVisible(view.Text3_0);
        c.Text4_0->setVisible(view.Text4_0);
        c.Label8_0->setVisible(view.Label8_0_Shown);
        c.Name_0->setVisible(view.Name_0);
        c.Clean_Up_URL->setVisible(view.Clean_Up_URL);
        c.Label5_0->setVisible(view.Label5_0_Shown);
        c.Label7_0->setVisible(view.Label7_0_Shown);
        c.Browse_0->setVisible(view.Browse_0);
        c.Label5_0->setText(To_QString(view.Label5_0));
        // Only boxes the view supplies a fill for are overwritten; the rest keep what the user
        // typed.
        if (view.Text1_0_Fill) c.Text1_0->setText(To_QString(*view.Text1_0_Fill));
        if (view.Text2_0_Fill) c.Text2_0->setText(To_QString(*view.Text2_0_Fill));
        if (view.Text3_0_Fill) c.Text3_0->setText(To_QString(*view.Text3_0_Fill));
        context_.window.Entry_Amended = amended;  // preparing the tab is not an edit
    });
}

Tab_Shown Bookmark_Page::Shown() {
    Show();
    // Returns the button for Enter and the box that should take focus.
    return {context_.c.Save_URL_0, Entry_Focus()};
}

QWidget* Bookmark_Page::Entry_Focus() const {
    // An empty address box, or a current format flagged as an FTP site, puts focus on Text1_0;
    // otherwise it goes to Text4_0.
    if (core::Is_No_Value(To_Std(context_.c.Text1_0->text())) ||
        (context_.program.state.Format_Flags & stores::Flag_FTP_Site))
        return context_.c.Text1_0;
    return context_.c.Text4_0;
}

void Bookmark_Page::Show_URL_Colour(bool altered) {
    QLineEdit* box = context_.c.Text1_0;
    QPalette palette = box->palette();
    // An altered address takes the colour number from the display options, converted to a QColor.
    palette.setColor(QPalette::Text,
                     altered ? platform::qt::From_Colour_Number(context_.program.options.Display.ZivezadIvevu_Colour)
                             : url_text_colour_);
    box->setPalette(palette);
}

void Bookmark_Page::Focus_Entry(QWidget* box) {
    // Focus is never moved during start-up or onto a hidden box.
    if (!context_.window.Startup_In_Progress && box->isVisible()) box->setFocus();
}

void Bookmark_Page::Reparse_URL_0_Click() {
    Program& program = context_.program;
    Window_State& window = context_.window;
    Controls& c = context_.c;
    core::Trap(program.reporter, "Reparse_URL_0_Click", [&] {
        window.URL_Altered = false;
        // A single blank is the source when the clipboard offers no text.
        std::string source = " ";
        if (window.Multi_Pane_Visible) {
            // With the multi-pane view shown, its selection is used instead of the clipboard, and
            // Last_Clipboard_Text is left unchanged.
            source = pane_.Grab_Selection();
        } else if (const std::optional<std::string> text = context_.services.Clipboard.Text()) {
            source = *text;
            window.Last_Clipboard_Text = *text;
        }
        const Grab grab = Decode_Grab(program, source);
        // The file in use before the switch is kept in Saved_File, so Restore_File_Before_FTP can
        // return to it after a save or clear.
        if (grab.Switch_To_FTP_File) {
            window.Saved_File = program.state.Current_File;
            calls_.Force_Format(program.files.FTP_File());
        }
        const Entry_Fields fields = Grab_Fields(program, grab.Decoded);
        // This is tested after any Force_Format above, so it sees the switched format. FTP-site
        // formats fill Text1_0 to Text3_0 and leave URL_Altered false. Other formats fill Text1_0,
        // Text4_0 and Text3_0 and colour the address when decoding changed it.
        if (program.state.Format_Flags & stores::Flag_FTP_Site) {
            c.Text1_0->setText(To_QString(fields.Text1_0));
            c.Text2_0->setText(To_QString(fields.Text2_0));
            c.Text3_0->setText(To_QString(fields.Text3_0));
        } else {
            window.URL_Altered = grab.Decoded.URL_Altered;
            c.Text1_0->setText(To_QString(fields.Text1_0));
            c.Text4_0->setPlainText(To_QString(fields.Text4_0));
            c.Text3_0->setText(To_QString(fields.Text3_0));
            Show_URL_Colour(window.URL_Altered);
        }
        // The setText calls above set Entry_Amended through textChanged; a grab is not a user
        // edit, so the flag is cleared.
        window.Entry_Amended = false;
        const QWidget* frame = c.TabStrip1->window();
        // Focus moves only once start-up is over, with the window visible and enabled and the
        // Bookmark tab current.
        if (!window.Startup_In_Progress && frame->isVisible() && frame->isEnabled() &&
            c.TabStrip1->currentIndex() == Bookmark_Tab)
            Focus_Entry(Entry_Focus());
    });
}

void Bookmark_Page::Clean_Up_URL_Click() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Clean_Up_URL_Click", [&] {
        const Clean_Up result =
            app::Clean_Up_URL(context_.program, To_Std(c.Text1_0->text()), To_Std(c.Text3_0->text()));
        // An unrecognised address leaves the box and its colour untouched; focus returns to the
        // address either way.
        if (result.Recognised) {
            context_.window.URL_Altered = result.URL_Altered;
            c.Text1_0->setText(To_QString(result.URL));
            Show_URL_Colour(result.URL_Altered);
        }
        Focus_Entry(c.Text1_0);
    });
}

void Bookmark_Page::Name_0_Click() {
    // QTextCursor::selectedText marks line breaks as U+2029, and these become newlines. With
    // nothing selected, the name is set to empty.
    context_.c.Text3_0->setText(context_.c.Text4_0->textCursor().selectedText().replace(QChar(0x2029), '\n'));
}

// The grab's switch to the FTP file lasts until the entry is saved or cleared.
void Bookmark_Page::Restore_File_Before_FTP() {
    Window_State& window = context_.window;
    // This does nothing unless Auto_Select_FTP_File is on and a grab recorded a file to return to.
    if (!context_.program.options.Auto_Select_FTP_File || window.Saved_File.empty()) return;
    // std::exchange empties Saved_File before switching back, so a second call, such as the one
    // inside Clear, does nothing.
    calls_.Force_Format(std::exchange(window.Saved_File, std::string()));
}

void Bookmark_Page::Clear_URL_0_Click() {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Clear_URL_0_Click", [&] {
        Restore_File_Before_FTP();
        // Clearing fires textChanged, so the amended and altered flags are reset afterwards.
        for (QLineEdit* box : {c.Text1_0, c.Text2_0, c.Text3_0}) box->clear();
        c.Text4_0->clear();
        context_.window.Entry_Amended = false;
        context_.window.URL_Altered = false;
        Show_URL_Colour(false);
        Focus_Entry(c.Text1_0);
    });
}

void Bookmark_Page::Save_URL_0_Click() {
    Program& program = context_.program;
    Controls& c = context_.c;
    Save_Outcome outcome;
    {
        // The busy pointer covers only reading the boxes and the save, and it ends before focus or
        // status changes.
        Busy_Pointer busy;
        const Entry_Fields fields{To_Std(c.Text1_0->text()), To_Std(c.Text2_0->text()), To_Std(c.Text3_0->text()),
                                  To_Std(c.Text4_0->toPlainText())};
        stores::Store_Context store = program.Store_Context();
        Save_Context context{store, program.state, program.tables, program.store, program.reporter};
        outcome = Save_URL(context, fields);
    }
    // The timer is armed whatever the outcome, since the save may have left bookmarks in the
    // holding file.
    Arm_Holding_Timer();
    if (outcome.Result != Save_Result::Saved) {
        // On failure, the outcome names the box to focus; any value other than Text4_0 means
        // Text1_0.
        Focus_Entry(outcome.Focus == Entry_Box::Text4_0 ? static_cast<QWidget*>(c.Text4_0) : c.Text1_0);
        return;
    }
    // The message is built before the entry is cleared, while the folder chooser still shows where
    // the entry went.
    const QString saved = To_QString(Saved_Message(program.state, Chosen_Folder_Path(*c.Combo2_0), outcome.Filed_Into));
    Restore_File_Before_FTP();
    Clear_URL_0_Click();
    // The window's place is written to the settings after each filed entry.
    Run_Slot(program, [&] { Write_Geometry(program.store, calls_.Window_Place()); });
    Focus_Entry(c.Text1_0);
    c.StatusBar1->showMessage(saved, messages::Status_Message_Ms);
    // The owner receives the follow-up action that the options and the multi-pane state choose.
    calls_.Saved(After_Save_Action(program.options, context_.window.Multi_Pane_Visible));
}

void Bookmark_Page::Browse_0_Click() {
    Program& program = context_.program;
    core::Trap(program.reporter, "Browse_0", [&] {
        std::string directory = program.options.Download_Directory;
        // The picker starts in the stored directory when, once trimmed, it names an existing
        // directory; otherwise it starts in the current directory.
        const std::string start = core::Is_Directory(core::Trim_Blanks(directory)) ? core::Trim_Blanks(directory)
                                                                                   : QDir::currentPath().toStdString();
        // A cancelled or empty pick keeps the stored value, which is still written back and shown
        // untrimmed.
        if (const std::optional<std::string> picked =
                context_.services.Pickers.Directory(messages::Select_Local_Dir, start);
            picked && !picked->empty())
            directory = *picked;
        Run_Slot(program, [&] { Set_Download_Directory(program, directory); });
        context_.c.Label5_0->setText(To_QString(directory));
    });
}

// ---- The holding file

void Bookmark_Page::Arm_Holding_Timer() {
    // QTimer::start on a running timer would restart its interval, so an active timer is left
    // alone.
    if (context_.program.state.Holding_Timer_Enabled && !context_.c.Timer1->isActive()) context_.c.Timer1->start();
}

void Bookmark_Page::Timer1_Timer() {
    Program& program = context_.program;
    Controls& c = context_.c;
    auto context = program.Store_Context();
    try {
        // Flushed ends the polling: the timer stops, the re-arm flag is cleared and the first
        // status panel is emptied. Any other tick shows the holding status.
        if (stores::Netscape_Holding_Tick(context, program.state) == stores::Holding_Tick::Flushed) {
            c.Timer1->stop();
            program.state.Holding_Timer_Enabled = false;
            c.Panels[0]->clear();
        } else {
            c.Panels[0]->setText(To_QString(stores::Holding_Status(context)));
        }
    } catch (const core::Run_Error& e) {
        // Said in the status bar, not in a message box: the held bookmarks stay
        // held and the next tick tries again.
        c.Panels[0]->setText(To_QString(e.Full_Text()));
    }
}

}  // namespace app

/*
 * The main window builds the controls and the pages that handle each tab, and wires them together
 * through their Calls. It also handles start-up, layout, tab switches, restores, the clipboard
 * watch and closing. The pages share one Page_Context naming the program, services, controls c_
 * and window state window_. File_Chooser keeps every tab's file choosers in step and reports a
 * loaded file through File_Loaded. A tab's controls are built and connected on its first show.
 * Start_Up must follow construction; Startup_In_Progress holds back resize layouts and restore
 * grabs until the first TabStrip1_Click ends.
 */
#include "app/qt/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QTabWidget>
#include <QTimer>

#include "app/qt/about_box.h"
#include "app/qt/bookmark_page.h"
#include "app/qt/control_tips.h"
#include "app/qt/file_page.h"
#include "app/qt/folder_page.h"
#include "app/qt/main_window_keys.h"
#include "app/qt/main_window_places.h"
#include "app/qt/pane_view.h"
#include "app/qt/popup_page.h"
#include "app/qt/run_slot.h"
#include "app/qt/settings_page.h"
#include "app/qt/tab_order.h"
#include "app/twips.h"
#include "app/window_messages.h"
#include "app/window_start.h"
#include "core/trap.h"
#include "stores/formats.h"

namespace app {

Main_Window::Main_Window(Program& program, Window_Services services)
    : program_(program),
      services_(services),
      c_(Build_Controls(*this)),
      presence_(*this, program, services.Help,
                {[this] { Show_From_Elsewhere(); }, [this] { bookmark_->Reparse_URL_0_Click(); }}) {
    setObjectName("MarkstowA");
    setWindowTitle(QStringLiteral("Markstow"));
    // Layout works in twips; this factor converts twips to and from pixels at the screen's logical
    // DPI.
    twips_per_pixel_ = Twips_Per_Pixel(logicalDpiX());
    // Both minimums are given in twips. The menu bar's pixel height is first turned into twips and
    // added to the body: with 15 twips per pixel, a 20-pixel bar adds 300 twips before the sum is
    // divided back into pixels.
    setMinimumSize(Minimum_Window_Width / twips_per_pixel_,
                   (Minimum_Window_Body + menuBar()->sizeHint().height() * twips_per_pixel_) / twips_per_pixel_);
    // The pages must exist before Connect_Handlers, which connects chooser_, bookmark_ and pane_.
    Make_Pages();
    Connect_Handlers();
    Apply_Control_Tips(*this);  // the tabs built later get theirs when they are built
}

// The pages go before the controls they hold pointers to.
Main_Window::~Main_Window() {
    // pane_ is deleted after bookmark_, which was built with pane_'s Multi_Pane.
    for (QObject* page : std::initializer_list<QObject*>{popup_, settings_, folder_, file_, bookmark_, pane_})
        delete page;
}

void Main_Window::Make_Pages() {
    const Page_Context context{program_, services_, c_, window_};
    // The pane comes first because Bookmark_Page is built with pane_->Pane().
    pane_ = new Pane_View(this, context, twips_per_pixel_,
                          {[this] { Resize_Windows(); }, [this] { return Layout_Now(); },
                           [this] {
                               if (c_.TabStrip1->currentIndex() != Bookmark_Tab)
                                   c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
                           },
                           [this] { bookmark_->Show_URL_Colour(); }});
    chooser_ = std::make_unique<File_Chooser>(context, File_Chooser::Calls{[this] { return Window_Twips(); },
                                                                           [this] { File_Loaded(); },
                                                                           [this] { file_->Show_Bridge_Offer(); }});
    bookmark_ =
        new Bookmark_Page(this, context, pane_->Pane(),
                          {[this](const std::string& file) { Force_Format(file); }, [this] { return Window_Twips(); },
                           [this](After_Save action) { After_Saving(action); }});
    pane_->Pane().On_URL_Double_Click([this] { bookmark_->Reparse_URL_0_Click(); });
    file_ = new File_Page(
        this, context,
        {[this](std::size_t index) { chooser_->Remove_File(index); }, [this] { chooser_->Add_Listed(); }});
    // Reloading through the Bookmark tab's chooser lists the current file's folders again, the new
    // one included.
    folder_ = new Folder_Page(this, context, {[this] { chooser_->Combo1_0_Click(); }});
    settings_ = new Settings_Page(this, context,
                                  {[this](bool shown) { presence_.Show_Menu_Bar(shown); },
                                   [this](bool shown) { presence_.Show_Tray(shown); }, [this](bool on) { Watch(on); }});
    popup_ = new Popup_Page(this, context,
                            {[this] { return isMinimized() || isHidden(); },
                             [this] {
                                 // Whatever tab was left open, the grabbed URL is what the user is shown.
                                 c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
                                 bookmark_->Reparse_URL_0_Click();
                                 Show_From_Elsewhere();
                             }});
}

const Multi_Pane& Main_Window::Pane() const { return pane_->Pane(); }

void Main_Window::Force_Format(const std::string& new_file) { chooser_->Force_Format(new_file); }

// ---- Start-up and the window's place

void Main_Window::Start_Up() {
    core::Trap(program_.reporter, "MarkstowA.Form_Load", [&] {
        // Start-up begins with no unsaved entry and with resize layouts and restore grabs held
        // back.
        window_.Entry_Amended = false;
        window_.Startup_In_Progress = true;
        Restore_Geometry();
        Set_Tab_Order(*this, c_);
        program_.Find_Bookmark_Files();
        // The start file is found before the list is filled, and is then selected, which loads its
        // folders.
        const std::optional<std::size_t> selected = Start_Selection(program_);
        chooser_->List_Files();
        if (selected) chooser_->Select_File(*selected);
        bookmark_->Arm_Holding_Timer();
        // Timer2 drives the clipboard watch, as Watch shows.
        if (program_.options.Watch_For_New_Bookmarks) c_.Timer2->start();
        if (program_.options.Minimise_To_System_Tray) presence_.Show_Tray(true);
        if (program_.options.Minimise_To_Menu_Bar || program_.options.Load_To_Menu_Bar) presence_.Show_Menu_Bar(true);
        if (c_.TabStrip1->currentIndex() != Bookmark_Tab) {
            // Signals are blocked so the switch does not run TabStrip1_Click; it is called once,
            // explicitly, just below.
            const QSignalBlocker block(c_.TabStrip1);
            c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
        }
        // This builds and shows the Bookmark tab (or sends the user to the File tab when no file
        // is registered) and ends start-up.
        TabStrip1_Click();
        // The layout that resizeEvent skipped during start-up is done here.
        Resize_Windows();
    });
}

void Main_Window::Show_Options() {
    settings_->Show_Options();
    popup_->Show_Numbers();
}

// A tab's controls are made when it is first shown: most runs never open them.
void Main_Window::Ensure_Tab(int tab) {
    // Nothing more is done for a tab whose controls already exist.
    if (!Build_Tab(c_, tab)) return;
    // Made on a page that may be showing already: a new child is shown only when told.
    for (QWidget* frame : c_.Pages[static_cast<std::size_t>(tab)]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        frame->show();
    // The new controls receive the current options, the current file choice and the chooser
    // connections.
    Show_Options();
    chooser_->Mirror();
    if (c_.Label2_1) c_.Label2_1->setText(QStringLiteral(" "));
    chooser_->Connect(this, tab);
    Apply_Control_Tips(*c_.Pages[static_cast<std::size_t>(tab)]);
    switch (tab) {
    case File_Tab: file_->Connect(); break;
    case Folder_Tab: folder_->Connect(); break;
    case Popup_Tab: popup_->Connect(); break;
    default: break;
    }
    settings_->Connect(tab);
    if (tab == Popup_Tab) popup_->Tab_5(program_.options.Watch_For_New_Bookmarks);
    // The tab order is rebuilt so it takes in the new controls.
    Set_Tab_Order(*this, c_);
    Resize_Windows();
}

void Main_Window::Restore_Geometry() {
    const Window_Geometry stored = Read_Geometry(program_.store);
    window_.Divide_Percent = stored.Divide_Percent;
    // Without a primary screen, a 1024 x 768 area is assumed.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    const Rect place =
        Screen_Position(stored.Window, screen.width() * twips_per_pixel_, screen.height() * twips_per_pixel_);
    move(place.left / twips_per_pixel_, place.top / twips_per_pixel_);
    resize(place.width / twips_per_pixel_, place.height / twips_per_pixel_);
}

Rect Main_Window::Window_Twips() const {
    const int t = twips_per_pixel_;
    return {x() * t, y() * t, width() * t, height() * t};
}

void Main_Window::Show_From_Elsewhere() {
    // showNormal brings back a minimised or hidden window before it is raised and given the focus.
    if (isMinimized() || isHidden()) showNormal();
    show();
    raise();
    activateWindow();
}

// ---- Layout

Layout_Input Main_Window::Layout_Now() const { return Measure_Layout(*this, c_, twips_per_pixel_); }

void Main_Window::Resize_Windows() {
    core::Trap(program_.reporter, "Resize_Windows", [&] {
        Divide& divide = pane_->Splitter();
        Layout_Input input = Layout_Now();
        Layout_Result layout;
        if (window_.Multi_Pane_Visible) {
            // The splitter owns the entry frame's width; the new size re-divides its region.
            input.Frame1_0_Width = divide.First().width;
            Two_Pane_Layout two = Resize_Two_Pane(input, divide);
            layout = std::move(two.Layout);
            window_.Divide_Percent = two.Divide_Percent;
        } else {
            layout = app::Resize_Windows(input);
        }
        // The divider is passed only when two panes are shown.
        Place_Controls(*this, c_, input, layout, window_.Multi_Pane_Visible ? &divide : nullptr, twips_per_pixel_);
    });
}

void Main_Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Skipped during start-up, which lays out at its end, and while minimised.
    if (!window_.Startup_In_Progress && !isMinimized()) Resize_Windows();
}

void Main_Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show is handled; later shows arrive as state changes.
    if (first_show_done_) return;
    first_show_done_ = true;
    // The first appearance counts as a restore, so "Grab Clipboard on Restore?" grabs at once.
    QTimer::singleShot(0, this, [this] { After_Restore(); });
}

void Main_Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        // Only text copied after minimising counts as new.
        if (const std::optional<std::string> text = services_.Clipboard.Text()) window_.Last_Clipboard_Text = *text;
        presence_.Minimised_Away();
        return;
    }
    presence_.Restored();
    // Other state changes, such as maximising, only tell presence_; only leaving a minimised state
    // counts as a restore.
    if (change->oldState() & Qt::WindowMinimized) After_Restore();
}

void Main_Window::After_Restore() {
    // No grab during start-up, while minimised, or over an entry the user has changed.
    if (isMinimized() || window_.Startup_In_Progress || window_.Entry_Amended) return;
    if (c_.TabStrip1->currentIndex() != Bookmark_Tab || !program_.options.Reparse_After_Restore) return;
    if (Bookmark_File_Missing()) return;
    bookmark_->Reparse_URL_0_Click();
}

// ---- Tabs

bool Main_Window::Bookmark_File_Missing() {
    // Combo1_0's row count tells how many files are registered.
    if (Has_Bookmark_File(static_cast<std::size_t>(c_.Combo1_0->count()), program_.state.Current_File)) return false;
    platform::Tell(program_.dialogs, messages::Bookmark_File_Needed, platform::Icon::Exclamation,
                   platform::help::Bookmark_File_Needed);
    // Changing the tab emits currentChanged, so TabStrip1_Click runs for the File tab before this
    // returns true.
    c_.TabStrip1->setCurrentIndex(File_Tab);
    return true;
}

void Main_Window::TabStrip1_Click() {
    core::Trap(program_.reporter, "TabStrip1_Click", [&] {
        const int tab = c_.TabStrip1->currentIndex();
        Ensure_Tab(tab);
        // Read before it is cleared below, so start-up never moves the focus.
        const bool starting = window_.Startup_In_Progress;
        if ((tab == Bookmark_Tab || tab == Folder_Tab) && Bookmark_File_Missing()) return;
        if (tab == Bookmark_Tab) pane_->Show_Multi_Pane(window_.Multi_Pane_Visible);
        const Tab_Shown shown = Show_Tab(tab);
        // Only the shown tab's button is the default; buttons of unbuilt tabs are null and
        // skipped.
        for (QPushButton* button : {c_.Save_URL_0, c_.Add_File_1, c_.Add_Header_0})
            if (button) button->setDefault(button == shown.Default_Button);
        if (!starting && shown.Focus) shown.Focus->setFocus();
        TabStops(*this, c_, tab);
        window_.Startup_In_Progress = false;
    });
}

Tab_Shown Main_Window::Show_Tab(int tab) {
    switch (tab) {
    case Bookmark_Tab: return bookmark_->Shown();
    case File_Tab: return file_->Shown();
    case Folder_Tab: return folder_->Shown();
    case Settings_Tab: return settings_->Shown();
    case Popup_Tab: return popup_->Shown();
    default: return {};
    }
}

// A file's folders were listed: the shown tab follows the new file.
void Main_Window::File_Loaded() {
    const int tab = c_.TabStrip1->currentIndex();
    switch (tab) {
    case Bookmark_Tab: bookmark_->Show(); break;
    case File_Tab: file_->Show(); break;
    case Folder_Tab: folder_->Show(); break;
    default: break;
    }
    TabStops(*this, c_, tab);
    // For an FTP site format, loading a file also grabs the address again.
    if (program_.state.Format_Flags & stores::Flag_FTP_Site) bookmark_->Reparse_URL_0_Click();
}

void Main_Window::After_Saving(After_Save action) {
    // When closeEvent saves, closing_ stops an Exit action from calling close() again inside it.
    if (closing_) return;
    switch (action) {
    case After_Save::Exit: close(); break;
    case After_Save::Minimise:
    case After_Save::Minimise_To_Menu_Bar:
    // All three minimise choices simply minimise here; changeEvent then hands the window to
    // presence_.
    case After_Save::Minimise_To_Tray: showMinimized(); break;
    case After_Save::Stay: break;
    }
}

// ---- The clipboard watch

void Main_Window::Watch(bool on) {
    if (on)
        c_.Timer2->start();
    else
        c_.Timer2->stop();
    // The options and the Popup tab show the new watch state.
    Show_Options();
    popup_->Tab_5(on);
}

// ---- Closing

void Main_Window::closeEvent(QCloseEvent* event) {
    core::Trap(program_.reporter, "MarkstowA.Form_Unload", [&] {
        // The question is asked only when the entry has unsaved changes; Cancel keeps the window
        // open.
        if (window_.Entry_Amended) {
            const platform::Answer answer =
                program_.dialogs.Show({messages::Entry_Amended, platform::Buttons::Yes_No_Cancel,
                                       platform::Icon::Exclamation, std::string(), platform::help::Entry_Amended});
            if (answer == platform::Answer::Cancel) {
                event->ignore();
                return;
            }
            if (answer == platform::Answer::Yes) {
                closing_ = true;
                bookmark_->Save_URL_0_Click();
                closing_ = false;
            }
        }
        std::optional<Rect> place;
        // No place is passed when the window is minimised.
        if (!isMinimized()) place = Window_Twips();
        Run_Slot(program_, [&] { Write_Shutdown(program_.store, place, window_.Divide_Percent, program_.files); });
        services_.Help.Close();
        presence_.Close();
        c_.Timer1->stop();
        c_.Timer2->stop();
        event->accept();
    });
}

// ---- Wiring

bool Main_Window::eventFilter(QObject* watched, QEvent* event) {
    // Every mouse move over the divider is consumed; it drags only while the left button is held.
    if (watched == c_.Divider1 && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() & Qt::LeftButton)
            pane_->Divider1_MouseMove(move->position().toPoint(), width() * twips_per_pixel_);
        return true;
    }
    if (event->type() == QEvent::Shortcut && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        QAbstractButton* button = Button_With_Mnemonic(c_, shortcut->key());
        // The button is clicked when the shortcut reached another widget, or when it is ambiguous;
        // otherwise the button handles its own shortcut.
        if (button && (watched != button || shortcut->isAmbiguous())) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Main_Window::Connect_Handlers() {
    // Shortcut events go straight to their widgets; only the application sees them all.
    qApp->installEventFilter(this);
    connect(c_.TabStrip1, &QTabWidget::currentChanged, this, [this] { TabStrip1_Click(); });
    // Only the Bookmark tab exists now; the other tabs' choosers are connected in Ensure_Tab.
    chooser_->Connect(this, Bookmark_Tab);
    bookmark_->Connect();
    pane_->Connect();
    connect(c_.Markstow_Exit, &QAction::triggered, this, [this] { close(); });
    connect(c_.Markstow_About, &QAction::triggered, this, [this] { Show_About_Box(this); });
    connect(c_.Markstow_Contents, &QAction::triggered, this, [this] { services_.Help.Show_Contents(); });
    Connect_Keys(*this, c_, services_.Help);
}

}  // namespace app

/*
 * The Qt main window of the bookmark program: five tabs, a tray icon, a menu-bar window and two
 * timers. Most handlers wrap their work in core::Trap, call an app or stores function that holds
 * the logic, and copy the view it returns into widgets; a core::Run_Error from the store is shown
 * with Show_File_Failure and the window carries on. Places and sizes are worked out in twips and
 * divided by twips_per_pixel_ for Qt. Tabs other than Bookmark get their controls the first time
 * they are shown, so those controls can be null until then. The file and folder choosers mirror
 * each other with their signals blocked, and Combo1_0_Click is the single path that loads a file.
 */
#include "app/main_window.h"

#include <algorithm>
#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "app/about_box.h"
#include "app/bookmark_entry.h"
#include "app/bridge_install.h"
#include "app/busy_pointer.h"
#include "app/file_tab.h"
#include "app/setting_click.h"
#include "app/start_up.h"
#include "app/twips.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "core/trap.h"
#include "platform/qt/colour_number.h"
#include "platform/qt/qt_strings.h"
#include "settings/setting_keys.h"
#include "stores/file_helpers.h"
#include "stores/formats.h"
#include "stores/ftp_explorer.h"
#include "stores/netscape.h"
#include "stores/store_dispatch.h"
#include "watch/menu_bar_window.h"
#include "watch/popup_prefixes.h"
#include "watch/watch_tick.h"

namespace app {
namespace {

using platform::qt::From_Colour_Number;
using platform::qt::To_QString;
using platform::qt::To_Std;

// The indexes of TabStrip1's pages in order; they are also the rows of Tab_Stop_Names and the
// indexes of the tab pages.
enum Tab { Bookmark_Tab, File_Tab, Folder_Tab, Settings_Tab, Popup_Tab };

// How long the status bar says where a save went.
constexpr int Saved_Message_Ms = 6000;

// The mirrored choosers share one list: setting it sets them all.
void Set_Items(QComboBox* combo, const QStringList& items) {
    // The combo's model must be a QStringListModel. Since the mirrored choosers share that model,
    // one setStringList changes them all.
    auto* list = static_cast<QStringListModel*>(combo->model());
    list->setStringList(items);
}

// Signals are blocked, so a change made by the program reaches no handler.
void Select_Quietly(QComboBox* combo, int index) {
    if (!combo) return;  // its tab was not opened yet
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// The controls each tab gives a tab stop to, besides its option boxes.
const char* const Tab_Stop_Names[5][13] = {
    {"Text4_0", "Text3_0", "Text2_0", "Save_URL_0", "Name_0", "Clear_URL_0", "Reparse_URL_0", "Clean_Up_URL",
     "Browse_0", "Combo1_0", "Combo2_0", "Text1_0", nullptr},
    {"Combo1_1", "Add_File_1", "Remove_File_1", "Bridge_1", nullptr},
    {"Combo1_2", "Combo2_2", "Text2_1", "Add_Header_0", "Add_Seperator_0", nullptr},
    {nullptr},
    {"PopupBase", "PopupSeln", "PopupNew", "Text1_4", "Text2_4", "PopupCommand_0", "PopupCommand_1", "PopupCommand_2",
     "PopupCommand_3", nullptr},
};

// The order the Tab key walks, once for the whole window: these, the option
// boxes in their tab turns, then the rest.
const char* const Tab_Order_Before_Options[] = {
    "Label3_0",   "Text1_0",       "Label8_0",     "Text3_0",         "Label6_0",     "Text4_0",  "Text2_0",
    "Save_URL_0", "Name_0",        "Clear_URL_0",  "Reparse_URL_0",   "Clean_Up_URL", "Label7_0", "Label5_0",
    "Browse_0",   "Label1_0",      "Combo1_0",     "Label2_0",        "Combo2_0",     "Label1_1", "Combo1_1",
    "Add_File_1", "Remove_File_1", "Bridge_1",     "Label2_2",        "Combo1_2",     "Label3_2", "Combo2_2",
    "Label3_3",   "Text2_1",       "Add_Header_0", "Add_Seperator_0",
};
// Walked after the option boxes. Labels and frames in this list are skipped by Set_Tab_Order
// because they take no focus.
const char* const Tab_Order_After_Options[] = {
    "Label1_4", "Label2_4",  "PopupBase", "PopupCommand_0", "PopupCommand_1", "PopupCommand_2", "PopupCommand_3",
    "Label3_4", "PopupSeln", "Label4_4",  "Text1_4",        "Label5_4",       "Text2_4",        "Label6_4",
    "PopupNew", "TabStrip1", "Frame1_0",  "Frame1_1",       "Frame1_2",       "Frame1_3",       "Frame1_4",
};

// Every option not placed on Popup belongs to the Settings tab.
int Tab_Of(settings::Option_Place place) { return place == settings::Option_Place::Popup ? Popup_Tab : Settings_Tab; }

// The option boxes' indexes in the order of their tab turns.
std::vector<std::size_t> Options_In_Tab_Order() {
    std::vector<std::size_t> order(settings::Option_Table.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // std::sort is not stable, so boxes that share a tab_turn may come out in either order.
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return settings::Option_Table[a].tab_turn < settings::Option_Table[b].tab_turn;
    });
    return order;
}

}  // namespace

Main_Window::Main_Window(Program& program, Window_Services services)
    : program_(program),
      services_(services),
      c_(Build_Controls(*this)),
      divide_(Twips_Per_Pixel(logicalDpiX())),
      tray_(watch::Tray_Commands{[this] { Show_From_Elsewhere(); },
                                 [this] {
                                     // The second tray command brings the window back and grabs
                                     // the clipboard straight away.
                                     Show_From_Elsewhere();
                                     Reparse_URL_0_Click();
                                 },
                                 [this] { Make_About_Box(this)->show(); },
                                 // Shown first, so the amended-entry question has its window.
                                 [this] {
                                     Show_From_Elsewhere();
                                     close();
                                 },
                                 [this] {
                                     // Shows the window only when it is hidden, so a visible
                                     // window is not moved in front.
                                     if (!isVisible()) Show_From_Elsewhere();
                                 }}),
      multi_(std::make_unique<Multi_Pane>(
          Multi_Pane_Controls{c_.RichTextBox1, c_.Markstow_PopUpMenu, c_.Panels[0], c_.ProgressBar1},
          program_.options.Display, program_.tables)) {
    setObjectName("MarkstowA");
    setWindowTitle(QStringLiteral("Markstow"));
    twips_per_pixel_ = Twips_Per_Pixel(logicalDpiX());
    // The minimum height is the body height in twips plus the menu bar's height, converted to
    // twips and then back to pixels. Example: at 15 twips per pixel a 20-pixel menu bar adds 300
    // twips, which becomes 20 pixels again.
    setMinimumSize(Minimum_Window_Width / twips_per_pixel_,
                   (Minimum_Window_Body + menuBar()->sizeHint().height() * twips_per_pixel_) / twips_per_pixel_);
    // Only signals are wired here. Files and settings are loaded later by Start_Up.
    Connect_Handlers();
}

// ---- Start-up and the window's place

void Main_Window::Start_Up() {
    core::Trap(program_.reporter, "MarkstowA.Form_Load", [&] {
        // Startup_In_Progress holds back focus moves, layout on resize and the restore grab until
        // TabStrip1_Click clears it at its end.
        window_.Entry_Amended = false;
        window_.Startup_In_Progress = true;
        // Kept so that Show_URL_Colour can return to the theme's own text colour.
        url_text_colour_ = c_.Text1_0->palette().color(QPalette::Text);
        Restore_Geometry();
        Set_Tab_Order();
        program_.Find_Bookmark_Files();
        const std::optional<std::size_t> selected = Start_Selection(program_);
        QStringList paths;
        // Combo1_0 lists the registered files in program.files order, so a row index is also an
        // index into files.
        for (const auto& row : program_.files) paths << To_QString(row.File);
        Set_Items(c_.Combo1_0, paths);
        // Select_File moves every chooser and loads the file through Combo1_0_Click.
        if (selected) Select_File(*selected);
        Arm_Holding_Timer();
        if (program_.options.Watch_For_New_Bookmarks) c_.Timer2->start();
        if (program_.options.Minimise_To_System_Tray) Show_Tray(true);
        if (program_.options.Minimise_To_Menu_Bar || program_.options.Load_To_Menu_Bar) Show_Menu_Bar(true);
        // The tab is set with signals blocked and TabStrip1_Click is then called directly, so it
        // runs exactly once whether or not the index changed.
        if (c_.TabStrip1->currentIndex() != Bookmark_Tab) {
            const QSignalBlocker block(c_.TabStrip1);
            c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
        }
        TabStrip1_Click();
        // Needed because resizeEvent skips layout while start-up is in progress.
        Resize_Windows();
    });
}

// The option boxes show what the settings hold; showing them is not a change.
void Main_Window::Show_Options() {
    const settings::Options& options = program_.options;
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i) {
        // Boxes of tabs that are not built yet are null and are skipped; Ensure_Tab calls this
        // again once they exist.
        if (!c_.Setting[i]) continue;
        const QSignalBlocker block(c_.Setting[i]);
        // Each Option_Table row points, through `flag`, at a bool member of Options.
        c_.Setting[i]->setChecked(options.*settings::Option_Table[i].flag);
    }
    if (c_.Text1_4) c_.Text1_4->setText(QString::number(options.Watch_Delay));
    if (c_.Text2_4) c_.Text2_4->setText(QString::number(options.Watch_Max_Length));
}

// A tab's controls are made when it is first shown: most runs never open them.
void Main_Window::Ensure_Tab(int tab) {
    if (!Build_Tab(c_, tab)) return;
    // Made on a page that may be showing already: a new child is shown only when told.
    for (QWidget* frame : c_.Pages[static_cast<std::size_t>(tab)]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        frame->show();
    // The new tab's boxes and mirrored choosers are set from the current state with signals
    // blocked, so nothing reacts to them.
    Show_Options();
    Select_Quietly(c_.Combo1_1, c_.Combo1_0->currentIndex());
    Select_Quietly(c_.Combo1_2, c_.Combo1_0->currentIndex());
    Select_Quietly(c_.Combo2_2, c_.Combo2_0->currentIndex());
    if (c_.Label2_1) c_.Label2_1->setText(QStringLiteral(" "));
    // Connected only after the values are set, so setting them runs no handler.
    Connect_Tab(tab);
    // The Popup tab's controls start enabled or disabled according to the watch option.
    if (tab == Popup_Tab) Tab_5(program_.options.Watch_For_New_Bookmarks);
    // The tab order is rebuilt because findChild now finds the new controls.
    Set_Tab_Order();
    Resize_Windows();
}

void Main_Window::Restore_Geometry() {
    const Window_Geometry stored = Read_Geometry(program_.store);
    window_.Divide_Percent = stored.Divide_Percent;
    // Without a primary screen, Screen_Position fits the window into an area of 1024 by 768
    // pixels.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // Screen_Position works in twips, so the screen size is multiplied up and the result divided
    // back down: at 15 twips per pixel, 1920 pixels is 28800 twips.
    const Rect place =
        Screen_Position(stored.Window, screen.width() * twips_per_pixel_, screen.height() * twips_per_pixel_);
    move(place.left / twips_per_pixel_, place.top / twips_per_pixel_);
    resize(place.width / twips_per_pixel_, place.height / twips_per_pixel_);
}

Rect Main_Window::Window_Twips() const {
    const int t = twips_per_pixel_;
    // Pixels times twips per pixel, so the conversion is exact. The store keeps the window's place
    // in this unit.
    return {x() * t, y() * t, width() * t, height() * t};
}

void Main_Window::Show_From_Elsewhere() {
    // showNormal first undoes a minimise or a hide; raise and activateWindow then bring the window
    // to the front.
    if (isMinimized() || isHidden()) showNormal();
    show();
    raise();
    activateWindow();
}

// ---- Layout

Layout_Input Main_Window::Layout_Now() const {
    // Every measure is in twips, so the layout functions work the same at any DPI.
    const int t = twips_per_pixel_;
    Layout_Input input;
    input.Window_Width = width() * t;
    input.Window_Height = height() * t;
    input.Metrics.Menu_Height = menuBar()->height() * t;
    input.Metrics.Status_Height = statusBar()->height() * t;
    // The tab strip's client area: below its tabs, inside its frame.
    const int border = c_.TabStrip1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * t;
    input.Metrics.Client_Left = border;
    input.Metrics.Client_Right = border;
    input.Metrics.Client_Bottom = border;
    // Only the top offset includes the tab bar's height. Left, right and bottom take the frame
    // width alone.
    input.Metrics.Client_Top = c_.TabStrip1->tabBar()->sizeHint().height() * t + border;
    input.Frame2_0.width = c_.Frame2_0->width() * t;
    return input;
}

void Main_Window::Resize_Windows() {
    core::Trap(program_.reporter, "Resize_Windows", [&] {
        const int t = twips_per_pixel_;
        Layout_Input input = Layout_Now();
        Layout_Result layout;
        // With the multi pane shown, the divider decides the widths and the new Divide_Percent is
        // kept so it can be stored at close; otherwise the plain layout is used.
        if (window_.Multi_Pane_Visible) {
            // The splitter owns the entry frame's width; the new size re-divides its region.
            input.Frame1_0_Width = divide_.First().width;
            Two_Pane_Layout two = Resize_Two_Pane(input, divide_);
            layout = std::move(two.Layout);
            window_.Divide_Percent = two.Divide_Percent;
        } else {
            layout = app::Resize_Windows(input);
        }

        // The division truncates: 1000 twips at 15 per pixel gives 66 pixels.
        const auto pixels = [t](const Rect& r) { return QRect(r.left / t, r.top / t, r.width / t, r.height / t); };
        const Rect strip = layout.At("TabStrip1");
        c_.TabStrip1->setGeometry(pixels(strip));
        // Frames are children of the tab pages, so their rectangles are shifted by the page's
        // client origin, the strip's corner plus the client offsets, before conversion.
        const int client_left = strip.left + input.Metrics.Client_Left;
        const int client_top = strip.top + input.Metrics.Client_Top;
        const auto in_page = [&](const Rect& r) {
            return pixels({r.left - client_left, r.top - client_top, r.width, r.height});
        };
        // Frames of unbuilt tabs are null and are skipped. Each frame's layout key is its object
        // name.
        for (QWidget* frame : {static_cast<QWidget*>(c_.Frame1_0), static_cast<QWidget*>(c_.Frame2_0),
                               static_cast<QWidget*>(c_.Frame1_1), static_cast<QWidget*>(c_.Frame1_2),
                               static_cast<QWidget*>(c_.Frame1_3), static_cast<QWidget*>(c_.Frame1_4)})
            if (frame) frame->setGeometry(in_page(layout.At(frame->objectName().toStdString())));
        for (const auto& [name, place] : layout.Places) {
            // Frames and the strip were placed above. Any other placed name is looked up by object
            // name, and a name with no widget is ignored.
            if (name.rfind("Frame", 0) == 0 || name == "TabStrip1") continue;
            if (QWidget* widget = findChild<QWidget*>(To_QString(name))) widget->setGeometry(pixels(place));
        }
        if (window_.Multi_Pane_Visible) c_.Divider1->setGeometry(in_page(divide_.Bar()));
        // The button captions come from the layout too, so they change with each resize.
        c_.Multiple_URL_0->setText(To_QString(layout.Multiple_URL_0));
        c_.Clean_Up_URL->setText(To_QString(layout.Clean_Up_URL));
        c_.Reparse_URL_0->setText(To_QString(layout.Reparse_URL_0));
        // Leave keeps RichTextBox1 as it is; Show or Hide sets both its visibility and whether it
        // is enabled.
        if (layout.RichTextBox1 != Pane_Box::Leave) {
            const bool show = layout.RichTextBox1 == Pane_Box::Show;
            c_.RichTextBox1->setVisible(show);
            c_.RichTextBox1->setEnabled(show);
        }
    });
}

void Main_Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Skipped during start-up, where Start_Up lays the window out once at its end, and while the
    // window is minimised.
    if (!window_.Startup_In_Progress && !isMinimized()) Resize_Windows();
}

void Main_Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show counts; later restores arrive through changeEvent.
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
        Minimised_Away();
        return;
    }
    // When restored or maximised, the menu-bar window goes back on top, which Minimised_Away had
    // turned off.
    if (menu_bar_) menu_bar_->Stay_On_Top(true);
    // Only a change out of the minimised state counts as a restore, so maximising a normal window
    // does not grab.
    if (change->oldState() & Qt::WindowMinimized) After_Restore();
}

void Main_Window::After_Restore() {
    // No grab while minimised or during start-up, and none when it would overwrite an edit not yet
    // saved.
    if (isMinimized() || window_.Startup_In_Progress || window_.Entry_Amended) return;
    if (c_.TabStrip1->currentIndex() != Bookmark_Tab || !program_.options.Reparse_After_Restore) return;
    // With no file, Bookmark_File_Missing tells the user and moves to the File tab, and nothing is
    // grabbed.
    if (Bookmark_File_Missing()) return;
    Reparse_URL_0_Click();
}

// ---- Tabs

bool Main_Window::Bookmark_File_Missing() {
    // The check is given Combo1_0's row count and the current file's name.
    if (Has_Bookmark_File(static_cast<std::size_t>(c_.Combo1_0->count()), program_.state.Current_File)) return false;
    platform::Tell(program_.dialogs, "A bookmark file must be added for Markstow to function",
                   platform::Icon::Exclamation, platform::help::Bookmark_File_Needed);
    // The tab change emits currentChanged, so TabStrip1_Click runs again, nested, for the File
    // tab.
    c_.TabStrip1->setCurrentIndex(File_Tab);
    return true;
}

void Main_Window::TabStrip1_Click() {
    core::Trap(program_.reporter, "TabStrip1_Click", [&] {
        const int tab = c_.TabStrip1->currentIndex();
        // Built first, so the tab's controls exist for the code below.
        Ensure_Tab(tab);
        const bool starting = window_.Startup_In_Progress;
        QPushButton* default_button = nullptr;
        QWidget* focus = nullptr;
        switch (tab) {
        case Bookmark_Tab:
            // Returns at once: the nested TabStrip1_Click for the File tab has already set the
            // default button, the focus and the tab stops, and has ended start-up.
            if (Bookmark_File_Missing()) return;
            Show_Multi_Pane(window_.Multi_Pane_Visible);
            Tab_0();
            default_button = c_.Save_URL_0;
            focus = Entry_Focus();
            break;
        case File_Tab:
            Tab_1();
            default_button = c_.Add_File_1;
            focus = c_.Combo1_1;
            break;
        case Folder_Tab:
            if (Bookmark_File_Missing()) return;
            Tab_2();
            default_button = c_.Add_Header_0;
            if (program_.state.Format_Flags & stores::Flag_Add_Folder) focus = c_.Text2_1;
            break;
        case Settings_Tab: {
            // Ticked or cleared by the program, the box still runs its click: the option follows.
            const bool ftp_file = !program_.files.FTP_File().empty();
            constexpr std::size_t auto_ftp = settings::Option_Index(&settings::Options::Auto_Select_FTP_File);
            // setChecked runs the box's toggled handler only when the state changes. When the box
            // already matches, Setting_Click is called directly, so either way the option is
            // applied once.
            c_.Setting[auto_ftp]->setEnabled(ftp_file);
            if (c_.Setting[auto_ftp]->isChecked() == ftp_file)
                Setting_Click(auto_ftp);
            else
                c_.Setting[auto_ftp]->setChecked(ftp_file);
            focus = c_.Setting[Options_In_Tab_Order().front()];
            break;
        }
        case Popup_Tab: {
            // Both lists are refilled from PopUp_Resources each time the tab is shown, split by
            // each resource's Popup flag.
            c_.PopupBase->clear();
            c_.PopupSeln->clear();
            for (const auto& resource : program_.tables.PopUp_Resources)
                (resource.Popup ? c_.PopupSeln : c_.PopupBase)->addItem(To_QString(resource.Name));
            Show_Popup_Note();
            focus = c_.Setting[settings::Option_Index(&settings::Options::Watch_For_New_Bookmarks)];
            break;
        }
        default: break;
        }
        // Only the shown tab's button becomes the default, so Enter presses it. Buttons of unbuilt
        // tabs are null and are skipped.
        for (QPushButton* button : {c_.Save_URL_0, c_.Add_File_1, c_.Add_Header_0})
            if (button) button->setDefault(button == default_button);
        // The focus is left alone during start-up.
        if (!starting && focus) focus->setFocus();
        TabStops(tab);
        // The first tab click that runs to its end finishes start-up.
        window_.Startup_In_Progress = false;
    });
}

QWidget* Main_Window::Entry_Focus() const {
    // The URL box gets the focus when it is empty or the format is an FTP site. Otherwise Text4_0,
    // which takes the description, gets it.
    if (core::Is_No_Value(To_Std(c_.Text1_0->text())) || (program_.state.Format_Flags & stores::Flag_FTP_Site))
        return c_.Text1_0;
    return c_.Text4_0;
}

void Main_Window::Tab_0() {
    core::Trap(program_.reporter, "Tab_0", [&] {
        // Setting the boxes below fires textChanged, which marks the entry as amended, so the flag
        // is saved here and put back at the end.
        const bool amended = window_.Entry_Amended;
        // app::Tab_0 decides the captions, visibility and fills from the state; it is given the
        // process's current directory.
        const Bookmark_Tab_View view = app::Tab_0(program_, amended, QDir::currentPath().toStdString());
        c_.Frame1_0->setTitle(To_QString(view.Frame1_0));
        c_.Combo2_0->setEnabled(view.Combo2_0_Enabled);
        c_.Label3_0->setText(To_QString(view.Label3_0));
        c_.Label6_0->setText(To_QString(view.Label6_0));
        c_.Label7_0->setText(To_QString(view.Label7_0));
        c_.Label8_0->setText(To_QString(view.Label8_0));
        c_.Text2_0->setVisible(view.Text2_0);
        c_.Text3_0->setVisible(view.Text3_0);
        c_.Text4_0->setVisible(view.Text4_0);
        c_.Label8_0->setVisible(view.Label8_0_Shown);
        c_.Name_0->setVisible(view.Name_0);
        c_.Clean_Up_URL->setVisible(view.Clean_Up_URL);
        c_.Label5_0->setVisible(view.Label5_0_Shown);
        c_.Label7_0->setVisible(view.Label7_0_Shown);
        c_.Browse_0->setVisible(view.Browse_0);
        c_.Label5_0->setText(To_QString(view.Label5_0));
        // A box is filled only when the view holds a value; otherwise the user's text stays.
        if (view.Text1_0_Fill) c_.Text1_0->setText(To_QString(*view.Text1_0_Fill));
        if (view.Text2_0_Fill) c_.Text2_0->setText(To_QString(*view.Text2_0_Fill));
        if (view.Text3_0_Fill) c_.Text3_0->setText(To_QString(*view.Text3_0_Fill));
        window_.Entry_Amended = amended;  // preparing the tab is not an edit
    });
}

void Main_Window::Tab_1() {
    core::Trap(program_.reporter, "Tab_1", [&] {
        c_.Label2_1->setText(QStringLiteral(" "));
        // The format options take their labels from Format_Table by index and stay disabled until
        // Add_File_1_Click offers them. Option1_1 must not have more entries than Format_Table.
        for (std::size_t i = 0; i < c_.Option1_1.size(); ++i) {
            c_.Option1_1[i]->setText(To_QString(std::string(stores::Format_Table[i].label)));
            c_.Option1_1[i]->setEnabled(false);
        }
        c_.Label3_1->setVisible(false);
        c_.Label3_1->setEnabled(false);
        Show_Bridge_Offer();
    });
}

void Main_Window::Show_Bridge_Offer() {
    // Bridge_1 is null until the File tab is built. It is enabled only when the current file and
    // format belong to a known browser.
    if (c_.Bridge_1)
        c_.Bridge_1->setEnabled(Browser_Of_File(program_.state.Current_File, program_.state.Current_Format) != nullptr);
}

void Main_Window::Bridge_1_Click() {
    const Browser_Row* browser = Browser_Of_File(program_.state.Current_File, program_.state.Current_Format);
    if (!browser) return;
    try {
        std::string said;
        // Each line Install_Bridge returns becomes one line of a single message.
        for (const std::string& line : Install_Bridge(program_, {browser}, Own_Folder())) said += line + "\n";
        platform::Tell(program_.dialogs, said, platform::Icon::Information);
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
    }
}

void Main_Window::Tab_2() {
    core::Trap(program_.reporter, "Tab_2", [&] {
        const Folder_Tab_View view = app::Tab_2(program_);
        c_.Frame1_2->setTitle(To_QString(view.Frame1_2));
        // The folder controls share one enabled flag, and the separator button has its own.
        for (QWidget* widget : {static_cast<QWidget*>(c_.Combo2_2), static_cast<QWidget*>(c_.Label3_2),
                                static_cast<QWidget*>(c_.Label3_3), static_cast<QWidget*>(c_.Text2_1),
                                static_cast<QWidget*>(c_.Add_Header_0)})
            widget->setEnabled(view.Folders_Enabled);
        c_.Add_Seperator_0->setEnabled(view.Separators_Enabled);
    });
}

void Main_Window::TabStops(int tab) {
    core::Trap(program_.reporter, "TabStops", [&] {
        // Controls on the shown tab get StrongFocus, so the Tab key reaches them; controls on
        // other tabs take focus only by click. Each row of names ends at its nullptr.
        for (int t = 0; t < 5; ++t) {
            for (const char* name : Tab_Stop_Names[t]) {
                if (!name) break;
                if (QWidget* widget = findChild<QWidget*>(QString::fromLatin1(name)))
                    widget->setFocusPolicy(t == tab ? Qt::StrongFocus : Qt::ClickFocus);
            }
        }
        // The option boxes follow the tab of their place in the same way.
        for (std::size_t i = 0; i < settings::Option_Table.size(); ++i)
            if (c_.Setting[i])
                c_.Setting[i]->setFocusPolicy(Tab_Of(settings::Option_Table[i].place) == tab ? Qt::StrongFocus
                                                                                             : Qt::ClickFocus);
    });
}

void Main_Window::Set_Tab_Order() {
    core::Trap(program_.reporter, "Set_Tab_Order", [&] {
        QWidget* previous = nullptr;
        // Each focusable widget is chained after the previous one. Missing widgets, such as those
        // of unbuilt tabs, are skipped without breaking the chain.
        const auto follow = [&](QWidget* widget) {
            // Labels and frames take no focus; their place in the order is kept by the others.
            if (!widget || widget->focusPolicy() == Qt::NoFocus) return;
            if (previous) setTabOrder(previous, widget);
            previous = widget;
        };
        for (const char* name : Tab_Order_Before_Options) follow(findChild<QWidget*>(QString::fromLatin1(name)));
        for (const std::size_t option : Options_In_Tab_Order()) follow(c_.Setting[option]);
        for (const char* name : Tab_Order_After_Options) follow(findChild<QWidget*>(QString::fromLatin1(name)));
    });
}

// ---- Choosing the file and the folder

int Main_Window::Selected_File() const { return c_.Combo1_0->currentIndex(); }

void Main_Window::Select_File(std::size_t index) {
    // All three choosers move with their signals blocked, and Combo1_0_Click then loads the file
    // as though the user had picked it.
    for (QComboBox* combo : {c_.Combo1_0, c_.Combo1_1, c_.Combo1_2}) Select_Quietly(combo, static_cast<int>(index));
    Combo1_0_Click();
    Show_Bridge_Offer();
}

void Main_Window::Combo1_0_Click() {
    core::Trap(program_.reporter, "Combo1_0_Click", [&] {
        // The status text is painted and pending events run, so "Loading ...." shows before the
        // load blocks. User input is held back meanwhile, so no click arrives in the middle.
        c_.Panels[0]->setText(QStringLiteral("Loading ...."));
        c_.Panels[0]->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int index = Selected_File();
        Select_Quietly(c_.Combo1_1, index);
        Select_Quietly(c_.Combo1_2, index);
        // Current_File comes from Combo1_0's text and is set before Choose_File runs.
        program_.state.Current_File = To_Std(c_.Combo1_0->currentText());
        // The folder list is emptied first, so a failed load shows no folders left over from the
        // previous file.
        Set_Items(c_.Combo2_0, {});
        // Nothing is loaded for an empty name or when no row is selected; the result line is still
        // reset at the end.
        if (!core::Is_No_Value(program_.state.Current_File) && index >= 0) {
            File_Choice choice;
            {
                Busy_Pointer busy;
                auto context = program_.Store_Context();
                try {
                    // On a Run_Error the failure is shown and `choice` keeps its default value;
                    // the method carries on from there.
                    choice = Choose_File(program_, static_cast<std::size_t>(index));
                } catch (const core::Run_Error& e) {
                    stores::Show_File_Failure(context, e);
                }
                // The format panel is updated even after a failure.
                c_.Panels[1]->setText(To_QString(program_.state.Current_Format));
            }
            // A file that no longer exists is unregistered. Remove_File then selects row 0 and
            // calls this method again, so this call stops here.
            if (choice.File_Missing) {
                c_.Panels[0]->clear();
                Remove_File(static_cast<std::size_t>(index));
                return;
            }
            QStringList folders;
            for (const std::string& folder : choice.Folders) folders << To_QString(folder);
            Set_Items(c_.Combo2_0, folders);
            if (!folders.isEmpty()) {
                // Combo2_0_Click is called directly because Select_Quietly blocked the signal that
                // would have run it.
                Select_Quietly(c_.Combo2_0, static_cast<int>(choice.Selected_Folder));
                Combo2_0_Click(static_cast<int>(choice.Selected_Folder));
            }
            // The shown tab is prepared again for the new file's format.
            switch (c_.TabStrip1->currentIndex()) {
            case Bookmark_Tab: Tab_0(); break;
            case File_Tab: Tab_1(); break;
            case Folder_Tab: Tab_2(); break;
            default: break;
            }
            TabStops(c_.TabStrip1->currentIndex());
            // In FTP-site format the entry boxes are filled at once by a grab.
            if (program_.state.Format_Flags & stores::Flag_FTP_Site) Reparse_URL_0_Click();
            try {
                // The choice and the window's position are stored. A failure is shown but does not
                // undo the selection.
                Write_Current_Choice(program_.store, program_.state);
                const Rect place = Window_Twips();
                Write_Position(program_.store, place.left, place.top);
            } catch (const core::Run_Error& e) {
                auto context = program_.Store_Context();
                stores::Show_File_Failure(context, e);
            }
            c_.Panels[0]->clear();
        }
        if (c_.Label2_1) c_.Label2_1->setText(QStringLiteral(" "));
    });
}

void Main_Window::Combo2_0_Click(int index) {
    core::Trap(program_.reporter, "Combo2_0_Click", [&] {
        // Both folder choosers move quietly, because the call may come from either of them.
        Select_Quietly(c_.Combo2_2, index);
        Select_Quietly(c_.Combo2_0, index);
        const int file = Selected_File();
        if (file < 0) return;
        try {
            const int chosen = c_.Combo2_0->currentIndex();
            if (chosen < 0) return;
            std::vector<std::string> listed;
            // Choose_Folder gets every listed name as shown, indents included, and the chosen row.
            for (int i = 0; i < c_.Combo2_0->count(); ++i) listed.push_back(To_Std(c_.Combo2_0->itemText(i)));
            Choose_Folder(program_, static_cast<std::size_t>(file), listed, static_cast<std::size_t>(chosen));
            const Rect place = Window_Twips();
            Write_Position(program_.store, place.left, place.top);
        } catch (const core::Run_Error& e) {
            auto context = program_.Store_Context();
            stores::Show_File_Failure(context, e);
        }
    });
}

void Main_Window::Remove_File(std::size_t index) {
    try {
        // The store is changed first; if that fails the list is left as it was.
        program_.files.Remove(program_.store, index);
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
        return;
    }
    // Removing the row from Combo1_0's model removes it from every chooser that shares the model.
    c_.Combo1_0->model()->removeRow(static_cast<int>(index));
    if (c_.Combo1_0->count() > 0) {
        // Row 0 becomes current and is loaded. With no rows left, the current file and the folder
        // list are emptied.
        Select_File(0);
    } else {
        program_.state.Current_File.clear();
        Set_Items(c_.Combo2_0, {});
    }
    if (c_.Label2_1) c_.Label2_1->setText(QStringLiteral(" "));
}

void Main_Window::Force_Format(const std::string& new_file, const std::string&) {
    // Finds the registered file by its path and takes its format from that row; with duplicate
    // paths the last one wins, and a path not registered changes nothing.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < program_.files.size(); ++i)
        if (program_.files[i].File == new_file) found = i;
    if (!found) return;
    program_.state.Current_Format = program_.files[*found].Format;
    program_.state.Current_File = new_file;
    Select_File(*found);
}

// ---- The entry

void Main_Window::Show_URL_Colour(bool altered) {
    QPalette palette = c_.Text1_0->palette();
    // An altered URL is shown in the ZivezadIvevu colour from the display settings; otherwise the
    // colour saved at start-up is used.
    palette.setColor(QPalette::Text,
                     altered ? From_Colour_Number(program_.options.Display.ZivezadIvevu_Colour) : url_text_colour_);
    c_.Text1_0->setPalette(palette);
}

void Main_Window::Focus_Entry(QWidget* box) {
    // The focus moves only after start-up and only to a visible box.
    if (!window_.Startup_In_Progress && box->isVisible()) box->setFocus();
}

void Main_Window::Reparse_URL_0_Click() {
    core::Trap(program_.reporter, "Reparse_URL_0_Click", [&] {
        window_.URL_Altered = false;
        // A single blank is decoded when there is no clipboard text.
        std::string source = " ";
        // In two-pane mode the pane's selection is grabbed instead, and Last_Clipboard_Text is
        // left unchanged.
        if (window_.Multi_Pane_Visible) {
            source = multi_->Grab_Selection();
        } else if (const std::optional<std::string> text = services_.Clipboard.Text()) {
            source = *text;
            // Recorded so that the clipboard watch compares later text against what was just
            // grabbed.
            window_.Last_Clipboard_Text = *text;
        }
        const Grab grab = Decode_Grab(program_, source);
        if (grab.Switch_To_FTP_File) {
            // The file and format to return to are kept before the switch; Clear_URL_0_Click or a
            // save puts them back.
            window_.Saved_Format = program_.state.Current_Format;
            window_.Saved_File = program_.state.Current_File;
            Force_Format(program_.files.FTP_File(), std::string(stores::formats::WS_FTP));
        }
        // The fields are taken after any switch, so they follow the FTP file's format.
        const Entry_Fields fields = Grab_Fields(program_, grab.Decoded);
        // FTP-site format fills the profile, remote folder and host boxes. Any other format fills
        // the URL, the description (Text4_0) and the name, and colours the URL.
        if (program_.state.Format_Flags & stores::Flag_FTP_Site) {
            c_.Text1_0->setText(To_QString(fields.Text1_0));
            c_.Text2_0->setText(To_QString(fields.Text2_0));
            c_.Text3_0->setText(To_QString(fields.Text3_0));
        } else {
            window_.URL_Altered = grab.Decoded.URL_Altered;
            c_.Text1_0->setText(To_QString(fields.Text1_0));
            c_.Text4_0->setPlainText(To_QString(fields.Text4_0));
            c_.Text3_0->setText(To_QString(fields.Text3_0));
            Show_URL_Colour(window_.URL_Altered);
        }
        // Filling the boxes set Entry_Amended through textChanged, but a fresh grab counts as
        // unedited.
        window_.Entry_Amended = false;
        if (!window_.Startup_In_Progress && isVisible() && isEnabled() && c_.TabStrip1->currentIndex() == Bookmark_Tab)
            Focus_Entry(Entry_Focus());
    });
}

void Main_Window::Clean_Up_URL_Click() {
    core::Trap(program_.reporter, "Clean_Up_URL_Click", [&] {
        const Clean_Up result = app::Clean_Up_URL(program_, To_Std(c_.Text1_0->text()), To_Std(c_.Text3_0->text()));
        // An unrecognised URL has already been reported by Clean_Up_URL, and the boxes keep what
        // was typed.
        if (result.Recognised) {
            window_.URL_Altered = result.URL_Altered;
            c_.Text1_0->setText(To_QString(result.URL));
            Show_URL_Colour(result.URL_Altered);
        }
        Focus_Entry(c_.Text1_0);
    });
}

void Main_Window::Name_0_Click() {
    // Copies the selected part of the description into the name box. Qt's selectedText marks line
    // ends with U+2029, which are turned back into newlines.
    c_.Text3_0->setText(c_.Text4_0->textCursor().selectedText().replace(QChar(0x2029), '\n'));
}

void Main_Window::Clear_URL_0_Click() {
    core::Trap(program_.reporter, "Clear_URL_0_Click", [&] {
        // Goes back to the file that was current before a grab switched to the FTP file.
        if (program_.options.Auto_Select_FTP_File && !window_.Saved_File.empty()) {
            const std::string file = std::move(window_.Saved_File);
            const std::string format = std::move(window_.Saved_Format);
            // After the moves the strings' contents are unspecified, so they are cleared and the
            // saved file counts as used.
            window_.Saved_File.clear();
            window_.Saved_Format.clear();
            Force_Format(file, format);
        }
        c_.Text1_0->clear();
        c_.Text2_0->clear();
        c_.Text3_0->clear();
        c_.Text4_0->clear();
        // Clearing the boxes fired textChanged, so the flags are reset afterwards.
        window_.Entry_Amended = false;
        window_.URL_Altered = false;
        Show_URL_Colour(false);
        Focus_Entry(c_.Text1_0);
    });
}

void Main_Window::Save_URL_0_Click() {
    Save_Outcome outcome;
    {
        // The busy pointer lasts only while Save_URL runs.
        Busy_Pointer busy;
        const Entry_Fields fields{To_Std(c_.Text1_0->text()), To_Std(c_.Text2_0->text()), To_Std(c_.Text3_0->text()),
                                  To_Std(c_.Text4_0->toPlainText())};
        stores::Store_Context store = program_.Store_Context();
        Save_Context context{store, program_.state, program_.tables, program_.store, program_.reporter};
        outcome = Save_URL(context, fields);
    }
    // The holding timer starts if the state now asks for it and it is not already running.
    Arm_Holding_Timer();
    // When nothing was saved, the focus goes back to the box that Save_URL names.
    if (outcome.Result != Save_Result::Saved) {
        Focus_Entry(outcome.Focus == Entry_Box::Text4_0 ? static_cast<QWidget*>(c_.Text4_0) : c_.Text1_0);
        return;
    }
    // The message is built before the switch back below, which changes the state.
    const QString saved = To_QString(Saved_Message(program_.state, outcome.Filed_Into));
    // The grab's switch to the FTP file lasts until the entry is saved.
    if (program_.options.Auto_Select_FTP_File && !window_.Saved_File.empty()) {
        const std::string file = window_.Saved_File, format = window_.Saved_Format;
        window_.Saved_File.clear();
        window_.Saved_Format.clear();
        Force_Format(file, format);
    }
    // Saved_File was emptied just above, so clearing does not switch files a second time.
    Clear_URL_0_Click();
    try {
        Write_Geometry(program_.store, Window_Twips());
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
    }
    Focus_Entry(c_.Text1_0);
    c_.StatusBar1->showMessage(saved, Saved_Message_Ms);
    // Inside closeEvent the window neither closes again nor minimises.
    if (closing_) return;
    switch (After_Save_Action(program_.options, window_.Multi_Pane_Visible)) {
    case After_Save::Exit: close(); break;
    case After_Save::Minimise:
    case After_Save::Minimise_To_Menu_Bar:
    case After_Save::Minimise_To_Tray: showMinimized(); break;
    case After_Save::Stay: break;
    }
}

void Main_Window::Browse_0_Click() {
    core::Trap(program_.reporter, "Browse_0", [&] {
        std::string& directory = program_.options.Download_Directory;
        // The chooser starts in the stored download folder when it is a directory, else in the
        // current directory.
        const std::string start = core::Is_Directory(core::Trim_Blanks(directory)) ? core::Trim_Blanks(directory)
                                                                                   : QDir::currentPath().toStdString();
        // A cancel or an empty pick keeps the old folder, which is still stored and shown.
        if (const std::optional<std::string> picked = services_.Pickers.Directory("Select Local Dir.", start);
            picked && !picked->empty())
            directory = *picked;
        program_.state.Download_Directory = directory;
        try {
            program_.store.Set(settings::keys::Download_Directory, directory);
        } catch (const core::Run_Error& e) {
            auto context = program_.Store_Context();
            stores::Show_File_Failure(context, e);
        }
        c_.Label5_0->setText(To_QString(directory));
    });
}

void Main_Window::Markstow_About_Click() { Show_About_Box(this); }

// ---- The File tab

void Main_Window::Add_File_1_Click() {
    core::Trap(program_.reporter, "Add_File_1_Click", [&] {
        c_.Label3_1->setText(QStringLiteral("Select Bookmark file format"));
        c_.Label3_1->setVisible(true);
        c_.Label3_1->setEnabled(true);
        for (std::size_t i = 0; i < c_.Option1_1.size(); ++i) {
            // FTP_Explorer_Installed is consulted only for the FTP Explorer row; every other
            // format is enabled.
            const bool ftp_explorer = stores::Format_Table[i].identifier == stores::formats::FTP_Explorer;
            // FTP Explorer keeps its profiles in its own settings: offered only where it is installed.
            c_.Option1_1[i]->setEnabled(!ftp_explorer || stores::FTP_Explorer_Installed(program_.registry));
        }
    });
}

void Main_Window::Clear_Format_Options() {
    for (QRadioButton* option : c_.Option1_1) {
        // An auto-exclusive radio button that is checked cannot be unchecked directly, so
        // exclusivity is turned off while it is cleared.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
        option->setEnabled(false);
    }
    c_.Label3_1->setText(QStringLiteral(" "));
}

void Main_Window::Option1_1_Click(std::size_t index) {
    core::Trap(program_.reporter, "Option1_1", [&] {
        File_Option_Result outcome;
        // A Run_Error leaves `outcome` at its defaults: Declined, an empty result line, and the
        // options cleared.
        try {
            outcome = app::Option1_1_Click(program_, services_.Pickers, dialog_start_, index);
        } catch (const core::Run_Error& e) {
            auto context = program_.Store_Context();
            stores::Show_File_Failure(context, e);
        }
        if (outcome.Result == stores::Registration::Added) {
            // The new file is added as the last row, matching its place as the last of
            // program.files, and Select_File then loads it.
            const int row = c_.File_List->rowCount();
            c_.File_List->insertRow(row);
            c_.File_List->setData(c_.File_List->index(row), To_QString(program_.files.back().File));
            Select_File(static_cast<std::size_t>(row));
        }
        c_.Label2_1->setText(To_QString(outcome.Label2_1));
        if (!outcome.Keep_Options) Clear_Format_Options();
    });
}

void Main_Window::Remove_File_1_Click() {
    core::Trap(program_.reporter, "Remove_File_1_Click", [&] {
        // Removes the file selected in Combo1_0, which the File tab's chooser mirrors.
        if (c_.Combo1_0->count() > 0 && c_.Combo1_0->currentIndex() >= 0)
            Remove_File(static_cast<std::size_t>(c_.Combo1_0->currentIndex()));
        c_.Label2_1->setText(QStringLiteral(" "));
    });
}

// ---- The Folder tab

void Main_Window::Add_Header_0_Click() {
    core::Trap(program_.reporter, "Add_Header_0_Click", [&] {
        auto context = program_.Store_Context();
        {
            Busy_Pointer busy;
            try {
                // The busy pointer ends before the reload below.
                stores::Add_Header(context, program_.state, To_Std(c_.Text2_1->text()));
            } catch (const core::Run_Error& e) {
                stores::Show_File_Failure(context, e);
                program_.state.Write_Failed = true;
            }
        }
        // On a failed write the list is not reloaded and the typed name stays for another try.
        if (program_.state.Write_Failed) return;
        Combo1_0_Click();  // lists the new folder
        c_.Text2_1->clear();
    });
}

void Main_Window::Add_Seperator_0_Click() {
    core::Trap(program_.reporter, "Add_Separator_0_Click", [&] {
        auto context = program_.Store_Context();
        // The busy pointer lasts to the end of the trap, through any failure message.
        Busy_Pointer busy;
        try {
            stores::Add_Separator(context, program_.state);
        } catch (const core::Run_Error& e) {
            stores::Show_File_Failure(context, e);
        }
    });
}

// ---- The Settings and Popup tabs

void Main_Window::Setting_Click(std::size_t index) {
    core::Trap(program_.reporter, "Setting_Click", [&] {
        // Initialised once, not assigned in a try: GCC's optimiser otherwise
        // warns of optional flags it cannot see set.
        const Setting_Effects effects = [&] {
            try {
                return app::Setting_Click(program_, index, c_.Setting[index]->isChecked());
            } catch (const core::Run_Error& e) {
                auto context = program_.Store_Context();
                stores::Show_File_Failure(context, e);
                return Setting_Effects{};
            }
        }();
        // Each cleared box runs its own Setting_Click through toggled, so one click can set off
        // others.
        for (const std::size_t box : effects.Clear) c_.Setting[box]->setChecked(false);  // runs its own click
        // Disabling comes before enabling, so a box named in both lists ends up enabled.
        for (const std::size_t box : effects.Disable) c_.Setting[box]->setEnabled(false);
        for (const std::size_t box : effects.Enable) c_.Setting[box]->setEnabled(true);
        // An empty optional means the menu bar, tray or watch stays as it is.
        if (effects.Menu_Bar) Show_Menu_Bar(*effects.Menu_Bar);
        if (effects.Tray) Show_Tray(*effects.Tray);
        if (effects.Watch) {
            if (*effects.Watch)
                c_.Timer2->start();
            else
                c_.Timer2->stop();
            // After the watch changes, the boxes and the watch numbers are shown again from the
            // settings.
            Show_Options();
            Tab_5(*effects.Watch);
        }
    });
}

void Main_Window::Tab_5(bool enable) {
    core::Trap(program_.reporter, "Tab_5", [&] {
        if (!c_.Frame1_4) return;  // applied when the tab is first shown
        for (QWidget* widget :
             {static_cast<QWidget*>(c_.Label1_4), static_cast<QWidget*>(c_.Label2_4),
              static_cast<QWidget*>(c_.Label3_4), static_cast<QWidget*>(c_.Label4_4),
              static_cast<QWidget*>(c_.Label5_4), static_cast<QWidget*>(c_.Label6_4), static_cast<QWidget*>(c_.Text1_4),
              static_cast<QWidget*>(c_.Text2_4), static_cast<QWidget*>(c_.PopupNew),
              static_cast<QWidget*>(c_.PopupBase), static_cast<QWidget*>(c_.PopupSeln)})
            widget->setEnabled(enable);
        // The pop-up move buttons follow the same flag as the rest of the tab.
        for (QPushButton* command : c_.PopupCommand) command->setEnabled(enable);
        Show_Popup_Note();
    });
}

void Main_Window::Show_Popup_Note() {
    if (!c_.Popup_Nothing_Selected) return;
    // The note shows only while the watch is on and no prefix is in the pop-up list; it is null
    // until the Popup tab is built.
    c_.Popup_Nothing_Selected->setVisible(program_.options.Watch_For_New_Bookmarks && c_.PopupSeln->count() == 0);
}

// ---- Fonts and colours of the multiple-URL pane's menu

void Main_Window::Select_Font(const settings::Setting_Key& name_key, const settings::Setting_Key& size_key,
                              std::string Display::*name, int Display::*size, Repaint repaint) {
    Display& display = program_.options.Display;
    // The font chooser starts from the current name and size; an empty result means it was
    // cancelled.
    if (const std::optional<platform::Font_Choice> chosen = services_.Pickers.Font({display.*name, display.*size})) {
        display.*name = chosen->name;
        display.*size = chosen->size;
    }
    if (repaint == Repaint::Pane) multi_->Recolour();
    // Stored also after a cancel, unchanged.
    try {
        // Both keys are written in one batch, and Commit is reached only when both writes succeed.
        settings::Settings_Store::Batch batch(program_.store);
        program_.store.Set(name_key, display.*name);
        program_.store.Set(size_key, std::to_string(display.*size));
        batch.Commit();
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
    }
}

void Main_Window::Select_Colour(const settings::Setting_Key& key, long Display::*colour, Repaint repaint) {
    Display& display = program_.options.Display;
    // A cancelled chooser leaves the colour as it was, and the colour is still stored.
    if (const std::optional<long> chosen = services_.Pickers.Colour(display.*colour)) display.*colour = *chosen;
    Show_URL_Colour(window_.URL_Altered);  // a guessed address shows its new colour at once
    if (repaint == Repaint::Pane) multi_->Recolour();
    try {
        program_.store.Set(key, std::to_string(display.*colour));
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
    }
}

// ---- The multiple-URL pane

void Main_Window::Enter_Two_Pane() {
    window_.Multi_Pane_Visible = true;
    // app::Enter_Two_Pane sets up the divider from the current layout and the stored percent, and
    // returns the percent in use.
    window_.Divide_Percent = app::Enter_Two_Pane(Layout_Now(), window_.Divide_Percent, divide_);
    c_.Reparse_URL_0->setText(QStringLiteral("&Grab Multi"));
    c_.Multiple_URL_0->setText(QStringLiteral("S&ingle URL"));
}

void Main_Window::Show_Multi_Pane(bool shown) {
    c_.Frame2_0->setVisible(shown);
    c_.Divider1->setVisible(shown);
    c_.Divider1->setEnabled(shown);
}

void Main_Window::Multiple_URL_0_Click() {
    if (!window_.Multi_Pane_Visible) {
        Enter_Two_Pane();
        // An empty clipboard loads just the line break.
        const std::string text = services_.Clipboard.Text().value_or(std::string());
        multi_->Load_Text(text + "\r\n");
        // The layout and pending events run before the pane is shown, so it appears at its place
        // and size.
        Resize_Windows();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Show_Multi_Pane(true);
    } else {
        // The pane keeps its text until it is shown again.
        window_.Multi_Pane_Visible = false;
        // The captions go back to the single-URL wording.
        c_.Reparse_URL_0->setText(QStringLiteral("&Grab Clipboard"));
        c_.Multiple_URL_0->setText(QStringLiteral("&Multiple URL"));
        Show_Multi_Pane(false);
        Resize_Windows();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Main_Window::Markstow_Open_Click() {
    platform::Open_File_Request request;
    request.title = "Markstow - Select Multiple bookmark file";
    request.filter = "All files (*.*)|*.*|HTML files (*.htm,*.html)|*.htm;*.html";
    request.filter_index = 2;
    request.default_extension = ".htm";
    request.must_exist = true;
    const std::optional<std::string> path = services_.Pickers.Open_File(request);
    if (!path) return;
    // Changing the tab runs TabStrip1_Click through currentChanged.
    if (c_.TabStrip1->currentIndex() != Bookmark_Tab) c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
    // Already in two-pane mode, the current divider is kept.
    if (!window_.Multi_Pane_Visible) Enter_Two_Pane();
    Resize_Windows();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Show_Multi_Pane(true);
    try {
        multi_->Load_File(*path);
    } catch (const core::Run_Error& e) {
        // Said, not passed over: the user chose this file and would wait for it.
        c_.Panels[0]->clear();
        platform::Tell(program_.dialogs, "File \n" + *path + "\ncannot be opened\n" + e.Description(),
                       platform::Icon::Exclamation);
    }
    // Laid out again after loading, whether or not the file opened.
    Resize_Windows();
}

// The left button drags the bar; the entry frame never becomes narrower than its minimum.
void Main_Window::Divider1_MouseMove(const QPoint& at) {
    // dividing_ drops moves that arrive while the processEvents below is running.
    if (!window_.Multi_Pane_Visible || dividing_) return;
    dividing_ = true;
    const int t = twips_per_pixel_;
    divide_.Mouse_Move(true, at.x() * t, at.y() * t);
    // After the move, the entry frame is held at its minimum width against the window's width in
    // twips.
    Keep_Entry_Minimum(divide_, width() * t);
    Resize_Windows();  // also the new "Divide Percent"
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dividing_ = false;
}

// ---- The clipboard watch and its Popup tab

void Main_Window::Timer2_Timer() {
    // A clipboard that cannot be read this time is tried again at the next look.
    try {
        // The countdown is copied back after the tick, and the clipboard is read only if the tick
        // calls the lambda.
        watch::Watch_State state{watch_countdown_, window_.Last_Clipboard_Text};
        const watch::Watch_Action action =
            watch::Watch_Tick(state, program_.options, program_.tables, isMinimized() || isHidden(),
                              [this] { return services_.Clipboard.Text(); });
        watch_countdown_ = state.Countdown;
        // Only a Pop_Up action brings the window forward.
        if (action != watch::Watch_Action::Pop_Up) return;
        // Whatever tab was left open, the grabbed URL is what the user is shown.
        c_.TabStrip1->setCurrentIndex(Bookmark_Tab);
        Reparse_URL_0_Click();
        Show_From_Elsewhere();
    } catch (const std::exception&) {
    }
}

void Main_Window::PopupCommand_Click(std::size_t index) {
    core::Trap(program_.reporter, "PopupCommand_Click", [&] {
        // Commands 0 and 1 move prefixes into the pop-up list and 2 and 3 move them back. Even
        // commands move the selected row; odd ones move every row.
        const bool to_selected = index < 2;
        QListWidget* from = to_selected ? c_.PopupBase : c_.PopupSeln;
        QListWidget* to = to_selected ? c_.PopupSeln : c_.PopupBase;
        std::vector<int> rows;
        if (index % 2 == 0) {
            if (from->currentRow() >= 0 && from->currentItem()->isSelected()) rows.push_back(from->currentRow());
        } else {
            // Rows go from the bottom up, so taking one out does not shift the rows still to come.
            for (int row = from->count() - 1; row >= 0; --row) rows.push_back(row);
        }
        for (const int row : rows) {
            const std::string name = To_Std(from->item(row)->text());
            // A prefix that Set_Popup does not accept stays in its list.
            if (!watch::Set_Popup(program_.tables, program_.store, name, to_selected)) continue;
            delete from->takeItem(row);
            // The added entry shows the table's name for the prefix, looked up after Set_Popup.
            to->addItem(To_QString(program_.tables.PopUp_Resources.Find(name)->Name));
        }
        Show_Popup_Note();
    });
}

void Main_Window::PopupNew_Click() {
    core::Trap(program_.reporter, "PopupNew_Click", [&] {
        const std::optional<std::string> answer = services_.Pickers.Input("Enter new URL Prefix for Popup");
        // A cancelled input adds nothing, and Add_Popup_Prefix gives back a name to list only when
        // it added one.
        if (!answer) return;
        if (const std::optional<std::string> added = watch::Add_Popup_Prefix(program_.tables, program_.store, *answer))
            c_.PopupBase->addItem(To_QString(*added));
    });
}

// The delay and size boxes take effect when the user leaves them.
void Main_Window::Watch_Box_Done(QLineEdit* box, const settings::Setting_Key& key, int settings::Options::*value) {
    const std::string text = To_Std(box->text());
    // Text that Watch_Number rejects puts the current value back in the box; accepted text is
    // stored as typed.
    const std::optional<int> number = watch::Watch_Number(text);
    if (!number) {
        box->setText(QString::number(program_.options.*value));
        return;
    }
    program_.options.*value = *number;
    try {
        program_.store.Set(key, text);
    } catch (const core::Run_Error& e) {
        auto context = program_.Store_Context();
        stores::Show_File_Failure(context, e);
    }
}

// ---- The tray icon and the menu-bar window

void Main_Window::Show_Tray(bool shown) {
    if (!shown) {
        // Removing is also done at close.
        tray_.Remove();
        return;
    }
    // Without a tray the icon goes up once one appears; minimising meanwhile says
    // why the window stays in the task bar.
    tray_.Add(windowIcon());
}

void Main_Window::Show_Menu_Bar(bool shown) {
    if (!shown) {
        // Closing keeps the object, so a later show reuses it.
        if (menu_bar_) menu_bar_->close();
        return;
    }
    if (!menu_bar_) {
        watch::Menu_Bar_Commands commands;
        commands.URL = [this] { Show_From_Elsewhere(); };
        commands.Exit = [this] { close(); };
        commands.Contents = [this] { services_.Help.Show_Contents(); };
        commands.About = [this] { Show_About_Box(menu_bar_.get()); };
        // Closed stores the window's place in twips, both keys in one batch.
        commands.Closed = [this](int left, int top) {
            try {
                settings::Settings_Store::Batch batch(program_.store);
                program_.store.Set(settings::keys::Left_Menu_Bar, std::to_string(left * twips_per_pixel_));
                program_.store.Set(settings::keys::Top_Menu_Bar, std::to_string(top * twips_per_pixel_));
                batch.Commit();
            } catch (const core::Run_Error& e) {
                auto context = program_.Store_Context();
                stores::Show_File_Failure(context, e);
            }
        };
        menu_bar_ = std::make_unique<watch::Menu_Bar_Window>(std::move(commands));
        menu_bar_->setWindowIcon(windowIcon());
    }
    // The stored place is applied only when the window was not visible yet, so a repeat call
    // leaves it where the user put it.
    const bool first_show = !menu_bar_->isVisible();
    menu_bar_->Stay_On_Top(!isMinimized());
    menu_bar_->show();
    if (first_show) {
        // Placed once shown, when the window manager's frame is known, so the caption stays on screen.
        // With no place stored, the top right corner of the main window's screen.
        namespace keys = settings::keys;
        std::optional<QPoint> place;
        const auto stored = [this](const settings::Setting_Key& key) {
            // A key counts as stored when it reads as non-empty.
            return !program_.store.Get(key.section, key.key, "").empty();
        };
        if (stored(keys::Left_Menu_Bar) || stored(keys::Top_Menu_Bar)) {
            // Each coordinate is read within plus or minus 1000000 twips, with -1000000 as the
            // lowest value.
            const long long left = program_.store.Get_Number(keys::Left_Menu_Bar, -1000000, 1000000);
            const long long top = program_.store.Get_Number(keys::Top_Menu_Bar, -1000000, 1000000);
            place = QPoint(static_cast<int>(left) / twips_per_pixel_, static_cast<int>(top) / twips_per_pixel_);
        }
        // Deferred to the event loop, after the show above.
        QTimer::singleShot(0, menu_bar_.get(), [this, place] { menu_bar_->Place(place, this); });
    }
}

// Minimised with the tray or menu-bar option, the window goes there; with a
// tray option but no tray on the desktop it stays in the task bar, said once.
void Main_Window::Minimised_Away() {
    // The menu-bar window appears on every minimise when its option is on, and stops staying on
    // top of other windows.
    if (program_.options.Minimise_To_Menu_Bar) Show_Menu_Bar(true);
    if (menu_bar_) menu_bar_->Stay_On_Top(false);
    if (!program_.options.Minimise_To_System_Tray) return;
    if (tray_.Shown()) {
        // Hidden on the next turn of the event loop, once minimising has finished, and only if the
        // window is still minimised.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) hide();
        });
    } else if (!told_no_tray_) {
        // told_no_tray_ keeps the notice to once per run.
        told_no_tray_ = true;
        platform::Tell(program_.dialogs,
                       "This desktop has no notification area, so Markstow stays in the task bar when minimised.",
                       platform::Icon::Information);
    }
}

// ---- The holding file

void Main_Window::Arm_Holding_Timer() {
    // The isActive check keeps a running countdown from being restarted by QTimer::start.
    if (program_.state.Holding_Timer_Enabled && !c_.Timer1->isActive()) c_.Timer1->start();
}

void Main_Window::Timer1_Timer() {
    auto context = program_.Store_Context();
    try {
        // Flushed means nothing is held any more: the timer stops until Arm_Holding_Timer starts
        // it again. Otherwise the status bar shows what is still held.
        if (stores::Netscape_Holding_Tick(context, program_.state) == stores::Holding_Tick::Flushed) {
            c_.Timer1->stop();
            program_.state.Holding_Timer_Enabled = false;
            c_.Panels[0]->clear();
        } else {
            c_.Panels[0]->setText(To_QString(stores::Holding_Status(context)));
        }
    } catch (const core::Run_Error& e) {
        // The held bookmarks stay held; the next tick tries again.
        c_.Panels[0]->setText(To_QString(e.Full_Text()));
    }
}

// ---- Closing

void Main_Window::closeEvent(QCloseEvent* event) {
    core::Trap(program_.reporter, "MarkstowA.Form_Unload", [&] {
        if (window_.Entry_Amended) {
            const platform::Answer answer = program_.dialogs.Show(
                {"The current bookmark has been amended and not saved.\r\rDo you want to save the changes?",
                 platform::Buttons::Yes_No_Cancel, platform::Icon::Exclamation, std::string(),
                 platform::help::Entry_Amended});
            // Cancel keeps the window open and nothing is written.
            if (answer == platform::Answer::Cancel) {
                event->ignore();
                return;
            }
            if (answer == platform::Answer::Yes) {
                // closing_ keeps Save_URL_0_Click from closing or minimising while the close is in
                // progress.
                closing_ = true;
                Save_URL_0_Click();
                closing_ = false;
            }
        }
        std::optional<Rect> place;
        // When minimised, no place is passed, so Write_Shutdown gets only the divide percent and
        // the files.
        if (!isMinimized()) place = Window_Twips();
        try {
            Write_Shutdown(program_.store, place, window_.Divide_Percent, program_.files);
        } catch (const core::Run_Error& e) {
            auto context = program_.Store_Context();
            stores::Show_File_Failure(context, e);
        }
        services_.Help.Close();
        tray_.Remove();
        if (menu_bar_) menu_bar_->close();
        // The timers are stopped last, so no tick runs after the window has been accepted for
        // closing.
        c_.Timer1->stop();
        c_.Timer2->stop();
        event->accept();
    });
}

// ---- Wiring

void Main_Window::Connect_Tab(int tab) {
    const auto choose_file = [this](int index) { Select_File(static_cast<std::size_t>(index)); };
    switch (tab) {
    case File_Tab:
        // The File and Folder tabs' file choosers go through Select_File, which moves every
        // chooser and loads the file.
        connect(c_.Combo1_1, qOverload<int>(&QComboBox::activated), this, choose_file);
        connect(c_.Add_File_1, &QPushButton::clicked, this, [this] { Add_File_1_Click(); });
        connect(c_.Remove_File_1, &QPushButton::clicked, this, [this] { Remove_File_1_Click(); });
        connect(c_.Bridge_1, &QPushButton::clicked, this, [this] { Bridge_1_Click(); });
        for (std::size_t i = 0; i < c_.Option1_1.size(); ++i)
            connect(c_.Option1_1[i], &QRadioButton::clicked, this, [this, i] { Option1_1_Click(i); });
        break;
    case Folder_Tab:
        connect(c_.Combo1_2, qOverload<int>(&QComboBox::activated), this, choose_file);
        connect(c_.Combo2_2, qOverload<int>(&QComboBox::activated), this, [this](int index) { Combo2_0_Click(index); });
        connect(c_.Add_Header_0, &QPushButton::clicked, this, [this] { Add_Header_0_Click(); });
        connect(c_.Add_Seperator_0, &QPushButton::clicked, this, [this] { Add_Seperator_0_Click(); });
        // Enter in the new-folder box clicks Add_Header_0.
        connect(c_.Text2_1, &QLineEdit::returnPressed, this, [this] { c_.Add_Header_0->click(); });
        break;
    case Popup_Tab: {
        for (std::size_t i = 0; i < c_.PopupCommand.size(); ++i)
            connect(c_.PopupCommand[i], &QPushButton::clicked, this, [this, i] { PopupCommand_Click(i); });
        connect(c_.PopupNew, &QPushButton::clicked, this, [this] { PopupNew_Click(); });
        // Digits only; the number takes effect when the box is left.
        auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
        c_.Text1_4->setValidator(digits);
        c_.Text2_4->setValidator(digits);
        connect(c_.Text1_4, &QLineEdit::editingFinished, this,
                [this] { Watch_Box_Done(c_.Text1_4, settings::keys::Watch_Delay, &settings::Options::Watch_Delay); });
        connect(c_.Text2_4, &QLineEdit::editingFinished, this, [this] {
            Watch_Box_Done(c_.Text2_4, settings::keys::Watch_Max_Length, &settings::Options::Watch_Max_Length);
        });
    }
        // The Popup tab's own option boxes are connected by the Settings loop below.
        [[fallthrough]];
    // Only boxes on the page of the tab being connected are wired, so each box is connected when
    // its own tab is built and not again by another tab.
    case Settings_Tab:
        // Ticked or cleared by the user or by the program, a box runs its click.
        for (std::size_t i = 0; i < c_.Setting.size(); ++i)
            if (c_.Setting[i] && c_.Pages[static_cast<std::size_t>(tab)]->isAncestorOf(c_.Setting[i]))
                connect(c_.Setting[i], &QCheckBox::toggled, this, [this, i] { Setting_Click(i); });
        break;
    default: break;
    }
}

// A tab caption and a button of the shown tab may share a mnemonic ("Settin&gs"
// and "&Grab Clipboard"): the button of the tab the user is looking at wins, so
// Alt+G grabs instead of leaving the Bookmark tab.
QAbstractButton* Main_Window::Button_With_Mnemonic(const QKeySequence& key) const {
    // A negative current index is read as page 0.
    QWidget* page = c_.Pages[static_cast<std::size_t>(std::max(0, c_.TabStrip1->currentIndex()))];
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == key) return button;
    return nullptr;
}

bool Main_Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.Divider1 && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Only left-button moves shift the divider, but every mouse move over it is consumed.
        if (move->buttons() & Qt::LeftButton) Divider1_MouseMove(move->position().toPoint());
        return true;
    }
    // Shortcut events for widgets of this window are checked for a button of the shown tab with
    // the same mnemonic.
    if (event->type() == QEvent::Shortcut && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        QAbstractButton* button = Button_With_Mnemonic(shortcut->key());
        // When the shortcut already belongs to that button and is not ambiguous, Qt handles it the
        // usual way.
        if (button && (watched != button || shortcut->isAmbiguous())) {
            button->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The keys a desktop program of today answers, beside the menus' own letters.
void Main_Window::Connect_Keys() {
    // The same path as Exit, the amended-entry question included. Spelled out:
    // not every desktop's theme gives "quit" a key.
    c_.Markstow_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    const auto key = [this](const QKeySequence& sequence, auto&& act) {
        // Each shortcut is a child of the window and lives as long as it does.
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, std::forward<decltype(act)>(act));
    };
    key(QKeySequence::HelpContents, [this] {
        const int tab = c_.TabStrip1->currentIndex();
        // One help topic per tab index; an index outside the table shows no help.
        if (tab >= 0 && tab < static_cast<int>(std::size(platform::help::Tab_Topics)))
            services_.Help.Show_Context(platform::help::Tab_Topics[tab]);
    });
    // Every tab in turn, whichever control has the focus.
    const auto step = [this](int by) {
        const int count = c_.TabStrip1->count();
        // Adding count before the modulo keeps a step back from tab 0 inside range: (0 - 1 + 5) %
        // 5 = 4, the last tab.
        c_.TabStrip1->setCurrentIndex((c_.TabStrip1->currentIndex() + by + count) % count);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(1); });
    // Both spellings are bound because Shift+Tab can arrive as Backtab.
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(-1); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [step] { step(-1); });
    key(QKeySequence::Save, [this] {
        // Ctrl+S saves only while the Save button is enabled, through its click handler.
        if (c_.Save_URL_0->isEnabled()) c_.Save_URL_0->click();
    });
}

void Main_Window::Connect_Handlers() {
    // Shortcut events go straight to their widgets; only the application sees them all.
    qApp->installEventFilter(this);
    // Fires for every tab change, whether by the user or by the program.
    connect(c_.TabStrip1, &QTabWidget::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(c_.Combo1_0, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_0_Click(); });
    connect(c_.Combo2_0, qOverload<int>(&QComboBox::activated), this, [this](int index) { Combo2_0_Click(index); });
    connect(c_.Save_URL_0, &QPushButton::clicked, this, [this] { Save_URL_0_Click(); });
    connect(c_.Clear_URL_0, &QPushButton::clicked, this, [this] { Clear_URL_0_Click(); });
    connect(c_.Reparse_URL_0, &QPushButton::clicked, this, [this] { Reparse_URL_0_Click(); });
    connect(c_.Clean_Up_URL, &QPushButton::clicked, this, [this] { Clean_Up_URL_Click(); });
    connect(c_.Name_0, &QPushButton::clicked, this, [this] { Name_0_Click(); });
    connect(c_.Browse_0, &QPushButton::clicked, this, [this] { Browse_0_Click(); });
    // Any edit in the four entry boxes marks the entry as amended; After_Restore and closeEvent
    // check the flag.
    const auto amended = [this] { window_.Entry_Amended = true; };
    for (QLineEdit* box : {c_.Text1_0, c_.Text2_0, c_.Text3_0}) {
        connect(box, &QLineEdit::textChanged, this, amended);
        // Enter presses the tab's default button, as in a dialog.
        connect(box, &QLineEdit::returnPressed, this, [this] { c_.Save_URL_0->click(); });
    }
    connect(c_.Text4_0, &QPlainTextEdit::textChanged, this, amended);
    connect(c_.Multiple_URL_0, &QPushButton::clicked, this, [this] { Multiple_URL_0_Click(); });
    connect(c_.Markstow_Open, &QAction::triggered, this, [this] { Markstow_Open_Click(); });
    connect(c_.Markstow_Exit, &QAction::triggered, this, [this] { close(); });
    connect(c_.Markstow_About, &QAction::triggered, this, [this] { Markstow_About_Click(); });
    connect(c_.Markstow_Contents, &QAction::triggered, this, [this] { services_.Help.Show_Contents(); });
    Connect_Keys();
    // Timer1 drives the holding file and Timer2 drives the clipboard watch.
    connect(c_.Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(c_.Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    namespace keys = settings::keys;
    // Of the font choices, only the URL font repaints the pane at once.
    connect(c_.PopUp_Multi_Font, &QAction::triggered, this, [this] {
        Select_Font(keys::Multi_Text_Font_Name, keys::Multi_Text_Font_Size, &Display::Multi_Text_Font_Name,
                    &Display::Multi_Text_Font_Size, Repaint::Nothing);
    });
    connect(c_.PopUp_URL_Font, &QAction::triggered, this, [this] {
        Select_Font(keys::URL_Font_Name, keys::URL_Font_Size, &Display::URL_Font_Name, &Display::URL_Font_Size,
                    Repaint::Pane);
    });
    connect(c_.PopUp_Bookmark_Font, &QAction::triggered, this, [this] {
        Select_Font(keys::Used_Bookmark_Font_Name, keys::Used_Bookmark_Font_Size, &Display::Used_Bookmark_Font_Name,
                    &Display::Used_Bookmark_Font_Size, Repaint::Nothing);
    });
    // Every colour choice repaints the pane except ZivezadIvevu, which shows at once in Text1_0
    // through Show_URL_Colour.
    connect(c_.PopUp_Multi_Colour, &QAction::triggered, this,
            [this] { Select_Colour(keys::Multi_Text_Colour, &Display::Multi_Text_Colour, Repaint::Pane); });
    connect(c_.Popup_URL_Colour, &QAction::triggered, this,
            [this] { Select_Colour(keys::URL_Colour, &Display::URL_Colour, Repaint::Pane); });
    connect(c_.PopUp_Bookmark_Colour, &QAction::triggered, this,
            [this] { Select_Colour(keys::Used_Bookmark_Colour, &Display::Used_Bookmark_Colour, Repaint::Pane); });
    connect(c_.PopUp_ZivezadIvevu_Colour, &QAction::triggered, this,
            [this] { Select_Colour(keys::ZivezadIvevu_Colour, &Display::ZivezadIvevu_Colour, Repaint::Nothing); });
}

}  // namespace app

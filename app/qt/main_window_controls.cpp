/*
 * Builds every control of the main window and names each after its member in Controls, so code
 * elsewhere can find it by objectName. Build_Controls runs first and makes the tab strip with its
 * five pages, the Bookmark tab, the menus, the two shared list models, the status bar and two
 * timers. Build_Tab later fills one of the other four pages, once each, and attaches the shared
 * models to that page's choosers. Build_Tab reads Pages, File_List and Folder_List, so it depends
 * on Build_Controls having filled them.
 */
#include "app/qt/main_window_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace app {
namespace {

// The arguments go before the parent because Qt widget constructors take the parent last, as in
// QLabel(text, parent). Giving a parent puts the widget under Qt's parent-child ownership, so
// nothing here deletes it.
template <class Widget, class... Args>
Widget* Make(QWidget* parent, const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

// The buddy is what makes the caption's & mnemonic useful: Alt plus that letter moves focus to the
// buddy. A label made without one, such as Label7_0, takes no focus.
QLabel* Make_Label(QWidget* parent, const char* name, const char* caption, QWidget* buddy = nullptr) {
    auto* label = Make<QLabel>(parent, name, QString::fromUtf8(caption));
    if (buddy) label->setBuddy(buddy);
    return label;
}

QPushButton* Make_Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = Make<QPushButton>(parent, name, QString::fromUtf8(caption));
    // With auto-default off, a button does not become the default button just because it has
    // focus, so Enter in a nearby field does not press it.
    button->setAutoDefault(false);
    return button;
}

// A chooser of files or folders: its list may hold a long path, which must not
// make the window's minimum as wide as that path.
QComboBox* Make_Chooser(QWidget* parent, const char* name) {
    auto* combo = Make<QComboBox>(parent, name);
    // The size hint comes from 12 characters plus an icon, not from the longest entry. A list of
    // long paths therefore leaves the chooser, and the window's minimum width, unchanged.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    return combo;
}

// For example, Indexed("Option1_1", 4) gives "Option1_1_4", the Name_Index form that the Controls
// comment describes.
QString Indexed(const char* name, int index) { return QString::fromLatin1(name) + '_' + QString::number(index); }

// The frame a tab shows, on the tab strip's page.
QGroupBox* Make_Frame(QWidget* page, const char* name, const char* caption) {
    return Make<QGroupBox>(page, name, QString::fromUtf8(caption));
}

void Build_Bookmark_Tab(Controls& c) {
    // Pages[0] is read here, so Build_Controls must create the pages before it calls this.
    QWidget* page = c.Pages[0];
    c.Frame1_0 = Make_Frame(page, "Frame1_0", "");
    QWidget* f = c.Frame1_0;
    c.Combo1_0 = Make_Chooser(f, "Combo1_0");
    c.Combo2_0 = Make_Chooser(f, "Combo2_0");
    c.Text1_0 = Make<QLineEdit>(f, "Text1_0");
    c.Text2_0 = Make<QLineEdit>(f, "Text2_0");
    c.Text3_0 = Make<QLineEdit>(f, "Text3_0");
    c.Text4_0 = Make<QPlainTextEdit>(f, "Text4_0");
    // Tab moves focus on to the next control instead of typing a tab into the description. The
    // scroll bar always shows, so the text width stays the same as lines are added.
    c.Text4_0->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.Text4_0->setTabChangesFocus(true);
    c.Label1_0 = Make_Label(f, "Label1_0", "&Bookmark File", c.Combo1_0);
    c.Label2_0 = Make_Label(f, "Label2_0", "F&older", c.Combo2_0);
    c.Label3_0 = Make_Label(f, "Label3_0", "&URL", c.Text1_0);
    c.Label8_0 = Make_Label(f, "Label8_0", "N&ame", c.Text3_0);
    c.Label6_0 = Make_Label(f, "Label6_0", "&Description", c.Text4_0);
    c.Label7_0 = Make_Label(f, "Label7_0", "Local Dir");
    c.Label5_0 = Make_Label(f, "Label5_0", "");
    c.Browse_0 = Make_Button(f, "Browse_0", "...");
    c.Save_URL_0 = Make_Button(f, "Save_URL_0", "&Save");
    c.Name_0 = Make_Button(f, "Name_0", "&Name");
    c.Clear_URL_0 = Make_Button(f, "Clear_URL_0", "&Clear");
    c.Reparse_URL_0 = Make_Button(f, "Reparse_URL_0", "&Grab Clipboard");
    c.Clean_Up_URL = Make_Button(f, "Clean_Up_URL", "Clean u&p URL");
    c.Multiple_URL_0 = Make_Button(f, "Multiple_URL_0", "&Multiple URL");
    c.Line1 = Make<QFrame>(f, "Line1");
    c.Line1->setFrameShape(QFrame::HLine);
    c.Line1->setFrameShadow(QFrame::Sunken);

    // Frame2_0, RichTextBox1 and Divider1 start hidden. Divider1 hangs on the page, not in a
    // frame, and shows the horizontal split cursor over itself.
    c.Frame2_0 = Make_Frame(page, "Frame2_0", "Select bookmark and click 'Grab Multi'");
    c.Frame2_0->hide();
    c.RichTextBox1 = Make<QTextEdit>(c.Frame2_0, "RichTextBox1");
    c.RichTextBox1->hide();
    c.Divider1 = Make<QLabel>(page, "Divider1");
    c.Divider1->setCursor(Qt::SplitHCursor);
    c.Divider1->hide();
}

void Build_File_Tab(Controls& c) {
    c.Frame1_1 = Make_Frame(c.Pages[1], "Frame1_1", "Select alternate bookmark files");
    QWidget* f = c.Frame1_1;
    c.Combo1_1 = Make_Chooser(f, "Combo1_1");
    c.Label1_1 = Make_Label(f, "Label1_1", "&Bookmark File", c.Combo1_1);
    c.Remove_File_1 = Make_Button(f, "Remove_File_1", "&Remove File");
    c.Label2_1 = Make_Label(f, "Label2_1", "");
    c.Label2_1->setWordWrap(true);  // a file's whole path and what became of it
    c.Frame2 = Make<QGroupBox>(f, "Frame2", QStringLiteral("Add Bookmark File "));
    auto* options = new QGridLayout(c.Frame2);
    // There is one radio button per entry of stores::Format_Table, the same size as the Option1_1
    // array. The buttons get no caption here.
    const int count = static_cast<int>(c.Option1_1.size());
    for (int i = 0; i < count; ++i) {
        c.Option1_1[i] = new QRadioButton(c.Frame2);
        c.Option1_1[i]->setObjectName(Indexed("Option1_1", i));
        // The buttons fill two columns row by row: button i goes to row i / 2 and column i % 2.
        // With 5 formats, buttons 0 to 4 fill rows 0, 1 and 2, and the last one sits alone at row
        // 2, column 0.
        options->addWidget(c.Option1_1[i], i / 2, i % 2);
    }
    c.Add_File_1 = Make_Button(c.Frame2, "Add_File_1", "&Add File");
    c.Label3_1 = Make_Label(c.Frame2, "Label3_1", "");
    c.Label3_1->setWordWrap(true);
    // Rounding up gives the first free row. With 5 formats (5 + 1) / 2 = 3; with 4 formats (4 + 1)
    // / 2 = 2. Either way it is the row just below the last button.
    const int below = (count + 1) / 2;                          // the row after the last format
    options->addWidget(c.Add_File_1, below, 0, Qt::AlignLeft);  // its own width, not the column's
    options->addWidget(c.Label3_1, below, 1);

    // For a browser's own bookmarks: the bridge that files into the browser while it runs.
    c.Bridge_1 = Make_Button(f, "Bridge_1", "Connect to &Browser...");
    c.Bridge_1->setToolTip(QStringLiteral(
        "Let Markstow file bookmarks into this browser while it runs, through the Markstow bridge extension: "
        "installs the bridge for the browser and says how to add the extension."));

    // Row 0 holds the label, the chooser and Remove. Row 1's wrapped status label spans columns 1
    // and 2. Frame2 spans all three columns. Bridge sits at the right of row 3. The empty row 4
    // takes any extra height, which keeps the rows above at the top.
    auto* grid = new QGridLayout(f);
    grid->addWidget(c.Label1_1, 0, 0);
    grid->addWidget(c.Combo1_1, 0, 1);
    grid->addWidget(c.Remove_File_1, 0, 2);
    grid->addWidget(c.Label2_1, 1, 1, 1, 2);
    grid->addWidget(c.Frame2, 2, 0, 1, 3);
    grid->addWidget(c.Bridge_1, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void Build_Folder_Tab(Controls& c) {
    c.Frame1_2 = Make_Frame(c.Pages[2], "Frame1_2", "");
    QWidget* f = c.Frame1_2;
    c.Combo1_2 = Make_Chooser(f, "Combo1_2");
    c.Combo2_2 = Make_Chooser(f, "Combo2_2");
    c.Text2_1 = Make<QLineEdit>(f, "Text2_1");
    c.Label2_2 = Make_Label(f, "Label2_2", "&Bookmark File", c.Combo1_2);
    c.Label3_2 = Make_Label(f, "Label3_2", "F&older ", c.Combo2_2);
    c.Label3_3 = Make_Label(f, "Label3_3", "Folder &Description", c.Text2_1);
    c.Add_Header_0 = Make_Button(f, "Add_Header_0", "Add &Folder");
    c.Add_Seperator_0 = Make_Button(f, "Add_Seperator_0", "Add Se&parator");
    // Labels go in column 0, fields in column 1, which takes the extra width, and the two buttons
    // in column 2 of rows 0 and 1. The stretch row 3 keeps everything at the top.
    auto* grid = new QGridLayout(f);
    grid->addWidget(c.Label2_2, 0, 0);
    grid->addWidget(c.Combo1_2, 0, 1);
    grid->addWidget(c.Label3_2, 1, 0);
    grid->addWidget(c.Combo2_2, 1, 1);
    grid->addWidget(c.Label3_3, 2, 0);
    grid->addWidget(c.Text2_1, 2, 1);
    grid->addWidget(c.Add_Header_0, 0, 2);
    grid->addWidget(c.Add_Seperator_0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
}

// The caption and tip are string_views, converted with their explicit lengths. Each box is stored
// at its own table index, so Setting stays null for any option whose tab has not been built.
QCheckBox* Make_Setting(Controls& c, QWidget* parent, std::size_t index) {
    auto* box = new QCheckBox(QString::fromUtf8(settings::Option_Table[index].caption.data(),
                                                static_cast<int>(settings::Option_Table[index].caption.size())),
                              parent);
    box->setObjectName(Indexed("Setting", static_cast<int>(index)));
    const std::string_view tip = settings::Option_Table[index].tip;
    box->setToolTip(QString::fromUtf8(tip.data(), static_cast<int>(tip.size())));
    c.Setting[index] = box;
    return box;
}

// The option boxes that stand in `place`, top to bottom.
std::vector<std::size_t> Options_In(settings::Option_Place place) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i)
        if (settings::Option_Table[i].place == place) found.push_back(i);
    std::sort(found.begin(), found.end(), [](std::size_t a, std::size_t b) {
        return settings::Option_Table[a].turn < settings::Option_Table[b].turn;
    });
    return found;
}

void Build_Settings_Tab(Controls& c) {
    c.Frame1_3 = Make_Frame(c.Pages[3], "Frame1_3", "Amend settings");
    QWidget* f = c.Frame1_3;
    // The Settings options stack in a plain column at the left, and the Load_And_Exit options go
    // in the Frame1 group box at the right. Equal stretch factors give each half the same width,
    // and the trailing stretches hold the boxes at the top.
    auto* left = new QVBoxLayout;
    for (const std::size_t index : Options_In(settings::Option_Place::Settings))
        left->addWidget(Make_Setting(c, f, index));
    left->addStretch();
    c.Frame1 = Make<QGroupBox>(f, "Frame1", QStringLiteral("Load and Exit Settings"));
    auto* right = new QVBoxLayout(c.Frame1);
    for (const std::size_t index : Options_In(settings::Option_Place::Load_And_Exit))
        right->addWidget(Make_Setting(c, c.Frame1, index));
    right->addStretch();
    auto* row = new QHBoxLayout(f);
    row->addLayout(left, 1);
    row->addWidget(c.Frame1, 1);
}

void Build_Popup_Tab(Controls& c) {
    c.Frame1_4 = Make_Frame(c.Pages[4], "Frame1_4", "Amend Popup Settings");
    QWidget* f = c.Frame1_4;
    // This needs at least one option placed in Popup. front() on an empty list is undefined, and
    // only the first one by turn gets a box on this tab.
    const std::size_t watch = Options_In(settings::Option_Place::Popup).front();
    Make_Setting(c, f, watch);
    c.Label1_4 = Make_Label(f, "Label1_4", "URL Prefixes:");
    c.PopupBase = Make<QListWidget>(f, "PopupBase");
    c.PopupSeln = Make<QListWidget>(f, "PopupSeln");
    c.Label2_4 = Make_Label(f, "Label2_4", "Available for Popup", c.PopupBase);
    c.Label3_4 = Make_Label(f, "Label3_4", "Selected for Popup", c.PopupSeln);
    // The four move buttons form a column between the two lists. The stretches above and below
    // centre them vertically.
    const char* commands[] = {">", ">>", "<", "<<"};
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 4; ++i) {
        // Each button is made with an empty name and then renamed PopupCommand_0 to
        // PopupCommand_3.
        c.PopupCommand[i] = Make_Button(f, "", commands[i]);
        c.PopupCommand[i]->setObjectName(Indexed("PopupCommand", i));
        buttons->addWidget(c.PopupCommand[i]);
    }
    buttons->addStretch();
    c.PopupNew = Make_Button(f, "PopupNew", "New Prefix");
    c.Text1_4 = Make<QLineEdit>(f, "Text1_4");
    c.Text2_4 = Make<QLineEdit>(f, "Text2_4");
    c.Label4_4 = Make_Label(f, "Label4_4", "Popup Delay (secs)", c.Text1_4);
    c.Label5_4 = Make_Label(f, "Label5_4", "Maximum Size (bytes) of Clipboard to scan for new Bookmarks", c.Text2_4);
    c.Label6_4 = Make_Label(f, "Label6_4",
                            "Decreasing the Popup Delay, or increasing the Maxinmum Size to Scan, may affect the "
                            "performance of other programs on your PC.");
    c.Label5_4->setWordWrap(true);
    c.Label6_4->setWordWrap(true);
    // Watching with no prefix selected pops up for nothing: said beside the lists.
    c.Popup_Nothing_Selected =
        Make_Label(f, "Popup_Nothing_Selected", "Nothing is selected for Popup: move a prefix to the right-hand list.");
    c.Popup_Nothing_Selected->setWordWrap(true);
    c.Popup_Nothing_Selected->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    c.Popup_Nothing_Selected->hide();

    // Row 0 is the watch box across all four columns, and row 1 holds the captions. Rows 2 to 5
    // carry the lists in columns 1 and 3 with the buttons between them, while column 0 has New
    // Prefix and then the nothing-selected note. Rows 6 to 8 hold the delay, the scan size and the
    // warning.
    auto* grid = new QGridLayout(f);
    grid->addWidget(c.Setting[watch], 0, 0, 1, 4);
    grid->addWidget(c.Label1_4, 1, 0);
    grid->addWidget(c.Label2_4, 1, 1);
    grid->addWidget(c.Label3_4, 1, 3);
    grid->addWidget(c.PopupBase, 2, 1, 4, 1);
    grid->addLayout(buttons, 2, 2, 4, 1);
    grid->addWidget(c.PopupSeln, 2, 3, 4, 1);
    grid->addWidget(c.PopupNew, 2, 0);
    grid->addWidget(c.Popup_Nothing_Selected, 3, 0, 3, 1);
    grid->addWidget(c.Label4_4, 6, 0, 1, 2);
    grid->addWidget(c.Text1_4, 6, 3);
    grid->addWidget(c.Label5_4, 7, 0, 1, 3);
    grid->addWidget(c.Text2_4, 7, 3);
    grid->addWidget(c.Label6_4, 8, 0, 1, 4);
    grid->setRowStretch(5, 1);  // a taller window lengthens the lists, not the gaps between rows
    // Columns 1 and 3 stretch equally, so the two lists share any extra width evenly.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QAction* Make_Action(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    return action;
}

// File and Help are menus on the bar, and the editor entry is a bare action on the bar itself. The
// context menu is not attached to the bar at all.
void Build_Menus(QMainWindow& window, Controls& c) {
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName("Markstow_File");
    c.Markstow_Open = Make_Action(file, "Markstow_Open", "&Open");
    file->addSeparator()->setObjectName("Markstow_Separator_1");
    c.Markstow_Exit = Make_Action(file, "Markstow_Exit", "E&xit");
    // The companion editor's entry: nothing in the program shows it.
    c.Markstow_Editor = bar->addAction(QStringLiteral("&Bookmark File Editor"));
    c.Markstow_Editor->setObjectName("Markstow_Editor");
    // Hidden and disabled, the entry can be neither clicked nor triggered through its Alt+B
    // mnemonic.
    c.Markstow_Editor->setVisible(false);
    c.Markstow_Editor->setEnabled(false);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName("Markstow_Help");
    c.Markstow_Contents = Make_Action(help, "Markstow_Contents", "&Contents");
    c.Markstow_About = Make_Action(help, "Markstow_About", "&About");

    // The multiple-URL pane's right-click menu of fonts and colours.
    c.Markstow_PopUpMenu = new QMenu(&window);
    c.Markstow_PopUpMenu->setObjectName("Markstow_PopUpMenu");
    QMenu* fonts = c.Markstow_PopUpMenu->addMenu(QStringLiteral("&Fonts"));
    fonts->setObjectName("Markstow_PopUpFonts");
    c.PopUp_Multi_Font = Make_Action(fonts, "PopUp_Multi_Font", "&Multi Text");
    c.PopUp_URL_Font = Make_Action(fonts, "PopUp_URL_Font", "&URL");
    c.PopUp_Bookmark_Font = Make_Action(fonts, "PopUp_Bookmark_Font", "Used &Bookmarks");
    c.Markstow_PopUpMenu->addSeparator()->setObjectName("Markstow_Separator");
    QMenu* colours = c.Markstow_PopUpMenu->addMenu(QStringLiteral("&Colour"));
    colours->setObjectName("Markstow_PopUpColour");
    c.PopUp_Multi_Colour = Make_Action(colours, "PopUp_Multi_Colour", "&Mutli Text");
    c.Popup_URL_Colour = Make_Action(colours, "Popup_URL_Colour", "&URL");
    c.PopUp_Bookmark_Colour = Make_Action(colours, "PopUp_Bookmark_Colour", "Used &Bookmarks");
    c.PopUp_ZivezadIvevu_Colour = Make_Action(colours, "PopUp_ZivezadIvevu_Colour", "&ZivezadIvevu");
}

}  // namespace

// Order matters here. The pages must exist before Build_Bookmark_Tab reads Pages[0], and Combo1_0
// and Combo2_0 must exist before the models are set on them.
Controls Build_Controls(QMainWindow& window) {
    Controls c;
    auto* central = new QWidget(&window);
    central->setObjectName("Central");
    window.setCentralWidget(central);
    c.TabStrip1 = Make<QTabWidget>(central, "TabStrip1");
    const char* tabs[] = {"Bookmar&k", "Fi&le", "Fol&der", "Settin&gs", "&Popup"};
    for (int i = 0; i < 5; ++i) {
        // The pages are made without a parent, and addTab reparents each one to the tab widget.
        // Their names run Tab_1 to Tab_5, one more than their Pages index.
        c.Pages[i] = new QWidget;
        c.Pages[i]->setObjectName(Indexed("Tab", i + 1));
        c.TabStrip1->addTab(c.Pages[i], QString::fromUtf8(tabs[i]));
    }
    Build_Bookmark_Tab(c);
    Build_Menus(window, c);
    // The file and folder choosers of the Bookmark, File and Folder tabs show one
    // list each: one model, so a long folder list is built once.
    c.File_List = new QStringListModel(&window);
    c.Folder_List = new QStringListModel(&window);
    c.Combo1_0->setModel(c.File_List);
    c.Combo2_0->setModel(c.Folder_List);

    c.StatusBar1 = window.statusBar();
    c.StatusBar1->setObjectName("StatusBar1");
    c.StatusBar1->setSizeGripEnabled(true);
    // The extra width is split 3:1:1, so the first panel gets three fifths of it.
    const int stretch[] = {3, 1, 1};
    for (int i = 0; i < 3; ++i) {
        c.Panels[i] = new QLabel(c.StatusBar1);
        c.Panels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        c.StatusBar1->addWidget(c.Panels[i], stretch[i]);
    }
    // Shown only while the multiple-URL pane loads or paints a long text.
    c.ProgressBar1 = new QProgressBar(c.StatusBar1);
    c.ProgressBar1->setObjectName("ProgressBar1");
    // 160 pixels at most, so the progress bar cannot crowd out the panels.
    c.ProgressBar1->setMaximumWidth(160);
    c.ProgressBar1->hide();
    c.StatusBar1->addPermanentWidget(c.ProgressBar1);

    c.Timer1 = new QTimer(&window);
    c.Timer1->setObjectName("Timer1");
    // The timers are only configured here: 60000 ms is one minute and 1000 ms is one second.
    // Nothing here starts them.
    c.Timer1->setInterval(60000);
    c.Timer2 = new QTimer(&window);
    c.Timer2->setObjectName("Timer2");
    c.Timer2->setInterval(1000);
    return c;
}

// A non-null frame pointer means the tab is built already. Tab 0 and any number outside 1 to 4
// also return false, because Build_Controls builds the Bookmark tab. Only the File tab's chooser
// gets the file model. The Folder tab gets both models.
bool Build_Tab(Controls& c, int tab) {
    switch (tab) {
    case 1:
        if (c.Frame1_1) return false;
        Build_File_Tab(c);
        c.Combo1_1->setModel(c.File_List);
        break;
    case 2:
        if (c.Frame1_2) return false;
        Build_Folder_Tab(c);
        c.Combo1_2->setModel(c.File_List);
        c.Combo2_2->setModel(c.Folder_List);
        break;
    case 3:
        if (c.Frame1_3) return false;
        Build_Settings_Tab(c);
        break;
    case 4:
        if (c.Frame1_4) return false;
        Build_Popup_Tab(c);
        break;
    default: return false;
    }
    return true;
}

}  // namespace app

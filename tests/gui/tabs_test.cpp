/*
 * Drives the main window through its tabs as a user would, checking the visible controls, program
 * state and what lands in the settings file. Every test starts a fresh window through
 * Tabs_Window::Start_With. That first writes an FTP Explorer settings key so the format's choice
 * can be enabled, and can also write starting settings. Register opens the File tab, clicks Add
 * File and clicks a format choice. Scripted pickers and dialogs, set before each step, supply the
 * chosen file and the answers to message boxes. Later tests cover folders and separators, option
 * boxes, colour and font choices, popup prefixes and the menu bar window.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTimer>

#include "stores/formats.h"
#include "tests/gui/window_fixture.h"
#include "tests/stores/firefox_profile.h"
#include "watch/qt/menu_bar_window.h"

namespace gui_test {
namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

// A Netscape bookmark file with one empty folder, News. The folder tests pick News at index 1 of
// Combo2_2 and expect a new folder inside it listed right after it.
const char* const Netscape_File =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">News</H3>\n    <DL><p>\n    </DL><p>\n</DL><p>\n";

// Adds to Window_Test the steps the tab tests share: starting with the FTP Explorer key present,
// switching tabs, registering a file in a chosen format and counting registered files.
class Tabs_Window : public Window_Test {
protected:
    // An empty settings string writes no settings file, so the program starts from its defaults.
    // Start-up message boxes are cleared afterwards, so tests only see boxes caused by their own
    // steps.
    void Start_With(const std::string& settings = "") {
        // FTP Explorer counts as installed when its settings key is there.
        std::filesystem::create_directories(Config() + "/Markstow");
        Write_Bytes(Config() + "/Markstow/registry.reg",
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]\r\n\r\n");
        if (!settings.empty()) Write_Settings(settings);
        Start();
        dialogs.shown.clear();
    }
    void Open_Tab(int tab) {
        // Tabs are switched by index (1 File, 2 folders, 3 and 4 options). Processing events lets
        // the tab's show handling run before its controls are looked up.
        Find<QTabWidget>("TabStrip1")->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    // "&Add File", then the format choice.
    void Register(std::size_t option) {
        Open_Tab(1);
        Click("Add_File_1");
        // The option number is the format's row in stores::Format_Table: choice Option1_1_<n>
        // registers in row n's format, and the every-format test relies on that order.
        auto* choice = Find<QRadioButton>(("Option1_1_" + std::to_string(option)).c_str());
        // A disabled choice means Add File did not open the format list. Clicking it would do
        // nothing, so the test stops here instead of reporting a missing registration later.
        ASSERT_TRUE(choice->isEnabled()) << option;
        choice->click();
        QApplication::processEvents();
    }
    // Registered files are counted from the entries of Combo1_0.
    int Files() { return Find<QComboBox>("Combo1_0")->count(); }
};

TEST_F(Tabs_Window, RegistersAFileOfEveryFormatCreatingMissingOnesAndMakesItCurrent) {
    Start_With();
    const std::string favorites = dir.File("Favorites");
    std::filesystem::create_directories(favorites);
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        const stores::Format_Row& row = stores::Format_Table[i];
        SCOPED_TRACE(std::string(row.identifier));
        std::string expected;
        // Internet Explorer registers a folder, answered through pickers.answer, and its current
        // file is that folder with a trailing slash.
        if (row.identifier == stores::formats::Internet_Explorer) {
            pickers.answer = favorites;
            expected = favorites + "/";
        } else if (row.identifier == stores::formats::FTP_Explorer) {
            expected = "FTP Explorer Profiles";
        } else {
            // Every other format gets a path named by its row and default extension, so row 3
            // becomes "new3" plus that row's extension inside the test folder.
            expected = dir.File("new" + std::to_string(i) + std::string(row.dialog.default_extension));
            // A site file must exist before it is chosen; the others are made from their template.
            // Only Firefox makes its database: a profile's is copied.
            if (row.identifier == stores::formats::Firefox) {
                // The profile lives only inside this branch, so its database is checkpointed and
                // copied before the profile object goes away.
                const test_support::Firefox_Profile profile;
                profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");  // as Firefox leaves it when it closes
                std::filesystem::copy_file(profile.path, expected);
            } else if (row.dialog.must_exist) {
                Write_Bytes(expected, "");
            }
            pickers.file = expected;
        }
        // The count before registering is also the index the new file must take, in the combo and
        // in the settings keys.
        const int before = Files();
        Register(i);
        // The last message box text is printed on failure, so a refused registration shows why.
        ASSERT_EQ(Files(), before + 1) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
        EXPECT_EQ(program->state.Current_File, expected);
        EXPECT_EQ(program->state.Current_Format, row.identifier);
        // The new file is appended at index before, and it becomes the selected entry of Combo1_1.
        EXPECT_EQ(Find<QComboBox>("Combo1_1")->currentIndex(), before);
        EXPECT_EQ(Text("Label2_1"), expected + " added to list of bookmark files.");
        EXPECT_FALSE(Find<QRadioButton>("Option1_1_0")->isEnabled()) << "the choices close again";
        // Rows with an empty dialog title open no file chooser, so only the others have their
        // file, title, filter, filter index and must_exist checked.
        if (!row.dialog.title.empty()) {
            EXPECT_TRUE(test_support::Exists(expected));
            const platform::Open_File_Request& asked = pickers.files_asked.back();
            EXPECT_EQ(asked.title, row.dialog.title);
            EXPECT_EQ(asked.filter, row.dialog.filter);
            EXPECT_EQ(asked.filter_index, 2);
            EXPECT_EQ(asked.must_exist, row.dialog.must_exist);
        }
        // Settings keys follow list position: the first registration writes "File 0" and "Format
        // 0", the second "File 1" and so on.
        const std::string n = std::to_string(before);
        EXPECT_EQ(Setting("Bookmark List", "File " + n), expected);
        EXPECT_EQ(Setting("Bookmark List", "Format " + n), row.identifier);
    }
    // The chooser opens where the last file was chosen.
    EXPECT_EQ(pickers.files_asked.back().start_folder, dir.Path());
}

// Registering the same file twice asks for confirmation, and answering No must leave one file and
// no "File 1" key.
TEST_F(Tabs_Window, ASecondRegistrationAnsweredNoAddsNothing) {
    const std::string bookmarks = dir.File("bookmarks.html");
    Write_Bytes(bookmarks, Netscape_File);
    Start_With();
    pickers.file = bookmarks;
    Register(0);
    ASSERT_EQ(Files(), 1);
    // The answer is scripted before Register so the "Add it again?" box takes No.
    dialogs.answers = {platform::Answer::No};
    Register(0);
    EXPECT_EQ(Files(), 1);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.back().text.find("Add it again?"), std::string::npos);
    EXPECT_EQ(Setting("Bookmark List", "File 1"), "<absent>");
    // A cancelled chooser asks nothing and adds nothing.
    pickers.file.reset();
    // Clearing shown boxes lets the emptiness check see only what this third attempt showed.
    dialogs.shown.clear();
    Register(0);
    EXPECT_EQ(Files(), 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// An HTML page without the bookmark header is refused as Netscape. The message must name the path,
// the page must stay unchanged byte for byte, and the choices must stay open for another try.
TEST_F(Tabs_Window, AFileNotInTheChosenFormatIsRefusedAndTheTabStaysUsable) {
    const std::string page = dir.File("page.html");
    Write_Bytes(page, "<html><head><title>Not bookmarks</title></head><body>Hello</body></html>\n");
    Start_With();
    pickers.file = page;
    Register(0);
    EXPECT_EQ(Files(), 0);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.front().text.find(page), std::string::npos) << dialogs.shown.front().text;
    EXPECT_EQ(Read_Bytes(page), "<html><head><title>Not bookmarks</title></head><body>Hello</body></html>\n");
    EXPECT_TRUE(Find<QRadioButton>("Option1_1_0")->isEnabled()) << "another file can be chosen at once";
    EXPECT_EQ(Setting("Bookmark List", "File 0"), "<absent>");
}

// Three Netscape files are registered through the settings, under keys 0 to 2.
TEST_F(Tabs_Window, RemovingTheMiddleOfThreeFilesRenumbersTheList) {
    std::string list = "[Bookmark List]\n";
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir.File("f" + std::to_string(i) + ".html");
        Write_Bytes(path, Netscape_File);
        const std::string n = std::to_string(i);
        list += "File " + n + "=" + path + "\nSection " + n + "=Top Level of Listing\nFormat " + n + "=Netscape\n";
    }
    Start_With(list);
    Open_Tab(1);
    // Index 1 of Combo1_1 selects f1.html, so removing it must move f2.html from key 2 to key 1
    // and delete key 2.
    Choose("Combo1_1", 1);
    Click("Remove_File_1");
    EXPECT_EQ(Files(), 2);
    EXPECT_EQ(Setting("Bookmark List", "File 0"), dir.File("f0.html"));
    EXPECT_EQ(Setting("Bookmark List", "File 1"), dir.File("f2.html"));
    EXPECT_EQ(Setting("Bookmark List", "File 2"), "<absent>");
    EXPECT_EQ(program->state.Current_File, dir.File("f0.html")) << "the first file becomes current";
    EXPECT_TRUE(test_support::Exists(dir.File("f1.html"))) << "the file itself stays";
}

TEST_F(Tabs_Window, AddsAFolderAndASeparator) {
    const std::string bookmarks = dir.File("bookmarks.html");
    Write_Bytes(bookmarks, Netscape_File);
    // Registering the file as File 0 lets the folder tab work on it; its label names the Netscape
    // format.
    Start_With("[Bookmark List]\nFile 0=" + bookmarks + "\nSection 0=Top Level of Listing\nFormat 0=Netscape\n");
    Open_Tab(2);
    EXPECT_TRUE(Find<QGroupBox>("Frame1_2")->isVisible()) << "a tab made when first shown shows its controls";
    EXPECT_TRUE(Find<QPushButton>("Add_Header_0")->isVisible());
    EXPECT_EQ(Find<QGroupBox>("Frame1_2")->title(), "Add new folders to Netscape bookmark file");
    EXPECT_TRUE(Find<QPushButton>("Add_Seperator_0")->isEnabled());
    Choose("Combo2_2", 1);  // News
    Type("Text2_1", "Projects & Plans");
    Click("Add_Header_0");
    // The ampersand is escaped in the file, while the combo shows the raw name, indented, at index
    // 2 directly under News.
    EXPECT_NE(Read_Bytes(bookmarks).find(">Projects &amp; Plans</H3>"), std::string::npos) << Read_Bytes(bookmarks);
    EXPECT_EQ(Text("Text2_1"), "");
    EXPECT_EQ(Find<QComboBox>("Combo2_2")->findText("     Projects & Plans"), 2) << "listed inside News";

    Click("Add_Seperator_0");
    EXPECT_NE(Read_Bytes(bookmarks).find("<HR>"), std::string::npos);

    // No name: refused, the file as it was.
    const std::string before = Read_Bytes(bookmarks);
    Click("Add_Header_0");
    EXPECT_EQ(dialogs.shown.back().text, "A Folder Description must be entered");
    EXPECT_EQ(Read_Bytes(bookmarks), before);
}

TEST_F(Tabs_Window, EachOptionBoxIsStoredAtOnce) {
    // Tabs 3 and 4 are opened first because a tab's controls are made when it is first shown, and
    // the option boxes are spread over both.
    Start_With();
    Open_Tab(3);
    Open_Tab(4);
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i) {
        if (i == 9) continue;  // follows the registered FTP file
        SCOPED_TRACE(i);
        auto* box = Find<QCheckBox>(("Setting_" + std::to_string(i)).c_str());
        const std::string key(settings::Option_Table[i].key.key);
        // setChecked runs without processing events, so each box must store its setting and flag
        // synchronously, within the toggle itself.
        box->setChecked(true);
        EXPECT_EQ(Setting("General", key), "True");
        // Each table row holds a pointer to a member of program->options, so this reads the flag
        // belonging to box i.
        EXPECT_TRUE(program->options.*settings::Option_Table[i].flag);
        box->setChecked(false);
        EXPECT_EQ(Setting("General", key), "False");
        EXPECT_FALSE(program->options.*settings::Option_Table[i].flag);
    }
}

TEST_F(Tabs_Window, OptionBoxesExcludeEachOtherAndWatchingStartsTheTimer) {
    // Both watch values start at 0. Ticking box 13 later must show 10 and 500 in the boxes
    // instead.
    Start_With("[General]\nWatch for New Bookmarks Delay=0\nWatch for New Bookmarks Max Length=0\n");
    Open_Tab(3);
    auto box = [&](int i) { return Find<QCheckBox>(("Setting_" + std::to_string(i)).c_str()); };
    // Ticking box 10 after box 6 unticks box 6 and stores False for the menu bar option.
    box(6)->setChecked(true);
    box(10)->setChecked(true);
    EXPECT_FALSE(box(6)->isChecked()) << "the tray and the menu bar exclude each other";
    EXPECT_EQ(Setting("General", "Minimise to Menu Bar"), "False");
    // Ticking box 5 disables and unticks boxes 2, 6 and 10 and stores them False; unticking it
    // enables them again.
    box(2)->setChecked(true);
    box(5)->setChecked(true);
    for (int i : {2, 6, 10}) {
        EXPECT_FALSE(box(i)->isEnabled()) << i;
        EXPECT_FALSE(box(i)->isChecked()) << i;
    }
    EXPECT_EQ(Setting("General", "Minimise after Save"), "False");
    EXPECT_EQ(Setting("General", "Minimise to System Tray"), "False");
    box(5)->setChecked(false);
    for (int i : {2, 6, 10}) EXPECT_TRUE(box(i)->isEnabled()) << i;

    Open_Tab(4);
    EXPECT_FALSE(Find<QListWidget>("PopupBase")->isEnabled()) << "the popup settings wait for the box";
    // Watching starts Timer2 and enables the popup lists; unticking stops the timer and disables
    // PopupNew.
    box(13)->setChecked(true);
    EXPECT_TRUE(window->findChild<QTimer*>("Timer2")->isActive());
    EXPECT_EQ(Text("Text1_4"), "10");
    EXPECT_EQ(Text("Text2_4"), "500");
    EXPECT_TRUE(Find<QListWidget>("PopupBase")->isEnabled());
    box(13)->setChecked(false);
    EXPECT_FALSE(window->findChild<QTimer*>("Timer2")->isActive());
    EXPECT_FALSE(Find<QPushButton>("PopupNew")->isEnabled());
}

TEST_F(Tabs_Window, AutoSelectFtpFileFollowsTheRegisteredFtpFile) {
    const std::string sites = dir.File("WS_FTP.INI");
    Write_Bytes(sites, "[_config_]\r\n");
    // The option is stored False but a WS_FTP file is registered, so opening tab 3 must enable,
    // tick and store it True.
    Start_With("[General]\nAuto Select FTP File=False\n[Bookmark List]\nFile 0=" + sites +
               "\nSection 0=At end of file\nFormat 0=WS_FTP\n");
    Open_Tab(3);
    EXPECT_TRUE(Find<QCheckBox>("Setting_9")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("Setting_9")->isChecked());
    EXPECT_EQ(Setting("General", "Auto Select FTP File"), "True");
}

TEST_F(Tabs_Window, FontAndColourChoicesAreStoredAlsoWhenCancelled) {
    Start_With();
    // The chosen colour 0x00FF00 is stored in decimal as "65280".
    pickers.colour = 0x00FF00;
    window->findChild<QAction*>("Popup_URL_Colour")->trigger();
    EXPECT_EQ(Setting("General", "URL Colour"), "65280");
    EXPECT_EQ(pickers.colours_asked.back(), 8388736);
    // With no colour set, the picker acts as cancelled, yet a value is still stored for that key.
    pickers.colour.reset();
    window->findChild<QAction*>("PopUp_ZivezadIvevu_Colour")->trigger();
    EXPECT_EQ(Setting("General", "ZivezadIvevu Colour"), "255");

    // Font name and size go under two separate keys.
    pickers.font = platform::Font_Choice{"DejaVu Sans", 11};
    window->findChild<QAction*>("PopUp_Multi_Font")->trigger();
    EXPECT_EQ(Setting("General", "Multi Text Font Name"), "DejaVu Sans");
    EXPECT_EQ(Setting("General", "Multi Text Font Size"), "11");
    EXPECT_EQ(pickers.fonts_asked.back().name, "MS Sans Serif");
}

TEST_F(Tabs_Window, ThePopupTabMovesAndAddsPrefixesAndKeepsTheBoxesToNumbers) {
    Start_With("[General]\nWatch for New Bookmarks=True\n");
    Open_Tab(4);
    auto* available = Find<QListWidget>("PopupBase");
    auto* selected = Find<QListWidget>("PopupSeln");
    auto* nothing_selected = Find<QLabel>("Popup_Nothing_Selected");
    ASSERT_TRUE(available->isEnabled());
    EXPECT_TRUE(nothing_selected->isVisible()) << "watching for no prefix is said";
    // The "ftp" prefix must be present in the available list before it can be moved.
    ASSERT_FALSE(available->findItems("ftp", Qt::MatchExactly).isEmpty());
    available->setCurrentItem(available->findItems("ftp", Qt::MatchExactly).front());
    // Moving one prefix hides the "nothing selected" label and stores True for it under Popup
    // Control.
    Click("PopupCommand_0");
    EXPECT_FALSE(nothing_selected->isVisible());
    EXPECT_EQ(selected->count(), 1);
    EXPECT_EQ(selected->item(0)->text(), "ftp");
    EXPECT_EQ(Setting("Popup Control", "ftp"), "True");
    EXPECT_TRUE(program->tables.PopUp_Resources.Find("ftp")->Popup);

    // The total number of prefixes should stay the same while the buttons move prefixes between
    // the two lists.
    const int all = available->count() + selected->count();
    Click("PopupCommand_1");  // >>
    EXPECT_EQ(available->count(), 0);
    EXPECT_EQ(selected->count(), all);
    Click("PopupCommand_3");  // <<
    EXPECT_EQ(selected->count(), 0);
    EXPECT_TRUE(nothing_selected->isVisible());
    EXPECT_EQ(Setting("Popup Control", "ftp"), "False");
    selected->clearSelection();
    // The single move-back button with nothing selected must move nothing.
    Click("PopupCommand_2");  // < with nothing selected
    EXPECT_EQ(available->count(), all);

    // Surrounding spaces are trimmed, and a new prefix joins the available list stored False.
    pickers.input = "  example.org ";
    Click("PopupNew");
    EXPECT_EQ(pickers.prompts.back(), "Enter new URL Prefix for Popup");
    EXPECT_EQ(available->count(), all + 1);
    EXPECT_EQ(Setting("Popup Control", "example.org"), "False");
    // A prefix matching an existing one except for case is not added again.
    pickers.input = "FTP";  // exists, in another case
    Click("PopupNew");
    EXPECT_EQ(available->count(), all + 1);

    auto* delay = Find<QLineEdit>("Text1_4");
    delay->setText("3");
    // setText does not emit editingFinished, so the signal is sent by hand to run the store
    // handler.
    emit delay->editingFinished();
    EXPECT_EQ(program->options.Watch_Delay, 3);
    EXPECT_EQ(Setting("General", "Watch for New Bookmarks Delay"), "3");
    delay->setText("");
    emit delay->editingFinished();
    EXPECT_EQ(program->options.Watch_Delay, 3) << "an empty box keeps the delay";
    EXPECT_EQ(Text("Text1_4"), "3");
    // setText bypasses the validator, so the box can hold "12a" yet report unacceptable input.
    delay->setText("12a");
    EXPECT_EQ(Text("Text1_4"), "12a") << "set by the program";
    EXPECT_FALSE(delay->hasAcceptableInput()) << "the user cannot type letters";
}

TEST_F(Tabs_Window, TheMenuBarWindowComesWithItsOptionAndBringsTheWindowBack) {
    Start_With();
    Open_Tab(3);
    // The menu bar window only exists once its option is ticked.
    EXPECT_EQ(window->Menu_Bar(), nullptr);
    Find<QCheckBox>("Setting_6")->setChecked(true);
    watch::Menu_Bar_Window* bar = window->Menu_Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "shown at once";
    EXPECT_EQ(bar->objectName(), "MarkstowF");
    EXPECT_EQ(bar->windowTitle(), "Markstow");
    EXPECT_TRUE(bar->windowFlags() & Qt::WindowStaysOnTopHint) << "above others while the main window is open";

    // Minimising the main window leaves the menu bar window shown; its URL_Menu action restores
    // the main window.
    window->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    bar->findChild<QAction*>("URL_Menu")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(bar->isVisible()) << "restoring does not close it";

    // Ticking the tray option closes it again.
    Find<QCheckBox>("Setting_10")->setChecked(true);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(Find<QCheckBox>("Setting_6")->isChecked());

    Find<QCheckBox>("Setting_6")->setChecked(true);
    bar->move(30, 40);
    // Exit from the menu bar window closes the main window and stores the menu bar position under
    // Positions.
    bar->findChild<QAction*>("Exit_menu")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "Exit closes the program";
    EXPECT_EQ(Setting("Positions", "Left Menu Bar"), "450");
    EXPECT_EQ(Setting("Positions", "Top Menu Bar"), "600");
}

}  // namespace
}  // namespace gui_test

/*
 * Drives the bookmark window end to end through its real widgets, finding each one by object name,
 * and checks what the user sees, what the settings and bookmark files hold afterwards, and which
 * dialogs, pickers and help topics the window asked for. Each test writes a settings text and its
 * files into a temporary directory, starts the window, then acts through clicks, combo choices,
 * typed text, key presses and a scripted clipboard. Answers to questions are queued in
 * dialogs.answers before the action that asks them. Afterwards dialogs.shown, help.shown and
 * pickers.asked are read to see what was requested. Some controls are made only when their tab is
 * first shown, so several tests visit tabs before looking those controls up.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>

#include "stores/store_dispatch.h"
#include "tests/gui/bookmark_window.h"
#include "tests/support/store_services.h"

namespace gui_test {
namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

// With no file registered, start-up warns once and lands on tab 1, the File tab, in the caption
// order Bookmark, File, Folder, Settings, Popup that is checked at the end of this file.
TEST_F(Window_Test, FirstRunWithoutFilesAsksForOneAndShowsTheFileTab) {
    Start();
    // Asserted rather than expected, so that front() is never read from an empty list.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.front().text, "A bookmark file must be added for Markstow to function");
    EXPECT_EQ(dialogs.shown.front().icon, platform::Icon::Exclamation);
    EXPECT_EQ(dialogs.shown.front().help_context, 3120);
    EXPECT_EQ(Tab(), 1);
    EXPECT_EQ(program->state.Current_Format, "Netscape");
    EXPECT_EQ(window->windowTitle(), "Markstow");
    EXPECT_EQ(window->objectName(), "MarkstowA");
    // The folder tab needs a file too.
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(2);
    // The Folder tab (index 2) is refused: the window falls back to tab 1 and warns again, so the
    // record grows from one dialog to two.
    EXPECT_EQ(Tab(), 1);
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(Bookmark_Window, ListsTheFoldersIndentedAndGrabsAndSavesIntoTheChosenOne) {
    Start_With_Netscape();
    auto* folders = Find<QComboBox>("Combo2_0");
    // Four items: the top-level entry, then the folders in file order, with a nested folder
    // indented by five spaces, as "     Local" under News shows.
    ASSERT_EQ(folders->count(), 4);
    EXPECT_EQ(folders->itemText(0), "Top Level of Listing");
    EXPECT_EQ(folders->itemText(2), "News");
    EXPECT_EQ(folders->itemText(3), "     Local");
    // Showing tab 2 creates the Folder tab's own folder combo, and returning to tab 0 leaves the
    // Bookmark tab active for the clicks that follow.
    for (int tab : {2, 0}) Find<QTabWidget>("TabStrip1")->setCurrentIndex(tab);  // the Folder tab's mirror exists
    EXPECT_EQ(Find<QComboBox>("Combo2_2")->count(), 4);

    // A single choice updates the program state, mirrors the index into the Folder tab's combo and
    // is written at once to the settings.
    Choose("Combo2_0", 2);
    EXPECT_EQ(program->state.Current_Section, "News");
    EXPECT_EQ(Find<QComboBox>("Combo2_2")->currentIndex(), 2);
    EXPECT_EQ(Setting("Bookmark List", "Current Bookmark Section"), "News");

    // The clipboard holds an anchor inside prose: the grab takes the href as the URL and the
    // anchor text as the description, and it does not count as an amendment of the entry.
    clipboard.text = "Read <a href=\"https://example.com/a?b=1\">The A page</a> today";
    Click("Reparse_URL_0");
    EXPECT_EQ(Text("Text1_0"), "https://example.com/a?b=1");
    EXPECT_EQ(Text("Text4_0"), "The A page");
    EXPECT_FALSE(window->State().Entry_Amended);

    Click("Save_URL_0");
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(),
              "Saved in News of " + std::filesystem::path(bookmarks).filename().string());
    const std::string saved = Read_Bytes(bookmarks);
    // Searching for ">News</H3>" cannot match the Old News header, where a space precedes the
    // word, so the order check tells the two folders apart.
    const auto news = saved.find(">News</H3>");
    const auto entry = saved.find("<DT><A HREF=\"https://example.com/a?b=1\"");
    ASSERT_NE(entry, std::string::npos) << saved;
    EXPECT_GT(entry, news) << "filed under News, not under Old News";
    // Last in News: only News's and the top level's list ends follow it.
    const std::string after = saved.substr(entry);
    // Everything after the new entry's own line is the close of News's list, indented four spaces,
    // and then the close of the top level, so the bookmark went in last.
    EXPECT_EQ(after.substr(after.find('\n') + 1), "    </DL><p>\n</DL><p>\n");
    // A successful save clears the URL and description fields.
    EXPECT_EQ(Text("Text1_0"), "");
    EXPECT_EQ(Text("Text4_0"), "");
    EXPECT_TRUE(window->isVisible());
    // Geometry is stored at 15 units per pixel, so a 600-pixel-wide window is stored as 9000.
    EXPECT_EQ(Setting("Positions", "Width"), std::to_string(window->width() * 15));
}

// Two folders named Local: the one chosen in the list takes the bookmark.
TEST_F(Bookmark_Window, TheChosenOfTwoFoldersWithOneNameTakesTheBookmark) {
    Start_With_Netscape();
    // A second, empty Local folder is inserted before the last "</DL><p>", which is inside the top
    // level, so it is listed fifth and without indentation.
    const std::string twins = std::string(Netscape_File)
                                  .insert(std::string(Netscape_File).rfind("</DL><p>"),
                                          "    <DT><H3>Local</H3>\n    <DL><p>\n    </DL><p>\n");
    test_support::Write_Bytes(bookmarks, twins);
    // Choosing file 0 again reads the file afresh, so the inserted folder appears.
    Choose("Combo1_0", 0);  // read the folders afresh
    auto* folders = Find<QComboBox>("Combo2_0");
    ASSERT_EQ(folders->count(), 5);
    ASSERT_EQ(folders->itemText(4), "Local");
    Choose("Combo2_0", 4);
    // Choosing the second folder named Local records occurrence 1, which the save uses to pick
    // between the two folders of that name.
    EXPECT_EQ(program->state.Current_Section_Occurrence, 1);
    Type("Text1_0", "https://second.example/");
    Click("Save_URL_0");
    const std::string saved = Read_Bytes(bookmarks);
    const auto entry = saved.find("https://second.example/");
    ASSERT_NE(entry, std::string::npos) << saved;
    // rfind finds the inserted Local header, the last one in the file, so the entry must lie
    // inside that folder rather than the nested one.
    EXPECT_GT(entry, saved.rfind(">Local</H3>")) << saved;
}

// An empty URL makes the save refuse with a warning: the description stays in place and the file
// is left byte for byte unchanged.
TEST_F(Bookmark_Window, ARefusedSaveKeepsTheEntryAndTheFile) {
    Start_With_Netscape();
    Type("Text1_0", "");
    Find<QPlainTextEdit>("Text4_0")->setPlainText("no address here");
    const std::string before = Read_Bytes(bookmarks);
    Click("Save_URL_0");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "A URL must be entered");
    EXPECT_EQ(Text("Text4_0"), "no address here");
    EXPECT_EQ(Read_Bytes(bookmarks), before);
}

// The keys of a desktop program of today, pressed as a user presses them.
TEST_F(Bookmark_Window, TodaysKeysMoveBetweenTabsOpenTheTabsHelpSaveAndQuit) {
    Start_With_Netscape();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    auto* tabs = Find<QTabWidget>("TabStrip1");
    // Sends the key to the focused widget, or to the window when nothing has focus, then processes
    // events so that the shortcut's effect is visible before the next check.
    const auto press = [&](QKeyCombination key) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        QApplication::processEvents();
    };
    std::vector<int> visited;
    // Five presses of Ctrl+Tab from tab 0 give 1, 2, 3, 4 and then wrap to 0; a control that kept
    // the key for itself would break the sequence.
    for (int i = 0; i < 5; ++i) {
        press(Qt::CTRL | Qt::Key_Tab);
        visited.push_back(tabs->currentIndex());
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 0})) << "every tab in turn, none stopping the key";
    // Ctrl+Shift+Backtab from tab 0 wraps backwards to tab 4.
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(tabs->currentIndex(), 4);

    tabs->setCurrentIndex(3);
    // F1 asks for the help topic of the current tab, which help.shown records as a number.
    press(Qt::Key_F1);
    ASSERT_FALSE(help.shown.empty());
    EXPECT_EQ(help.shown.back(), 1030) << "the Settings tab's topic";

    tabs->setCurrentIndex(0);
    Type("Text1_0", "https://example.org/by-key");
    // Ctrl+S saves just as the Save button does, into the file that is already open.
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_NE(Read_Bytes(bookmarks).find("HREF=\"https://example.org/by-key\""), std::string::npos);

    Type("Text1_0", "https://example.org/amended");
    // The answer is queued before the press because the question is asked and answered during the
    // key press itself: Cancel keeps the window open, and a later No discards the entry and closes
    // it.
    dialogs.answers = {platform::Answer::Cancel};
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_TRUE(window->isVisible()) << "Ctrl+Q asks about the amended entry, as Exit does";
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().help_context, 3110);
    dialogs.answers = {platform::Answer::No};
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_FALSE(window->isVisible());
}

// The Bridge button on the File tab is enabled while a browser's own file is current, and is
// disabled once the HTML file is chosen.
TEST_F(Window_Test, TheFileTabOffersTheBridgeForABrowsersOwnFile) {
    const std::string chromium = dir.File("chromium/Default/Bookmarks");
    const std::string netscape = dir.File("bookmark.htm");
    {
        // Both files are made through the store layer, each call returning 0 on success, in a
        // scope that ends before the window starts.
        test_support::Store_Services services;
        std::filesystem::create_directories(dir.File("chromium/Default"));
        auto context = services.Context();
        ASSERT_EQ(stores::Create_New_Bookmark_File(context, chromium, "Bookmarks", "Chromium"), 0);
        ASSERT_EQ(stores::Create_New_Bookmark_File(context, netscape, "Bookmarks", "Netscape"), 0);
    }
    // Both files are registered, and the browser file is set as the current file with its format.
    Write_Settings(File_List({{netscape, "Netscape"}, {chromium, "Chromium"}}) + "Current Bookmark File=" + chromium +
                   "\nCurrent Bookmark Format=Chromium\n");
    Start();
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(1);
    auto* offer = Find<QPushButton>("Bridge_1");
    EXPECT_TRUE(offer->isEnabled());
    EXPECT_FALSE(offer->toolTip().isEmpty());
    // The bridge program is installed beside the window program, which this test is not.
    dialogs.shown.clear();
    offer->click();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.back().text.find("markstow-bridge"), std::string::npos) << dialogs.shown.back().text;

    auto* files = Find<QComboBox>("Combo1_1");
    files->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // window's handler for a user's choice.
    emit files->activated(0);
    EXPECT_FALSE(offer->isEnabled()) << "a Netscape file has no browser to connect to";
}

// With an amended entry, close() asks first: Cancel makes close() return false and leaves both the
// window and the entry as they were, while Yes saves the entry and then closes.
TEST_F(Bookmark_Window, ClosingWithAnAmendedEntryAsksFirst) {
    Start_With_Netscape();
    Type("Text1_0", "https://example.org/kept");
    ASSERT_TRUE(window->State().Entry_Amended);
    const std::string before = Read_Bytes(bookmarks);

    dialogs.answers = {platform::Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Text("Text1_0"), "https://example.org/kept");
    const platform::Message& question = dialogs.shown.back();
    EXPECT_EQ(question.text,
              "The current bookmark has been amended and not saved.\r\rDo you want to save the changes?");
    EXPECT_EQ(question.buttons, platform::Buttons::Yes_No_Cancel);
    EXPECT_EQ(question.icon, platform::Icon::Exclamation);
    EXPECT_EQ(question.help_context, 3110);

    dialogs.answers = {platform::Answer::Yes};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(Read_Bytes(bookmarks).find("HREF=\"https://example.org/kept\""), std::string::npos);
    EXPECT_NE(Read_Bytes(bookmarks), before);
    // help.closed counts how often the help window was closed, and closing the program closes it
    // once.
    EXPECT_EQ(help.closed, 1) << "the help window closes with the program";
}

// No closes the window without writing, so the file keeps its bytes.
TEST_F(Bookmark_Window, AnsweringNoDiscardsTheEntry) {
    Start_With_Netscape();
    Type("Text1_0", "https://example.org/dropped");
    const std::string before = Read_Bytes(bookmarks);
    dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Read_Bytes(bookmarks), before);
}

TEST_F(Bookmark_Window, ExitAfterSaveClosesTheWindow) {
    // The extra text is added to the settings, and it turns on the option that closes the window
    // after a save.
    Start_With_Netscape("Exit after Save=True\n");
    Type("Text1_0", "https://example.org/then-exit");
    Click("Save_URL_0");
    EXPECT_NE(Read_Bytes(bookmarks).find("then-exit"), std::string::npos);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Bookmark_Window, MinimiseAfterSaveMinimises) {
    Start_With_Netscape("Minimise after Save=True\n");
    // Tab 3, the Settings tab, is shown so that its check boxes exist; the Bookmark tab is shown
    // again before Save is clicked.
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(3);
    EXPECT_TRUE(Find<QCheckBox>("Setting_2")->isChecked()) << "the box shows the stored option";
    EXPECT_FALSE(Find<QCheckBox>("Setting_5")->isChecked());
    Type("Text1_0", "https://example.org/then-minimise");
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(0);
    Click("Save_URL_0");
    EXPECT_TRUE(window->isMinimized());
}

// Width 9000 becomes a 600-pixel window. Closing while minimised leaves the stored geometry and
// divide as they were, while closing at 700 by 450 pixels stores 10500 and 6750.
TEST_F(Bookmark_Window, TheGeometryIsWrittenOnlyWhenNotMinimised) {
    bookmarks = dir.File("bookmarks.html");
    Write_Bytes(bookmarks, Netscape_File);
    Write_Settings("[Positions]\nLeft Position=150\nTop Position=300\nWidth=9000\nHeight=6000\nDivide Percent=40\n" +
                   File_List({{bookmarks, "Netscape"}}));
    Start();
    EXPECT_EQ(window->width(), 600);
    EXPECT_EQ(window->State().Divide_Percent, 40);
    window->resize(700, 450);
    window->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Setting("Positions", "Width"), "9000");
    EXPECT_EQ(Setting("Positions", "Divide Percent"), "40");

    // The second start reads the same settings again, because nothing was written on the first
    // close.
    Start();
    window->resize(700, 450);
    QApplication::processEvents();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Setting("Positions", "Width"), "10500");
    EXPECT_EQ(Setting("Positions", "Height"), "6750");
}

// The settings hold unparsable, empty and out-of-range values, yet the window still has at least
// 8000 by 5000 units (533 by 333 pixels) and its top edge on the screen.
TEST_F(Window_Test, BadGeometryInTheSettingsGivesAUsableWindow) {
    Write_Settings("[Positions]\nLeft Position=abc\nTop Position=-99999999\nWidth=1e9\nHeight=\n");
    Start();
    EXPECT_GE(window->width(), 8000 / 15);
    EXPECT_GE(window->height(), 5000 / 15);
    EXPECT_GE(window->y(), 0);
}

// With the FTP site file current, the entry fields are relabelled, the description box is hidden,
// the remote directory field and its Browse button are shown, Clean Up is hidden, and the second
// status panel names the format.
TEST_F(Window_Test, TheFtpLayoutFollowsAWsFtpFileAndAnFtpUrlSwitchesToIt) {
    const std::string bookmarks = dir.File("bookmarks.html");
    const std::string sites = dir.File("WS_FTP.INI");
    Write_Bytes(bookmarks, Netscape_File);
    Write_Bytes(sites, "[_config_]\r\n");
    Write_Settings("[General]\nAuto Select FTP File=True\nUse ZivezadIvevu=False\n" +
                   File_List({{bookmarks, "Netscape"}, {sites, "WS_FTP"}}) + "Current Bookmark File=" + bookmarks +
                   "\n");
    Start();
    EXPECT_EQ(Text("Label3_0"), "&URL");
    EXPECT_TRUE(Find<QPlainTextEdit>("Text4_0")->isVisible());

    // Showing tabs 1 and 2 creates the file combos that mirror the Bookmark tab's choice, and tab
    // 0 is shown again for the clicks.
    for (int tab : {1, 2, 0}) Find<QTabWidget>("TabStrip1")->setCurrentIndex(tab);  // the mirrors exist
    Choose("Combo1_0", 1);
    EXPECT_EQ(program->state.Current_Format, "WS_FTP");
    EXPECT_EQ(Find<QComboBox>("Combo1_1")->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>("Combo1_2")->currentIndex(), 1);
    EXPECT_EQ(Text("Label3_0"), "Profile Name");
    EXPECT_EQ(Text("Label6_0"), "Remote Dir");
    EXPECT_EQ(Text("Label8_0"), "Host Name");
    EXPECT_FALSE(Find<QPlainTextEdit>("Text4_0")->isVisible());
    EXPECT_TRUE(Find<QLineEdit>("Text2_0")->isVisible());
    EXPECT_TRUE(Find<QPushButton>("Browse_0")->isVisible());
    EXPECT_FALSE(Find<QPushButton>("Clean_Up_URL")->isVisible());
    EXPECT_EQ(Find<QStatusBar>("StatusBar1")->findChild<QLabel*>("StatusBar1_Panel2")->text(), "WS_FTP");

    // Back on the Netscape file, an FTP address switches to the site file for this entry only.
    Choose("Combo1_0", 0);
    // Because FTP files are selected automatically, an FTP address grabbed while the HTML file is
    // current switches to the site file. The address is split into the file name, the host and the
    // directory, which keeps its trailing slash; Clear switches back to the HTML file.
    clipboard.text = "ftp://ftp.example.com/pub/tools/setup.zip";
    Click("Reparse_URL_0");
    EXPECT_EQ(program->state.Current_File, sites);
    EXPECT_EQ(Text("Text1_0"), "setup.zip");
    EXPECT_EQ(Text("Text3_0"), "ftp.example.com");
    EXPECT_EQ(Text("Text2_0"), "/pub/tools/");
    Click("Clear_URL_0");
    EXPECT_EQ(program->state.Current_File, bookmarks);
    EXPECT_EQ(Text("Label3_0"), "&URL");
}

// A path has one format, its last row's, however often it is registered: a
// forced choice takes that row; an unregistered path changes nothing.
TEST_F(Window_Test, ForcingAFileTakesTheRowItsPathIsUsedBy) {
    const std::string first = dir.File("first.htm");
    const std::string shared = dir.File("shared.htm");
    Write_Bytes(first, Netscape_File);
    Write_Bytes(shared, Netscape_File);
    // The shared path is registered twice, with a different format in each row, while the current
    // file is row 1. Forcing the shared path picks row 2, its last row, together with that row's
    // format.
    Write_Settings(File_List({{shared, "Internet Explorer 16"}, {first, "Netscape"}, {shared, "Netscape"}}) +
                   "Current Bookmark File=" + first + "\n");
    Start();
    ASSERT_EQ(Find<QComboBox>("Combo1_0")->currentIndex(), 1);

    window->Force_Format(shared);
    EXPECT_EQ(Find<QComboBox>("Combo1_0")->currentIndex(), 2);
    EXPECT_EQ(program->state.Current_File, shared);
    EXPECT_EQ(program->state.Current_Format, "Netscape");

    // A path not in the list leaves both the selected row and the current file untouched.
    window->Force_Format(dir.File("unregistered.htm"));
    EXPECT_EQ(Find<QComboBox>("Combo1_0")->currentIndex(), 2);
    EXPECT_EQ(program->state.Current_File, shared);
}

// A current file missing at start-up is reported by its path and removed from the list. The
// remaining file becomes current, the Bookmark tab stays shown, and the settings are rewritten so
// that File 0 is the kept path.
TEST_F(Window_Test, ARegisteredFileThatVanishedIsReportedAndDropped) {
    const std::string gone = dir.File("gone.html");
    const std::string kept = dir.File("kept.html");
    Write_Bytes(kept, Netscape_File);
    Write_Settings(File_List({{gone, "Netscape"}, {kept, "Netscape"}}) + "Current Bookmark File=" + gone + "\n");
    Start();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown.front().text.find(gone), std::string::npos);
    EXPECT_NE(dialogs.shown.front().text.find("cannot be found"), std::string::npos);
    EXPECT_EQ(Find<QComboBox>("Combo1_0")->count(), 1);
    EXPECT_EQ(program->state.Current_File, kept);
    EXPECT_EQ(Tab(), 0);
    EXPECT_EQ(Setting("Bookmark List", "File 0"), kept);
}

TEST_F(Window_Test, AFileThatVanishesWhileRunningIsDroppedWhenChosen) {
    const std::string first = dir.File("first.html");
    const std::string second = dir.File("second.html");
    Write_Bytes(first, Netscape_File);
    Write_Bytes(second, Netscape_File);
    Write_Settings(File_List({{first, "Netscape"}, {second, "Netscape"}}) + "Current Bookmark File=" + first + "\n");
    Start();
    ASSERT_TRUE(dialogs.shown.empty());
    // Removed after start-up, so the loss is found only when the file is chosen.
    std::filesystem::remove(second);
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(1);
    Choose("Combo1_1", 1);  // the File tab's chooser works like the Bookmark tab's
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Bookmark file \r\n\r\n\"" + second + "\"\r\n\r\n cannot be found and will be removed from Markstow.");
    EXPECT_EQ(Find<QComboBox>("Combo1_1")->count(), 1);
    EXPECT_EQ(program->state.Current_File, first);
    EXPECT_EQ(Setting("Bookmark List", "File 1"), "<absent>");
    // The Folder combo is filled again from the remaining file, giving its four items.
    EXPECT_EQ(Find<QComboBox>("Combo2_0")->count(), 4) << "the remaining file's folders are listed";
}

TEST_F(Bookmark_Window, GrabClipboardOnRestoreGrabsWhenTheWindowFirstAppears) {
    clipboard.text = "https://example.net/on-show";
    // The grab-on-restore option also grabs when the window first appears, once the show's events
    // have run, and remembers the grabbed text.
    Start_With_Netscape("Reparse after Restore=True\n");
    QApplication::processEvents();
    EXPECT_EQ(Text("Text1_0"), "https://example.net/on-show");
    EXPECT_EQ(window->State().Last_Clipboard_Text, "https://example.net/on-show");
}

// The clipboard text is remembered at minimise, and text copied while minimised is grabbed on
// restore. After the entry has been typed by hand, a restore leaves it alone.
TEST_F(Bookmark_Window, RestoringGrabsWhatWasCopiedMeanwhileUnlessTheEntryWasEdited) {
    Start_With_Netscape("Reparse after Restore=True\n");
    clipboard.text = "https://example.net/before";
    window->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(window->State().Last_Clipboard_Text, "https://example.net/before") << "remembered at minimise";
    clipboard.text = "https://example.net/meanwhile/";
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Text("Text1_0"), "https://example.net/meanwhile/");

    Type("Text1_0", "typed by hand");
    window->showMinimized();
    QApplication::processEvents();
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(Text("Text1_0"), "typed by hand");
}

TEST_F(Bookmark_Window, TheWatchPopsTheMinimisedWindowUpWithTheCopiedUrl) {
    Start_With_Netscape(
        "Watch for New Bookmarks=True\nWatch for New Bookmarks Delay=1\n[Popup Control]\nftp=True\nhttp=False\n");
    // Only FTP addresses are set to pop the window up, not web ones.
    auto* timer = window->findChild<QTimer*>("Timer2");
    ASSERT_TRUE(timer->isActive());
    // Emits the watch timer's timeout directly and processes events, so each tick runs without
    // waiting on the real timer.
    const auto tick = [&] {
        QMetaObject::invokeMethod(timer, "timeout");
        QApplication::processEvents();
    };
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(4);  // left on the Popup tab
    window->showMinimized();
    QApplication::processEvents();
    clipboard.text = "a web page https://www.example.com/";
    // Three ticks with a web address leave the window minimised, because that prefix is not
    // selected.
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_TRUE(window->isMinimized()) << "no selected prefix in a web address";

    clipboard.text = "get ftp://ftp.example.com/pub/tool.zip today";
    // Two ticks with an FTP address restore the window, take the address out of the surrounding
    // words, and move from the Popup tab (4) to the Bookmark tab (0).
    for (int i = 0; i < 2; ++i) tick();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(Text("Text1_0"), "ftp://ftp.example.com/pub/tool.zip");
    EXPECT_EQ(Find<QTabWidget>("TabStrip1")->currentIndex(), 0) << "the grabbed URL is in sight";
}

TEST_F(Window_Test, AnUnknownFormatInTheSettingsIsRefusedWithoutEndingTheProgram) {
    const std::string odd = dir.File("odd.txt");
    Write_Bytes(odd, "anything\n");
    // The settings name a format the program does not know.
    Write_Settings(File_List({{odd, "CuteFTP"}}) + "Current Bookmark File=" + odd + "\n");
    Start();
    ASSERT_FALSE(dialogs.shown.empty());
    // The dialog names the format and the program keeps running, with no folders listed.
    EXPECT_EQ(dialogs.shown.front().text, "Unknown File Format - CuteFTP");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Find<QComboBox>("Combo2_0")->count(), 0);
}

TEST_F(Bookmark_Window, CleanUpMarksAGuessedAddressInTheZivezadIvevuColour) {
    Start_With_Netscape("Use ZivezadIvevu=True\n");
    Type("Text1_0", "www.example.com");
    Click("Clean_Up_URL");
    EXPECT_EQ(Text("Text1_0"), "http://www.example.com");
    EXPECT_EQ(Find<QLineEdit>("Text1_0")->palette().color(QPalette::Text), QColor(255, 0, 0));
    Click("Clear_URL_0");
    EXPECT_NE(Find<QLineEdit>("Text1_0")->palette().color(QPalette::Text), QColor(255, 0, 0));

    Type("Text1_0", "nothing to see");
    Click("Clean_Up_URL");
    EXPECT_EQ(dialogs.shown.back().text, "URL format not recognised");
    EXPECT_EQ(Text("Text1_0"), "nothing to see");
}

// The finder is off by default, so the address is not completed at first. Ticking Setting_14
// stores the option at once, and the next grab completes the address and colours it red as a
// guess.
TEST_F(Bookmark_Window, TodaysFinderTakesTheFirstLinkOnceItsBoxIsTicked) {
    Start_With_Netscape("Use ZivezadIvevu=True\n");
    clipboard.text = "Note: see example.com/docs";
    Click("Reparse_URL_0");
    EXPECT_NE(Text("Text1_0"), "http://example.com/docs") << "the finder of old is the default";

    Find<QTabWidget>("TabStrip1")->setCurrentIndex(3);
    auto* box = Find<QCheckBox>("Setting_14");
    EXPECT_EQ(box->text(), "Find URLs as today's text writes them?");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->toolTip().isEmpty());
    box->setChecked(true);
    EXPECT_EQ(Setting("General", "Modern URL Finder"), "True");

    Find<QTabWidget>("TabStrip1")->setCurrentIndex(0);
    Click("Clear_URL_0");
    Click("Reparse_URL_0");
    EXPECT_EQ(Text("Text1_0"), "http://example.com/docs");
    EXPECT_EQ(Find<QLineEdit>("Text1_0")->palette().color(QPalette::Text), QColor(255, 0, 0))
        << "a completed address is shown as a guess";
}

TEST_F(Bookmark_Window, NameTakesTheSelectedPartOfTheDescription) {
    Start_With_Netscape("Netscape Name Description Split=True\n");
    ASSERT_TRUE(Find<QPushButton>("Name_0")->isVisible());
    EXPECT_EQ(Text("Label8_0"), "N&ame");
    auto* description = Find<QPlainTextEdit>("Text4_0");
    description->setPlainText("Example Site - all about examples");
    QTextCursor cursor = description->textCursor();
    cursor.setPosition(0);
    // Selects characters 0 to 12, that is "Example Site", which Name copies into the name field.
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    description->setTextCursor(cursor);
    Click("Name_0");
    EXPECT_EQ(Text("Text3_0"), "Example Site");
}

TEST_F(Bookmark_Window, AboutHelpAndTheLocalDirectoryPicker) {
    Start_With_Netscape();
    std::string caption;
    // The About box is modal and blocks trigger(), so a zero-delay single shot runs inside its
    // event loop, reads the caption, checks the box's name and clicks OK to let trigger() return.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            caption = platform::qt::To_Std(box->windowTitle());
            EXPECT_EQ(box->objectName(), "MarkstowE");
            box->findChild<QPushButton*>("OK")->click();
        }
    });
    Find<QAction>("Markstow_About")->trigger();
    // rfind with position 0 returns 0 only when the caption starts with the given text.
    EXPECT_EQ(caption.rfind("About Markstow Version 4.3  ", 0), 0u) << caption;

    Find<QAction>("Markstow_Contents")->trigger();
    // Contents opens help topic 0.
    EXPECT_EQ(help.shown, std::vector<int>{0});

    // Cancel keeps the directory and still stores it.
    const std::string local = dir.Path();
    program->options.Download_Directory = local;
    // A reset answer acts as a cancelled picker. The picker is still asked with its title and the
    // current directory, and the directory is stored all the same.
    pickers.answer.reset();
    Click("Browse_0");
    ASSERT_EQ(pickers.asked.size(), 1u);
    EXPECT_EQ(pickers.asked[0].first, "Select Local Dir.");
    EXPECT_EQ(pickers.asked[0].second, local);
    EXPECT_EQ(Setting("Bookmark List", "Download Directory"), local);
    // A chosen directory is stored and also shown in Label5_0.
    pickers.answer = "/tmp";
    Click("Browse_0");
    EXPECT_EQ(Setting("Bookmark List", "Download Directory"), "/tmp");
    EXPECT_EQ(Text("Label5_0"), "/tmp");
}

TEST_F(Bookmark_Window, HeldBookmarksArmTheRetryTimer) {
    std::filesystem::create_directories(Data() + "/Markstow");
    // The held-bookmarks file alone, even when empty, arms Timer1 at start-up with a 60000 ms
    // interval, which is one minute.
    Write_Bytes(Data() + "/Markstow/Bookhold.mkw", "");
    Start_With_Netscape();
    EXPECT_TRUE(window->findChild<QTimer*>("Timer1")->isActive());
    EXPECT_EQ(window->findChild<QTimer*>("Timer1")->interval(), 60000);
}

TEST_F(Bookmark_Window, EveryControlCarriesItsName) {
    Start_With_Netscape();
    auto* tabs = Find<QTabWidget>("TabStrip1");
    // Visiting every tab once makes all controls exist before they are looked up by name.
    for (int tab : {1, 2, 3, 4, 0}) tabs->setCurrentIndex(tab);  // each tab's controls are made when first shown
    for (const char* name :
         {"TabStrip1",    "StatusBar1",     "Frame1_0",     "Frame2_0",     "Frame1_1",        "Frame1_2",
          "Frame1_3",     "Frame1_4",       "Combo1_0",     "Combo2_0",     "Text1_0",         "Text2_0",
          "Text3_0",      "Text4_0",        "Save_URL_0",   "Name_0",       "Clear_URL_0",     "Reparse_URL_0",
          "Clean_Up_URL", "Multiple_URL_0", "Browse_0",     "Combo1_1",     "Remove_File_1",   "Add_File_1",
          "Combo1_2",     "Combo2_2",       "Text2_1",      "Add_Header_0", "Add_Seperator_0", "Setting_0",
          "Setting_13",   "Option1_1_9",    "PopupBase",    "PopupSeln",    "PopupCommand_3",  "PopupNew",
          "Text1_4",      "Text2_4",        "RichTextBox1", "Divider1"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The ampersands mark each caption's keyboard mnemonic.
    const char* captions[] = {"Bookmar&k", "Fi&le", "Fol&der", "Settin&gs", "&Popup"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(Find<QGroupBox>("Frame1_0")->title(), "Select file and folder and edit Netscape bookmark");
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Find<QGroupBox>("Frame1_2")->title(), "Add new folders to Netscape bookmark file");
    tabs->setCurrentIndex(1);
    // This format option is shown on the File tab but is disabled.
    EXPECT_EQ(Find<QRadioButton>("Option1_1_2")->text(), "Internet Explorer 32 bit");
    EXPECT_FALSE(Find<QRadioButton>("Option1_1_2")->isEnabled());
}

}  // namespace
}  // namespace gui_test

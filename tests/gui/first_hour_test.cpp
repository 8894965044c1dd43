#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <chrono>

#include "stores/formats.h"
#include "tests/gui/bookmark_window.h"

namespace gui_test {
namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

const std::string Arrow = " \xE2\x80\xBA ";

class First_Hour : public Bookmark_Window {
protected:
    void Open_Tab(int tab) {
        Find<QTabWidget>("TabStrip1")->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    std::string Status() { return platform::qt::To_Std(window->statusBar()->currentMessage()); }
    std::vector<std::string> Matches() {
        std::vector<std::string> shown;
        auto* list = window->findChild<QListWidget*>("Folder_Matches");
        if (!list) return shown;
        for (int i = 0; i < list->count(); ++i) shown.push_back(platform::qt::To_Std(list->item(i)->text()));
        return shown;
    }
};

// Every control a person can use says what it does when the pointer rests on it.
TEST_F(First_Hour, EveryControlOfEveryTabHasATooltip) {
    Start_With_Netscape();
    for (int tab = 0; tab < 5; ++tab) {
        Open_Tab(tab);
        if (tab == 0) Click("Multiple_URL_0");  // the pane's text box too
        for (QWidget* control : Find<QTabWidget>("TabStrip1")->widget(tab)->findChildren<QWidget*>()) {
            const bool usable = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                                qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
                                qobject_cast<QTextEdit*>(control) || qobject_cast<QListWidget*>(control);
            // A combo box's own line edit and list belong to the combo box.
            if (!usable || !control->isVisible() || qobject_cast<QComboBox*>(control->parentWidget())) continue;
            EXPECT_FALSE(control->toolTip().trimmed().isEmpty())
                << "tab " << tab << ": " << control->objectName().toStdString();
        }
        if (tab == 0) Click("Multiple_URL_0");
    }
}

// After Save, Add Folder and Add Separator the status bar says what was done and where.
TEST_F(First_Hour, TheStatusBarSaysWhatWasAddedAndWhere) {
    Start_With_Netscape();
    const std::string file = std::filesystem::path(bookmarks).filename().string();
    Choose("Combo2_0", 3);  // Local, inside News
    clipboard.text = "http://example.com/x";
    Click("Reparse_URL_0");
    Click("Save_URL_0");
    EXPECT_EQ(Status(), "Saved in News" + Arrow + "Local of " + file);

    Open_Tab(2);
    Type("Text2_1", "Reading");
    Click("Add_Header_0");
    EXPECT_EQ(Status(), "Folder Reading added in News" + Arrow + "Local of " + file);
    EXPECT_NE(Read_Bytes(bookmarks).find(">Reading</H3>"), std::string::npos);

    window->statusBar()->clearMessage();
    Click("Add_Seperator_0");
    EXPECT_EQ(Status().rfind("Separator added in ", 0), 0u) << Status();
    EXPECT_NE(Read_Bytes(bookmarks).find("<HR>"), std::string::npos);

    // A refused one says nothing there: its message box says it.
    window->statusBar()->clearMessage();
    std::filesystem::remove(bookmarks);
    Type("Text2_1", "Gone");
    Click("Add_Header_0");
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(dialogs.shown.empty());
}

// Typing on the folder list finds folders by any part of their name, ignoring
// case and accents, shows each with its path, and Enter picks one.
TEST_F(First_Hour, TypingOnTheFolderListFindsAFolderAndEnterPicksIt) {
    const std::string file = dir.File("many.html");
    std::string text = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    text += "<DT><H3>Reading</H3>\n<DL><p>\n<DT><H3>Caf\xC3\xA9 Linux</H3>\n<DL><p>\n</DL><p>\n</DL><p>\n";
    for (int i = 0; i < 2000; ++i) text += "<DT><H3>Folder " + std::to_string(i) + "</H3>\n<DL><p>\n</DL><p>\n";
    text += "</DL><p>\n";
    Write_Bytes(file, text);
    Write_Settings(File_List({{file, "Netscape"}}) + "Current Bookmark File=" + file + "\n");
    Start();
    auto* folders = Find<QComboBox>("Combo2_0");
    ASSERT_EQ(folders->count(), 2003);
    folders->setFocus();

    const auto start = std::chrono::steady_clock::now();
    QTest::keyClicks(folders, "CAFE");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Matches(), (std::vector<std::string>{"Reading" + Arrow + "Caf\xC3\xA9 Linux"}));
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "four keys on a list of 2,000 folders";
    std::printf("typing 4 keys on a list of %d folders took %lld ms\n", folders->count(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    auto* search = window->findChild<QLineEdit*>("Folder_Search");
    ASSERT_TRUE(search && search->isVisible());
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClicks(search, " 199");  // "caf 199": nothing
    EXPECT_TRUE(Matches().empty());
    search->setText(QStringLiteral("linux"));
    QTest::keyClick(search, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(folders->currentIndex(), 2);
    EXPECT_EQ(program->state.Current_Section, "Caf\xC3\xA9 Linux");
    EXPECT_EQ(Setting("Bookmark List", "Current Bookmark Section"), "Caf\xC3\xA9 Linux");
}

// A double click on a painted URL in the pane grabs it, as a selection of it and Grab Multi would.
TEST_F(First_Hour, ADoubleClickOnAPaintedURLGrabsIt) {
    Start_With_Netscape();
    window->resize(1000, 600);
    clipboard.text = "First see https://example.org/first then\nhttps://example.org/second at last";
    Click("Multiple_URL_0");
    auto* pane = Find<QTextEdit>("RichTextBox1");
    const QTextBlock line = pane->document()->findBlockByNumber(1);
    QTextCursor inside(line);
    inside.setPosition(line.position() + 5);
    const QPoint at = pane->cursorRect(inside).center();
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(Text("Text1_0"), "https://example.org/second");
    EXPECT_EQ(platform::qt::To_Std(pane->textCursor().selectedText()), "https://example.org/second");

    // Elsewhere a double click selects a word as usual and grabs nothing.
    Click("Clear_URL_0");
    inside.setPosition(2);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, pane->cursorRect(inside).center());
    EXPECT_EQ(Text("Text1_0"), "");
}

// A browser's file is shown as its browser and profile, before the path.
TEST_F(First_Hour, ABrowsersFileIsShownByBrowserAndProfile) {
    const std::string profile = dir.File(".config/chromium/Default");
    std::filesystem::create_directories(profile);
    const std::string chromium = profile + "/Bookmarks";
    Write_Bytes(chromium,
                "{\"roots\":{\"bookmark_bar\":{\"children\":[],\"name\":\"Bookmarks bar\",\"type\":\"folder\"},"
                "\"other\":{\"children\":[],\"name\":\"Other bookmarks\",\"type\":\"folder\"}},\"version\":1}");
    const std::string netscape = dir.File("bookmarks.html");
    Write_Bytes(netscape, Netscape_File);
    Write_Settings(File_List({{netscape, "Netscape"}, {chromium, "Chromium"}}) + "Current Bookmark File=" + netscape +
                   "\n");
    Start();
    auto* files = Find<QComboBox>("Combo1_0");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(platform::qt::To_Std(files->itemText(0)), netscape);
    EXPECT_EQ(platform::qt::To_Std(files->itemText(1)), "Chromium \xE2\x80\x94 Default: " + chromium);
    Choose("Combo1_0", 1);
    EXPECT_EQ(program->state.Current_File, chromium);
    EXPECT_EQ(program->state.Current_Format, "Chromium");
    EXPECT_EQ(Setting("Bookmark List", "Current Bookmark File"), chromium);
}

// The file chooser of a browser's format opens where that browser keeps its profile.
TEST_F(First_Hour, TheChooserOfABrowsersFormatOpensAtItsProfile) {
    const std::string profile = Config() + "/chromium/Default";
    std::filesystem::create_directories(profile);
    Write_Bytes(profile + "/Bookmarks", "{\"roots\":{},\"version\":1}");
    Start_With_Netscape();
    Open_Tab(1);
    pickers.file.reset();  // cancelled: only where it opened matters
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        const std::string_view format = stores::Format_Table[i].identifier;
        if (format != stores::formats::Chromium && format != stores::formats::CSV) continue;
        Click("Add_File_1");
        Find<QRadioButton>(("Option1_1_" + std::to_string(i)).c_str())->click();
        QApplication::processEvents();
        ASSERT_FALSE(pickers.files_asked.empty());
        const std::string opened = pickers.files_asked.back().start_folder;
        if (format == stores::formats::Chromium) {
            EXPECT_EQ(opened, profile);
        } else {
            EXPECT_EQ(opened, dir.Path()) << "another format opens where the current file is";
        }
    }
}

}  // namespace
}  // namespace gui_test

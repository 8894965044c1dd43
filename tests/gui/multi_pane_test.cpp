/*
 * Tests the multi-URL pane, a rich text box beside the entry frame that shows clipboard text or an
 * opened file with each address found in it underlined in the URL colour. Multi_Window adds
 * helpers that read the pane's text and the format at a position, select a range, and open a file
 * through the Open action with a scripted picker answer. The tests toggle the pane and check its
 * painting, grab a selected bookmark line and mark it as used, and check that typing is not
 * repainted while the program's own changes are. They also drag the divider against the entry
 * frame's minimum width and open binary files and folders.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/qt/colour_number.h"
#include "tests/gui/bookmark_window.h"
#include "tests/support/real_fixtures.h"

namespace gui_test {
namespace {

using platform::qt::To_QString;
using platform::qt::To_Std;

const QColor URL_Purple = platform::qt::From_Colour_Number(8388736);  // the default "URL Colour"
const QColor Used_Green = platform::qt::From_Colour_Number(65280);    // the default "Used Bookmark Colour"

class Multi_Window : public Bookmark_Window {
protected:
    QTextEdit* Pane() { return Find<QTextEdit>("RichTextBox1"); }
    std::string Pane_Text() { return To_Std(Pane()->toPlainText()); }
    // The format of the character after `at` in the pane.
    QTextCharFormat Format_At(int at) {
        QTextCursor cursor(Pane()->document());
        // charFormat gives the format of the character before the cursor, so placing the cursor at
        // at + 1 reads the character at index at.
        cursor.setPosition(at + 1);
        return cursor.charFormat();
    }
    bool Painted_As_URL(int at) {
        const QTextCharFormat format = Format_At(at);
        // Both underline and the URL colour are required, so a line marked in the used colour no
        // longer counts as painted.
        return format.fontUnderline() && format.foreground().color() == URL_Purple;
    }
    int Find_In_Pane(const std::string& text, int from = 0) {
        const int at = static_cast<int>(Pane()->toPlainText().indexOf(To_QString(text), from));
        // Records a failure but returns -1, so the test goes on and later checks show what went
        // wrong.
        if (at < 0) ADD_FAILURE() << "not in the pane: " << text;
        return at;
    }
    void Select(int from, int to) {
        QTextCursor cursor = Pane()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Pane()->setTextCursor(cursor);
    }
    void Open(const std::string& path) {
        // The picker's answer must be set before Open is triggered, because the picker is asked
        // during the trigger; processing events lets the load finish.
        pickers.file = path;
        Find<QAction>("Markstow_Open")->trigger();
        QApplication::processEvents();
    }
    std::string Caption(const char* button) { return To_Std(Find<QPushButton>(button)->text()); }
    // Converted to 15 units per pixel, the same units the settings use for positions.
    int Entry_Width_Twips() { return Find<QGroupBox>("Frame1_0")->width() * 15; }
};

TEST_F(Multi_Window, TheToggleShowsThePaneWithTheClipboardPaintedAndHidesItAgain) {
    Start_With_Netscape();
    window->resize(1000, 600);
    QApplication::processEvents();
    // The CR LF in the clipboard shows as a single newline in the pane, and a trailing newline is
    // added.
    clipboard.text = "Read http://a.example/x;y and www.b.example!\r\nthen write to joe@c.example <now>";
    Click("Multiple_URL_0");

    EXPECT_TRUE(window->State().Multi_Pane_Visible);
    EXPECT_TRUE(Find<QGroupBox>("Frame2_0")->isVisible());
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_TRUE(Find<QLabel>("Divider1")->isVisible());
    EXPECT_EQ(Caption("Reparse_URL_0"), "&Grab Multi");
    EXPECT_EQ(Caption("Multiple_URL_0"), "Sin&gle URL");
    EXPECT_EQ(Pane_Text(), "Read http://a.example/x;y and www.b.example!\nthen write to joe@c.example <now>\n");
    EXPECT_EQ(window->State().Divide_Percent, 50);
    EXPECT_GT(Find<QGroupBox>("Frame2_0")->x(), Find<QGroupBox>("Frame1_0")->geometry().right());

    // Each address from its start to the next delimiter; the e-mail word whole.
    const int url = Find_In_Pane("http:");
    EXPECT_FALSE(Painted_As_URL(url - 1));
    EXPECT_TRUE(Painted_As_URL(url));
    EXPECT_TRUE(Painted_As_URL(url + 17));  // "x", before ";"
    EXPECT_FALSE(Painted_As_URL(url + 18));
    const int www = Find_In_Pane("www.");
    EXPECT_TRUE(Painted_As_URL(www + 12));
    EXPECT_FALSE(Painted_As_URL(www + 13));  // "!"
    const int mail = Find_In_Pane("joe@");
    EXPECT_TRUE(Painted_As_URL(mail));
    EXPECT_TRUE(Painted_As_URL(mail + 12));
    EXPECT_FALSE(Painted_As_URL(mail + 13));
    EXPECT_EQ(Pane()->textCursor().position(), 0) << "the caret is put back at the start";

    Click("Multiple_URL_0");
    EXPECT_FALSE(window->State().Multi_Pane_Visible);
    EXPECT_FALSE(Find<QGroupBox>("Frame2_0")->isVisible());
    EXPECT_EQ(Caption("Reparse_URL_0"), "&Grab Clipboard");
    EXPECT_EQ(Caption("Multiple_URL_0"), "&Multiple URL");

    // Shown again, it holds the clipboard's text of now.
    clipboard.text = "ftp://d.example/";
    Click("Multiple_URL_0");
    EXPECT_EQ(Pane_Text(), "ftp://d.example/\n");
    EXPECT_TRUE(Painted_As_URL(0));
}

TEST_F(Multi_Window, OpensARealExportGrabsABookmarkLineAndMarksItUsed) {
    // The macro deals with fixture files that are not present on this machine.
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    Start_With_Netscape();
    Open(test_support::Real_Fixture("netscape/chromium51_nested_3deep_icons_crlf.html"));

    ASSERT_EQ(pickers.files_asked.size(), 1u);
    const platform::Open_File_Request& asked = pickers.files_asked.front();
    EXPECT_EQ(asked.title, "Markstow - Select Multiple bookmark file");
    EXPECT_EQ(asked.filter, "All files (*.*)|*.*|HTML files (*.htm,*.html)|*.htm;*.html");
    // Filter index 2 selects the second description and pattern pair, the HTML files.
    EXPECT_EQ(asked.filter_index, 2);
    EXPECT_EQ(asked.default_extension, ".htm");
    EXPECT_TRUE(asked.must_exist);
    EXPECT_TRUE(window->State().Multi_Pane_Visible);
    EXPECT_EQ(Pane_Text().find('\r'), std::string::npos) << "CR LF lines shown as lines";
    EXPECT_GE(window->Pane().Painted(), 15u);

    // The HREF from its scheme up to and including the closing quote, not the ">".
    const std::string address = "http://www.php-fig.org/psr/";
    // Adding 6 skips past `HREF="`. The quote then sits at href plus the address length and is
    // painted, while the ">" after it is not.
    const int href = Find_In_Pane("HREF=\"" + address + "\"") + 6;
    const int quote = href + static_cast<int>(address.size());
    EXPECT_FALSE(Painted_As_URL(href - 1));
    EXPECT_TRUE(Painted_As_URL(href));
    EXPECT_TRUE(Painted_As_URL(quote));
    EXPECT_FALSE(Painted_As_URL(Find_In_Pane(">", quote)));

    // The whole bookmark line selected and grabbed: the anchor fills the entry.
    const int line = Find_In_Pane("<DT>", href - 30);
    const int line_end = Find_In_Pane("\n", line);
    Select(line, line_end);
    Click("Reparse_URL_0");
    EXPECT_EQ(Text("Text1_0"), address);
    EXPECT_EQ(Text("Text4_0"), "PHP Standards Recommendations - PHP-FIG");
    // After the grab the pane is marked busy, and the line is recoloured from its start through
    // the href in the used colour.
    EXPECT_TRUE(window->Pane().Busy()) << "so no later change repaints over the mark";
    EXPECT_EQ(Format_At(line).foreground().color(), Used_Green);
    EXPECT_EQ(Format_At(href).foreground().color(), Used_Green);
    EXPECT_TRUE(Painted_As_URL(Find_In_Pane("HREF=\"http://stackoverflow.com/questions/249664") + 6))
        << "the next bookmark is not marked";

    // A new font for the pane's text waits for the next load: the marks stay.
    pickers.font = platform::Font_Choice{"DejaVu Serif", 12};
    Find<QAction>("PopUp_Multi_Font")->trigger();
    EXPECT_EQ(Format_At(href).foreground().color(), Used_Green);
    EXPECT_EQ(Setting("General", "Multi Text Font Name"), "DejaVu Serif");

    // A new used-bookmark colour repaints the pane: the URLs lose their marks.
    pickers.colour = 255;
    Find<QAction>("PopUp_Bookmark_Colour")->trigger();
    EXPECT_TRUE(Painted_As_URL(href));
    EXPECT_FALSE(window->Pane().Busy());
    EXPECT_EQ(Setting("General", "Used Bookmark Colour"), "255");

    // Nothing selected: the entry is emptied.
    Select(0, 0);
    Click("Reparse_URL_0");
    EXPECT_EQ(Text("Text1_0"), "");
}

TEST_F(Multi_Window, TypingInThePaneIsNotRepaintedWhileTheProgramsChangesAre) {
    Start_With_Netscape();
    clipboard.text = "start";
    Click("Multiple_URL_0");
    QTextEdit* pane = Pane();
    pane->setFocus();
    pane->moveCursor(QTextCursor::End);
    for (const QChar c : QStringLiteral(" http://typed.example/")) {
        // Each character is sent as a key press carrying its text, just as typing would insert it,
        // and it is left unpainted.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pane, &press);
    }
    const int typed = Find_In_Pane("http:");
    EXPECT_FALSE(Painted_As_URL(typed));
    EXPECT_FALSE(window->Pane().User_Edit()) << "each change ends the typing";

    // The explicit repaint from the menu paints what was typed.
    pickers.colour.reset();  // the colour chooser cancelled: repainted all the same
    Find<QAction>("Popup_URL_Colour")->trigger();
    EXPECT_TRUE(Painted_As_URL(typed));

    // The right button opens the font and colour menu at the pointer.
    const QPoint inside(5, 5);
    // A right-button press on the viewport, not on the text edit itself, opens the popup menu; the
    // menu is closed afterwards.
    QMouseEvent right(QEvent::MouseButtonPress, inside, pane->viewport()->mapToGlobal(inside), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &right);
    auto* menu = Find<QMenu>("Markstow_PopUpMenu");
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(Multi_Window, TheSplitterKeepsTheEntryFrameAtItsMinimum) {
    Start_With_Netscape();
    window->resize(1000, 600);
    QApplication::processEvents();
    Click("Multiple_URL_0");
    auto* bar = Find<QLabel>("Divider1");
    const auto drag = [&](int dx) {
        // A move with the left button held, sent to the divider, counts as a drag of dx pixels.
        // Moving 100 pixels is 1500 units, with a tolerance of 45 units, or 3 pixels.
        QMouseEvent move(QEvent::MouseMove, QPointF(dx, 5), bar->mapToGlobal(QPointF(dx, 5)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QApplication::processEvents();
    };
    const int half = Entry_Width_Twips();
    drag(-100);
    EXPECT_NEAR(Entry_Width_Twips(), half - 100 * 15, 45);
    EXPECT_LT(window->State().Divide_Percent, 50);

    drag(-2000);  // far past the minimum: the rule's 3800, widened where the frame's title needs it
    auto* entry = Find<QGroupBox>("Frame1_0");
    const int minimum = Entry_Width_Twips();
    // The minimum is 3800 units, less one pixel's 15 units for rounding, or more where the frame's
    // title needs more room.
    EXPECT_GE(minimum, 3800 - 15);
    EXPECT_GE(entry->width(), entry->fontMetrics().horizontalAdvance(entry->title()));
    drag(-100);
    EXPECT_EQ(Entry_Width_Twips(), minimum) << "no narrower than the minimum";
    // Below 4423 units the Grab button takes its short caption.
    EXPECT_EQ(Caption("Reparse_URL_0"), minimum < 4423 ? "&Grab" : "&Grab Multi");  // the narrow captions
    EXPECT_EQ(Caption("Multiple_URL_0"), "Sin&gle");
    EXPECT_NEAR(bar->x(), Find<QGroupBox>("Frame1_0")->geometry().right() + 1, 1);

    // A resize keeps the entry frame's width.
    const int before = Entry_Width_Twips();
    window->resize(1200, 600);
    QApplication::processEvents();
    EXPECT_NEAR(Entry_Width_Twips(), before, 15);
    EXPECT_GT(Find<QGroupBox>("Frame2_0")->width(), 700);
    window->close();
    // Closing stores the divide that the drags produced.
    EXPECT_EQ(Setting("Positions", "Divide Percent"), std::to_string(window->State().Divide_Percent));
}

TEST_F(Multi_Window, AnyFileOpensAsTextAndAFolderIsSaidToBeUnreadable) {
    Start_With_Netscape();
    const std::string binary = dir.File("data.bin");
    // The literal is split after "\x7F" because E is a hex digit and would otherwise be read into
    // the escape. The explicit length of 31 keeps the embedded NUL byte.
    test_support::Write_Bytes(binary, std::string("\x7F"
                                                  "ELF\0\xFF\xFE see http://x.example/\x01\n",
                                                  31));
    Open(binary);
    // The NUL, 0xFF, 0xFE and 0x01 bytes each become the three-byte replacement character, while
    // the address between them is still painted.
    EXPECT_EQ(Pane_Text(),
              "\x7F"
              "ELF\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD see http://x.example/\xEF\xBF\xBD\n");
    EXPECT_TRUE(Painted_As_URL(Find_In_Pane("http:")));
    EXPECT_TRUE(dialogs.shown.empty());

    // A folder cannot be read, so the message starts with the path framed by newlines, and the
    // first status panel stays empty.
    Open(dir.Path());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.rfind("File \n" + dir.Path() + "\ncannot be opened\n", 0), 0u)
        << dialogs.shown[0].text;
    EXPECT_EQ(Text("StatusBar1_Panel1"), "");

    // A reset file answer acts as a cancelled picker: no dialog is raised and the count stays at
    // one.
    pickers.file.reset();  // cancelled: nothing happens
    Find<QAction>("Markstow_Open")->trigger();
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
}  // namespace gui_test

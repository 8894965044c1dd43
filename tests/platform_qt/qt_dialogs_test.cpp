/*
 * Exercises the Qt message box path: Build_Message_Box turns a platform Message (text, buttons,
 * icon, title, help context) into a QMessageBox, Answer_Of reads the outcome back as a platform
 * Answer, and Qt_Dialogs::Show runs the box modally over its parent. Recording_Help records each
 * help context it is asked to open, while the last test uses the real Help_Browser. Modal tests
 * queue a zero-delay timer that finds the box once Show's event loop runs, plus a five-second
 * timer that closes any modal still open.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/help_browser.h"
#include "platform/qt/qt_strings.h"
#include "tests/platform_qt/fake_help.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Message;
using platform::qt::Answer_Of;
using platform::qt::Build_Message_Box;
using platform::qt::To_Std;

// Carriage returns never reach the box: CR LF and a lone CR each become one newline, so "a\n\rb"
// counts two line ends and gives two breaks.
TEST(Qt_Dialogs, Every_Line_End_Becomes_One_Break_And_No_CR_Is_Shown) {
    const struct {
        std::string given, shown;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\r\rDo you?", "a\n\nDo you?"},
        {"a\nb", "a\nb"},
        {"a\n\rb", "a\n\nb"},
        {"A duplicate\r\n\r\nProfile Name : x\r\n", "A duplicate\n\nProfile Name : x\n"},
        {"ends in CR\r", "ends in CR\n"},
        {"", ""},
    };
    test_support::Recording_Help help;
    for (const auto& c : cases) {
        EXPECT_EQ(platform::qt::Display_Text(c.given), c.shown) << c.given;
        // The message fields are text, buttons, icon, title and help context; an empty title and a
        // zero context are used wherever those are not under test.
        auto box = Build_Message_Box({c.given, Buttons::Ok, Icon::None, "", 0}, help, nullptr);
        EXPECT_EQ(To_Std(box->text()), c.shown);
    }
}

TEST(Qt_Dialogs, Text_Is_Shown_As_Written_Not_As_Markup) {
    test_support::Recording_Help help;
    const std::string text = "<a href=\"http://example.com/?a=1&b=2\">caf\xC3\xA9</a>";
    auto box = Build_Message_Box({text, Buttons::Ok, Icon::None, "", 0}, help, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(To_Std(box->text()), text);
}

TEST(Qt_Dialogs, Title_Is_The_Program_Unless_One_Is_Given) {
    test_support::Recording_Help help;
    // An empty title falls back to the program's name.
    EXPECT_EQ(Build_Message_Box({"x", Buttons::Ok, Icon::None, "", 0}, help, nullptr)->windowTitle(), "Markstow");
    EXPECT_EQ(
        Build_Message_Box({"x", Buttons::Yes_No, Icon::None, "Duplicate URL Check", 0}, help, nullptr)->windowTitle(),
        "Duplicate URL Check");
}

TEST(Qt_Dialogs, Buttons_Default_And_Escape_Follow_The_Message) {
    const struct {
        Buttons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton default_button;
        Answer on_close;  // the window closed without a button
    } cases[] = {
        {Buttons::Ok, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
        {Buttons::Ok_Cancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, Answer::Cancel},
        {Buttons::Yes_No, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Answer::No},
        {Buttons::Yes_No_Cancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
         Answer::Cancel},
        {Buttons::Retry_Cancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, Answer::Cancel},
    };
    test_support::Recording_Help help;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // With a Help button too, which must not become the way out.
        auto box = Build_Message_Box({"x", c.buttons, Icon::None, "", 3110}, help, nullptr);
        EXPECT_EQ(box->standardButtons(), c.shown | QMessageBox::Help);
        EXPECT_EQ(box->defaultButton(), box->button(c.default_button));
        box->show();
        // Closing without a click gives the box's escape answer: Ok for an Ok-only box, No for
        // Yes_No, and Cancel wherever Cancel is offered.
        box->close();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(Answer_Of(*box), c.on_close);
    }
}

TEST(Qt_Dialogs, The_Clicked_Button_Is_The_Answer) {
    const struct {
        Buttons buttons;
        QMessageBox::StandardButton clicked;
        Answer answer;
    } cases[] = {
        {Buttons::Ok, QMessageBox::Ok, Answer::Ok},
        {Buttons::Ok_Cancel, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::Yes_No, QMessageBox::Yes, Answer::Yes},
        {Buttons::Yes_No, QMessageBox::No, Answer::No},
        {Buttons::Yes_No_Cancel, QMessageBox::No, Answer::No},
        {Buttons::Yes_No_Cancel, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::Retry_Cancel, QMessageBox::Retry, Answer::Retry},
    };
    test_support::Recording_Help help;
    for (const auto& c : cases) {
        auto box = Build_Message_Box({"x", c.buttons, Icon::None, "", 3110}, help, nullptr);
        box->show();
        // Clicking a button of a shown box closes it and records that button as clicked, which
        // Answer_Of maps back to an Answer.
        box->button(c.clicked)->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(Answer_Of(*box), c.answer) << static_cast<int>(c.buttons);
    }
    // None of these clicks is Help, so no context was opened.
    EXPECT_TRUE(help.contexts.empty());
}

TEST(Qt_Dialogs, Icons_Map_To_The_Box_Icons) {
    const struct {
        Icon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {Icon::None, QMessageBox::NoIcon},
        {Icon::Critical, QMessageBox::Critical},
        {Icon::Question, QMessageBox::Question},
        {Icon::Exclamation, QMessageBox::Warning},
        {Icon::Information, QMessageBox::Information},
    };
    test_support::Recording_Help help;
    // Only Exclamation changes name, showing as QMessageBox::Warning; the others map to the icon
    // of the same name.
    for (const auto& c : cases)
        EXPECT_EQ(Build_Message_Box({"x", Buttons::Ok, c.icon, "", 0}, help, nullptr)->icon(), c.shown);
}

TEST(Qt_Dialogs, Help_Opens_The_Topic_And_Leaves_The_Question_Open) {
    test_support::Recording_Help help;
    auto box = Build_Message_Box({"The current bookmark has been amended and not saved.\r\rDo you want to save?",
                                  Buttons::Yes_No_Cancel, Icon::Exclamation, "", 3110},
                                 help, nullptr);
    QAbstractButton* help_button = box->button(QMessageBox::Help);
    ASSERT_NE(help_button, nullptr);
    box->show();
    // Clicking Help twice opens the topic twice and does not close the box, so no button has been
    // chosen yet.
    help_button->click();
    help_button->click();
    EXPECT_EQ(help.contexts, (std::vector<int>{3110, 3110}));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->clickedButton(), nullptr);
    // Help is never what Enter presses.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));

    // An ordinary button still ends the box after Help was used.
    box->button(QMessageBox::No)->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Answer_Of(*box), Answer::No);
}

TEST(Qt_Dialogs, No_Help_Button_Without_A_Context) {
    test_support::Recording_Help help;
    auto box = Build_Message_Box({"x", Buttons::Yes_No, Icon::Question, "", 0}, help, nullptr);
    // A zero context leaves only the two buttons the message names.
    EXPECT_EQ(box->button(QMessageBox::Help), nullptr);
    EXPECT_EQ(box->buttons().size(), 2);
}

// The modal path the program takes: Show waits for the user and returns the answer.
TEST(Qt_Dialogs, Show_Waits_For_The_Answer) {
    test_support::Recording_Help help;
    QWidget parent;
    platform::qt::Qt_Dialogs dialogs(help);
    // Set_Parent makes the given widget the box's parent, which the queued check below confirms.
    dialogs.Set_Parent(&parent);
    QString seen_title;
    QString seen_text;
    // Should the box not be found, it is closed later rather than waiting forever.
    QTimer::singleShot(5000, &parent, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // The zero-delay timer fires only once Show has entered the modal loop, so activeModalWidget
    // is then the box; if it is not found the test falls through to the five-second close.
    QTimer::singleShot(0, &parent, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen_title = box->windowTitle();
        seen_text = box->text();
        EXPECT_EQ(box->parentWidget(), &parent);
        box->button(QMessageBox::Help)->click();
        // Help first, then No: Help leaves the box open, so the answer is No and exactly one
        // context, 3300, is recorded.
        box->button(QMessageBox::No)->click();
    });
    const Answer answer = dialogs.Show({"Add it anyway?\r\n", Buttons::Yes_No, Icon::Exclamation, "", 3300});
    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(seen_title, "Markstow");
    // The trailing CR LF is shown as a single newline.
    EXPECT_EQ(seen_text, "Add it anyway?\n");
    EXPECT_EQ(help.contexts, std::vector<int>{3300});
}

// Counts the mouse presses that reach a widget.
class Press_Counter : public QObject {
public:
    // Counts the press and passes the event on, so the watched widget still handles every press.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return QObject::eventFilter(watched, event);
    }
    int presses = 0;
};

TEST(Qt_Dialogs, The_Manual_Opened_From_A_Question_Can_Be_Used_Before_Answering) {
    QWidget main_window;
    main_window.show();
    platform::qt::Help_Browser help;
    // Here the parent is passed to the constructor instead of through Set_Parent.
    platform::qt::Qt_Dialogs dialogs(help, &main_window);
    Press_Counter help_presses;
    Press_Counter main_presses;
    main_window.installEventFilter(&main_presses);
    QTimer::singleShot(5000, &main_window, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QTimer::singleShot(0, &main_window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        box->button(QMessageBox::Help)->click();
        ASSERT_NE(help.Window(), nullptr);
        help.Browser()->viewport()->installEventFilter(&help_presses);
        const QPoint inside = help.Browser()->viewport()->mapTo(help.Window(), QPoint(20, 20));
        // A click inside the manual's viewport, made while the question is still open.
        QTest::mouseClick(help.Window()->windowHandle(), Qt::LeftButton, {}, inside);
        // The question still holds the main window.
        QTest::mouseClick(main_window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(dialogs.Show({"Add it anyway?", Buttons::Yes_No, Icon::Exclamation, "", 3300}), Answer::Yes);
    EXPECT_EQ(help_presses.presses, 1);
    // One press reached the manual and none reached the main window: the manual opened from the
    // question takes input, while the question keeps its parent blocked.
    EXPECT_EQ(main_presses.presses, 0);
}

}  // namespace

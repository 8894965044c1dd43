/*
 * Tests for the fatal-error path. They cover the exact text of the report, the way Error_Reporter
 * shows that text in one box and then ends the program, and the way Trap turns an exception thrown
 * by a procedure into such a report. Every reporter built with End_Program ends by throwing
 * Program_Ended, not by exiting. That lets a test catch the end and then inspect the boxes that
 * Scripted_Dialogs recorded in `shown`. Without a handler the process really exits, so that case
 * runs as a death test.
 */
#include "core/report_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "core/run_error.h"
#include "core/trap.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using test_support::Program_Ended;
using test_support::Scripted_Dialogs;

// Throwing here instead of exiting keeps the test process alive, so EXPECT_THROW can see the end
// and the recorded dialogs can still be checked afterwards.
void End_Program() { throw Program_Ended{}; }

// Rows are joined with CR LF and the last row has no line end. Without a line position there is no
// "at line number" row between the procedure row and the blank row.
TEST(Error_Report_Text, WithoutLinePosition) {
    EXPECT_EQ(core::Error_Report_Text("Markstow", "Find_Settings", 53, "File not found"),
              "An error has been detected in Markstow\r\n"
              "\r\n"
              "in procedure - Find_Settings\r\n"
              "\r\n"
              "The error number is 53\r\n"
              "File not found\r\n"
              "\r\n"
              "If this error persists, please contact the author of\r\n"
              "Markstow giving full details of this message\r\n"
              "and the sequence of events that caused the error.\r\n"
              "\r\n"
              "Markstow will now terminate");
}

// A line position adds one row straight after the procedure row, for example "at line number -
// 30".
TEST(Error_Report_Text, WithLinePosition) {
    EXPECT_EQ(core::Error_Report_Text("Markstow", "Save_URL_0_Click", 5, "Invalid procedure call", 30),
              "An error has been detected in Markstow\r\n"
              "\r\n"
              "in procedure - Save_URL_0_Click\r\n"
              "at line number - 30\r\n"
              "\r\n"
              "The error number is 5\r\n"
              "Invalid procedure call\r\n"
              "\r\n"
              "If this error persists, please contact the author of\r\n"
              "Markstow giving full details of this message\r\n"
              "and the sequence of events that caused the error.\r\n"
              "\r\n"
              "Markstow will now terminate");
    // Line 0 (no numbered line passed yet) is still a line position.
    EXPECT_NE(core::Error_Report_Text("Markstow", "Save_URL_0_Click", 5, "x", 0)
                  .find("in procedure - Save_URL_0_Click\r\nat line number - 0\r\n\r\nThe error"),
              std::string::npos);
}

// An empty description still keeps its row, so two CR LF pairs follow the number. The source name
// appears three times, and a negative number keeps its sign.
TEST(Error_Report_Text, EmptyDescriptionKeepsItsLineAndSourceIsRepeated) {
    EXPECT_EQ(core::Error_Report_Text("Other", "Tab_0", -2147024809, ""),
              "An error has been detected in Other\r\n"
              "\r\n"
              "in procedure - Tab_0\r\n"
              "\r\n"
              "The error number is -2147024809\r\n"
              "\r\n"
              "\r\n"
              "If this error persists, please contact the author of\r\n"
              "Other giving full details of this message\r\n"
              "and the sequence of events that caused the error.\r\n"
              "\r\n"
              "Other will now terminate");
}

// The box's text is exactly Error_Report_Text of the same arguments, shown with a critical icon
// and a single OK button.
TEST(Error_Reporter, ShowsACriticalBoxThenEnds) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_THROW(reporter.Report_Error("Markstow", "Combo1_0_Click", 76, "Path not found"), Program_Ended);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown[0];
    EXPECT_EQ(box.text, core::Error_Report_Text("Markstow", "Combo1_0_Click", 76, "Path not found"));
    EXPECT_EQ(box.icon, platform::Icon::Critical);
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    // An empty title is expected here.
    EXPECT_EQ(box.title, "") << "the program's own title";
}

// When Show itself throws, the dialog's runtime_error does not escape: Report_Error still ends
// through the handler.
TEST(Error_Reporter, EndsEvenWhenTheBoxCannotBeShown) {
    struct Broken_Dialogs : platform::Dialogs {
        platform::Answer Show(const platform::Message&) override { throw std::runtime_error("no display"); }
    } dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_THROW(reporter.Report_Error("Markstow", "Tab_0", 51, "x"), Program_Ended);
}

// With no handler passed, the process exits with EXIT_FAILURE. EXPECT_EXIT runs the call in a
// child process so the test binary survives. The DeathTest suffix makes googletest run this suite
// before the others.
TEST(Error_ReporterDeathTest, WithoutAHandlerTheProcessEnds) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs);
    EXPECT_EXIT(reporter.Report_Error("Markstow", "Tab_0", 51, "x"), testing::ExitedWithCode(EXIT_FAILURE), "");
}

// A Run_Error keeps its own number. A non-empty third argument is added to the description after a
// bare LF, not CR LF, as in "File not found\n/x/b.htm: No such file". The source defaults to
// "Markstow", while a fourth argument such as "Registry" replaces it.
TEST(Trap, ReportsARunErrorWithItsNumberAndSource) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_THROW(core::Trap(reporter, "Find_Settings",
                            [] { throw core::Run_Error(53, "File not found", "/x/b.htm: No such file"); }),
                 Program_Ended);
    EXPECT_THROW(core::Trap(reporter, "Set_Registry_String",
                            [] { throw core::Run_Error(1001, "Registry write failed", "", "Registry"); }),
                 Program_Ended);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "An error has been detected in Markstow\r\n"
              "\r\n"
              "in procedure - Find_Settings\r\n"
              "\r\n"
              "The error number is 53\r\n"
              "File not found\n/x/b.htm: No such file\r\n"
              "\r\n"
              "If this error persists, please contact the author of\r\n"
              "Markstow giving full details of this message\r\n"
              "and the sequence of events that caused the error.\r\n"
              "\r\n"
              "Markstow will now terminate");
    EXPECT_EQ(dialogs.shown[1].text,
              core::Error_Report_Text("Registry", "Set_Registry_String", 1001, "Registry write failed"));
}

// Failures that are not Run_Error are reported under "Markstow". A std::out_of_range becomes
// number 51 with its what() text. A std::bad_alloc instead becomes number 7 with "Out of memory",
// even though it also derives from std::exception.
TEST(Trap, ReportsOtherFailuresUnderTheProgramsName) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_THROW(core::Trap(reporter, "Read_Headers", [] { throw std::out_of_range("bad index"); }), Program_Ended);
    EXPECT_THROW(core::Trap(reporter, "Read_Headers", [] { throw std::bad_alloc(); }), Program_Ended);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, core::Error_Report_Text("Markstow", "Read_Headers", 51, "bad index"));
    EXPECT_EQ(dialogs.shown[1].text, core::Error_Report_Text("Markstow", "Read_Headers", 7, "Out of memory"));
}

// Trap is given the address of a line counter and reads it only when reporting. The report
// therefore names 20, the last value written, not 10.
TEST(Trap, PassesTheLastLineReached) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    // Starting at 0 means a throw before any assignment would still report "at line number - 0".
    int line = 0;
    EXPECT_THROW(core::Trap(
                     reporter, "Save_URL_0_Click",
                     [&line] {
                         line = 10;
                         line = 20;
                         throw std::runtime_error("late failure");
                     },
                     &line),
                 Program_Ended);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, core::Error_Report_Text("Markstow", "Save_URL_0_Click", 51, "late failure", 20));
}

// Trap returns whatever the procedure returns, including nothing for a void lambda, and shows no
// box when nothing is thrown.
TEST(Trap, ValuesPassThroughAndNothingIsShown) {
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_EQ(core::Trap(reporter, "Count", [] { return 42; }), 42);
    EXPECT_EQ(core::Trap(reporter, "Name", [] { return std::string("Netscape"); }), "Netscape");
    bool ran = false;
    core::Trap(reporter, "Run", [&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(Trap, NestedTrapsReportOnce) {
    // The inner procedure's report ends the program; the outer trap must not
    // report the ending as a second error.
    Scripted_Dialogs dialogs;
    core::Error_Reporter reporter(dialogs, End_Program);
    EXPECT_THROW(core::Trap(reporter, "Outer",
                            [&reporter] { core::Trap(reporter, "Inner", [] { throw std::runtime_error("inner"); }); }),
                 Program_Ended);
    // Only one box is expected, the inner one, so the Program_Ended passing through the outer Trap
    // is not reported again.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, core::Error_Report_Text("Markstow", "Inner", 51, "inner"));
}

}  // namespace

/*
 * Tests Menu_Bar_Window::Place on a live screen: with nothing stored, the frame's top right must
 * meet the top right of the available geometry, and a stored point must hold. Each test checks
 * again after 300 ms, after the frame has had time to arrive and the delayed placement has run.
 */
#include "watch/qt/menu_bar_window.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using watch::Menu_Bar_Window;

TEST(Menu_Bar_Window, First_Shown_It_Stands_In_The_Top_Right_Corner_Of_The_Main_Window_Screen) {
    QWidget main;
    main.setGeometry(200, 150, 400, 300);
    main.show();
    Menu_Bar_Window bar({});
    bar.show();
    bar.Place(std::nullopt, &main);
    const QRect room = main.screen()->availableGeometry();
    EXPECT_EQ(bar.frameGeometry().topRight(), room.topRight());
    // Placed again once the frame is known, still in the corner.
    QTest::qWait(300);
    EXPECT_EQ(bar.frameGeometry().topRight(), room.topRight());
}

TEST(Menu_Bar_Window, A_Stored_Place_Is_Kept) {
    QWidget main;
    main.show();
    Menu_Bar_Window bar({});
    bar.show();
    bar.Place(QPoint(40, 70), &main);
    EXPECT_EQ(bar.pos(), QPoint(40, 70));
    QTest::qWait(300);
    EXPECT_EQ(bar.pos(), QPoint(40, 70));
}

}  // namespace

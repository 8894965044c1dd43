#include "watch/qt/tray_icon.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using watch::Tray_Commands;
using watch::Tray_Icon;

// Every command writes its name into `done`.
Tray_Commands Recording(std::vector<std::string>& done) {
    return {[&] { done.push_back("show"); }, [&] { done.push_back("grab"); }, [&] { done.push_back("about"); },
            [&] { done.push_back("exit"); }, [&] { done.push_back("lost"); }};
}

QIcon Picture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

TEST(Tray_Icon, The_Right_Button_Menu_Offers_Four_Commands_And_A_Left_Click_Shows) {
    std::vector<std::string> done;
    Tray_Icon tray(Recording(done), [] { return true; });
    tray.Add(Picture());
    ASSERT_TRUE(tray.Shown());
    ASSERT_EQ(tray.Icon()->contextMenu(), tray.Menu());
    EXPECT_EQ(tray.Icon()->toolTip(), "Click for Markstow");

    QStringList captions;
    for (QAction* action : tray.Menu()->actions()) {
        captions << action->text();
        action->trigger();
    }
    EXPECT_EQ(captions, QStringList({"Show Markstow", "Grab Clipboard", "About Markstow", "Exit"}));
    EXPECT_EQ(done, std::vector<std::string>({"show", "grab", "about", "exit"}));

    // The right button opens the menu and nothing else; the left button restores.
    done.clear();
    emit tray.Icon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(done.empty());
    emit tray.Icon()->activated(QSystemTrayIcon::Trigger);
    emit tray.Icon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(done, std::vector<std::string>({"show", "show"}));
}

TEST(Tray_Icon, A_Menu_Entry_Without_A_Command_Is_Not_Offered) {
    int shown = 0;
    Tray_Icon tray(watch::Tray_Commands{[&] { ++shown; }, {}, [] {}, {}, {}});
    QStringList captions;
    for (QAction* action : tray.Menu()->actions()) captions << action->text();
    EXPECT_EQ(captions, QStringList({"Show Markstow", "About Markstow"}));
}

// The tray comes and goes under a desktop; the icon follows it while wanted.
TEST(Tray_Icon, The_Icon_Follows_The_Tray_While_Running) {
    std::vector<std::string> done;
    bool tray_there = false;
    Tray_Icon tray(
        Recording(done), [&] { return tray_there; }, 10);

    // Wanted before any panel is up: it waits.
    tray.Add(Picture());
    EXPECT_FALSE(tray.Shown());
    tray_there = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.Shown(); }, 2000)) << "a tray appearing later is never used";
    EXPECT_FALSE(tray.Icon()->icon().isNull());
    EXPECT_TRUE(done.empty());

    // The panel goes away: the window hidden in it must be brought back, once.
    tray_there = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tray.Shown(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(done, std::vector<std::string>({"lost"}));

    // A restarted panel gets a new icon, with the menu.
    tray_there = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.Shown(); }, 2000));
    EXPECT_EQ(tray.Icon()->contextMenu(), tray.Menu());

    // Not wanted: it stays away whatever the tray does, and nothing is brought back.
    tray.Remove();
    EXPECT_FALSE(tray.Shown());
    tray_there = false;
    QTest::qWait(50);
    tray_there = true;
    QTest::qWait(50);
    EXPECT_FALSE(tray.Shown());
    EXPECT_EQ(done, std::vector<std::string>({"lost"}));
}

TEST(Tray_Icon, Wanted_Again_With_The_Tray_Gone_Since_The_Last_Look_Says_So) {
    std::vector<std::string> done;
    bool tray_there = true;
    // A check that never comes in the test's time: only Add looks.
    Tray_Icon tray(
        Recording(done), [&] { return tray_there; }, 1000000);
    tray.Add(Picture());
    ASSERT_TRUE(tray.Shown());
    tray_there = false;
    tray.Add(Picture());
    EXPECT_FALSE(tray.Shown());
    EXPECT_EQ(done, std::vector<std::string>({"lost"}));
}

}  // namespace

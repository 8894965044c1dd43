/*
 * Checks Setting_Click, which takes an index into settings::Option_Table and a tick state. It sets
 * the matching flag in program.options, writes True or False under that entry's key, and returns a
 * Setting_Effects. That result tells the caller which other boxes to clear, disable or enable, and
 * whether the watch, menu bar or tray switches change. The Program runs over a fake environment
 * whose directories point into a temporary directory, and Stored reads the settings file anew to
 * show that the value was written.
 */
#include "app/setting_click.h"

#include <gtest/gtest.h>

#include "tests/support/fake_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

class Setting_Click_Test : public ::testing::Test {
protected:
    // Home and the config and data directories point into the temporary directory, so paths the
    // program derives from them stay inside it.
    Setting_Click_Test()
        : program(test_support::Fake_Environment({{"HOME", home.Path()},
                                                  {"XDG_CONFIG_HOME", home.File("config")},
                                                  {"XDG_DATA_HOME", home.File("data")}}),
                  dialogs, reporter) {}

    std::string Stored(std::size_t index) {
        // A new store is opened on the file's path, so the value comes from the file and not from
        // the program's copy in memory.
        return settings::Settings_Store(program.store.Path()).Get(settings::Option_Table[index].key);
    }

    test_support::Temp_Dir home;
    test_support::Scripted_Dialogs dialogs;
    core::Error_Reporter reporter{dialogs, [] { throw test_support::Program_Ended{}; }};
    app::Program program;
};

TEST_F(Setting_Click_Test, EveryBoxSetsItsFlagAndWritesItsKey) {
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i) {
        SCOPED_TRACE(i);
        app::Setting_Click(program, i, true);
        // .* applies the table row's member pointer to the options object.
        EXPECT_TRUE(program.options.*settings::Option_Table[i].flag);
        EXPECT_EQ(Stored(i), "True");
        app::Setting_Click(program, i, false);
        EXPECT_FALSE(program.options.*settings::Option_Table[i].flag);
        EXPECT_EQ(Stored(i), "False");
    }
}

TEST_F(Setting_Click_Test, SideEffectsFollowTheBox) {
    using Boxes = std::vector<std::size_t>;
    // Exit after Save shuts the minimise boxes, clearing those that are ticked.
    program.options.Minimise_To_System_Tray = true;
    // Box 5 on disables 2, 6 and 10 but clears only 10, since that is the only flag set
    // beforehand. Turning it off enables the same three boxes.
    app::Setting_Effects exit = app::Setting_Click(program, 5, true);
    EXPECT_EQ(exit.Disable, (Boxes{2, 6, 10}));
    EXPECT_EQ(exit.Clear, (Boxes{10}));
    EXPECT_EQ(app::Setting_Click(program, 5, false).Enable, (Boxes{2, 6, 10}));

    // The menu bar and the tray exclude each other.
    program.options.Minimise_To_System_Tray = true;
    // The tray flag is set again first, so box 10 is ticked when box 6 is clicked, whatever the
    // clicks above changed.
    app::Setting_Effects menu_bar = app::Setting_Click(program, 6, true);
    EXPECT_EQ(menu_bar.Clear, (Boxes{10}));
    EXPECT_EQ(menu_bar.Menu_Bar, true);
    app::Setting_Effects tray = app::Setting_Click(program, 10, true);
    // Clicking 10 clears 6, which the previous click ticked.
    EXPECT_EQ(tray.Clear, (Boxes{6}));
    EXPECT_EQ(tray.Tray, true);
    EXPECT_EQ(app::Setting_Click(program, 10, false).Tray, false);

    // Watching starts with a usable delay and size.
    program.options.Watch_Delay = 0;
    program.options.Watch_Max_Length = 0;
    // A zero delay and a zero length are replaced by 10 and 500 when watching turns on, while a
    // nonzero delay, such as 3 below, is kept.
    EXPECT_EQ(app::Setting_Click(program, 13, true).Watch, true);
    EXPECT_EQ(program.options.Watch_Delay, 10);
    EXPECT_EQ(program.options.Watch_Max_Length, 500);
    program.options.Watch_Delay = 3;
    app::Setting_Click(program, 13, true);
    EXPECT_EQ(program.options.Watch_Delay, 3) << "a delay the user set stays";
    EXPECT_EQ(app::Setting_Click(program, 13, false).Watch, false);

    // Box 0 has no side effects: every list is empty and every switch is false.
    const app::Setting_Effects plain = app::Setting_Click(program, 0, true);
    EXPECT_TRUE(plain.Clear.empty() && plain.Disable.empty() && plain.Enable.empty());
    EXPECT_FALSE(plain.Watch || plain.Menu_Bar || plain.Tray);
}

}  // namespace

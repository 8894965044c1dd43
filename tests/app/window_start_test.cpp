/*
 * Tests the helpers that run at start-up and shutdown: reading and writing the window geometry,
 * the divide percent and the menu-bar window's place in the settings store's "Positions" section,
 * choosing the bookmark file row selected at start, and writing each row's default folder back to
 * the stored "Bookmark List" when the program ends. The Start_Up fixture builds an app::Program in
 * a temporary home whose XDG folders lie inside it, with scripted dialogs and an error reporter
 * whose ending throws Program_Ended, so a fatal error ends the test rather than the process.
 */
#include "app/window_start.h"

#include <gtest/gtest.h>

#include "app/window_settings.h"
#include "capture/format_flags.h"
#include "settings/file_list.h"
#include "settings/option_settings.h"
#include "tests/support/fake_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

// The program as it starts, in a home folder of its own, with scripted dialogs.
class Start_Up : public ::testing::Test {
protected:
    Start_Up()
        : program(test_support::Fake_Environment({{"HOME", home.Path()},
                                                  {"XDG_CONFIG_HOME", home.File("config")},
                                                  {"XDG_DATA_HOME", home.File("data")}}),
                  dialogs, reporter) {}

    std::string Stored(const std::string& section, const std::string& key) const {
        // Returns "<absent>" for a key never written, so a test can tell a missing key from an
        // empty one.
        return program.store.Get(section, key, "<absent>");
    }

    // Declared before program so they are constructed first, since program's initializer uses
    // home, dialogs and reporter.
    test_support::Temp_Dir home;
    test_support::Scripted_Dialogs dialogs;
    core::Error_Reporter reporter{dialogs, [] { throw test_support::Program_Ended{}; }};
    app::Program program;
};

// ---- Window geometry

TEST_F(Start_Up, GeometryDefaultsOnFirstRun) {
    const app::Window_Geometry geometry = app::Read_Geometry(program.store);
    // With nothing stored the window is {0, 0, 8265, 5415} and the divide is at 50.
    EXPECT_EQ(geometry.Window, (app::Rect{0, 0, 8265, 5415}));
    EXPECT_EQ(geometry.Divide_Percent, 50);
}

TEST_F(Start_Up, UnusableGeometryValuesTakeTheirDefaults) {
    struct Case {
        std::string key, text;
        int left, top, width, height, percent;
    };
    for (const Case& c : {
             Case{"Left Position", "-1200", -1200, 0, 8265, 5415, 50},  // off screen is brought back later
             Case{"Top Position", " 300 ", 0, 300, 8265, 5415, 50},
             Case{"Left Position", "abc", 0, 0, 8265, 5415, 50},
             Case{"Top Position", "12.5", 0, 0, 8265, 5415, 50},
             Case{"Left Position", "2000000", 0, 0, 8265, 5415, 50},
             Case{"Top Position", "-99999999999999999999", 0, 0, 8265, 5415, 50},
             Case{"Width", "0", 0, 0, 8265, 5415, 50},
             Case{"Height", "-40", 0, 0, 8265, 5415, 50},
             Case{"Width", "9000", 0, 0, 9000, 5415, 50},
             Case{"Divide Percent", "101", 0, 0, 8265, 5415, 50},
             Case{"Divide Percent", "0", 0, 0, 8265, 5415, 0},
             Case{"Divide Percent", "", 0, 0, 8265, 5415, 50},
         }) {
        // Each key is checked alone: a value must be an in-range integer, surrounding spaces
        // allowed, or it takes its default; negative positions are kept, but a zero or negative
        // width or height and a percent above 100 are not, while a percent of 0 is kept.
        SCOPED_TRACE(c.key + "=" + c.text);
        // Clearing the section first leaves only the key under test, so every other value reads as
        // its default.
        program.store.Delete_Section("Positions");
        program.store.Set("Positions", c.key, c.text);
        const app::Window_Geometry geometry = app::Read_Geometry(program.store);
        EXPECT_EQ(geometry.Window, (app::Rect{c.left, c.top, c.width, c.height}));
        EXPECT_EQ(geometry.Divide_Percent, c.percent);
    }
}

TEST_F(Start_Up, GeometryIsWrittenAsDecimalText) {
    app::Write_Geometry(program.store, {-120, 45, 9000, 6000});
    EXPECT_EQ(Stored("Positions", "Left Position"), "-120");
    EXPECT_EQ(Stored("Positions", "Top Position"), "45");
    EXPECT_EQ(Stored("Positions", "Width"), "9000");
    EXPECT_EQ(Stored("Positions", "Height"), "6000");
    EXPECT_EQ(app::Read_Geometry(program.store).Window, (app::Rect{-120, 45, 9000, 6000}));

    // Write_Position replaces only the left and top and keeps the stored size.
    app::Write_Position(program.store, 10, 20);
    EXPECT_EQ(app::Read_Geometry(program.store).Window, (app::Rect{10, 20, 9000, 6000}));
}

// ---- The file selected at start-up

TEST_F(Start_Up, StartSelectionIsTheLastRowWithTheCurrentFile) {
    // /a.htm is registered twice, so the match has to choose between two rows.
    program.files.Load({{"/a.htm", "First", "Netscape"}, {"/b.htm", "Other", "Netscape"}, {"/a.htm", "Second", "CSV"}});
    program.state.Current_File = "  /a.htm ";
    program.state.Current_Section = "Stored";
    // The stored path is trimmed before matching, the last matching row (index 2) is chosen, and
    // its second field replaces Current_Section.
    EXPECT_EQ(app::Start_Selection(program), std::optional<std::size_t>(2));
    EXPECT_EQ(program.state.Current_File, "/a.htm");
    EXPECT_EQ(program.state.Current_Section, "Second");

    program.state.Current_File = "/elsewhere.htm";
    program.state.Current_Section = "Stored";
    // With no matching row the first row is selected and Current_Section is left as it was.
    EXPECT_EQ(app::Start_Selection(program), std::optional<std::size_t>(0));
    EXPECT_EQ(program.state.Current_Section, "Stored");
}

TEST_F(Start_Up, StartSelectionWithNoFileTakesEntriesAsNetscape) {
    program.state.Current_File = " ";
    program.state.Current_Format = "CSV";
    program.state.Format_Flags = 0;
    // A blank file selects no row, sets the format to Netscape with the separate-name flag, and
    // shows no dialog.
    EXPECT_EQ(app::Start_Selection(program), std::nullopt);
    EXPECT_EQ(program.state.Current_Format, "Netscape");
    EXPECT_TRUE(program.state.Format_Flags & capture::Flag_Separate_Name);
    EXPECT_TRUE(dialogs.shown.empty());
}

// ---- Shutdown

TEST_F(Start_Up, ShutdownOfAMinimisedWindowKeepsTheGeometry) {
    app::Write_Geometry(program.store, {10, 20, 9000, 6000});
    // A nullopt window stands for a minimised one: the stored geometry is left as it was and only
    // the percent is written.
    app::Write_Shutdown(program.store, std::nullopt, 37, program.files);
    EXPECT_EQ(app::Read_Geometry(program.store).Window, (app::Rect{10, 20, 9000, 6000}));
    EXPECT_EQ(Stored("Positions", "Divide Percent"), "37");

    app::Write_Shutdown(program.store, app::Rect{30, 40, 8500, 5500}, 60, program.files);
    EXPECT_EQ(app::Read_Geometry(program.store).Window, (app::Rect{30, 40, 8500, 5500}));
    EXPECT_EQ(Stored("Positions", "Divide Percent"), "60");
}

TEST_F(Start_Up, ShutdownWritesDefaultFoldersToTheStoredRowsOfTheSamePath) {
    program.files.Add(program.store, {"/a.htm", "News", "Netscape"});
    program.files.Add(program.store, {"/b.htm", "Top Level of Listing", "Netscape"});
    program.files.Set_Folder(0, "Sport");
    program.files.Set_Folder(1, "Work");

    // Meanwhile another copy removed /a.htm and registered /c.htm.
    {
        settings::Settings_Store other(program.store.Path());
        settings::Save_All_Files(other, {{"/b.htm", "Top Level of Listing", "Netscape"}, {"/c.htm", "Mine", "CSV"}});
    }

    // Shutdown rereads the stored list instead of writing program.files over it: /a.htm, removed
    // by the other copy, stays removed, /c.htm keeps its own folder and format, and Work reaches
    // /b.htm, now stored first.
    app::Write_Shutdown(program.store, std::nullopt, 50, program.files);
    const std::vector<settings::Registered_File> stored = settings::Stored_Files(program.store);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].File, "/b.htm");
    EXPECT_EQ(stored[0].Folder, "Work");
    EXPECT_EQ(stored[1].File, "/c.htm");
    EXPECT_EQ(stored[1].Folder, "Mine");
    EXPECT_EQ(stored[1].Format, "CSV");
    // The list shrank to two rows, so no third entry is left behind.
    EXPECT_EQ(Stored("Bookmark List", "File 2"), "<absent>");

    // Committed to the file, where the next start reads it.
    const settings::Settings_Store reread(program.store.Path());
    // A fresh store on the same path already reads the new folder, so the write reached the file.
    EXPECT_EQ(settings::Stored_Files(reread).at(0).Folder, "Work");
}

TEST_F(Start_Up, ShutdownKeepsEachRegistrationOfOneFileApart) {
    program.files.Add(program.store, {"/a.htm", "One", "Netscape"});
    program.files.Add(program.store, {"/a.htm", "Two", "Netscape"});
    program.files.Set_Folder(0, "First");
    program.files.Set_Folder(1, "Second");
    // Two rows of one path still get their own folders, under Section 0 and Section 1, so rows are
    // not matched on the path alone.
    app::Write_Shutdown(program.store, std::nullopt, 50, program.files);
    EXPECT_EQ(Stored("Bookmark List", "Section 0"), "First");
    EXPECT_EQ(Stored("Bookmark List", "Section 1"), "Second");
}

// ---- The menu-bar window's place

TEST_F(Start_Up, TheMenuBarPlaceIsReadBackOnlyOnceWritten) {
    EXPECT_FALSE(app::Read_Menu_Bar_Place(program.store)) << "never closed: its corner of the screen";
    app::Write_Menu_Bar_Place(program.store, {450, -30});
    EXPECT_EQ(Stored("Positions", "Left Menu Bar"), "450");
    EXPECT_EQ(Stored("Positions", "Top Menu Bar"), "-30");
    std::optional<app::Menu_Bar_Place> place = app::Read_Menu_Bar_Place(program.store);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Left, 450);
    EXPECT_EQ(place->Top, -30);

    // An empty left value reads as 0 and a top of 9999999 falls back to 0; one present key is
    // enough for a place to be returned.
    program.store.Set("Positions", "Left Menu Bar", "");
    program.store.Set("Positions", "Top Menu Bar", "9999999");
    place = app::Read_Menu_Bar_Place(program.store);
    ASSERT_TRUE(place) << "one key is enough";
    EXPECT_EQ(place->Left, 0);
    EXPECT_EQ(place->Top, 0) << "beyond any screen: the default";
}

}  // namespace

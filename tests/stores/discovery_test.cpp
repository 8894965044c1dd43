/*
 * Tests Find_Bookmark_Files, which loads the table of registered bookmark files from the "Bookmark
 * List" section of a settings store. When that section has no rows, the function fills the table
 * from the finder hooks in Discovery_Sources, from a favorites folder named in the registry, and
 * from a win.ini chain of settings files. Each test builds real files in a temporary folder
 * through Store_Services, sets up the hooks, the registry and the store, calls Run, and checks the
 * table, the current file in state, context.Discovered and the rewritten section. The section is
 * always rewritten as Section, File and Format entries numbered from 0.
 */
#include "stores/discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_store.h"
#include "tests/support/store_services.h"

namespace {

namespace fs = std::filesystem;
using test_support::Store_Services;
using test_support::Write_Bytes;

// The registry key whose Favorites value is read as the favorites folder path.
const std::string Favorites_Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// A row as file, folder and format, so tables compare and print.
using Row = std::vector<std::string>;
// Each entry becomes a plain string vector, so whole tables compare at once and print readably
// when they differ.
std::vector<Row> Rows(const stores::Registered_Files& files) {
    std::vector<Row> rows;
    for (const auto& f : files) rows.push_back({f.File, f.Folder, f.Format});
    return rows;
}

struct Discovery : ::testing::Test {
    // The three targets really exist on disk (a bookmark HTML file, a folder with a trailing
    // slash, and a hotlist page), because a found file is registered only if it exists.
    Discovery() : store(services.dir.File("Markstow.ini")) {
        netscape = services.dir.File("bookmark.htm");
        Write_Bytes(netscape, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n");
        favorites = services.dir.File("Favorites") + "/";
        fs::create_directory(favorites);
        hotlist = services.dir.File("favorite.htm");
        Write_Bytes(hotlist, "<html>\n");
    }
    // The 32-bit finder returns its path and folder through its out parameters, and the 16-bit
    // finder returns the hotlist path.
    void Install_Browsers() {
        sources.Find_Netscape_Files_32 = [this](std::string& path, std::string& folder) {
            path = netscape;
            folder = "Personal Toolbar";
        };
        services.registry.values[{Favorites_Key, "Favorites"}] = {platform::Registry_Type::String, favorites, 0};
        sources.Find_Internet_Explorer_16_File = [this] { return hotlist; };
    }
    bool Run() { return stores::Find_Bookmark_Files(context, store, sources, files, state); }
    // The entries are copied in the store's own order, so the checks below also test the order in
    // which the keys were written.
    std::vector<std::pair<std::string, std::string>> List() {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& entry : store.Section("Bookmark List")) entries.push_back(entry);
        return entries;
    }

    Store_Services services;
    stores::Store_Context context = services.Context();
    settings::Settings_Store store;
    stores::Discovery_Sources sources;
    stores::Registered_Files files;
    stores::Bookmark_State state;
    std::string netscape, favorites, hotlist;
};

// The finds are registered in a fixed order: the 32-bit finder's file, then the registry folder,
// then the hotlist. The first one becomes current, and the last two share one folder name.
TEST_F(Discovery, FirstRunRegistersWhatWasFoundInOrder) {
    Install_Browsers();
    EXPECT_FALSE(Run());
    const std::vector<Row> expected{
        {netscape, "Personal Toolbar", "Netscape"},
        {favorites, "In Favorites Folder", "Internet Explorer"},
        {hotlist, "In Favorites Folder", "Internet Explorer 16"},
    };
    EXPECT_EQ(Rows(files), expected);
    EXPECT_EQ(state.Current_File, netscape);
    EXPECT_EQ(state.Current_Section, "Personal Toolbar");
    EXPECT_EQ(state.Current_Format, "Netscape");
    EXPECT_EQ(context.Discovered.Netscape_File, netscape);
    EXPECT_EQ(context.Discovered.Favorites_Folder, favorites);
    EXPECT_EQ(context.Discovered.IE16_Hotlist, hotlist);
    EXPECT_EQ(List(), (std::vector<std::pair<std::string, std::string>>{{"Section 0", "Personal Toolbar"},
                                                                        {"File 0", netscape},
                                                                        {"Format 0", "Netscape"},
                                                                        {"Section 1", "In Favorites Folder"},
                                                                        {"File 1", favorites},
                                                                        {"Format 1", "Internet Explorer"},
                                                                        {"Section 2", "In Favorites Folder"},
                                                                        {"File 2", hotlist},
                                                                        {"Format 2", "Internet Explorer 16"}}));
    EXPECT_TRUE(services.dialogs.shown.empty());

    // The next start loads the same table and registers nothing more.
    const auto first = Rows(files);
    // The second run reads the rows saved above and, since the table is not empty, adds nothing
    // more.
    Run();
    EXPECT_EQ(Rows(files), first);
}

// The finder names a file that does not exist, so that file is skipped and neither Discovered nor
// the current file is set.
TEST_F(Discovery, OnlyFoundFilesAreRegisteredOnTheFirstRun) {
    sources.Find_Netscape_Files_32 = [this](std::string& path, std::string& folder) {
        path = services.dir.File("missing.htm");  // named in the settings but gone
        folder = "x";
    };
    services.registry.values[{Favorites_Key, "Favorites"}] = {platform::Registry_Type::String, favorites, 0};
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{favorites, "In Favorites Folder", "Internet Explorer"}}));
    EXPECT_EQ(context.Discovered.Netscape_File, "");
    EXPECT_EQ(state.Current_File, "");
}

TEST_F(Discovery, TodaysBrowsersAreRegisteredAfterTheOthersOnTheFirstRunOnly) {
    const std::string places = services.dir.File("places.sqlite");
    Write_Bytes(places, "");
    // Captured by reference, so the lambda sees places as it stands when the hook is called.
    sources.Find_Browser_Profiles = [&] {
        return std::vector<settings::Registered_File>{{places, "Bookmarks Menu", "Firefox"}};
    };
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{places, "Bookmarks Menu", "Firefox"}}));
    // Browser profiles come after the other finds; with nothing found before them, the profile
    // becomes current.
    EXPECT_EQ(state.Current_File, places) << "without a Netscape file the browser's store is current";
    EXPECT_EQ(state.Current_Format, "Firefox");

    // More sources are installed now, but the table is no longer empty, so the second run
    // registers nothing new.
    Install_Browsers();
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{places, "Bookmarks Menu", "Firefox"}})) << "not a first run";
}

// Reading stops at the first index with no File entry. File 1 is absent here, so the File 2 row is
// never loaded, and the rewrite drops it.
TEST_F(Discovery, GapInTheIndexesEndsTheTable) {
    Install_Browsers();
    store.Set("Bookmark List", "File 0", netscape);
    store.Set("Bookmark List", "Section 0", "News");
    store.Set("Bookmark List", "Format 0", "Netscape");
    store.Set("Bookmark List", "File 2", hotlist);
    store.Set("Bookmark List", "Section 2", "In Favorites Folder");
    store.Set("Bookmark List", "Format 2", "Internet Explorer 16");
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{netscape, "News", "Netscape"}}));
    EXPECT_EQ(List(), (std::vector<std::pair<std::string, std::string>>{
                          {"Section 0", "News"}, {"File 0", netscape}, {"Format 0", "Netscape"}}));
}

// A stored file that is missing is reported once with an Exclamation icon and dropped. Because
// File 0 existed this is not a first run, so nothing is found to replace it. The Current Bookmark
// File entry is kept even though it names the missing file.
TEST_F(Discovery, MissingFileIsReportedAndDroppedFromTheStore) {
    Install_Browsers();
    const std::string gone = services.dir.File("gone.htm");
    store.Set("Bookmark List", "File 0", gone);
    store.Set("Bookmark List", "Section 0", "News");
    store.Set("Bookmark List", "Format 0", "Netscape");
    store.Set("Bookmark List", "Current Bookmark File", gone);
    Run();
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    const auto& shown = services.dialogs.shown[0];
    EXPECT_EQ(shown.text, "Bookmark file \n" + gone + "\ncannot be found");
    EXPECT_EQ(shown.icon, platform::Icon::Exclamation);
    EXPECT_EQ(shown.help_context, 3670);
    EXPECT_TRUE(files.empty());  // File 0 existed: not a first run
    EXPECT_EQ(List(), (std::vector<std::pair<std::string, std::string>>{{"Current Bookmark File", gone}}));
}

// The row after a missing one still loads and is renumbered to index 0. Its absent section and
// format take their defaults.
TEST_F(Discovery, LaterRowsStillLoadAfterAMissingOne) {
    store.Set("Bookmark List", "File 0", services.dir.File("gone.htm"));
    store.Set("Bookmark List", "File 1", netscape);
    Run();
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(Rows(files), (std::vector<Row>{{netscape, "Top Level of Listing", "Netscape"}}));
    EXPECT_EQ(store.Get("Bookmark List", "File 0"), netscape);
}

// Values are trimmed, and a blank section becomes the default folder. A short format name is
// stored in its long form. An empty format takes the default. A File value that names no path is
// kept because its format says so.
TEST_F(Discovery, StoredValuesAreTrimmedAndBlanksTakeTheirDefaults) {
    const std::string csv = services.dir.File("list.csv");
    Write_Bytes(csv, "");
    store.Set("Bookmark List", "File 0", "  " + netscape + " ");
    store.Set("Bookmark List", "Section 0", " ");
    store.Set("Bookmark List", "Format 0", "Cserve");
    store.Set("Bookmark List", "File 1", csv);
    store.Set("Bookmark List", "Section 1", "  End of listing ");
    store.Set("Bookmark List", "Format 1", "");
    store.Set("Bookmark List", "File 2", "FTP Explorer Profiles");
    store.Set("Bookmark List", "Format 2", " FTP Explorer ");
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{netscape, "Top Level of Listing", "Compuserve"},
                                             {csv, "End of listing", "Netscape"},
                                             {"FTP Explorer Profiles", "Top Level of Listing", "FTP Explorer"}}));
    EXPECT_EQ(store.Get("Bookmark List", "Format 0"), "Compuserve");
}

// The stored current file, section and format are trimmed and win over the first registered row.
TEST_F(Discovery, CurrentFileComesFromTheStore) {
    Install_Browsers();
    store.Set("Bookmark List", "File 0", favorites);
    store.Set("Bookmark List", "Format 0", "Internet Explorer");
    store.Set("Bookmark List", "Current Bookmark File", " " + favorites);
    store.Set("Bookmark List", "Current Bookmark Section", "News ");
    store.Set("Bookmark List", "Current Bookmark Format", "Internet Explorer");
    Run();
    EXPECT_EQ(state.Current_File, favorites);
    EXPECT_EQ(state.Current_Section, "News");
    EXPECT_EQ(state.Current_Format, "Internet Explorer");
    // The current file, folder and format outlive the rewrite of the list.
    EXPECT_EQ(store.Get("Bookmark List", "Current Bookmark Section"), "News");
}

// win.ini in Windows_Dir points through its Netscape ini= entry to a settings file. That file's
// File Location, with trailing blanks trimmed, and its Add URLs Under give the file and the
// folder.
TEST_F(Discovery, SixteenBitNetscapeIsFoundThroughWinIni) {
    const std::string windows = services.dir.File("windows");
    fs::create_directory(windows);
    const std::string netscape_ini = services.dir.File("NETSCAPE.INI");
    Write_Bytes(windows + "/win.ini", "[windows]\r\nload=\r\n[Netscape]\r\nini=" + netscape_ini + "\r\n");
    Write_Bytes(netscape_ini, "[Bookmark List]\r\nFile Location=" + netscape + "  \r\nAdd URLs Under=News\r\n");
    sources.Windows_Dir = windows;
    Run();
    EXPECT_EQ(Rows(files), (std::vector<Row>{{netscape, "News", "Netscape"}}));
    EXPECT_EQ(state.Current_File, netscape);
    EXPECT_EQ(state.Current_Section, "News");
}

// When both routes find a file, the 32-bit finder's result is the first row; the settings file is
// spelled in capitals here.
TEST_F(Discovery, ThirtyTwoBitNetscapeWinsOverWinIni) {
    const std::string windows = services.dir.File("windows");
    fs::create_directory(windows);
    const std::string other = services.dir.File("old.htm");
    Write_Bytes(other, "");
    Write_Bytes(services.dir.File("NETSCAPE.INI"), "[Bookmark List]\r\nFile Location=" + other + "\r\n");
    Write_Bytes(windows + "/WIN.INI", "[Netscape]\r\nini=" + services.dir.File("NETSCAPE.INI") + "\r\n");
    sources.Windows_Dir = windows;
    Install_Browsers();
    Run();
    EXPECT_EQ(files.at(0).File, netscape);
}

// WIN.INI is a directory, so nothing is read from it, and nothing is reported.
TEST_F(Discovery, UnreadableSettingsFilesFindNothing) {
    const std::string windows = services.dir.File("windows");
    fs::create_directories(windows + "/WIN.INI");  // not a file at all
    sources.Windows_Dir = windows;
    Run();
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(services.dialogs.shown.empty());
}

// Windows_Dir does not exist and no hook is set. The current format still gets its default, and
// the section stays empty.
TEST_F(Discovery, NothingInstalledRegistersNothing) {
    sources.Windows_Dir = services.dir.File("no windows here");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(state.Current_File, "");
    EXPECT_EQ(state.Current_Format, "Netscape");
    EXPECT_TRUE(List().empty());
}

// A holding file left from the last run makes Run return true and enables the holding timer.
TEST_F(Discovery, HoldingFileLeftFromTheLastRunIsReported) {
    Write_Bytes(context.Holding_File, "held\r\n");
    EXPECT_TRUE(Run());
    EXPECT_TRUE(state.Holding_Timer_Enabled);
}

}  // namespace

/*
 * Tests the IE16 store: writing one link line into an HTML hotlist, and finding that hotlist from
 * a browser INI file in a Windows folder. The fixture's Use loads a file and section, Save writes
 * the fixed Link through IE16_Procedures.Write_Entry, and Contents reads the file back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "stores/ie16.h"
#include "stores/store_procedures.h"
#include "tests/stores/text_store_fixture.h"

namespace {

using test_support::Write_Bytes;

// The link is lowercase while the hotlist's first anchor is uppercase, so placement does not
// depend on case.
const std::string Link = "<a href=\"http://new.test/\">New</a><br>";

class IE16_Store : public test_support::Text_Store_Test {
protected:
    void Save() { stores::IE16_Procedures.Write_Entry(context, state, Link); }

    const std::string hotlist =
        Lines({"<html>", "<title>Favorites</title>", "", "<A HREF=\"http://old.test/\">Old</A><br>",
               "<a href=\"http://older.test/\">Older</a><br>", "</html>"});
};

// With New_Bookmarks_First on, the link goes before the first anchor; with it off, it goes after
// the last line.
TEST_F(IE16_Store, NewLinkGoesBeforeTheFirstLinkOrAfterTheLastLine) {
    services.options.New_Bookmarks_First = true;
    Use("favorite.htm", hotlist, "In Favorites Folder");
    Save();
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Contents(),
              Lines({"<html>", "<title>Favorites</title>", "", Link, "<A HREF=\"http://old.test/\">Old</A><br>",
                     "<a href=\"http://older.test/\">Older</a><br>", "</html>"}));

    services.options.New_Bookmarks_First = false;
    // Use reloads the original hotlist, so the second mode starts from the same bytes.
    Use("favorite.htm", hotlist, "In Favorites Folder");
    Save();
    EXPECT_EQ(Contents(), hotlist + Lines({Link}));

    // Without any link the new one ends the file in either mode.
    services.options.New_Bookmarks_First = true;
    // This hotlist has "\n" line ends and no link, and the added line ends the file.
    Use("favorite.htm", Lines({"<html>", "</html>"}, "\n"), "In Favorites Folder");
    Save();
    EXPECT_EQ(Contents(), Lines({"<html>", "</html>", Link}, "\n"));
    EXPECT_TRUE(Only_The_Store_Left());
}

TEST_F(IE16_Store, HotlistIsNamedByTheBrowsersIniFileIgnoringCase) {
    const std::string windows = services.dir.File("windows");
    std::filesystem::create_directories(windows + "/Hotlists");
    Write_Bytes(windows + "/Hotlists/favorite.htm", "");
    struct Case {
        std::string ini;
        std::string found;
    };
    // Key and section names match in any case, a backslash in the value reaches a subfolder whose
    // stored case is kept, and Hotlist_File wins over Favorite_File. No matching key, or only
    // another section, gives "".
    for (const auto& c :
         {Case{"[Main]\r\nHotlist_File=FAVORITE.HTM\r\n", windows + "/FAVORITE.HTM"},
          Case{"[main]\r\nfavorite_file=HOTLISTS\\FAVORITE.HTM\r\n", windows + "/Hotlists/favorite.htm"},
          Case{"[Main]\r\nHotlist_File=first.htm\r\nFavorite_File=second.htm\r\n", windows + "/first.htm"},
          Case{"[Main]\r\nHomePage=http://home.test/\r\n", ""}, Case{"[Other]\r\nHotlist_File=x.htm\r\n", ""}}) {
        Write_Bytes(windows + "/IEXPLORE.INI", c.ini);
        EXPECT_EQ(stores::Find_Internet_Explorer_16_File(services.ini_files, windows), c.found) << c.ini;
        // A trailing slash on the folder gives the same result.
        EXPECT_EQ(stores::Find_Internet_Explorer_16_File(services.ini_files, windows + "/"), c.found) << c.ini;
    }
    std::filesystem::remove(windows + "/IEXPLORE.INI");
    EXPECT_EQ(stores::Find_Internet_Explorer_16_File(services.ini_files, windows), "");
    // With no Windows folder, or one without the INI file, the lookup gives "".
    EXPECT_EQ(stores::Find_Internet_Explorer_16_File(services.ini_files, std::nullopt), "");
    EXPECT_EQ(stores::Find_Internet_Explorer_16_File(services.ini_files, services.dir.File("none")), "");
}

}  // namespace

/*
 * Checks how stores::Default_Firefox_Profile picks a profile folder out of profiles.ini text, and
 * how stores::Find_Browser_Profiles reports the bookmark stores present under a set of user
 * folders. The first test runs a table of ini texts against one base folder. The second builds
 * home, config and data folders inside a temporary directory, adds profiles step by step, and
 * checks which files are reported, with which format and in which order.
 */
#include "stores/browser_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using test_support::Write_Bytes;

// The cases are ranked: an install section's Default outranks a profile marked Default=1, which
// outranks the first profile listed. With no profile section the result is the empty string.
// Relative paths are joined under "/base", an IsRelative=0 path is kept as written, and a trailing
// CR does not end up in the folder name.
TEST(Browser_Profiles, FirefoxDefaultProfileFromProfilesIni) {
    const struct {
        const char* what;
        std::string ini;
        std::string folder;
    } cases[] = {
        {"an install's default wins",
         "[Profile1]\nName=other\nIsRelative=1\nPath=b.other\nDefault=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
         "Path=a.default\n\n[Install4F96D1932A9F858E]\nDefault=c.default-esr\nLocked=1\n\n[General]\nVersion=2\n",
         "/base/c.default-esr"},
        {"else the profile marked default", "[Profile0]\nPath=a.first\n\n[Profile1]\nPath=b.marked\nDefault=1\n",
         "/base/b.marked"},
        {"else the first profile", "[General]\nStartWithLastProfile=1\n\n[Profile0]\nPath=a.only\n", "/base/a.only"},
        {"an absolute path", "[Profile0]\nIsRelative=0\nPath=/elsewhere/p\n", "/elsewhere/p"},
        {"CR LF lines", "[Profile0]\r\nIsRelative=1\r\nPath=a.crlf\r\n", "/base/a.crlf"},
        {"no profile", "[General]\nVersion=2\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(stores::Default_Firefox_Profile(c.ini, "/base"), c.folder) << c.what;
}

TEST(Browser_Profiles, FindsTheStoresThatExistWithTheirFormats) {
    test_support::Temp_Dir dir("markstow-profiles");
    const stores::User_Folders folders{dir.File("home"), dir.File("config"), dir.File("data")};
    EXPECT_TRUE(stores::Find_Browser_Profiles(folders).empty()) << "nothing installed";

    const std::string firefox = folders.Home + "/.mozilla/firefox";
    std::filesystem::create_directories(firefox + "/x1.default-release");
    Write_Bytes(firefox + "/profiles.ini", "[Profile0]\nIsRelative=1\nPath=x1.default-release\nDefault=1\n");
    std::filesystem::create_directories(folders.Config_Home + "/chromium/Default");
    Write_Bytes(folders.Config_Home + "/chromium/Default/Bookmarks", "{}");
    std::filesystem::create_directories(folders.Config_Home + "/google-chrome/Default");  // no Bookmarks yet
    std::filesystem::create_directories(folders.Data_Home + "/konqueror");
    Write_Bytes(folders.Data_Home + "/konqueror/bookmarks.xml", "<xbel/>");
    // Three profile folders now exist but only two stores count. The google-chrome folder has no
    // Bookmarks file and the profiles.ini profile has no places.sqlite yet, so only the chromium
    // Bookmarks file and the XBEL file are reported.
    EXPECT_EQ(stores::Find_Browser_Profiles(folders).size(), 2u) << "a profile without its database is no store";

    // An empty places.sqlite is enough, so the file's presence rather than its content makes the
    // profile a store. It is then listed first, ahead of the config and data stores.
    Write_Bytes(firefox + "/x1.default-release/places.sqlite", "");
    const std::vector<settings::Registered_File> rows = stores::Find_Browser_Profiles(folders);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].File, firefox + "/x1.default-release/places.sqlite");
    EXPECT_EQ(rows[0].Format, "Firefox");
    EXPECT_EQ(rows[1].File, folders.Config_Home + "/chromium/Default/Bookmarks");
    EXPECT_EQ(rows[1].Format, "Chromium");
    EXPECT_EQ(rows[2].File, folders.Data_Home + "/konqueror/bookmarks.xml");
    EXPECT_EQ(rows[2].Format, "XBEL");
    // Each reported row names a folder as well as a file and a format.
    for (const auto& row : rows) EXPECT_FALSE(row.Folder.empty()) << row.Format;
}

}  // namespace

/*
 * Tests the files, register, unregister and add commands around the list of bookmark files that
 * Markstow keeps in its settings file. Install_Browsers writes a .reg text naming a Favorites
 * folder and a Netscape user, whose prefs.js points at a bookmark file. The first files run
 * registers these browser files. Each listing line holds an index, the format, a position and an
 * absolute path, separated by tabs. The tests follow how registering, unregistering, vanished
 * files and relative paths change that list and the stored settings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/cli_runner.h"

namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

class Cli_Files : public test_support::Cli_Test {
protected:
    // A registry file naming a Favorites folder and a Netscape profile whose
    // prefs.js points at its bookmark file.
    void Install_Browsers() {
        // The folders are made first so that the files below can be written into them.
        std::filesystem::create_directories(home.File("Favorites"));
        std::filesystem::create_directories(home.File("ns"));
        std::filesystem::create_directories(home.File("config/Markstow"));
        // prefs.js names the bookmark file by an absolute path under the home folder.
        Write_Bytes(home.File("ns/prefs.js"),
                    "user_pref(\"browser.bookmark_location\", \"" + home.File("ns/bookmark.htm") + "\");\n");
        // The file holds one folder, Inbox, marked NEWITEMHEADER, and the listing later shows
        // Inbox as Netscape's position.
        Write_Bytes(home.File("ns/bookmark.htm"),
                    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                    "<DT><H3 NEWITEMHEADER ADD_DATE=\"1\">Inbox</H3>\n<DL><p>\n</DL><p>\n</DL><p>\n");
        // The .reg text uses CRLF lines. CurrentUser names "me", and the key for "me" gives
        // DirRoot as the ns folder that holds prefs.js.
        Write_Bytes(
            home.File("config/Markstow/registry.reg"),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]\r\n"
            "\"Favorites\"=\"" +
                home.File("Favorites") +
                "\"\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Netscape\\Netscape Navigator\\Users]\r\n"
                "\"CurrentUser\"=\"me\"\r\n\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\Netscape\\Netscape Navigator\\Users\\me]\r\n"
                "\"DirRoot\"=\"" +
                home.File("ns") + "\"\r\n");
    }
};

TEST_F(Cli_Files, FirstRunRegistersTheBrowsersFilesInOrder) {
    Install_Browsers();
    const auto files = Run({"files"});
    ASSERT_EQ(files.status, 0) << files.err;
    // Netscape comes first at index 0. Internet Explorer's entry is the Favorites folder, with a
    // trailing slash.
    EXPECT_EQ(files.out, "0\tNetscape\tInbox\t" + home.File("ns/bookmark.htm") + "\n" +
                             "1\tInternet Explorer\tIn Favorites Folder\t" + home.File("Favorites/") + "\n");
    const std::string settings = Read_Bytes(Settings_File());
    // Each registered file is stored as a pair of lines, File n followed by Format n.
    EXPECT_NE(settings.find("File 0=" + home.File("ns/bookmark.htm") + "\nFormat 0=Netscape\n"), std::string::npos)
        << settings;
    EXPECT_EQ(Run({"files"}).out, files.out);  // registered once, not again
}

TEST_F(Cli_Files, RegisterAndUnregisterChangeTheListAndTheStore) {
    Install_Browsers();
    ASSERT_EQ(Run({"files"}).status, 0);
    const std::string csv = home.File("list.csv");
    Ok({"register", csv, "--format", "CSV"});
    EXPECT_EQ(Read_Bytes(csv), "\"URL\",\"Name\",\"Description\"\r\n");  // made from the format's template
    const auto listed = Run({"files"});
    // The new CSV file comes after the two browser files, so it gets index 2.
    EXPECT_NE(listed.out.find("2\tCSV\tEnd of file\t" + csv + "\n"), std::string::npos) << listed.out;
    const std::string settings = Read_Bytes(Settings_File());
    // Registering a file also makes it the current one.
    EXPECT_NE(settings.find("Current Bookmark File=" + csv), std::string::npos) << settings;

    const auto again = Run({"register", csv, "--format", "CSV"});  // answered No: declined
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already added."), std::string::npos) << again.err;
    // The declined registration leaves the list unchanged.
    EXPECT_EQ(Run({"files"}).out, listed.out);

    Ok({"unregister", home.File("ns/bookmark.htm")});
    // With Netscape gone, the remaining entries are renumbered from 0.
    EXPECT_EQ(Run({"files"}).out, "0\tInternet Explorer\tIn Favorites Folder\t" + home.File("Favorites/") + "\n" +
                                      "1\tCSV\tEnd of file\t" + csv + "\n");
    const std::string after = Read_Bytes(Settings_File());
    // Renumbering leaves no stale third entry in the settings file.
    EXPECT_EQ(after.find("File 2="), std::string::npos) << after;
    EXPECT_TRUE(test_support::Exists(home.File("ns/bookmark.htm")));  // unregistering leaves the file alone
    // Unregistering a path that was never registered exits with status 1.
    EXPECT_EQ(Run({"unregister", home.File("nowhere.htm")}).status, 1);
}

TEST_F(Cli_Files, AVanishedFileIsReportedAndDropped) {
    Install_Browsers();
    ASSERT_EQ(Run({"files"}).status, 0);
    std::filesystem::remove(home.File("ns/bookmark.htm"));
    const auto files = Run({"files"});
    // A vanished file is not an error: files exits with 0, warns on stderr, and drops the entry
    // from both the listing and the settings.
    EXPECT_EQ(files.status, 0);
    EXPECT_NE(files.err.find("cannot be found"), std::string::npos) << files.err;
    EXPECT_EQ(files.out, "0\tInternet Explorer\tIn Favorites Folder\t" + home.File("Favorites/") + "\n");
    EXPECT_EQ(Read_Bytes(Settings_File()).find("ns/bookmark.htm\nFormat"), std::string::npos);
}

TEST_F(Cli_Files, FtpSitesAndShortcutsFromTheCommandLine) {
    std::filesystem::create_directories(home.File("Favorites/Tools"));
    // The Internet Explorer format writes a .url shortcut, named after the description, inside the
    // chosen subfolder.
    Ok({"add", home.File("Favorites/"), "--format", "Internet Explorer", "--url", "http://x.example/", "--description",
        "X site", "--folder", "Tools"});
    const std::string shortcut = Read_Bytes(home.File("Favorites/Tools/X site.url"));
    EXPECT_NE(shortcut.find("[InternetShortcut]\r\nURL=http://x.example/\r\n"), std::string::npos) << shortcut;
    // A description that climbs out with ../ fails with status 1, and nothing is written outside
    // Favorites.
    const auto outside = Run({"add", home.File("Favorites/"), "--format", "Internet Explorer", "--url",
                              "http://y.example/", "--description", "../escape"});
    EXPECT_EQ(outside.status, 1);
    EXPECT_FALSE(test_support::Exists(home.File("escape.url")));

    const std::string sites = home.File("WS_FTP.ini");
    Write_Bytes(sites, "[_config_]\r\nSESSION=old\r\n");
    // With only a URL given, the site section is named after the last part of the path, setup.zip,
    // and HOST is taken from the URL's host.
    Ok({"add", sites, "--format", "WS_FTP", "--url", "ftp://ftp.example.com/pub/tools/setup.zip"});
    const std::string ini = Read_Bytes(sites);
    const std::string config = "[_config_]\r\nSESSION=old\r\n[setup.zip]\r\n";
    EXPECT_EQ(ini.substr(0, config.size()), config);  // "_config_" untouched without the option
    EXPECT_NE(ini.find("HOST=ftp.example.com\r\n"), std::string::npos) << ini;
}

TEST_F(Cli_Files, ARelativePathIsRegisteredAndMadeCurrentAsAnAbsoluteOne) {
    std::filesystem::create_directories(home.File("work/sub"));
    // Run from work, sub/../list.csv must be stored as work/list.csv.
    ASSERT_EQ(Run_In(home.File("work"), {"register", "sub/../list.csv", "--format", "CSV"}).status, 0);
    // other.csv is only added to, not registered, yet the settings below show it became current.
    ASSERT_EQ(Run_In(home.File("work"), {"add", "./other.csv", "--format", "CSV", "--url", "http://x.example/"}).status,
              0);
    // From another folder the registered file is still found, and still current.
    const auto files = Run_In(home.Path(), {"files"});
    ASSERT_EQ(files.status, 0) << files.err;
    // Listed from the home folder, only the registered file appears, with its absolute path.
    EXPECT_EQ(files.out, "0\tCSV\tEnd of file\t" + home.File("work/list.csv") + "\n");
    const std::string settings = Read_Bytes(Settings_File());
    EXPECT_NE(settings.find("Current Bookmark File=" + home.File("work/other.csv") + "\n"), std::string::npos)
        << settings;
    // A relative path given from another folder still matches the absolute entry and removes it.
    EXPECT_EQ(Run_In(home.Path(), {"unregister", "work/list.csv"}).status, 0);
    EXPECT_EQ(Run({"files"}).out, "");
}

}  // namespace

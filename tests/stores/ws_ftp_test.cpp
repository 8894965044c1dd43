/*
 * Tests the WS_FTP site store. Decode_for_WS_FTP splits a URL into host, remote directory and
 * profile name in the bookmark state, and Write_URL_to_WS_FTP writes these as one site section of
 * an INI file. The WS_FTP_Site fixture writes the small site file into the test folder and points
 * the state at it with the format's flags. It also decodes one fixed URL, so each test starts with
 * the profile setup.zip and changes only the fields it is about. Results are compared as raw
 * bytes, which checks key order, line endings and untouched lines together. Is_Duplicate_URL and
 * Write_URL_to_Bookmark reach the same store through the format dispatch.
 */
#include "stores/ws_ftp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stores/formats.h"
#include "stores/store_dispatch.h"
#include "tests/stores/ws_ftp_sites.h"
#include "tests/support/real_fixtures.h"
#include "tests/support/store_services.h"

namespace {

using platform::Answer;
using test_support::Exists;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Write_Bytes;

// One row of the decode table: the input URL and the host, remote directory and profile expected
// after decoding.
struct Decoded {
    std::string url, host, remote_dir, profile;
};

TEST(Decode_for_WS_FTP, SplitsURLsIntoHostDirectoryAndProfile) {
    const std::vector<Decoded> cases{
        {"ftp://ftp.example.com/pub/tools/setup.zip", "ftp.example.com", "/pub/tools/", "setup.zip"},
        {"ftp://ftp.example.com/pub/", "ftp.example.com", "/pub", ""},
        {"ftp://ftp.example.com/pub", "ftp.example.com", "/pub/", ""},
        {"ftp://ftp.example.com", "ftp.example.com", "", ""},
        {"ftp.example.com/pub/readme.txt", "ftp.example.com", "/pub/", "readme.txt"},
        // beyond the table: a mistyped scheme, another scheme, a user and port
        {"ftp:.example.com/a.txt", "ftp.example.com", "/", "a.txt"},
        {"http://www.example.com/dir/page.html", "www.example.com", "/dir/", "page.html"},
        {"ftp://me@ftp.example.com:2121/x/y", "me@ftp.example.com:2121", "/x/y/", ""},
    };
    for (const auto& c : cases) {
        stores::Bookmark_State state;
        // Every field starts as stale, so each case proves that all three are overwritten,
        // including with empty strings.
        state.FTP_Host_Name = state.FTP_Remote_Dir = state.FTP_Profile_Name = "stale";
        stores::Decode_for_WS_FTP(state, c.url);
        EXPECT_EQ(state.FTP_Host_Name, c.host) << c.url;
        EXPECT_EQ(state.FTP_Remote_Dir, c.remote_dir) << c.url;
        EXPECT_EQ(state.FTP_Profile_Name, c.profile) << c.url;
    }
}

// The shared small site file, used both to seed the fixture and to build expected bytes.
const std::string& Small_Site_File = test_support::WS_FTP_Small_Site_File;

struct WS_FTP_Site : ::testing::Test {
    // Sets the section, format and flags the way the save flow would. The decode gives host
    // ftp.example.com, directory /pub/tools/ and profile setup.zip, a site not yet in the file.
    WS_FTP_Site() {
        path = services.dir.File("WS_FTP.INI");
        Write_Bytes(path, Small_Site_File);
        state.Current_File = path;
        state.Current_Format = "WS_FTP";
        state.Current_Section = "At end of file";
        state.Format_Flags = stores::Find_Format("WS_FTP")->flags;
        state.Download_Directory = "/home/me/Downloads";
        stores::Decode_for_WS_FTP(state, "ftp://ftp.example.com/pub/tools/setup.zip");
    }

    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
    std::string path;
};

TEST_F(WS_FTP_Site, NewSiteIsAppendedWithItsFiveKeys) {
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_FALSE(state.Write_Failed);
    // A new site is appended after the file's last line with HOST, UID, LOCDIR, DIR and PASVMODE
    // in that order, using the file's CR LF endings.
    EXPECT_EQ(Read_Bytes(path), Small_Site_File +
                                    "[setup.zip]\r\n"
                                    "HOST=ftp.example.com\r\n"
                                    "UID=anonymous\r\n"
                                    "LOCDIR=/home/me/Downloads\r\n"
                                    "DIR=/pub/tools/\r\n"
                                    "PASVMODE=0\r\n");
    EXPECT_TRUE(services.dialogs.shown.empty());
}

TEST_F(WS_FTP_Site, ExistingSiteIsUpdatedInPlace) {
    state.FTP_Profile_Name = "  OLD SITE ";  // blanks dropped, name matched ignoring case
    state.Download_Directory = " ";          // no download directory chosen
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_FALSE(state.Write_Failed);
    // The matched section keeps its own order and its COMMENT key. HOST and DIR are replaced where
    // they stand, and the keys it lacked are added after its last key, before the comment line.
    // The blank download directory is written as an empty LOCDIR.
    EXPECT_EQ(Read_Bytes(path),
              "[_config_]\r\n"
              "SESSION=old site\r\n"
              "VIEWER=notepad\r\n"
              "[old site]\r\n"
              "HOST=ftp.example.com\r\n"
              "COMMENT=kept as it is\r\n"
              "DIR=/pub/tools/\r\n"
              "UID=anonymous\r\n"
              "LOCDIR=\r\n"
              "PASVMODE=0\r\n"
              "; a comment line\r\n"
              "[other]\r\n"
              "HOST=other.example.com\r\n");
}

TEST_F(WS_FTP_Site, ConfigSessionChangesOnlyWithTheOption) {
    // Only with Make_FTP_Site_Default set does SESSION in _config_ change to the new profile name;
    // 16 is the length of SESSION=old site.
    services.options.Make_FTP_Site_Default = true;
    stores::Write_URL_to_WS_FTP(context, state);
    std::string expected = Small_Site_File;
    expected.replace(expected.find("SESSION=old site"), 16, "SESSION=setup.zip");
    expected +=
        "[setup.zip]\r\nHOST=ftp.example.com\r\nUID=anonymous\r\nLOCDIR=/home/me/Downloads\r\n"
        "DIR=/pub/tools/\r\nPASVMODE=0\r\n";
    EXPECT_EQ(Read_Bytes(path), expected);
}

TEST_F(WS_FTP_Site, RealSiteFileChangesOnlyInTheLinesOfTheSite) {
    // Skipped when the real fixture files are not available.
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string original = Read_Bytes(test_support::Real_Fixture("ini/WS_FTP_6.05_sites_WS_FTP.ini"));
    ASSERT_FALSE(original.empty());
    Write_Bytes(path, original);

    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_FALSE(state.Write_Failed);
    EXPECT_EQ(Read_Bytes(path), original +
                                    "[setup.zip]\r\nHOST=ftp.example.com\r\nUID=anonymous\r\n"
                                    "LOCDIR=/home/me/Downloads\r\nDIR=/pub/tools/\r\nPASVMODE=0\r\n");

    // Overwriting one of the user's own sites touches its five keys and nothing else.
    Write_Bytes(path, original);
    // Names a site that exists in the real file. Its present keys are replaced in place, and its
    // missing DIR key is added after the section's last line.
    state.FTP_Profile_Name = "SCIT linux server (UofW)";
    stores::Write_URL_to_WS_FTP(context, state);
    std::string expected = original;
    // Replaces the first occurrence of from in the expected text; if from is absent, the ASSERT
    // ends only this lambda and the test is marked failed.
    const auto replace = [&expected](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("HOST=mi-linux.wlv.ac.uk\r\nUID=\r\nPASVMODE=1\r\n",
            "HOST=ftp.example.com\r\nUID=anonymous\r\nPASVMODE=0\r\n");
    replace(
        "LOCDIR=U:\r\nrdir0=\r\nldir0=U:\\\r\nldir1=C:\\Program Files\\WS_FTP\r\n",
        "LOCDIR=/home/me/Downloads\r\nrdir0=\r\nldir0=U:\\\r\nldir1=C:\\Program Files\\WS_FTP\r\nDIR=/pub/tools/\r\n");
    EXPECT_EQ(Read_Bytes(path), expected);
}

TEST_F(WS_FTP_Site, OddLinesAreKeptByteForByte) {
    const std::string odd =
        "[_config_\n"            // a header cut short
        "no equals sign here\n"  // a line the client would ignore
        "\tHOST = tabbed\n"
        "[site]\n"
        "HOST=a\n";
    // The header cut short opens no section, and lines without an equals sign or with blanks
    // around the key stay as they were. Keys written into [site] follow the file's LF endings.
    Write_Bytes(path, odd);
    state.FTP_Profile_Name = "site";
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_EQ(Read_Bytes(path),
              "[_config_\nno equals sign here\n\tHOST = tabbed\n[site]\nHOST=ftp.example.com\n"
              "UID=anonymous\nLOCDIR=/home/me/Downloads\nDIR=/pub/tools/\nPASVMODE=0\n");
}

TEST_F(WS_FTP_Site, SiteFileThatVanishedIsRefusedAndNotCreated) {
    // The file is removed after the fixture wrote it. The write must not create it again and must
    // report the full path in one dialog.
    std::filesystem::remove(path);
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_FALSE(Exists(path));
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].text,
              "WS_FTP file \r\n\r\n\"" + path + "\"\r\n\r\n cannot be found.\r\n\r\nThe site was not saved.");
}

TEST_F(WS_FTP_Site, FailureAfterSomeKeysLeavesTheFileAsItWas) {
    // The remote directory cannot stand on one line: the fourth key fails.
    state.FTP_Remote_Dir = "/pub\r\n[evil]";
    // The refused value must leave no partial change: the bytes equal the original site file, and
    // the single dialog begins with the cannot-be-saved text naming the path.
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Read_Bytes(path), Small_Site_File);
    ASSERT_EQ(services.dialogs.shown.size(), 1u);
    EXPECT_EQ(services.dialogs.shown[0].text.rfind("The WS_FTP site cannot be saved in\r\n\r\n\"" + path + "\"", 0),
              0u);
}

TEST_F(WS_FTP_Site, ProfileNameThatCannotNameASectionIsRefused) {
    // A closing bracket cannot stand inside a section header, so the write is refused and the file
    // is unchanged.
    state.FTP_Profile_Name = "a]b";
    stores::Write_URL_to_WS_FTP(context, state);
    EXPECT_TRUE(state.Write_Failed);
    EXPECT_EQ(Read_Bytes(path), Small_Site_File);
}

TEST_F(WS_FTP_Site, DuplicateWithoutDirLeavesOutTheRemoteDirLine) {
    // other matches an existing site, and answering No keeps it, so Duplicate_WS_FTP returns true.
    // Because that site has no DIR key, the question lists only profile and host.
    state.FTP_Profile_Name = "other";
    services.dialogs.answers = {Answer::No};
    EXPECT_TRUE(stores::Duplicate_WS_FTP(context, state));
    EXPECT_EQ(services.dialogs.shown.at(0).text,
              "A duplicate WS_FTP site\r\n\r\nProfile Name : other\r\nHost Name    : other.example.com\r\n"
              "\r\nalready exists. Overwrite the WS_FTP site?");
}

TEST_F(WS_FTP_Site, SameProfileTwiceAsksThenUpdatesWithoutASecondSection) {
    // The first write through dispatch appends setup.zip. The second, with another host, asks once
    // and after Yes changes only that section's HOST line; 20 is the length of
    // HOST=ftp.example.com.
    stores::Write_URL_to_Bookmark(context, state);
    const std::string once = Read_Bytes(path);
    state.FTP_Host_Name = "mirror.example.com";
    services.dialogs.answers = {Answer::Yes};
    ASSERT_FALSE(stores::Is_Duplicate_URL(context, state));
    EXPECT_EQ(services.dialogs.shown.size(), 1u);
    stores::Write_URL_to_Bookmark(context, state);
    std::string expected = once;
    expected.replace(expected.find("HOST=ftp.example.com"), 20, "HOST=mirror.example.com");
    EXPECT_EQ(Read_Bytes(path), expected);
}

TEST_F(WS_FTP_Site, UnknownSiteIsNoDuplicate) {
    // setup.zip is not in the fixture's file, so it is no duplicate and no question is asked.
    EXPECT_FALSE(stores::Duplicate_WS_FTP(context, state));
    EXPECT_TRUE(services.dialogs.shown.empty());
}

}  // namespace

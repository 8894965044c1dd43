/*
 * Runs the command-line program through the Cli_Test fixture and checks how it makes, shows and
 * keeps its settings store. Version and help must leave no settings file behind. The first
 * settings run writes a seeded store that later runs leave byte for byte, and hand edits to the
 * stored file survive. A settings path that cannot be made, or a wrong command line, ends with
 * status 2. Between runs the tests read and rewrite the settings file directly to see exactly what
 * the program stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"

namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

using Cli = test_support::Cli_Test;

// Neither --version nor --help may read or create settings, which is why the settings file must
// still be absent at the end.
TEST_F(Cli, VersionAndHelpNeedNoSettings) {
    // The word size is computed from the pointer size, so on a 64-bit build the second line reads
    // "A 64-bit build.".
    const auto version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version, the build's word size and the licence, as a tool's --version says them.
    EXPECT_EQ(version.out, "markstow-cli (Markstow) 4.3 Build 1\nA " + std::to_string(sizeof(void*) * 8) +
                               "-bit build.\nLicense: see the README.\n");
    const auto help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("markstow-cli"), std::string::npos);
    EXPECT_FALSE(test_support::Exists(Settings_File()));
}

// The first run seeds the store and prints it. The Version value joins "4.3", two blanks, the word
// size and " bit Build 1", so on a 64-bit build it reads "4.3  64 bit Build 1".
TEST_F(Cli, SettingsShowsTheSeededStoreAndASecondRunAddsNothing) {
    const auto first = Run({"settings"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string expected =
        "[General]\nVersion=4.3  " + std::to_string(sizeof(void*) * 8) +
        " bit Build 1\nUse ZivezadIvevu=True\nModern URL Finder=False\n"
        "[Resource Type]\nhttp=http\nhttps=https\nftp=ftp\ngopher=gopher\nmailto=mailto\nmid=mid\ncid=cid\n"
        "news=news\nnntp=nntp\nprospero=prospero\ntelnet=telnet\nwais=wais\nnfs=nfs\n"
        "[Popup Control]\nhttp=False\nhttps=False\nftp=False\ngopher=False\nmailto=False\nmid=False\n"
        "news=False\nnntp=False\ntelnet=False\nwais=False\nnfs=False\n"
        "[Resource Prefix]\nftp.=ftp://\nwww.=http://\ngopher.=gopher://\n";
    EXPECT_EQ(first.out, expected);
    // The stored bytes are taken before the second run so that run can be shown to neither print
    // nor store anything new.
    const std::string stored = Read_Bytes(Settings_File());
    const auto second = Run({"settings"});
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(Read_Bytes(Settings_File()), stored);
}

TEST_F(Cli, StoredChoicesSurviveAndADeletedSectionComesBackAlone) {
    ASSERT_EQ(Run({"settings"}).status, 0);
    std::string text = Read_Bytes(Settings_File());
    text.replace(text.find("Use ZivezadIvevu=True"), 21, "Use ZivezadIvevu=False");
    const auto popup = text.find("[Popup Control]");
    const auto prefix = text.find("[Resource Prefix]");
    // Erasing from the [Popup Control] header up to, but not including, [Resource Prefix] removes
    // that whole section and keeps the prefix section; this relies on the seeded order, where
    // popup comes first.
    text.erase(popup, prefix - popup);
    text.replace(text.find("ftp.=ftp://"), 11, "ftp.=sftp://");
    Write_Bytes(Settings_File(), text);

    const auto run = Run({"settings"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Use ZivezadIvevu=False\n"), std::string::npos);
    EXPECT_NE(run.out.find("ftp.=sftp://\n"), std::string::npos);
    // The removed section comes back with its defaults but is placed after the sections still
    // stored, so it now follows [Resource Prefix] instead of preceding it, while the edited values
    // stay.
    EXPECT_NE(run.out.find("[Resource Prefix]\nftp.=sftp://\nwww.=http://\ngopher.=gopher://\n[Popup Control]\n"
                           "http=False\n"),
              std::string::npos)
        << run.out;
}

TEST_F(Cli, HandEditedPopupValuesAreShownAsStoredAndNeverEndTheProgram) {
    ASSERT_EQ(Run({"settings"}).status, 0);
    std::string text = Read_Bytes(Settings_File());
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"\nhttp=False\n", "\nhttp=true\n"},
                                                          {"\nftp=False\n", "\nftp=\n"},
                                                          {"\ngopher=False\n", "\ngopher=1\n"}}) {
        // The search starts at the [Popup Control] header, so only entries in that section or
        // after it can be replaced.
        const auto at = text.find(from, text.find("[Popup Control]"));
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    Write_Bytes(Settings_File(), text);

    const auto run = Run({"settings"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("[Popup Control]\nhttp=true\nhttps=False\nftp=\ngopher=1\nmailto=False\n"),
              std::string::npos)
        << run.out;
    // Showing the settings leaves the hand-edited values in the file exactly as written, without
    // turning them into True or False.
    EXPECT_EQ(Read_Bytes(Settings_File()), text);
    // A decode run reads the same odd popup values and must still finish with status 0.
    EXPECT_EQ(Run({"decode"}, "http://www.example.com/a.htm").status, 0);
}

TEST_F(Cli, UnwritableSettingsAndBadUsageExitWithTwo) {
    // A regular file named config stands where a folder is needed, so making the folder fails with
    // ENOTDIR. The message must carry both that path and the system's "Not a directory" text.
    Write_Bytes(home.File("config"), "a file where the folder should be");
    const auto blocked = Run({"settings"});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.err.find(home.File("config")), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find("Not a directory"), std::string::npos) << blocked.err;

    // Bad usage shares status 2 with unwritable settings: an unknown command, an unknown option of
    // a command, and no command at all.
    EXPECT_EQ(Run({"frobnicate"}).status, 2);
    EXPECT_EQ(Run({"settings", "--bogus"}).status, 2);
    EXPECT_EQ(Run({}).status, 2);
}

}  // namespace

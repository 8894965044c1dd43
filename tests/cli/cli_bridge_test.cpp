// markstow-cli filing into a running browser through its bridge: the real
// host in this process, the browser played by a stand-in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/stores/stand_in_browser.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::json;
using test_support::Program_Result;
using test_support::Stand_In_Browser;

using test_support::Host_Name;
using test_support::Tree_Folder;

// A Chromium profile this process "runs" on, and markstow-cli with a home of its own.
class Cli_Bridge : public ::testing::Test {
protected:
    // Runs before each test: makes the profile folder and an owner-only runtime folder, creates a
    // Chromium bookmark file through the program itself, then marks the browser as running.
    void SetUp() override {
        std::filesystem::create_directories(profile);
        std::filesystem::create_directory(home.File("run"));
        std::filesystem::permissions(home.File("run"), std::filesystem::perms::owner_all);
        ASSERT_EQ(Run({"new", file, "--format", "Chromium"}).status, 0);
        // A SingletonLock symlink naming this host and this process's id makes the program see
        // Chromium as running in this process.
        std::filesystem::create_symlink(Host_Name() + "-" + std::to_string(::getpid()), user_data + "/SingletonLock");
        // The bytes are kept so later checks can show the file on disk was never written.
        file_before = test_support::Read_Bytes(file);
    }
    // Each run gets its home and XDG config, data and runtime folders inside the temporary home
    // through the environment.
    Program_Result Run(const std::vector<std::string>& args) {
        return test_support::Run_Program(MARKSTOW_CLI, args,
                                         {{"HOME", home.Path()},
                                          {"XDG_CONFIG_HOME", home.File("config")},
                                          {"XDG_DATA_HOME", home.File("data")},
                                          {"XDG_RUNTIME_DIR", home.File("run")}});
    }
    std::unique_ptr<Stand_In_Browser> Start_Browser() {
        // Three roots with ids 1 to 3; "Linux" exists twice, as id 10 under the bar and id 12
        // under Work, so the folder path decides which one is meant.
        const Json roots = Json::array(
            {Tree_Folder("1", "Bookmarks bar",
                         Json::array({Tree_Folder("10", "Linux"),
                                      Tree_Folder("11", "Work", Json::array({Tree_Folder("12", "Linux")}))})),
             Tree_Folder("2", "Other bookmarks"), Tree_Folder("3", "Mobile bookmarks")});
        // The browser object is reached through a path inside the runtime folder, which the
        // program is given as XDG_RUNTIME_DIR.
        return std::make_unique<Stand_In_Browser>(profile, Stand_In_Browser::Family::Chromium, roots,
                                                  home.File("run/markstow"));
    }

    // Declared first, since the path members below are built from it in declaration order.
    test_support::Temp_Dir home{"markstow-cli-bridge"};
    std::string user_data = home.File("config/chromium");
    std::string profile = user_data + "/Default";
    std::string file = profile + "/Bookmarks";
    std::string file_before;
};

TEST_F(Cli_Bridge, FoldersAndAddGoThroughTheRunningBrowserAndAddSaysSo) {
    const auto browser = Start_Browser();
    // Each line gives depth, title and full path, tab-separated, in tree order.
    const Program_Result folders = Run({"folders", file, "--format", "Chromium"});
    ASSERT_EQ(folders.status, 0) << folders.err;
    EXPECT_EQ(folders.out,
              "0\tBookmarks bar\tBookmarks bar\n1\tLinux\tBookmarks bar/Linux\n1\tWork\tBookmarks bar/Work\n"
              "2\tLinux\tBookmarks bar/Work/Linux\n0\tOther bookmarks\tOther bookmarks\n"
              "0\tMobile bookmarks\tMobile bookmarks\n");

    const Program_Result added = Run({"add", file, "--format", "Chromium", "--url", "https://x.example/",
                                      "--description", "X", "--folder", "Bookmarks bar/Work/Linux", "--first"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "markstow-cli: filed into the running Chromium\n");
    EXPECT_EQ(added.out, "");
    ASSERT_EQ(browser->Creates().size(), 1u);
    EXPECT_EQ(browser->Creates()[0]["parentId"], "12");
    EXPECT_EQ(browser->Creates()[0]["index"], 0);
    EXPECT_EQ(browser->Node("12")["children"][0]["title"], "X");

    const Program_Result json =
        Run({"add", file, "--format", "Chromium", "--url", "https://y.example/", "--folder", "Linux", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json written = Json::parse(json.out);
    EXPECT_EQ(written["filed_into"], "filed into the running Chromium");
    EXPECT_EQ(written["held"], false);
    EXPECT_EQ(browser->Creates().back()["parentId"], "10");
    EXPECT_FALSE(browser->Creates().back().contains("index")) << "last, the default";

    // The duplicate check asks the browser: the bookmark just filed is there.
    const Program_Result again = Run({"add", file, "--format", "Chromium", "--url", "https://y.example/", "--folder",
                                      "Linux", "--check-duplicates"});
    // Exit status 1 with the duplicate message, no third create, and the file still holds the
    // bytes it had after SetUp.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("has been found in your bookmark file"), std::string::npos) << again.err;
    EXPECT_EQ(browser->Creates().size(), 2u);
    EXPECT_EQ(test_support::Read_Bytes(file), file_before);
}

TEST_F(Cli_Bridge, WithoutABridgeTheRunningBrowserStillRefuses) {
    // With no browser object started, the running browser blocks the add: status 1, four error
    // lines, and the file unchanged.
    const Program_Result added =
        Run({"add", file, "--format", "Chromium", "--url", "https://x.example/", "--folder", "Bookmarks bar"});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.err,
              "markstow-cli: Chromium is running.\nmarkstow-cli: Cannot add to the Chromium bookmark file\n"
              "markstow-cli: " +
                  file + "\nmarkstow-cli: Please retry later.\n");
    EXPECT_EQ(test_support::Read_Bytes(file), file_before);
}

}  // namespace

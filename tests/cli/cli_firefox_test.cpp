// markstow-cli on a Firefox profile: many adds into one database at once, and
// the folders of a database Firefox holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/stores/firefox_profile.h"
#include "tests/support/cli_runner.h"

namespace {

using test_support::Firefox_Profile;
using test_support::Program_Result;

class Cli_Firefox : public test_support::Cli_Test {};

// With Firefox stopped, adds at once into its database wait for each other:
// every one is written, once, each at its own place.
TEST_F(Cli_Firefox, AddsAtOnceAllWaitTheirTurnAndEachIsWrittenOnce) {
    Firefox_Profile profile;
    profile.Stop();
    constexpr int Adds = 30;
    std::vector<Program_Result> results(Adds);
    std::vector<std::thread> threads;
    for (int i = 0; i < Adds; ++i)
        threads.emplace_back([&, i] {
            const std::string n = std::to_string(i);
            results[i] = Run({"add", profile.path, "--format", "Firefox", "--folder", "Bookmarks Menu", "--url",
                              "https://site-" + n + ".example/", "--description", "Site " + n});
        });
    for (auto& thread : threads) thread.join();
    // Each closed the log it made: the profile is left as Firefox left it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(profile.dir.Path()))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"places.sqlite"});

    std::string positions;
    for (int i = 0; i < Adds; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(results[i].status, 0) << "bookmark " << i << ": " << results[i].err;
        EXPECT_EQ(results[i].err, "");
        EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_bookmarks b JOIN moz_places h ON h.id = b.fk WHERE h.url = "
                              "'https://site-" +
                              n + ".example/' AND b.parent = 2 AND b.title = 'Site " + n + "'"),
                  1)
            << "bookmark " << i;
        positions += (i > 0 ? "," : "") + n;
    }
    EXPECT_EQ(profile.Text("SELECT group_concat(position) FROM (SELECT position FROM moz_bookmarks WHERE parent = 2 "
                           "ORDER BY position)"),
              positions);
    EXPECT_EQ(profile.Int("SELECT count(*) FROM moz_places"), Adds);
    EXPECT_EQ(profile.Text("PRAGMA integrity_check"), "ok");
}

// Listing the folders of a database Firefox holds puts nothing among the
// temporary files, not even for a moment, and shows the folders Firefox has
// so far written to its log only.
TEST_F(Cli_Firefox, FoldersOfADatabaseFirefoxHoldsMakeNoTemporaryFile) {
    const Firefox_Profile profile;
    profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");  // a profile Firefox ran on before
    profile.Exec("PRAGMA locking_mode = EXCLUSIVE");
    profile.Exec(
        "INSERT INTO moz_bookmarks (id, type, parent, position, title, dateAdded, lastModified, guid) VALUES "
        "(10, 2, 2, 0, 'In the log only', 1000, 1000, 'folderLog001')");
    ASSERT_GT(test_support::Read_Bytes(profile.path + "-wal").size(), 0u);
    // Firefox's lock names a live process: this one.
    ASSERT_EQ(::symlink(("127.0.1.1:+" + std::to_string(::getpid())).c_str(), profile.dir.File("lock").c_str()), 0);
    const test_support::Temp_Dir temporary;
    test_support::Creations_Watch watch(temporary.Path());

    const auto result = test_support::Run_Program(MARKSTOW_CLI, {"folders", profile.path, "--format", "Firefox"},
                                                  {{"HOME", home.Path()},
                                                   {"XDG_CONFIG_HOME", home.File("config")},
                                                   {"XDG_DATA_HOME", home.File("data")},
                                                   {"TMPDIR", temporary.Path()}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("1\tIn the log only"), std::string::npos) << result.out;
    EXPECT_EQ(watch.Made(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

}  // namespace

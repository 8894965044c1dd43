#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/folder_names.h"

namespace {

namespace fs = std::filesystem;
using test_support::Exists;
using test_support::Read_Bytes;
using test_support::Write_Bytes;

const std::string Url = "https://example.com/";
const std::string Csv_Header = "\"URL\",\"Name\",\"Description\"\r\n";
const std::string Netscape_File = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL><p>\n";

mode_t Mode_Of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Cli_Permissions : public test_support::Cli_Test {
protected:
    // Each command that writes a bookmark file, on `file`.
    static std::vector<std::vector<std::string>> Writes_To(const std::string& file) {
        return {{"add", file, "--format", "CSV", "--url", Url},
                {"new", file, "--format", "CSV"},
                {"register", file, "--format", "CSV"}};
    }
    // The home folder as the system spells it, links resolved.
    std::string Real_Home() const { return fs::canonical(home.Path()).string(); }
};

// A bookmark file kept on a folder that is away for a moment (unmounted,
// syncing) is reached through a link: no write may put a file in the link's
// place, splitting the bookmarks in two.
TEST_F(Cli_Permissions, ALinkIntoAMissingFolderIsRefusedNamingItsFile) {
    const std::string link = home.File("away.csv");
    fs::create_symlink("gone/list.csv", link);
    for (const auto& args : Writes_To(link)) {
        const auto result = Run(args);
        EXPECT_EQ(result.status, 2) << args[0] << ": " << result.err;
        EXPECT_NE(result.err.find(Real_Home() + "/gone/list.csv"), std::string::npos) << args[0] << ": " << result.err;
        EXPECT_EQ(fs::read_symlink(link), "gone/list.csv") << args[0];
        EXPECT_FALSE(Exists(home.File("gone"))) << args[0];
    }
    EXPECT_EQ(Read_Bytes(Settings_File()).find("away.csv"), std::string::npos) << "registered nonetheless";
}

// A link whose file is not there yet gets it where it points, as a plain
// missing file is made; then it is written through the link as before.
TEST_F(Cli_Permissions, ALinkToAFileNotThereYetGetsItsFileWhereItPoints) {
    const auto commands = Writes_To("");
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string folder = "synced " + std::to_string(i);
        fs::create_directory(home.File(folder));
        const std::string link = home.File("list " + std::to_string(i) + ".csv");
        fs::create_symlink(folder + "/list.csv", link);
        auto args = commands[i];
        args[1] = link;
        const auto result = Run(args);
        ASSERT_EQ(result.status, 0) << args[0] << ": " << result.err;
        EXPECT_EQ(fs::read_symlink(link), folder + "/list.csv") << args[0];
        // What a plain missing file gets: the entry added, or the format's template.
        const std::string made = Read_Bytes(home.File(folder + "/list.csv"));
        if (args[0] == "add")
            EXPECT_NE(made.find(Url), std::string::npos) << made;
        else
            EXPECT_EQ(made, Csv_Header) << args[0];
        EXPECT_EQ(test_support::Names_In(home.File(folder)), std::vector<std::string>{"list.csv"}) << args[0];
    }
    Ok({"add", home.File("list 1.csv"), "--format", "CSV", "--url", Url});
    EXPECT_TRUE(fs::is_symlink(home.File("list 1.csv")));
    EXPECT_NE(Read_Bytes(home.File("synced 1/list.csv")).find(Url), std::string::npos);
}

// A file made read-only is left so, whatever the folder allows, and even for
// root: each writer (whole-file and record by record) and registration refuse
// it in the same words.
TEST_F(Cli_Permissions, AReadOnlyFileIsLeftAsItWas) {
    const struct {
        const char* name;
        const char* format;
        std::string bytes;
    } files[] = {{"list.csv", "CSV", Csv_Header}, {"bookmarks.htm", "Netscape", Netscape_File}};
    for (const auto& f : files) {
        const std::string path = home.File(f.name);
        Write_Bytes(path, f.bytes);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"add", path, "--format", f.format, "--url", Url},
              std::vector<std::string>{"register", path, "--format", f.format}}) {
            const auto result = Run(args);
            EXPECT_EQ(result.status, 2) << f.name << " " << args[0] << ": " << result.err;
            EXPECT_NE(result.err.find("cannot be written: the file is read-only"), std::string::npos)
                << f.name << " " << args[0] << ": " << result.err;
            EXPECT_EQ(Read_Bytes(path), f.bytes) << f.name << " " << args[0];
            EXPECT_EQ(Mode_Of(path), 0444u) << f.name << " " << args[0];
        }
    }
    EXPECT_TRUE(test_support::Temporary_Files(home.Path()).empty());
}

// An ordinary user may replace any file in a folder of theirs, also one of
// root's they may only read: that would make root's file the user's.
TEST_F(Cli_Permissions, AnotherUsersFileIsLeftAsItWas) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user and run markstow-cli as an ordinary one";
    const std::string setpriv = "/usr/bin/setpriv";
    if (::access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << setpriv << " is needed to run as an ordinary user";
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(::chown(home.Path().c_str(), Nobody, Nobody), 0);
    const std::string path = home.File("list.csv");
    Write_Bytes(path, Csv_Header);
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const auto result = test_support::Run_Program(
        setpriv,
        {"--reuid=65534", "--regid=65534", "--clear-groups", MARKSTOW_CLI, "add", path, "--format", "CSV", "--url",
         Url},
        {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", home.File("config")}, {"XDG_DATA_HOME", home.File("data")}});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(path + ": cannot be written: the file belongs to another user"), std::string::npos)
        << result.err;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(Read_Bytes(path), Csv_Header);
}

// The settings name every bookmark file the user keeps: they and their folders
// are the user's alone whatever the umask, and those an older version left
// open are closed at the next change.
TEST_F(Cli_Permissions, MarkstowsOwnFilesArePrivate) {
    const mode_t old_mask = ::umask(0);
    const auto first = Run({"settings"});
    const std::vector<mode_t> made{Mode_Of(home.File("config")), Mode_Of(home.File("config/Markstow")),
                                   Mode_Of(Settings_File())};
    ::chmod(home.File("config/Markstow").c_str(), 0755);
    ::chmod(Settings_File().c_str(), 0644);
    const auto second = Run({"register", home.File("list.csv"), "--format", "CSV"});
    ::umask(old_mask);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(made, (std::vector<mode_t>{0700, 0700, 0600})) << "modes in decimal: 448 is 0700, 384 is 0600";
    EXPECT_EQ(Mode_Of(home.File("config/Markstow")), 0700u);
    EXPECT_EQ(Mode_Of(Settings_File()), 0600u);
}

}  // namespace

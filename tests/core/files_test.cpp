#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/run_error.h"
#include "tests/support/run_error_of.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Error_Of;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

TEST(Files, FolderAndNameOfAPath) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/ann/bookmark.htm", "/home/ann", "bookmark.htm"},
        {"bookmark.htm", ".", "bookmark.htm"},
        {"/bookmark.htm", "/", "bookmark.htm"},
        {"./bookmark.htm", ".", "bookmark.htm"},
        {"Favorites/", "Favorites", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::Folder_Of(c.path), c.folder) << c.path;
        EXPECT_EQ(core::File_Name_Of(c.path), c.name) << c.path;
    }
}

// Windows names files without regard to case; the exact name wins over a
// spelling that merely matches, and only ASCII letters fold.
TEST(Files, FindFileIgnoringCase) {
    Temp_Dir dir;
    for (const char* name : {"win.ini", "WIN.INI", "Iexplore.INI", "Caf\xC3\xA9"}) Write_Bytes(dir.File(name), "x");
    const struct {
        const char* asked;
        std::optional<std::string> found;
    } cases[] = {
        {"win.ini", "win.ini"},         {"WIN.INI", "WIN.INI"},        {"iexplore.ini", "Iexplore.INI"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"}, {"CAF\xC3\x89", std::nullopt}, {"missing.ini", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(core::Find_File_Ignoring_Case(dir.Path(), c.asked), c.found) << c.asked;
    EXPECT_EQ(core::Find_File_Ignoring_Case(dir.File("no folder"), "win.ini"), std::nullopt);
}

TEST(Files, DirectoriesAndLinks) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.File("folder"));
    Write_Bytes(dir.File("folder/file"), "x");
    std::filesystem::create_directory_symlink("folder", dir.File("folder link"));

    EXPECT_TRUE(core::Is_Directory(dir.File("folder")));
    EXPECT_TRUE(core::Is_Directory(dir.File("folder link")));
    EXPECT_FALSE(core::Is_Directory(dir.File("folder/file")));
    EXPECT_FALSE(core::Is_Directory(dir.File("missing")));
}

// A writer replaces the file at the end of a chain of links, or makes it there
// when the last link names nothing yet (a folder briefly unmounted); the path
// comes back spelled as far as it exists, so its folder can be told missing.
TEST(Files, ResolveLinkFollowsTheChainToWhereTheFileIsOrIsToBe) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.File("folder"));
    Write_Bytes(dir.File("folder/file"), "x");
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    const struct {
        const char* link;
        const char* names;
    } links[] = {
        {"file link", "folder/file"}, {"chain", "file link"},         {"up and over", "folder/../folder/file"},
        {"dangling", "gone"},         {"dangling chain", "dangling"}, {"into a missing folder", "../nowhere/list.csv"},
        {"loop a", "loop b"},         {"loop b", "loop a"},
    };
    for (const auto& l : links) ASSERT_EQ(::symlink(l.names, dir.File(l.link).c_str()), 0) << l.link;
    const std::string parent = std::filesystem::canonical(dir.File("..")).string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.File("file link"), real + "/folder/file"},
        {dir.File("chain"), real + "/folder/file"},
        {dir.File("up and over"), real + "/folder/file"},
        {dir.File("dangling"), real + "/gone"},
        {dir.File("dangling chain"), real + "/gone"},
        {dir.File("into a missing folder"), parent + "/nowhere/list.csv"},
        {dir.File("folder/file"), dir.File("folder/file")},  // not a link: as it is
        {dir.File("missing"), dir.File("missing")},
        {dir.File("loop a"), dir.File("loop a")},  // opening it fails; nothing is made in its place
    };
    for (const auto& [path, resolved] : cases) EXPECT_EQ(core::Resolve_Link(path), resolved) << path;
}

// The mode bits decide, also for root; another user's file only for whoever
// cannot give the replacement back to its owner.
TEST(Files, WriteProblemNamesWhatMayNotBeReplaced) {
    Temp_Dir dir;
    const bool as_root = ::geteuid() == 0;
    const std::string read_only = dir.File("read only.htm");
    Write_Bytes(read_only, "x");
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    const std::string link = dir.File("link.htm");
    ASSERT_EQ(::symlink("read only.htm", link.c_str()), 0);
    Write_Bytes(dir.File("writable.htm"), "x");
    EXPECT_EQ(core::Write_Problem(read_only), "cannot be written: the file is read-only");
    EXPECT_EQ(core::Write_Problem(link), "cannot be written: the file is read-only");
    EXPECT_EQ(core::Write_Problem(dir.File("writable.htm")), "");
    EXPECT_EQ(core::Write_Problem(dir.File("missing.htm")), "") << "a new file is made";
    if (as_root) {
        const std::string others = dir.File("others.htm");
        Write_Bytes(others, "x");
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
        EXPECT_EQ(core::Write_Problem(others), "") << "root gives the replacement back to its owner";
    }
}

TEST(Files, EnsureFolderOfCreatesOnlyTheFilesFolder) {
    Temp_Dir dir;
    core::Ensure_Folder_Of(dir.File("a/b/settings.ini"));
    EXPECT_TRUE(core::Is_Directory(dir.File("a/b")));
    EXPECT_FALSE(test_support::Exists(dir.File("a/b/settings.ini")));
    core::Ensure_Folder_Of("settings.ini");  // a bare name is in the current folder
    core::Ensure_Folder_Of("/settings.ini");
    Write_Bytes(dir.File("plain"), "x");
    EXPECT_TRUE(Error_Of([&] { core::Ensure_Folder_Of(dir.File("plain/settings.ini")); }));
}

mode_t Mode_Of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for one test.
struct Umask {
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

// Markstow's own folders are private whatever the umask, and one an older
// version left open is closed to others; folders that were there before, and
// a folder the user linked in, keep their mode.
TEST(Files, EnsureOwnFolderOfMakesPrivateFolders) {
    Temp_Dir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const Umask open_to_all(0);
    core::Ensure_Own_Folder_Of(dir.File("config/Markstow/Markstow.ini"));
    EXPECT_EQ(Mode_Of(dir.File("config")), 0700u);
    EXPECT_EQ(Mode_Of(dir.File("config/Markstow")), 0700u);
    EXPECT_EQ(Mode_Of(dir.Path()), 0755u);

    std::filesystem::create_directories(dir.File("old/Markstow"));
    ASSERT_EQ(::chmod(dir.File("old/Markstow").c_str(), 0755), 0);
    core::Ensure_Own_Folder_Of(dir.File("old/Markstow/Bookhold.mkw"));
    EXPECT_EQ(Mode_Of(dir.File("old/Markstow")), 0700u);
    ASSERT_EQ(::chmod(dir.File("old/Markstow").c_str(), 0555), 0);
    core::Ensure_Own_Folder_Of(dir.File("old/Markstow/Bookhold.mkw"));
    EXPECT_EQ(Mode_Of(dir.File("old/Markstow")), 0500u) << "a folder the user closed stays closed to the user";
    EXPECT_EQ(Mode_Of(dir.File("old")), 0777u);

    std::filesystem::create_directory(dir.File("shared"));
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 0755), 0);
    std::filesystem::create_directory_symlink("shared", dir.File("linked"));
    core::Ensure_Own_Folder_Of(dir.File("linked/Markstow.ini"));
    EXPECT_EQ(Mode_Of(dir.File("shared")), 0755u);
}

TEST(Ensure_Directory, CreatesMissingParents) {
    Temp_Dir dir;
    const std::string deep = dir.File("a/b/c");
    core::Ensure_Directory(deep);
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    core::Ensure_Directory(deep);  // already there: nothing to do
    core::Ensure_Directory(deep + "/");
    EXPECT_TRUE(std::filesystem::is_directory(deep));
}

TEST(Ensure_Directory, FailsWhenAPartIsAFile) {
    Temp_Dir dir;
    Write_Bytes(dir.File("plain"), "x");
    for (const std::string& path : {dir.File("plain/sub/deeper"), dir.File("plain")}) {
        const auto error = Error_Of([&] { core::Ensure_Directory(path); });
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->Number(), core::Err_Path_Not_Found) << error->Full_Text();
        EXPECT_NE(error->Detail().find(dir.File("plain")), std::string::npos) << error->Detail();
    }
    EXPECT_EQ(Read_Bytes(dir.File("plain")), "x");
}

// A look at the start of a file reads no more than asked, and a whole short
// file as it is; the limit 0 only tells whether the file is there.
TEST(Files, ReadFileHeadStopsAtTheLimit) {
    Temp_Dir dir;
    std::string large(200 * 1024, 'a');
    large[64 * 1024 - 1] = 'z';  // the last byte of the head
    Write_Bytes(dir.File("large"), large);
    Write_Bytes(dir.File("short"), "short\n");
    Write_Bytes(dir.File("empty"), "");
    const struct {
        const char* name;
        std::size_t limit;
        std::optional<std::string> head;
    } cases[] = {
        {"large", 64 * 1024, large.substr(0, 64 * 1024)},
        {"large", 0, ""},
        {"short", 64 * 1024, "short\n"},
        {"short", 6, "short\n"},
        {"short", 5, "short"},
        {"empty", 64 * 1024, ""},
        {"missing", 64 * 1024, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::Read_File_Head_If_Exists(dir.File(c.name), c.limit), c.head) << c.name << " " << c.limit;
    EXPECT_EQ(core::Read_File_If_Exists(dir.File("large")), large);
    EXPECT_TRUE(Error_Of([&] { core::Read_File_Head_If_Exists(dir.Path(), 16); })) << "a folder is not a file";
}

}  // namespace

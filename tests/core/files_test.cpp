#include "core/files.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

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
    std::filesystem::create_symlink("folder/file", dir.File("file link"));
    std::filesystem::create_symlink("gone", dir.File("dangling"));

    EXPECT_TRUE(core::Is_Directory(dir.File("folder")));
    EXPECT_TRUE(core::Is_Directory(dir.File("folder link")));
    EXPECT_FALSE(core::Is_Directory(dir.File("folder/file")));
    EXPECT_FALSE(core::Is_Directory(dir.File("missing")));

    const std::string real_folder = std::filesystem::canonical(dir.File("folder")).string();
    EXPECT_EQ(core::Resolve_Link(dir.File("file link")), real_folder + "/file");
    EXPECT_EQ(core::Resolve_Link(dir.File("folder/file")), dir.File("folder/file")) << "not a link";
    EXPECT_EQ(core::Resolve_Link(dir.File("dangling")), dir.File("dangling")) << "names nothing yet";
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

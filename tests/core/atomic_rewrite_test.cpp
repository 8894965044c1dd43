#include "core/atomic_rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "core/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/folder_names.h"
#include "tests/support/run_error_of.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Error_Of;
using test_support::Exists;
using test_support::Names_In;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

mode_t Mode_Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

TEST(Temporary_Name_For, ReplacesTheExtensionWithMkw) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/u/bookmark.htm", "/home/u/bookmark.MKW"},
        {"bookmark.htm", "bookmark.MKW"},
        {"/home/u/hotlist", "/home/u/hotlist.MKW"},
        {"/home/u/my.folder/hotlist", "/home/u/my.folder/hotlist.MKW"},
        {"/home/u/a.b.htm", "/home/u/a.b.MKW"},
        {"/home/u/.netscape/bookmarks.html", "/home/u/.netscape/bookmarks.MKW"},
    };
    for (const auto& [path, temporary] : cases) EXPECT_EQ(core::Temporary_Name_For(path), temporary);
}

TEST(Temporary_Name_For, NeverTheFileItself) {
    for (const std::string path : {"/home/u/Bookhold.mkw", "/home/u/list.MKW", "/home/u/x.Mkw"}) {
        const std::string temporary = core::Temporary_Name_For(path);
        EXPECT_FALSE(core::Equal_Ignoring_Case(temporary, path)) << path << " -> " << temporary;
        EXPECT_EQ(temporary.rfind("/home/u/", 0), 0u) << "must stay beside the file: " << temporary;
    }
}

TEST(Atomic_Rewrite, CommitReplacesTheFileAndKeepsItsPermissions) {
    for (const mode_t mode : {0600, 0640, 0751}) {
        Temp_Dir dir;
        const std::string path = dir.File("bookmark.htm");
        Write_Bytes(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        {
            core::Atomic_Rewrite rewrite(path);
            rewrite.Output().WriteRecord("new 1");
            rewrite.Output().WriteRecord("new 2");
            EXPECT_EQ(Read_Bytes(path), "old\r\n") << "the old file stays until Commit";
            rewrite.Commit();
        }
        EXPECT_EQ(Read_Bytes(path), "new 1\r\nnew 2\r\n");
        EXPECT_EQ(Mode_Of(path), mode) << std::oct << mode;
        EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
    }
}

TEST(Atomic_Rewrite, DroppedWithoutCommitLeavesTheOldFile) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    {
        core::Atomic_Rewrite rewrite(path);
        rewrite.Output().WriteRecord("half written");
        rewrite.Output().Sync();
        ASSERT_TRUE(Exists(dir.File("bookmark.MKW"))) << "the rewrite goes to the temporary file";
    }
    EXPECT_EQ(Read_Bytes(path), "old\r\n");
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
}

TEST(Atomic_Rewrite, StaleTemporaryFileIsNotKept) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    Write_Bytes(dir.File("bookmark.MKW"), "left over from a crash\r\n");
    core::Atomic_Rewrite rewrite(path);
    rewrite.Output().WriteRecord("new");
    rewrite.Commit();
    EXPECT_EQ(Read_Bytes(path), "new\r\n");
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
}

TEST(Atomic_Rewrite, WriteFailureLeavesTheOldFileExactly) {
    // Under 64 KiB the output is still buffered when Commit starts, so the
    // failure comes from Commit itself; larger output fails while writing.
    for (const std::size_t size : {20'000u, 500'000u}) {
        Temp_Dir dir;
        const std::string path = dir.File("bookmark.htm");
        const std::string old_bytes = "<DT><A HREF=\"https://example.com/\">Old</A>\r\n\x01\xff\r\n";
        Write_Bytes(path, old_bytes);
        std::optional<core::Run_Error> error;
        {
            test_support::File_Size_Limit limit(4096);
            error = Error_Of([&] {
                core::Atomic_Rewrite rewrite(path);
                rewrite.Output().Write_Bytes(std::string(size, 'n'));
                rewrite.Commit();
            });
        }
        ASSERT_TRUE(error) << size << " bytes past a 4096-byte limit committed without an error";
        EXPECT_EQ(error->Number(), core::Err_Disk_Full) << error->Full_Text();
        EXPECT_NE(error->Detail().find(dir.File("bookmark.MKW")), std::string::npos) << error->Detail();
        EXPECT_EQ(Read_Bytes(path), old_bytes);
        EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
    }
}

TEST(Atomic_Rewrite, LinkStaysALinkAndItsFileIsReplaced) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.File("real"));
    const std::string real = dir.File("real/bookmark.htm");
    Write_Bytes(real, "old\r\n");
    ::chmod(real.c_str(), 0640);
    const std::string link = dir.File("link.htm");
    ASSERT_EQ(::symlink("real/bookmark.htm", link.c_str()), 0);  // relative, as users make them

    core::Write_File_Atomically(link, "new\r\n");

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real/bookmark.htm");
    EXPECT_EQ(Read_Bytes(real), "new\r\n");
    EXPECT_EQ(Mode_Of(real), 0640u);
    EXPECT_EQ(Names_In(dir.Path()), (std::vector<std::string>{"link.htm", "real"}));
    EXPECT_EQ(Names_In(dir.File("real")), std::vector<std::string>{"bookmark.htm"});
}

TEST(Write_File_Atomically, CreatesOrReplacesAndReadsBack) {
    Temp_Dir dir;
    const std::string path = dir.File("settings.ini");
    EXPECT_EQ(core::Read_File_If_Exists(path), std::nullopt);

    const std::string first("[General]\r\nKey=a\0b\r\n", 20);
    core::Write_File_Atomically(path, first);
    EXPECT_EQ(core::Read_File_If_Exists(path), first);

    const std::string large(300'000, 'z');
    core::Write_File_Atomically(path, large);
    EXPECT_EQ(core::Read_File_If_Exists(path), large);

    core::Write_File_Atomically(path, "");
    EXPECT_EQ(core::Read_File_If_Exists(path), std::string());
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"settings.ini"});
}

TEST(Write_File_Atomically, UnreadableOrUnwritablePathsFail) {
    Temp_Dir dir;
    Write_Bytes(dir.File("plain"), "x");
    const std::string under_file = dir.File("plain/settings.ini");

    const auto read_error = Error_Of([&] { core::Read_File_If_Exists(under_file); });
    ASSERT_TRUE(read_error) << "only a missing file reads as nothing";
    EXPECT_NE(read_error->Detail().find(under_file), std::string::npos) << read_error->Detail();
    EXPECT_TRUE(Error_Of([&] { core::Read_File_If_Exists(dir.Path()); })) << "a folder is not a file";

    const auto write_error = Error_Of([&] { core::Write_File_Atomically(under_file, "x"); });
    ASSERT_TRUE(write_error);
    EXPECT_EQ(write_error->Number(), core::Err_Path_Not_Found) << write_error->Full_Text();
    EXPECT_EQ(Read_Bytes(dir.File("plain")), "x");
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

}  // namespace

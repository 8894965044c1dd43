/*
 * Tests the core save helpers on real files in a temporary folder. Atomic_Rewrite writes to a
 * temporary file beside the target and puts it in place only on Commit. Rewrite_File reads, edits
 * and saves, retrying when the file changes meanwhile. Write_File_Atomically saves whole contents,
 * and Read_File_If_Exists reads them back. The cases check temporary names and their removal, kept
 * permissions and owners, links that stay links, refusal of read-only or foreign files, and that a
 * failure leaves the old bytes exactly; errors are caught as core::Run_Error through Error_Of and
 * checked by number and detail.
 */
#include "core/atomic_rewrite.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// Returns the permission bits, setuid, setgid and sticky included, after following links; it
// returns 0 when stat fails, so a missing file compares as mode 0.
mode_t Mode_Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The prefix is the whole file name plus a dot, extension included, so names that differ only in
// extension get different prefixes.
TEST(Temporary_Prefix_For, TheWholeFileNameBesideTheFile) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/u/bookmark.htm", "/home/u/bookmark.htm."},
        {"bookmark.htm", "bookmark.htm."},
        {"/home/u/hotlist", "/home/u/hotlist."},
        {"/home/u/my.folder/hotlist", "/home/u/my.folder/hotlist."},
        {"/home/u/Bookhold.mkw", "/home/u/Bookhold.mkw."},
        // Room is left for the unique part and the extension in a 255-byte name.
        {"/home/u/" + std::string(300, 'n'), "/home/u/" + std::string(244, 'n') + "."},
    };
    // In the last case a 300-byte name is cut to 244 bytes before the dot, while every shorter
    // name here is kept whole.
    for (const auto& [path, prefix] : cases) EXPECT_EQ(core::Temporary_Prefix_For(path), prefix);
}

// Each mode is set on the old file and must come back on the replaced one, with no temporary file
// left in the folder.
TEST(Atomic_Rewrite, CommitReplacesTheFileAndKeepsItsPermissions) {
    for (const mode_t mode : {0600, 0640, 0751}) {
        Temp_Dir dir;
        const std::string path = dir.File("bookmark.htm");
        Write_Bytes(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        {
            core::Atomic_Rewrite rewrite(path);
            // WriteRecord ends each record with CR LF, as the read-back "new 1\r\nnew 2\r\n"
            // shows.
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
        // The record is synced before the temporary files are listed, so dropping the rewrite must
        // remove a temporary that already holds data.
        rewrite.Output().Sync();
        const auto temporary = test_support::Temporary_Files(dir.Path());
        ASSERT_EQ(temporary.size(), 1u) << "the rewrite goes to a temporary file";
        EXPECT_EQ(temporary[0].rfind("bookmark.htm.", 0), 0u) << temporary[0];
    }
    // Destroying the rewrite without Commit removes its temporary file and leaves the old contents
    // in place.
    EXPECT_EQ(Read_Bytes(path), "old\r\n");
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
}

TEST(Atomic_Rewrite, LeftOversOfAKilledSaveOfThatFileAreRemoved) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    // Removed left-overs have the full file name, a dot, six letters or digits and ".MKW". The
    // kept names differ in stem, in the length of that middle part, or in its characters.
    Write_Bytes(dir.File("bookmark.htm.Zz09aB.MKW"), "left over from a crash\r\n");
    Write_Bytes(dir.File("bookmark.htm.k3J9xQ.MKW"), "another one\r\n");
    // Not this file's: another file's temporary, and names that only look alike.
    const std::vector<std::string> others{"bookmark.MKW", "bookmark.csv.Zz09aB.MKW", "bookmark.htm.toolong1.MKW",
                                          "bookmark.htm.ab-cd!.MKW"};
    for (const auto& other : others) Write_Bytes(dir.File(other), "keep\r\n");
    core::Atomic_Rewrite rewrite(path);
    rewrite.Output().WriteRecord("new");
    rewrite.Commit();
    EXPECT_EQ(Read_Bytes(path), "new\r\n");
    std::vector<std::string> expected = others;
    expected.push_back("bookmark.htm");
    std::sort(expected.begin(), expected.end());
    // Only the two left-overs are gone; every look-alike and the committed file remain.
    EXPECT_EQ(Names_In(dir.Path()), expected);
}

TEST(Atomic_Rewrite, FilesSharingAStemNeverShareATemporaryFile) {
    Temp_Dir dir;
    const std::string htm = dir.File("a.htm");
    const std::string csv = dir.File("a.csv");
    Write_Bytes(htm, "<html>\r\n");
    Write_Bytes(csv, "url\r\n");
    {
        // a.htm and a.csv share the stem "a", but their prefixes use the whole name, so the two
        // open rewrites get two separate temporaries.
        core::Atomic_Rewrite first(htm);
        core::Atomic_Rewrite second(csv);  // the same folder's lock, taken again by this thread
        first.Output().WriteRecord("<html> new");
        second.Output().WriteRecord("url,new");
        EXPECT_EQ(test_support::Temporary_Files(dir.Path()).size(), 2u);
        // Committing in the reverse order of creation shows that neither commit depends on the
        // other rewrite having finished.
        second.Commit();
        first.Commit();
    }
    EXPECT_EQ(Read_Bytes(htm), "<html> new\r\n");
    EXPECT_EQ(Read_Bytes(csv), "url,new\r\n");
    EXPECT_EQ(Names_In(dir.Path()), (std::vector<std::string>{"a.csv", "a.htm"}));
}

TEST(Atomic_Rewrite, TemporaryFileHasTheFilesModeAndOwnerFromTheStart) {
    Temp_Dir dir;
    const std::string path = dir.File("private.htm");
    Write_Bytes(path, "secret\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // As root, the file is given a uid and gid other than root's, so the check shows the temporary
    // takes the file's owner and not the running user's; otherwise owner and group are the test's
    // own.
    const bool as_root = ::geteuid() == 0;
    // Run as root, a save must leave the user's file the user's.
    const uid_t owner = as_root ? 4242 : ::geteuid();
    const gid_t group = as_root ? 4343 : ::getegid();
    if (as_root) {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    }
    {
        core::Atomic_Rewrite rewrite(path);
        const auto temporary = test_support::Temporary_Files(dir.Path());
        ASSERT_EQ(temporary.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(dir.File(temporary[0]).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "never readable by others, not even for a moment";
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
        rewrite.Output().WriteRecord("still secret");
        rewrite.Commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
}

// The file is overwritten between the start of the rewrite and Commit, so Commit must notice the
// change and refuse. It keeps the other program's bytes and removes its own temporary.
TEST(Atomic_Rewrite, AFileChangedByAnotherProgramIsNotOverwritten) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    const auto error = Error_Of([&] {
        core::Atomic_Rewrite rewrite(path);
        rewrite.Output().WriteRecord("ours, made from old");
        Write_Bytes(path, "the browser's own save\r\n");
        rewrite.Commit();
    });
    ASSERT_TRUE(error) << "a stale rewrite replaced a file another program had changed";
    EXPECT_NE(error->Detail().find("another program changed the file"), std::string::npos) << error->Detail();
    EXPECT_EQ(Read_Bytes(path), "the browser's own save\r\n");
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
}

TEST(Rewrite_File, EditsAgainWhenTheFileChangesMeanwhileAndGivesUpWhenItKeepsChanging) {
    Temp_Dir dir;
    const std::string path = dir.File("list.csv");
    Write_Bytes(path, "a\n");
    int calls = 0;
    // The first edit call changes the file behind Rewrite_File, so it reads the file again and
    // calls the edit a second time with the new bytes. That second result is the one saved.
    core::Rewrite_File(path, [&](const std::optional<std::string>& bytes) {
        if (++calls == 1) Write_Bytes(path, "a\nfrom another program\n");
        return std::optional<std::string>(bytes.value_or("") + "ours\n");
    });
    // One call lost to the outside change and one saved: 2 calls.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Read_Bytes(path), "a\nfrom another program\nours\n");

    calls = 0;
    const auto error = Error_Of([&] {
        // Every call changes the file, so every attempt finds it changed. After 3 calls
        // Rewrite_File gives up with an error, and the last outside write, "change 3", stays.
        core::Rewrite_File(path, [&](const std::optional<std::string>& bytes) {
            Write_Bytes(path, "change " + std::to_string(++calls) + "\n");
            return std::optional<std::string>(bytes.value_or("") + "ours\n");
        });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Read_Bytes(path), "change 3\n");

    // An edit that gives nothing leaves the file, and a missing file, alone.
    core::Rewrite_File(dir.File("none.csv"), [](const std::optional<std::string>& bytes) {
        // A missing file reaches the edit as an empty optional, not as an empty string.
        EXPECT_FALSE(bytes);
        return std::optional<std::string>();
    });
    EXPECT_FALSE(Exists(dir.File("none.csv")));
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"list.csv"});
}

TEST(Atomic_Rewrite, WriteFailureLeavesTheOldFileExactly) {
    // Under 64 KiB the output is still buffered when Commit starts, so the
    // failure comes from Commit itself; larger output fails while writing.
    for (const std::size_t size : {20'000u, 500'000u}) {
        Temp_Dir dir;
        const std::string path = dir.File("bookmark.htm");
        // The old bytes include CR LF, 0x01 and 0xFF, so an exact comparison would show any
        // re-encoding or cut.
        const std::string old_bytes = "<DT><A HREF=\"https://example.com/\">Old</A>\r\n\x01\xff\r\n";
        Write_Bytes(path, old_bytes);
        std::optional<core::Run_Error> error;
        {
            // The 4096-byte file size limit holds only inside this block, so the read-back and the
            // listing after it are not limited.
            test_support::File_Size_Limit limit(4096);
            error = Error_Of([&] {
                core::Atomic_Rewrite rewrite(path);
                rewrite.Output().Write_Bytes(std::string(size, 'n'));
                rewrite.Commit();
            });
        }
        ASSERT_TRUE(error) << size << " bytes past a 4096-byte limit committed without an error";
        EXPECT_EQ(error->Number(), core::Err_Disk_Full) << error->Full_Text();
        // The detail names the temporary file by its full path, which starts with the target's
        // name and a dot and contains ".MKW"; the listing then shows that temporary was removed.
        EXPECT_NE(error->Detail().find(dir.File("bookmark.htm.")), std::string::npos) << error->Detail();
        EXPECT_NE(error->Detail().find(".MKW"), std::string::npos) << error->Detail();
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

    // Through a relative link, the real file gets the new bytes and keeps its 0640 mode, while the
    // link and its target text stay as they were.
    core::Write_File_Atomically(link, "new\r\n");

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real/bookmark.htm");
    EXPECT_EQ(Read_Bytes(real), "new\r\n");
    EXPECT_EQ(Mode_Of(real), 0640u);
    EXPECT_EQ(Names_In(dir.Path()), (std::vector<std::string>{"link.htm", "real"}));
    EXPECT_EQ(Names_In(dir.File("real")), std::vector<std::string>{"bookmark.htm"});
}

// A link to a file on a folder that is briefly away (unmounted, syncing) must
// not be split from it: the file is made where the link points, or nothing is
// written at all.
TEST(Atomic_Rewrite, ALinkThatNamesNothingYetStaysALink) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.File("real"));
    // list.csv links to chain.csv, which links to real/list.csv, a file not yet made in an
    // existing folder. away.csv links into a folder that does not exist.
    ASSERT_EQ(::symlink("real/list.csv", dir.File("chain.csv").c_str()), 0);
    ASSERT_EQ(::symlink("chain.csv", dir.File("list.csv").c_str()), 0);
    ASSERT_EQ(::symlink("gone/list.csv", dir.File("away.csv").c_str()), 0);
    const auto names = Names_In(dir.Path());

    // The whole chain is followed, the missing target reads as no bytes, and the new file is made
    // at the end of the chain.
    core::Rewrite_File(dir.File("list.csv"), [](const std::optional<std::string>& bytes) {
        EXPECT_FALSE(bytes);
        return std::optional<std::string>("new\r\n");
    });
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("list.csv")), "chain.csv");
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("chain.csv")), "real/list.csv");
    EXPECT_EQ(Read_Bytes(dir.File("real/list.csv")), "new\r\n");
    EXPECT_EQ(Names_In(dir.File("real")), std::vector<std::string>{"list.csv"});

    const auto error = Error_Of([&] { core::Write_File_Atomically(dir.File("away.csv"), "new\r\n"); });
    ASSERT_TRUE(error) << "a link into a missing folder was replaced";
    EXPECT_EQ(error->Number(), core::Err_Path_Not_Found) << error->Full_Text();
    // The detail names the resolved target; canonical resolves the temporary folder the same way,
    // so the expected path matches even when that folder is reached through a link.
    const std::string target = std::filesystem::canonical(dir.Path()).string() + "/gone/list.csv";
    EXPECT_NE(error->Detail().find(target), std::string::npos) << error->Detail();
    EXPECT_EQ(std::filesystem::read_symlink(dir.File("away.csv")), "gone/list.csv");
    // Nothing was made: no missing folder, no temporary, and the link still points where it did.
    EXPECT_EQ(Names_In(dir.Path()), names);
}

// Replacing goes through the folder, which the user may write: the file's own
// mode and owner must be asked. A read-only file stays so even for root.
TEST(Atomic_Rewrite, AReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("bookmark.htm", dir.File("link.htm").c_str()), 0);
    // Three ways to write, directly, through a link, and through Rewrite_File, must each refuse
    // with the same detail naming the real file and not the link.
    const std::vector<std::function<void()>> writes = {
        [&] { core::Write_File_Atomically(path, "new\r\n"); },
        [&] { core::Write_File_Atomically(dir.File("link.htm"), "new\r\n"); },
        [&] {
            core::Rewrite_File(path, [](const std::optional<std::string>&) -> std::optional<std::string> {
                ADD_FAILURE() << "the file was read for a rewrite that cannot be saved";
                return "new\r\n";
            });
        },
    };
    for (const auto& write : writes) {
        const auto error = Error_Of(write);
        ASSERT_TRUE(error) << "a read-only file was replaced";
        EXPECT_EQ(error->Number(), core::Err_Permission_Denied);
        EXPECT_EQ(error->Detail(), path + ": cannot be written: the file is read-only");
        EXPECT_EQ(Read_Bytes(path), "old\r\n");
        EXPECT_EQ(Mode_Of(path), 0444u);
        EXPECT_EQ(Names_In(dir.Path()), (std::vector<std::string>{"bookmark.htm", "link.htm"}));
    }
}

// An ordinary user who may write the folder could replace root's file with
// one of their own; only root can keep a replaced file its owner's.
TEST(Atomic_Rewrite, AnotherUsersFileIsRefusedToAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user and then act as an ordinary one";
    constexpr uid_t Nobody = 65534;
    Temp_Dir dir;
    // The folder belongs to Nobody, so once the child becomes that user it may write the folder
    // but not root's 0644 file.
    ASSERT_EQ(::chown(dir.Path().c_str(), Nobody, Nobody), 0);  // the user's folder
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "root's\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The check runs in a forked child because a process that gives up root cannot get it back,
    // and the parent still needs root to check the result.
    const pid_t child = ::fork();
    if (child == 0) {
        // Extra groups are dropped first, and setgid must come before setuid because after setuid
        // the process can no longer change its group.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(3);
        const auto error = Error_Of([&] { core::Write_File_Atomically(path, "the user's\r\n"); });
        if (!error) ::_exit(1);
        ::_exit(error->Number() == core::Err_Permission_Denied &&
                        error->Detail() == path + ": cannot be written: the file belongs to another user"
                    ? 0
                    : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced; 2: refused with other words; 3: could not become the user";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The file is still root's, with its old bytes, and no temporary is left.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(Read_Bytes(path), "root's\r\n");
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"bookmark.htm"});
}

// The settings, the registry and the holding file list what the user browses
// and keeps: private whatever the umask, also when an older version left one
// open. Their folders are made private as well.
TEST(Atomic_Rewrite, OwnFilesArePrivate) {
    Temp_Dir dir;
    // With umask 0 new files and folders could get wide modes, so the 0600 and 0700 found
    // afterwards come from the code and not from the mask.
    const mode_t old_mask = ::umask(0);
    const std::string held = dir.File("data/Markstow/Bookhold.mkw");
    // With File_Kind::Own the missing data and data/Markstow folders are made along the way, each
    // with mode 0700.
    core::Rewrite_File(
        held, [](const std::optional<std::string>&) { return std::optional<std::string>("held\r\n"); },
        core::File_Kind::Own);
    const std::string settings = dir.File("Markstow.ini");
    Write_Bytes(settings, "[General]\n");
    // A settings file left at 0644 must be tightened to 0600 by the save.
    ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
    core::Write_File_Atomically(settings, "[General]\nKey=1\n", core::File_Kind::Own);
    ::umask(old_mask);

    EXPECT_EQ(Read_Bytes(held), "held\r\n");
    EXPECT_EQ(Mode_Of(held), 0600u);
    EXPECT_EQ(Mode_Of(dir.File("data")), 0700u);
    EXPECT_EQ(Mode_Of(dir.File("data/Markstow")), 0700u);
    EXPECT_EQ(Mode_Of(settings), 0600u);
}

TEST(Write_File_Atomically, CreatesOrReplacesAndReadsBack) {
    Temp_Dir dir;
    const std::string path = dir.File("settings.ini");
    // A missing file reads as nullopt, unlike an empty file.
    EXPECT_EQ(core::Read_File_If_Exists(path), std::nullopt);

    // The explicit length 20 keeps the embedded zero byte and what follows it, which a C string
    // would cut off.
    const std::string first("[General]\r\nKey=a\0b\r\n", 20);
    core::Write_File_Atomically(path, first);
    EXPECT_EQ(core::Read_File_If_Exists(path), first);

    const std::string large(300'000, 'z');
    core::Write_File_Atomically(path, large);
    EXPECT_EQ(core::Read_File_If_Exists(path), large);

    // An empty save leaves an existing empty file, which reads back as an empty string and not as
    // nullopt.
    core::Write_File_Atomically(path, "");
    EXPECT_EQ(core::Read_File_If_Exists(path), std::string());
    EXPECT_EQ(Names_In(dir.Path()), std::vector<std::string>{"settings.ini"});
}

TEST(Write_File_Atomically, UnreadableOrUnwritablePathsFail) {
    Temp_Dir dir;
    Write_Bytes(dir.File("plain"), "x");
    // A path under a regular file, so a part that must be a folder is a file.
    const std::string under_file = dir.File("plain/settings.ini");

    const auto read_error = Error_Of([&] { core::Read_File_If_Exists(under_file); });
    ASSERT_TRUE(read_error) << "only a missing file reads as nothing";
    EXPECT_NE(read_error->Detail().find(under_file), std::string::npos) << read_error->Detail();
    EXPECT_TRUE(Error_Of([&] { core::Read_File_If_Exists(dir.Path()); })) << "a folder is not a file";

    const auto write_error = Error_Of([&] { core::Write_File_Atomically(under_file, "x"); });
    ASSERT_TRUE(write_error);
    // Writing there fails as path not found and leaves the blocking file untouched.
    EXPECT_EQ(write_error->Number(), core::Err_Path_Not_Found) << write_error->Full_Text();
    EXPECT_EQ(Read_Bytes(dir.File("plain")), "x");
}

}  // namespace

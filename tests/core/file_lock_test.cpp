/*
 * Tests the lock that keeps rewrites of one file from overlapping. Forked processes and threads
 * append lines at the same time, and a line count afterwards shows that every edit was kept
 * exactly once. A child that holds a File_Lock until it is killed shows two things: a second
 * writer gives up after the set wait and leaves the file untouched, and a killed holder blocks
 * nobody.
 */
#include "core/file_lock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/run_error.h"
#include "tests/support/folder_names.h"
#include "tests/support/run_error_of.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::Error_Of;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

void Append_Line(const std::string& path, const std::string& line) {
    // A missing file counts as empty and the callback's result becomes the whole new content, so
    // each append is a read followed by a write, and a line is lost if two of these interleave.
    core::Rewrite_File(path, [&](const std::optional<std::string>& bytes) {
        return std::optional<std::string>(bytes.value_or("") + line + "\n");
    });
}

// How often each line stands in the file.
std::map<std::string, int> Line_Counts(const std::string& bytes) {
    std::map<std::string, int> counts;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) ++counts[line];
    return counts;
}

class Lock_Wait_Guard {
public:
    // Keeps the previous wait so that the destructor restores it even when an assertion leaves the
    // scope early.
    explicit Lock_Wait_Guard(std::chrono::milliseconds wait) : before_(core::Lock_Wait()) { core::Set_Lock_Wait(wait); }
    ~Lock_Wait_Guard() { core::Set_Lock_Wait(before_); }

private:
    std::chrono::milliseconds before_;
};

TEST(File_Lock, ConcurrentEditsByThreadsAndProcessesAreAllKept) {
    Temp_Dir dir;
    const std::string path = dir.File("list.txt");
    constexpr int Workers = 6;
    constexpr int Edits = 20;
    std::vector<pid_t> children;
    for (int p = 0; p < Workers; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child catches everything and leaves through _exit, so no exception or destructor
        // runs in its copy of the test process; only its exit status reports failure to the
        // parent.
        if (child == 0) {
            try {
                for (int i = 0; i < Edits; ++i)
                    Append_Line(path, "process " + std::to_string(p) + " line " + std::to_string(i));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < Workers; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Edits; ++i)
                Append_Line(path, "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writing process failed";
    }
    const auto counts = Line_Counts(Read_Bytes(path));
    // Six processes and six threads each add 20 distinct lines, giving 240 keys in all.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(2 * Workers * Edits)) << "edits were lost";
    for (const auto& [line, count] : counts) EXPECT_EQ(count, 1) << line;
    EXPECT_EQ(test_support::Names_In(dir.Path()), std::vector<std::string>{"list.txt"});
}

TEST(File_Lock, AWriterWaitsABoundedTimeAndAKilledHolderBlocksNobody) {
    Temp_Dir dir;
    const std::string path = dir.File("bookmark.htm");
    Write_Bytes(path, "old\r\n");
    int ready[2];
    // The parent blocks on this pipe until the child holds the lock, so the write below cannot get
    // in first.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const core::File_Lock lock(path);
        (void)!::write(ready[1], "x", 1);
        ::pause();  // holds the lock until killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    {
        const Lock_Wait_Guard short_wait(std::chrono::milliseconds(150));
        const auto started = std::chrono::steady_clock::now();
        const auto error = Error_Of([&] { core::Write_File_Atomically(path, "new\r\n"); });
        ASSERT_TRUE(error) << "wrote while another process held the lock";
        // The refused write must have waited at least the 150 ms set above rather than failing at
        // once.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
        EXPECT_NE(error->Detail().find("another Markstow is still writing"), std::string::npos) << error->Detail();
        EXPECT_EQ(Read_Bytes(path), "old\r\n");
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // Once the holder is killed, the same write succeeds with the restored wait.
    core::Write_File_Atomically(path, "new\r\n");
    EXPECT_EQ(Read_Bytes(path), "new\r\n");
}

TEST(File_Lock, AMissingFolderIsReportedForTheFile) {
    Temp_Dir dir;
    const std::string path = dir.File("gone/bookmark.htm");
    // The lock's constructor itself fails when the folder is missing, reporting path-not-found.
    const auto error = Error_Of([&] { core::File_Lock lock(path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), core::Err_Path_Not_Found);
    EXPECT_NE(error->Detail().find(path), std::string::npos) << error->Detail();
}

}  // namespace

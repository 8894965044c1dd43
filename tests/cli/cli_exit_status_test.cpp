// What a script learns from the exit status when the trouble is not its input:
// another writer holding the file, a full disk; and that a command which
// writes nothing never waits for the writers' lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/file_size_limit.h"

namespace {

using test_support::Read_Bytes;
using test_support::Write_Bytes;

// Holds the writers' lock of a folder, as another Markstow writing there does.
class Folder_Held {
public:
    explicit Folder_Held(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_GE(fd_, 0) << folder;
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~Folder_Held() { ::close(fd_); }
    Folder_Held(const Folder_Held&) = delete;
    Folder_Held& operator=(const Folder_Held&) = delete;

private:
    int fd_;
};

class Cli_Exit_Status : public test_support::Cli_Test {};

TEST_F(Cli_Exit_Status, AFileAnotherWriterHoldsIsTryAgainAndReadersDoNotWait) {
    const std::string file = home.File("books/b.htm");
    std::filesystem::create_directories(home.File("books"));
    Ok({"new", file, "--format", "Netscape"});
    const std::string before = Read_Bytes(file);
    {
        const Folder_Held held(home.File("books"));
        const auto result = Run({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--yes"});
        EXPECT_EQ(result.status, 75) << result.err;
        EXPECT_NE(result.err.find("another Markstow is still writing"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Read_Bytes(file), before);

    // Settings read while another copy writes them: read as they stand, at once.
    const Folder_Held held(home.File("config/Markstow"));
    for (const auto& args : {std::vector<std::string>{"decode"}, std::vector<std::string>{"settings"},
                             std::vector<std::string>{"files"}}) {
        const auto started = std::chrono::steady_clock::now();
        const auto result = Run(args, "see http://b.example/ here");
        EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << args[0];
    }
}

TEST_F(Cli_Exit_Status, AFullDiskIsAnInputOutputError) {
    const std::string file = home.File("big.htm");
    Ok({"new", file, "--format", "Netscape"});
    Ok({"settings"});  // the settings are made before the disk fills
    std::string bytes = Read_Bytes(file);
    const std::string padding = "<!-- " + std::string(200 * 1024, 'x') + " -->\n";
    bytes.insert(bytes.find("<html>"), padding);
    Write_Bytes(file, bytes);
    test_support::Program_Result result;
    {
        const test_support::File_Size_Limit cap(64 * 1024);
        result = Run({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--yes"});
    }
    EXPECT_EQ(result.status, 74) << result.err;
    EXPECT_NE(result.err.find("Disk full"), std::string::npos) << result.err;
    EXPECT_EQ(Read_Bytes(file), bytes);
}

}  // namespace

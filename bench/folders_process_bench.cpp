// `markstow-cli folders FILE --format Netscape` on the 100,000-bookmark Netscape
// file, as a process, against the least any program that finds the folders must
// do: `grep -F -c "<H3"` over the same file, also a process. Each iteration runs
// both, one after the other, so both see the same machine; start-up counts for
// both. Both write to a file: a grep whose output is /dev/null stops at the first
// match and reads a few kilobytes, which is no baseline. Listing the folders
// should take at most 2 times the grep (ratio).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/netscape_file.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using bench_support::Bench_Folder;
using bench_support::Folders;

struct Command {
    std::vector<std::string> words;
    std::vector<std::string> environment;  // empty: this process's own
};

// Runs the command to its end with its output in `out`: how long it took, in
// seconds; a command that cannot start or fails stops the benchmark.
double Run_Timed(const Command& command, const std::string& out) {
    std::vector<char*> argv;
    for (const auto& word : command.words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : command.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
                       command.environment.empty() ? environ : envp.data()) != 0)
        std::abort();
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(stop - start).count();
}

std::size_t Line_Count(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    return lines;
}

void Folders_Against_Grep(benchmark::State& run, const Command& folders, const Command& grep, const std::string& out) {
    double folders_seconds = 0;
    double grep_seconds = 0;
    for (auto _ : run) {
        grep_seconds += Run_Timed(grep, out);
        folders_seconds += Run_Timed(folders, out);
    }
    run.counters["grep_ms"] = benchmark::Counter(grep_seconds * 1000, benchmark::Counter::kAvgIterations);
    run.counters["folders_ms"] = benchmark::Counter(folders_seconds * 1000, benchmark::Counter::kAvgIterations);
    run.counters["ratio"] = folders_seconds / grep_seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Folder folder;
    const std::string bookmarks = folder.File("bookmarks.html");
    const std::string out = folder.File("out.txt");
    bench_support::Write_Whole_File(bookmarks, bench_support::Netscape_Bookmark_File());
    const Command folders{
        {MARKSTOW_CLI, "folders", bookmarks, "--format", "Netscape"},
        {"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.File("config"), "XDG_DATA_HOME=" + folder.File("data")}};
    const Command grep{{"grep", "-F", "-c", "<H3", bookmarks}, {}};

    // The first run seeds the settings; both must have found every folder.
    Run_Timed(folders, out);
    if (Line_Count(test_support::Read_Bytes(out)) != Folders + 1) std::abort();
    Run_Timed(grep, out);
    if (test_support::Read_Bytes(out) != std::to_string(Folders) + "\n") std::abort();

    benchmark::AddCustomContext("bookmark_file_bytes", std::to_string(bench_support::Size_Of(bookmarks)));
    benchmark::RegisterBenchmark("Folders_Against_Grep", Folders_Against_Grep, folders, grep, out)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// markstow-cli as a user runs it: whole processes, each against a baseline
// process doing the least that work needs, on the same input in the same run.
//
//   Process_Add      `add` of a bookmark into the 100,000-bookmark Netscape
//                    file (about 21 MB), against a copy of that file: read,
//                    write to a temporary file, fsync, rename over the copy
//                    (this program started again as the child --copy).
//   Process_Folders  `folders` of that file, against `grep -F -c "<H3"` on it.
//   Process_Decode   `decode` of 8 MiB of prose without a URL on standard
//                    input, with the first run's settings (ZivezadIvevu on),
//                    against `grep -F -c "://"` on the same input.
//
// Every process writes to a pipe this program drains, as a script reading the
// output would; markstow-cli runs with settings and data folders of its own.
// Each repetition runs the pair interleaved, the one first and then the other
// first; the ratio reported is the median of the pairs' ratios, the times the
// medians of each side. The goals are in bench/goals.tsv.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "bench/netscape_file.h"
#include "bench/prose.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using bench_support::Bench_Folder;
using bench_support::Folders;

constexpr std::size_t Prose_Size = 8 * 1024 * 1024;
constexpr int Add_Times = 11;

struct Command {
    std::vector<std::string> words;
    std::string input = "/dev/null";  // its standard input
    int expected_status = 0;
};

struct Outcome {
    double seconds = 0;
    std::string out;
};

std::string Program_Path;
std::vector<std::string> Environment;
std::string Error_Log;

// Runs the command to its end with its standard output into a pipe read here:
// how long it took from start to exit, and what it wrote. A command that
// cannot start or ends otherwise than expected stops the bench, since its time
// would measure something else.
Outcome Run(const Command& command) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, command.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, Error_Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const auto& word : command.words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : Environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        std::exit(1);
    }
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) std::abort();
        outcome.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) std::abort();
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != command.expected_status) {
        std::fprintf(stderr, "%s ended with status %d, not %d: %s\n", argv[0], status, command.expected_status,
                     test_support::Read_Bytes(Error_Log).substr(0, 400).c_str());
        std::exit(1);
    }
    return outcome;
}

// ---- The child: the least any program that adds to the file must do.

int Copy_Child(const char* from, const char* to) {
    const std::string temporary = std::string(to) + ".tmp";
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (in < 0 || out < 0) return 1;
    std::vector<char> buffer(bench_support::Buffer_Size);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) return 1;
        if (got == 0) break;
        if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) return 1;
    }
    if (::fsync(out) != 0 || ::close(out) != 0 || ::close(in) != 0) return 1;
    return std::rename(temporary.c_str(), to) == 0 ? 0 : 1;
}

// ---- The pairs

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::map<std::string, double> Ratios;  // by goal key

void Against_Baseline(benchmark::State& state, const std::string& key, const Command& work, const Command& baseline) {
    std::vector<double> work_s;
    std::vector<double> base_s;
    std::vector<double> ratios;
    bool work_first = false;
    for (auto _ : state) {
        double w = 0;
        double b = 0;
        if (work_first) {
            w = Run(work).seconds;
            b = Run(baseline).seconds;
        } else {
            b = Run(baseline).seconds;
            w = Run(work).seconds;
        }
        work_first = !work_first;
        work_s.push_back(w);
        base_s.push_back(b);
        ratios.push_back(w / b);
    }
    state.counters["work_ms"] = Median(work_s) * 1000;
    state.counters["baseline_ms"] = Median(base_s) * 1000;
    state.counters["ratio"] = Ratios[key] = Median(ratios);
}

std::size_t Count_Of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// Stops the bench when a command did not do what it is measured for.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "process_bench: %s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0) return Copy_Child(argv[2], argv[3]);

    const Bench_Folder folder;
    Program_Path = "/proc/" + std::to_string(::getpid()) + "/exe";
    Error_Log = folder.File("errors.txt");
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "MARKSTOW_WINDOWS_DIR" && name != "WINEPREFIX")
            Environment.push_back(text);
    }
    for (const auto& [name, dir] :
         {std::pair{"HOME", "home"}, std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"}})
        Environment.push_back(std::string(name) + "=" + folder.File(dir));

    const std::string bookmarks = folder.File("bookmarks.html");
    const std::string copy = folder.File("copy.html");
    const std::string prose = folder.File("prose.txt");
    bench_support::Write_Whole_File(bookmarks, bench_support::Netscape_Bookmark_File());
    bench_support::Write_Whole_File(prose, bench_support::Prose(Prose_Size, Prose_Size / 50, "is on the shared drive"));

    const std::string cli = MARKSTOW_CLI;
    const std::string url = "https://bench.example/added?a=1&b=2";
    const Command add{{cli, "add", bookmarks, "--format", "Netscape", "--url", url, "--folder",
                       "Folder " + std::to_string(Folders - 2), "--description", "Added by the benchmark"}};
    const Command copy_file{{Program_Path, "--copy", bookmarks, copy}};
    const Command folders{{cli, "folders", bookmarks, "--format", "Netscape"}};
    const Command grep_folders{{"grep", "-F", "-c", "<H3", bookmarks}};
    const Command decode{{cli, "decode"}, prose, 1};                   // no URL found: status 1, as grep's
    const Command grep_decode{{"grep", "-F", "-c", "://"}, prose, 1};  // grep finds nothing: status 1

    // The first runs seed the settings and bring every file into the page
    // cache; each must have done what it is measured for.
    Require(Count_Of(Run(folders).out, "\n") == Folders + 1, "folders did not list every folder");
    Require(Run(grep_folders).out == std::to_string(Folders) + "\n", "grep did not count every folder");
    Require(Run(decode).out.rfind("URL=\nName=\nDescription=", 0) == 0, "decode found something in the prose");
    Require(Run(grep_decode).out == "0\n", "grep found a URL in the prose");
    Run(add);
    Run(copy_file);
    Require(Count_Of(test_support::Read_Bytes(bookmarks), url) == 1, "add did not add the bookmark");
    // The files were just written: their write-back would fall on whichever
    // pair's sync came first, not on the work measured.
    ::sync();

    benchmark::AddCustomContext("bookmark_file_bytes", std::to_string(bench_support::Size_Of(bookmarks)));
    benchmark::AddCustomContext("prose_bytes", std::to_string(bench_support::Size_Of(prose)));
    const auto pair = [](const char* name, const char* key, const Command& work, const Command& baseline, int times) {
        benchmark::RegisterBenchmark(name, Against_Baseline, std::string(key), work, baseline)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(times);
    };
    pair("Process_Add", "process_add", add, copy_file, Add_Times);
    pair("Process_Folders", "process_folders", folders, grep_folders, 21);
    pair("Process_Decode", "process_decode", decode, grep_decode, 11);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::size_t added = Count_Of(test_support::Read_Bytes(bookmarks), url);
    Require(added == 1 + (Ratios.count("process_add") ? Add_Times : 0), "add did not add every bookmark");
    for (const auto& [key, ratio] : Ratios)
        bench_support::Report_Ratio(key, ratio, "median of interleaved pairs, wall");
    return 0;
}

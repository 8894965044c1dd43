// The multiple-URL pane's span finder and the modern URL finder on a large
// real bookmark export (a 1.2 MB Delicious export of some 6,000 links, from the
// shared real fixtures), against linkify-it finding the links of the same file
// under Node, run by this bench as a child process once its own figures are
// in: how many times as long linkify-it takes (the goals in bench/goals.tsv).
// All sides are wall time per pass over the whole text, already in memory; the
// modern finder's pass finds every link in turn, as linkify-it's match does.
//
// The Node side needs node and its locked packages, installed beside the script:
//   npm ci --prefix bench/linkify
// Without them the bench says so and shows its own figures only.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/mean_times.h"
#include "capture/modern_finder.h"
#include "capture/url_spans.h"
#include "tests/capture/first_run_tables.h"

extern char** environ;

namespace {

const std::string Export_File = std::string(MARKSTOW_REAL_FIXTURES) + "/netscape/delicious_export_large_1.2MB.html";
const std::string Linkify_Dir = MARKSTOW_LINKIFY_DIR;
constexpr const char* Linkify_Seconds = "3";

std::optional<std::string> Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Find_Spans(benchmark::State& state, const std::string& text) {
    const capture::Resource_Tables tables = test_support::First_Run_Tables();
    std::vector<capture::Text_Span> spans;
    for (auto _ : state) {
        spans = capture::Find_URL_Spans(text, tables);
        benchmark::DoNotOptimize(spans.data());
    }
    if (spans.empty()) state.SkipWithError("no spans found");
    state.counters["spans"] = static_cast<double>(spans.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Find_Links(benchmark::State& state, const std::string& text) {
    const capture::Modern_Finder finder(test_support::First_Run_Tables().Resources);
    std::vector<capture::Found_Link> links;
    for (auto _ : state) {
        links = finder.Find_All(text);
        benchmark::DoNotOptimize(links.data());
    }
    if (links.empty()) state.SkipWithError("no links found");
    state.counters["links"] = static_cast<double>(links.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The least any search must do: one pass over the text for one byte.
void Find_Byte(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(text.find('\x01'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The child's standard output, or nothing when it could not run or failed.
std::optional<std::string> Output_Of(const std::vector<std::string>& command) {
    // Both ends close in the child; only the copy made its standard output stays.
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

// The number after "key=" in the line, or a negative one.
double Field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key + "=");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + key.size() + 1);
}

void Compare_With_Linkify(double spans_seconds, std::optional<double> finder_seconds) {
    std::printf("\nFind_URL_Spans: %.3f ms per pass\n", spans_seconds * 1e3);
    if (finder_seconds) std::printf("Modern_Finder:  %.3f ms per pass\n", *finder_seconds * 1e3);
    const std::string script = Linkify_Dir + "/linkify_bench.js";
    if (!std::filesystem::exists(Linkify_Dir + "/node_modules/linkify-it/package.json")) {
        std::printf("linkify-it: skipped, not installed (npm ci --prefix bench/linkify)\n");
        return;
    }
    const std::optional<std::string> line = Output_Of({"node", script, Export_File, Linkify_Seconds});
    const double linkify_ms = line ? Field(*line, "mean_ms") : -1;
    if (linkify_ms <= 0) {
        std::printf("linkify-it: skipped, node did not run the script (%s)\n", script.c_str());
        return;
    }
    std::printf("linkify-it:     %.3f ms per pass (%.0f links)\n", linkify_ms, Field(*line, "links"));
    bench_support::Report_Ratio("span_linkify_vs_spans", linkify_ms / (spans_seconds * 1e3),
                                "linkify-it / Find_URL_Spans, wall");
    if (finder_seconds)
        bench_support::Report_Ratio("modern_finder_vs_linkify", linkify_ms / (*finder_seconds * 1e3),
                                    "linkify-it / Modern_Finder::Find_All, wall");
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> text = Read_File(Export_File);
    if (!text) {
        std::printf("span_bench: skipped, no real fixture at %s\n", Export_File.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("Find_Byte/delicious_export", Find_Byte, *text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Find_URL_Spans/delicious_export", Find_Spans, *text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Modern_Finder/delicious_export", Find_Links, *text)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const auto spans = reporter.Seconds("Find_URL_Spans/delicious_export"))
        Compare_With_Linkify(*spans, reporter.Seconds("Modern_Finder/delicious_export"));
    return 0;
}

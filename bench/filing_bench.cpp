// Reading a large bookmark file record by record with core::Filing, against the
// least any line reader must do: read the same file from disk into a buffer and
// find its line feeds with memchr. The goals are in bench/goals.tsv.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "bench/mean_times.h"

namespace {

using bench_support::Bench_Folder;
using bench_support::Buffer_Size;
using bench_support::Count_Records;
using bench_support::Size_Of;
using bench_support::Stream_File;
using bench_support::Write_Whole_File;

constexpr std::size_t Target_Size = 20 * 1024 * 1024;

// A Netscape-style bookmark file: nested folders of bookmarks, a few long
// titles and descriptions, and now and then a line longer than a read buffer.
std::string Bookmark_File(const std::string& line_end) {
    std::string text;
    text.reserve(Target_Size + 1024 * 1024);
    const auto line = [&](const std::string& s) { text += s + line_end; };
    line("<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    line("<!-- This is an automatically generated file. -->");
    line("<TITLE>Bookmarks</TITLE>");
    line("<H1>Bookmarks</H1>");
    line("<DL><p>");
    std::uint32_t seed = 2024;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    long long date = 946684800;
    for (std::size_t n = 0, depth = 1; text.size() < Target_Size; ++n) {
        date += next(5000);
        const std::string when = std::to_string(date);
        if (n % 40 == 0 && depth < 6) {
            line(std::string(depth * 4, ' ') + "<DT><H3 ADD_DATE=\"" + when + "\">Folder " + std::to_string(n) +
                 "</H3>");
            line(std::string(depth * 4, ' ') + "<DL><p>");
            ++depth;
        } else if (n % 40 == 39 && depth > 1) {
            --depth;
            line(std::string(depth * 4, ' ') + "</DL><p>");
        }
        std::string title = "Title " + std::to_string(n);
        if (n % 97 == 0) title += " " + std::string(200 + next(4000), 'T');
        if (n % 50'000 == 7) title += " " + std::string(300'000, 'L');  // longer than the read buffer
        line(std::string(depth * 4, ' ') + "<DT><A HREF=\"https://example.com/page/" + std::to_string(n) +
             "?ref=" + std::to_string(next(100000)) + "\" ADD_DATE=\"" + when + "\" LAST_VISIT=\"" + when + "\">" +
             title + "</A>");
        if (n % 13 == 0) line("<DD>A description of page " + std::to_string(n) + " " + std::string(next(300), 'd'));
    }
    line("</DL><p>");
    return text;
}

struct Bench_Files {
    std::string crlf;
    std::string lf;
};

Bench_Files Make_Files(const Bench_Folder& folder) {
    Bench_Files files{folder.File("bookmark-crlf.htm"), folder.File("bookmark-lf.htm")};
    for (const auto& [path, ending] : {std::pair{files.crlf, "\r\n"}, std::pair{files.lf, "\n"}})
        Write_Whole_File(path, Bookmark_File(ending));
    return files;
}

// Line feeds in the file, read from disk in buffer-sized pieces.
std::size_t Count_With_Memchr(const std::string& path, std::vector<char>& buffer) {
    std::size_t lines = 0;
    Stream_File(path, buffer, [&lines](std::string_view piece) {
        const char* at = piece.data();
        const char* const end = at + piece.size();
        while (const void* hit = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++lines;
            at = static_cast<const char*>(hit) + 1;
        }
    });
    return lines;
}

void Filing_Read(benchmark::State& state, const std::string& path) {
    const auto size = Size_Of(path);
    std::vector<char> buffer(Buffer_Size);
    // Both passes must see the same lines (every line of the file ends), or the
    // comparison means nothing.
    if (Count_Records(path) != Count_With_Memchr(path, buffer)) state.SkipWithError("record counts differ");
    std::size_t records = 0;
    for (auto _ : state) records = Count_Records(path);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["records"] = static_cast<double>(records);
}

void Memchr_Baseline(benchmark::State& state, const std::string& path) {
    const auto size = Size_Of(path);
    std::vector<char> buffer(Buffer_Size);
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = Count_With_Memchr(path, buffer);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["records"] = static_cast<double>(lines);
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Folder folder;
    const Bench_Files files = Make_Files(folder);
    for (const auto& [name, path] : {std::pair{"CRLF", files.crlf}, std::pair{"LF", files.lf}}) {
        benchmark::RegisterBenchmark((std::string("Memchr_Baseline/") + name).c_str(), Memchr_Baseline, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Filing_Read/") + name).c_str(), Filing_Read, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    // Both read from the page cache: CPU time is what differs, and a busy
    // machine disturbs it less than wall time.
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::Report_Ratio(reporter, "filing_read_crlf", "Filing_Read/CRLF", "Memchr_Baseline/CRLF", "CPU");
    bench_support::Report_Ratio(reporter, "filing_read_lf", "Filing_Read/LF", "Memchr_Baseline/LF", "CPU");
    return 0;
}

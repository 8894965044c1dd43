// Reading a large bookmark file record by record with core::Filing, against the
// least any line reader must do: read the same file from disk into a buffer and
// find its line feeds with memchr. Filing should stay within 3 times the baseline.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/filing.h"

namespace {

constexpr std::size_t Target_Size = 20 * 1024 * 1024;
constexpr std::size_t Buffer_Size = 128 * 1024;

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
            line(std::string(depth * 4, ' ') + "<DT><H3 ADD_DATE=\"" + when + "\">Folder " + std::to_string(n) + "</H3>");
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
             "?ref=" + std::to_string(next(100000)) + "\" ADD_DATE=\"" + when + "\" LAST_VISIT=\"" + when +
             "\">" + title + "</A>");
        if (n % 13 == 0) line("<DD>A description of page " + std::to_string(n) + " " + std::string(next(300), 'd'));
    }
    line("</DL><p>");
    return text;
}

struct Bench_Files {
    std::string folder;
    std::string crlf;
    std::string lf;
};

Bench_Files Make_Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "markstow-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Bench_Files files{pattern, pattern + "/bookmark-crlf.htm", pattern + "/bookmark-lf.htm"};
    for (const auto& [path, ending] : {std::pair{files.crlf, "\r\n"}, std::pair{files.lf, "\n"}}) {
        std::ofstream out(path, std::ios::binary);
        out << Bookmark_File(ending);
        if (!out) std::abort();
    }
    return files;
}

std::size_t Count_With_Filing(const std::string& path) {
    core::Filing file;
    file.FileName(path);
    file.OpenForRead();
    std::string record;
    std::size_t records = 0;
    while (!file.EndOfFile()) {
        file.ReadRecord(record);
        benchmark::DoNotOptimize(record.data());
        ++records;
    }
    file.CloseFile();
    return records;
}

// Line feeds in the file, read from disk in buffer-sized pieces.
std::size_t Count_With_Memchr(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::size_t lines = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        const char* at = buffer.data();
        const char* const end = at + got;
        while (const void* hit = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++lines;
            at = static_cast<const char*>(hit) + 1;
        }
    }
    ::close(fd);
    return lines;
}

void Filing_Read(benchmark::State& state, const std::string& path) {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::vector<char> buffer(Buffer_Size);
    // Both passes must see the same lines (every line of the file ends), or the
    // comparison means nothing.
    if (Count_With_Filing(path) != Count_With_Memchr(path, buffer)) state.SkipWithError("record counts differ");
    std::size_t records = 0;
    for (auto _ : state) records = Count_With_Filing(path);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["records"] = static_cast<double>(records);
}

void Memchr_Baseline(benchmark::State& state, const std::string& path) {
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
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
    const Bench_Files files = Make_Files();
    for (const auto& [name, path] : {std::pair{"CRLF", files.crlf}, std::pair{"LF", files.lf}}) {
        benchmark::RegisterBenchmark((std::string("Memchr_Baseline/") + name).c_str(), Memchr_Baseline, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Filing_Read/") + name).c_str(), Filing_Read, path)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(files.folder, ignored);
    return 0;
}

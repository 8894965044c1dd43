// Adding a bookmark to the last folder of a 10 MB Opera hot list, against a
// plain copy of the same file streamed in read-buffer-sized pieces: into a
// temporary file synced and renamed over the copy as the store's rewrite does
// (Plain_Copy_Synced), and straight into the copy without a sync (Plain_Copy).
// The store reads every line, checks every count and trims every line. The
// goal is in bench/goals.tsv.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "stores/opera.h"

namespace {

using bench_support::Bench_Folder;
using bench_support::Buffer_Size;
using bench_support::Quiet_Services;
using bench_support::Size_Of;
using bench_support::Stream_File;
using bench_support::Streamed_Synced_Copy;
using bench_support::Write_Whole_File;

constexpr std::size_t Target_Size = 10 * 1024 * 1024;

// A hot list of 1,000 folders of bookmarks with titles and addresses of mixed
// length, some items of several lines, and counts padded now and then.
std::string Hot_List(std::size_t& folders_out) {
    std::string folders_text;
    folders_text.reserve(Target_Size + 1024 * 1024);
    std::uint32_t seed = 1997;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const auto line = [&](const std::string& s) { folders_text += s + "\r\n"; };
    std::size_t folders = 0;
    const std::size_t items_per_folder = 100;
    while (folders_text.size() < Target_Size) {
        ++folders;
        line("Folder " + std::to_string(folders));
        line(folders % 7 == 0 ? " " + std::to_string(items_per_folder) + " " : std::to_string(items_per_folder));
        for (std::size_t item = 0; item < items_per_folder; ++item) {
            line("Title of page " + std::to_string(item) + " " + std::string(next(40), 't'));
            const bool several = item % 25 == 0;
            line(several ? "2" : "1");
            line("http://example.com/folder/" + std::to_string(folders) + "/page/" + std::to_string(item) +
                 "?q=" + std::string(next(60), 'q'));
            if (several) line("  second line  ");
        }
    }
    folders_out = folders;
    return "Opera Hot List Version 1.0\r\n0\r\n" + std::to_string(folders) + "\r\n" + folders_text;
}

struct Bench_Files {
    std::string hot_list;
    std::string copy;
    std::string last_folder;
};

Bench_Files Make_Files(const Bench_Folder& folder) {
    Bench_Files files{folder.File("hotlist.adr"), folder.File("copy.adr"), {}};
    std::size_t folders = 0;
    Write_Whole_File(files.hot_list, Hot_List(folders));
    files.last_folder = "Folder " + std::to_string(folders);
    return files;
}

void Add_To_Last_Folder(benchmark::State& run, const Bench_Files& files) {
    Quiet_Services services;
    stores::Bookmark_State state;
    state.Current_File = files.hot_list;
    state.Current_Section = files.last_folder;
    for (auto _ : run) {
        stores::Write_URL_to_Opera(services.context, state, "Benchmark page\r\n1\r\nhttp://bench.test/",
                                   state.Current_File, state.Current_Section);
        if (state.Write_Failed || !services.dialogs.shown.empty()) {
            run.SkipWithError("the bookmark was not added");
            break;
        }
    }
    run.SetBytesProcessed(run.iterations() * Size_Of(files.hot_list));
}

void Plain_Copy_Synced(benchmark::State& run, const Bench_Files& files) {
    std::vector<char> buffer(Buffer_Size);
    for (auto _ : run) Streamed_Synced_Copy(files.hot_list, files.copy, buffer);
    run.SetBytesProcessed(run.iterations() * Size_Of(files.hot_list));
}

void Plain_Copy(benchmark::State& run, const Bench_Files& files) {
    std::vector<char> buffer(Buffer_Size);
    for (auto _ : run) {
        const int out = ::open(files.copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) std::abort();
        Stream_File(files.hot_list, buffer, [out](std::string_view piece) {
            if (::write(out, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) std::abort();
        });
        ::close(out);
    }
    run.SetBytesProcessed(run.iterations() * Size_Of(files.hot_list));
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Folder folder;
    const Bench_Files files = Make_Files(folder);
    benchmark::RegisterBenchmark("Plain_Copy", Plain_Copy, files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Plain_Copy_Synced", Plain_Copy_Synced, files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Opera_Add_To_Last_Folder", Add_To_Last_Folder, files)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Wall time: the sync is part of what the user waits for.
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::Report_Ratio(reporter, "opera_add", "Opera_Add_To_Last_Folder", "Plain_Copy_Synced", "wall");
    return 0;
}

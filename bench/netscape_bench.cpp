// A Netscape bookmark file of 100,000 bookmarks in 2,000 nested folders (about
// 20 MB). Adding a bookmark to a folder near the end is measured against plain
// copies of the same file that replace the copy with the same sync and rename
// the store's rewrite does: read whole first (Plain_Copy_Synced), or streamed in
// 128 KB reads with no 20 MB buffer (Plain_Copy_Streamed_Synced, the tightest);
// Plain_Copy is the whole-file copy without the sync. Listing the folders is
// measured against one read pass of the file record by record (Read_Pass, the
// least a line reader does) and as raw bytes into one buffer (Read_Pass_Raw).
// Lock_And_Checks is what keeps concurrent saves safe, alone: the folder's lock,
// the look for left-over temporary files, the file's stamp before and after,
// and giving the temporary file its owner and mode, as a share of
// Netscape_Add_Near_The_End. The goals are in bench/goals.tsv.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "bench/netscape_file.h"
#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "stores/store_dispatch.h"

namespace {

using bench_support::Bench_Folder;
using bench_support::Buffer_Size;
using bench_support::Count_Records;
using bench_support::Folders;
using bench_support::Quiet_Services;
using bench_support::Size_Of;
using bench_support::Streamed_Synced_Copy;
using bench_support::Write_Whole_File;

struct Bench_Files {
    std::string bookmarks;
    std::string copy;
};

Bench_Files Make_Files(const Bench_Folder& folder) {
    Bench_Files files{folder.File("bookmarks.html"), folder.File("copy.html")};
    Write_Whole_File(files.bookmarks, bench_support::Netscape_Bookmark_File());
    return files;
}

stores::Bookmark_State Netscape_State(const Bench_Files& files) {
    stores::Bookmark_State state;
    state.Current_File = files.bookmarks;
    state.Current_Format = "Netscape";
    state.Format_Flags = 94;
    return state;
}

// The third folder of the last group: two levels down, its body ends a few
// hundred lines before the end of the file.
void Add_Near_The_End(benchmark::State& run, const Bench_Files& files) {
    Quiet_Services services;
    stores::Bookmark_State state = Netscape_State(files);
    state.Current_Section = "Folder " + std::to_string(Folders - 2);
    state.Bookmark_URL = "https://bench.example/added?a=1&b=2";
    state.Bookmark_Description = "Added by the benchmark";
    for (auto _ : run) {
        stores::Write_URL_to_Bookmark(services.context, state);
        if (state.Write_Failed || !services.dialogs.shown.empty()) {
            run.SkipWithError("the bookmark was not added");
            break;
        }
    }
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void List_Folders(benchmark::State& run, const Bench_Files& files) {
    Quiet_Services services;
    const stores::Bookmark_State state = Netscape_State(files);
    stores::Folder_List folders;
    for (auto _ : run) {
        stores::Read_Headers(services.context, state, folders);
        benchmark::DoNotOptimize(folders.data());
    }
    if (folders.size() != Folders + 1) run.SkipWithError("not every folder was listed");
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Lock_And_Checks(benchmark::State& run, const Bench_Files& files) {
    const int scratch = ::open(files.copy.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (scratch < 0) std::abort();
    for (auto _ : run) {
        const core::File_Lock lock(files.bookmarks);
        core::Remove_Left_Overs(files.bookmarks);
        const core::File_Stamp before = core::Stamp_Of(files.bookmarks);
        struct stat st {};
        if (::stat(files.bookmarks.c_str(), &st) != 0 || ::fchown(scratch, st.st_uid, st.st_gid) != 0 ||
            ::fchmod(scratch, st.st_mode & 07777) != 0)
            std::abort();
        benchmark::DoNotOptimize(before == core::Stamp_Of(files.bookmarks));
    }
    ::close(scratch);
}

void Read_Pass(benchmark::State& run, const Bench_Files& files) {
    for (auto _ : run) benchmark::DoNotOptimize(Count_Records(files.bookmarks));
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Read_Pass_Raw(benchmark::State& run, const Bench_Files& files) {
    for (auto _ : run) benchmark::DoNotOptimize(core::Read_File_If_Exists(files.bookmarks)->size());
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Plain_Copy_Synced(benchmark::State& run, const Bench_Files& files) {
    for (auto _ : run) core::Write_File_Atomically(files.copy, core::Read_File_If_Exists(files.bookmarks).value());
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Plain_Copy_Streamed_Synced(benchmark::State& run, const Bench_Files& files) {
    std::vector<char> buffer(Buffer_Size);
    for (auto _ : run) Streamed_Synced_Copy(files.bookmarks, files.copy, buffer);
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Plain_Copy(benchmark::State& run, const Bench_Files& files) {
    for (auto _ : run) Write_Whole_File(files.copy, core::Read_File_If_Exists(files.bookmarks).value());
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Folder folder;
    const Bench_Files files = Make_Files(folder);
    benchmark::AddCustomContext("bookmark_file_bytes", std::to_string(Size_Of(files.bookmarks)));
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Plain_Copy", Plain_Copy, files)->Unit(ms);
    benchmark::RegisterBenchmark("Plain_Copy_Synced", Plain_Copy_Synced, files)->Unit(ms);
    benchmark::RegisterBenchmark("Plain_Copy_Streamed_Synced", Plain_Copy_Streamed_Synced, files)->Unit(ms);
    benchmark::RegisterBenchmark("Netscape_Add_Near_The_End", Add_Near_The_End, files)->Unit(ms);
    benchmark::RegisterBenchmark("Lock_And_Checks", Lock_And_Checks, files)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Read_Pass_Raw", Read_Pass_Raw, files)->Unit(ms);
    benchmark::RegisterBenchmark("Read_Pass", Read_Pass, files)->Unit(ms);
    benchmark::RegisterBenchmark("Netscape_List_Folders", List_Folders, files)->Unit(ms);
    benchmark::Initialize(&argc, argv);
    // Wall time: the sync is part of what the user waits for.
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto report = [&reporter](const char* key, const char* work, const char* baseline) {
        bench_support::Report_Ratio(reporter, key, work, baseline, "wall");
    };
    report("netscape_add_vs_synced_copy", "Netscape_Add_Near_The_End", "Plain_Copy_Synced");
    report("netscape_add_vs_streamed_copy", "Netscape_Add_Near_The_End", "Plain_Copy_Streamed_Synced");
    report("netscape_list_folders", "Netscape_List_Folders", "Read_Pass");
    report("netscape_lock_and_checks", "Lock_And_Checks", "Netscape_Add_Near_The_End");
    return 0;
}

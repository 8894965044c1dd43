// Adding a bookmark to the last folder of a 10 MB Opera hot list, against a
// plain copy of the same file streamed in read-buffer-sized pieces: into a
// temporary file synced and renamed over the copy as the store's rewrite does
// (Plain_Copy_Synced), and straight into the copy without a sync (Plain_Copy).
// The store reads every line, checks every count and trims every line, and
// should stay within 2 times the synced copy.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/atomic_rewrite.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ini_files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "settings/options.h"
#include "stores/opera.h"
#include "stores/store_context.h"

namespace {

constexpr std::size_t Target_Size = 10 * 1024 * 1024;
constexpr std::size_t Buffer_Size = 128 * 1024;

class Silent_Dialogs : public platform::Dialogs {
public:
    platform::Answer Show(const platform::Message&) override {
        ++shown;
        return platform::Answer::Ok;
    }
    int shown = 0;
};

class Still_Clock : public platform::Clock {
public:
    std::int64_t Unix_Time() const override { return 857916309; }
    platform::Calendar_Time Local_Time() const override { return {1997, 3, 9, 14, 5, 9, 0}; }
};

class No_Processes : public platform::Processes {
public:
    bool Is_Running(const std::vector<std::string>&) const override { return false; }
};

class Empty_Registry : public platform::Registry {
public:
    bool Key_Exists(platform::Registry_Root, const std::string&) const override { return false; }
    std::optional<platform::Registry_Value> Query(platform::Registry_Root, const std::string&,
                                                  const std::string&) const override {
        return std::nullopt;
    }
    std::vector<std::string> Sub_Keys(platform::Registry_Root, const std::string&) const override { return {}; }
    void Set_String(platform::Registry_Root, const std::string&, const std::string&, const std::string&) override {}
    void Set_Number(platform::Registry_Root, const std::string&, const std::string&, std::uint32_t) override {}
    std::string Expand(const std::string& text) const override { return text; }
};

class No_Ini_Files : public platform::Ini_Files {
public:
    std::string Read_String(const std::string&, const std::string&, const std::string&,
                            const std::string& default_value) const override {
        return default_value;
    }
    void Write_String(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};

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
    std::string folder;
    std::string hot_list;
    std::string copy;
    std::string last_folder;
};

Bench_Files Make_Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "markstow-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    Bench_Files files{pattern, pattern + "/hotlist.adr", pattern + "/copy.adr", {}};
    std::size_t folders = 0;
    std::ofstream out(files.hot_list, std::ios::binary);
    out << Hot_List(folders);
    if (!out) std::abort();
    files.last_folder = "Folder " + std::to_string(folders);
    return files;
}

void Add_To_Last_Folder(benchmark::State& run, const Bench_Files& files) {
    Silent_Dialogs dialogs;
    Still_Clock clock;
    settings::Options options;
    No_Processes processes;
    Empty_Registry registry;
    No_Ini_Files ini_files;
    stores::Store_Context context{dialogs, clock, options, processes, registry, ini_files, "", {}, 1};
    stores::Bookmark_State state;
    state.Current_File = files.hot_list;
    state.Current_Section = files.last_folder;
    for (auto _ : run) {
        stores::Write_URL_to_Opera(context, state, "Benchmark page\r\n1\r\nhttp://bench.test/", state.Current_File,
                                   state.Current_Section);
        if (state.Write_Failed || dialogs.shown) {
            run.SkipWithError("the bookmark was not added");
            break;
        }
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(files.hot_list)));
}

// Streams the file in read-buffer-sized pieces into `write`.
template <class Write>
void Stream(const std::string& path, std::vector<char>& buffer, Write&& write) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
}

void Plain_Copy_Synced(benchmark::State& run, const Bench_Files& files) {
    std::vector<char> buffer(Buffer_Size);
    for (auto _ : run) {
        core::Atomic_Rewrite copy(files.copy);
        Stream(files.hot_list, buffer, [&copy](std::string_view piece) { copy.Output().Write_Bytes(piece); });
        copy.Commit();
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(files.hot_list)));
}

void Plain_Copy(benchmark::State& run, const Bench_Files& files) {
    std::vector<char> buffer(Buffer_Size);
    for (auto _ : run) {
        const int out = ::open(files.copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) std::abort();
        Stream(files.hot_list, buffer, [out](std::string_view piece) {
            if (::write(out, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) std::abort();
        });
        ::close(out);
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(files.hot_list)));
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Files files = Make_Files();
    benchmark::RegisterBenchmark("Plain_Copy", Plain_Copy, files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Plain_Copy_Synced", Plain_Copy_Synced, files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Opera_Add_To_Last_Folder", Add_To_Last_Folder, files)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(files.folder, ignored);
    return 0;
}

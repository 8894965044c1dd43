// A Chromium-family bookmark file of 100,000 bookmarks in 1,000 folders under
// the bookmark bar and the other bookmarks (about 60 MB of JSON, laid out as
// the browser lays it out). Adding a bookmark to the last folder
// (Chromium_Add) reads the file, checks its structure and checksum, inserts the
// node, recomputes the checksum and replaces the file with a synced rename. It
// is measured against what any change through the JSON library costs at least:
// parsing the file, writing it out again and replacing a copy with the same
// sync and rename (Json_Parse_Dump_Synced). The goal is in bench/goals.tsv.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "core/atomic_rewrite.h"
#include "stores/chromium.h"
#include "stores/formats.h"

namespace {

using bench_support::Bench_Folder;
using bench_support::Quiet_Services;
using bench_support::Size_Of;
using bench_support::Write_Whole_File;
using Json = nlohmann::ordered_json;

constexpr int Folders = 1000;
constexpr int Per_Folder = 100;

Json Node(int id, const std::string& type) {
    Json node = Json::object();
    if (type == "folder") node["children"] = Json::array();
    node["date_added"] = "13340000000000000";
    node["date_last_used"] = "0";
    if (type == "folder") node["date_modified"] = "13340000000000000";
    char guid[40];
    std::snprintf(guid, sizeof guid, "6f3a1c2e-0d4b-4c5e-9f10-%012d", id);
    node["guid"] = guid;
    node["id"] = std::to_string(id);
    return node;
}

std::string Bookmark_File() {
    int id = 3;
    Json roots = Json::object();
    const char* keys[] = {"bookmark_bar", "other", "synced"};
    const char* titles[] = {"Bookmarks bar", "Other bookmarks", "Mobile bookmarks"};
    for (int r = 0; r < 3; ++r) {
        Json root = Node(r + 1, "folder");
        root["name"] = titles[r];
        root["type"] = "folder";
        roots[keys[r]] = std::move(root);
    }
    for (int f = 0; f < Folders; ++f) {
        Json folder = Node(++id, "folder");
        folder["name"] = "Folder " + std::to_string(f);
        folder["type"] = "folder";
        for (int b = 0; b < Per_Folder; ++b) {
            const std::string n = std::to_string(f * Per_Folder + b);
            Json url = Node(++id, "url");
            url["name"] = "Bookmark " + n + " \xE2\x80\x94 a page worth keeping";
            url["type"] = "url";
            url["url"] = "https://site" + n + ".example/path/page?id=" + n + "&ref=bench";
            folder["children"].push_back(std::move(url));
        }
        roots[f < Folders / 2 ? "bookmark_bar" : "other"]["children"].push_back(std::move(folder));
    }
    Json document = Json::object();
    document["checksum"] = "";
    document["roots"] = std::move(roots);
    document["sync_metadata"] = std::string(4096, 'A');
    document["version"] = 1;
    const auto checksum = stores::Chromium_Checksum(document.dump());
    if (!checksum) std::abort();
    document["checksum"] = *checksum;
    return document.dump(3) + "\n";
}

struct Bench_Files {
    std::string bookmarks;
    std::string copy;
};

void Chromium_Add(benchmark::State& run, const Bench_Files& files) {
    Quiet_Services services;
    stores::Bookmark_State state;
    state.Current_File = files.bookmarks;
    state.Current_Format = std::string(stores::formats::Chromium);
    state.Current_Section = "Folder " + std::to_string(Folders - 1);
    state.Bookmark_URL = "https://bench.example/added?a=1&b=2";
    state.Bookmark_Description = "Added by the benchmark";
    const std::string entry = stores::Chromium_Procedures.Entry(services.context, state);
    for (auto _ : run) {
        stores::Chromium_Procedures.Write_Entry(services.context, state, entry);
        if (state.Write_Failed || !services.dialogs.shown.empty()) {
            run.SkipWithError("the bookmark was not added");
            break;
        }
    }
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

void Json_Parse_Dump_Synced(benchmark::State& run, const Bench_Files& files) {
    for (auto _ : run) {
        const Json document = Json::parse(core::Read_File_If_Exists(files.bookmarks).value());
        core::Write_File_Atomically(files.copy, document.dump(3) + "\n");
    }
    run.SetBytesProcessed(run.iterations() * Size_Of(files.bookmarks));
}

}  // namespace

int main(int argc, char** argv) {
    const Bench_Folder folder;
    const Bench_Files files{folder.File("Bookmarks"), folder.File("copy.json")};
    Write_Whole_File(files.bookmarks, Bookmark_File());
    benchmark::AddCustomContext("bookmark_file_bytes", std::to_string(Size_Of(files.bookmarks)));
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Json_Parse_Dump_Synced", Json_Parse_Dump_Synced, files)->Unit(ms);
    benchmark::RegisterBenchmark("Chromium_Add", Chromium_Add, files)->Unit(ms);
    benchmark::Initialize(&argc, argv);
    // Wall time: the sync is part of what the user waits for.
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::Report_Ratio(reporter, "chromium_add", "Chromium_Add", "Json_Parse_Dump_Synced", "wall");
    return 0;
}

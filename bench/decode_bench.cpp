// Decoding a large copied text with Clipboard_Decode, against the least any
// search for a URL must do: one std::string::find pass for ":" over the same
// text. The text is 1 MiB of 20,000 lines whose only URL is on the last line.
// A second text of the same size with no URL at all, decoded with ZivezadIvevu
// on, runs every guess over the whole text; it is shown at two sizes so that
// linear growth can be seen (the larger one no longer fits the processor's
// nearest caches, as the find pass does). The goals are in bench/goals.tsv.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/mean_times.h"
#include "bench/prose.h"
#include "capture/clipboard_decode.h"
#include "settings/setting_keys.h"

namespace {

using bench_support::Prose;

constexpr std::size_t Text_Size = 1024 * 1024;
constexpr std::size_t Line_Count = 20'000;
const std::string Last_Line_URL = "http://www.example.com/reports/2024/annual.htm";

capture::Resource_Tables First_Run_Tables() {
    capture::Resource_Tables tables;
    for (const auto scheme : settings::Seed_Resource_Types) tables.Resources.emplace_back(scheme);
    for (const auto& [prefix, alias] : settings::Seed_Resource_Prefixes) {
        tables.Resource_Prefix.emplace_back(prefix);
        tables.Resource_Alias.emplace_back(alias);
    }
    return tables;
}

void Find_Colon(benchmark::State& state, const std::string& text) {
    std::size_t at = 0;
    for (auto _ : state) {
        at = text.find(':');
        benchmark::DoNotOptimize(at);
    }
    if (at == std::string::npos || text.compare(at - 4, 4, "http") != 0) state.SkipWithError("colon not found");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Decode(benchmark::State& state, const std::string& text, bool use_zivezadivevu, const std::string& expected_url) {
    const capture::Resource_Tables tables = First_Run_Tables();
    capture::Decoded_Text decoded;
    for (auto _ : state) {
        decoded = capture::Clipboard_Decode(text, tables, use_zivezadivevu);
        benchmark::DoNotOptimize(decoded.URL.data());
    }
    if (decoded.URL != expected_url) state.SkipWithError(("decoded URL " + decoded.URL).c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string with_url = Prose(Text_Size, Line_Count, "is at " + Last_Line_URL + " today");
    const std::string no_url = Prose(Text_Size, Line_Count, "is on the shared drive");
    const std::string no_url_4 = Prose(4 * Text_Size, 4 * Line_Count, "is on the shared drive");
    if (with_url.size() != Text_Size || no_url.size() != Text_Size) {
        std::fprintf(stderr, "bench text has %zu bytes, not %zu\n", with_url.size(), Text_Size);
        return 1;
    }
    benchmark::RegisterBenchmark("Find_Colon/1MiB", Find_Colon, with_url)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Clipboard_Decode/1MiB_URL_last_line", Decode, with_url, false, Last_Line_URL)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Clipboard_Decode/1MiB_URL_last_line_zivezadivevu", Decode, with_url, true,
                                 Last_Line_URL)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Clipboard_Decode/1MiB_no_URL_zivezadivevu", Decode, no_url, true, std::string())
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Clipboard_Decode/4MiB_no_URL_zivezadivevu", Decode, no_url_4, true, std::string())
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    // Each decode's time as a multiple of the find pass of the same run, in CPU
    // time, which a busy machine disturbs less than wall time.
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& name : reporter.Names())
        if (name != "Find_Colon/1MiB") {
            std::string key = name;  // Clipboard_Decode/1MiB_URL_last_line -> decode_1MiB_URL_last_line
            key.replace(0, key.find('/') + 1, "decode_");
            bench_support::Report_Ratio(reporter, key, name, "Find_Colon/1MiB", "CPU");
        }
    return 0;
}

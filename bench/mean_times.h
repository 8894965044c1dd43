#pragma once

// The console table of Google Benchmark, keeping each benchmark's time per
// iteration so that a bench can print its ratios once all have run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

class Mean_Times : public benchmark::ConsoleReporter {
public:
    // CPU time is disturbed less by a busy machine; wall time is what a user waits.
    enum class Clock { Cpu, Wall };
    explicit Mean_Times(Clock clock) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double total = clock_ == Clock::Cpu ? run.cpu_accumulated_time : run.real_accumulated_time;
            const double seconds = total / static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "mean") means_[name] = seconds;
            } else {
                Sum& sum = sums_[name];
                sum.seconds += seconds;
                ++sum.count;
                for (const auto& [key, counter] : run.counters) counters_[name][key] = counter.value;
            }
        }
    }

    // Seconds per iteration of the benchmark registered under this name; with
    // repetitions, their mean (reported or worked out).
    std::optional<double> Seconds(const std::string& name) const {
        if (const auto mean = means_.find(name); mean != means_.end()) return mean->second;
        const auto sum = sums_.find(name);
        if (sum == sums_.end()) return std::nullopt;
        return sum->second.seconds / sum->second.count;
    }

    // A counter the benchmark set, as its last run reported it.
    std::optional<double> Counter(const std::string& name, const std::string& key) const {
        const auto run = counters_.find(name);
        if (run == counters_.end()) return std::nullopt;
        const auto counter = run->second.find(key);
        if (counter == run->second.end()) return std::nullopt;
        return counter->second;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, sum] : sums_) names.push_back(name);
        return names;
    }

private:
    struct Sum {
        double seconds = 0;
        int count = 0;
    };
    Clock clock_;
    std::map<std::string, Sum> sums_;
    std::map<std::string, double> means_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

// Prints one ratio of a bench as a line of its own, "ratio KEY VALUE", which
// scripts/bench.sh finds by KEY and sets beside its goal in bench/goals.tsv.
inline void Report_Ratio(const std::string& key, double ratio, const std::string& how) {
    std::printf("ratio %-36s %9.3f  (%s)\n", key.c_str(), ratio, how.c_str());
    std::fflush(stdout);
}

// The ratio of two benchmarks' times when both ran: work / baseline.
inline void Report_Ratio(const Mean_Times& times, const std::string& key, const std::string& work,
                         const std::string& baseline, const char* clock) {
    const auto w = times.Seconds(work);
    const auto b = times.Seconds(baseline);
    if (w && b && *b > 0) Report_Ratio(key, *w / *b, work + " / " + baseline + ", " + clock);
}

}  // namespace bench_support

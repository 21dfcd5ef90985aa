#pragma once
// Prints each benchmark as usual and, at the end, one line per comparison: the median time of
// the figure over the median of its baseline measured in the same run, the target and whether it
// is met. A figure or baseline that errored or did not run reads as missed. Repetitions
// (--benchmark_repetitions, best with --benchmark_enable_random_interleaving) give the medians.
//
// With QV_BENCH_SMOKE set in the environment every benchmark runs once on a small size: the
// build's smoke run, which fails on an error and never on a ratio.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

struct BenchRatio {
    const char* what;     // a benchmark's name with its arguments, without min_time and the like
    const char* baseline;
    double target; // within this many times the baseline
};

inline bool BenchSmoke() {
    static const bool smoke = std::getenv("QV_BENCH_SMOKE") != nullptr;
    return smoke;
}

// The size to measure on, or the small one in a smoke run.
inline int BenchSize(int full, int smoke) {
    return BenchSmoke() ? smoke : full;
}

// A benchmark's minimum time, or one iteration's worth in a smoke run.
inline double BenchMinTime(double seconds) {
    return BenchSmoke() ? 1e-6 : seconds;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate)
                continue;
            const std::string name = Name(run);
            if (run.error_occurred || run.iterations <= 0)
                errors_.insert(name);
            else {
                times_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
                cpuTimes_[name].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const BenchRatio& r : ratios_) {
            const char* missing = Missing(r.what) ? r.what : Missing(r.baseline) ? r.baseline : nullptr;
            if (missing) {
                std::printf("%-32s %9s %-32s (target within %gx) MISSED: %s %s\n", r.what, "-", r.baseline,
                            r.target, missing, errors_.count(missing) ? "errored" : "did not run");
                continue;
            }
            // The ratio of wall-clock times decides; that of processor times shows what a loaded
            // machine made of it.
            const double ratio = Median(times_[r.what]) / Median(times_[r.baseline]);
            const double cpu = Median(cpuTimes_[r.what]) / Median(cpuTimes_[r.baseline]);
            std::printf("%-32s %8.2fx %-32s (target within %gx) %-6s (cpu %.2fx)\n", r.what, ratio, r.baseline,
                        r.target, ratio <= r.target ? "met" : "MISSED", cpu);
        }
        std::fflush(stdout);
    }

    // Whether any benchmark errored: the program's exit status says so.
    bool Errored() const { return !errors_.empty(); }

private:
    // The function's name and its arguments; min_time, iterations and repeats left out.
    static std::string Name(const Run& run) {
        const benchmark::BenchmarkName& n = run.run_name;
        return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
    }

    bool Missing(const std::string& name) const {
        auto it = times_.find(name);
        return errors_.count(name) || it == times_.end() || it->second.empty();
    }

    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::vector<BenchRatio> ratios_;
    std::map<std::string, std::vector<double>> times_, cpuTimes_;
    std::set<std::string> errors_;
};

// Runs the benchmarks the command line selects through the reporter; the program's exit status:
// 1 when one of them errored, else 0.
inline int RunBenchmarks(int& argc, char** argv, std::vector<BenchRatio> ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Errored() ? 1 : 0;
}

#pragma once
// Prints each benchmark as usual and, at the end, each figure against its baseline measured in
// the same run, with its target.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

struct BenchRatio {
    const char* what;
    const char* baseline;
    double target; // within this many times the baseline
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : ratios_(std::move(ratios)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const BenchRatio& r : ratios_) {
            const double ratio = times_[r.what] / times_[r.baseline];
            std::printf("%-28s %8.2fx %-20s (target within %gx) %s\n", r.what, ratio, r.baseline, r.target,
                        ratio <= r.target ? "met" : "MISSED");
        }
    }

private:
    std::vector<BenchRatio> ratios_;
    std::map<std::string, double> times_;
};

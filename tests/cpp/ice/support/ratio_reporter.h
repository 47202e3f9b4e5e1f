#pragma once
// For the benchmarks: prints the runs as usual, then, for every pair of runs named
// "<name>/bare" and "<name>/stack", the two real times and their ratio (the goal: under 1.2).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zel::testing {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With --benchmark_repetitions the medians count; otherwise the single run.
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                m_nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        for (const auto& [name, stack] : m_nanoseconds) {
            const std::string suffix = "/stack";
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto bare = m_nanoseconds.find(base + "/bare");
            if (bare == m_nanoseconds.end() || bare->second <= 0) continue;
            std::printf("%-28s bare %9.1f us, stack %9.1f us, stack/bare %.3f (goal < 1.2)\n", base.c_str(),
                        bare->second / 1000, stack / 1000, stack / bare->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

// Runs the registered benchmarks with the reporter above; the body of a benchmark program's main.
inline int RunWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zel::testing

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Keeps the fastest time per iteration of every benchmark, so that a run can print its ratios to
// the baselines measured in the same process at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, double> spreads; // slowest / fastest repetition
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            if (run.aggregate_name == "min")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "max")
                maxima[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        for (const auto &[name, fastest] : times) {
            if (maxima.count(name) && fastest > 0)
                spreads[name] = maxima[name] / fastest;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The machine may be busy: the ratios are taken from the fastest of several repetitions.
    static void repeat(benchmark::internal::Benchmark *b)
    {
        b->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("min",
                                [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
            ->ComputeStatistics("max",
                                [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
    }

private:
    std::map<std::string, double> maxima;
};

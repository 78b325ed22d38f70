#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// What every benchmark of bench/ shares: each figure is a ratio to a baseline timed in the same
// process, both taken as the fastest of several repetitions, run interleaved with the others so
// that a busy moment of the machine weighs on every benchmark alike.
namespace Ratios {

// Keeps the fastest and the slowest repetition of every benchmark, by name ("function/argument"
// for a captured argument), to print the ratios at the end.
class Reporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, double> spreads; // slowest / fastest repetition
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.aggregate_name == "min")
                times[name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "max")
                maxima[name] = run.GetAdjustedRealTime();
        }
        for (const auto &[name, fastest] : times) {
            if (maxima.count(name) && fastest > 0)
                spreads[name] = maxima[name] / fastest;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool has(const std::string &name) const { return times.count(name) != 0; }
    // time(a) / time(b), 0 when either is missing.
    double ratio(const std::string &a, const std::string &b) const
    {
        if (!has(a) || !has(b) || times.at(b) <= 0)
            return 0;
        return times.at(a) / times.at(b);
    }

private:
    std::map<std::string, double> maxima;
};

// The machine may be busy: the ratios are taken from the fastest of several repetitions.
inline void repeat(benchmark::internal::Benchmark *b)
{
    b->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
}

// benchmark::Initialize with the repetitions interleaved, unless the command line says otherwise;
// false when the command line holds an argument it does not know.
inline bool initialize(int argc, char **argv)
{
    static std::vector<char *> args;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    args.push_back(nullptr);
    int count = argc + 1;
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Widgets are drawn offscreen unless the environment chose a platform; call it
// before the application is made.
inline void offscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace Ratios

// Listing a synthetic field archive of 800 fields and saving it with one field modified, beside a
// plain copy of the same file (the physical limit of a save, which rewrites the whole file). The
// ratios to the copy are printed at the end of the run.

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "support/SyntheticArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString sourcePath()
{
    return workDir().filePath("field.lgp");
}

QString targetPath()
{
    return workDir().filePath("saved.lgp");
}

void BM_List(benchmark::State &state)
{
    for (auto _ : state) {
        FieldArchive archive(sourcePath(), false);
        QList<FieldListRow> rows;
        const quint8 code = archive.open(rows);
        archive.close();
        if (code != 0 || rows.size() != 800) {
            state.SkipWithError("listing failed");
            return;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_SaveOneModified(benchmark::State &state)
{
    FieldArchive archive(sourcePath(), false);
    QList<FieldListRow> rows;
    if (archive.open(rows) != 0) {
        state.SkipWithError("listing failed");
        return;
    }
    archive.close();
    Field *field = archive.field(400);
    if (!field) {
        state.SkipWithError("field 400 does not open");
        return;
    }
    for (auto _ : state) {
        field->setModified(true);
        const quint8 code = archive.save(targetPath());
        archive.close();
        if (code != 0) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(sourcePath()).size());
}

void BM_PlainCopy(benchmark::State &state)
{
    for (auto _ : state) {
        QFile::remove(targetPath());
        if (!QFile::copy(sourcePath(), targetPath())) {
            state.SkipWithError("copy failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(sourcePath()).size());
}

// Keeps the time per iteration of every run, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// The machine may be busy: the ratios are taken from the fastest of several repetitions.
void repeat(benchmark::internal::Benchmark *b)
{
    b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

// The save writes a line per entry to the debug output; a benchmark has no use for it.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Apply(repeat);
BENCHMARK(BM_SaveOneModified)->Unit(benchmark::kMillisecond)->Apply(repeat);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Apply(repeat);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!workDir().isValid() || !SyntheticArchive::write(sourcePath())) {
        std::fprintf(stderr, "cannot write the synthetic archive\n");
        return 1;
    }
    std::printf("synthetic archive: 800 fields, %lld bytes\n", static_cast<long long>(QFileInfo(sourcePath()).size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.times["BM_PlainCopy"];
    if (copy > 0) {
        if (reporter.times.count("BM_List"))
            std::printf("listing: %.2fx the time of a plain copy of the archive\n", reporter.times["BM_List"] / copy);
        if (reporter.times.count("BM_SaveOneModified"))
            std::printf("save with one field modified: %.2fx the time of a plain copy\n",
                        reporter.times["BM_SaveOneModified"] / copy);
    }
    benchmark::Shutdown();
    return 0;
}

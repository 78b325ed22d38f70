// Searching a synthetic field archive of 800 fields for a text that none of them holds, beside the
// decompression of every field once. The first search opens (reads and parses) every field; later
// ones walk fields already open. The ratios to the decompression are printed at the end of the run.

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/LZS.h"
#include "model/Script.h"
#include "support/SyntheticArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int FieldCount = 800;

SyntheticArchive::Options options()
{
    return SyntheticArchive::gameLike(FieldCount);
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString sourcePath()
{
    return workDir().filePath("field.lgp");
}

std::unique_ptr<FieldArchive> listed()
{
    auto archive = std::make_unique<FieldArchive>(sourcePath(), false);
    QList<FieldListRow> rows;
    if (archive->open(rows) != 0 || archive->size() != FieldCount)
        return nullptr;
    archive->close();
    return archive;
}

// In none of the fields: their texts are lower-case letters and blanks.
QRegularExpression absentText()
{
    return FieldArchive::searchPattern(QStringLiteral("Sephiroth!"), FieldArchive::PatternSyntax::FixedString,
                                       Qt::CaseInsensitive);
}

// The stored files of every field, read once: the decompression below is measured alone.
const std::vector<QByteArray> &storedFields()
{
    static std::vector<QByteArray> files;
    if (files.empty()) {
        auto archive = listed();
        if (archive)
            for (int id = 0; id < archive->size(); ++id)
                files.push_back(archive->getFieldData(archive->field(id, false), false));
    }
    return files;
}

void BM_DecompressEveryField(benchmark::State &state)
{
    const std::vector<QByteArray> &files = storedFields();
    if (files.size() != FieldCount) {
        state.SkipWithError("the fields cannot be read");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const QByteArray &file : files) {
            const QByteArray lzs = QByteArray::fromRawData(file.constData() + 4, file.size() - 4);
            const QByteArray &data = LZS::decompress(lzs, LZS::WHOLE_FILE);
            bytes += data.size();
            benchmark::DoNotOptimize(data.constData());
        }
    }
    state.SetBytesProcessed(bytes);
}

// The first search: every field is read from the archive file and parsed on the way.
void BM_SearchTextFirst(benchmark::State &state)
{
    const QRegularExpression text = absentText();
    for (auto _ : state) {
        state.PauseTiming();
        auto archive = listed();
        state.ResumeTiming();
        if (!archive) {
            state.SkipWithError("listing failed");
            return;
        }
        int fileID = 0, grpScriptID = 0, scriptID = 0, commandeID = 0;
        if (archive->searchText(text, fileID, grpScriptID, scriptID, commandeID) || !archive->isAllOpened()) {
            state.SkipWithError("the search found the text or left fields unread");
            return;
        }
        state.PauseTiming();
        archive.reset();
        state.ResumeTiming();
    }
}

// Searches again over fields already open.
void BM_SearchTextAgain(benchmark::State &state)
{
    const QRegularExpression text = absentText();
    auto archive = listed();
    int fileID = 0, grpScriptID = 0, scriptID = 0, commandeID = 0;
    if (!archive || archive->searchText(text, fileID, grpScriptID, scriptID, commandeID)) {
        state.SkipWithError("listing failed or the text was found");
        return;
    }
    for (auto _ : state) {
        fileID = grpScriptID = scriptID = commandeID = 0;
        benchmark::DoNotOptimize(archive->searchText(text, fileID, grpScriptID, scriptID, commandeID));
    }
}

// The variable census, the other pass over every field, on a fresh archive.
void BM_CensusFirst(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto archive = listed();
        state.ResumeTiming();
        if (!archive) {
            state.SkipWithError("listing failed");
            return;
        }
        const QList<int> vars = archive->searchAllVars();
        benchmark::DoNotOptimize(vars.constData());
        state.PauseTiming();
        archive.reset();
        state.ResumeTiming();
    }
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
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

BENCHMARK(BM_DecompressEveryField)->Apply(repeat);
BENCHMARK(BM_SearchTextFirst)->Apply(repeat);
BENCHMARK(BM_SearchTextAgain)->Apply(repeat);
BENCHMARK(BM_CensusFirst)->Apply(repeat);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!workDir().isValid() || !SyntheticArchive::write(sourcePath(), options())) {
        std::fprintf(stderr, "cannot write the synthetic archive\n");
        return 1;
    }
    std::printf("synthetic archive: %d fields, %lld bytes\n", FieldCount,
                static_cast<long long>(QFileInfo(sourcePath()).size()));
    if (auto archive = listed()) {
        Field *first = archive->field(0);
        int opcodes = 0;
        for (const GrpScript *group : first->grpScripts)
            for (int k = 0; k < group->size(); ++k)
                opcodes += group->getScript(quint8(k))->size();
        std::printf("field 0: %d groups, %d opcodes, %d texts, %lld bytes decompressed\n",
                    int(first->grpScripts.size()), opcodes, first->getNbTexts(),
                    static_cast<long long>(archive->getFieldData(first, true).size()));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double decompression = reporter.times["BM_DecompressEveryField"];
    if (decompression > 0) {
        for (const char *name : {"BM_SearchTextFirst", "BM_SearchTextAgain", "BM_CensusFirst"})
            if (reporter.times.count(name))
                std::printf("%s: %.2fx the decompression of every field\n", name, reporter.times[name] / decompression);
    }
    benchmark::Shutdown();
    return 0;
}

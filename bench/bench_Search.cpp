// Searching a field archive of 800 fields for a text that none of them holds, beside the
// decompression of every field once; opening one field's script section beside its decompression;
// the memory held once every field was searched, beside the archive's size. The archive "game" has
// fields shaped like the game's (see GameLikeField); "synthetic" is the older one, whose fields carry
// a 256 KiB background that the quick open never decodes. The ratios are printed at the end.

#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "support/GameLikeField.h"
#include "support/Ratios.h"
#include "support/SyntheticArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const int FieldCount = 800;
enum ArchiveKind { Game, Synthetic };
const char *const kindNames[] = {"game", "synthetic"};

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString sourcePath(ArchiveKind kind)
{
    return workDir().filePath(kind == Game ? "game.lgp" : "synthetic.lgp");
}

bool writeArchives()
{
    return workDir().isValid() && GameLikeField::write(sourcePath(Game), FieldCount) &&
           SyntheticArchive::write(sourcePath(Synthetic), SyntheticArchive::gameLike(FieldCount));
}

std::unique_ptr<FieldArchive> listed(ArchiveKind kind)
{
    auto archive = std::make_unique<FieldArchive>(sourcePath(kind), false);
    QList<FieldListRow> rows;
    if (archive->open(rows) != 0 || archive->size() != FieldCount)
        return nullptr;
    archive->close();
    return archive;
}

// In none of the fields.
QRegularExpression absentText()
{
    return FieldArchive::searchPattern(QStringLiteral("Sephiroth!"), FieldArchive::PatternSyntax::FixedString,
                                       Qt::CaseInsensitive);
}

// The stored files of every field, read once: the decompression below is measured alone.
const std::vector<QByteArray> &storedFields(ArchiveKind kind)
{
    static std::vector<QByteArray> files[2];
    if (files[kind].empty()) {
        if (auto archive = listed(kind))
            for (int id = 0; id < archive->size(); ++id)
                files[kind].push_back(archive->getFieldData(archive->field(id, false), false));
    }
    return files[kind];
}

void decompressEveryField(ArchiveKind kind)
{
    for (const QByteArray &file : storedFields(kind)) {
        const QByteArray lzs = QByteArray::fromRawData(file.constData() + 4, file.size() - 4);
        benchmark::DoNotOptimize(LZS::decompress(lzs, LZS::WHOLE_FILE).constData());
    }
}

void BM_DecompressEveryField(benchmark::State &state, ArchiveKind kind)
{
    if (storedFields(kind).size() != FieldCount) {
        state.SkipWithError("the fields cannot be read");
        return;
    }
    for (auto _ : state)
        decompressEveryField(kind);
}

bool searchTextOnce(FieldArchive &archive)
{
    int fileID = 0, grpScriptID = 0, scriptID = 0, commandeID = 0;
    return !archive.searchText(absentText(), fileID, grpScriptID, scriptID, commandeID);
}

// The first search: every field is read from the archive file on the way.
void BM_SearchTextFirst(benchmark::State &state, ArchiveKind kind)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto archive = listed(kind);
        state.ResumeTiming();
        if (!archive || !searchTextOnce(*archive)) {
            state.SkipWithError("listing failed or the text was found");
            return;
        }
        state.PauseTiming();
        archive.reset();
        state.ResumeTiming();
    }
}

// Searches again over fields already read.
void BM_SearchTextAgain(benchmark::State &state, ArchiveKind kind)
{
    auto archive = listed(kind);
    if (!archive || !searchTextOnce(*archive)) {
        state.SkipWithError("listing failed or the text was found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(searchTextOnce(*archive));
}

// The variable census, the pass that reads every field's scripts, on a fresh archive.
void BM_CensusFirst(benchmark::State &state, ArchiveKind kind)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto archive = listed(kind);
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

// The game-like field whose decompressed size is nearest to 100 KB, stored and decompressed.
const QByteArray &hundredKiBStored()
{
    static const QByteArray stored = [] {
        const std::vector<QByteArray> &files = storedFields(Game);
        QByteArray best;
        qint64 bestDistance = -1;
        for (size_t k = 0; k < files.size() && k < 100; ++k) {
            const qint64 size = LZS::decompress(files[k].mid(4), LZS::WHOLE_FILE).size();
            const qint64 distance = qAbs(size - 100000);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = files[k];
            }
        }
        return best;
    }();
    return stored;
}

const QByteArray &hundredKiBField()
{
    static const QByteArray data = LZS::decompress(hundredKiBStored().mid(4), LZS::WHOLE_FILE);
    return data;
}

void BM_DecompressField(benchmark::State &state)
{
    const QByteArray lzs = hundredKiBStored().mid(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(LZS::decompress(lzs, LZS::WHOLE_FILE).constData());
}

// Reading the script and text section of that field into groups, scripts and texts.
void BM_OpenScriptSection(benchmark::State &state)
{
    const QByteArray &data = hundredKiBField();
    for (auto _ : state) {
        Field field(0, QStringLiteral("gf"));
        if (field.openSection1(data, 46) != 0) {
            state.SkipWithError("the script section does not open");
            return;
        }
        benchmark::DoNotOptimize(field.grpScripts.constData());
    }
}

qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

// The heap that a fresh archive holds after one pass over every field, beside the archive's size.
void printMemory(ArchiveKind kind, const char *pass)
{
    malloc_trim(0);
    const qint64 before = heapInUse();
    auto archive = listed(kind);
    if (!archive)
        return;
    // The census reads every opcode of every field.
    if (std::string(pass) == "text search")
        searchTextOnce(*archive);
    else
        benchmark::DoNotOptimize(archive->searchAllVars().size());
    const qint64 held = heapInUse() - before;
    const qint64 size = QFileInfo(sourcePath(kind)).size();
    std::printf("memory after a %s of every field (%s): %.1f MB held for a %.1f MB archive, %.2fx its size\n", pass,
                kindNames[kind], held / 1e6, size / 1e6, double(held) / double(size));
}

void printArchive(ArchiveKind kind)
{
    auto archive = listed(kind);
    if (!archive)
        return;
    qint64 decompressed = 0;
    for (const QByteArray &file : storedFields(kind))
        decompressed += LZS::decompress(file.mid(4), LZS::WHOLE_FILE).size();
    int opcodes = 0, groups = 0, texts = 0;
    for (int id = 0; id < 40; ++id) {
        Field *f = archive->field(id);
        if (!f)
            continue;
        groups += int(f->grpScripts.size());
        texts += f->getNbTexts();
        for (const GrpScript *group : f->grpScripts)
            for (int k = 0; k < group->size(); ++k)
                opcodes += group->getScript(quint8(k))->size();
    }
    std::printf("archive %s: %d fields, %.1f MB, %.1f KB decompressed per field; per field (first 40) %d groups, %d "
                "opcodes, %d texts\n",
                kindNames[kind], FieldCount, QFileInfo(sourcePath(kind)).size() / 1e6,
                decompressed / 1e3 / FieldCount, groups / 40, opcodes / 40, texts / 40);
}

// The first text search of the process, before anything was warmed up, beside a decompression of
// every field timed right after it.
void printFreshSearch(ArchiveKind kind)
{
    auto archive = listed(kind);
    if (!archive)
        return;
    QElapsedTimer timer;
    timer.start();
    searchTextOnce(*archive);
    const qint64 search = timer.nsecsElapsed();
    timer.restart();
    decompressEveryField(kind);
    const qint64 decompression = timer.nsecsElapsed();
    std::printf("first text search in a fresh process (%s): %.2fx the decompression of every field\n", kindNames[kind],
                double(search) / double(decompression));
}

} // namespace

BENCHMARK_CAPTURE(BM_DecompressEveryField, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SearchTextFirst, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SearchTextAgain, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_CensusFirst, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_DecompressEveryField, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SearchTextFirst, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SearchTextAgain, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_CensusFirst, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK(BM_DecompressField)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK(BM_OpenScriptSection)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    if (!writeArchives()) {
        std::fprintf(stderr, "cannot write the archives\n");
        return 1;
    }
    printFreshSearch(Game);
    for (ArchiveKind kind : {Game, Synthetic}) {
        printArchive(kind);
        printMemory(kind, "text search");
        printMemory(kind, "variable census");
    }
    std::printf("script section opened: %lld bytes decompressed\n",
                static_cast<long long>(hundredKiBField().size()));

    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *kind : {"game", "synthetic"}) {
        const std::string decompression = std::string("BM_DecompressEveryField/") + kind;
        for (const char *name : {"BM_SearchTextFirst/", "BM_SearchTextAgain/", "BM_CensusFirst/"})
            if (const double r = reporter.ratio(name + std::string(kind), decompression))
                std::printf("%s%s: %.2fx the decompression of every field\n", name, kind, r);
    }
    if (const double r = reporter.ratio("BM_OpenScriptSection", "BM_DecompressField"))
        std::printf("opening the script section of a %lld-byte field: %.2fx its decompression\n",
                    static_cast<long long>(hundredKiBField().size()), r);
    benchmark::Shutdown();
    return 0;
}

// Listing a field archive of 800 fields beside reading the whole file once (with QFile::readAll,
// and into a buffer kept from run to run), and saving it with one field modified beside a plain copy
// of the same file (the physical limit of a save, which rewrites the whole file). The archive "game" has fields shaped like the game's (see GameLikeField);
// "synthetic" is the older one. The ratios are printed at the end of the run.

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "support/GameLikeField.h"
#include "support/Ratios.h"
#include "support/SyntheticArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

enum ArchiveKind { Game, Synthetic };

QString sourcePath(ArchiveKind kind)
{
    return workDir().filePath(kind == Game ? "game.lgp" : "synthetic.lgp");
}

QString targetPath()
{
    return workDir().filePath("saved.lgp");
}

void BM_List(benchmark::State &state, ArchiveKind kind)
{
    for (auto _ : state) {
        FieldArchive archive(sourcePath(kind), false);
        QList<FieldListRow> rows;
        const quint8 code = archive.open(rows);
        archive.close();
        if (code != 0 || rows.size() != 800) {
            state.SkipWithError("listing failed");
            return;
        }
        benchmark::DoNotOptimize(rows.constData());
    }
}

// Reading the whole archive once as a program would read a file it needs whole: QFile::readAll, into
// a new buffer each time. What a listing is measured against.
void BM_ReadAll(benchmark::State &state, ArchiveKind kind)
{
    for (auto _ : state) {
        QFile file(sourcePath(kind));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the archive cannot be read");
            return;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size()) {
            state.SkipWithError("the archive cannot be read");
            return;
        }
        benchmark::DoNotOptimize(bytes.constData());
    }
}

// The same read into one buffer kept from run to run: the copy alone, without the page faults of a
// fresh allocation, which take most of the time of readAll. A stricter yardstick.
void BM_ReadInto(benchmark::State &state, ArchiveKind kind)
{
    QByteArray bytes(QFileInfo(sourcePath(kind)).size(), '\0');
    for (auto _ : state) {
        QFile file(sourcePath(kind));
        if (!file.open(QIODevice::ReadOnly) || file.read(bytes.data(), bytes.size()) != bytes.size()) {
            state.SkipWithError("the archive cannot be read");
            return;
        }
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void BM_SaveOneModified(benchmark::State &state, ArchiveKind kind)
{
    FieldArchive archive(sourcePath(kind), false);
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
    state.SetBytesProcessed(state.iterations() * QFileInfo(sourcePath(kind)).size());
}

void BM_PlainCopy(benchmark::State &state, ArchiveKind kind)
{
    for (auto _ : state) {
        QFile::remove(targetPath());
        if (!QFile::copy(sourcePath(kind), targetPath())) {
            state.SkipWithError("copy failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(sourcePath(kind)).size());
}

// The save writes a line per entry to the debug output; a benchmark has no use for it.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

BENCHMARK_CAPTURE(BM_List, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_ReadAll, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_ReadInto, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SaveOneModified, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_PlainCopy, game, Game)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_List, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_ReadAll, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_ReadInto, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_SaveOneModified, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_PlainCopy, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    if (!Ratios::initialize(argc, argv))
        return 1;
    if (!workDir().isValid() || !GameLikeField::write(sourcePath(Game)) ||
        !SyntheticArchive::write(sourcePath(Synthetic))) {
        std::fprintf(stderr, "cannot write the archives\n");
        return 1;
    }
    for (ArchiveKind kind : {Game, Synthetic})
        std::printf("archive %s: 800 fields, %lld bytes\n", kind == Game ? "game" : "synthetic",
                    static_cast<long long>(QFileInfo(sourcePath(kind)).size()));
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *kind : {"game", "synthetic"}) {
        const std::string k(kind);
        if (const double r = reporter.ratio("BM_List/" + k, "BM_ReadAll/" + k))
            std::printf("listing (%s): %.1f %% of the time of reading the whole archive with readAll\n", kind, 100 * r);
        if (const double r = reporter.ratio("BM_List/" + k, "BM_ReadInto/" + k))
            std::printf("listing (%s): %.1f %% of the time of reading it into a kept buffer\n", kind, 100 * r);
        if (const double r = reporter.ratio("BM_SaveOneModified/" + k, "BM_PlainCopy/" + k))
            std::printf("save with one field modified (%s): %.2fx the time of a plain copy\n", kind, r);
    }
    benchmark::Shutdown();
    return 0;
}

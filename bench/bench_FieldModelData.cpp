// Loading a field model shaped like the game's larger ones (40 bones, parts of 2,000 vertices, three
// 256 x 256 textures, 30 frames) from char.lgp, beside reading the same archive's bytes whole. The
// goal is a load under 20 ms; the ratio to the plain read is printed at the end.
#include "data/Data.h"
#include "model/FieldModelData.h"
#include "support/CharLgpFixture.h"
#include "support/LgpBuilder.h"
#include "support/ModelBuilder.h"
#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

CharLgpFixture *fixture = nullptr;

void BM_LoadModel(benchmark::State &state)
{
    FieldModelData model;
    for (auto _ : state) {
        if (model.load(QStringLiteral("big"), QStringLiteral("big"), true) != 1) {
            state.SkipWithError("the model did not load");
            break;
        }
        benchmark::DoNotOptimize(model.parts.size());
    }
}

// The baseline: the archive's bytes read whole, once per iteration.
void BM_ReadArchive(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(fixture->path());
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the archive");
            break;
        }
        benchmark::DoNotOptimize(file.readAll().size());
    }
}

} // namespace

BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CharLgpFixture charLgp;
    fixture = &charLgp;
    LgpBuilder lgp;
    ModelBuilder::addBigModel(lgp);
    if (charLgp.write(lgp).isEmpty()) {
        std::fprintf(stderr, "cannot write the archive\n");
        return 1;
    }
    // The index is built by the first load of a process; the figure is that of the loads after it.
    FieldModelData first;
    first.load(QStringLiteral("big"), QStringLiteral("big"), true);
    std::printf("char.lgp: %lld bytes, %lld entries\n", static_cast<long long>(QFile(charLgp.path()).size()),
                static_cast<long long>(Data::charlgpPositions.size()));

    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.times["BM_ReadArchive"];
    const double load = reporter.times["BM_LoadModel"];
    if (read > 0 && load > 0)
        std::printf("model load: %.2f ms (goal: under 20 ms; slowest repetition %.2fx the fastest), %.2fx the time "
                    "of reading the archive whole\n",
                    load, reporter.spreads["BM_LoadModel"], load / read);
    benchmark::Shutdown();
    return 0;
}

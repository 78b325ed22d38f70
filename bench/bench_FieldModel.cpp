// Drawing the model view under the machine's OpenGL (llvmpipe here): a frame of a model shaped like
// the game's larger ones (40 bones, parts of 2,000 vertices, three 256 x 256 textures) beside a frame
// of the empty view, and the switch between that model and a small one as a group selection does it (the
// view's load from char.lgp, then its first frame) against that first frame alone. The goal of the
// switch is under 50 ms. Run it on a display: xvfb-run -a bench/bench_FieldModel
#include "data/Config.h"
#include "models/FieldModel.h"
#include "support/CharLgpFixture.h"
#include "support/LgpBuilder.h"
#include "support/ModelBuilder.h"
#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

FieldModel *view = nullptr;

void BM_DrawModel(benchmark::State &state)
{
    view->load(QStringLiteral("big"), QStringLiteral("big"), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grabFramebuffer().constBits());
}

// The baseline: a frame of the empty view, read back the same way.
void BM_DrawEmpty(benchmark::State &state)
{
    view->clear();
    for (auto _ : state)
        benchmark::DoNotOptimize(view->grabFramebuffer().constBits());
}

void BM_SwitchModel(benchmark::State &state)
{
    bool big = false;
    for (auto _ : state) {
        big = !big;
        const qint8 result = big ? view->load(QStringLiteral("big"), QStringLiteral("big"), true)
                                 : view->load(QStringLiteral("aaaa"), QStringLiteral("anim"), true);
        if (result != 1) {
            state.SkipWithError("the model did not load");
            break;
        }
        benchmark::DoNotOptimize(view->grabFramebuffer().constBits());
    }
}

} // namespace

BENCHMARK(BM_DrawModel)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK(BM_DrawEmpty)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK(BM_SwitchModel)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CharLgpFixture charLgp;
    LgpBuilder lgp;
    ModelBuilder::addBigModel(lgp);
    ModelBuilder::addSmallModel(lgp);
    if (charLgp.write(lgp).isEmpty() || !FieldModel::isAvailable()) {
        std::fprintf(stderr, "cannot write the archive, or no OpenGL here\n");
        return 1;
    }
    FieldModel model;
    view = &model;
    model.show();
    if (!QTest::qWaitForWindowExposed(&model))
        return 1;
    model.load(QStringLiteral("big"), QStringLiteral("big"), false); // the index, once per process

    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.times["BM_DrawEmpty"];
    const double frame = reporter.times["BM_DrawModel"];
    const double change = reporter.times["BM_SwitchModel"];
    if (empty > 0 && frame > 0)
        std::printf("frame of the model: %.2f ms (spread %.2fx), %.2fx an empty frame\n", frame,
                    reporter.spreads["BM_DrawModel"], frame / empty);
    if (empty > 0 && change > 0)
        std::printf("model switch: %.2f ms (goal: under 50 ms; spread %.2fx), %.2fx an empty frame\n", change,
                    reporter.spreads["BM_SwitchModel"], change / empty);
    benchmark::Shutdown();
    return 0;
}

// Rendering a field-sized background (about 1,000 tiles over 512 x 384 pixels), PC and
// PlayStation, beside a plain fill of an image of the same size.
#include "model/BackgroundPC.h"
#include "model/BackgroundPS.h"
#include "support/BackgroundFields.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

using BackgroundFields::pcField;
using BackgroundFields::psDat;
using BackgroundFields::psMim;

const QHash<quint8, quint8> States{{1, 1}};
const qint16 NoZ[2] = {-1, -1};

void BM_RenderPC(benchmark::State &state)
{
    const QByteArray data = pcField();
    QImage image;
    for (auto _ : state) {
        image = BackgroundPC::render(data, States, NoZ);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_RenderPC)->Unit(benchmark::kMicrosecond);

void BM_RenderPS(benchmark::State &state)
{
    const QByteArray mim = psMim(), dat = psDat();
    QImage image;
    for (auto _ : state) {
        image = BackgroundPS::render(mim, dat, States, NoZ);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_RenderPS)->Unit(benchmark::kMicrosecond);

// The baseline: a new image of the rendered size, filled with black.
void BM_PlainFill(benchmark::State &state)
{
    const QSize size = BackgroundPC::render(pcField(), States, NoZ).size();
    for (auto _ : state) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor::fromRgba(0xFF000000));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

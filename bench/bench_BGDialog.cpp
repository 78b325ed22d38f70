// The background layers dialog's render after a state is switched, on a field of about 1,000 tiles,
// against the plain render of the same background that the preview draws. Goal: within twice the
// plain render's time.
#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "section_ui/ApercuBGLabel.h"
#include "section_ui/BGDialog.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFields.h"
#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const qint16 NoZ[2] = {-1, -1};

// Members are destroyed in reverse order, so the archive goes before the temporary folder holding
// its files is removed.
struct Source
{
    QTemporaryDir dir;
    std::unique_ptr<FieldArchive> archive;
};

// The archive is written on the first call and kept for the run. main makes that call, so no
// benchmark times the writing; after a null result the next call tries again.
Source &pcSource()
{
    static Source source;
    if (!source.archive)
        source.archive = ArchiveFixture::lgpOfOneField(source.dir.path(), BackgroundFields::pcField());
    return source;
}

Source &psSource()
{
    static Source source;
    if (!source.archive)
        source.archive =
            ArchiveFixture::psFolderOfOneField(source.dir.path(), BackgroundFields::psDat(), BackgroundFields::psMim());
    return source;
}

// Each iteration switches state 1 of parameter 1 the other way, so the picture changes every time.
void dialogStateChange(benchmark::State &state, Source &source)
{
    // Built once ahead of the timed loop, so its construction is not in the figure.
    BGDialog dialog(source.archive.get(), source.archive->field(0, false));
    QListWidget *states = dialog.statesList();
    if (states->count() == 0) {
        state.SkipWithError("no state listed");
        return;
    }
    QListWidgetItem *item = states->item(0);
    for (auto _ : state) {
        // QListWidgetItem signals a change only when the value differs, so the new state is
        // derived from the one the item holds now.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        benchmark::DoNotOptimize(dialog.imageLabel()->pixmap().cacheKey());
    }
}

// The same two pictures drawn by the renderer alone.
template <typename Render> void plainRender(benchmark::State &state, Render render)
{
    // Key 1 is the parameter; its value is 1 with the state on and 0 with it off, the two cases
    // the dialog alternates between.
    const QHash<quint8, quint8> on{{1, 1}}, off{{1, 0}};
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QImage image = render(flip ? on : off);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DialogPC(benchmark::State &state)
{
    dialogStateChange(state, pcSource());
}

void BM_PlainPC(benchmark::State &state)
{
    // Made outside the loop so that only the render is timed. The lambda may hold it by reference
    // because plainRender returns before it goes out of scope.
    const QByteArray data = BackgroundFields::pcField();
    plainRender(state, [&](const QHash<quint8, quint8> &params) { return Field::openBackgroundPC(data, params, NoZ); });
}

void BM_DialogPS(benchmark::State &state)
{
    dialogStateChange(state, psSource());
}

void BM_PlainPS(benchmark::State &state)
{
    // The render takes mim before dat, while psFolderOfOneField takes dat first; both are
    // QByteArray, so the compiler would accept a swap.
    const QByteArray mim = BackgroundFields::psMim(), dat = BackgroundFields::psDat();
    plainRender(state,
                [&](const QHash<quint8, quint8> &params) { return Field::openBackgroundPS(mim, dat, params, NoZ); });
}

} // namespace

// main looks the times up as BM_Dialog or BM_Plain followed by PC or PS, so these function names
// have to keep that form.
BENCHMARK(BM_DialogPC)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK(BM_PlainPC)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK(BM_DialogPS)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK(BM_PlainPS)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin when constructed, so this has to come first.
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    if (!pcSource().archive || !psSource().archive) {
        std::fprintf(stderr, "cannot write the archives\n");
        return 1;
    }
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *kind : {"PC", "PS"}) {
        const std::string dialog = std::string("BM_Dialog") + kind, plain = std::string("BM_Plain") + kind;
        // A filtered run may lack one of the two. count is asked first because operator[] would
        // add the missing entry and the ratio would be computed from it.
        if (reporter.times.count(dialog) && reporter.times.count(plain))
            std::printf("%s: a state switched in the dialog takes %.2fx the plain render (goal: at most 2x; "
                        "spread of the repetitions %.2fx and %.2fx)\n",
                        kind, reporter.times[dialog] / reporter.times[plain], reporter.spreads[dialog],
                        reporter.spreads[plain]);
    }
    benchmark::Shutdown();
    return 0;
}

// One step of the search window across a synthetic archive of 800 fields, through the main window
// (the form read, the recent searches stored, the window disabled and enabled again, the match shown),
// beside the core's own search over the same fields from the same position. The text searched is
// one of the last field's, so that each step walks every field before it. Every field is open
// before the runs. The goal is a window overhead under 10 % of the core search; the ratios are printed
// at the end, also from steps of both kinds taken in turn.

#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "codec/FF7Text.h"
#include "data/AppPath.h"
#include "data/Config.h"
#include "model/Field.h"
#include "script_ui/Search.h"
#include "support/Ratios.h"
#include "support/SyntheticArchive.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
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

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The main window on the archive, with the text to search for: one of the last field's texts that
// its scripts show and that no other field holds.
struct Setup
{
    std::unique_ptr<Window> window;
    QString text;
};

QRegularExpression pattern(const QString &text)
{
    return FieldArchive::searchPattern(text, FieldArchive::PatternSyntax::FixedString, Qt::CaseInsensitive);
}

Setup &setup()
{
    static Setup s;
    if (s.window)
        return s;
    auto window = std::make_unique<Window>();
    window->ouvrir(workDir().filePath(QStringLiteral("field.lgp")), false);
    FieldArchive *archive = window->getFieldArchive();
    if (!archive || archive->size() != FieldCount)
        return s;
    Field *last = archive->field(FieldCount - 1, true);
    if (!last)
        return s;
    for (const FF7Text *candidate : std::as_const(*last->getTexts())) {
        const QString text = candidate->getText(false);
        int f = 0, g = -1, c = -1, o = -1;
        // Opens every field on the way: the runs below walk fields already open.
        if (archive->searchText(pattern(text), f, g, c, o) && f == FieldCount - 1) {
            s.text = text;
            break;
        }
    }
    if (s.text.isEmpty())
        return s;
    Search *search = window->getSearchDialog();
    search->findChild<QComboBox *>(QStringLiteral("typeCombo"))->setCurrentIndex(0);
    search->findChild<QComboBox *>(QStringLiteral("textCombo"))->lineEdit()->setText(s.text);
    s.window = std::move(window);
    return s;
}

void BM_CoreSearchText(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.window) {
        state.SkipWithError("the archive or its text cannot be had");
        return;
    }
    FieldArchive *archive = s.window->getFieldArchive();
    const QRegularExpression text = pattern(s.text);
    for (auto _ : state) {
        int fileID = 0, grpScriptID = -1, scriptID = -1, commandeID = 0;
        if (!archive->searchText(text, fileID, grpScriptID, scriptID, commandeID) || fileID != FieldCount - 1) {
            state.SkipWithError("the core search missed the text");
            return;
        }
    }
}

// The step the button starts; the match it shows is the field already on screen after the first.
void BM_WindowStep(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.window) {
        state.SkipWithError("the archive or its text cannot be had");
        return;
    }
    Search *search = s.window->getSearchDialog();
    auto *next = search->findChild<QPushButton *>(QStringLiteral("nextButton"));
    for (auto _ : state) {
        state.PauseTiming();
        search->changeFileID(0);
        state.ResumeTiming();
        next->click();
        if (search->fileID != FieldCount - 1) {
            state.SkipWithError("the window's step missed the text");
            return;
        }
    }
}

// The machine may be busy: steps of both kinds taken in turn see the same load. Returns the ratios
// window / core of `pairs` such turns, sorted.
std::vector<double> interleavedRatios(int pairs)
{
    std::vector<double> ratios;
    Setup &s = setup();
    if (!s.window)
        return ratios;
    FieldArchive *archive = s.window->getFieldArchive();
    Search *search = s.window->getSearchDialog();
    auto *next = search->findChild<QPushButton *>(QStringLiteral("nextButton"));
    const QRegularExpression text = pattern(s.text);
    QElapsedTimer timer;
    for (int i = 0; i < pairs; ++i) {
        int fileID = 0, grpScriptID = -1, scriptID = -1, commandeID = 0;
        timer.start();
        archive->searchText(text, fileID, grpScriptID, scriptID, commandeID);
        const qint64 core = timer.nsecsElapsed();
        search->changeFileID(0);
        timer.start();
        next->click();
        const qint64 step = timer.nsecsElapsed();
        if (core > 0)
            ratios.push_back(double(step) / double(core));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

} // namespace

BENCHMARK(BM_CoreSearchText)->Apply(Ratios::repeat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowStep)->Apply(Ratios::repeat)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    if (!workDir().isValid() || !SyntheticArchive::write(workDir().filePath(QStringLiteral("field.lgp")),
                                                         SyntheticArchive::gameLike(FieldCount))) {
        std::fprintf(stderr, "cannot write the synthetic archive\n");
        return 1;
    }
    // The settings the window and the search write go to the temporary folder.
    AppPath::setDirForTests(workDir().path());
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double core = reporter.times["BM_CoreSearchText"];
    const double step = reporter.times["BM_WindowStep"];
    if (core > 0 && step > 0)
        std::printf("window step over the core search: %+.1f %% (fastest runs; slowest %.2fx and %.2fx) - goal under "
                    "+10 %%\n",
                    100.0 * (step / core - 1.0), reporter.spreads["BM_CoreSearchText"],
                    reporter.spreads["BM_WindowStep"]);
    const std::vector<double> ratios = interleavedRatios(41);
    if (!ratios.empty())
        std::printf("%d steps taken in turn with the core search: overhead %+.1f %% (median), quartiles %+.1f %% and "
                    "%+.1f %%\n",
                    int(ratios.size()), 100.0 * (ratios[ratios.size() / 2] - 1.0),
                    100.0 * (ratios[ratios.size() / 4] - 1.0), 100.0 * (ratios[3 * ratios.size() / 4] - 1.0));
    setup().window.reset();
    Config::remove();
    AppPath::setDirForTests(QString());
    benchmark::Shutdown();
    return 0;
}

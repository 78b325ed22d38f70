// The text manager's costs that a person feels:
// - one keystroke in a 4 KB text of 20 pages, stored, re-encoded, laid out in the preview and
//   painted (goal: under 1 ms), beside the same keystroke in a bare editor;
// - handing it a field, adding a text and deleting one, on a field of 60 groups of 32 scripts of
//   100 opcodes (goal: under 20 ms each), beside one walk over every opcode of that field
//   (Field::listUsedTexts, which each of them needs at least once).
// The figures against their goals and baselines are printed at the end.

#include "data/AppPath.h"
#include "data/Config.h"
#include "model/FF7Text.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "text_ui/TextManager.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int Groups = 60;
const int Scripts = 32;
const int Opcodes = 100;
const int Texts = 80;

// A dialog text of about 4 KB in 20 pages, with names, colours and pauses in its lines.
QString longText()
{
    QStringList pages;
    for (int p = 0; p < 20; ++p) {
        QStringList lines;
        for (int l = 0; l < 4; ++l)
            lines << QStringLiteral("{CLOUD}: {RED}Le train{WHITE} part dans %1 minutes,{PAUSE010} vite !").arg(p);
        pages << lines.join(QLatin1Char('\n'));
    }
    return pages.join(QStringLiteral("\n{NEW PAGE}\n"));
}

// Every fifth opcode shows a text (MESSAGE), the others wait; the scripts end with RET.
QByteArray script(int seed)
{
    QByteArray bytes;
    for (int i = 0; i < Opcodes - 1; ++i) {
        if (i % 5 == 0) {
            bytes += char(0x40);
            bytes += char(0);
            bytes += char((seed + i) % (Texts - 10));
        } else {
            bytes += char(0x24);
            bytes += char(i);
            bytes += char(0);
        }
    }
    bytes += char(0);
    return bytes;
}

std::unique_ptr<Field> bigField()
{
    auto field = std::make_unique<Field>(QStringLiteral("bench"));
    for (int t = 0; t < Texts; ++t)
        field->getTexts()->append(new FF7Text(t == 1 ? longText() : QStringLiteral("Texte numéro %1").arg(t)));
    for (int g = 0; g < Groups; ++g) {
        auto *group = new GrpScript(QStringLiteral("grp%1").arg(g));
        // Slot 0 is held as two scripts (init and main), so 33 entries make 32 slots.
        for (int s = 0; s <= Scripts; ++s)
            group->addScript(script(g + s), false);
        field->grpScripts.append(group);
    }
    return field;
}

QListWidget *listOf(TextManager *manager)
{
    return manager->findChild<QListWidget *>(QStringLiteral("textList"));
}

// One key in the editor, as typed: 'a' then Backspace in turn, so the text keeps its size.
void keystroke(QWidget *editor, bool add, bool paint)
{
    QKeyEvent press(QEvent::KeyPress, add ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                    add ? QStringLiteral("a") : QString());
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, add ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                      add ? QStringLiteral("a") : QString());
    QCoreApplication::sendEvent(editor, &release);
    // The repaints that the key scheduled, the preview's among them.
    if (paint)
        QCoreApplication::processEvents();
}

void BM_KeystrokeBareEditor(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(longText());
    edit.show();
    edit.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    bool add = true;
    for (auto _ : state) {
        keystroke(&edit, add, state.range(0) != 0);
        add = !add;
    }
}

void BM_KeystrokeTextManager(benchmark::State &state)
{
    auto field = bigField();
    TextManager manager(field.get());
    manager.show();
    listOf(&manager)->setCurrentRow(1);
    auto *edit = manager.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    bool add = true;
    for (auto _ : state) {
        keystroke(edit, add, state.range(0) != 0);
        add = !add;
    }
    if (field->getText(1)->getText(false) != longText() && field->getText(1)->getText(false) != longText() + QLatin1Char('a'))
        state.SkipWithError("the keystrokes were not stored");
}

void BM_ListUsedTexts(benchmark::State &state)
{
    auto field = bigField();
    for (auto _ : state)
        benchmark::DoNotOptimize(field->listUsedTexts());
}

void BM_SetField(benchmark::State &state)
{
    auto field = bigField();
    TextManager manager(field.get());
    for (auto _ : state)
        manager.setField(field.get());
}

void BM_AddText(benchmark::State &state)
{
    auto field = bigField();
    TextManager manager(field.get());
    QAction *add = manager.findChild<QAction *>(QStringLiteral("actionAdd"));
    QAction *del = manager.findChild<QAction *>(QStringLiteral("actionDel"));
    for (auto _ : state) {
        // After text 2 (used): every reference above it moves.
        state.PauseTiming();
        listOf(&manager)->setCurrentRow(2);
        state.ResumeTiming();
        add->trigger();
        // The new text is unused: deleting it asks nothing and puts the field back.
        state.PauseTiming();
        del->trigger();
        state.ResumeTiming();
    }
    if (field->getNbTexts() != Texts)
        state.SkipWithError("the texts were not put back");
}

void BM_DeleteText(benchmark::State &state)
{
    auto field = bigField();
    TextManager manager(field.get());
    QAction *add = manager.findChild<QAction *>(QStringLiteral("actionAdd"));
    QAction *del = manager.findChild<QAction *>(QStringLiteral("actionDel"));
    for (auto _ : state) {
        state.PauseTiming();
        listOf(&manager)->setCurrentRow(2);
        add->trigger();
        state.ResumeTiming();
        del->trigger();
    }
    if (field->getNbTexts() != Texts)
        state.SkipWithError("the texts were not put back");
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void repeat(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

// Argument 0: the key's handling alone; 1: with the repaints it scheduled.
BENCHMARK(BM_KeystrokeBareEditor)->Arg(0)->Arg(1)->Apply(repeat);
BENCHMARK(BM_KeystrokeTextManager)->Arg(0)->Arg(1)->Apply(repeat);
BENCHMARK(BM_ListUsedTexts)->Apply(repeat);
BENCHMARK(BM_SetField)->Apply(repeat);
BENCHMARK(BM_AddText)->Apply(repeat);
BENCHMARK(BM_DeleteText)->Apply(repeat);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The text manager stores a setting: into a folder of the run's own.
    QTemporaryDir settingsDir;
    AppPath::setDirForTests(settingsDir.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("text: %lld characters, field: %d groups x %d scripts x %d opcodes, %d texts\n",
                static_cast<long long>(longText().size()), Groups, Scripts, Opcodes, Texts);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto us = [&](const char *name) { return reporter.times[name]; };
    for (const char *arg : {"/0", "/1"}) {
        const std::string manager = std::string("BM_KeystrokeTextManager") + arg;
        const std::string bare = std::string("BM_KeystrokeBareEditor") + arg;
        std::printf("keystroke%s: %.1f us (goal: under 1000 us), %.1f x a bare editor's (%.1f us)\n",
                    arg[1] == '0' ? ", stored and laid out in the preview" : ", with the repaints",
                    us(manager.c_str()), us(manager.c_str()) / us(bare.c_str()), us(bare.c_str()));
    }
    for (const char *name : {"BM_SetField", "BM_AddText", "BM_DeleteText"})
        std::printf("%s: %.2f ms (goal: under 20 ms), %.1f x one walk over the opcodes (%.2f ms)\n", name,
                    us(name) / 1000.0, us(name) / us("BM_ListUsedTexts"), us("BM_ListUsedTexts") / 1000.0);
    benchmark::Shutdown();
    Config::remove();
    return 0;
}

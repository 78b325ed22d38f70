// The text manager's costs that a person feels:
// - one keystroke in a 4 KB text of 20 pages, stored, re-encoded, laid out in the preview and
//   painted (goal: under 1 ms), beside the same keystroke in a bare editor;
// - handing it a field, adding a text and deleting one, on a field of 60 groups of 32 scripts of
//   100 opcodes (goal: under 20 ms each), beside one walk over every opcode of that field
//   (Field::listUsedTexts, which each of them needs at least once).
// The figures against their goals and baselines are printed at the end.

#include "codec/FF7Text.h"
#include "data/AppPath.h"
#include "data/Config.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "text_ui/TextManager.h"

#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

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

// Keys typed into `edit`, which shows a text that the keys leave as it was every second key.
void typeInto(benchmark::State &state, QPlainTextEdit *edit, bool paint)
{
    edit->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    bool add = true;
    for (auto _ : state) {
        keystroke(edit, add, paint);
        add = !add;
    }
}

void keystrokeBareEditor(benchmark::State &state, bool paint)
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(longText());
    edit.show();
    typeInto(state, &edit, paint);
}

void keystrokeTextManager(benchmark::State &state, bool paint)
{
    auto field = bigField();
    TextManager manager(field.get());
    manager.show();
    listOf(&manager)->setCurrentRow(1);
    typeInto(state, manager.findChild<QPlainTextEdit *>(QStringLiteral("textEdit")), paint);
    const QString stored = field->getText(1)->getText(false);
    if (stored != longText() && stored != longText() + QLatin1Char('a'))
        state.SkipWithError("the keystrokes were not stored");
}

void BM_KeyBareEditor(benchmark::State &state)
{
    keystrokeBareEditor(state, false);
}
void BM_KeyTextManager(benchmark::State &state)
{
    keystrokeTextManager(state, false);
}
void BM_KeyPaintedBareEditor(benchmark::State &state)
{
    keystrokeBareEditor(state, true);
}
void BM_KeyPaintedTextManager(benchmark::State &state)
{
    keystrokeTextManager(state, true);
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

// A text added after text 2 (used, so that every reference above it moves), then deleted again
// (unused, so that no question comes up): the field is as it was after each turn. Only the step
// chosen by `timeAdd` is measured.
void addThenDelete(benchmark::State &state, bool timeAdd)
{
    auto field = bigField();
    TextManager manager(field.get());
    QAction *add = manager.findChild<QAction *>(QStringLiteral("actionAdd"));
    QAction *del = manager.findChild<QAction *>(QStringLiteral("actionDel"));
    for (auto _ : state) {
        state.PauseTiming();
        listOf(&manager)->setCurrentRow(2);
        if (timeAdd)
            state.ResumeTiming();
        add->trigger();
        if (timeAdd)
            state.PauseTiming();
        else
            state.ResumeTiming();
        del->trigger();
        if (timeAdd)
            state.ResumeTiming();
    }
    if (field->getNbTexts() != Texts)
        state.SkipWithError("the texts were not put back");
}

void BM_AddText(benchmark::State &state)
{
    addThenDelete(state, true);
}

void BM_DeleteText(benchmark::State &state)
{
    addThenDelete(state, false);
}

void repeat(benchmark::internal::Benchmark *b)
{
    Ratios::repeat(b);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

// The key's handling alone, then with the repaints that it scheduled.
BENCHMARK(BM_KeyBareEditor)->Apply(repeat);
BENCHMARK(BM_KeyTextManager)->Apply(repeat);
BENCHMARK(BM_KeyPaintedBareEditor)->Apply(repeat);
BENCHMARK(BM_KeyPaintedTextManager)->Apply(repeat);
BENCHMARK(BM_ListUsedTexts)->Apply(repeat);
BENCHMARK(BM_SetField)->Apply(repeat);
BENCHMARK(BM_AddText)->Apply(repeat);
BENCHMARK(BM_DeleteText)->Apply(repeat);

int main(int argc, char **argv)
{
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    // The text manager stores a setting: into a folder of the run's own.
    QTemporaryDir settingsDir;
    AppPath::setDirForTests(settingsDir.path());
    if (!Ratios::initialize(argc, argv))
        return 1;
    std::printf("text: %lld characters, field: %d groups x %d scripts x %d opcodes, %d texts\n",
                static_cast<long long>(longText().size()), Groups, Scripts, Opcodes, Texts);
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto us = [&](const char *name) { return reporter.times[name]; };
    auto spread = [&](const char *name) { return reporter.spreads[name]; };
    const char *keys[2][3] = {{"BM_KeyTextManager", "BM_KeyBareEditor", "stored and laid out in the preview"},
                              {"BM_KeyPaintedTextManager", "BM_KeyPaintedBareEditor", "with the repaints"}};
    for (const auto &key : keys)
        std::printf("keystroke, %s: %.1f us (spread %.2f; goal: under 1000 us), %.1f x a bare editor's (%.1f us)\n",
                    key[2], us(key[0]), spread(key[0]), us(key[0]) / us(key[1]), us(key[1]));
    for (const char *name : {"BM_SetField", "BM_AddText", "BM_DeleteText"})
        std::printf("%s: %.2f ms (spread %.2f; goal: under 20 ms), %.1f x one walk over the opcodes (%.2f ms)\n",
                    name, us(name) / 1000.0, spread(name), us(name) / us("BM_ListUsedTexts"),
                    us("BM_ListUsedTexts") / 1000.0);
    benchmark::Shutdown();
    Config::remove();
    return 0;
}

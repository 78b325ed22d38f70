// Colouring a 10,000-line dialog text in the text editor: the tag highlighter's whole pass over the
// document, beside the same pass of a highlighter that colours nothing (the toolkit's own cost per
// block). The goal is under 1 µs per character; the time per character and the ratio to the
// baseline are printed at the end.

#include "text_ui/TextHighlighter.h"

#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSyntaxHighlighter>

#include <cstdio>

namespace {

const int LineCount = 10000;

// Lines as the decoder writes dialog texts: words, names, colours, pauses, raw bytes and page
// breaks on lines of their own.
const QString &documentText()
{
    static QString text;
    if (text.isEmpty()) {
        QRandomGenerator random(7);
        const QStringList pieces = {
            QStringLiteral("Bonjour"), QStringLiteral("le train part"), QStringLiteral("{CLOUD}"),
            QStringLiteral("{RED}"),   QStringLiteral("{WHITE}"),       QStringLiteral("{PAUSE010}"),
            QStringLiteral("{xfa}"),   QStringLiteral("{MEMBER 1}"),    QStringLiteral("{, }"),
            QStringLiteral("encore"),  QStringLiteral("{CHOICE}"),      QStringLiteral("{MEMORY:var[1][0];size=1}"),
        };
        QStringList lines;
        for (int i = 0; i < LineCount; ++i) {
            if (i % 6 == 5) {
                lines << QStringLiteral("{NEW PAGE}");
                continue;
            }
            QString line;
            const int words = 3 + int(random.bounded(5));
            for (int w = 0; w < words; ++w)
                line += pieces.at(int(random.bounded(pieces.size()))) + QLatin1Char(' ');
            lines << line;
        }
        text = lines.join(QLatin1Char('\n'));
    }
    return text;
}

class NullHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &) override {}
};

template <class Highlighter> void highlightPass(benchmark::State &state, Highlighter *make(QTextDocument *))
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(documentText());
    Highlighter *highlighter = make(edit.document());
    for (auto _ : state)
        highlighter->rehighlight();
    state.SetItemsProcessed(state.iterations() * documentText().size());
}

void BM_NullHighlighter(benchmark::State &state)
{
    highlightPass<NullHighlighter>(state, [](QTextDocument *doc) { return new NullHighlighter(doc); });
}

void BM_TextHighlighter(benchmark::State &state)
{
    highlightPass<TextHighlighter>(state, [](QTextDocument *doc) { return new TextHighlighter(doc, false); });
}

void BM_TutorialHighlighter(benchmark::State &state)
{
    highlightPass<TextHighlighter>(state, [](QTextDocument *doc) { return new TextHighlighter(doc, true); });
}

void repeat(benchmark::internal::Benchmark *b)
{
    Ratios::repeat(b);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_NullHighlighter)->Apply(repeat);
BENCHMARK(BM_TextHighlighter)->Apply(repeat);
BENCHMARK(BM_TutorialHighlighter)->Apply(repeat);

int main(int argc, char **argv)
{
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    std::printf("document: %d lines, %lld characters\n", LineCount, static_cast<long long>(documentText().size()));
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double chars = double(documentText().size());
    const double base = reporter.times["BM_NullHighlighter"];
    for (const char *name : {"BM_TextHighlighter", "BM_TutorialHighlighter"}) {
        const double ms = reporter.times[name];
        if (ms > 0 && base > 0)
            std::printf("%s: %.3f us per character (spread %.2f; goal: under 1 us), %.1f x the baseline pass "
                        "(%.3f us per character)\n",
                        name, ms * 1000.0 / chars, reporter.spreads[name], ms / base, base * 1000.0 / chars);
    }
    benchmark::Shutdown();
    return 0;
}

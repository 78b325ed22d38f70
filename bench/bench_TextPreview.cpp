// The dialog preview on a 4 KB text of 20 pages full of tags (names, colours, blinking, colour
// cycling, buttons, pauses, variables): its layout, the drawing of one page and the whole paint of
// the widget, beside a plain blit of as many glyphs from a sheet already in the screen's format.
// The goal is a page painted in under 1 ms; the figures and the ratios are printed at the end.

#include "codec/FF7Text.h"
#include "data/AppPath.h"
#include "data/Config.h"
#include "data/Data.h"
#include "support/Ratios.h"
#include "text_ui/TextPreview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int Pages = 20;
constexpr int PageBytes = 4096 / Pages;

// A dialog text the way the game's are: lines of words between tags, pages of four lines.
QByteArray dialogText()
{
    const QStringList pieces{
        QStringLiteral("{CLOUD}: "),     QStringLiteral("Listen, "),        QStringLiteral("{RED}"),
        QStringLiteral("the reactor "),  QStringLiteral("{WHITE}"),         QStringLiteral("is "),
        QStringLiteral("{BLINK}"),       QStringLiteral("dangerous"),       QStringLiteral("{BLINK}"),
        QStringLiteral("! Press "),      QStringLiteral("{CIRCLE}"),        QStringLiteral(" to go, "),
        QStringLiteral("{TIFA}"),        QStringLiteral(" has {VAR1} gil"), QStringLiteral("{PAUSE010}"),
        QStringLiteral(" and "),         QStringLiteral("{MULTICOLOUR}"),   QStringLiteral("Barret"),
        QStringLiteral("{MULTICOLOUR}"), QStringLiteral(" waits…"),         QStringLiteral("{GREEN}"),
        QStringLiteral(" «Où?» "),       QStringLiteral("{WHITE}")};
    QByteArray text;
    int piece = 0;
    for (int page = 0; page < Pages; ++page) {
        QByteArray bytes;
        int line = 0;
        while (bytes.size() < PageBytes - 4) {
            FF7Text encoded;
            encoded.setText(pieces.at(piece++ % pieces.size()), false);
            bytes += encoded.getData();
            if (bytes.size() > (line + 1) * (PageBytes / 4)) {
                bytes += char(0xE7);
                ++line;
            }
        }
        text += bytes;
        if (page + 1 < Pages)
            text += char(0xE8);
    }
    return text;
}

std::unique_ptr<TextPreview> preview;
QByteArray text;

void BM_Layout(benchmark::State &state)
{
    for (auto _ : state) {
        preview->setText(text);
        benchmark::DoNotOptimize(preview->pageCount());
    }
}

// One page into a picture, each page in turn.
void BM_DrawPage(benchmark::State &state)
{
    preview->setText(text);
    QImage page(320, 224, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        page.fill(Qt::black);
        QPainter painter(&page);
        benchmark::DoNotOptimize(preview->drawTextArea(&painter));
        painter.end();
        if (++n % Pages == 0)
            preview->setText(text);
        else
            preview->nextPage();
    }
}

// The widget's whole paint (off-screen page, then the widget), each page in turn.
void BM_PaintWidget(benchmark::State &state)
{
    preview->setText(text);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(preview->grab());
        if (++n % Pages == 0)
            preview->setText(text);
        else
            preview->nextPage();
    }
}

// The floor: as many 12 x 12 glyphs as a page holds, blitted from a converted sheet onto a
// black picture, nothing decoded, measured or recoloured.
void BM_BlitGlyphs(benchmark::State &state)
{
    const QImage sheet =
        QImage(QStringLiteral(":/images/font.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage page(320, 224, QImage::Format_ARGB32_Premultiplied);
    const int glyphs = PageBytes * 3 / 4;
    for (auto _ : state) {
        page.fill(Qt::black);
        QPainter painter(&page);
        for (int i = 0; i < glyphs; ++i)
            painter.drawImage(QPoint(8 + (i % 40) * 7, 6 + (i / 40) * 16), sheet,
                              QRect(12 * (i % 21), 12 * (i % 11), 12, 12));
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

void repeat(benchmark::internal::Benchmark *b)
{
    Ratios::repeat(b->Unit(benchmark::kMicrosecond));
}

} // namespace

BENCHMARK(BM_BlitGlyphs)->Apply(repeat);
BENCHMARK(BM_Layout)->Apply(repeat);
BENCHMARK(BM_DrawPage)->Apply(repeat);
BENCHMARK(BM_PaintWidget)->Apply(repeat);

int main(int argc, char **argv)
{
    Ratios::offscreenUnlessChosen();
    QApplication app(argc, argv);
    if (!Ratios::initialize(argc, argv))
        return 1;
    // The settings go to a folder of their own, not beside the benchmark.
    QTemporaryDir settingsDir;
    AppPath::setDirForTests(settingsDir.path());
    Config::set();
    Data::fillBuiltInLists();
    preview = std::make_unique<TextPreview>();
    text = dialogText();
    preview->setText(text);
    std::printf("dialog text: %lld bytes, %d pages\n", static_cast<long long>(text.size()), preview->pageCount());

    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double blit = reporter.times["BM_BlitGlyphs"];
    for (const char *name : {"BM_Layout", "BM_DrawPage", "BM_PaintWidget"}) {
        if (reporter.times.count(name) && blit > 0)
            std::printf("%s: %.3f ms%s, %.2fx the plain blit of a page's glyphs (slowest repetition %.2fx the "
                        "fastest)\n",
                        name, reporter.times[name] / 1000.0,
                        std::string(name) == "BM_Layout" ? " for the whole text" : " a page (goal: under 1 ms)",
                        reporter.times[name] / blit, reporter.spreads[name]);
    }
    preview.reset();
    Config::remove();
    benchmark::Shutdown();
    return 0;
}

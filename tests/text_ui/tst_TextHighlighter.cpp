#include "text_ui/TextHighlighter.h"

#include "codec/FF7Text.h"
#include "data/Config.h"
#include "support/TempAppDir.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

// One coloured run of a line: where it starts, how long it is, its foreground colour.
struct Run
{
    int start;
    int length;
    QColor color;
    bool operator==(const Run &o) const { return start == o.start && length == o.length && color == o.color; }
};
using Runs = QList<Run>;

const QColor raw(Qt::darkRed);
const QColor name(Qt::darkGreen);
const QColor tag(Qt::darkBlue);
const QColor punct(Qt::darkMagenta);
const QColor button(230, 0, 230);
const QColor command(Qt::darkGreen);

// The editors are QPlainTextEdit: their document colours each change at once.
// The colours the highlighter gave the characters of one block, as runs of equal colour (adjacent
// tags of the same colour read as one run).
Runs runsOf(const QTextBlock &block)
{
    QList<QColor> perChar(block.length() - 1);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (!range.format.hasProperty(QTextFormat::ForegroundBrush))
            continue;
        for (int i = range.start; i < range.start + range.length && i < perChar.size(); ++i)
            perChar[i] = range.format.foreground().color();
    }
    Runs runs;
    for (int i = 0; i < perChar.size(); ++i) {
        if (!perChar.at(i).isValid())
            continue;
        if (!runs.isEmpty() && runs.last().start + runs.last().length == i && runs.last().color == perChar.at(i))
            ++runs.last().length;
        else
            runs.append({i, 1, perChar.at(i)});
    }
    return runs;
}

// The colour of every character of the document, invalid where it has none.
QList<QColor> coloursOf(const QTextDocument *document)
{
    QList<QColor> colours(document->characterCount() - 1);
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        for (const Run &run : runsOf(block))
            for (int i = 0; i < run.length; ++i)
                colours[block.position() + run.start + i] = run.color;
    return colours;
}

QByteArray encoded(const QString &text)
{
    return FF7Text(text).getData();
}

// Whether the encoder, reading `text`, ends a code right before `at`.
bool codeEndsAt(const QString &text, qsizetype at)
{
    return encoded(text) == encoded(text.left(at)) + encoded(text.mid(at));
}

// Whether the encoder reads the characters from `from` to `to` of `text` as one code of their own
// and not as the characters they are.
bool readAsOneCode(const QString &text, qsizetype from, qsizetype to)
{
    const QString piece = text.mid(from, to - from);
    QByteArray characters;
    for (QChar c : piece)
        characters += encoded(QString(c));
    return codeEndsAt(text, from) && codeEndsAt(text, to) && encoded(piece) != characters;
}

// Whether the encoder reads more than the character at `at` from there on: a tag or an escape from a
// brace, a page break from a line feed.
bool codeStartsAt(const QString &text, qsizetype at)
{
    return codeEndsAt(text, at) && encoded(text.mid(at)) != encoded(text.mid(at, 1)) + encoded(text.mid(at + 1));
}

QString describe(const Runs &runs)
{
    QStringList parts;
    for (const Run &r : runs)
        parts << QStringLiteral("(%1,%2,%3)").arg(r.start).arg(r.length).arg(r.color.name());
    return parts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Runs)

class tst_TextHighlighter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        appDir.reset(new TempAppDir);
        Config::set();
    }
    void cleanupTestCase()
    {
        Config::remove();
        appDir.reset();
    }

    void colours_data();
    void colours();
    void everyLineOfADocument();
    void pageBreakLines_data();
    void pageBreakLines();
    void coloursWhatTheEncoderReads_data();
    void coloursWhatTheEncoderReads();
    void followsTyping();
    void ownedByTheDocument();

private:
    void checkColoursAreCodes(const QString &text);
    std::unique_ptr<TempAppDir> appDir;
};

void tst_TextHighlighter::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tutorial");
    QTest::addColumn<Runs>("expected");

    const QString ellipsis(QChar(0x2026));
    const struct
    {
        const char *tag;
        QString text;
        bool tutorial;
        Runs expected;
    } rows[] = {
        {"empty line", QString(), false, {}},
        {"plain text", QStringLiteral("Bonjour, Clad."), false, {}},
        // Raw bytes: the x is lower case, exactly two hexadecimal digits.
        {"raw lower", QStringLiteral("{x1f}"), false, {{0, 5, raw}}},
        {"raw upper digits", QStringLiteral("{x1F}"), false, {{0, 5, raw}}},
        {"raw letters", QStringLiteral("a{xab}b{xAB}"), false, {{1, 5, raw}, {7, 5, raw}}},
        {"raw capital X", QStringLiteral("{X1F}"), false, {}},
        {"raw one digit", QStringLiteral("{x1}"), false, {}},
        {"raw three digits", QStringLiteral("{x123}"), false, {}},
        {"raw not hex", QStringLiteral("{x1G}"), false, {}},
        {"raw with space", QStringLiteral("{x 1F}"), false, {}},
        {"raw twice adjacent", QStringLiteral("{x1f}{xA0}"), false, {{0, 10, raw}}},
        {"raw twice apart", QStringLiteral("{x1f} {xA0}"), false, {{0, 5, raw}, {6, 5, raw}}},
        {"raw non-ASCII digits", QStringLiteral("{x") + QChar(0x0661) + QChar(0x0662) + QStringLiteral("}"), false, {}},
        // 0xFF would end the text: its escape is stored as characters.
        {"raw ff", QStringLiteral("{xff}"), false, {}},
        {"raw FF", QStringLiteral("{xFF}"), false, {}},
        {"raw fe", QStringLiteral("{xfE}"), false, {{0, 5, raw}}},
        {"raw f0", QStringLiteral("{xf0}{x0f}"), false, {{0, 10, raw}}},
        // Names, any letter case.
        {"name", QStringLiteral("{CLOUD}"), false, {{0, 7, name}}},
        {"name lower", QStringLiteral("{cloud}"), false, {{0, 7, name}}},
        {"name mixed", QStringLiteral("Hi {Cloud}!"), false, {{3, 7, name}}},
        {"red xiii is a name", QStringLiteral("{RED XIII}"), false, {{0, 10, name}}},
        {"red is a colour", QStringLiteral("{RED}"), false, {{0, 5, tag}}},
        {"member 1", QStringLiteral("{MEMBER 1}"), false, {{0, 10, name}}},
        {"member 4", QStringLiteral("{MEMBER 4}"), false, {}},
        {"member without space", QStringLiteral("{MEMBER1}"), false, {}},
        {"every name", QStringLiteral("{BARRET}{TIFA}{AERIS}{YUFFIE}{CAIT SITH}{VINCENT}{CID}{MEMBER 2}{MEMBER 3}"),
         false, {{0, 74, name}}},
        // Colours and other tags.
        {"grey", QStringLiteral("{GREY}"), false, {{0, 6, tag}}},
        {"gray", QStringLiteral("{GRAY}"), false, {}},
        {"multicolour", QStringLiteral("{MULTICOLOUR}"), false, {{0, 13, tag}}},
        {"multicolor", QStringLiteral("{MULTICOLOR}"), false, {}},
        {"every colour", QStringLiteral("{BLUE}{PURPLE}{GREEN}{CYAN}{YELLOW}{WHITE}{BLINK}"), false, {{0, 49, tag}}},
        {"other tags", QStringLiteral("{SCROLLING}{SPACED CHARACTERS}{CHOICE}{CIRCLE}{TRIANGLE}{SQUARE}{CROSS}"), false,
         {{0, 71, tag}}},
        {"pause", QStringLiteral("{PAUSE}"), false, {{0, 7, tag}}},
        {"pause three digits", QStringLiteral("{PAUSE012}"), false, {{0, 10, tag}}},
        {"pause lower", QStringLiteral("{pause000}"), false, {{0, 10, tag}}},
        {"pause 254", QStringLiteral("{PAUSE254}"), false, {{0, 10, tag}}},
        {"pause 199", QStringLiteral("{PAUSE199}"), false, {{0, 10, tag}}},
        // A number that does not fit the pause's byte is no tag.
        {"pause 255", QStringLiteral("{PAUSE255}"), false, {}},
        {"pause 260", QStringLiteral("{PAUSE260}"), false, {}},
        {"pause 300", QStringLiteral("{PAUSE300}"), false, {}},
        {"pause two digits", QStringLiteral("{PAUSE12}"), false, {}},
        {"pause four digits", QStringLiteral("{PAUSE0123}"), false, {}},
        {"pause with space", QStringLiteral("{PAUSE 012}"), false, {}},
        {"pause non-ASCII digits", QStringLiteral("{PAUSE") + QString(3, QChar(0x0663)) + QStringLiteral("}"), false,
         {}},
        {"vars", QStringLiteral("{VAR1}{VAR2}{VAR3}"), false, {{0, 18, tag}}},
        {"var 0", QStringLiteral("{VAR0}"), false, {}},
        {"var 4", QStringLiteral("{VAR4}"), false, {}},
        {"var bare", QStringLiteral("{VAR}"), false, {}},
        {"memory", QStringLiteral("{MEMORY:var[1][0];size=1}"), false, {{0, 25, tag}}},
        // The memory reference is read in its exact letter case only.
        {"memory lower", QStringLiteral("{memory:VAR[1][0];SIZE=1}"), false, {}},
        {"memory capital var", QStringLiteral("{MEMORY:VAR[1][0];size=1}"), false, {}},
        {"memory long numbers", QStringLiteral("{MEMORY:var[007][0];size=01}"), false, {{0, 28, tag}}},
        {"memory largest", QStringLiteral("{MEMORY:var[99999][254];size=00254}"), false, {{0, 35, tag}}},
        {"memory address 255", QStringLiteral("{MEMORY:var[1][255];size=1}"), false, {}},
        {"memory address 300", QStringLiteral("{MEMORY:var[1][300];size=1}"), false, {}},
        {"memory size 256", QStringLiteral("{MEMORY:var[1][0];size=256}"), false, {}},
        {"memory empty bracket", QStringLiteral("{MEMORY:var[][0];size=1}"), false, {}},
        {"memory one bracket", QStringLiteral("{MEMORY:var[1];size=1}"), false, {}},
        {"memory space", QStringLiteral("{MEMORY:var[1][0]; size=1}"), false, {}},
        {"memory letter", QStringLiteral("{MEMORY:var[1a][0];size=1}"), false, {}},
        // Page breaks only as the whole line, and never on the only line (pageBreakLines).
        {"new page", QStringLiteral("{NEW PAGE}"), false, {}},
        {"new page lower", QStringLiteral("{new page}"), false, {}},
        {"new page after text", QStringLiteral("a{NEW PAGE}"), false, {}},
        {"new page before text", QStringLiteral("{NEW PAGE}a"), false, {}},
        {"new page space", QStringLiteral(" {NEW PAGE}"), false, {}},
        {"new page tab", QStringLiteral("{NEW PAGE}\t"), false, {}},
        {"new page twice", QStringLiteral("{NEW PAGE}{NEW PAGE}"), false, {}},
        {"new page 2", QStringLiteral("{NEW PAGE 2}"), false, {}},
        {"new page 2 mid-line", QStringLiteral("ab{NEW PAGE 2}cd"), false, {}},
        // Punctuation.
        {"comma", QStringLiteral("{, }"), false, {{0, 4, punct}}},
        {"comma without space", QStringLiteral("{,}"), false, {}},
        {"comma two spaces", QStringLiteral("{,  }"), false, {}},
        {"full stop quote", QStringLiteral("{.\"}"), false, {{0, 4, punct}}},
        {"ellipsis quote", QStringLiteral("{") + ellipsis + QStringLiteral("\"}"), false, {{0, 4, punct}}},
        {"three full stops", QStringLiteral("{...\"}"), false, {}},
        // Only the tag itself.
        {"double braces", QStringLiteral("{{CLOUD}}"), false, {{1, 7, name}}},
        {"unclosed", QStringLiteral("{CLOUD"), false, {}},
        {"space inside front", QStringLiteral("{ CLOUD}"), false, {}},
        {"space inside back", QStringLiteral("{CLOUD }"), false, {}},
        {"mixed line", QStringLiteral("{RED}Hi{x00}, {CLOUD}{, }"), false,
         {{0, 5, tag}, {7, 5, raw}, {14, 7, name}, {21, 4, punct}}},
        // No tutorial rules in the dialog-text editor.
        {"text: button line", QStringLiteral("[UP]"), false, {}},
        {"text: pause command", QStringLiteral("PAUSE(10)"), false, {}},
        {"text: move command", QStringLiteral("MOVE(1,2)"), false, {}},
        {"text: nop", QStringLiteral("{NOP}"), false, {}},
        {"text: finish", QStringLiteral("{FINISH}"), false, {}},
        // Tutorial lines, whole lines only.
        {"tut: up", QStringLiteral("[UP]"), true, {{0, 4, button}}},
        {"tut: up lower", QStringLiteral("[up]"), true, {{0, 4, button}}},
        {"tut: l1", QStringLiteral("[L1]"), true, {{0, 4, button}}},
        {"tut: select", QStringLiteral("[SELECT]"), true, {{0, 8, button}}},
        {"tut: every button", QStringLiteral("[DOWN]"), true, {{0, 6, button}}},
        {"tut: two buttons", QStringLiteral("[UP] [DOWN]"), true, {}},
        {"tut: button space", QStringLiteral("[UP] "), true, {}},
        {"tut: l3", QStringLiteral("[L3]"), true, {}},
        {"tut: pause", QStringLiteral("PAUSE(10)"), true, {{0, 9, command}}},
        {"tut: pause lower", QStringLiteral("pause(0)"), true, {{0, 8, command}}},
        {"tut: pause padded", QStringLiteral("PAUSE(0010)"), true, {{0, 11, command}}},
        {"tut: move", QStringLiteral("MOVE(3,4)"), true, {{0, 9, command}}},
        {"tut: nop", QStringLiteral("{NOP}"), true, {{0, 5, command}}},
        {"tut: finish", QStringLiteral("{FINISH}"), true, {{0, 8, command}}},
        {"tut: pause empty", QStringLiteral("PAUSE()"), true, {}},
        {"tut: pause two", QStringLiteral("PAUSE(1,2)"), true, {}},
        {"tut: move space", QStringLiteral("MOVE(3, 4)"), true, {}},
        {"tut: move negative", QStringLiteral("MOVE(-3,4)"), true, {}},
        {"tut: move one", QStringLiteral("MOVE(3)"), true, {}},
        {"tut: move non-ASCII digit", QStringLiteral("MOVE(3,") + QChar(0x0664) + QStringLiteral(")"), true, {}},
        // The dialog tags keep their colours in the tutorial editor.
        {"tut: text tags", QStringLiteral("Wait{PAUSE}{CLOUD}"), true, {{4, 7, tag}, {11, 7, name}}},
        {"tut: new page", QStringLiteral("{NEW PAGE}"), true, {}},
    };
    for (const auto &row : rows)
        QTest::newRow(row.tag) << row.text << row.tutorial << row.expected;
}

void tst_TextHighlighter::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, tutorial);
    QFETCH(Runs, expected);

    QPlainTextEdit edit;
    new TextHighlighter(edit.document(), tutorial);
    edit.setPlainText(text);
    QCOMPARE(edit.toPlainText(), text);
    const Runs actual = runsOf(edit.document()->firstBlock());
    QVERIFY2(actual == expected, qPrintable(describe(actual) + QStringLiteral(" != ") + describe(expected)));
}

// Every block is coloured from its own text alone; a tag broken over two lines is no tag.
void tst_TextHighlighter::everyLineOfADocument()
{
    QPlainTextEdit edit;
    new TextHighlighter(edit.document(), false);
    edit.setPlainText(QStringLiteral("Hi {CLOUD}\n{NEW PAGE}\n{CLO\nUD}\n\n{RED}"));
    QList<Runs> lines;
    for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next())
        lines.append(runsOf(block));
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines.at(0) == Runs({{3, 7, name}}));
    QVERIFY(lines.at(1) == Runs({{0, 10, tag}}));
    QVERIFY(lines.at(2).isEmpty());
    QVERIFY(lines.at(3).isEmpty());
    QVERIFY(lines.at(4).isEmpty());
    QVERIFY(lines.at(5) == Runs({{0, 5, tag}}));
}

void tst_TextHighlighter::pageBreakLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tutorial");
    QTest::addColumn<QList<int>>("coloured");
    // The encoder reads a page break from a line feed, the tag and a second line feed; the line feed
    // after a page break belongs to it.
    QTest::newRow("between lines") << "a\n{NEW PAGE}\nb" << false << QList<int>{1};
    QTest::newRow("lower case") << "a\n{new Page}\nb" << false << QList<int>{1};
    QTest::newRow("second page break") << "a\n{NEW PAGE 2}\nb" << false << QList<int>{1};
    QTest::newRow("empty lines around") << "\n{NEW PAGE}\n" << false << QList<int>{1};
    QTest::newRow("first line") << "{NEW PAGE}\nb" << false << QList<int>{};
    QTest::newRow("last line") << "a\n{NEW PAGE}" << false << QList<int>{};
    QTest::newRow("two in a row") << "a\n{NEW PAGE}\n{NEW PAGE}\nb" << false << QList<int>{1};
    QTest::newRow("three in a row") << "a\n{NEW PAGE}\n{NEW PAGE 2}\n{NEW PAGE}\nb" << false << QList<int>{1, 3};
    QTest::newRow("empty line between") << "a\n{NEW PAGE}\n\n{NEW PAGE}\nb" << false << QList<int>{1, 3};
    QTest::newRow("after a line feed of its own") << "a\n\n{NEW PAGE}\n\nb" << false << QList<int>{2};
    QTest::newRow("space after") << "a\n{NEW PAGE} \nb" << false << QList<int>{};
    QTest::newRow("tutorial") << "a\n{NEW PAGE}\nb" << true << QList<int>{};
}

// A page-break line is coloured when the encoder reads it as a page break, and then whole.
void tst_TextHighlighter::pageBreakLines()
{
    QFETCH(QString, text);
    QFETCH(bool, tutorial);
    QFETCH(QList<int>, coloured);
    QPlainTextEdit edit;
    new TextHighlighter(edit.document(), tutorial);
    edit.setPlainText(text);
    QList<int> lines;
    for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        const Runs runs = runsOf(block);
        if (runs.isEmpty())
            continue;
        QVERIFY(runs == Runs({{0, int(block.text().size()), tag}}));
        lines << block.blockNumber();
    }
    QCOMPARE(lines, coloured);
}

void tst_TextHighlighter::coloursWhatTheEncoderReads_data()
{
    QTest::addColumn<QString>("text");
    const QString ellipsis(QChar(0x2026));
    // Every tag of the codec, in its own case and in lower case.
    const QStringList tags = {
        QStringLiteral("{CLOUD}"), QStringLiteral("{BARRET}"), QStringLiteral("{TIFA}"), QStringLiteral("{AERIS}"),
        QStringLiteral("{RED XIII}"), QStringLiteral("{YUFFIE}"), QStringLiteral("{CAIT SITH}"),
        QStringLiteral("{VINCENT}"), QStringLiteral("{CID}"), QStringLiteral("{MEMBER 1}"),
        QStringLiteral("{MEMBER 2}"), QStringLiteral("{MEMBER 3}"), QStringLiteral("{CIRCLE}"),
        QStringLiteral("{TRIANGLE}"), QStringLiteral("{SQUARE}"), QStringLiteral("{CROSS}"), QStringLiteral("{GREY}"),
        QStringLiteral("{BLUE}"), QStringLiteral("{RED}"), QStringLiteral("{PURPLE}"), QStringLiteral("{GREEN}"),
        QStringLiteral("{CYAN}"), QStringLiteral("{YELLOW}"), QStringLiteral("{WHITE}"), QStringLiteral("{BLINK}"),
        QStringLiteral("{MULTICOLOUR}"), QStringLiteral("{PAUSE}"), QStringLiteral("{VAR1}"),
        QStringLiteral("{VAR2}"), QStringLiteral("{SCROLLING}"), QStringLiteral("{VAR3}"),
        QStringLiteral("{SPACED CHARACTERS}"), QStringLiteral("{CHOICE}"), QStringLiteral("{, }"),
        QStringLiteral("{.\"}"), QStringLiteral("{") + ellipsis + QStringLiteral("\"}")};
    for (const QString &tag : tags) {
        QTest::newRow(qPrintable(tag)) << tag;
        QTest::newRow(qPrintable(tag.toLower())) << QStringLiteral("a") + tag.toLower() + QStringLiteral("b");
    }
    // Numbers, escapes, letter case and page breaks at the edges of what the encoder reads.
    const QStringList edges = {
        QStringLiteral("{PAUSE000}{PAUSE099}{PAUSE199}{PAUSE249}{PAUSE254}"),
        QStringLiteral("{PAUSE255}{PAUSE256}{PAUSE300}{PAUSE999}{PAUSE25}{PAUSE0254}"),
        QStringLiteral("{MEMORY:var[1][0];size=1}{MEMORY:var[0099999999999][0254];size=254}"),
        QStringLiteral("{MEMORY:var[1][255];size=1}{MEMORY:var[1][300];size=1}{MEMORY:var[1][1];size=999}"),
        QStringLiteral("{memory:var[1][0];size=1}{MEMORY:VAR[1][0];size=1}{MEMORY:var[1][0];SIZE=1}"),
        QStringLiteral("{x00}{x5b}{xfe}{xFE}{xff}{xFF}{xfF}{X41}{x4}{x41"),
        QStringLiteral("{{CLOUD}}{CLOUD{RED}{ RED}{PAUSE{x41}"),
        QStringLiteral("{NEW PAGE}"),
        QStringLiteral("{NEW PAGE}\nb"),
        QStringLiteral("a\n{NEW PAGE}"),
        QStringLiteral("a\n{NEW PAGE}\nb"),
        QStringLiteral("a\n{new page 2}\nb"),
        QStringLiteral("a\n{NEW PAGE}\n{NEW PAGE}\n{NEW PAGE}\n{NEW PAGE 2}\nb"),
        QStringLiteral("\n\n{NEW PAGE}\n\n{NEW PAGE}{NEW PAGE}\n"),
        // Letters that fold to ASCII ones: the Kelvin sign and the long s.
        QStringLiteral("{BLIN") + QChar(0x212A) + QStringLiteral("}{") + QChar(0x017F) + QStringLiteral("QUARE}"),
    };
    for (int i = 0; i < edges.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("edge %1").arg(i))) << edges.at(i);
    // Random texts made of pieces of tags.
    const QStringList pieces = {
        QStringLiteral("{"),         QStringLiteral("}"),          QStringLiteral("\n"),       QStringLiteral("a"),
        QStringLiteral(" "),         QStringLiteral("{NEW PAGE}"), QStringLiteral("{new page 2}"),
        QStringLiteral("{CLOUD}"),   QStringLiteral("{red}"),      QStringLiteral("{x"),        QStringLiteral("ff}"),
        QStringLiteral("5b}"),       QStringLiteral("{PAUSE"),     QStringLiteral("254}"),      QStringLiteral("255}"),
        QStringLiteral("{MEMORY:var[1]["), QStringLiteral("300"),  QStringLiteral("];size=1}"), QStringLiteral("{, }"),
        QStringLiteral("{CHOICE}"),  QStringLiteral("{x41}"),     QStringLiteral("\n{NEW PAGE}\n")};
    QRandomGenerator random(35);
    for (int k = 0; k < 200; ++k) {
        QString text;
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(int(pieces.size())));
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(k))) << text;
    }
}

// The coloured pieces of a text are exactly the codes that the encoder reads from it: each piece,
// fed to the encoder in its place, is one code and no characters, and every code the encoder reads
// starts a piece.
void tst_TextHighlighter::coloursWhatTheEncoderReads()
{
    QFETCH(QString, text);
    for (bool japanese : {false, true}) {
        Config::setValue(Config::jp_txt, japanese);
        checkColoursAreCodes(text);
        Config::setValue(Config::jp_txt, false);
        if (QTest::currentTestFailed())
            QFAIL(japanese ? "with the Japanese tables" : "with the western tables");
    }
}

void tst_TextHighlighter::checkColoursAreCodes(const QString &text)
{
    QPlainTextEdit edit;
    new TextHighlighter(edit.document(), false);
    edit.setPlainText(text);
    QCOMPARE(edit.toPlainText(), text);
    const QList<QColor> colours = coloursOf(edit.document());

    // Every tag and escape starts with a brace and holds no other, so a coloured run is cut at its
    // braces.
    for (qsizetype from = 0; from < text.size();) {
        if (!colours.at(from).isValid()) {
            ++from;
            continue;
        }
        QCOMPARE(text.at(from), QLatin1Char('{'));
        qsizetype to = from + 1;
        while (to < text.size() && colours.at(to).isValid() && text.at(to) != QLatin1Char('{'))
            ++to;
        // A page break is read with the line feeds around its line.
        const bool pageBreak = text.mid(from, to - from).startsWith(QLatin1String("{NEW PAGE"), Qt::CaseInsensitive);
        const qsizetype start = pageBreak ? from - 1 : from, end = pageBreak ? to + 1 : to;
        QVERIFY2(start >= 0 && end <= text.size() && readAsOneCode(text, start, end),
                 qPrintable(QStringLiteral("coloured but not a code: %1").arg(text.mid(from, to - from))));
        from = to;
    }
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if ((c == QLatin1Char('{') || c == QLatin1Char('\n')) && codeStartsAt(text, at)) {
            const qsizetype tagAt = c == QLatin1Char('\n') ? at + 1 : at;
            QVERIFY2(colours.at(tagAt).isValid(),
                     qPrintable(QStringLiteral("a code not coloured at %1: %2").arg(tagAt).arg(text.mid(tagAt, 12))));
        }
    }
}

// Typing re-colours the touched line: a tag becomes coloured once closed and loses its colour
// when other text joins a page-break line; a line that stops or starts being a page break
// re-colours the next one, and a line that gets a line after it too.
void tst_TextHighlighter::followsTyping()
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    new TextHighlighter(edit.document(), false);
    edit.setPlainText(QStringLiteral("a\n{NEW PAGE}\nb"));
    const auto line = [&](int n) { return runsOf(edit.document()->findBlockByNumber(n)); };
    QVERIFY(line(1) == Runs({{0, 10, tag}}));

    QTextCursor cursor(edit.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
    edit.insertPlainText(QStringLiteral(" {CID"));
    QVERIFY(line(1).isEmpty());
    edit.insertPlainText(QStringLiteral("}"));
    QVERIFY(line(1) == Runs({{11, 5, name}}));
    QCOMPARE(edit.toPlainText(), QStringLiteral("a\n{NEW PAGE} {CID}\nb"));

    // Two page-break lines in a row: the second is characters until the first stops being a break.
    edit.setPlainText(QStringLiteral("a\n{NEW PAGE}\n{NEW PAGE}\nb"));
    QVERIFY(line(1) == Runs({{0, 10, tag}}));
    QVERIFY(line(2).isEmpty());
    cursor = QTextCursor(edit.document()->findBlockByNumber(1));
    edit.setTextCursor(cursor);
    edit.insertPlainText(QStringLiteral("x"));
    QVERIFY(line(1).isEmpty());
    QVERIFY(line(2) == Runs({{0, 10, tag}}));
    edit.textCursor().deletePreviousChar();
    QVERIFY(line(1) == Runs({{0, 10, tag}}));
    QVERIFY(line(2).isEmpty());

    // A page break on the last line is coloured once a line follows it, and no longer when that line
    // is gone.
    edit.setPlainText(QStringLiteral("a\n{NEW PAGE}"));
    QVERIFY(line(1).isEmpty());
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral("\n"));
    QVERIFY(line(1) == Runs({{0, 10, tag}}));
    edit.textCursor().deletePreviousChar();
    QVERIFY(line(1).isEmpty());
}

void tst_TextHighlighter::ownedByTheDocument()
{
    auto *document = new QTextDocument;
    QPointer<TextHighlighter> highlighter = new TextHighlighter(document, true);
    QCOMPARE(highlighter->parent(), document);
    QCOMPARE(highlighter->document(), document);
    QCOMPARE(QString::fromLatin1(highlighter->metaObject()->className()), QStringLiteral("TextHighlighter"));
    delete document;
    QVERIFY(highlighter.isNull());
}

QTEST_MAIN(tst_TextHighlighter)
#include "tst_TextHighlighter.moc"

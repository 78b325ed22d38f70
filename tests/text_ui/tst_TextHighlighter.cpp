#include "text_ui/TextHighlighter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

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
    void colours_data();
    void colours();
    void everyLineOfADocument();
    void followsTyping();
    void ownedByTheDocument();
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
        {"memory lower", QStringLiteral("{memory:VAR[1][0];SIZE=1}"), false, {{0, 25, tag}}},
        {"memory long numbers", QStringLiteral("{MEMORY:var[007][0];size=01}"), false, {{0, 28, tag}}},
        {"memory empty bracket", QStringLiteral("{MEMORY:var[][0];size=1}"), false, {}},
        {"memory one bracket", QStringLiteral("{MEMORY:var[1];size=1}"), false, {}},
        {"memory space", QStringLiteral("{MEMORY:var[1][0]; size=1}"), false, {}},
        {"memory letter", QStringLiteral("{MEMORY:var[1a][0];size=1}"), false, {}},
        // Page breaks only as the whole line.
        {"new page", QStringLiteral("{NEW PAGE}"), false, {{0, 10, tag}}},
        {"new page lower", QStringLiteral("{new page}"), false, {{0, 10, tag}}},
        {"new page after text", QStringLiteral("a{NEW PAGE}"), false, {}},
        {"new page before text", QStringLiteral("{NEW PAGE}a"), false, {}},
        {"new page space", QStringLiteral(" {NEW PAGE}"), false, {}},
        {"new page tab", QStringLiteral("{NEW PAGE}\t"), false, {}},
        {"new page twice", QStringLiteral("{NEW PAGE}{NEW PAGE}"), false, {}},
        {"new page 2", QStringLiteral("{NEW PAGE 2}"), false, {{0, 12, tag}}},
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
        {"tut: new page", QStringLiteral("{NEW PAGE}"), true, {{0, 10, tag}}},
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

// Typing re-colours the touched line: a tag becomes coloured once closed and loses its colour
// when other text joins a page-break line.
void tst_TextHighlighter::followsTyping()
{
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    new TextHighlighter(edit.document(), false);
    edit.setPlainText(QStringLiteral("{NEW PAGE}"));
    QVERIFY(runsOf(edit.document()->firstBlock()) == Runs({{0, 10, tag}}));

    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" {CID"));
    QVERIFY(runsOf(edit.document()->firstBlock()).isEmpty());
    edit.insertPlainText(QStringLiteral("}"));
    QVERIFY(runsOf(edit.document()->firstBlock()) == Runs({{11, 5, name}}));
    QCOMPARE(edit.toPlainText(), QStringLiteral("{NEW PAGE} {CID}"));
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

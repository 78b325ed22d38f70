#include "text_ui/TextHighlighter.h"

#include "codec/FF7Text.h"

#include <QStringList>
#include <QTextBlock>

namespace {

// A number that the encoder stores in one byte of a tag, with any leading zeros: 0 to 254, 0xFF
// ending the text where it is stored.
const QString byteNumber = QStringLiteral("0*(?:25[0-4]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
// The same written with exactly three digits.
const QString byteNumber3 = QStringLiteral("(?:25[0-4]|2[0-4][0-9]|[01][0-9][0-9])");

// Block state of a line that is a page break: the line feed that ends it belongs to the break.
constexpr int PageBreakLine = 1;

} // namespace

// Every rule colours only what the text codec reads back as a code, never what it stores as
// characters. Digits are written [0-9]: the codec reads ASCII digits only.
TextHighlighter::TextHighlighter(QTextDocument *parent, bool tutorial) : QSyntaxHighlighter(parent)
{
    struct Group
    {
        QStringList patterns;
        bool caseSensitive;
        QColor color;
        bool pageBreak = false;
        // Read by the encoder with the western tables only.
        bool westernOnly = false;
    };

    QList<Group> groups = {
        // A byte without a character, as the decoder writes it: the x is always lower case, and 0xFF
        // is no byte of a text.
        {{QStringLiteral("\\{x(?![fF]{2})[0-9a-fA-F]{2}\\}")}, true, QColor(Qt::darkRed)},
        {{QStringLiteral("\\{CLOUD\\}"), QStringLiteral("\\{BARRET\\}"), QStringLiteral("\\{TIFA\\}"),
          QStringLiteral("\\{AERIS\\}"), QStringLiteral("\\{RED XIII\\}"), QStringLiteral("\\{YUFFIE\\}"),
          QStringLiteral("\\{CAIT SITH\\}"), QStringLiteral("\\{VINCENT\\}"), QStringLiteral("\\{CID\\}"),
          QStringLiteral("\\{MEMBER 1\\}"), QStringLiteral("\\{MEMBER 2\\}"), QStringLiteral("\\{MEMBER 3\\}")},
         false,
         QColor(Qt::darkGreen)},
        {{QStringLiteral("\\{GREY\\}"), QStringLiteral("\\{BLUE\\}"), QStringLiteral("\\{RED\\}"),
          QStringLiteral("\\{PURPLE\\}"), QStringLiteral("\\{GREEN\\}"), QStringLiteral("\\{CYAN\\}"),
          QStringLiteral("\\{YELLOW\\}"), QStringLiteral("\\{WHITE\\}"), QStringLiteral("\\{BLINK\\}"),
          QStringLiteral("\\{MULTICOLOUR\\}"), QStringLiteral("\\{VAR1\\}"), QStringLiteral("\\{VAR2\\}"),
          QStringLiteral("\\{SCROLLING\\}"), QStringLiteral("\\{VAR3\\}"), QStringLiteral("\\{SPACED CHARACTERS\\}"),
          QStringLiteral("\\{PAUSE\\}"), QStringLiteral("\\{PAUSE") + byteNumber3 + QStringLiteral("\\}")},
         false,
         QColor(Qt::darkBlue)},
        // The memory reference is read in its exact letter case; its bank is any number.
        {{QStringLiteral("\\{MEMORY:var\\[([0-9]+)\\]\\[(") + byteNumber + QStringLiteral(")\\];size=(") + byteNumber +
          QStringLiteral(")\\}")},
         true,
         QColor(Qt::darkBlue)},
        {{QStringLiteral("\\{CHOICE\\}")}, false, QColor(Qt::darkBlue), false, true},
        // A page break is read only between two line feeds of its own: see highlightBlock. The
        // tutorial editor encodes each line alone, so there it is never a page break.
        {tutorial ? QStringList()
                  : QStringList{QStringLiteral("^\\{NEW PAGE\\}$"), QStringLiteral("^\\{NEW PAGE 2\\}$")},
         false, QColor(Qt::darkBlue), true},
        {{QStringLiteral("\\{CIRCLE\\}"), QStringLiteral("\\{TRIANGLE\\}"), QStringLiteral("\\{SQUARE\\}"),
          QStringLiteral("\\{CROSS\\}")},
         false,
         QColor(Qt::darkBlue)},
        // The ellipsis tag holds the one character U+2026, never three full stops.
        {{QStringLiteral("\\{, \\}"), QStringLiteral("\\{\\.\"\\}"),
          QStringLiteral("\\{") + QChar(0x2026) + QStringLiteral("\"\\}")},
         true,
         QColor(Qt::darkMagenta),
         false,
         true},
    };
    if (tutorial) {
        QColor buttonColor;
        buttonColor.setRgb(230, 0, 230, 255);
        groups.append({{QStringLiteral("^\\[UP\\]$"), QStringLiteral("^\\[DOWN\\]$"), QStringLiteral("^\\[LEFT\\]$"),
                        QStringLiteral("^\\[RIGHT\\]$"), QStringLiteral("^\\[MENU\\]$"),
                        QStringLiteral("^\\[CANCEL\\]$"), QStringLiteral("^\\[CHANGE\\]$"),
                        QStringLiteral("^\\[OK\\]$"), QStringLiteral("^\\[R1\\]$"), QStringLiteral("^\\[R2\\]$"),
                        QStringLiteral("^\\[L1\\]$"), QStringLiteral("^\\[L2\\]$"),
                        QStringLiteral("^\\[START\\]$"), QStringLiteral("^\\[SELECT\\]$")},
                       false,
                       buttonColor});
        groups.append({{QStringLiteral("^\\{FINISH\\}$"), QStringLiteral("^\\{NOP\\}$"),
                        QStringLiteral("^MOVE\\([0-9]+,[0-9]+\\)$"), QStringLiteral("^PAUSE\\([0-9]+\\)$")},
                       false,
                       QColor(Qt::darkGreen)});
    }

    for (const Group &group : std::as_const(groups)) {
        const QRegularExpression::PatternOptions options =
            group.caseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption;
        for (const QString &pattern : group.patterns) {
            HighlightRule rule{QRegularExpression(pattern, options), group.color, group.pageBreak, group.westernOnly};
            // Compiled here once, not at the first block.
            rule.pattern.optimize();
            rules.append(rule);
        }
    }
}

void TextHighlighter::highlightBlock(const QString &text)
{
    // The encoder reads a page break from a line feed, the tag and a second line feed. The line feed
    // before this line is there when a line comes before it, and is free when that line is no page
    // break itself (a page break takes the line feed after it); the one after it is there when a line
    // follows. A line that becomes or stops being a page break changes its state, and the toolkit then
    // colours the next line again.
    const QTextBlock block = currentBlock();
    const bool betweenLineFeeds =
        block.previous().isValid() && previousBlockState() != PageBreakLine && block.next().isValid();
    int state = 0;
    // The tables the encoder will use for this text.
    const bool japanese = FF7Text::japaneseDefault();

    // A later rule's colour would win on shared characters; no two rules match overlapping text.
    // "^" matches only at the start of the block, also when the search resumes behind a match.
    for (const HighlightRule &rule : std::as_const(rules)) {
        if ((rule.pageBreak && !betweenLineFeeds) || (rule.westernOnly && japanese))
            continue;
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.color);
            if (rule.pageBreak)
                state = PageBreakLine;
        }
    }
    setCurrentBlockState(state);
}

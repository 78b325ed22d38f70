#include "text_ui/TextHighlighter.h"

#include <QStringList>

// Digits are written [0-9]: the text codec reads ASCII digits only, and so must the colouring.
TextHighlighter::TextHighlighter(QTextDocument *parent, bool tutorial) : QSyntaxHighlighter(parent)
{
    struct Group
    {
        QStringList patterns;
        bool caseSensitive;
        QColor color;
    };

    QList<Group> groups = {
        // A byte without a character, as the decoder writes it: the x is always lower case.
        {{QStringLiteral("\\{x[0-9a-fA-F]{2}\\}")}, true, QColor(Qt::darkRed)},
        {{QStringLiteral("\\{CLOUD\\}"), QStringLiteral("\\{BARRET\\}"), QStringLiteral("\\{TIFA\\}"),
          QStringLiteral("\\{AERIS\\}"), QStringLiteral("\\{RED XIII\\}"), QStringLiteral("\\{YUFFIE\\}"),
          QStringLiteral("\\{CAIT SITH\\}"), QStringLiteral("\\{VINCENT\\}"), QStringLiteral("\\{CID\\}"),
          QStringLiteral("\\{MEMBER 1\\}"), QStringLiteral("\\{MEMBER 2\\}"), QStringLiteral("\\{MEMBER 3\\}")},
         false,
         QColor(Qt::darkGreen)},
        {{QStringLiteral("\\{GREY\\}"),
          QStringLiteral("\\{BLUE\\}"),
          QStringLiteral("\\{RED\\}"),
          QStringLiteral("\\{PURPLE\\}"),
          QStringLiteral("\\{GREEN\\}"),
          QStringLiteral("\\{CYAN\\}"),
          QStringLiteral("\\{YELLOW\\}"),
          QStringLiteral("\\{WHITE\\}"),
          QStringLiteral("\\{BLINK\\}"),
          QStringLiteral("\\{MULTICOLOUR\\}"),
          QStringLiteral("\\{VAR1\\}"),
          QStringLiteral("\\{VAR2\\}"),
          QStringLiteral("\\{SCROLLING\\}"),
          QStringLiteral("\\{VAR3\\}"),
          QStringLiteral("\\{SPACED CHARACTERS\\}"),
          QStringLiteral("\\{PAUSE\\}"),
          QStringLiteral("\\{PAUSE[0-9][0-9][0-9]\\}"),
          QStringLiteral("\\{MEMORY:var\\[([0-9]+)\\]\\[([0-9]+)\\];size=([0-9]+)\\}"),
          QStringLiteral("\\{CHOICE\\}"),
          // The decoder puts page breaks on lines of their own.
          QStringLiteral("^\\{NEW PAGE\\}$"),
          QStringLiteral("^\\{NEW PAGE 2\\}$"),
          QStringLiteral("\\{CIRCLE\\}"),
          QStringLiteral("\\{TRIANGLE\\}"),
          QStringLiteral("\\{SQUARE\\}"),
          QStringLiteral("\\{CROSS\\}")},
         false,
         QColor(Qt::darkBlue)},
        // The ellipsis tag holds the one character U+2026, never three full stops.
        {{QStringLiteral("\\{, \\}"), QStringLiteral("\\{\\.\"\\}"),
          QStringLiteral("\\{") + QChar(0x2026) + QStringLiteral("\"\\}")},
         true,
         QColor(Qt::darkMagenta)},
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
            HighlightRule rule{QRegularExpression(pattern, options), group.color};
            // Compiled here once, not at the first block.
            rule.pattern.optimize();
            rules.append(rule);
        }
    }
}

void TextHighlighter::highlightBlock(const QString &text)
{
    // A later rule's colour would win on shared characters; no two rules match overlapping text.
    // "^" matches only at the start of the block, also when the search resumes behind a match.
    for (const HighlightRule &rule : std::as_const(rules)) {
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.color);
        }
    }
}

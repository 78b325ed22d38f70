#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QVector>

class QTextDocument;

// Colours the tags of the dialog-text syntax in a plain-text editor ("{CLOUD}", "{RED}", "{xfa}",
// "{PAUSE012}"...), and with `tutorial` also the command lines of a tutorial script ("[UP]",
// "PAUSE(10)"...). It colours only what the text codec reads back as a tag or an escape, so that a
// colour never promises a code that the bytes will not hold. The document owns it; it never
// changes the text.
class TextHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    TextHighlighter(QTextDocument *parent, bool tutorial);

protected:
    void highlightBlock(const QString &text) override;

private:
    struct HighlightRule
    {
        QRegularExpression pattern;
        QColor color;
        // A page break, coloured only on a line that the encoder reads as one.
        bool pageBreak = false;
        // A tag that only the western tables hold, not coloured while the codec uses the Japanese ones.
        bool westernOnly = false;
    };

    QVector<HighlightRule> rules;
};

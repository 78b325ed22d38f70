#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QVector>

class QTextDocument;

// Colours the tags of the dialog-text syntax in a plain-text editor ("{CLOUD}", "{RED}", "{xfa}",
// "{PAUSE012}"...), and with `tutorial` also the command lines of a tutorial script ("[UP]",
// "PAUSE(10)"...). The document owns it; it never changes the text.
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
    };

    QVector<HighlightRule> rules;
};

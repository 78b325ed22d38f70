#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTranslator>

// Helpers for the tests of opcode descriptions.
namespace DescriptionTest {

// Bytes written as hexadecimal digits, blanks allowed: "60 00 00 FF FF".
QByteArray hex(const char *digits);

// The description of the opcode made of `bytes` (opcode byte first) at byte position `pos`.
QString describe(const QByteArray &bytes, int pos = 0);

// Known name lists for the descriptions: the built-in lists, the fields "md1stin", "md1_1",
// "md1_2", the groups "dir", "cloud", "tifa", no field texts and no variable nicknames.
void setUpNames();

// Every prefix of the full-length opcode `full`, from the opcode byte alone to one byte short,
// describes as that prefix padded with zero bytes up to the full length. Returns the first prefix
// length that does not, or 0.
int firstBadPrefix(const QByteArray &full);

// True when a placeholder (% followed by a digit) is left in `text`.
bool hasPlaceholder(const QString &text);

// A translation that wraps every text of the context "QObject" in "⟨" and "⟩", so that a test
// sees which pieces of a description went through translation. Installed while it lives.
class MarkingTranslation : public QTranslator
{
public:
    MarkingTranslation();
    ~MarkingTranslation() override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override { return false; }
};

} // namespace DescriptionTest

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Helpers for the tests of opcode descriptions.
namespace DescriptionTest {

// Bytes written as hexadecimal digits, blanks allowed: "60 00 00 FF FF".
QByteArray hex(const char *digits);

// `text` as the marking translation of the tests gives it (see MarkingTranslator).
QString mark(const QString &text);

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

// Checks an opcode at its full length (as the script parser cuts it), filled with two patterns of
// parameter bytes: every shorter prefix describes as the padded full opcode, and no placeholder is
// left. Returns what went wrong, or an empty text.
QString checkFullAndShortened(int opcode);

// checkFullAndShortened() for every opcode from `first` to `last`: the first problem, or an empty text.
QString checkFullAndShortened(int first, int last);

// In a data-driven test with the columns "bytes" and "text": the row's bytes, placed at byte
// position `pos`, describe as the row's text.
void compareRow(int pos = 0);

// compareRow() with the marking translation installed.
void compareRowMarked(int pos = 0);

} // namespace DescriptionTest

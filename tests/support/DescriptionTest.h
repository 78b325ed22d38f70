#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Checks an opcode at its full length (as the script parser cuts it), filled with two patterns of
// parameter bytes: every shorter prefix describes as the padded full opcode, and no placeholder is
// left. Returns what went wrong, or an empty text.
QString checkFullAndShortened(int opcode);

} // namespace DescriptionTest

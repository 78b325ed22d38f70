/*
 * Turns opcode bytes into their description text and checks that text, either against a table row
 * or against rules that hold for whole ranges of opcodes. The range check builds full-length
 * opcodes, compares shortened forms with zero-padded ones, and reports the first problem as text.
 * Descriptions read shared name lists, so setUpNames() has to run before texts that contain names
 * are compared.
 */
#include "support/DescriptionTest.h"

#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "support/MarkingTranslator.h"

#include <QRegularExpression>
#include <QtTest>

namespace DescriptionTest {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

QString mark(const QString &text)
{
    return MarkingTranslator::marked(text);
}

QString describe(const QByteArray &bytes, int pos)
{
    return Commande(bytes, pos).toString();
}

void setUpNames()
{
    Data::fillBuiltInLists();
    Data::fieldNames = QStringList{"md1stin", "md1_1", "md1_2"};
    Data::currentGrpScriptNames = QStringList{"dir", "cloud", "tifa"};
    Data::currentTexts = nullptr;
    Var::get().clear();
}

int firstBadPrefix(const QByteArray &full)
{
    // Starts at the opcode byte alone and stops one short of the full length, where there would be
    // nothing left to pad. A 5-byte opcode is tried at 1, 2, 3 and 4 bytes.
    for (int n = 1; n < full.size(); ++n) {
        const QByteArray prefix = full.left(n);
        const QByteArray padded = prefix + QByteArray(full.size() - n, '\0');
        if (Commande(prefix, 300).toString() != Commande(padded, 300).toString())
            return n;
    }
    return 0;
}

// QString::arg() leaves a marker in place when a text gets too few arguments, which is what this
// finds.
bool hasPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    return text.contains(placeholder);
}

QString checkFullAndShortened(int opcode)
{
    const QByteArray op(1, char(opcode));
    const int length = Script::commandLength(op);
    QByteArray mixed = op;
    // Gives neighbouring parameters different values, so that mixed-up bytes show: 0x50, 0x85,
    // 0xBA, 0xEF, then 0x124 cut to 0x24.
    for (int i = 1; i < length; ++i)
        mixed.append(char((i * 0x35 + 0x1B) & 0xFF));
    for (const QByteArray &full : {mixed, op + QByteArray(length - 1, '\xFF')}) {
        if (const int n = firstBadPrefix(full))
            return QStringLiteral("%1: the first %2 bytes read differently")
                .arg(QString::fromLatin1(full.toHex(' ')))
                .arg(n);
        const QString text = describe(full);
        if (hasPlaceholder(text))
            return QStringLiteral("%1: %2").arg(QString::fromLatin1(full.toHex(' ')), text);
    }
    return QString();
}

QString checkFullAndShortened(int first, int last)
{
    for (int op = first; op <= last; ++op) {
        const QString problem = checkFullAndShortened(op);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// A failed QCOMPARE returns from this helper only, so statements after the call in the test still
// run.
void compareRow(int pos)
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(describe(bytes, pos), text);
}

void compareRowMarked(int pos)
{
    MarkingTranslator translation;
    compareRow(pos);
}

} // namespace DescriptionTest

/*
 * Describes jumps and if-tests, both of which name a byte position in the script. jump and
 * condition leave that position to jumpTarget; the three if functions differ in the width and sign
 * of their operands and hand the finished texts to condition. addJumpDescriptions maps 0x10-0x19
 * and leaves the rest of the range as buildTable set it.
 */
#include "data/Data.h"
#include "opcodes/Description.h"
#include "opcodes/JumpTarget.h"

// Unconditional and conditional jumps (0x10-0x19; 0x1A-0x1F name no opcode).

namespace Description {
namespace {

QString jump(const Commande &c)
{
    return tr("Aller à l'octet %1 du script").arg(jumpTarget(c));
}

// The bit-test operators open a parenthesis that closes right after the second operand.
QString condition(const Commande &c, const QString &first, const QString &second, quint8 op)
{
    // %5 is the closing parenthesis or nothing: with operator 9 or 10 a second operand of 1 reads
    // 1).
    return tr("Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)")
        .arg(first)
        .arg(second)
        .arg(Commande::operatorName(op))
        .arg(jumpTarget(c))
        .arg(op == 9 || op == 10 ? QStringLiteral(")") : QString());
}

QString ifByte(const Commande &c)
{
    return condition(c, Commande::varOrValue(slice(c, 1, 1), bankHigh(c, 0)),
                     Commande::varOrValue(slice(c, 2, 1), bankLow(c, 0)), u8(c, 3));
}

QString ifSignedWord(const Commande &c)
{
    // With bank 0, FF FF reads -1 here and 65535 in ifUnsignedWord.
    return condition(c, Commande::varOrSigned16(slice(c, 1, 2), bankHigh(c, 0)),
                     Commande::varOrSigned16(slice(c, 3, 2), bankLow(c, 0)), u8(c, 5));
}

QString ifUnsignedWord(const Commande &c)
{
    return condition(c, Commande::varOrValue(slice(c, 1, 2), bankHigh(c, 0)),
                     Commande::varOrValue(slice(c, 3, 2), bankLow(c, 0)), u8(c, 5));
}

} // namespace
} // namespace Description

QString Commande::operatorName(quint8 op)
{
    // A number past the table stays visible, followed by a question mark.
    if (op < Data::operators.size())
        return Data::operators.at(op);
    return QStringLiteral("%1?").arg(int(op));
}

void Description::addJumpDescriptions(Table &table)
{
    for (quint8 op = 0x10; op <= 0x13; ++op)
        table.set(op, jump);
    table.set(0x14, ifByte);
    table.set(0x15, ifByte);
    table.set(0x16, ifSignedWord);
    table.set(0x17, ifSignedWord);
    table.set(0x18, ifUnsignedWord);
    table.set(0x19, ifUnsignedWord);
}

/*
 * Turns the raw bytes of an operand into the text shown in opcode descriptions. A zero bank makes
 * the bytes a literal; otherwise the first byte is an address that varName resolves together with
 * the bank. The wider forms build on varOrValue and varName, so the naming of variables stays in
 * one place.
 */
#include "data/Var.h"
#include "model/Commande.h"
#include "opcodes/Description.h"

// Operands that are a literal or a variable, as their bank nibble says (0: literal).

QString Commande::varName(quint8 address, quint8 bank)
{
    const QString nickname = Var::name(bank, address);
    if (!nickname.isEmpty())
        return nickname;
    if (bank != 0)
        return QStringLiteral("Var[%1][%2]").arg(int(bank)).arg(int(address));
    return QStringLiteral("?");
}

QString Commande::varOrValue(const QByteArray &bytes, quint8 bank)
{
    // Only the first byte is an address, whatever the width of the slice; an empty slice falls
    // back to address 0.
    if (bank != 0)
        return varName(bytes.isEmpty() ? 0 : quint8(bytes.at(0)), bank);
    return QString::number(quint32(toInt(bytes.left(4))));
}

QString Commande::varOrSigned16(const QByteArray &bytes, quint8 bank)
{
    if (bank != 0)
        return varName(bytes.isEmpty() ? 0 : quint8(bytes.at(0)), bank);
    return QString::number(qint16(toUInt16(bytes)));
}

QString Commande::varOrValue32(const QByteArray &bytes, quint8 lowBank, quint8 highBank)
{
    if (lowBank == 0 && highBank == 0)
        return QString::number(quint32(toInt(bytes.left(4))));
    // Each half is rendered with its own bank: 10 00 20 00 with banks 1 and 0 gives, for a
    // variable without a nickname, Var[1][16] + 32 * 65536.
    return varOrValue(bytes.mid(0, 2), lowBank) + QStringLiteral(" + ") + varOrValue(bytes.mid(2, 2), highBank) +
           QStringLiteral(" * 65536 ");
}

QString Commande::varOrValue24(const QByteArray &bytes, quint8 bank0, quint8 bank1, quint8 bank2)
{
    if (bank0 == 0 && bank1 == 0 && bank2 == 0)
        return QString::number(quint32(toInt(bytes.left(3))));
    auto byteAt = [&bytes](int i) { return i < bytes.size() ? quint8(bytes.at(i)) : quint8(0); };
    const QString et = Description::tr(" et ");
    return varName(byteAt(0), bank0) + et + varName(byteAt(1), bank1) + et + varName(byteAt(2), bank2);
}

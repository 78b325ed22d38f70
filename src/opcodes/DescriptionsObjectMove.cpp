/*
 * Describes the speed, rotation, position query, jump, ladder and offset commands of 3D objects.
 * Operands that may come from variables pass through three small helpers that differ in width and
 * sign, while the query handlers use varName because their operands are destinations. Bank nibbles
 * are used in operand order, high then low, but a command with a single banked operand uses the
 * low nibble of byte 0. addObjectMoveDescriptions binds the handlers to their opcodes.
 */
#include "opcodes/Description.h"

// 3D object speeds, directions, position queries, jumps, ladders, offsets and talk and touch
// distances (0xB2-0xC7). 0xBA-0xBC are described with the first set of animation commands; 0xBE
// names no opcode.

namespace Description {
namespace {

// The unnamed namespace gives this helper internal linkage, so functions of the same name in other
// source files do not clash with it.
QString signedOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrSigned16(slice(c, index, 2), bank);
}

QString wordOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrValue(slice(c, index, 2), bank);
}

// Directions and the distances of 0xC5 and 0xC6 are one byte wide; reading them with wordOperand
// would take in a byte beyond the operand.
QString byteOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrValue(slice(c, index, 1), bank);
}

QString moveSpeed(const Commande &c)
{
    return tr("Configurer la vitesse des déplacements de l'objet 3D : %1").arg(wordOperand(c, 1, bankLow(c, 0)));
}

QString direction(const Commande &c)
{
    return tr("Mettre l'objet 3D dans la direction : %1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

// Only the direction can be a variable; the other three are plain bytes. With 2, 16 and 1 in bytes
// 2 to 4 the text ends in "nbTours=2, vitesse=16, ?=1".
QString turn(const QString &text, const Commande &c)
{
    return text.arg(byteOperand(c, 1, bankLow(c, 0))).arg(int(u8(c, 2))).arg(int(u8(c, 3))).arg(int(u8(c, 4)));
}

QString turnGeneral(const Commande &c)
{
    return turn(tr("Rotation (direction=%1, nbTours=%2, vitesse=%3, ?=%4)"), c);
}

QString turnReversed(const Commande &c)
{
    return turn(tr("Rotation inversée (direction=%1, nbTours=%2, vitesse=%3, ?=%4)"), c);
}

QString directionToGroup(const Commande &c)
{
    return tr("Mettre l'objet 3D en direction du groupe %1").arg(Commande::groupName(u8(c, 0)));
}

// The sentence names the variable before the group, but the group comes first in the bytes and
// holds %1, so the calls must keep the order group, variable.
QString groupDirection(const Commande &c)
{
    return tr("Stocker dans %2 la direction du groupe %1")
        .arg(Commande::groupName(u8(c, 1)))
        .arg(Commande::varName(u8(c, 2), bankLow(c, 0)));
}

// The variable for X takes the high nibble and the one for Y the low nibble, so the two results
// may go to different banks.
QString groupXY(const Commande &c)
{
    return tr("Stocker dans %2 et %3 la position X et Y du groupe %1")
        .arg(Commande::groupName(u8(c, 1)))
        .arg(Commande::varName(u8(c, 2), bankHigh(c, 0)))
        .arg(Commande::varName(u8(c, 3), bankLow(c, 0)));
}

QString groupPolygon(const Commande &c)
{
    return tr("Stocker dans %2 le polygone id du groupe %1")
        .arg(Commande::groupName(u8(c, 1)))
        .arg(Commande::varName(u8(c, 2), bankLow(c, 0)));
}

QString animationSpeed(const Commande &c)
{
    return tr("Configurer la vitesse des animations de l'objet 3D : %1").arg(wordOperand(c, 1, bankLow(c, 0)));
}

QString takeControl(const Commande &c)
{
    return tr("Prendre le contrôle du groupe %1").arg(Commande::groupName(u8(c, 0)));
}

// The height is read as a signed word like the coordinates, although it comes after the polygon
// id, which is not.
QString jump(const Commande &c)
{
    return tr("Faire sauter un personnage (X=%1, Y=%2, polygone id=%3, hauteur=%4)")
        .arg(signedOperand(c, 2, bankHigh(c, 0)))
        .arg(signedOperand(c, 4, bankLow(c, 0)))
        .arg(wordOperand(c, 6, bankHigh(c, 1)))
        .arg(signedOperand(c, 8, bankLow(c, 1)));
}

// The group sits at byte 2, behind the two bank bytes, and has no bank itself. The four
// destinations take one byte each, at 3 to 6, because they are variable addresses and not 16-bit
// values.
QString groupPosition(const Commande &c)
{
    return tr("Stocker la position du groupe %1 dans des variables (%2=X, %3=Y, %4=Z, %5=polygone id)")
        .arg(Commande::groupName(u8(c, 2)))
        .arg(Commande::varName(u8(c, 3), bankHigh(c, 0)))
        .arg(Commande::varName(u8(c, 4), bankLow(c, 0)))
        .arg(Commande::varName(u8(c, 5), bankHigh(c, 1)))
        .arg(Commande::varName(u8(c, 6), bankLow(c, 1)));
}

// Four banked words fill bytes 2 to 9. Bytes 10 to 13 are plain numbers, in the order sense,
// animation, direction and speed.
QString ladder(const Commande &c)
{
    // The animation number, filled sixth, opens the sentence.
    return tr("Monter une échelle avec l'animation %6 (X=%1, Y=%2, Z=%3, polygone id=%4, sens=%5, direction=%7, "
              "vitesse=%8)")
        .arg(signedOperand(c, 2, bankHigh(c, 0)))
        .arg(signedOperand(c, 4, bankLow(c, 0)))
        .arg(signedOperand(c, 6, bankHigh(c, 1)))
        .arg(wordOperand(c, 8, bankLow(c, 1)))
        .arg(int(u8(c, 10)))
        .arg(int(u8(c, 11)))
        .arg(int(u8(c, 12)))
        .arg(int(u8(c, 13)));
}

// The banked words lie at 3, 5, 7 and 9. The speed is one of them, so unlike the speed in ladder
// it may be a variable.
QString offset(const Commande &c)
{
    // The movement byte stands between the bank bytes and the coordinates.
    return tr("Offset Object (mouvement=%1, X=%2, Y=%3, Z=%4, vitesse=%5)")
        .arg(int(u8(c, 2)))
        .arg(signedOperand(c, 3, bankHigh(c, 0)))
        .arg(signedOperand(c, 5, bankLow(c, 0)))
        .arg(signedOperand(c, 7, bankHigh(c, 1)))
        .arg(wordOperand(c, 9, bankLow(c, 1)));
}

QString offsetWait(const Commande &)
{
    return tr("Attendre la fin de l'exécution de l'Offset Object pour continuer");
}

QString talkRange(const Commande &c)
{
    return tr("Modifier la distance nécessaire pour parler avec l'objet 3D : %1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

QString touchRange(const Commande &c)
{
    return tr("Modifier la distance nécessaire pour toucher l'objet 3D : %1").arg(byteOperand(c, 1, bankLow(c, 0)));
}

// The flag works in reverse: a nonzero byte turns contact off and zero turns it on.
QString solid(const Commande &c)
{
    return tr("%1 la possibilité de toucher l'objet 3D").arg(u8(c, 0) != 0 ? tr("Désactiver") : tr("Activer"));
}

} // namespace
} // namespace Description

void Description::addObjectMoveDescriptions(Table &table)
{
    table.set(0xB2, moveSpeed);
    table.set(0xB3, direction);
    table.set(0xB4, turnGeneral);
    table.set(0xB5, turnReversed);
    table.set(0xB6, directionToGroup);
    table.set(0xB7, groupDirection);
    table.set(0xB8, groupXY);
    table.set(0xB9, groupPolygon);
    table.set(0xBD, animationSpeed);
    table.set(0xBF, takeControl);
    table.set(0xC0, jump);
    table.set(0xC1, groupPosition);
    table.set(0xC2, ladder);
    table.set(0xC3, offset);
    table.set(0xC4, offsetWait);
    table.set(0xC5, talkRange);
    table.set(0xC6, touchRange);
    table.set(0xC7, solid);
}

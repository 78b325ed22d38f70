/*
 * Puts into words the commands that declare, animate, show, place and move a 3D object. Placement
 * and movement by coordinates pair each operand with one bank nibble, taken high then low from the
 * leading bytes, and signedOperand or wordOperand resolves the pair. Animation handlers read plain
 * bytes without banks. Some handlers are entered under more than one opcode in
 * addObjectDescriptions, so editing one sentence can change the text of several commands.
 */
#include "opcodes/Description.h"

// 3D object identity, animations, visibility, placement and movement (0xA0-0xB1), and the second set of
// animation commands (0xBA-0xBC), whose texts are those of the first.

namespace Description {
namespace {

// index is the operand's first byte, and two bytes are taken from there. This form serves the
// coordinates, while wordOperand serves the polygon id.
QString signedOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrSigned16(slice(c, index, 2), bank);
}

QString wordOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrValue(slice(c, index, 2), bank);
}

QString playable(const Commande &c)
{
    return tr("L'objet 3D est jouable et c'est %1").arg(Commande::characterName(u8(c, 0)));
}

QString objectId(const Commande &c)
{
    return tr("Ce groupe est un objet 3D (id=%1)").arg(int(u8(c, 0)));
}

QString playAnimation(const Commande &c)
{
    return tr("Joue l'animation %1 de l'objet 3D (vitesse=%2)").arg(int(u8(c, 0))).arg(int(u8(c, 1)));
}

QString playAnimationAndReturn(const Commande &c)
{
    return tr("Joue l'animation %1 de l'objet 3D et retourne à l'état précédent (vitesse=%2)")
        .arg(int(u8(c, 0)))
        .arg(int(u8(c, 1)));
}

QString animationWait(const Commande &)
{
    return tr("Attendre que l'animation soit terminée pour continuer");
}

// text arrives already translated, its literal standing inside tr at the caller where lupdate can
// find it. It needs the markers %1 to %4 for animation, first frame, last frame and speed, the
// order of bytes 0 to 3.
QString partialAnimation(const QString &text, const Commande &c)
{
    return text.arg(int(u8(c, 0))).arg(int(u8(c, 1))).arg(int(u8(c, 2))).arg(int(u8(c, 3)));
}

QString playPartAndReturn(const Commande &c)
{
    return partialAnimation(tr("Joue partiellement l'animation %1 de l'objet 3D et retourne à l'état précédent "
                               "(première img=%2, dernière img=%3, vitesse=%4)"),
                            c);
}

QString playPart(const Commande &c)
{
    return partialAnimation(
        tr("Joue partiellement l'animation %1 de l'objet 3D (première img=%2, dernière img=%3, vitesse=%4)"), c);
}

QString visibility(const Commande &c)
{
    return tr("%1 l'objet 3D").arg(u8(c, 0) != 0 ? tr("Afficher") : tr("Cacher"));
}

// Two bank bytes give four nibbles, one for each operand: X and Y use byte 0, Z and the polygon id
// byte 1. The operands follow from byte 2, two bytes apart, so the id begins at 2 + 3 * 2 = 8.
QString placeXYZI(const Commande &c)
{
    return tr("Place l'objet 3D (X=%1, Y=%2, Z=%3, polygone id=%4)")
        .arg(signedOperand(c, 2, bankHigh(c, 0)))
        .arg(signedOperand(c, 4, bankLow(c, 0)))
        .arg(signedOperand(c, 6, bankHigh(c, 1)))
        .arg(wordOperand(c, 8, bankLow(c, 1)));
}

// With Z absent, the polygon id moves up to byte 6 and takes the high nibble of byte 1, the place
// Z has in placeXYZI. The low nibble is not read.
QString placeXYI(const Commande &c)
{
    // No %3 here: the polygon id, filled third, lands on %4.
    return tr("Place l'objet 3D (X=%1, Y=%2, polygone id=%4)")
        .arg(signedOperand(c, 2, bankHigh(c, 0)))
        .arg(signedOperand(c, 4, bankLow(c, 0)))
        .arg(wordOperand(c, 6, bankHigh(c, 1)));
}

QString placeXYZ(const Commande &c)
{
    return tr("Place l'objet 3D (X=%1, Y=%2, Z=%3)")
        .arg(signedOperand(c, 2, bankHigh(c, 0)))
        .arg(signedOperand(c, 4, bankLow(c, 0)))
        .arg(signedOperand(c, 6, bankHigh(c, 1)));
}

// Two operands need only one bank byte, so the coordinates start at byte 1 and not at 2 as in the
// placement commands.
QString move(const Commande &c)
{
    return tr("Déplace l'objet 3D (X=%1, Y=%2)")
        .arg(signedOperand(c, 1, bankHigh(c, 0)))
        .arg(signedOperand(c, 3, bankLow(c, 0)));
}

QString moveWithoutAnimation(const Commande &c)
{
    return tr("Déplace l'objet 3D sans animation (X=%1, Y=%2)")
        .arg(signedOperand(c, 1, bankHigh(c, 0)))
        .arg(signedOperand(c, 3, bankLow(c, 0)));
}

QString moveToGroup(const Commande &c)
{
    return tr("Déplace l'objet 3D vers le groupe %1").arg(Commande::groupName(u8(c, 0)));
}

QString turnToGroup(const Commande &c)
{
    // The sense is stored before the speed, the text names the speed first.
    return tr("Rotation de l'objet 3D vers le groupe %1 (vitesse=%2, SensRotation=%3)")
        .arg(Commande::groupName(u8(c, 0)))
        .arg(int(u8(c, 2)))
        .arg(Commande::rotationName(u8(c, 1)));
}

} // namespace
} // namespace Description

void Description::addObjectDescriptions(Table &table)
{
    table.set(0xA0, playable);
    table.set(0xA1, objectId);
    table.set(0xA2, playAnimation);
    table.set(0xA3, playAnimationAndReturn);
    table.set(0xA4, visibility);
    table.set(0xA5, placeXYZI);
    table.set(0xA6, placeXYI);
    table.set(0xA7, placeXYZ);
    table.set(0xA8, move);
    table.set(0xA9, moveWithoutAnimation);
    table.set(0xAA, moveToGroup);
    table.set(0xAB, turnToGroup);
    table.set(0xAC, animationWait);
    // 0xAD shares its handler with 0xA9, as 0xAE does with 0xA3 and 0xAF with 0xA2, so the texts
    // do not tell these opcodes apart.
    table.set(0xAD, moveWithoutAnimation);
    table.set(0xAE, playAnimationAndReturn);
    table.set(0xAF, playAnimation);
    table.set(0xB0, playPartAndReturn);
    table.set(0xB1, playPart);
    // The second set of animation commands reads as the first.
    table.set(0xBA, playAnimation);
    table.set(0xBB, playPartAndReturn);
    table.set(0xBC, playPart);
}

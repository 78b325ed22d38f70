/*
 * Words the commands for the party, PHS locks, zones, sine and cosine, field preloading and
 * further object settings. Character bytes are resolved through character, banked words through
 * wordOperand or signedOperand, and flag commands choose between two verbs. The two party tests
 * also compute where the script goes on when the test fails, so they need the command's position
 * as well as its parameters. addPartyZoneDescriptions enters the handlers, with mnemonicOnly
 * standing in for 0xD9 and 0xDA.
 */
#include "opcodes/Description.h"

// Party and PHS roster, zones, sine and cosine, talk and touch distances, field loading and 3D
// object rotation and animation (0xC8-0xDE).

namespace Description {
namespace {

QString character(const Commande &c, int index)
{
    return Commande::characterName(u8(c, index));
}

QString wordOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrValue(slice(c, index, 2), bank);
}

QString signedOperand(const Commande &c, int index, quint8 bank)
{
    return Commande::varOrSigned16(slice(c, index, 2), bank);
}

// Where the "else" branch of a party test lands: the jump byte's own position plus its unsigned
// value, the same sum the script follows, not reduced to 16 bits.
int elseTarget(const Commande &c)
{
    // Parameter 0 directly follows the opcode byte, so the jump byte, parameter 1, lies at
    // position + 2. A test at position 100 with a jump of 10 lands on 112. The command's position
    // must be current when the text is built, or the target shown is off by the same amount.
    return int(c.getPos()) + 2 + int(u8(c, 1));
}

QString addToParty(const Commande &c)
{
    return tr("Ajouter %1 à l'équipe actuelle").arg(character(c, 0));
}

QString removeFromParty(const Commande &c)
{
    return tr("Retirer %1 de l'équipe actuelle").arg(character(c, 0));
}

QString newParty(const Commande &c)
{
    return tr("Nouvelle équipe : %1 | %2 | %3").arg(character(c, 0)).arg(character(c, 1)).arg(character(c, 2));
}

QString ifInParty(const Commande &c)
{
    return tr("Si %1 est dans l'équipe actuelle (aller à l'octet %2 sinon)").arg(character(c, 0)).arg(elseTarget(c));
}

QString ifMember(const Commande &c)
{
    return tr("Si %1 existe (aller à l'octet %2 sinon)").arg(character(c, 0)).arg(elseTarget(c));
}

// The flag in byte 0 picks the verb for %1 and byte 1 gives the character for %2, so the bytes
// follow the marker numbers while the sentence puts the character first.
QString memberExists(const Commande &c)
{
    return tr("%2 %1").arg(u8(c, 0) != 0 ? tr("existe") : tr("n'existe plus")).arg(character(c, 1));
}

QString lockMember(const Commande &c)
{
    return tr("Bloque %1 dans le menu PHS").arg(character(c, 0));
}

QString unlockMember(const Commande &c)
{
    return tr("Débloque %1 dans le menu PHS").arg(character(c, 0));
}

// These coordinates are literals with no bank byte, so they start at byte 0. resizeLine takes the
// same six but lets them be variables.
QString line(const Commande &c)
{
    return tr("Définit la zone (X1=%1, Y1=%2, Z1=%3, X2=%4, Y2=%5, Z2=%6)")
        .arg(int(s16(c, 0)))
        .arg(int(s16(c, 2)))
        .arg(int(s16(c, 4)))
        .arg(int(s16(c, 6)))
        .arg(int(s16(c, 8)))
        .arg(int(s16(c, 10)));
}

QString lineOn(const Commande &c)
{
    return tr("%1 la zone").arg(u8(c, 0) != 0 ? tr("Tracer") : tr("Effacer"));
}

// A nonzero byte forbids the player's map changes and zero allows them.
QString mapJumpsAllowed(const Commande &c)
{
    return tr("%1 les changements de décor par le joueur").arg(u8(c, 0) != 0 ? tr("Empêcher") : tr("Autoriser"));
}

// Six coordinates need six nibbles, hence three bank bytes. Counting from 0, coordinate n lies at
// 3 + 2n and takes its bank from byte n / 2, the high nibble when n is even: Z2, with n = 5, is at
// 13 and uses the low nibble of byte 2.
QString resizeLine(const Commande &c)
{
    return tr("Redimensionner la zone (X1=%1, Y1=%2, Z1=%3, X2=%4, Y2=%5, Z2=%6)")
        .arg(signedOperand(c, 3, bankHigh(c, 0)))
        .arg(signedOperand(c, 5, bankLow(c, 0)))
        .arg(signedOperand(c, 7, bankHigh(c, 1)))
        .arg(signedOperand(c, 9, bankLow(c, 1)))
        .arg(signedOperand(c, 11, bankHigh(c, 2)))
        .arg(signedOperand(c, 13, bankLow(c, 2)));
}

// The three inputs are words at 2, 4 and 6, and the result is a one-byte variable address at 8. It
// opens the sentence but is filled last, as its marker %4 requires.
QString trigonometry(const QString &text, const Commande &c)
{
    return text.arg(wordOperand(c, 2, bankHigh(c, 0)))
        .arg(wordOperand(c, 4, bankLow(c, 0)))
        .arg(wordOperand(c, 6, bankHigh(c, 1)))
        .arg(Commande::varName(u8(c, 8), bankLow(c, 1)));
}

QString sine(const Commande &c)
{
    return trigonometry(tr("%4 = Sinus(%1) %2 %3"), c);
}

QString cosine(const Commande &c)
{
    return trigonometry(tr("%4 = Cosinus(%1) %2 %3"), c);
}

// The sentence is that of 0xC5, but the distance is two bytes wide here; touchRange relates to
// 0xC6 in the same way.
QString talkRange(const Commande &c)
{
    return tr("Modifier la distance nécessaire pour parler avec l'objet 3D : %1").arg(wordOperand(c, 1, bankLow(c, 0)));
}

QString touchRange(const Commande &c)
{
    return tr("Modifier la distance nécessaire pour toucher l'objet 3D : %1").arg(wordOperand(c, 1, bankLow(c, 0)));
}

QString preloadField(const Commande &c)
{
    return tr("Commencer à charger l'écran %1").arg(Commande::mapName(slice(c, 0, 2)));
}

QString fixedFacing(const Commande &c)
{
    return tr("%1 rotation").arg(u8(c, 0) != 0 ? tr("Désactiver") : tr("Activer"));
}

QString characterAnimation(const Commande &c)
{
    // Any value above 1 reads as running, so there is no unknown case. Bytes 5, 2 and 1 give
    // "Jouer animation n°5 pour 'marcher' (vitesse=2)".
    const quint8 stance = u8(c, 2);
    const QString stanceText = stance == 0 ? tr("rester immobile") : stance == 1 ? tr("marcher") : tr("courir");
    return tr("Jouer animation n°%1 pour '%3' (vitesse=%2)").arg(int(u8(c, 0))).arg(int(u8(c, 1))).arg(stanceText);
}

QString stopAnimation(const Commande &)
{
    return tr("Stoppe l'animation de l'objet 3D");
}

QString turnWait(const Commande &)
{
    return tr("Attendre que la rotation soit terminée pour continuer");
}

} // namespace
} // namespace Description

void Description::addPartyZoneDescriptions(Table &table)
{
    table.set(0xC8, addToParty);
    table.set(0xC9, removeFromParty);
    table.set(0xCA, newParty);
    table.set(0xCB, ifInParty);
    table.set(0xCC, ifMember);
    table.set(0xCD, memberExists);
    table.set(0xCE, lockMember);
    table.set(0xCF, unlockMember);
    table.set(0xD0, line);
    table.set(0xD1, lineOn);
    table.set(0xD2, mapJumpsAllowed);
    table.set(0xD3, resizeLine);
    table.set(0xD4, sine);
    table.set(0xD5, cosine);
    table.set(0xD6, talkRange);
    table.set(0xD7, touchRange);
    table.set(0xD8, preloadField);
    table.set(0xD9, mnemonicOnly);
    table.set(0xDA, mnemonicOnly);
    table.set(0xDB, fixedFacing);
    table.set(0xDC, characterAnimation);
    table.set(0xDD, stopAnimation);
    table.set(0xDE, turnWait);
}

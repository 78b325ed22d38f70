/*
 * Describes the opcodes 0x30-0x3F, from key tests to gils and HP/MP. The key tests share keyTest,
 * which combines the key names of a bit mask with the position from jumpTarget. 32-bit amounts
 * carry two bank nibbles, one per 16-bit half, and are left to varOrValue32.
 * addKeyTimerGilDescriptions fills the whole range, with one function serving three opcodes.
 */
#include "data/Data.h"
#include "opcodes/Description.h"
#include "opcodes/JumpTarget.h"

// Key tests, movement lock, turning to a party member, window numbers, count-down, gils and
// HP/MP restoration (0x30-0x3F).

namespace Description {
namespace {

QString keyTest(const Commande &c, const char *text)
{
    // The parameters begin with the 16-bit key mask and have no bank byte. text must hold %1 for
    // the keys and %2 for the jump position.
    return tr(text).arg(Commande::keyNames(u16(c, 0))).arg(jumpTarget(c));
}

QString ifkey(const Commande &c)
{
    return keyTest(c, QT_TR_NOOP("Si appuie sur la touche %1 (aller à l'octet %2 du script sinon)"));
}

QString ifkeyon(const Commande &c)
{
    return keyTest(c, QT_TR_NOOP("Si appuie sur la touche %1 une fois (aller à l'octet %2 du script sinon)"));
}

QString ifkeyoff(const Commande &c)
{
    return keyTest(c, QT_TR_NOOP("Si relache la touche %1 pour la première fois (aller à l'octet %2 du script sinon)"));
}

QString uc(const Commande &c)
{
    // Zero enables the movements and any other value disables them.
    return tr("%1 les déplacements du personnage jouable").arg(u8(c, 0) == 0 ? tr("Activer") : tr("Désactiver"));
}

QString pdira(const Commande &c)
{
    return tr("Tourner instantanément l'objet 3D vers le membre de l'équipe n°%1").arg(int(u8(c, 0)));
}

QString ptura(const Commande &c)
{
    return tr("Tourner l'objet 3D vers le membre de l'équipe n°%1 (Vitesse=%2, SensRotation=%3)")
        .arg(int(u8(c, 0)))
        .arg(int(u8(c, 1)))
        .arg(Commande::rotationName(u8(c, 2)));
}

QString wspcl(const Commande &c)
{
    return tr("%2 dans fenêtre n°%1 (gauche=%3, haut=%4)")
        .arg(int(u8(c, 0)))
        .arg(Commande::windowNumDisplayName(u8(c, 1)))
        .arg(int(u8(c, 2)))
        .arg(int(u8(c, 3)));
}

QString wnumb(const Commande &c)
{
    // The high nibble governs the low word at 2-3 and the low nibble the high word at 4-5;
    // swapping them would pair each address with the wrong bank.
    return tr("Affecter %2 dans la fenêtre n°%1 et afficher %3 chiffres")
        .arg(int(u8(c, 1)))
        .arg(Commande::varOrValue32(slice(c, 2, 4), bankHigh(c, 0), bankLow(c, 0)))
        .arg(int(u8(c, 6)));
}

QString sttim(const Commande &c)
{
    // Hours, minutes and seconds are one byte each from byte 2, with the high and low nibbles of
    // byte 0 and the high nibble of byte 1 as their banks.
    return tr("Affecter une valeur au compte à rebours (H=%1, M=%2, S=%3)")
        .arg(Commande::varOrValue(slice(c, 2, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankHigh(c, 1)));
}

QString goldu(const Commande &c)
{
    // With a zero bank byte, A0 86 01 00 is the single literal 100000. If either nibble is
    // non-zero, the amount is shown as two halves.
    return tr("Ajouter %1 gils à l'équipe").arg(Commande::varOrValue32(slice(c, 1, 4), bankHigh(c, 0), bankLow(c, 0)));
}

QString goldd(const Commande &c)
{
    return tr("Retirer %1 gils à l'équipe").arg(Commande::varOrValue32(slice(c, 1, 4), bankHigh(c, 0), bankLow(c, 0)));
}

QString chgld(const Commande &c)
{
    // Two destinations are named, each with its own address byte and nibble; neither can be a
    // literal.
    return tr("Copier le nombre de Gils dans %1 et %2")
        .arg(Commande::varName(u8(c, 1), bankHigh(c, 0)))
        .arg(Commande::varName(u8(c, 2), bankLow(c, 0)));
}

QString hmpmax(const Commande &)
{
    return tr("Redonne les HP/MP aux membres de l'équipe");
}

QString mhmmx(const Commande &)
{
    return tr("Redonne les HP/MP à tous et soigne les troubles de statut");
}

} // namespace
} // namespace Description

QString Commande::keyNames(quint16 mask)
{
    QString text;
    // Bits are tested from the lowest up, so mask 0x0005 gives the names of keys 0 and 2 joined by
    // the translated "ou". A zero mask gives an empty text.
    for (int bit = 0; bit < 16; ++bit) {
        if ((mask & (1 << bit)) == 0)
            continue;
        if (!text.isEmpty())
            text.append(Description::tr(" ou "));
        // A key list shorter than the 16 bits shows the bit number.
        text.append(bit < Data::keyNames.size() ? Data::keyNames.at(bit) : QString::number(bit));
    }
    return text;
}

QString Commande::windowNumDisplayName(quint8 type)
{
    switch (type) {
    case 0:
        // This is a member of Commande, outside the namespace, so the unqualified tr is not
        // Description::tr.
        return tr("(vide)");
    case 1:
        return tr("Horloge");
    case 2:
        return tr("Affichage numérique");
    default:
        return QStringLiteral("%1?").arg(int(type));
    }
}

void Description::addKeyTimerGilDescriptions(Table &table)
{
    table.set(0x30, ifkey);
    table.set(0x31, ifkeyon);
    table.set(0x32, ifkeyoff);
    table.set(0x33, uc);
    table.set(0x34, pdira);
    table.set(0x35, ptura);
    table.set(0x36, wspcl);
    table.set(0x37, wnumb);
    table.set(0x38, sttim);
    table.set(0x39, goldu);
    table.set(0x3A, goldd);
    table.set(0x3B, chgld);
    table.set(0x3C, hmpmax);
    // 0x3C, 0x3D and 0x3F show the same text; only 0x3E also mentions status ailments.
    table.set(0x3D, hmpmax);
    table.set(0x3E, mhmmx);
    table.set(0x3F, hmpmax);
}

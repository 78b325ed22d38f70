/*
 * Describes the opcodes 0x60-0x77: the functions read fixed offsets of the parameters and put them
 * into a translated sentence. Opcodes with variable operands start with one or two bank bytes,
 * whose nibbles decide how varOrValue, varOrSigned16 or varName reads what follows; the others
 * hold plain numbers from byte 0 on. The functions share no state. addFieldCameraDescriptions
 * places them in the table, where describe finds them by opcode.
 */
#include "opcodes/Description.h"

// Field jumps, camera, fades and battles (0x60-0x77).

namespace Description {
namespace {

// A switch byte: any non-zero value turns the thing off.
QString enableWord(quint8 flag)
{
    return flag != 0 ? tr("Désactiver") : tr("Activer");
}

QString mapJump(const Commande &c)
{
    // There is no bank byte: the map id is at 0-1, X at 2-3 and Y at 4-5. The coordinates are
    // signed, so FE FF reads -2, while as a polygon id the same bytes would read 65534.
    return tr("Aller à l'écran %1 (X=%2, Y=%3, polygone id=%4, direction=%5)")
        .arg(Commande::mapName(slice(c, 0, 2)))
        .arg(int(s16(c, 2)))
        .arg(int(s16(c, 4)))
        .arg(int(u16(c, 6)))
        .arg(int(u8(c, 8)));
}

QString scrollToGroup(const Commande &c)
{
    // The speed is filled first although the group comes first in the sentence.
    return tr("Centrer sur le groupe %2 (vitesse=%1, type=%3)")
        .arg(Commande::varOrValue(slice(c, 1, 2), bankLow(c, 0)))
        .arg(Commande::groupName(u8(c, 3)))
        .arg(int(u8(c, 4)));
}

QString scrollToZone(const Commande &c)
{
    // One bank byte serves both coordinates, its high nibble for X and its low nibble for Y. Only
    // literals are shown signed.
    return tr("Centrer sur zone (X=%1, Y=%2)")
        .arg(Commande::varOrSigned16(slice(c, 1, 2), bankHigh(c, 0)))
        .arg(Commande::varOrSigned16(slice(c, 3, 2), bankLow(c, 0)));
}

QString scrollToPlayer(const Commande &)
{
    return tr("Centrer sur le personnage jouable");
}

QString scrollToZoneAtSpeed(const Commande &c)
{
    // Three operands need two bank bytes, which moves X to byte 2. The speed uses the low nibble
    // of the second one; its high nibble is not read.
    return tr("Centrer sur zone (X=%1, Y=%2, vitesse=%3)")
        .arg(Commande::varOrSigned16(slice(c, 2, 2), bankHigh(c, 0)))
        .arg(Commande::varOrSigned16(slice(c, 4, 2), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 6, 2), bankLow(c, 1)));
}

QString scrollWait(const Commande &)
{
    return tr("Attendre la fin du dernier centrage pour continuer");
}

QString mpdsp(const Commande &c)
{
    return tr("MPDSP : %1").arg(int(u8(c, 0)));
}

QString viewOffset(const Commande &c)
{
    return tr("Centrer sur Zone (?=%1, ?=%2, ?=%3)")
        .arg(Commande::varOrSigned16(slice(c, 1, 2), bankHigh(c, 0)))
        .arg(Commande::varOrSigned16(slice(c, 3, 2), bankLow(c, 0)))
        .arg(int(u8(c, 5)));
}

QString fade(const Commande &c)
{
    // Red and green share the first bank byte and blue takes the low nibble of the second. Speed,
    // type and adjust are plain bytes without a bank.
    return tr("Voiler l'écran avec la couleur RVB(%1, %2, %3) (vitesse=%4, type=%5, adjust=%6)")
        .arg(Commande::varOrValue(slice(c, 2, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankLow(c, 1)))
        .arg(int(u8(c, 5)))
        .arg(int(u8(c, 6)))
        .arg(int(u8(c, 7)));
}

QString fadeWait(const Commande &)
{
    return tr("Attendre la fin du voilage de l'écran pour continuer");
}

QString polygonLock(const Commande &c)
{
    // The flag follows the two-byte id in the parameters but comes first in the sentence, hence
    // the read at 2 before the one at 0.
    return tr("%1 le polygone n°%2").arg(enableWord(u8(c, 2))).arg(int(u16(c, 0)));
}

QString previousLocation(const Commande &c)
{
    return tr("Stocker l'id du décor précédent dans %1").arg(Commande::varName(u8(c, 1), bankLow(c, 0)));
}

QString scrollToPartyMember(const Commande &c)
{
    return tr("Centrer sur le personnage n°%2 de l'équipe actuelle (vitesse=%1 img, type=%3)")
        .arg(Commande::varOrValue(slice(c, 1, 2), bankLow(c, 0)))
        .arg(int(u8(c, 3)))
        .arg(int(u8(c, 4)));
}

QString battle(const Commande &c)
{
    // The battle number is 16 bits wide: 00 2C 01 is bank 0 and the literal 300.
    return tr("Commencer le combat n°%1").arg(Commande::varOrValue(slice(c, 1, 2), bankLow(c, 0)));
}

QString randomBattles(const Commande &c)
{
    return tr("%1 les combats aléatoires").arg(enableWord(u8(c, 0)));
}

QString partyMemberDirection(const Commande &c)
{
    return tr("Obtenir la direction du personnage n°%1 de l'équipe actuelle et la stocker dans %2")
        .arg(int(u8(c, 1)))
        .arg(Commande::varName(u8(c, 2), bankLow(c, 0)));
}

QString partyMemberId(const Commande &c)
{
    return tr("Obtenir l'id du personnage n°%1 de l'équipe actuelle et le stocker dans %2")
        .arg(int(u8(c, 1)))
        .arg(Commande::varName(u8(c, 2), bankLow(c, 0)));
}

QString partyMemberPosition(const Commande &c)
{
    // The member number is a plain byte at 2. The four destinations at 3 to 6 take the nibbles of
    // bytes 0 and 1 in order, high before low, so each address must stay paired with its nibble.
    return tr("Obtenir les coordonnées du personnage n°%1 de l'équipe actuelle (stocker : X dans %2, Y dans %3, Z "
              "dans %4 et l'id dans %5)")
        .arg(int(u8(c, 2)))
        .arg(Commande::varName(u8(c, 3), bankHigh(c, 0)))
        .arg(Commande::varName(u8(c, 4), bankLow(c, 0)))
        .arg(Commande::varName(u8(c, 5), bankHigh(c, 1)))
        .arg(Commande::varName(u8(c, 6), bankLow(c, 1)));
}

QString plusByte(const Commande &c)
{
    // One arg call replaces both %1 markers, so the target is passed once. Bytes 50 04 0A give
    // Var[5][4] = Var[5][4] + 10 when the variable has no nickname.
    return tr("%1 = %1 + %2 (8 bits)")
        .arg(Commande::varName(u8(c, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 2, 1), bankLow(c, 0)));
}

QString plusWord(const Commande &c)
{
    return tr("%1 = %1 + %2 (16 bits)")
        .arg(Commande::varName(u8(c, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 2, 2), bankLow(c, 0)));
}

} // namespace
} // namespace Description

void Description::addFieldCameraDescriptions(Table &table)
{
    table.set(0x60, mapJump);
    table.set(0x61, mnemonicOnly);
    table.set(0x62, mnemonicOnly);
    table.set(0x63, scrollToGroup);
    table.set(0x64, scrollToZone);
    table.set(0x65, scrollToPlayer);
    table.set(0x66, scrollToZoneAtSpeed);
    table.set(0x67, scrollWait);
    // 0x66 and 0x68 are read with the same layout, so their texts do not tell them apart.
    table.set(0x68, scrollToZoneAtSpeed);
    table.set(0x69, mpdsp);
    table.set(0x6A, viewOffset);
    table.set(0x6B, fade);
    table.set(0x6C, fadeWait);
    table.set(0x6D, polygonLock);
    table.set(0x6E, previousLocation);
    table.set(0x6F, scrollToPartyMember);
    table.set(0x70, battle);
    table.set(0x71, randomBattles);
    table.set(0x72, mnemonicOnly);
    table.set(0x73, partyMemberDirection);
    table.set(0x74, partyMemberId);
    table.set(0x75, partyMemberPosition);
    table.set(0x76, plusByte);
    table.set(0x77, plusWord);
}

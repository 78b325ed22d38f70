/*
 * Describes script requests, the gathering and splitting of the party, line-up saving, the disc
 * prompt and the SPECIAL family. The six request handlers go through groupRequest or partyRequest,
 * which unpack the shared priority and script byte, so a handler supplies nothing but its
 * sentence. SPECIAL is a second level of dispatch: its handler adds a prefix, and
 * Commande::specialName picks the text from the first parameter. addRequestDescriptions enters the
 * handlers and sets nothing for 0x0C and 0x0D.
 */
#include "opcodes/Description.h"

// Script requests, party line-up, disc change and SPECIAL (0x01-0x0F; RET is the frame's).

namespace Description {
namespace {

// A request byte packs the priority in its top three bits and the script number in the low five.
// The game shows priorities out of 6, even the 7 that the three bits allow.
int priority(quint8 request)
{
    // 0xA3 is 1010 0011 in binary: the shift leaves 101, priority 5, and the mask in scriptNumber
    // leaves 00011, script 3.
    return request >> 5;
}

int scriptNumber(quint8 request)
{
    return request & 0x1F;
}

// text must number its markers %1 for the group, %2 for the priority and %3 for the script,
// whatever their order in the sentence. Callers wrap it in QT_TR_NOOP because lupdate extracts
// literals and tr gets just a pointer here.
QString groupRequest(const Commande &c, const char *text)
{
    return tr(text).arg(Commande::groupName(u8(c, 0))).arg(priority(u8(c, 1))).arg(scriptNumber(u8(c, 1)));
}

// The markers match those of groupRequest, but byte 0 is a place in the party and stays a number
// instead of becoming a group name.
QString partyRequest(const Commande &c, const char *text)
{
    return tr(text).arg(int(u8(c, 0))).arg(priority(u8(c, 1))).arg(scriptNumber(u8(c, 1)));
}

QString req(const Commande &c)
{
    return groupRequest(
        c, QT_TR_NOOP("Exécuter le script n°%3 du groupe %1 (priorité %2/6) - Seulement si le script n'est pas "
                      "déjà en cours d'exécution"));
}

QString reqsw(const Commande &c)
{
    return groupRequest(c, QT_TR_NOOP("Exécuter le script n°%3 du groupe %1 (priorité %2/6)"));
}

QString reqew(const Commande &c)
{
    return groupRequest(c, QT_TR_NOOP("Exécuter le script n°%3 du groupe externe %1 (priorité %2/6) - Attend la fin de "
                                      "l'exécution pour continuer"));
}

QString preq(const Commande &c)
{
    return partyRequest(
        c, QT_TR_NOOP("Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6) - "
                      "Seulement si le script n'est pas déjà en cours d'exécution"));
}

QString prqsw(const Commande &c)
{
    return partyRequest(
        c, QT_TR_NOOP("Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6)"));
}

QString prqew(const Commande &c)
{
    return partyRequest(
        c, QT_TR_NOOP("Exécuter le script n°%3 du groupe lié au personnage n°%1 de l'équipe (priorité %2/6) - "
                      "Attend la fin de l'exécution pour continuer"));
}

// The target is the calling group, so no group byte is stored: the packed byte is at 0 and not at
// 1, and the markers move down to %1 for the priority and %2 for the script.
QString retto(const Commande &c)
{
    return tr("Return et exécuter le script n°%2 du groupe appelant (priorité %1/6)")
        .arg(priority(u8(c, 0)))
        .arg(scriptNumber(u8(c, 0)));
}

QString join(const Commande &c)
{
    return tr("Rassembler les membres de l'équipe dans le personnage jouable (vitesse=%1)").arg(int(u8(c, 0)));
}

// Bytes 0 to 2 hold six bank nibbles, used high then low in operand order. The directions are one
// byte wide, which makes the offsets uneven: the first member uses 3, 5 and 7, the second 8, 10
// and 12. The speed at 13 is a plain number.
QString split(const Commande &c)
{
    return tr("Faire sortir les membres de l'équipe à partir du personnage jouable (perso 1 : X=%1, Y=%2, dir=%3 ; "
              "perso 2 : X=%4, Y=%5, dir=%6) (vitesse %7)")
        .arg(Commande::varOrSigned16(slice(c, 3, 2), bankHigh(c, 0)))
        .arg(Commande::varOrSigned16(slice(c, 5, 2), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 7, 1), bankHigh(c, 1)))
        .arg(Commande::varOrSigned16(slice(c, 8, 2), bankLow(c, 1)))
        .arg(Commande::varOrSigned16(slice(c, 10, 2), bankHigh(c, 2)))
        .arg(Commande::varOrValue(slice(c, 12, 1), bankLow(c, 2)))
        .arg(int(u8(c, 13)));
}

// The low nibble of params[1] governs no member.
QString partyMembers(const Commande &c, const char *text)
{
    // The members are single bytes at 2, 3 and 4, behind two bank bytes. Saving and restoring
    // share this layout and differ only in the sentence.
    return tr(text)
        .arg(Commande::varOrValue(slice(c, 2, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankHigh(c, 1)));
}

QString sptye(const Commande &c)
{
    return partyMembers(c, QT_TR_NOOP("Sauvegarder les membres de l'équipe : %1 | %2 | %3"));
}

QString gtpye(const Commande &c)
{
    return partyMembers(c, QT_TR_NOOP("Récupérer les membres de l'équipe : %1 | %2 | %3"));
}

QString dskcg(const Commande &c)
{
    return tr("Demander le CD %1").arg(int(u8(c, 0)));
}

// The whole command is handed on, because the parameters to read depend on the sub-operation.
QString special(const Commande &c)
{
    return tr("SPECIAL - ") + Commande::specialName(c);
}

// off is the outcome of the caller's test: SPECIAL passes "parameter is nonzero", so a byte of 1
// picks offWord and 0 picks onWord. Both words have to be marked with QT_TR_NOOP by the caller.
QString onOff(bool off, const char *offWord, const char *onWord)
{
    return off ? tr(offWord) : tr(onWord);
}

} // namespace
} // namespace Description

QString Commande::specialName(const Commande &c)
{
    const quint8 sub = c.param(0);
    // Only the bytes a full SPECIAL of each sub-operation holds are read.
    switch (sub) {
    case 0xF5:
        return tr("%1 le curseur main")
            .arg(Description::onOff(c.param(1) != 0, QT_TR_NOOP("Ne pas afficher"), QT_TR_NOOP("Afficher")));
    case 0xF6:
        return tr("PNAME - Désactiver le menu de droite (%1)").arg(int(c.param(1)));
    case 0xF7:
        return tr("GMSPD | %1 |").arg(int(c.param(1)));
    case 0xF8:
        // %2 stands first in the sentence, so parameter 2 appears in the parentheses and parameter
        // 1 between the bars.
        return tr("Modifier la vitesse des messages (%2) | %1 |").arg(int(c.param(1))).arg(int(c.param(2)));
    case 0xF9:
        return tr("Remplir le menu matéria de toutes les matérias en quantité maximum");
    case 0xFA:
        return tr("Remplir l'inventaire par tous les objets en quantité maximum");
    case 0xFB:
        return tr("%1 les combats")
            .arg(Description::onOff(c.param(1) != 0, QT_TR_NOOP("Désactiver"), QT_TR_NOOP("Activer")));
    case 0xFC:
        return tr("%1 les cinématiques")
            .arg(Description::onOff(c.param(1) != 0, QT_TR_NOOP("Désactiver"), QT_TR_NOOP("Activer")));
    case 0xFD:
        // The text is filled after the character name, so a marker-like sequence inside it is left
        // alone.
        return tr("Changer le nom de %1 par le texte %2").arg(characterName(c.param(1))).arg(textName(c.param(2)));
    case 0xFE:
        return tr("Met le temps à 0, débloque le menu \"PHS\" et \"Sauvegarder\". Nouvelle équipe : Clad | (Vide) | "
                  "(Vide)");
    case 0xFF:
        return tr("Supprimer tous les objets de l'inventaire");
    default:
        // Other sub-operations show their number in hexadecimal without a prefix: 0x1C gives
        // "1c?".
        return QStringLiteral("%1?").arg(int(sub), 0, 16);
    }
}

void Description::addRequestDescriptions(Table &table)
{
    // The functions entered here take just the command. Helpers with further arguments, such as
    // groupRequest, therefore have one small wrapper for each opcode.
    table.set(0x01, req);
    table.set(0x02, reqsw);
    table.set(0x03, reqew);
    table.set(0x04, preq);
    table.set(0x05, prqsw);
    table.set(0x06, prqew);
    table.set(0x07, retto);
    table.set(0x08, join);
    table.set(0x09, split);
    table.set(0x0A, sptye);
    table.set(0x0B, gtpye);
    table.set(0x0E, dskcg);
    table.set(0x0F, special);
}

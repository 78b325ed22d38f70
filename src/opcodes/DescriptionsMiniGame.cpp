/*
 * Describes mini-game, battle mode, screen effect, background and window size commands as
 * translatable French text. The handlers read operands at fixed offsets, and three Commande
 * functions defined here decode those that need more than a number. miniGameName and
 * battleModeNames take plain values, while kawaiName gets the whole parameter array because its
 * length matters. addMiniGameDescriptions ties the handlers to their opcodes.
 */
#include "opcodes/Description.h"

#include <iterator>

// Mini-games, battle settings, waits, screen veil, blinking, graphic filters, background layers
// and dialog window resizing (0x20-0x2F).

namespace Description {
namespace {

// Zero is the ON state for the commands that use this, the reverse of a usual flag. BLINK, BGMOVIE
// and SLIP all depend on that sense.
QString onOff(quint8 value)
{
    return value == 0 ? tr("ON") : tr("OFF");
}

// The mini-game is filled last, as %5, although it opens the sentence: arg works through the
// markers by number, so the calls must follow the numbering and not the wording. In the bytes the
// parameter (8) comes before the type (9), the reverse of miniGameName's arguments.
QString minigame(const Commande &c)
{
    return tr("Lancer un mini-jeu : %5 (Après le jeu aller à l'écran %1 (X=%2, Y=%3, polygone id=%4))")
        .arg(Commande::mapName(slice(c, 0, 2)))
        .arg(int(s16(c, 2)))
        .arg(int(s16(c, 4)))
        .arg(int(u16(c, 6)))
        .arg(Commande::miniGameName(u8(c, 9), u8(c, 8)));
}

QString tutor(const Commande &c)
{
    return tr("Lancer le tutoriel n°%1").arg(int(u8(c, 0)));
}

QString btmd2(const Commande &c)
{
    return tr("Mode de combat : %1").arg(Commande::battleModeNames(u32(c, 0)));
}

QString btrld(const Commande &c)
{
    return tr("Stocker le résultat du dernier combat dans %1").arg(Commande::varName(u8(c, 1), bankLow(c, 0)));
}

QString wait(const Commande &c)
{
    return tr("Attendre %1 img").arg(int(u16(c, 0)));
}

// Each colour component has its own bank nibble: red the high and green the low one of byte 0,
// blue the high one of byte 1. The components are single bytes at 3, 4 and 5; byte 2 does not
// appear in the text.
QString nfade(const Commande &c)
{
    return tr("Voiler l'écran avec la couleur RVB(%1, %2, %3)")
        .arg(Commande::varOrValue(slice(c, 3, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 5, 1), bankHigh(c, 1)));
}

QString blink(const Commande &c)
{
    return tr("L'objet 3D cligne des yeux : %1").arg(onOff(u8(c, 0)));
}

QString bgmovie(const Commande &c)
{
    return tr("BGMOVIE : %1").arg(onOff(u8(c, 0)));
}

QString kawai(const Commande &c)
{
    return tr("Filtre graphique sur l'objet 3D - ") + Commande::kawaiName(c.getParams());
}

QString kawiw(const Commande &)
{
    return tr("Attendre la fin de l'exécution du filtre graphique");
}

QString pmova(const Commande &c)
{
    return tr("Déplacer l'objet 3D vers le membre n°%1 de l'équipe").arg(int(u8(c, 0)));
}

QString slip(const Commande &c)
{
    return tr("SLIP : %1").arg(onOff(u8(c, 0)));
}

QString bgpdh(const Commande &c)
{
    return tr("Déplacer la couche %1 du décor (Z=%2)")
        .arg(int(u8(c, 1)))
        .arg(Commande::varOrSigned16(slice(c, 2, 2), bankLow(c, 0)));
}

// Byte 0 serves both movements, its high nibble the horizontal and its low nibble the vertical
// one. The layer in byte 1 is a plain number without a bank.
QString bgscr(const Commande &c)
{
    return tr("Animer la couche %1 du décor (horizontalement=%2, verticalement=%3)")
        .arg(int(u8(c, 1)))
        .arg(Commande::varOrSigned16(slice(c, 2, 2), bankHigh(c, 0)))
        .arg(Commande::varOrSigned16(slice(c, 4, 2), bankLow(c, 0)));
}

QString wcls(const Commande &c)
{
    return tr("WCLS (fenêtre n°%1)").arg(int(u8(c, 0)));
}

QString wsizw(const Commande &c)
{
    return tr("Redimensionner fenêtre n°%1 (X=%2, Y=%3, largeur=%4, hauteur=%5)")
        .arg(int(u8(c, 0)))
        .arg(int(u16(c, 1)))
        .arg(int(u16(c, 3)))
        .arg(int(u16(c, 5)))
        .arg(int(u16(c, 7)));
}

} // namespace
} // namespace Description

QString Commande::miniGameName(quint8 type, quint8 param)
{
    static const char *const names[] = {
        QT_TR_NOOP("Course de moto (paramètre %1)"),
        QT_TR_NOOP("Course de chocobo (paramètre %1)"),
        QT_TR_NOOP("Descente en snowboard -mode normal- (paramètre %1)"),
        QT_TR_NOOP("Fort Condor (paramètre %1)"),
        QT_TR_NOOP("Sous-marin (paramètre %1)"),
        QT_TR_NOOP("Speed Square (paramètre %1)"),
        QT_TR_NOOP("Descente en snowboard -mode Gold Saucer- (paramètre %1)"),
    };
    // The type is the array index, so the names must keep their order. Seven entries cover 0 to 6;
    // type 7 with parameter 3 falls through to "7? (paramètre 3)".
    if (type < std::size(names))
        return tr(names[type]).arg(int(param));
    return tr("%1? (paramètre %2)").arg(int(type)).arg(int(param));
}

QString Commande::battleModeNames(quint32 mask)
{
    // A mask of 0x0C has bits 2 and 3 set and gives "Attaque préventive, Impossible de fuir". A
    // mask of 0 gives an empty string.
    QString text;
    for (int bit = 0; bit < 32; ++bit) {
        // The shifted one is unsigned and 32 bits wide so that the shift up to bit 31 stays well
        // defined.
        if ((mask & (quint32(1) << bit)) == 0)
            continue;
        // Testing the text and not the bit number keeps a comma from leading the list when the low
        // bits are clear.
        if (!text.isEmpty())
            text.append(QStringLiteral(", "));
        switch (bit) {
        case 1:
            text.append(tr("Compte à rebours"));
            break;
        case 2:
            text.append(tr("Attaque préventive"));
            break;
        case 3:
            text.append(tr("Impossible de fuir"));
            break;
        case 5:
            text.append(tr("Ne pas jouer Fanfare"));
            break;
        case 6:
            text.append(tr("Active la battle arena"));
            break;
        case 7:
            text.append(tr("Ne pas afficher d'écran de récompense"));
            break;
        case 8:
            text.append(tr("Les personnages ne font pas leur animation de victoire"));
            break;
        case 23:
            text.append(tr("Désactiver Game Over"));
            break;
        default:
            // Bits without a name still show by position: bit 4 becomes "4?".
            text.append(QStringLiteral("%1?").arg(bit));
            break;
        }
    }
    return text;
}

QString Commande::kawaiName(const QByteArray &params)
{
    // The sub-operation is read at index 1, so two bytes are the minimum; index 0 plays no part in
    // the name.
    if (params.size() < 2)
        return tr("Err.");
    const quint8 sub = quint8(params.at(1));
    switch (sub) {
    case 0:
        return QStringLiteral("EYETX");
    // The size test has to come first: with two bytes, at(2) would be out of range, and the short
    // circuit skips it.
    case 1: {
        // Without an argument byte the filter is switched on.
        const bool on = params.size() == 2 || quint8(params.at(2)) != 0;
        return tr("%1 transparence").arg(on ? tr("Activer") : tr("Désactiver"));
    }
    case 2:
        return QStringLiteral("AMBNT");
    case 6:
        return QStringLiteral("LIGHT");
    case 10:
        return QStringLiteral("SBOBJ");
    case 13:
        return QStringLiteral("SHINE");
    case 255:
        return QStringLiteral("RESET");
    default:
        // Unlike the unnamed battle bits, unnamed sub-operations are printed in hexadecimal,
        // without a prefix: 11 gives "b?".
        return QStringLiteral("%1?").arg(int(sub), 0, 16);
    }
}

void Description::addMiniGameDescriptions(Table &table)
{
    table.set(0x20, minigame);
    table.set(0x21, tutor);
    table.set(0x22, btmd2);
    table.set(0x23, btrld);
    table.set(0x24, wait);
    table.set(0x25, nfade);
    table.set(0x26, blink);
    table.set(0x27, bgmovie);
    table.set(0x28, kawai);
    table.set(0x29, kawiw);
    table.set(0x2A, pmova);
    table.set(0x2B, slip);
    table.set(0x2C, bgpdh);
    table.set(0x2D, bgscr);
    table.set(0x2E, wcls);
    table.set(0x2F, wsizw);
}

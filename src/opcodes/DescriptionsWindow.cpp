/*
 * Describes the window opcodes 0x50-0x57, one small function each, which decode the parameter
 * bytes at fixed offsets and put them into a translated sentence. The two colour opcodes share
 * windowColour and differ just in their text. The functions are local to this unit and are reached
 * through the table filled by addWindowDescriptions.
 */
#include "opcodes/Description.h"

// Dialog windows: creation, moves, decoration, reset, closing, lines and colours (0x50-0x57).

namespace Description {
namespace {

// Nine parameter bytes: the window number at 0, then four 16-bit values at 1, 3, 5 and 7.
QString window(const Commande &c)
{
    return tr("Créer la fenêtre n°%1 (X=%2, Y=%3, largeur=%4, hauteur=%5)")
        .arg(int(u8(c, 0)))
        .arg(int(u16(c, 1)))
        .arg(int(u16(c, 3)))
        .arg(int(u16(c, 5)))
        .arg(int(u16(c, 7)));
}

QString wmove(const Commande &c)
{
    return tr("Déplacer la fenêtre n°%1 (X=%2, Y=%3)").arg(int(u8(c, 0))).arg(int(u16(c, 1))).arg(int(u16(c, 3)));
}

QString wmode(const Commande &c)
{
    return tr("Décoration de la fenêtre n°%1 : %2 (%3 la fermeture de la fenêtre par le joueur)")
        .arg(int(u8(c, 0)))
        .arg(Commande::windowModeName(u8(c, 1)))
        .arg(u8(c, 2) != 0 ? tr("empêcher") : tr("autoriser"));
}

QString wrest(const Commande &c)
{
    return tr("Remettre la fenêtre n°%1 à zéro").arg(int(u8(c, 0)));
}

QString wclse(const Commande &c)
{
    return tr("Fermer la fenêtre n°%1").arg(int(u8(c, 0)));
}

// The sentence shows %2 before %1, but arg() fills by marker number, so the window number is still
// passed first.
QString wrow(const Commande &c)
{
    return tr("Configurer le nombre de lignes de texte à %2 dans la fenêtre n°%1")
        .arg(int(u8(c, 0)))
        .arg(int(u8(c, 1)));
}

// Two bank bytes come first, one nibble per operand in order: corner, red, green, blue. Bank bytes
// 0x12 0x34 give the corner bank 1, red bank 2, green bank 3 and blue bank 4; the operands
// themselves are bytes 2 to 5.
QString windowColour(const Commande &c, const char *text)
{
    return tr(text)
        .arg(Commande::windowCornerName(u8(c, 2), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankHigh(c, 1)))
        .arg(Commande::varOrValue(slice(c, 5, 1), bankLow(c, 1)));
}

QString gwcol(const Commande &c)
{
    return windowColour(
        c, QT_TR_NOOP("Obtenir la couleur du côté %1 des fenêtres et en stocker les composantes dans %2 (R), "
                      "%3 (V) et %4 (B)"));
}

QString swcol(const Commande &c)
{
    return windowColour(c, QT_TR_NOOP("Changer la couleur du côté %1 des fenêtres : RVB(%2, %3, %4)"));
}

} // namespace
} // namespace Description

QString Commande::windowModeName(quint8 mode)
{
    switch (mode) {
    case 0:
        return tr("Normale");
    case 1:
        return tr("Pas de fond, ni de bordure");
    case 2:
        return tr("Fond semi-transparent");
    default:
        // An unknown mode stays visible as its number with a question mark, for example "7?".
        return QStringLiteral("%1?").arg(int(mode));
    }
}

// A non-zero bank means the corner is read from a variable, so its name is shown; with bank 0 the
// byte is the corner itself, 0 to 3.
QString Commande::windowCornerName(quint8 corner, quint8 bank)
{
    if (bank != 0)
        return varName(corner, bank);
    switch (corner) {
    case 0:
        return tr("haut gauche");
    case 1:
        return tr("bas gauche");
    case 2:
        return tr("haut droit");
    case 3:
        return tr("bas droit");
    default:
        return QStringLiteral("%1?").arg(int(corner));
    }
}

void Description::addWindowDescriptions(Table &table)
{
    table.set(0x50, window);
    table.set(0x51, wmove);
    table.set(0x52, wmode);
    table.set(0x53, wrest);
    table.set(0x54, wclse);
    table.set(0x55, wrow);
    table.set(0x56, gwcol);
    table.set(0x57, swcol);
}

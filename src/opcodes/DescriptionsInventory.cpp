/*
 * Describes the inventory opcodes, the screen shake and the no-op, and resolves item and materia
 * ids to names. The describers pass a slice and its bank nibble to itemName or materiaName, which
 * choose between a variable, a name from the Data lists and a bare number. Variable quantities and
 * AP go through the varOrValue helpers. addInventoryDescriptions binds the functions to 0x58-0x5F.
 */
#include "data/Data.h"
#include "opcodes/Description.h"

// Items and materia of the inventory, screen shake and the no-op (0x58-0x5F).

namespace Description {
namespace {

QString addressName(const QByteArray &bytes, quint8 bank)
{
    return tr("n°%1").arg(Commande::varName(bytes.isEmpty() ? 0 : quint8(bytes.at(0)), bank));
}

QString itemCount(const Commande &c, const char *text)
{
    // The callers mark their literals with QT_TR_NOOP because text extraction cannot see through
    // tr(text). The count is %2 although it comes first in the sentence.
    return tr(text)
        .arg(Commande::itemName(slice(c, 1, 2), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)));
}

QString stitm(const Commande &c)
{
    return itemCount(c, QT_TR_NOOP("Ajouter %2 objet(s) %1 dans l'inventaire"));
}

QString dlitm(const Commande &c)
{
    return itemCount(c, QT_TR_NOOP("Supprimer %2 objet(s) %1 dans l'inventaire"));
}

QString ckitm(const Commande &c)
{
    return tr("%2 = quantité d'objets %1 dans l'inventaire")
        .arg(Commande::itemName(slice(c, 1, 2), bankHigh(c, 0)))
        .arg(Commande::varName(u8(c, 3), bankLow(c, 0)));
}

// AP of the two materia commands that add or remove: three bytes from params[3], each with its bank.
QString addedAp(const Commande &c)
{
    // The high nibble of byte 0 belongs to the materia, so the AP banks start at its low nibble.
    return Commande::varOrValue24(slice(c, 3, 3), bankLow(c, 0), bankHigh(c, 1), bankLow(c, 1));
}

QString smtra(const Commande &c)
{
    return tr("Ajouter la matéria %1 dans l'inventaire (AP=%2)")
        .arg(Commande::materiaName(slice(c, 2, 1), bankHigh(c, 0)))
        .arg(addedAp(c));
}

QString dmtra(const Commande &c)
{
    return tr("Supprimer %3 matéria(s) %1 dans l'inventaire (AP=%2)")
        .arg(Commande::materiaName(slice(c, 2, 1), bankHigh(c, 0)))
        .arg(addedAp(c))
        .arg(int(u8(c, 6)));
}

QString cmtra(const Commande &c)
{
    return tr("%4 = quantité de matéria %1 dans l'inventaire (AP=%2, ?\?\?=%3)")
        .arg(Commande::materiaName(slice(c, 3, 1), bankHigh(c, 0)))
        .arg(Commande::varOrValue24(slice(c, 4, 3), bankLow(c, 0), bankHigh(c, 1), bankLow(c, 1)))
        .arg(int(u8(c, 7)))
        .arg(Commande::varName(u8(c, 8), bankLow(c, 2)));
}

QString shake(const Commande &c)
{
    return tr("Secouer l'écran (nbOscillations=%1, Amplitude=%2, vitesse=%3)")
        .arg(int(u8(c, 2)))
        .arg(int(u8(c, 5)))
        .arg(int(u8(c, 6)));
}

QString nop(const Commande &)
{
    return tr("Ne rien faire...");
}

} // namespace
} // namespace Description

QString Commande::itemName(const QByteArray &bytes, quint8 bank)
{
    if (bank != 0)
        return Description::addressName(bytes, bank);
    // Items, weapons, armours and accessories share one id space.
    const qint64 id = quint32(toInt(bytes.left(4)));
    const QStringList *names = nullptr;
    qint64 index = id;
    // index is the id minus the start of its range: 130 is weapon 2, 256 armour 0 and 300
    // accessory 12. From 320 on names stays null and the number is shown.
    if (id < 128) {
        names = &Data::itemNames;
    } else if (id < 256) {
        names = &Data::weaponNames;
        index = id - 128;
    } else if (id < 288) {
        names = &Data::armorNames;
        index = id - 256;
    } else if (id < 320) {
        names = &Data::accessoryNames;
        index = id - 288;
    }
    // A list shorter than its range also ends in the bare number, which keeps at() within bounds.
    if (names != nullptr && index < names->size())
        return names->at(int(index));
    return Description::tr("n°%1").arg(id);
}

QString Commande::materiaName(const QByteArray &bytes, quint8 bank)
{
    if (bank != 0)
        return Description::addressName(bytes, bank);
    const qint64 id = quint32(toInt(bytes.left(4)));
    // The id stays 64 bits wide until this test passes; below the list size the narrowing to int
    // loses nothing.
    if (id < Data::materiaNames.size())
        return Data::materiaNames.at(int(id));
    return Description::tr("n°%1").arg(id);
}

void Description::addInventoryDescriptions(Table &table)
{
    table.set(0x58, stitm);
    table.set(0x59, dlitm);
    table.set(0x5A, ckitm);
    table.set(0x5B, smtra);
    table.set(0x5C, dmtra);
    table.set(0x5D, cmtra);
    table.set(0x5E, shake);
    table.set(0x5F, nop);
}

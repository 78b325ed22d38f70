#include "opcodes/Description.h"

// The byte join and the three opcodes shown by their mnemonic (0x9C-0x9F).

namespace Description {
namespace {

QString joinBytes(const Commande &c)
{
    // The high byte's bank is the low nibble of the second bank byte.
    return tr("%1 = (%2 & 0xFF) | ((%3 & 0xFF) << 8)")
        .arg(Commande::varName(u8(c, 2), bankHigh(c, 0)))
        .arg(Commande::varOrValue(slice(c, 3, 1), bankLow(c, 0)))
        .arg(Commande::varOrValue(slice(c, 4, 1), bankLow(c, 1)));
}

} // namespace
} // namespace Description

void Description::addByteJoinDescriptions(Table &table)
{
    table.set(0x9C, joinBytes);
    table.set(0x9D, mnemonicOnly);
    table.set(0x9E, mnemonicOnly);
    table.set(0x9F, mnemonicOnly);
}

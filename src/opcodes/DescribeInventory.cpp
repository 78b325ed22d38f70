#include "opcodes/Description.h"

// Inventory, shakes and no-op (0x58-0x5F). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addInventoryDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#include "opcodes/Description.h"

// Party, zones and object commands (0xC8-0xDE). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addPartyZoneDescriptions(Table &table)
{
    Q_UNUSED(table)
}

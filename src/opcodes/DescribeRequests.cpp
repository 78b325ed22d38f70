#include "opcodes/Description.h"

// Script requests, party and special commands (0x00-0x0F). Until an opcode of this range has its own description it
// reads as its mnemonic.
void Description::addRequestDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#include "opcodes/Description.h"

// Jumps and conditions (0x10-0x1F). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addJumpDescriptions(Table &table)
{
    Q_UNUSED(table)
}

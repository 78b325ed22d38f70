#include "opcodes/Description.h"

// Variable arithmetic and bit operations (0x78-0x9B). Until an opcode of this range has its own description it reads as
// its mnemonic.
void Description::addVariableDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#include "opcodes/Description.h"

// Windows (0x50-0x57). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addWindowDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#include "opcodes/Description.h"

// Byte join (0x9C-0x9F). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addByteJoinDescriptions(Table &table)
{
    Q_UNUSED(table)
}

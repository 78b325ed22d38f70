#include "opcodes/Description.h"

// Messages, menus and party (0x40-0x4F). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addMessageDescriptions(Table &table)
{
    Q_UNUSED(table)
}

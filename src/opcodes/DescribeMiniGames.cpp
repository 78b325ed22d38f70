#include "opcodes/Description.h"

// Mini-games, battles and effects (0x20-0x2F). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addMiniGameDescriptions(Table &table)
{
    Q_UNUSED(table)
}

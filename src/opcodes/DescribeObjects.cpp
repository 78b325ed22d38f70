#include "opcodes/Description.h"

// 3D object identity, animation, visibility, placement and movement (0xA0-0xB1). Until an opcode of this range has its
// own description it reads as its mnemonic.
void Description::addObjectDescriptions(Table &table)
{
    Q_UNUSED(table)
}

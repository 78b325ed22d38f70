#include "opcodes/Description.h"

// 3D object speed, direction, position queries, jumps, ladders and offsets (0xB2-0xC7). Until an opcode of this range
// has its own description it reads as its mnemonic.
void Description::addObjectMoveDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#include "opcodes/Description.h"

// Field jumps, camera and battles (0x60-0x77). Until an opcode of this range has its own description it reads as its
// mnemonic.
void Description::addFieldCameraDescriptions(Table &table)
{
    Q_UNUSED(table)
}

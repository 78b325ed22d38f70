#include "opcodes/Description.h"

// Key tests, window numbers, timers and gil (0x30-0x3F). Until an opcode of this range has its own description it reads
// as its mnemonic.
void Description::addKeyTimerGilDescriptions(Table &table)
{
    Q_UNUSED(table)
}

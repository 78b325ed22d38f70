#include "opcodes/Description.h"

// Backgrounds, palettes, sounds and movies (0xDF-0xFF). Until an opcode of this range has its own description it reads
// as its mnemonic.
void Description::addBackgroundSoundDescriptions(Table &table)
{
    Q_UNUSED(table)
}

#pragma once

#include <QString>

// The mnemonic of every opcode byte, indexed by the byte; an empty string for the 13 bytes that
// name no opcode.
extern const QString opcodeNames[256];

#pragma once

#include <QList>

// The parameter layout of each opcode: the type codes (ParamTypes) of its fields in the order they
// lie in the parameter bytes, from the most significant bit of the first parameter byte on. The
// widths of a layout add up to exactly the opcode's parameter bytes. An empty layout means the
// opcode's parameter bytes, if any, are edited as plain bytes; SPECIAL and KAWAI always are.
class ParamLayouts
{
public:
    ParamLayouts() = delete;

    // A new list on every call; empty for an opcode without a layout and for any value outside
    // 0 to 254.
    static QList<int> layout(int opcode);
};

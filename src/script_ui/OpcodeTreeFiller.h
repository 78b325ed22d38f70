#pragma once

class QTreeWidget;
class Script;

// Builds the opcode tree of a script in a tree widget from the script's tree rows: one item per
// opcode with its description, its index, its position badge, its class colour and the mark of a
// jump that lands inside the opcode before it.
class OpcodeTreeFiller
{
public:
    OpcodeTreeFiller() = delete;

    // Appends the script's lines to `tree` (which the caller empties first) and expands the lines
    // of the opcodes the script lists as expanded. Renumbers every opcode's position.
    static void fill(Script &script, QTreeWidget *tree);
};

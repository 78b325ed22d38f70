/*
 * Turns variable-arithmetic opcodes into readable text by looking them up in a table instead of
 * giving each a function. addVariableDescriptions registers variableOperation for each row of
 * operations. When called, variableOperation finds the row again from the command's opcode, and
 * the row's layout tells it which bytes and bank nibbles to read. 0x7E and 0x7F lie in the same
 * numeric range but do not fit the table, so they have handlers of their own.
 */
#include "opcodes/Description.h"

#include <QtGlobal>

// Variable arithmetic and bit operations (0x78-0x9B).

namespace Description {
namespace {

// How an operation lays out its operands after the bank byte.
enum Layout {
    ByteSource, // destination address, then a 1-byte source
    WordSource, // destination address, then a 2-byte source
    OneOperand, // the variable's address alone; its bank is the low nibble
};

struct Operation
{
    quint8 opcode;
    Layout layout;
    // Source text, still untranslated: variableOperation passes it to tr() on each call, so the
    // static table does not fix the language. %1 is the variable written to, %2 the source.
    const char *text;
};

const Operation operations[] = {
    {0x78, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - %2 (8 bits)")},
    {0x79, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - %2 (16 bits)")},
    {0x7A, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + 1 (8 bits)")},
    {0x7B, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + 1 (16 bits)")},
    {0x7C, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - 1 (8 bits)")},
    {0x7D, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - 1 (16 bits)")},
    {0x80, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %2 (8 bits)")},
    {0x81, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %2 (16 bits)")},
    {0x82, ByteSource, QT_TRANSLATE_NOOP("QObject", "Mettre le bit %2 à 1 dans %1")},
    {0x83, ByteSource, QT_TRANSLATE_NOOP("QObject", "Mettre le bit %2 à 0 dans %1")},
    {0x84, ByteSource, QT_TRANSLATE_NOOP("QObject", "Inverser la valeur du bit %2 dans %1")},
    {0x85, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + %2 (8 bits)")},
    {0x86, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + %2 (16 bits)")},
    {0x87, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - %2 (8 bits)")},
    {0x88, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - %2 (16 bits)")},
    {0x89, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 * %2 (8 bits)")},
    {0x8A, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 * %2 (16 bits)")},
    {0x8B, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 / %2 (8 bits)")},
    {0x8C, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 / %2 (16 bits)")},
    {0x8D, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 mod %2 (8 bits)")},
    {0x8E, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 mod %2 (16 bits)")},
    {0x8F, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 & %2 (8 bits)")},
    {0x90, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 & %2 (16 bits)")},
    {0x91, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 | %2 (8 bits)")},
    {0x92, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 | %2 (16 bits)")},
    {0x93, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 ^ %2 (8 bits)")},
    {0x94, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = %1 ^ %2 (16 bits)")},
    {0x95, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + 1 (8 bits)")},
    {0x96, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 + 1 (16 bits)")},
    {0x97, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - 1 (8 bits)")},
    {0x98, OneOperand, QT_TRANSLATE_NOOP("QObject", "%1 = %1 - 1 (16 bits)")},
    {0x99, OneOperand, QT_TRANSLATE_NOOP("QObject", "Affecter une valeur aléatoire à %1 (8 bits)")},
    {0x9A, ByteSource, QT_TRANSLATE_NOOP("QObject", "%1 = %2 & 0xFF (low byte)")},
    {0x9B, WordSource, QT_TRANSLATE_NOOP("QObject", "%1 = (%2 >> 8) & 0xFF (high byte)")},
};

// Linear search over the table; gives nullptr for an opcode without a row, such as 0x7E, and
// callers must test for it.
const Operation *operationOf(quint8 opcode)
{
    for (const Operation &operation : operations) {
        if (operation.opcode == opcode)
            return &operation;
    }
    return nullptr;
}

// With two operands, byte 0 holds both banks, high nibble for the destination and low nibble for
// the source; byte 1 is the destination address and the source starts at byte 2. A bank byte of
// 0x12 thus means destination bank 1, source bank 2.
QString variableOperation(const Commande &c)
{
    const Operation *operation = operationOf(c.getOpcode());
    if (operation == nullptr)
        return undefinedOpcode(c);
    const QString text = tr(operation->text);
    if (operation->layout == OneOperand)
        return text.arg(Commande::varName(u8(c, 1), bankLow(c, 0)));
    const QString source = Commande::varOrValue(slice(c, 2, operation->layout == WordSource ? 2 : 1), bankLow(c, 0));
    // arg() fills the lowest-numbered marker left, at all its occurrences, so the destination must
    // come first even where the text shows %2 before %1, as in the bit operations.
    return text.arg(Commande::varName(u8(c, 1), bankHigh(c, 0))).arg(source);
}

// A non-zero byte disables talking and zero enables it, so the flag reads as "off".
QString talkSwitch(const Commande &c)
{
    return tr("%1 la possibilité de parler à l'objet 3D").arg(u8(c, 0) != 0 ? tr("Désactiver") : tr("Activer"));
}

QString randomSeed(const Commande &c)
{
    return tr("Seed Random Generator : %1").arg(Commande::varOrValue(slice(c, 1, 1), bankLow(c, 0)));
}

} // namespace
} // namespace Description

void Description::addVariableDescriptions(Table &table)
{
    // The table drives registration: a new row is picked up here with no further call.
    for (const Operation &operation : operations)
        table.set(operation.opcode, variableOperation);
    table.set(0x7E, talkSwitch);
    table.set(0x7F, randomSeed);
}

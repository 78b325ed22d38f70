#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class Commande;

// The commands the opcode editor offers, sorted into eleven categories. Each entry pairs a label (a
// source text of the context "ScriptEditor") with a value: the opcode byte, or sub-operation * 256 +
// opcode for SPECIAL (0x0F) and KAWAI (0x28), whose sub-operation is the first parameter byte of
// SPECIAL and the second of KAWAI (after its length byte). Separators stand between groups of
// entries. No value occurs twice.
class OpcodeCatalogue
{
public:
    OpcodeCatalogue() = delete;

    // An entry, or a separator when `label` is null.
    struct Entry
    {
        const char *label;
        int value;
        bool isSeparator() const { return label == nullptr; }
    };
    static constexpr int Separator = -1;
    static constexpr int CategoryCount = 11;

    // The untranslated name of a category; null outside 0 to 10.
    static const char *categoryName(int category);
    // The lines of a category in the order shown, separators included; empty outside 0 to 10.
    static QList<Entry> entries(int category);

    static quint8 opcodeOf(int value) { return quint8(value & 0xFF); }
    static quint8 subOperationOf(int value) { return quint8((value >> 8) & 0xFF); }
    // The value an existing command is offered under; a missing sub-operation byte counts as 0.
    static int valueOf(const Commande &commande);
    // The bytes of a new command of that entry: the opcode, for KAWAI its length byte, for SPECIAL
    // and KAWAI the sub-operation, then zeros up to the command's full length.
    static QByteArray defaultBytes(int value);

    // The opcodes the init part of a group's first script may not hold, in ascending order.
    static QList<quint8> initForbiddenOpcodes();
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class Commande;

// One row of the opcode editor's parameter table: a value with its range and type code.
struct ParamRow
{
    int value;
    int min;
    int max;
    int type;
    bool operator==(const ParamRow &o) const
    {
        return value == o.value && min == o.min && max == o.max && type == o.type;
    }
};

// Between a command's bytes and the rows of the opcode editor's parameter table. An opcode with a
// layout (ParamLayouts) gets one typed row per field; any other opcode one plain byte row per
// parameter byte, after the sub-operation of SPECIAL and after the length byte and sub-operation of
// KAWAI.
//
// Fields lie in layout order from the most significant bit of parameter byte 0 on: a field narrower
// than a byte sits inside one byte, its first field in the high bits; fields of 8, 16 and 24 bits
// are whole bytes, least significant first; signed fields are two's complement of their width.
class ParamCodec
{
public:
    ParamCodec() = delete;

    // KAWAI counts its own length in one byte: opcode, length byte, sub-operation and these rows.
    static constexpr int MaxKawaiRows = 252;

    // The parameter bytes SPECIAL holds after its sub-operation.
    static int specialExtra(quint8 subOperation);
    // The first parameter byte shown as a byte row: 1 for SPECIAL, 2 for KAWAI, else 0.
    static int firstByteRow(quint8 opcode);

    // The rows of `commande`'s parameter bytes laid out for `opcode`. Bytes past the end of a
    // command cut short read as 0; in byte mode only the bytes present get a row.
    static QList<ParamRow> decode(const Commande &commande, int opcode);

    // The bytes of a whole command of the entry `value` (OpcodeCatalogue) from the rows' values in
    // order: the opcode's full length, KAWAI as long as its rows. Each value is cut to its field's
    // width first, so that it cannot reach into its neighbours; a missing row packs as 0 and rows
    // beyond the command's bytes are ignored.
    static QByteArray encode(int value, const QList<int> &rowValues);
};

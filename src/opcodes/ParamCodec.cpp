/*
 * Turns a command's bytes into rows of the parameter table and rows back into bytes. Both
 * directions walk the same layout with a running bit position, so the row decode puts at index i
 * is the value encode expects at index i. SPECIAL and KAWAI carry a sub-operation, so encode
 * builds their headers itself before packing the rows.
 */
#include "opcodes/ParamCodec.h"

#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/ParamLayouts.h"
#include "opcodes/ParamTypes.h"

namespace {

int fieldMask(int bits)
{
    // A 5-bit field gives 31; the widths in ParamTypes reach at most 24, so the shift stays inside
    // 32 bits.
    return int((quint32(1) << bits) - 1);
}

} // namespace

int ParamCodec::specialExtra(quint8 subOperation)
{
    switch (subOperation) {
    case 0xF5:
    case 0xF6:
    case 0xF7:
    case 0xFB:
    case 0xFC:
        return 1;
    case 0xF8:
    case 0xFD:
        return 2;
    default:
        return 0;
    }
}

int ParamCodec::firstByteRow(quint8 opcode)
{
    return opcode == 0x0F ? 1 : (opcode == 0x28 ? 2 : 0);
}

QList<ParamRow> ParamCodec::decode(const Commande &commande, int opcode)
{
    QList<ParamRow> rows;
    const QList<int> layout = ParamLayouts::layout(opcode);
    if (layout.isEmpty()) {
        const QByteArray &params = commande.getParams();
        for (int k = firstByteRow(quint8(opcode)); k < params.size(); ++k)
            rows.append({quint8(params.at(k)), 0, 255, ParamTypes::Byte});
        return rows;
    }
    int pos = 0;
    for (int type : layout) {
        const int w = ParamTypes::size(type);
        const int min = ParamTypes::minimum(type);
        const int max = ParamTypes::maximum(type);
        int value = commande.subParam(pos, w);
        // The bits arrive unsigned, so a 16-bit 65534 exceeds the maximum 32767 and becomes 65534
        // - 65536 = -2.
        if (ParamTypes::isSigned(type) && value > max)
            value -= 1 << w;
        rows.append({value, min, max, type});
        pos += w;
    }
    return rows;
}

QByteArray ParamCodec::encode(int value, const QList<int> &rowValues)
{
    const quint8 opcode = quint8(value & 0xFF);
    const quint8 sub = quint8((value >> 8) & 0xFF);
    QByteArray bytes(1, char(opcode));

    if (opcode == 0x28) {
        const int n = qMin(int(rowValues.size()), MaxKawaiRows);
        // The length byte also counts the opcode, itself and the sub-operation: two rows give 5,
        // and 252 rows give 255, the most a byte holds.
        bytes.append(char(n + 3));
        bytes.append(char(sub));
        for (int i = 0; i < n; ++i)
            bytes.append(char(rowValues.at(i) & 0xFF));
        return bytes;
    }

    int first = 1;
    int length = Script::commandLength(bytes);
    if (opcode == 0x0F) {
        bytes.append(char(sub));
        first = 2;
        length = 2 + specialExtra(sub);
    }
    // Narrow fields are ORed in below, so their bytes must start as zeros.
    if (length > bytes.size())
        bytes.append(QByteArray(length - bytes.size(), '\0'));

    const QList<int> layout = ParamLayouts::layout(opcode);
    if (layout.isEmpty()) {
        for (int k = first; k < length && k - first < rowValues.size(); ++k)
            bytes[k] = char(rowValues.at(k - first) & 0xFF);
        return bytes;
    }

    int pos = 0;
    for (int i = 0; i < layout.size(); ++i) {
        const int w = ParamTypes::size(layout.at(i));
        const int v = i < rowValues.size() ? rowValues.at(i) & fieldMask(w) : 0;
        const int b = 1 + pos / 8;
        if (w < 8) {
            // A 3-bit 2 at bit 0 is shifted by 5 to 0x40; the 5-bit field after it, at bit 3, is
            // shifted by 0.
            if (b < length)
                bytes[b] = char(quint8(bytes.at(b)) | (v << (8 - pos % 8 - w)));
        } else {
            for (int j = 0; j < w / 8 && b + j < length; ++j)
                bytes[b + j] = char((v >> (8 * j)) & 0xFF);
        }
        pos += w;
    }
    return bytes;
}

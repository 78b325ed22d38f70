/*
 * Decodes and edits single script opcodes: where a jump leads, which texts, tutorials, windows and
 * variables an opcode names, and how its ids move when those lists change. The decoding rules sit
 * in CommandeView, which reads bytes it does not own; Commande holds its own bytes and answers the
 * same questions through a short-lived view of them. Tables keyed by opcode tell where the
 * operands lie, and the searches and edits go through these. A text search also needs
 * Data::currentTexts to point to the right field's texts beforehand.
 */
#include "model/Commande.h"

#include "codec/FF7Text.h"
#include "data/Data.h"

Commande::Commande() : opcode(0), pos(0) {}

// The position is kept in 16 bits: 70000 would be stored as 4464.
Commande::Commande(const QByteArray &bytes, int pos) : opcode(0), pos(quint16(pos))
{
    setCommande(bytes);
}

void Commande::setCommande(const QByteArray &bytes)
{
    // Empty input becomes opcode 0 without parameters, which toByteArray() writes as one zero
    // byte. The position is left as it was.
    opcode = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    params = bytes.mid(1);
}

QByteArray Commande::toByteArray() const
{
    QByteArray bytes;
    bytes.reserve(params.size() + 1);
    bytes.append(char(opcode));
    bytes.append(params);
    return bytes;
}

quint8 Commande::param(int index) const
{
    return hasParam(index) ? quint8(params.at(index)) : 0;
}

// Little-endian: the bytes 0x34 0x12 give 0x1234. Missing bytes count as zero and those past the
// second are ignored.
quint16 Commande::toUInt16(const QByteArray &bytes)
{
    quint16 value = 0;
    if (bytes.size() > 0)
        value = quint8(bytes.at(0));
    if (bytes.size() > 1)
        value |= quint16(quint8(bytes.at(1))) << 8;
    return value;
}

// Reads up to four little-endian bytes. Only a full four can give a negative result: FF FF FF FF
// is -1, while FF FF is 65535, since no sign is extended.
int Commande::toInt(const QByteArray &bytes)
{
    quint32 value = 0;
    const int n = qMin(int(bytes.size()), 4);
    for (int i = 0; i < n; ++i)
        value |= quint32(quint8(bytes.at(i))) << (8 * i);
    return int(value);
}

// Bit offsets count from the top of a byte: (0, 4) gets a shift of 8 - 0 - 4 = 4 and returns the
// high nibble of parameter byte 0, (4, 4) gets a shift of 0 and returns the low one. A wider field
// is first read as a little-endian number: (6, 10) returns the low ten bits of bytes 0 and 1.
int Commande::subParam(int bitOffset, int bitCount) const
{
    if (bitOffset < 0 || bitCount <= 0 || bitCount > 24)
        return 0;
    const int n = bitCount / 8 + (bitCount % 8 != 0 ? 1 : 0);
    const int first = bitOffset / 8;
    quint64 value = 0;
    for (int i = 0; i < n; ++i)
        value |= quint64(param(first + i)) << (8 * i);
    const int shift = 8 * n - bitOffset % 8 - bitCount;
    // A field that would cross the end of its bytes is outside the contract; read it from bit 0.
    if (shift > 0)
        value >>= shift;
    return int(value & ((quint64(1) << bitCount) - 1));
}

bool CommandeView::isVoid() const
{
    return opcode == 0x00 || (opcode >= 0x10 && opcode <= 0x13);
}

bool Commande::isVoid() const
{
    return view().isVoid();
}

// Leaves form untouched when it returns false. In the forward forms base is field + 1 for both
// widths, so the distance counts from the byte where it is stored; the backward forms have base 0.
bool Commande::jumpForm(quint8 opcode, JumpForm &form)
{
    switch (opcode) {
    case 0x10:
        form = {0, 1, 1, false, 0x11};
        return true;
    case 0x11:
        form = {0, 2, 1, false, 0};
        return true;
    case 0x12:
        form = {0, 1, 0, true, 0x13};
        return true;
    case 0x13:
        form = {0, 2, 0, true, 0};
        return true;
    case 0x14:
        form = {4, 1, 5, false, 0x15};
        return true;
    case 0x15:
        form = {4, 2, 5, false, 0};
        return true;
    case 0x16:
    case 0x18:
        form = {6, 1, 7, false, quint8(opcode + 1)};
        return true;
    case 0x17:
    case 0x19:
        form = {6, 2, 7, false, 0};
        return true;
    case 0x30:
    case 0x31:
    case 0x32:
        form = {2, 1, 3, false, 0};
        return true;
    case 0xCB:
    case 0xCC:
        form = {1, 1, 2, false, 0};
        return true;
    default:
        return false;
    }
}

quint16 CommandeView::jumpPos() const
{
    Commande::JumpForm form;
    // Only the conditional jumps report where they go; the unconditional ones are handled by the script.
    if (!Commande::jumpForm(opcode, form) || opcode <= 0x13)
        return 0;
    // Opcode 0x14 at position 100 with 10 in parameter byte 4 leads to 100 + 5 + 10 = 115. The sum
    // wraps at 16 bits.
    int value = param(form.field);
    if (form.width == 2)
        value |= param(form.field + 1) << 8;
    return quint16(pos + form.base + value);
}

bool CommandeView::searchExec(quint8 group, quint8 script) const
{
    // Only the low five bits of the second byte are compared with the script: 0x65 matches script
    // 5.
    return opcode >= 0x01 && opcode <= 0x03 && count >= 2 && param(0) == group && (param(1) & 0x1F) == script;
}

// Apart from 0x0F, the index is given even if a truncated opcode does not reach it, so callers
// test it with hasParam(), which also refuses -1.
int CommandeView::textIdIndex() const
{
    switch (opcode) {
    case 0x0F:
        return count >= 3 && param(0) == 0xFD ? 2 : -1;
    case 0x40:
        return 1;
    case 0x43:
        return 0;
    case 0x48:
        return 2;
    default:
        return -1;
    }
}

int CommandeView::tutIdIndex() const
{
    return opcode == 0x21 ? 0 : -1;
}

bool CommandeView::searchText(const QRegularExpression &text) const
{
    const int i = textIdIndex();
    if (!hasParam(i) || Data::currentTexts == nullptr)
        return false;
    // An id past the end of the published list is no match, not an error.
    const int id = param(i);
    return id < Data::currentTexts->size() && Data::currentTexts->at(id) != nullptr &&
           Data::currentTexts->at(id)->search(text);
}

// Adds to the set without clearing it, so one set can gather the ids of many opcodes. Ids are not
// checked against the texts that exist.
void CommandeView::listUsedTexts(QSet<quint8> &texts) const
{
    const int i = textIdIndex();
    if (hasParam(i))
        texts.insert(param(i));
}

void CommandeView::listUsedTuts(QSet<quint8> &tuts) const
{
    const int i = tutIdIndex();
    if (hasParam(i))
        tuts.insert(param(i));
}

// The bound itself stays put: with bound 2 and steps 1, 2 stays 2, 3 becomes 4 and 255 wraps to 0.
// Adding 256 before the second modulo handles sums below zero, because -3 % 256 is -3 in C++ and
// must become 253.
quint8 CommandeView::shiftedId(quint8 id, int bound, int steps)
{
    return id > bound ? quint8(((id + steps) % 256 + 256) % 256) : id;
}

quint16 Commande::jumpPos() const
{
    return view().jumpPos();
}

bool Commande::searchExec(quint8 group, quint8 script) const
{
    return view().searchExec(group, script);
}

bool Commande::searchText(const QRegularExpression &text) const
{
    return view().searchText(text);
}

void Commande::listUsedTexts(QSet<quint8> &texts) const
{
    view().listUsedTexts(texts);
}

void Commande::listUsedTuts(QSet<quint8> &tuts) const
{
    view().listUsedTuts(tuts);
}

// Rewrites the id in place, so the opcode keeps its size. The write may detach the shared byte
// array: a view taken before this call must not be used after it.
void Commande::shiftTextIds(int textID, int steps)
{
    const int i = view().textIdIndex();
    if (hasParam(i))
        params[i] = char(CommandeView::shiftedId(param(i), textID, steps));
}

void Commande::shiftTutIds(int tutID, int steps)
{
    const int i = view().tutIdIndex();
    if (hasParam(i))
        params[i] = char(CommandeView::shiftedId(param(i), tutID, steps));
}
namespace {

// One operand that may be a variable: the parameter byte holding its bank nibble, which nibble,
// and the parameter byte holding its address.
struct VarSlot
{
    quint8 bankByte;
    bool high;
    quint8 address;
};

// HI(0, 2) stands for a bank in the high nibble of parameter byte 0 and an address in parameter
// byte 2; LO takes the low nibble.
#define HI(b, a)                                                                                                       \
    {                                                                                                                  \
        b, true, a                                                                                                     \
    }
#define LO(b, a)                                                                                                       \
    {                                                                                                                  \
        b, false, a                                                                                                    \
    }

struct SlotList
{
    // Entries from this index on are zero-filled and do not describe operands.
    int count;
    VarSlot entries[6];
};

// Each bank byte serves two operands, high nibble first, so a third operand moves on to bank byte
// 1 and a fifth to bank byte 2. An opcode not covered here gives count 0 and is treated as naming
// no variable.
SlotList varSlots(quint8 opcode)
{
    switch (opcode) {
    case 0x09:
        return {6, {HI(0, 3), LO(0, 5), HI(1, 7), LO(1, 8), HI(2, 10), LO(2, 12)}};
    case 0xD3:
        return {6, {HI(0, 3), LO(0, 5), HI(1, 7), LO(1, 9), HI(2, 11), LO(2, 13)}};
    case 0x0A:
    case 0x0B:
        return {3, {HI(0, 2), LO(0, 3), HI(1, 4)}};
    case 0x14:
    case 0x15:
    case 0x3B:
    case 0x76:
    case 0x77:
    case 0x78:
    case 0x79:
    case 0x9A:
    case 0x9B:
    case 0xE0:
    case 0xE1:
        return {2, {HI(0, 1), LO(0, 2)}};
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x58:
    case 0x59:
    case 0x5A:
    case 0x64:
    case 0x6A:
    case 0xA8:
    case 0xA9:
    case 0xAD:
    case 0xF1:
        return {2, {HI(0, 1), LO(0, 3)}};
    case 0x2C:
    case 0x37:
    case 0x39:
    case 0x3A:
        return {1, {HI(0, 2)}};
    case 0x2D:
        return {2, {HI(0, 2), LO(0, 4)}};
    case 0x9C:
    case 0xB8:
        return {2, {HI(0, 2), LO(0, 3)}};
    case 0x56:
    case 0x57:
        return {4, {HI(0, 2), LO(0, 3), HI(1, 4), LO(1, 5)}};
    case 0x75:
    case 0xC1:
        return {4, {HI(0, 3), LO(0, 4), HI(1, 5), LO(1, 6)}};
    case 0xA5:
    case 0xD4:
    case 0xD5:
        return {4, {HI(0, 2), LO(0, 4), HI(1, 6), LO(1, 8)}};
    case 0xA6:
    case 0xA7:
    case 0xC0:
        return {3, {HI(0, 2), LO(0, 4), HI(1, 6)}};
    case 0x23:
    case 0x63:
    case 0x6E:
    case 0x6F:
    case 0x70:
    case 0x7A:
    case 0x7B:
    case 0x7C:
    case 0x7D:
    case 0x7F:
    case 0x95:
    case 0x96:
    case 0x97:
    case 0x98:
    case 0x99:
    case 0xB2:
    case 0xB3:
    case 0xB4:
    case 0xB5:
    case 0xBD:
    case 0xC5:
    case 0xC6:
    case 0xD6:
    case 0xD7:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xFA:
    case 0xFE:
        return {1, {LO(0, 1)}};
    case 0x41:
    case 0x42:
        return {1, {LO(0, 3)}};
    case 0x48:
        return {1, {LO(0, 5)}};
    case 0x49:
    case 0x73:
    case 0x74:
    case 0xB7:
    case 0xB9:
        return {1, {LO(0, 2)}};
    default:
        if (opcode >= 0x80 && opcode <= 0x94)
            return {2, {HI(0, 1), LO(0, 2)}};
        return {0, {}};
    }
}

#undef HI
#undef LO

} // namespace

namespace {

// Calls visit(bank, address) on each variable operand of the opcode, in operand order, until it
// returns true.
template <class Visit> bool anyVar(const CommandeView &c, Visit visit)
{
    const SlotList list = varSlots(c.getOpcode());
    for (int i = 0; i < list.count; ++i) {
        const VarSlot &slot = list.entries[i];
        // A slot cut off by the end of a truncated opcode is not there.
        if (!c.hasParam(slot.bankByte) || !c.hasParam(slot.address))
            continue;
        // A bank byte of 0x3A gives bank 3 to a high slot and bank 10 to a low one. Bank 0 is
        // passed on like the others.
        const quint8 bankByte = c.param(slot.bankByte);
        if (visit(quint8(slot.high ? bankByte >> 4 : bankByte & 0x0F), c.param(slot.address)))
            return true;
    }
    return false;
}

} // namespace

// An id packs both parts: address 0x12 in bank 3 becomes 0x12 * 16 + 3 = 0x123. The visitor
// returns false so that the walk reaches the last operand.
void CommandeView::appendVars(QList<int> &ids) const
{
    anyVar(*this, [&ids](quint8 bank, quint8 address) {
        ids.append(address * 16 + bank);
        return false;
    });
}

QList<int> Commande::searchAllVars() const
{
    QList<int> ids;
    view().appendVars(ids);
    return ids;
}

bool CommandeView::searchVar(quint8 bank, quint8 address, int value) const
{
    // 0x10000 lies just above the 16-bit values and means "whatever the value": an operand in any
    // slot then matches on bank and address alone.
    if (value == 0x10000)
        return anyVar(*this, [=](quint8 b, quint8 a) { return b == bank && a == address; });
    // Only a literal assignment can match a given value.
    if (opcode == 0x80) {
        // Parameters 0x30 0x12 0x05 match bank 3, address 0x12, value 5; a low nibble other than 0
        // means the source is a variable. The count is tested because a missing value byte would
        // read as 0 and match a search for 0.
        return count >= 3 && (param(0) >> 4) == bank && param(1) == address && (param(0) & 0x0F) == 0 &&
               int(param(2)) == value;
    }
    if (opcode == 0x81) {
        return count >= 4 && (param(0) >> 4) == bank && param(1) == address && (param(0) & 0x0F) == 0 &&
               u16(2) == (value & 0xFFFF);
    }
    return false;
}

bool Commande::searchVar(quint8 bank, quint8 address, int value) const
{
    return view().searchVar(bank, address, value);
}

// Adds to both maps without clearing them. A truncated opcode adds nothing, since its missing
// bytes would read as zeros and pass for real geometry.
void CommandeView::listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const
{
    TextWindow window;
    switch (opcode) {
    case 0x50:
    case 0x2F:
        if (count < 9)
            return;
        window.x = qint16(u16(1));
        window.y = qint16(u16(3));
        window.w = u16(5);
        window.h = u16(7);
        windows.insert(param(0), window);
        break;
    case 0x51:
        // A move carries a displacement, kept as the window's position.
        if (count < 5)
            return;
        // Width and height stay 0 in this entry.
        window.x = qint16(u16(1));
        window.y = qint16(u16(3));
        windows.insert(param(0), window);
        break;
    case 0x40:
        if (count < 2)
            return;
        // Keyed by text id with the window number as value, so a text shown in several windows
        // keeps them all.
        textWindows.insert(param(1), param(0));
        break;
    default:
        break;
    }
}

void Commande::listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const
{
    view().listWindows(windows, textWindows);
}

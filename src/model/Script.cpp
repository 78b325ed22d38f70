#include "model/Script.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

} // namespace

// Length of each opcode, opcode byte included. SPECIAL (0x0F) and KAWAI (0x28) have lengths of
// their own, see Script::commandLength.
const quint8 Script::opcodeLengths[256] = {
    1,  3, 3,  3,  3,  3,  3, 2, 2, 15, 6,  6, 1, 1,  2, 2,  // 0x
    2,  3, 2,  3,  6,  7,  8, 9, 8, 9,  1,  1, 1, 1,  1, 1,  // 1x
    11, 2, 5,  3,  3,  9,  2, 2, 0, 1,  2,  2, 5, 7,  2, 10, // 2x
    4,  4, 4,  2,  2,  4,  5, 8, 6, 6,  6,  4, 1, 1,  1, 1,  // 3x
    3,  5, 6,  2,  1,  5,  1, 5, 7, 4,  2,  2, 1, 5,  1, 5,  // 4x
    10, 6, 4,  2,  2,  3,  7, 7, 5, 5,  5,  7, 8, 10, 8, 1,  // 5x
    10, 2, 5,  6,  6,  1,  9, 1, 9, 2,  7,  9, 1, 4,  3, 6,  // 6x
    4,  2, 3,  4,  4,  8,  4, 5, 4, 5,  3,  3, 3, 3,  2, 3,  // 7x
    4,  5, 4,  4,  4,  4,  5, 4, 5, 4,  5,  4, 5, 4,  5, 4,  // 8x
    5,  4, 5,  4,  5,  3,  3, 3, 3, 3,  4,  5, 6, 7,  7, 11, // 9x
    2,  2, 3,  3,  2,  11, 9, 9, 6, 6,  2,  4, 1, 6,  3, 3,  // Ax
    5,  5, 4,  3,  6,  6,  2, 4, 5, 4,  3,  5, 5, 4,  1, 2,  // Bx
    11, 8, 15, 12, 1,  3,  3, 2, 2, 2,  4,  3, 3, 3,  2, 2,  // Cx
    13, 2, 2,  16, 10, 10, 4, 4, 3, 1,  15, 2, 4, 1,  1, 11, // Dx
    4,  4, 3,  3,  3,  5,  5, 5, 7, 10, 10, 5, 5, 8,  8, 11, // Ex
    2,  5, 14, 2,  2,  2,  2, 4, 2, 1,  3,  2, 2, 6,  3, 1,  // Fx
};

namespace {

const int maxCommandSize = 255;
const int maxScriptSize = 65535;

quint8 byteAt(const QByteArray &bytes, qint64 pos)
{
    return pos >= 0 && pos < bytes.size() ? quint8(bytes.at(pos)) : 0;
}

// The distance stored in a jump's field; false when the opcode is cut before the field ends.
bool readJump(const QByteArray &bytes, const Commande::JumpForm &form, int &value)
{
    const int at = 1 + form.field;
    if (bytes.size() < at + form.width)
        return false;
    value = quint8(bytes.at(at));
    if (form.width == 2)
        value |= quint8(bytes.at(at + 1)) << 8;
    return true;
}

// Where the jump `bytes` standing at byte `pos` lands; false when they are no jump, or one cut
// before its field ends.
bool jumpTarget(const QByteArray &bytes, int pos, int &target)
{
    Commande::JumpForm form;
    int value;
    if (!Commande::jumpForm(quint8(bytes.at(0)), form) || !readJump(bytes, form, value))
        return false;
    target = form.backward ? pos - value : pos + form.base + value;
    return true;
}

} // namespace

// One opcode of a layout being built: the object it belongs to (null for a new one), its bytes,
// and for a jump the byte position it must land on, in the coordinates of the layout being built.
struct Script::Item
{
    Commande *object = nullptr;
    QByteArray bytes;
    bool tracked = false;
    int target = 0;
};

Script::Script() = default;

Script::Script(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    qint64 pos = 0;
    const qint64 count = bytes.size();
    const char *data = bytes.constData();
    int n = 0;
    while (pos < count) {
        pos += lengthAt(data, count, pos);
        ++n;
    }
    packedBytes = bytes;
    packedCount = n;
    packed = true;
}

Script::~Script()
{
    qDeleteAll(commandes);
}

void Script::unpack() const
{
    if (!packed)
        return;
    QList<Commande *> list;
    list.reserve(packedCount);
    anyCommande([&list, this](const CommandeView &c, int) {
        list.append(new Commande(packedBytes.mid(c.getPos(), c.size()), c.getPos()));
        return false;
    });
    commandes = list;
    packed = false;
    packedCount = 0;
    packedBytes = QByteArray();
}

int Script::commandLength(const QByteArray &bytes, int pos)
{
    return lengthAt(bytes.constData(), bytes.size(), pos);
}

int Script::variableLength(const char *data, qint64 size, qint64 pos)
{
    const quint8 op = quint8(data[pos]);
    const quint8 next = pos + 1 < size ? quint8(data[pos + 1]) : 0;
    if (op == 0x0F) {
        switch (next) {
        case 0xF5:
        case 0xF6:
        case 0xF7:
        case 0xFB:
        case 0xFC:
            return 3;
        case 0xF8:
        case 0xFD:
            return 4;
        default:
            return 2;
        }
    }
    // A KAWAI counts its own length; a length of 0 still has to move the reader on.
    return next == 0 ? 2 : next;
}

QByteArray Script::toByteArray() const
{
    if (packed)
        return packedBytes;
    QByteArray bytes;
    for (const Commande *c : commandes)
        bytes.append(c->toByteArray());
    return bytes;
}

int Script::initLength(const QByteArray &bytes)
{
    const qint64 count = bytes.size();
    if (count == 0)
        return -1;
    qint64 pos = 0;
    while (true) {
        const quint8 op = byteAt(bytes, pos);
        qint64 next = pos + commandLength(bytes, int(pos));
        Commande::JumpForm form;
        // The forward jumps are followed, so an if-block skipped at run time does not end the part.
        if (op >= 0x10 && op <= 0x19 && op != 0x12 && op != 0x13 && Commande::jumpForm(op, form)) {
            qint64 value = byteAt(bytes, pos + 1 + form.field);
            if (form.width == 2)
                value |= qint64(byteAt(bytes, pos + 2 + form.field)) << 8;
            next = pos + form.base + value;
        }
        if (op == 0x00 || op == 0x07 || next >= count)
            return int(qMin(next, count));
        pos = next;
    }
}

Commande *Script::getCommande(quint16 index) const
{
    unpack();
    return index < commandes.size() ? commandes.at(index) : nullptr;
}

int Script::posOfCommande(int index) const
{
    unpack();
    int pos = 0;
    const int end = qMin(index, int(commandes.size()));
    for (int i = 0; i < end; ++i)
        pos += commandes.at(i)->size();
    return pos;
}

bool Script::isVoid() const
{
    return !anyCommande([](const CommandeView &c, int) { return !c.isVoid(); });
}

Script::EditResult Script::resolve(QList<Item> &items)
{
    // Work the jump values out from the layout; a short jump that can no longer reach becomes
    // its long form, which grows the layout by one byte, so go round again until nothing grows.
    // Every pass promotes at least one short jump or ends.
    while (true) {
        qint64 pos = 0;
        QList<int> grown; // positions of the opcodes that take their long form in this pass
        QList<int> positions(items.size());
        for (int i = 0; i < items.size(); ++i) {
            positions[i] = int(pos);
            pos += items.at(i).bytes.size();
        }
        if (pos > maxScriptSize)
            return EditScriptTooLong;

        for (int i = 0; i < items.size(); ++i) {
            Item &item = items[i];
            if (!item.tracked)
                continue;
            Commande::JumpForm form;
            Commande::jumpForm(quint8(item.bytes.at(0)), form);
            const qint64 value = form.backward ? qint64(positions.at(i)) - item.target
                                               : qint64(item.target) - (positions.at(i) + form.base);
            if (value < 0)
                return EditJumpOutOfRange;
            const int at = 1 + form.field;
            if (form.width == 1 && value <= 255) {
                item.bytes[at] = char(value);
            } else if (form.width == 2 && value <= 65535) {
                item.bytes[at] = char(value & 0xFF);
                item.bytes[at + 1] = char(value >> 8);
            } else if (form.width == 1 && form.longForm != 0 && value <= 65535) {
                item.bytes[0] = char(form.longForm);
                item.bytes.insert(at + 1, '\0');
                grown.append(positions.at(i));
            } else {
                return EditJumpOutOfRange;
            }
        }
        if (grown.isEmpty())
            return EditOk;

        // A byte was added inside each grown opcode: every target past its start moves on.
        for (Item &item : items) {
            if (item.tracked)
                item.target += int(std::lower_bound(grown.cbegin(), grown.cend(), item.target) - grown.cbegin());
        }
    }
}

void Script::commit(const QList<Item> &items)
{
    QList<Commande *> list;
    list.reserve(items.size());
    int pos = 0;
    for (const Item &item : items) {
        Commande *c = item.object;
        if (c == nullptr)
            c = new Commande(item.bytes, pos);
        else if (c->toByteArray() != item.bytes)
            c->setCommande(item.bytes);
        c->setPos(quint16(pos));
        list.append(c);
        pos += item.bytes.size();
    }
    commandes = list;
}

namespace {

// The opcodes a script holds must read back cut the same way: each one exactly as long as its
// opcode calls for, only the last one possibly cut short.
Script::EditResult checkSizes(const QList<QByteArray> &bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const QByteArray &b = bytes.at(i);
        if (b.size() > maxCommandSize)
            return Script::EditCommandTooLong;
        const int length = Script::commandLength(b);
        if (b.size() > length || (b.size() < length && i + 1 < bytes.size()))
            return Script::EditBadLength;
    }
    return Script::EditOk;
}

} // namespace

Script::EditResult Script::splice(int first, int removeCount, const QList<Commande *> &objects,
                                  const QList<QByteArray> &bytes, QList<Commande *> *removed)
{
    unpack();
    const int n = commandes.size();
    if (first < 0 || removeCount < 0 || first > n || removeCount > n - first)
        return EditBadIndex;

    QList<QByteArray> inserted;
    inserted.reserve(bytes.size());
    for (const QByteArray &b : bytes)
        inserted.append(Commande(b, 0).toByteArray()); // empty bytes are a RET, as a Commande reads them

    // Byte positions before the edit.
    QList<int> oldPos(n + 1);
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        oldPos[i] = pos;
        pos += commandes.at(i)->size();
    }
    oldPos[n] = pos;
    const int P = oldPos[first];
    int insertedSize = 0;
    for (const QByteArray &b : inserted)
        insertedSize += b.size();
    const int delta = insertedSize - (oldPos[first + removeCount] - P);

    // A target up to the edit point stays; one past it moves with the bytes after the edit. A
    // target inside the opcodes taken out lands on what follows them.
    auto map = [P, delta](int x) { return x <= P ? x : qMax(P, x + delta); };

    QList<Item> items;
    items.reserve(n - removeCount + inserted.size());
    auto addOld = [&](int i) {
        Item item;
        item.object = commandes.at(i);
        item.bytes = item.object->toByteArray();
        int target;
        if (jumpTarget(item.bytes, oldPos[i], target)) {
            item.tracked = true;
            item.target = map(target);
        }
        items.append(item);
    };
    for (int i = 0; i < first; ++i)
        addOld(i);
    int newPos = P;
    for (int k = 0; k < inserted.size(); ++k) {
        Item item;
        item.object = k < objects.size() ? objects.at(k) : nullptr;
        item.bytes = inserted.at(k);
        // The new opcodes' jumps mean what their values say in the new layout.
        if (jumpTarget(item.bytes, newPos, item.target))
            item.tracked = true;
        newPos += item.bytes.size();
        items.append(item);
    }
    for (int i = first + removeCount; i < n; ++i)
        addOld(i);

    QList<QByteArray> sizes;
    sizes.reserve(items.size());
    for (const Item &item : items)
        sizes.append(item.bytes);
    EditResult result = checkSizes(sizes);
    if (result == EditOk)
        result = resolve(items);
    if (result != EditOk)
        return result;

    if (removed != nullptr)
        *removed = commandes.mid(first, removeCount);
    commit(items);
    return EditOk;
}

Script::EditResult Script::swapPair(int first)
{
    unpack();
    const int n = commandes.size();
    if (first < 0 || first + 1 >= n)
        return EditBadIndex;

    QList<int> oldPos(n);
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        oldPos[i] = pos;
        pos += commandes.at(i)->size();
    }
    const int P = oldPos[first];
    const int a = commandes.at(first)->size();
    const int b = commandes.at(first + 1)->size();
    // Targets outside the pair stay where they are; a target on one of the two follows it.
    auto map = [P, a, b](int x) {
        if (x >= P && x < P + a)
            return x + b;
        if (x >= P + a && x < P + a + b)
            return x - a;
        return x;
    };

    QList<Item> items;
    items.reserve(n);
    for (int j = 0; j < n; ++j) {
        const int i = j == first ? first + 1 : j == first + 1 ? first : j;
        Item item;
        item.object = commandes.at(i);
        item.bytes = item.object->toByteArray();
        int target;
        if (jumpTarget(item.bytes, oldPos[i], target)) {
            item.tracked = true;
            item.target = map(target);
        }
        items.append(item);
    }

    QList<QByteArray> sizes;
    sizes.reserve(items.size());
    for (const Item &item : items)
        sizes.append(item.bytes);
    EditResult result = checkSizes(sizes);
    if (result == EditOk)
        result = resolve(items);
    if (result == EditOk)
        commit(items);
    return result;
}

Script::EditResult Script::setCommande(int index, const QByteArray &bytes)
{
    unpack();
    if (index < 0 || index >= commandes.size())
        return EditBadIndex;
    return splice(index, 1, {commandes.at(index)}, {bytes}, nullptr);
}

Script::EditResult Script::insertCommande(quint16 index, Commande *commande)
{
    if (commande == nullptr)
        return EditBadIndex;
    unpack();
    const int at = qMin(int(index), int(commandes.size()));
    return splice(at, 0, {commande}, {commande->toByteArray()}, nullptr);
}

Script::EditResult Script::insertCommande(int index, const QByteArray &bytes)
{
    unpack();
    const int at = qMin(int(quint16(index)), int(commandes.size()));
    return splice(at, 0, {}, {bytes}, nullptr);
}

Commande *Script::removeCommande(quint16 index, EditResult *result)
{
    unpack();
    QList<Commande *> removed;
    const EditResult r = index < commandes.size() ? splice(index, 1, {}, {}, &removed) : EditBadIndex;
    if (result != nullptr)
        *result = r;
    return r == EditOk ? removed.first() : nullptr;
}

Script::EditResult Script::delCommande(quint16 index)
{
    EditResult result;
    delete removeCommande(index, &result);
    return result;
}

bool Script::moveCommande(int index, bool down, EditResult *result)
{
    unpack();
    EditResult r = EditBadIndex;
    if (index >= 0 && index < commandes.size() && (down ? index + 1 < commandes.size() : index > 0))
        r = swapPair(down ? index : index - 1);
    if (result != nullptr)
        *result = r;
    return r == EditOk;
}

Script::EditResult Script::insertCommandes(int index, const QList<QByteArray> &commands)
{
    unpack();
    if (index < 0)
        return EditBadIndex;
    return splice(qMin(index, int(commandes.size())), 0, {}, commands, nullptr);
}

QList<Commande *> Script::removeCommandes(int index, int count, EditResult *result)
{
    QList<Commande *> removed;
    const EditResult r = splice(index, count, {}, {}, &removed);
    if (result != nullptr)
        *result = r;
    return removed;
}

Script::EditResult Script::delCommandes(int index, int count)
{
    EditResult result;
    qDeleteAll(removeCommandes(index, count, &result));
    return result;
}

template <class Match> bool Script::searchForward(int &commandeID, Match match) const
{
    if (commandeID < 0)
        commandeID = 0;
    const int n = size();
    if (commandeID >= n)
        return false;
    const int from = commandeID;
    if (anyCommande([&](const CommandeView &c, int i) { return i >= from && match(c) && (commandeID = i, true); }))
        return true;
    commandeID = n;
    return false;
}

template <class Match> bool Script::searchBackward(int &commandeID, Match match) const
{
    const int n = size();
    if (commandeID >= n)
        commandeID = n - 1;
    // The last match at or before the start; opcodes are read in order only.
    const int from = commandeID;
    int found = -1;
    anyCommande([&](const CommandeView &c, int i) {
        if (i > from)
            return true;
        if (match(c))
            found = i;
        return false;
    });
    commandeID = found;
    return found >= 0;
}

bool Script::searchOpcode(int opcode, int &commandeID) const
{
    return searchForward(commandeID, [opcode](const CommandeView &c) { return c.getOpcode() == quint8(opcode); });
}

bool Script::searchOpcodeP(int opcode, int &commandeID) const
{
    return searchBackward(commandeID, [opcode](const CommandeView &c) { return c.getOpcode() == quint8(opcode); });
}

bool Script::searchText(const QRegularExpression &text, int &commandeID) const
{
    return searchForward(commandeID, [&text](const CommandeView &c) { return c.searchText(text); });
}

bool Script::searchTextP(const QRegularExpression &text, int &commandeID) const
{
    return searchBackward(commandeID, [&text](const CommandeView &c) { return c.searchText(text); });
}

bool Script::searchExec(quint8 group, quint8 script, int &commandeID) const
{
    return searchForward(commandeID, [=](const CommandeView &c) { return c.searchExec(group, script); });
}

bool Script::searchExecP(quint8 group, quint8 script, int &commandeID) const
{
    return searchBackward(commandeID, [=](const CommandeView &c) { return c.searchExec(group, script); });
}

bool Script::searchVar(quint8 bank, quint8 address, int value, int &commandeID) const
{
    return searchForward(commandeID, [=](const CommandeView &c) { return c.searchVar(bank, address, value); });
}

bool Script::searchVarP(quint8 bank, quint8 address, int value, int &commandeID) const
{
    return searchBackward(commandeID, [=](const CommandeView &c) { return c.searchVar(bank, address, value); });
}

void Script::shiftIds(bool tutorials, int bound, int steps)
{
    if (!packed) {
        for (Commande *c : std::as_const(commandes))
            tutorials ? c->shiftTutIds(bound, steps) : c->shiftTextIds(bound, steps);
        return;
    }
    // In place: the bytes are the script's own once written to.
    char *data = packedBytes.data();
    anyCommande([=](const CommandeView &c, int) {
        const int index = tutorials ? c.tutIdIndex() : c.textIdIndex();
        if (c.hasParam(index))
            data[c.getPos() + 1 + index] = char(CommandeView::shiftedId(c.param(index), bound, steps));
        return false;
    });
}

void Script::shiftTextIds(int textID, int steps)
{
    shiftIds(false, textID, steps);
}

void Script::shiftTutIds(int tutID, int steps)
{
    shiftIds(true, tutID, steps);
}

void Script::listUsedTexts(QSet<quint8> &texts) const
{
    anyCommande([&texts](const CommandeView &c, int) {
        c.listUsedTexts(texts);
        return false;
    });
}

void Script::listUsedTuts(QSet<quint8> &tuts) const
{
    anyCommande([&tuts](const CommandeView &c, int) {
        c.listUsedTuts(tuts);
        return false;
    });
}

void Script::listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const
{
    anyCommande([&](const CommandeView &c, int) {
        c.listWindows(windows, textWindows);
        return false;
    });
}

QList<int> Script::searchAllVars() const
{
    QList<int> ids;
    anyCommande([&ids](const CommandeView &c, int) {
        c.appendVars(ids);
        return false;
    });
    return ids;
}

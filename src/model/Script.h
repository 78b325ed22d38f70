#pragma once

#include "model/Commande.h"

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QSet>

class QImage;
class QRegularExpression;
struct ScriptTreeRow;

// One script of an entity: its opcodes in order. Jumps are stored as byte distances, so every edit
// re-targets the jumps of the other opcodes so that each keeps landing on the opcode it aimed at.
// An edit that cannot keep that promise (a distance that no longer fits its field even in the long
// form, an opcode longer than 255 bytes, a script longer than 65,535 bytes, an opcode whose size
// does not match its opcode) is refused and leaves the script exactly as it was.
class Script
{
public:
    enum EditResult {
        EditOk = 0,
        EditBadIndex,       // no opcode at that index
        EditCommandTooLong, // an opcode of more than 255 bytes
        EditBadLength,      // an opcode whose size differs from its opcode's length: the bytes would read back cut
                            // differently
        EditScriptTooLong,  // the script would pass 65,535 bytes
        EditJumpOutOfRange, // a jump could no longer reach its target
    };

    Script();
    explicit Script(const QByteArray &bytes);
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    QByteArray toByteArray() const;
    static int initLength(const QByteArray &bytes);
    // The length of the opcode that starts at `pos` as its opcode calls for, opcode byte
    // included; bytes past the end read as 0. Always at least 1.
    static int commandLength(const QByteArray &bytes, int pos = 0);
    // The same for the opcode at `pos` of `size` bytes at `data`, pos within them.
    static int lengthAt(const char *data, qint64 size, qint64 pos)
    {
        if (pos < 0 || pos >= size)
            return opcodeLengths[0];
        const quint8 op = quint8(data[pos]);
        return op == 0x0F || op == 0x28 ? variableLength(data, size, pos) : opcodeLengths[op];
    }

    int size() const { return packed ? packedCount : int(commandes.size()); }
    bool isEmpty() const { return size() == 0; }
    // Null when there is no opcode at that index.
    Commande *getCommande(quint16 index) const;
    int posOfCommande(int index) const;
    bool isVoid() const;

    EditResult setCommande(int index, const QByteArray &bytes);
    // Takes ownership of `commande` only when the result is EditOk.
    EditResult insertCommande(quint16 index, Commande *commande);
    EditResult insertCommande(int index, const QByteArray &bytes);
    // The caller owns the removed opcode; null when the removal was refused.
    Commande *removeCommande(quint16 index, EditResult *result = nullptr);
    EditResult delCommande(quint16 index);
    bool moveCommande(int index, bool down, EditResult *result = nullptr);

    // A run of opcodes spliced in or out in one step: the other opcodes' jumps shift once by the
    // run's size, the run's own jumps keep their values.
    EditResult insertCommandes(int index, const QList<QByteArray> &commands);
    QList<Commande *> removeCommandes(int index, int count, EditResult *result = nullptr);
    EditResult delCommandes(int index, int count);

    bool searchOpcode(int opcode, int &commandeID) const;
    bool searchOpcodeP(int opcode, int &commandeID) const;
    bool searchText(const QRegularExpression &text, int &commandeID) const;
    bool searchTextP(const QRegularExpression &text, int &commandeID) const;
    bool searchExec(quint8 group, quint8 script, int &commandeID) const;
    bool searchExecP(quint8 group, quint8 script, int &commandeID) const;
    bool searchVar(quint8 bank, quint8 address, int value, int &commandeID) const;
    bool searchVarP(quint8 bank, quint8 address, int value, int &commandeID) const;

    void shiftTextIds(int textID, int steps);
    void shiftTutIds(int tutID, int steps);
    void listUsedTexts(QSet<quint8> &texts) const;
    void listUsedTuts(QSet<quint8> &tuts) const;
    void listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const;
    QList<int> searchAllVars() const;

    // Calls match(view, index) on each opcode in order until it returns true; true when it did.
    // A script not yet unpacked is read in place, without a Commande per opcode.
    template <class Match> bool anyCommande(Match match) const;

    void setExpandedItems(const QList<Commande *> &items) { expandedItems = items; }
    const QList<Commande *> &getExpandedItems() const { return expandedItems; }
    // The lines of the opcode tree, one per opcode, nested by if-blocks; renumbers every opcode's
    // position first. Defined with the tree rows in ScriptTree.cpp.
    QList<ScriptTreeRow> treeRows();
    // Draws `number` into `badge` with the digit cells of `digits` and returns `badge`.
    static QImage &posNumber(int number, const QImage &digits, QImage &badge);

private:
    static const quint8 opcodeLengths[256];
    static int variableLength(const char *data, qint64 size, qint64 pos);

    struct Item;
    EditResult splice(int first, int removeCount, const QList<Commande *> &objects, const QList<QByteArray> &bytes,
                      QList<Commande *> *removed);
    EditResult swapPair(int first);
    static EditResult resolve(QList<Item> &items);
    void commit(const QList<Item> &items);
    template <class Match> bool searchForward(int &commandeID, Match match) const;
    template <class Match> bool searchBackward(int &commandeID, Match match) const;

    // Builds the Commande objects from the packed bytes, once.
    void unpack() const;
    void shiftIds(bool tutorials, int bound, int steps);

    // A script read from bytes keeps them packed until something asks for its Commande objects
    // (an edit, the opcode list, an opcode's address): the searches and walks over every field
    // read the bytes in place, and most scripts are never shown nor edited.
    mutable QByteArray packedBytes;
    mutable int packedCount = 0;
    mutable bool packed = false;
    mutable QList<Commande *> commandes;
    QList<Commande *> expandedItems;
};

template <class Match> bool Script::anyCommande(Match match) const
{
    if (!packed) {
        for (int i = 0; i < commandes.size(); ++i)
            if (match(commandes.at(i)->view(), i))
                return true;
        return false;
    }
    const char *data = packedBytes.constData();
    const qint64 n = packedBytes.size();
    qint64 pos = 0;
    for (int i = 0; pos < n; ++i) {
        const int length = lengthAt(data, n, pos);
        const qint64 end = qMin(pos + length, n);
        if (match(CommandeView(quint8(data[pos]), data + pos + 1, int(end - pos - 1), quint16(pos)), i))
            return true;
        pos += length;
    }
    return false;
}

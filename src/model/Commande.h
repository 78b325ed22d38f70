#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMultiMap>
#include <QSet>
#include <QString>
#include <QtGlobal>

class QRegularExpression;

// The geometry of one dialog window as the window opcodes set it, in the game's own 22-byte
// layout. `mark` is 0xFF only in the placeholder that stands for "no window".
#pragma pack(push, 1)
struct TextWindow
{
    quint16 reserved1 = 0;
    qint16 x = 0;
    qint16 y = 0;
    quint16 w = 0;
    quint16 h = 0;
    quint32 reserved2 = 0;
    quint8 mark = 0;
    quint8 reserved3[7] = {0, 0, 0, 0, 0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(TextWindow) == 22, "TextWindow must keep the game's 22-byte layout");

// One opcode's bytes read where they lie (in a script's bytes or in a Commande): what the walks over
// whole scripts (searches, the texts, tutorials, windows and variables an opcode names) read without
// an object of their own per opcode. It holds none of the bytes it looks at and must not outlive
// them. The same rules as Commande: missing parameter bytes read as zero and are never read.
class CommandeView
{
public:
    CommandeView(quint8 opcode, const char *params, int paramCount, quint16 pos)
        : params(params), count(paramCount), pos(pos), opcode(opcode)
    {
    }

    quint8 getOpcode() const { return opcode; }
    int size() const { return count + 1; }
    quint16 getPos() const { return pos; }
    int paramCount() const { return count; }
    bool hasParam(int index) const { return index >= 0 && index < count; }
    quint8 param(int index) const { return hasParam(index) ? quint8(params[index]) : 0; }

    bool isVoid() const;
    quint16 jumpPos() const;
    bool searchExec(quint8 group, quint8 script) const;
    bool searchText(const QRegularExpression &text) const;
    bool searchVar(quint8 bank, quint8 address, int value) const;
    // Appends the variable ids of the opcode's variable operands, in operand order.
    void appendVars(QList<int> &ids) const;
    void listUsedTexts(QSet<quint8> &texts) const;
    void listUsedTuts(QSet<quint8> &tuts) const;
    void listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const;
    // The parameter byte that holds the opcode's text id (-1 for none); the same for a tutorial id.
    int textIdIndex() const;
    int tutIdIndex() const;
    // A text or tutorial id after the shift of the ids above `bound` by `steps`, modulo 256.
    static quint8 shiftedId(quint8 id, int bound, int steps);

private:
    quint16 u16(int index) const { return quint16(param(index) | (param(index + 1) << 8)); }

    const char *params;
    int count;
    quint16 pos;
    quint8 opcode;
};

// One opcode of a script: the opcode byte, its parameter bytes as stored and its byte position in
// the script. Parameter byte k is params[k], values wider than a byte are little-endian. The last
// opcode of a truncated script may hold fewer parameter bytes than its opcode's layout: every
// reader here counts the missing bytes as zero and never reads past them.
class Commande
{
    // Its texts are looked up in the context "QObject".
    Q_DECLARE_TR_FUNCTIONS(QObject)
public:
    Commande();
    Commande(const QByteArray &bytes, int pos);

    void setCommande(const QByteArray &bytes);
    QByteArray toByteArray() const;
    int size() const { return params.size() + 1; }

    quint8 getOpcode() const { return opcode; }
    const QByteArray &getParams() const { return params; }
    QByteArray &getParams() { return params; }
    quint16 getPos() const { return pos; }
    void setPos(quint16 pos) { this->pos = pos; }

    // The opcode's bytes as a view, valid while the opcode is not changed.
    CommandeView view() const { return CommandeView(opcode, params.constData(), int(params.size()), pos); }

    // Parameter byte `index`, 0 when the opcode is too short to hold it.
    quint8 param(int index) const;
    bool hasParam(int index) const { return index >= 0 && index < params.size(); }

    static quint16 toUInt16(const QByteArray &bytes);
    static int toInt(const QByteArray &bytes);
    int subParam(int bitOffset, int bitCount) const;

    bool isVoid() const;
    quint16 jumpPos() const;

    bool searchExec(quint8 group, quint8 script) const;
    bool searchText(const QRegularExpression &text) const;
    bool searchVar(quint8 bank, quint8 address, int value) const;
    QList<int> searchAllVars() const;
    void listUsedTexts(QSet<quint8> &texts) const;
    void listUsedTuts(QSet<quint8> &tuts) const;
    void shiftTextIds(int textID, int steps);
    void shiftTutIds(int tutID, int steps);
    void listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const;

    // The French one-line description of the opcode. The description code lives in src/opcodes.
    QString toString() const;

    // Formatters shared by the descriptions (defined in src/opcodes).
    static QString varName(quint8 address, quint8 bank);
    static QString varOrValue(const QByteArray &bytes, quint8 bank);
    static QString varOrSigned16(const QByteArray &bytes, quint8 bank);
    static QString varOrValue32(const QByteArray &bytes, quint8 lowBank, quint8 highBank);
    static QString varOrValue24(const QByteArray &bytes, quint8 bank0, quint8 bank1, quint8 bank2);
    static QString characterName(quint8 id);
    static QString mapName(const QByteArray &bytes);
    static QString groupName(quint8 id);
    static QString textName(quint8 textID);
    static QString rotationName(quint8 sense);
    static QString rawParamsText(const Commande &commande);
    // Formatters of single opcode families, defined with those families' descriptions.
    static QString specialName(const Commande &commande);
    static QString operatorName(quint8 op);
    static QString miniGameName(quint8 type, quint8 param);
    static QString battleModeNames(quint32 mask);
    static QString kawaiName(const QByteArray &params);
    static QString keyNames(quint16 mask);
    static QString windowNumDisplayName(quint8 type);
    static QString menuName(quint8 menu, const QString &param);
    static QString windowModeName(quint8 mode);
    static QString windowCornerName(quint8 corner, quint8 bank);
    static QString itemName(const QByteArray &bytes, quint8 bank);
    static QString materiaName(const QByteArray &bytes, quint8 bank);
    static QString movieName(quint8 id);

    // How a jump opcode stores its distance: the parameter byte where the value starts, its width
    // in bytes, the bytes counted from the opcode's position to the point a forward distance is
    // measured from, and the opcode of the 16-bit form (0 when there is none).
    struct JumpForm
    {
        int field;
        int width;
        int base;
        bool backward;
        quint8 longForm;
    };
    // False for an opcode that is no jump.
    static bool jumpForm(quint8 opcode, JumpForm &form);

private:
    quint8 opcode;
    quint16 pos;
    QByteArray params;
};

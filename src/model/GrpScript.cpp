/*
 * Holds a group's scripts and answers questions about the group by scanning their commands.
 * Scripts come in through addScript, which splits the first one into two list entries, and
 * toByteArray joins these two again, so list indexes run one ahead of slot numbers from slot 1 on.
 * Empty scripts stay null until getScript makes them; the scanning methods go through peek, which
 * makes none. The type, its colour and the script names all depend on classify, which reruns on
 * each request and leaves its findings in mutable members. The searches share two templates that
 * walk the list forward or backward.
 */
#include "model/GrpScript.h"

#include "model/Script.h"

#include <QCoreApplication>
#include <QRegularExpression>

GrpScript::GrpScript()
{
    // Splitting into an empty list appends two entries, so 31 more give the full 33.
    addScript(QByteArray(2, '\0'), true);
    for (int i = 0; i < 31; ++i)
        addScript();
}

// The list stays empty, with room reserved only, so the first addScript call is the one that
// creates both parts of slot 0.
GrpScript::GrpScript(const QString &name) : name(name)
{
    scripts.reserve(33);
}

GrpScript::~GrpScript()
{
    qDeleteAll(scripts);
}

QString GrpScript::getRealName() const
{
    return name.isEmpty() ? tr("Sans nom") : name;
}

Script *GrpScript::getScript(quint8 index) const
{
    if (index >= scripts.size())
        return nullptr;
    // The reference points into the list itself, so the new script is stored there and later calls
    // return the same object. The group keeps ownership: callers must not delete it.
    Script *&script = scripts[index];
    if (script == nullptr)
        script = new Script();
    return script;
}

// The index must be in range, since at() does not tolerate another. One shared empty script serves
// all null entries, which is why the result is const.
const Script *GrpScript::peek(int index) const
{
    static const Script none;
    const Script *script = scripts.at(index);
    return script != nullptr ? script : &none;
}

namespace {

Script *scriptOf(const QByteArray &bytes)
{
    return bytes.isEmpty() ? nullptr : new Script(bytes);
}

} // namespace

void GrpScript::addScript(const QByteArray &bytes, bool explodeInit)
{
    // The flag matters for the first script only; with entries already present, the bytes are
    // stored whole.
    if (explodeInit && scripts.isEmpty()) {
        // A negative length counts as 0, which leaves the init part empty and puts all bytes in
        // the main part. With 10 bytes and n = 4, init gets 4 and main 6; with n = 10 or more,
        // init gets all and main becomes null.
        const int n = qMax(0, Script::initLength(bytes));
        // The whole slot is usually the init part: then it keeps the same bytes, uncopied.
        scripts.append(scriptOf(n >= bytes.size() ? bytes : bytes.left(n)));
        scripts.append(scriptOf(bytes.mid(n)));
    } else {
        scripts.append(scriptOf(bytes));
    }
}

void GrpScript::addScript()
{
    if (scripts.isEmpty())
        scripts.append(nullptr);
    scripts.append(nullptr);
}

QByteArray GrpScript::toByteArray(quint8 slot) const
{
    if (slot > 31)
        return QByteArray();
    // Slot 5 is at index 6. A group still being filled gives empty bytes for a slot it has not
    // reached, instead of an index out of range.
    if (slot != 0)
        return slot + 1 < scripts.size() ? peek(slot + 1)->toByteArray() : QByteArray();
    const QByteArray init = scripts.size() > 0 ? peek(0)->toByteArray() : QByteArray();
    const QByteArray mainPart = scripts.size() > 1 ? peek(1)->toByteArray() : QByteArray();
    // Slot 0 is read back split after the init part; an empty init part would take the main
    // part's first block with it, so it is written as the RET it stands for.
    if (init.isEmpty() && !mainPart.isEmpty())
        return QByteArray(1, '\0') + mainPart;
    return init + mainPart;
}

// Only the init part is examined. Once a CHAR has been met, `character` is no longer -1, so a
// later LINE, background opcode or MPNAM leaves its own flag unset and the group remains a model.
void GrpScript::classify() const
{
    if (scripts.isEmpty())
        return;
    // The members still hold the previous result; without this reset, a group whose init script
    // was edited would keep its old type.
    character = -1;
    animation = line = main = false;
    // Each case returns whether that opcode decides.
    peek(0)->anyCommande([this](const CommandeView &c, int) {
        switch (c.getOpcode()) {
        case 0xA0: // PC
            character = c.param(0);
            return true;
        case 0xA1: // CHAR
            // 255 marks a model without a known character. Returning false lets a PC further on
            // replace it with a character number.
            character = 255;
            return false;
        case 0xD0: // LINE
            if (character == -1)
                line = true;
            return true;
        case 0x2C: // BGPDH
        case 0x2D: // BGSCR
        case 0xE0: // BGON
        case 0xE1: // BGOFF
        case 0xE2: // BGROL
        case 0xE3: // BGROL2
        case 0xE4: // BGCLR
            if (character == -1)
                animation = true;
            return true;
        case 0x43: // MPNAM
            if (character == -1)
                main = true;
            return true;
        default:
            return false;
        }
    });
}

// Classifies afresh at each call, so edits to the init script show at once. 255 also differs from
// -1, so an unnamed model counts as type 1.
int GrpScript::getTypeID() const
{
    classify();
    if (character != -1)
        return 1;
    if (line)
        return 2;
    if (animation)
        return 3;
    if (main)
        return 4;
    return 0;
}

QString GrpScript::getType() const
{
    switch (getTypeID()) {
    case 1:
        // `character` is up to date here because getTypeID in the switch has just run classify.
        return character == 255 ? tr("Objet 3D") : Commande::characterName(quint8(character));
    case 2:
        return tr("Zone");
    case 3:
        return tr("Animation");
    case 4:
        return tr("Main");
    default:
        return QString();
    }
}

QColor GrpScript::getTypeColor() const
{
    switch (getTypeID()) {
    case 1:
        return QColor(0, 102, 204);
    case 2:
        return QColor(0, 204, 102);
    case 3:
        return QColor(204, 102, 0);
    case 4:
        return QColor(102, 0, 204);
    default:
        return QColor(0, 0, 0);
    }
}

// scriptID is a list index, not a slot: 0 and 1 are the halves of slot 0, and index 2 is slot 1.
// Indexes without a special name for the type fall through to the numbered form, so index 8 gives
// "Script 7".
QString GrpScript::getScriptName(quint8 scriptID) const
{
    const int type = getTypeID();
    switch (scriptID) {
    case 0:
        return tr("S0 - Init");
    case 1:
        return tr("S0 - Main");
    default:
        break;
    }
    if (type == 1) {
        if (scriptID == 2)
            return tr("S1 - Parler");
        if (scriptID == 3)
            return tr("S2 - Toucher");
    } else if (type == 2) {
        switch (scriptID) {
        case 2:
            return tr("S1 - [OK]");
        case 3:
            return tr("S2 - Bouger");
        case 4:
            return tr("S3 - Bouger");
        case 5:
            return tr("S4 - Aller");
        case 6:
            return tr("S5 - Aller 1x");
        case 7:
            return tr("S6 - Partir");
        default:
            break;
        }
    }
    return tr("Script %1").arg(scriptID - 1);
}

void GrpScript::getBgParams(QHash<quint8, quint8> &paramStates) const
{
    if (scripts.isEmpty())
        return;
    // The callback returns false even on a match, so that every BGON of the init part is
    // collected. Those whose first parameter is not 0 are skipped.
    peek(0)->anyCommande([&paramStates](const CommandeView &c, int) {
        if (c.getOpcode() != 0xE0 || c.param(0) != 0)
            return false;
        const quint8 param = c.param(1);
        const quint8 state = c.param(2);
        const quint8 bit = quint8(1u << (state % 32));
        // Adds to whatever the caller's hash already holds: states 0 and 2 of one parameter give 1
        // | 4 = 5.
        paramStates[param] = paramStates.value(param, 0) | bit;
        return false;
    });
}

// Entries without a matching command are left untouched, so the caller must initialise the arrays.
// All scripts are scanned and a later match overwrites an earlier one. Layers 2 and 3 go to
// elements 0 and 1.
void GrpScript::getBgMove(qint16 z[2], qint16 x[2], qint16 y[2]) const
{
    if (scripts.size() < 2)
        return;
    for (int k = 0; k < scripts.size(); ++k) {
        // Capturing by value copies the array pointers, not the arrays, so the writes reach the
        // caller.
        peek(k)->anyCommande([=](const CommandeView &c, int) {
            const quint8 layer = c.param(1);
            if (c.param(0) != 0 || (layer != 2 && layer != 3))
                return false;
            // Joins two bytes, low one first, and the cast restores the sign: 0x38 then 0xFF gives
            // 0xFF38, which is -200.
            const auto s16 = [&c](int i) { return qint16(c.param(i) | (c.param(i + 1) << 8)); };
            if (c.getOpcode() == 0x2C) {
                z[layer - 2] = s16(2);
            } else if (c.getOpcode() == 0x2D && x != nullptr && y != nullptr) {
                x[layer - 2] = s16(2);
                y[layer - 2] = s16(4);
            }
            return false;
        });
    }
}

// Both ids are start position and result. commandeID applies to the first script searched only;
// each following one starts at command 0. When nothing is found, scriptID ends past the last
// index.
template <class Search> bool GrpScript::searchForward(int &scriptID, int &commandeID, Search search) const
{
    if (scriptID < 0)
        scriptID = 0;
    while (scriptID < scripts.size()) {
        if (search(peek(scriptID), commandeID))
            return true;
        ++scriptID;
        commandeID = 0;
    }
    return false;
}

// Mirror of searchForward: each earlier script is entered at its last command, and scriptID ends
// at -1 when nothing is found.
template <class Search> bool GrpScript::searchBackward(int &scriptID, int &commandeID, Search search) const
{
    if (scriptID >= scripts.size())
        scriptID = int(scripts.size()) - 1;
    while (scriptID >= 0) {
        if (search(peek(scriptID), commandeID))
            return true;
        --scriptID;
        // The test keeps peek from being called with -1. An empty script yields commandeID -1, so
        // the search callbacks must accept that.
        if (scriptID >= 0)
            commandeID = peek(scriptID)->size() - 1;
    }
    return false;
}

bool GrpScript::searchText(const QRegularExpression &text, int &scriptID, int &commandeID) const
{
    return searchForward(scriptID, commandeID, [&](const Script *s, int &id) { return s->searchText(text, id); });
}

bool GrpScript::searchTextP(const QRegularExpression &text, int &scriptID, int &commandeID) const
{
    return searchBackward(scriptID, commandeID, [&](const Script *s, int &id) { return s->searchTextP(text, id); });
}

bool GrpScript::searchExec(quint8 group, quint8 script, int &scriptID, int &commandeID) const
{
    return searchForward(scriptID, commandeID,
                         [=](const Script *s, int &id) { return s->searchExec(group, script, id); });
}

bool GrpScript::searchExecP(quint8 group, quint8 script, int &scriptID, int &commandeID) const
{
    return searchBackward(scriptID, commandeID,
                          [=](const Script *s, int &id) { return s->searchExecP(group, script, id); });
}

bool GrpScript::searchVar(quint8 bank, quint8 address, int value, int &scriptID, int &commandeID) const
{
    return searchForward(scriptID, commandeID,
                         [=](const Script *s, int &id) { return s->searchVar(bank, address, value, id); });
}

bool GrpScript::searchVarP(quint8 bank, quint8 address, int value, int &scriptID, int &commandeID) const
{
    return searchBackward(scriptID, commandeID,
                          [=](const Script *s, int &id) { return s->searchVarP(bank, address, value, id); });
}

bool GrpScript::searchOpcode(quint8 opcode, int &scriptID, int &commandeID) const
{
    return searchForward(scriptID, commandeID, [=](const Script *s, int &id) { return s->searchOpcode(opcode, id); });
}

bool GrpScript::searchOpcodeP(quint8 opcode, int &scriptID, int &commandeID) const
{
    return searchBackward(scriptID, commandeID, [=](const Script *s, int &id) { return s->searchOpcodeP(opcode, id); });
}

void GrpScript::shiftTextIds(int textID, int steps)
{
    // Null entries hold no commands to shift, so they are skipped rather than created.
    // std::as_const keeps the loop from detaching the list.
    for (Script *s : std::as_const(scripts))
        if (s != nullptr)
            s->shiftTextIds(textID, steps);
}

void GrpScript::shiftTutIds(int tutID, int steps)
{
    for (Script *s : std::as_const(scripts))
        if (s != nullptr)
            s->shiftTutIds(tutID, steps);
}

// Adds to the caller's set without clearing it, so one set can gather the texts of several groups.
void GrpScript::listUsedTexts(QSet<quint8> &texts) const
{
    for (int k = 0; k < scripts.size(); ++k)
        peek(k)->listUsedTexts(texts);
}

void GrpScript::listUsedTuts(QSet<quint8> &tuts) const
{
    for (int k = 0; k < scripts.size(); ++k)
        peek(k)->listUsedTuts(tuts);
}

void GrpScript::listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const
{
    for (int k = 0; k < scripts.size(); ++k)
        peek(k)->listWindows(windows, textWindows);
}

// The lists are joined in script order without removing duplicates: an id reported by two scripts
// appears twice.
QList<int> GrpScript::searchAllVars() const
{
    QList<int> ids;
    for (int k = 0; k < scripts.size(); ++k)
        ids.append(peek(k)->searchAllVars());
    return ids;
}

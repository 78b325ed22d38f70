#pragma once

#include "model/Commande.h"

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QSet>
#include <QString>

class QRegularExpression;
class Script;

// One script group (entity) of a field: its name and its 32 script slots, held as 33 scripts
// because slot 0 is kept as two, its init part (index 0) and its main part (index 1); index n + 1
// is slot n. The group owns its scripts. It also tells what kind of entity it is from its init
// script: a character model, a line, an animated background or the main group.
class GrpScript
{
    // Its texts are looked up in the context "QObject".
    Q_DECLARE_TR_FUNCTIONS(QObject)
public:
    GrpScript();
    explicit GrpScript(const QString &name);
    ~GrpScript();
    GrpScript(const GrpScript &) = delete;
    GrpScript &operator=(const GrpScript &) = delete;

    const QString &getName() const { return name; }
    void setName(const QString &name) { this->name = name; }
    QString getRealName() const;
    int size() const { return scripts.size(); }
    // Null when there is no script at that index.
    Script *getScript(quint8 index) const;

    // Appends one script read from the bytes, or the init and main parts of slot 0 when
    // `explodeInit` is set and the group has no script yet.
    void addScript(const QByteArray &bytes, bool explodeInit);
    // Appends an empty script, or the two empty parts of slot 0 when the group has no script yet.
    void addScript();

    // The bytes of file slot 0..31.
    QByteArray toByteArray(quint8 slot) const;

    int getTypeID() const; // 0 none, 1 model, 2 line, 3 animation, 4 main
    QString getType() const;
    QColor getTypeColor() const;
    QString getScriptName(quint8 scriptID) const;

    void getBgParams(QHash<quint8, quint8> &paramStates) const;
    void getBgMove(qint16 z[2], qint16 x[2] = nullptr, qint16 y[2] = nullptr) const;

    bool searchText(const QRegularExpression &text, int &scriptID, int &commandeID) const;
    bool searchTextP(const QRegularExpression &text, int &scriptID, int &commandeID) const;
    bool searchExec(quint8 group, quint8 script, int &scriptID, int &commandeID) const;
    bool searchExecP(quint8 group, quint8 script, int &scriptID, int &commandeID) const;
    bool searchVar(quint8 bank, quint8 address, int value, int &scriptID, int &commandeID) const;
    bool searchVarP(quint8 bank, quint8 address, int value, int &scriptID, int &commandeID) const;
    bool searchOpcode(quint8 opcode, int &scriptID, int &commandeID) const;
    bool searchOpcodeP(quint8 opcode, int &scriptID, int &commandeID) const;

    void shiftTextIds(int textID, int steps);
    void shiftTutIds(int tutID, int steps);
    void listUsedTexts(QSet<quint8> &texts) const;
    void listUsedTuts(QSet<quint8> &tuts) const;
    void listWindows(QMultiMap<quint8, TextWindow> &windows, QMultiMap<quint8, quint8> &textWindows) const;
    QList<int> searchAllVars() const;

private:
    // The script at `index` for reading: an empty one stands for a slot whose script was never made.
    const Script *peek(int index) const;

    void classify() const;
    template <class Search> bool searchForward(int &scriptID, int &commandeID, Search search) const;
    template <class Search> bool searchBackward(int &scriptID, int &commandeID, Search search) const;

    QString name;
    // Null for an empty script not made yet: most of a group's 33 scripts are empty, and getScript
    // makes one the first time it is asked for.
    mutable QList<Script *> scripts;
    // What the last classification found; rewritten by every classification.
    mutable qint16 character = -1;
    mutable bool animation = false;
    mutable bool line = false;
    mutable bool main = false;
};

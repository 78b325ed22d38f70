// The passes of FieldArchive over all of its fields: the searches of the search dialog, the variable
// census and the self-check.

#include "archive/FieldArchive.h"

#include "codec/FF7Text.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/Script.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Keeps the archive busy for one pass that lets events run. Whatever those events do, the archive
// may be gone when they return: the pass asks alive() after each round and then touches nothing.
class PassGuard
{
public:
    PassGuard(FieldArchive *archive, bool &busy) : m_archive(archive), m_busy(busy) { m_busy = true; }
    ~PassGuard()
    {
        if (m_archive)
            m_busy = false;
    }
    PassGuard(const PassGuard &) = delete;
    PassGuard &operator=(const PassGuard &) = delete;

    bool alive() const { return !m_archive.isNull(); }

private:
    QPointer<FieldArchive> m_archive;
    bool &m_busy;
};

// A wildcard pattern as the search has always read it: '*' any run of characters, '?' any one, '[...]'
// a set ('^' first negates it); everything else, backslashes included, stands for itself. Line feeds
// are characters like the others (the expression matches dots across them).
QString wildcardToPattern(const QString &wildcard)
{
    QString pattern;
    const qsizetype n = wildcard.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = wildcard.at(i++);
        if (c == QLatin1Char('*')) {
            pattern += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            pattern += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            // A set without its closing bracket is a plain '['.
            qsizetype j = i;
            if (j < n && wildcard.at(j) == QLatin1Char('^'))
                ++j;
            if (j < n && wildcard.at(j) == QLatin1Char(']'))
                ++j;
            while (j < n && wildcard.at(j) != QLatin1Char(']'))
                ++j;
            if (j >= n) {
                pattern += QLatin1String("\\[");
                continue;
            }
            pattern += QLatin1Char('[');
            if (wildcard.at(i) == QLatin1Char('^')) {
                pattern += QLatin1Char('^');
                ++i;
            }
            for (; i < j; ++i) {
                const QChar d = wildcard.at(i);
                // Inside the set only the range dash keeps a meaning.
                if (d == QLatin1Char('\\') || d == QLatin1Char('[') || d == QLatin1Char(']') || d == QLatin1Char('^'))
                    pattern += QLatin1Char('\\');
                pattern += d;
            }
            pattern += QLatin1Char(']');
            i = j + 1;
        } else {
            pattern += QRegularExpression::escape(QString(c));
        }
    }
    return pattern;
}

} // namespace

QRegularExpression FieldArchive::searchPattern(const QString &text, PatternSyntax syntax, Qt::CaseSensitivity cs)
{
    QString pattern;
    switch (syntax) {
    case PatternSyntax::FixedString:
        pattern = QRegularExpression::escape(text);
        break;
    case PatternSyntax::Wildcard:
        pattern = wildcardToPattern(text);
        break;
    case PatternSyntax::RegExp:
        pattern = text;
        break;
    }
    // Texts hold line feeds: a dot matches them too, as it always did here.
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (cs == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

Field *FieldArchive::passField(int id, const QRegularExpression *texts)
{
    Field *listed = field(id, false);
    if (!listed || (texts && textsCannotMatch(listed, *texts)))
        return nullptr;
    Field *opened = field(id, true);
    if (!opened)
        passedOverFields.append(listed->getName());
    return opened;
}

QString FieldArchive::nameList(const QStringList &names)
{
    constexpr qsizetype shown = 20;
    if (names.size() <= shown)
        return names.join(QLatin1String(", "));
    const QString first = names.first(shown).join(QLatin1String(", "));
    const qsizetype more = names.size() - shown;
    return more == 1 ? tr("%1 et un autre").arg(first) : tr("%1 et %2 autres").arg(first).arg(more);
}

// Forward: from the position, inclusive; each field in id order from fileID. A field that does not
// open is passed over (and tried again by the next search); the next field is searched from its start.
template <class Search>
bool FieldArchive::searchForward(int &fileID, int &grpScriptID, int &scriptID, int &commandeID, Search search,
                                 const QRegularExpression *texts)
{
    if (busy)
        return false;
    PassGuard guard(this, busy);
    passedOverFields.clear();
    if (fileID < 0)
        fileID = 0;
    const int count = size();
    while (fileID < count) {
        QCoreApplication::processEvents();
        if (!guard.alive())
            return false;
        Field *f = passField(fileID, texts);
        if (f && search(f, grpScriptID, scriptID, commandeID))
            return true;
        ++fileID;
        grpScriptID = scriptID = commandeID = 0;
    }
    return false;
}

// Backward: from the position, inclusive, down; ids at or past their count stand for the last element
// of their level. Each field entered from the one after it is searched from its very last opcode,
// placed once the field is open, so that a field that opens only on a second try starts there too.
template <class Search>
bool FieldArchive::searchBackward(int &fileID, int &grpScriptID, int &scriptID, int &commandeID, Search search,
                                  const QRegularExpression *texts)
{
    if (busy)
        return false;
    PassGuard guard(this, busy);
    passedOverFields.clear();
    const int count = size();
    if (fileID >= count)
        fileID = count - 1;
    bool entered = false;
    while (fileID >= 0) {
        QCoreApplication::processEvents();
        if (!guard.alive())
            return false;
        Field *f = passField(fileID, texts);
        if (f) {
            if (entered) {
                grpScriptID = int(f->grpScripts.size()) - 1;
                if (grpScriptID >= 0) {
                    const GrpScript *group = f->grpScripts.at(grpScriptID);
                    scriptID = group->size() - 1;
                    if (scriptID >= 0)
                        commandeID = group->getScript(quint8(scriptID))->size() - 1;
                }
            }
            if (search(f, grpScriptID, scriptID, commandeID))
                return true;
        }
        if (--fileID < 0)
            return false;
        entered = true;
    }
    return false;
}

// A field that is not open is first read for its texts alone: when none matches, its groups and
// scripts are never built. One that does not read is left to the open, which reports it as usual.
bool FieldArchive::textsCannotMatch(Field *f, const QRegularExpression &texts)
{
    if (f == nullptr || f->isOpen())
        return false;
    QList<QByteArray> stored;
    if (!Field::storedTexts(getFieldData(f, false), !isLgp(), stored))
        return false;
    for (const QByteArray &bytes : std::as_const(stored))
        if (FF7Text(bytes).search(texts))
            return false;
    Data::currentTexts = f->getTexts();
    return true;
}

namespace {

// An opcode matches only through one of its field's texts: a field none of whose texts holds a match
// is passed over without walking its opcodes, which would convert each text once per opcode showing it.
bool anyTextMatches(Field *f, const QRegularExpression &expression)
{
    for (const FF7Text *text : std::as_const(*f->getTexts()))
        if (text && text->search(expression))
            return true;
    return false;
}

// The text list published before a text search, put back when it finds nothing. Only a list that
// is known to be alive is put back: none, or the texts of one of the archive's fields.
QList<FF7Text *> *survivingTexts(QList<FF7Text *> *shown, FieldArchive *archive)
{
    if (shown == nullptr)
        return nullptr;
    for (int id = 0; id < archive->size(); ++id) {
        Field *f = archive->field(id, false);
        if (f && f->getTexts() == shown)
            return shown;
    }
    return nullptr;
}

} // namespace

bool FieldArchive::searchText(const QRegularExpression &text, int &fileID, int &grpScriptID, int &scriptID,
                              int &commandeID)
{
    // The caller's expression may change while events run; the search keeps its own.
    const QRegularExpression expression(text);
    QList<FF7Text *> *const shown = Data::currentTexts;
    QPointer<FieldArchive> self(this);
    const bool found =
        searchForward(fileID, grpScriptID, scriptID, commandeID, [&expression](Field *f, int &g, int &s, int &c) {
            if (!anyTextMatches(f, expression)) {
                Data::currentTexts = f->getTexts();
                return false;
            }
            return f->searchText(expression, g, s, c);
        }, &expression);
    if (!found && self)
        Data::currentTexts = survivingTexts(shown, this);
    return found;
}

bool FieldArchive::searchTextP(const QRegularExpression &text, int &fileID, int &grpScriptID, int &scriptID,
                               int &commandeID)
{
    const QRegularExpression expression(text);
    QList<FF7Text *> *const shown = Data::currentTexts;
    QPointer<FieldArchive> self(this);
    const bool found =
        searchBackward(fileID, grpScriptID, scriptID, commandeID, [&expression](Field *f, int &g, int &s, int &c) {
            if (!anyTextMatches(f, expression)) {
                Data::currentTexts = f->getTexts();
                return false;
            }
            return f->searchTextP(expression, g, s, c);
        }, &expression);
    if (!found && self)
        Data::currentTexts = survivingTexts(shown, this);
    return found;
}

bool FieldArchive::searchExec(quint8 group, quint8 script, int &fileID, int &grpScriptID, int &scriptID,
                              int &commandeID)
{
    return searchForward(fileID, grpScriptID, scriptID, commandeID,
                         [=](Field *f, int &g, int &s, int &c) { return f->searchExec(group, script, g, s, c); });
}

bool FieldArchive::searchExecP(quint8 group, quint8 script, int &fileID, int &grpScriptID, int &scriptID,
                               int &commandeID)
{
    return searchBackward(fileID, grpScriptID, scriptID, commandeID,
                          [=](Field *f, int &g, int &s, int &c) { return f->searchExecP(group, script, g, s, c); });
}

bool FieldArchive::searchVar(quint8 bank, quint8 address, int value, int &fileID, int &grpScriptID, int &scriptID,
                             int &commandeID)
{
    return searchForward(fileID, grpScriptID, scriptID, commandeID,
                         [=](Field *f, int &g, int &s, int &c) { return f->searchVar(bank, address, value, g, s, c); });
}

bool FieldArchive::searchVarP(quint8 bank, quint8 address, int value, int &fileID, int &grpScriptID, int &scriptID,
                              int &commandeID)
{
    return searchBackward(fileID, grpScriptID, scriptID, commandeID, [=](Field *f, int &g, int &s, int &c) {
        return f->searchVarP(bank, address, value, g, s, c);
    });
}

bool FieldArchive::searchOpcode(quint8 opcode, int &fileID, int &grpScriptID, int &scriptID, int &commandeID)
{
    return searchForward(fileID, grpScriptID, scriptID, commandeID,
                         [=](Field *f, int &g, int &s, int &c) { return f->searchOpcode(opcode, g, s, c); });
}

bool FieldArchive::searchOpcodeP(quint8 opcode, int &fileID, int &grpScriptID, int &scriptID, int &commandeID)
{
    return searchBackward(fileID, grpScriptID, scriptID, commandeID,
                          [=](Field *f, int &g, int &s, int &c) { return f->searchOpcodeP(opcode, g, s, c); });
}

QList<int> FieldArchive::searchAllVars()
{
    QList<int> vars;
    if (busy)
        return vars;
    PassGuard guard(this, busy);
    passedOverFields.clear();
    const int count = size();
    for (int id = 0; id < count; ++id) {
        QCoreApplication::processEvents();
        // A census of an archive that went away means nothing.
        if (!guard.alive())
            return QList<int>();
        if (const Field *f = passField(id))
            vars.append(f->searchAllVars());
    }
    return vars;
}

void FieldArchive::test()
{
    // It closes fields: never under a pass or an open that is running.
    if (busy)
        return;
    const int count = size();
    for (int id = 0; id < count; ++id) {
        Field *f = field(id, true);
        if (!f)
            continue;
        qDebug() << f->getName();
        MiscInfoData *info = f->getInfo();
        if (!info->isOpen() && info->open(getFieldData(f, true), false))
            info->dumpUnknown();
        if (!f->isModified()) {
            f->close();
            fieldBytes.remove(f);
        }
    }
}

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Process-wide nicknames of the game's variables, kept in "vars.cfg" beside the executable: one line
// per nickname, "bank|address|nickname". The file is UTF-8 (ASCII for the default file); a line that
// is not valid UTF-8 is read one byte per character, as files written by 8-bit editors are.
class Var
{
public:
    Var() = delete;

    // Key: bank in the high byte, address in the low byte.
    static QMap<quint16, QString> names;

    static quint16 key(quint8 bank, quint8 address) { return quint16((bank << 8) | address); }

    static QMap<quint16, QString> &get();
    static bool exists(quint8 bank, quint8 address);
    // The nickname, or an empty string when the variable has none.
    static QString name(quint8 bank, quint8 address);
    // Stores the nickname; an empty one removes the variable's entry.
    static void set(quint8 bank, quint8 address, const QString &name);
    static void del(quint8 bank, quint8 address);

    // Reads "vars.cfg", writing the default file first when there is none. 0 when the whole file was
    // read; 1 when it cannot be read or a malformed line stopped the reading (the entries of the
    // lines before it are kept).
    static int load();
    // Rewrites "vars.cfg" from `names` through a temporary file, then makes `names` the current map.
    // The format has no escape, so "|" is removed from a nickname and CR and LF become spaces, and
    // an entry whose nickname is then blank is dropped; the map kept is what was written. Returns 0 on
    // success, 1 when the file could not be written completely (the old file and the current map are
    // then left as they were; `reason`, when given, says why), a file whose rights keep it
    // (FileRights::whyNotReplaceable) among them.
    static int save(const QMap<quint16, QString> &names, QString *reason = nullptr);

    static QString path();
    // The 34 lines (CR LF) written when "vars.cfg" is missing.
    static QByteArray defaultFile();
    // What save() writes of a nickname (empty when it drops the entry).
    static QString storable(const QString &name);
};

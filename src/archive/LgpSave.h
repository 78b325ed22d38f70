#pragma once

#include "archive/FieldArchive.h"
#include "archive/LgpRewriter.h"
#include "archive/ReplacingFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One save of the open LGP archive, in place or under another name (FieldArchive::save()).
//
// The archive is read as it is now, whatever another program made of it since it was listed. Each
// row and each tutorial file finds its own entry there by the names it was listed by, and its edit
// goes into that entry alone, rebuilt on the bytes it was read from; every other entry, another
// program's changes included, is copied byte for byte. The save is refused, nothing written, when
// the archive's table or an entry no longer reads, when an edit's entry can't be told any more or
// holds other bytes than the edit was read from, when two edits fall on one entry or a tutorial file
// on a field's, when an edit does not fit its format, and when the archive is written to or replaced
// while it is copied. Only once the new file has taken the target's place do the rows' positions,
// the kept bytes and digests and the modified marks follow it.
class FieldArchive::LgpSave
{
public:
    LgpSave(FieldArchive &archive, const QString &path);
    LgpSave(const LgpSave &) = delete;
    LgpSave &operator=(const LgpSave &) = delete;

    // The save's code, its message left in the archive's errorString().
    quint8 run();

private:
    // Reads the layout of the archive as it is now.
    quint8 readLayout();
    // Finds the entry of every row and tutorial file.
    void matchEntries();
    // Refuses an edit whose entry can't be told any more: it is neither written elsewhere nor dropped.
    quint8 refuseLostEdits();
    // Gives each edited entry its new data.
    quint8 rebuildEntries();
    quint8 rebuildEntry(int entry);
    // Lays the new archive out and checks that it may take the target's place.
    quint8 layOutNewFile();
    // Writes the new archive whole beside the target.
    quint8 writeNewFile(ReplacingFile &out);
    // Puts the new file in the target's place, once nothing was written to the archive read.
    quint8 replaceTarget(ReplacingFile &out);
    // What follows the new file once it is in place: positions, kept bytes and digests, marks.
    void followNewFile();

    // The refusal of a save of an archive whose entry `entry` ran past the end of the file already
    // when it was listed: 5.
    quint8 cutWhenOpened(const QString &entry);
    // The refusal of a save because the archive changed since it was opened (`what` says how),
    // with what the user can do: 5.
    quint8 archiveChanged(const QString &what);
    // The digest of the open archive's table as it reads now, and in `size` the file's size:
    // compared with those kept at the listing (or the last save), they tell a table that no longer
    // reads from one that never did.
    QByteArray layoutDigest(qint64 *size = nullptr) const;

    FieldArchive &archive;
    const QString savePath; // null for a save in place
    QString own;            // the archive's file
    bool inPlace = true;    // saved onto its own file
    QString target;         // where the new file goes
    // The archive as this save reads it: what another program writes there from now on would be
    // missing from the new file.
    FileEntry read;
    LgpRewriter rewriter;

    // Every row's entry in the archive as it is now, and the rows of each entry.
    QList<int> entryOfField;
    QHash<int, QList<int>> fieldsAt;
    // The same for the tutorial files, by tutorial name.
    QHash<QString, int> entryOfTutorial;
    QHash<int, QStringList> tutorialsAt;
    // The new data of the edited fields and tutorial files.
    QHash<const Field *, QByteArray> rebuilt;
    QHash<QString, QByteArray> rebuiltTutorials;
};

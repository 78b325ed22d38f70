#pragma once

#include <QString>
#include <QStringList>

// What the archive and the window tell the user of a source that another program changed since it
// was opened, or while it was saved, and of fields that do not read: the texts the tests expect, in
// one place.
namespace SaveMessages {

// The edits that a refused save holds, as far as its message names them: the fields edited (in the
// archive's order) and the LGP archive's tutorial files edited. A message whose way out is the
// field export says, when tutorial files are edited, which edits that export keeps and that no
// export keeps theirs.
struct Edits
{
    QStringList fields;
    QStringList tutorialFiles;
};

// A row (`what`: "l'écran X", "le fichier de tutoriels Y") whose entry the LGP archive no longer
// holds where it was listed, nor elsewhere by its names alone, when it is read.
QString goneWhenRead(const QString &what, const QString &archive);
// The same told by a save, which is refused.
QString goneWhenSaved(const QString &what, const QString &archive, const Edits &edits = {});
// An open LGP field shown again whose entry holds other bytes than it was read from, when it is read.
QString entryChangedWhenRead(const QString &name, const QString &archive);
// A save refused for an edited LGP field `name` whose entry holds other bytes than it was read
// from; `edits` naming other fields, the way out is to export every edited field.
QString entryChanged(const QString &name, const QString &archive, const Edits &edits = {});
// A save refused for an edited tutorial file whose entry holds other bytes than it was read from.
QString tutorialChanged(const QString &file, const QString &archive, const Edits &edits = {});
// A save refused because the archive's table no longer reads as it did.
QString tableChanged(const QString &archive, const Edits &edits = {});
// A save refused because the archive's table is not one this program rewrites (more than 1000
// records, say).
QString tableRefused(const Edits &edits = {});
// A save refused because another program wrote to the archive, or put another file in its place,
// while it was saved.
QString changedWhileSaving(const QString &archive, const Edits &edits = {});
// A save refused because another program cut the archive's entry `entry` short by the end of the
// file since it was opened (`shortened`: the archive is shorter than it was), its table intact.
QString entryCutSinceOpened(const QString &entry, const QString &archive, bool shortened, const Edits &edits = {});
// A save refused because the archive's entry `entry` ran past the end of the file already when the
// archive was opened.
QString entryCutWhenOpened(const QString &entry, const QString &archive, const Edits &edits = {});

// What another program did to a DAT file since its field was read from it.
enum class FileChange { OtherBytes, Emptied, CutShort, Lengthened, Removed, NotAFile };
// The words that the messages below give `change`.
QString howFileChanged(FileChange change);
// A save refused for a folder's or a single DAT file's field whose file changed since it was read;
// with `othersEdited` (in a folder), the way out is to export every edited field.
QString fileChanged(const QString &file, bool folder, const QString &name = QStringLiteral("MD1STIN"),
                    FileChange change = FileChange::OtherBytes, bool othersEdited = false);
// A read of an open field whose DAT file changed since it was read: nothing is given.
QString fileChangedWhenRead(const QString &file, const QString &name, FileChange change = FileChange::OtherBytes);

// A field never read before, `name`, that does not read, for the reason `why` (one of those below):
// its folder's or single DAT file `file`, its entry in the LGP archive `archive`, or its file on the
// disc image `disc`.
QString fileUnread(const QString &file, const QString &name, const QString &why);
QString entryUnread(const QString &archive, const QString &name, const QString &why);
QString discFileUnread(const QString &disc, const QString &name, const QString &why);
// Why: a file (an LGP entry with `entry`) emptied, cut short or longer than its size word says,
// whose size word announces `announced` bytes of data after it where it holds `held`; an entry cut
// by the end of the archive, its header announcing `announced` bytes where `held` follow it; a file
// gone; data that end before the script section does, a header or a script section damaged.
QString emptied(bool entry);
QString cutShort(qint64 announced, qint64 held, bool entry);
QString longer(qint64 announced, qint64 held, bool entry);
QString cutByTheArchiveEnd(qint64 announced, qint64 held);
QString fileGone();
QString dataCutShort();
QString headerDamaged();
QString sectionDamaged();

// What a search that skipped the fields `names`, which do not read, adds to what it tells; what a
// census tells then.
QString searchSkipped(const QString &names);
QString censusSkipped(const QString &names);

} // namespace SaveMessages

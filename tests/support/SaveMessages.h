#pragma once

#include <QString>

// What the archive and the window tell the user of a source that another program changed since it
// was opened, or while it was saved, and of fields that do not read: the texts the tests expect, in
// one place.
namespace SaveMessages {

// A row (`what`: "l'écran X", "le fichier de tutoriels Y") whose entry the LGP archive no longer
// holds where it was listed, nor elsewhere by its names alone, when it is read.
QString goneWhenRead(const QString &what, const QString &archive);
// The same told by a save, which is refused.
QString goneWhenSaved(const QString &what, const QString &archive);
// An open LGP field shown again whose entry holds other bytes than it was read from, when it is read.
QString entryChangedWhenRead(const QString &name, const QString &archive);
// The same for a folder's or a single DAT file's field whose file holds other bytes.
QString fileChangedWhenRead(const QString &file, const QString &name);
// A save refused for an edited LGP field whose entry holds other bytes than it was read from.
QString entryChanged(const QString &name, const QString &archive);
// A save refused for an edited tutorial file whose entry holds other bytes than it was read from.
QString tutorialChanged(const QString &file, const QString &archive);
// A save refused because the archive's table no longer reads as it did.
QString tableChanged(const QString &archive);
// A save refused because another program wrote to the archive, or put another file in its place,
// while it was saved.
QString changedWhileSaving(const QString &archive);
// A save refused for a folder's or a single DAT file's field whose file changed since it was read.
QString fileChanged(const QString &file, bool folder, const QString &name = QStringLiteral("MD1STIN"));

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

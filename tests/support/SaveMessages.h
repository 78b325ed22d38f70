#pragma once

#include <QString>

// What the archive and the window tell the user of a source that another program changed since it
// was opened, or while it was saved: the texts the tests expect, in one place.
namespace SaveMessages {

// A row (`what`: "l'écran X", "le fichier de tutoriels Y") whose entry the LGP archive no longer
// holds where it was listed, nor elsewhere by its names alone, when it is read.
QString goneWhenRead(const QString &what, const QString &archive);
// The same told by a save, which is refused.
QString goneWhenSaved(const QString &what, const QString &archive);
// A save refused for an edited LGP field whose entry holds other bytes than it was read from.
QString entryChanged(const QString &name, const QString &archive);
// A save refused for an edited tutorial file whose entry holds other bytes than it was read from.
QString tutorialChanged(const QString &file, const QString &archive);
// A save refused because the archive's table no longer reads as it did.
QString tableChanged(const QString &archive);
// A save refused because another program wrote to the archive, or put another file in its place,
// while it was saved.
QString changedWhileSaving(const QString &archive);
// A save refused because another program cut the archive's entry `entry` short by the end of the
// file since it was opened (`shortened`: the archive is shorter than it was), its table intact.
QString entryCutSinceOpened(const QString &entry, const QString &archive, bool shortened);
// A save refused because the archive's entry `entry` ran past the end of the file already when the
// archive was opened.
QString entryCutWhenOpened(const QString &entry, const QString &archive);

// What another program did to a DAT file since its field was read from it.
enum class FileChange { OtherBytes, Emptied, CutShort, Lengthened, Removed };
// The words that the messages below give `change`.
QString howFileChanged(FileChange change);
// A save refused for a folder's or a single DAT file's field whose file changed since it was read.
QString fileChanged(const QString &file, bool folder, const QString &name = QStringLiteral("MD1STIN"),
                    FileChange change = FileChange::OtherBytes);
// A read of an open field whose DAT file changed since it was read: nothing is given.
QString fileChangedWhenRead(const QString &file, const QString &name, FileChange change);

} // namespace SaveMessages

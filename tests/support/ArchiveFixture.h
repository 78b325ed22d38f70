#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class Field;
class FieldArchive;
struct FieldListRow;

// Small field archives' parts for the archive tests: stored field files (u32 length + LZS data) that
// the field model opens, tutorial files, and file helpers.
namespace ArchiveFixture {

// A stored PC field file with `entities` empty script groups and `background` as its last section.
// Plain literals: the field model's encoder packs it tighter when the field is saved.
QByteArray pcField(int entities = 1, const QByteArray &background = QByteArray());
// The same packed by the program's own encoder: a saved field with more in it comes out larger.
QByteArray packedPcField(int entities = 1, const QByteArray &background = QByteArray());
// A PC field of `entities` groups whose stored file is `by` bytes longer than pcField(entities): its
// last section is longer. Null when no length gives that size.
QByteArray grownPcField(int entities, qsizetype by);
// A stored PlayStation DAT file with `entities` empty script groups.
QByteArray datField(int entities = 1, const QByteArray &walkmesh = QByteArray());
// A stored PC field file and a stored DAT file without texts whose script section holds a tutorial
// and a sound.
QByteArray pcFieldWithTutorials();
QByteArray datFieldWithTutorials();
// Reads the tutorials of `field` (of one of the files above) from `archive`, empties the first and
// marks the field modified: a field without texts cannot be saved so. False when that fails.
bool emptyFirstTutorial(FieldArchive &archive, Field *field);
// Shows the field named `name` of `archive`, as the window does before the user edits it, adds
// `newTexts` texts to it and marks it modified; null when it does not open or takes no more texts.
Field *editField(FieldArchive &archive, const QString &name, int newTexts = 0);
// A tutorial file: nine u16 offsets (0xFFFF for the slots past the entries) and the entries.
QByteArray tutFile(const QList<QByteArray> &entries);

// A raw-sector disc image whose root holds a "FIELD" folder (or, with `fieldFolder` false, a folder
// "OTHER") with these files, given as ISO 9660 identifiers ("MD1STIN.DAT;1") and their bytes; an
// identifier ending in "/" is an empty sub-folder.
QByteArray discImage(const QList<QPair<QByteArray, QByteArray>> &files, bool fieldFolder = true);

// Keeps the debug lines of the saves (one per entry) out of the test log, until showDebugOutput().
void hideDebugOutput();
void showDebugOutput();

bool writeFile(const QString &path, const QByteArray &bytes);
// Appends `bytes` to the file in place, as `cat >> FILE` does; false when that fails.
bool appendFile(const QString &path, const QByteArray &bytes);
// Writes `bytes` as another program does: into the open file itself, as cp does (the same file, cut
// to nothing and written again), or as a new file written aside and renamed over the name, as a
// packer does. False when that fails, or when the name does not hold the file it should afterwards.
bool otherProgramWrites(const QString &file, const QByteArray &bytes, bool renamed);
// The record names of the LGP archive `archive`, in the order their entries lie in ("record/header"
// when an entry's header bears another name than its record).
QByteArrayList lgpEntryNames(const QByteArray &archive);
// The data of the one entry named `name` in `archive`: "<none>" when there is none, "<several>" when
// more than one record bears that name, "<damaged>" when it runs past the end.
QByteArray lgpEntry(const QByteArray &archive, const QByteArray &name);
// The file's bytes, or "<missing>" when it can't be read.
QByteArray readFile(const QString &path);
// Every entry of a folder (hidden ones included), by name.
QStringList entries(const QString &dir);
// A second name `link` for the file `existing` (a hard link); false when the file system has none.
bool hardLink(const QString &existing, const QString &link);
// Puts a symbolic link to `target` in the place of whatever `link` names (a file, another link);
// false when that fails.
bool replaceByLink(const QString &link, const QString &target);

// A folder of DAT files whose names are in lower case, as some copies of the game's files come:
// md1stin.dat (2 groups), md1_1.dat (3 groups) and md1stin.mim, md1stin's background.
bool writeLowerCaseFolder(const QString &folder);

// The archive of `source` once its field list was read into `rows` and its file closed again; null,
// with a warning, when opening gave another code than `expected`.
std::unique_ptr<FieldArchive> listed(const QString &source, bool isDirectory, QList<FieldListRow> &rows,
                                     quint8 expected = 0);
// The same for an archive that opens, its rows dropped.
std::unique_ptr<FieldArchive> listed(const QString &source, bool isDirectory = false);

// An archive of one field named "test", written under `dir`: an LGP file "fields.lgp" holding the
// decompressed PC field file `pc`; or a folder "ps" holding TEST.DAT and, when `mim` is not empty,
// TEST.MIM. Null, with a warning, when it cannot be written or listed.
std::unique_ptr<FieldArchive> lgpOfOneField(const QString &dir, const QByteArray &pc);
std::unique_ptr<FieldArchive> psFolderOfOneField(const QString &dir, const QByteArray &dat, const QByteArray &mim);

} // namespace ArchiveFixture

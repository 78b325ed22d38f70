#pragma once

#include "archive/ReplacingFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class DiscImage;
class Field;
class QDir;
class QFile;
class QRegularExpression;
class TutData;

// One line of the field list: what the main window shows for a field and the field's id.
struct FieldListRow
{
    QString name;   // column 0: the name as listed (an LGP entry's own name, a PlayStation base name in lower case)
    QString idText; // column 1: the field's id in the field-name list, right-aligned in three places, or "~"
    int index = -1; // the field's id in the archive (its place in the field list)
};

// One column of the listed rows as a lookup from its text to the fields' indexes: one entry per row,
// equal keys all kept. Lookups are rare, so the index is the rows themselves, shared with the list
// handed to the window, instead of a table filled and emptied again at every listing.
class FieldRowIndex
{
public:
    explicit FieldRowIndex(QString FieldListRow::*column) : m_column(column) {}
    void fill(const QList<FieldListRow> &rows) { m_rows = rows; }
    void clear() { m_rows.clear(); }
    qsizetype size() const { return m_rows.size(); }
    // The indexes under `key`, in listing order.
    QList<int> values(const QString &key) const;

private:
    QString FieldListRow::*m_column;
    QList<FieldListRow> m_rows;
};

// The fields of the source the user opened: an LGP field archive (PC), a folder of DAT files, one DAT
// file or a disc image (PlayStation). Lists them, hands out their stored bytes and their Field objects
// (read on first use) and the tutorial entries of an LGP archive, and writes modified ones back; a disc
// image is only read. Saving never damages what is on disk: the new file is written whole beside the
// old one and renamed over it, and a failure leaves the old file, every position and every modified
// mark as they were.
//
// Open, save and close let pending events run; while one of them runs the others are refused
// (isBusy()), and the owner must not delete the archive meanwhile.
class FieldArchive : public QObject
{
    Q_OBJECT
public:
    FieldArchive();
    FieldArchive(const QString &path, bool isDirectory);
    ~FieldArchive() override;

    // Lists the fields of the source and appends one row per field to `items`.
    // 0 success, 1 file inaccessible, 2 file invalid, 3 nothing found, 4 no "FIELD" folder on the disc.
    quint8 open(QList<FieldListRow> &items);
    // Adds one PlayStation field named `name` and its row (its id text is set by open()).
    void addDAT(const QString &name, QList<FieldListRow> &items);

    // Writes the modified fields (and tutorials) back: in place for a null path, else to `path` (LGP
    // archive, single DAT file). 0 saved, 1 source unreadable, 2 the new file could not be created or
    // written whole (writeCutShort() tells which), 3 source damaged, 4 the target could not be
    // replaced (a special file, or one that its rights keep: read-only, another user's in a shared
    // folder), 5 refused (the archive's table, an LGP entry that runs past the end of the file, a
    // field or tutorial file that its format cannot hold, a folder's DAT file replaced since it was
    // listed, or an edited field's file or entry that holds other bytes than those the field was
    // read from), 6 read-only source or none.
    // A folder's edited fields are all rebuilt and written aside before any file is replaced, and
    // each goes only under the name it was listed by, while that name holds a plain file with the
    // bytes the field was read from (or, that file gone, nothing).
    quint8 save(QString path = QString());
    // After a save that failed with 2: true when the new file was made but could not be written
    // whole (a full disk), false when it could not be made at all.
    bool writeCutShort() const { return cutShort; }
    // What the user is told of the last save that failed, beyond what its code says: the field,
    // tutorial file or file it stopped at and the reason (the system's words where it gives them),
    // and for a refusal (5) what can be done. Empty after a success.
    const QString &errorString() const { return saveError; }
    // The refusal of a field that its format cannot hold: its name, the reason it gives and what the
    // user can do. Nothing of the save was written.
    static QString fieldRefusal(const Field *field);
    // Closes the archive file (LGP archive or single DAT file); refused while busy.
    void close();
    bool isBusy() const { return busy; }

    int size() const { return int(fileList.size()); }
    bool isDirectory() const { return fieldDir != nullptr; }
    bool isLgp() const { return archiveFile != nullptr && !isDat; }
    bool isDatFile() const { return archiveFile != nullptr && isDat; }
    bool isIso() const { return discImage != nullptr; }
    bool isAllOpened() const;

    QString path() const;
    QString name() const;
    QString chemin() const;

    int indexOfField(const QString &name) const;
    // The field of id `id`, read first when `open` is true (null when that fails).
    Field *field(int id, bool open = true);
    qint8 openField(Field *field);
    // The field the window shows, opened as field() opens it. The stored bytes of the field shown,
    // and of every field edited, are kept whole, so that its sections, exports and saves can still
    // be made when its file changed or went away since; of every other open field only what proves
    // its bytes is kept, and its later reads are checked against it.
    Field *showField(int id);
    // Why the last read of a field or tutorial file gave nothing, when it is because the source
    // changed since it was opened (what the user is to do included), or, for a field not open yet,
    // because its file or entry holds no field that reads (which, and why); empty otherwise.
    const QString &readError() const { return lastReadError; }
    // A folder source's DAT file of `field`: the file it was listed from, else its name in any case.
    QString datPath(Field *field) const;
    // True when `path` names the single DAT file under its own name while it holds nothing or the
    // bytes its field was read from (or last written as), or a folder field's DAT file under the
    // name it was listed by while that name holds nothing or a plain file holding the bytes
    // the field was read from (or last written as), whichever file it is: a write there takes the
    // field's own file and no other, neither through a link nor over another field's bytes put there
    // since, in place or as a new file.
    bool isOwnDatFile(const QString &path, Field *field) const;
    // Writes `bytes` as a folder field's DAT file, where its file was listed (see save()): 0, 1 or 3
    // when that file can't be read whole, 2 when the new file could not be made or written whole
    // (writeCutShort() tells which), 4 when it could not take the file's place, 5 when that file was
    // replaced since it was listed or holds other bytes than those the field was read from.
    quint8 replaceDatFile(Field *field, const QByteArray &bytes);
    // Tells the archive that this program has just written `written` as a PlayStation field's DAT
    // file under its own name (an export onto it): that file, and those bytes, are the field's from
    // now on.
    void datFileRewritten(Field *field, const QByteArray &written);
    // The name of the file a PlayStation field is read from, as it is on disk (in a folder or as the
    // single DAT file), or on a disc its name in upper case with ".DAT"; empty for an LGP archive.
    QString datFileName(Field *field) const;
    // The field file, stored (its u32 size and LZS data) or decompressed; empty on any failure. An
    // open field's are the bytes it was read from (or last written as): its file is read again only
    // while it still holds them. An LGP field is read only from its own entry, found by its names
    // (see readError()).
    QByteArray getFieldData(Field *field, bool unlzs = true);
    // The data of the LGP entry whose header is at `position`; empty when it can't be read whole.
    QByteArray getLgpData(quint32 position);
    QByteArray getFileMim(Field *field, bool unlzs = true);
    QByteArray getFileBsx(Field *field, bool unlzs = true);
    // True when `path` names, under whatever spelling or link, a file that the source is read from:
    // the LGP archive, the disc image, the DAT file and its companions, or a DAT, MIM or BSX file of
    // the folder. Writing there would replace fields the archive still lists. So is a name not taken
    // yet that the source would list or read as one of those files, compared without case as its
    // listing and lookups compare names: written, it would become a twin of a field or a field's new
    // background. `own`, when given, may be written over its own DAT file under that file's own name
    // (not through a link, and in a folder only while isOwnDatFile() holds), which is then not
    // counted.
    bool isSourceFile(const QString &path, Field *own = nullptr) const;

    // The tutorial entry serving the field named `fieldName`, loaded on first use; null when none.
    TutData *getTut(const QString &fieldName);
    // Marks every field and every loaded tutorial saved.
    void setSaved();

    // Searches over every field (FieldArchiveSearch.cpp). The position (fileID, grpScriptID, scriptID,
    // commandeID) is tested first, then the walk goes up (or down, for the P forms) in the order of the
    // four ids, fields in id order, opening each field on its first visit; true with the position on the
    // match. Pending events run once before each field. Refused (false, position untouched) while
    // busy; a failed text search puts Data::currentTexts back as it was.
    enum class PatternSyntax { FixedString, Wildcard, RegExp };
    // The expression a text search takes for what the user typed.
    static QRegularExpression searchPattern(const QString &text, PatternSyntax syntax, Qt::CaseSensitivity cs);
    bool searchText(const QRegularExpression &text, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchTextP(const QRegularExpression &text, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchExec(quint8 group, quint8 script, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchExecP(quint8 group, quint8 script, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchVar(quint8 bank, quint8 address, int value, int &fileID, int &grpScriptID, int &scriptID,
                   int &commandeID);
    bool searchVarP(quint8 bank, quint8 address, int value, int &fileID, int &grpScriptID, int &scriptID,
                    int &commandeID);
    bool searchOpcode(quint8 opcode, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    bool searchOpcodeP(quint8 opcode, int &fileID, int &grpScriptID, int &scriptID, int &commandeID);
    // Every variable operand of every field, (address << 4) | bank, in field, group, script, opcode and
    // operand order, repetitions kept; empty while busy.
    QList<int> searchAllVars();
    // The fields that the last search or census could not read, and so passed over, by name in the
    // order it met them: what it found leaves them out. A pass refused while busy leaves them as
    // they were.
    const QStringList &passedOver() const { return passedOverFields; }
    // `names` as a message lists them: the first twenty, then how many more.
    static QString nameList(const QStringList &names);
    // Diagnostic pass: names each field, reports the unknown bytes of its information section and
    // closes it again unless modified.
    void test();

signals:
    void progress(int value);
    void nbFilesChanged(int maximum);
    void lastPos(int maximum);
    void fileChanged(const QString &path);
    void directoryChanged(const QString &path);

private:
    struct Listing;
    class BusyGuard;
    class LgpSave;

    // The stored form of a compressed file: a u32 size, then exactly that many bytes.
    static bool isStoredForm(const QByteArray &bytes);
    // What proves a file's bytes without keeping them: a field read again is taken for the one read
    // first only when its bytes give the same digest.
    static QByteArray digestOf(const QByteArray &bytes);

    // With `texts`, a field not open yet none of whose stored texts matches is passed over without
    // being opened.
    template <class Search>
    bool searchForward(int &fileID, int &grpScriptID, int &scriptID, int &commandeID, Search search,
                       const QRegularExpression *texts = nullptr);
    template <class Search>
    bool searchBackward(int &fileID, int &grpScriptID, int &scriptID, int &commandeID, Search search,
                        const QRegularExpression *texts = nullptr);
    bool textsCannotMatch(Field *field, const QRegularExpression &texts);
    // The field `id` as a pass visits it, opened: null when it is passed over without opening (see
    // textsCannotMatch()), or when it does not read, which passedOver() then names.
    Field *passField(int id, const QRegularExpression *texts = nullptr);

    void clearFields();
    void listFolder(Listing &listing);
    void listDatFile(Listing &listing);
    quint8 listDisc(Listing &listing);
    quint8 listLgp(Listing &listing);
    void addField(Listing &listing, Field *field, const QString &shownName, const QString &fileName);

    // The save of an LGP archive (LgpSave.cpp).
    quint8 saveLgp(const QString &path);
    quint8 savePs(const QString &path);
    quint8 saveDatAs(const QString &target);
    // Sets what the user is told of a save that failed at `field` (read from `file`, for `reason`,
    // when given) and returns `code`.
    quint8 failedAt(quint8 code, const Field *field, const QString &file = QString(),
                    const QString &reason = QString());
    // The same for a failure that no field causes: `detail` names the file and says why.
    quint8 failedOn(quint8 code, const QString &detail);
    // The refusal of a folder field whose DAT file `file` was replaced since it was listed: 5.
    quint8 replacedSinceListed(const Field *field, const QString &file);
    // The refusal of an edited field whose file (the archive, for an LGP entry) `file` holds other
    // bytes than those it was read from: 5.
    quint8 changedSinceOpened(const Field *field, const QString &file);
    // The refusal of a save during which the file `file` (of `field`, when given) was written to or
    // replaced by another program: 5.
    quint8 changedWhileSaving(const QString &file, const Field *field = nullptr);
    // What the user can do once a save is refused because the file or entry of `field` changed:
    // export it, or every edited field when others are edited too, and start again from what the
    // source holds now.
    QString exportOrReopen(const Field *field) const;
    // The same once the LGP archive changed since it was opened.
    QString reopenArchive() const;
    // `todo`, a way out of a refused save that keeps the edits by the field export, followed by
    // which edits that export keeps and which no export does (the edited tutorial files of an LGP
    // archive), when there are such; `withoutFields` in the place of `todo` when the save holds no
    // edit of a field.
    QString keptByExport(const QString &todo, const QString &withoutFields = QString()) const;
    // The names of the open fields that have edits, in list order.
    QStringList editedFields() const;
    // True when `stored` are the bytes `field` was read from, or last written as.
    bool standsOn(const Field *field, const QByteArray &stored) const;
    // What is kept of the stored bytes `field` now stands on: see showField().
    void keepBytes(const Field *field, const QByteArray &stored);
    // Drops the bytes kept whole of the fields that no longer need them.
    void dropUnneededBytes();
    // An LGP entry's data, read from the entry listed at `position` under the record `record` with
    // the header name `header`, found again by those names when it moved (`position` then follows
    // it); empty when it can't be read, `gone` telling whether it is because the archive no longer
    // holds that entry.
    QByteArray readListedEntry(const QString &record, const QString &header, quint32 &position, bool &gone);
    // The data of the entry whose header is at `position` in the open archive file.
    QByteArray entryData(quint32 position);
    // What the user is told of an open field whose file holds other bytes than it was read from, or
    // an LGP row whose entry can't be found any more.
    void cannotReadSinceOpened(Field *field, bool gone);
    // Why the stored bytes `read` of `field`, not open yet, are no stored field file, the file or
    // entry looked at again where `read` alone does not tell.
    QString readFault(Field *field, const QByteArray &read) const;
    // What the user is told of a field, not open yet, that does not read (`why`, a clause).
    void cannotReadField(Field *field, const QString &why);
    // What another program did to the DAT file `file` of `field` since the field was read from it
    // (or last written there): took it away, emptied it, cut it short, lengthened it or wrote other
    // bytes in it. Said by the refusal of a save and by a read.
    QString howFileChanged(const Field *field, const QString &file) const;
    // Whether an edited PlayStation field may be rebuilt into its file `target` now: 0 when that
    // file is still the field's own (in a folder, the one listed) and holds the bytes the field was
    // read from, else the failure told (1 unreadable, 3 damaged, 5 replaced or changed). A folder's
    // file gone is 0 with `goneIsFine`. `listed` gets the file the name holds as it is read, which
    // the replacement must still find there unwritten (or nothing, for a folder's file gone);
    // `stored`, when given, the bytes read.
    quint8 checkOwnFile(Field *field, const QString &target, bool goneIsFine, FileEntry &listed,
                        QByteArray *stored = nullptr);
    // True when `entry` is the file a folder field was listed from.
    bool isListedFile(Field *field, const FileEntry &entry) const;
    // True when the name a folder field was listed by holds nothing, or a plain file that holds the
    // bytes the open field was read from, whichever file it is (for a field not open yet, the file
    // listed).
    bool holdsListedFile(Field *field) const;
    // Every file of the kinds an open folder reads (DAT, MIM, BSX), whatever its case, links included.
    QStringList folderFiles() const;

    QString companionPath(Field *field, const QString &extension) const;
    bool readsAsItsFile(const QString &path) const;
    QByteArray companion(Field *field, const QString &extension, bool unlzs);
    static QByteArray readStored(const QString &path);
    static QByteArray checkedStored(const QByteArray &bytes, bool unlzs);

    QList<Field *> fileList;
    FieldRowIndex indexByName{&FieldListRow::name};
    FieldRowIndex indexByIdText{&FieldListRow::idText};
    QFile *archiveFile = nullptr;
    QDir *fieldDir = nullptr;
    DiscImage *discImage = nullptr;
    QMap<QString, quint32> tutorialOffsets;
    QMap<QString, TutData *> loadedTutorials;
    bool isDat = false;

    // A folder field's DAT file as listed: its real name on disk, and what that name held then.
    struct ListedFile
    {
        QString name;
        FileEntry entry;
    };
    QHash<const Field *, ListedFile> datFiles;
    // The stored bytes each open field was read from, or last written as: their size and digest,
    // and the bytes themselves for the field shown and the fields edited. Every later read of the
    // field is of them, and a save rebuilds the field only where its file still holds them.
    struct StoredBytes
    {
        qint64 size = -1;
        QByteArray digest;
        QByteArray bytes; // null when only the digest is kept
    };
    QHash<const Field *, StoredBytes> fieldBytes;
    Field *shownField = nullptr;
    // An LGP field's row: the name of the table record it was listed by (its header's name is the
    // field's).
    QHash<const Field *, QString> fieldRecords;
    // A tutorial file of an LGP archive, under its tutorial name: its record's and header's names as
    // listed, and, once loaded, the digest of the bytes it was read from (or last written as).
    struct TutorialEntry
    {
        QString record;
        QString header;
        bool headerRead = false; // else its entry was damaged when listed
        QByteArray digest;
    };
    QHash<QString, TutorialEntry> tutorialEntries;
    // The LGP archive as listed or last written: its size and its table's digest.
    qint64 listedSize = -1;
    QByteArray listedTable;
    QString lastReadError;
    QStringList passedOverFields;
    // The LGP archive's table as the rows' reads last found it: the records' offsets under each name,
    // and the file as it was then.
    QHash<QString, QList<quint32>> tableOffsets;
    FileEntry tableRead;
    bool busy = false;
    bool cutShort = false;
    QString saveError;
};

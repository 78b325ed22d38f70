#include "archive/FieldArchive.h"

#include "archive/DirectoryRecord.h"
#include "archive/DiscImage.h"
#include "archive/LgpSave.h"
#include "archive/ReplacingFile.h"
#include "codec/LZS.h"
#include "codec/LgpToc.h"
#include "data/AppPath.h"
#include "data/Data.h"
#include "data/FileRights.h"
#include "model/Field.h"
#include "model/TutData.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {
// Progress values are offsets or counts; the bar takes an int.
int progressValue(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// What a read tells of such a row: nothing is shown for it.
QString goneWhenRead(const QString &archive, const QString &what)
{
    return FieldArchive::tr("L'archive %1 a changé depuis son ouverture : %2 n'y est plus là où elle le contenait, "
                            "ni ailleurs sous son seul nom.\n\nRouvrez l'archive pour voir ce qu'elle contient "
                            "maintenant.")
        .arg(QDir::toNativeSeparators(archive), what);
}

// The text after the last '/' and before the last '.' of a path (all of it when there is no '.').
QString baseName(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// A field's id as column 1 shows it: right-aligned in three places.
QString idText(qsizetype id)
{
    return QString::number(id).rightJustified(3, QLatin1Char(' '));
}

// The texts of ids 0 to 999, made once for the process: a listing shares them instead of making one
// per row.
const QList<QString> &shortIdTexts()
{
    static const QList<QString> texts = [] {
        QList<QString> list;
        list.reserve(1000);
        for (int id = 0; id < 1000; ++id)
            list.append(idText(id));
        return list;
    }();
    return texts;
}

// The first place of each name in a list of names, as an open-addressed table of places over the
// list itself: a listing looks every row up once, and a QHash of the whole list, filled and emptied
// again at each listing, cost more than the lookups. The hash is Qt's seeded one, so that names
// chosen to collide cannot make the probes long.
class FirstPlaces
{
public:
    explicit FirstPlaces(const QStringList &names) : m_names(names)
    {
        qsizetype capacity = 16;
        while (capacity < 2 * names.size())
            capacity *= 2;
        m_mask = size_t(capacity - 1);
        m_slots.assign(size_t(capacity), -1);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            for (size_t k = slotOf(name);; k = (k + 1) & m_mask) {
                if (m_slots[k] < 0) {
                    m_slots[k] = i;
                    break;
                }
                if (m_names.at(m_slots[k]) == name)
                    break; // the first place is kept
            }
        }
    }
    // The first place of `name`, -1 when it is not in the list.
    qsizetype find(const QString &name) const
    {
        for (size_t k = slotOf(name);; k = (k + 1) & m_mask) {
            const qsizetype place = m_slots[k];
            if (place < 0 || m_names.at(place) == name)
                return place;
        }
    }

private:
    size_t slotOf(const QString &name) const { return qHash(QStringView(name), m_seed) & m_mask; }

    const QStringList &m_names;
    const size_t m_seed = qGlobalQHashSeed();
    size_t m_mask = 0;
    std::vector<qsizetype> m_slots;
};

// Reads a whole file in stored form from an open device; the size word is checked against the
// device's size before the rest is read.
QByteArray readStoredFrom(QIODevice *device)
{
    const qint64 size = device->size();
    if (size < 4 || size > std::numeric_limits<int>::max() - 16)
        return QByteArray();
    char word[4];
    if (!device->seek(0) || device->read(word, 4) != 4 || qint64(qFromLittleEndian<quint32>(word)) + 4 != size)
        return QByteArray();
    if (!device->seek(0))
        return QByteArray();
    QByteArray bytes = device->read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// Reads `size` bytes at `offset` without moving the file's position: a listing reads a few bytes
// at each entry, and a buffered read would refill its buffer after every seek. The bytes read, -1
// when the file can't be read there at all.
qint64 readAt(QFile *file, qint64 offset, char *data, qint64 size)
{
#ifdef Q_OS_UNIX
    const int handle = file->handle();
    if (handle >= 0) {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::pread(handle, data + done, size_t(size - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
#endif
    if (!file->seek(offset))
        return -1;
    return file->read(data, size);
}

} // namespace

// What one listing gathers before it replaces the archive's state: events run while it is built.
struct FieldArchive::Listing
{
    QList<Field *> fields;
    QList<FieldListRow> rows;
    QHash<const Field *, ListedFile> fileNames;
    QMap<QString, quint32> tutorialOffsets;
    QHash<QString, TutorialEntry> tutorialEntries;
    QHash<const Field *, QString> records;
    qint64 size = -1;
    QByteArray table;
    QList<QByteArray> maplists;

    ~Listing() { qDeleteAll(fields); }
};

class FieldArchive::BusyGuard
{
public:
    explicit BusyGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    bool &m_flag;
};

bool FieldArchive::isStoredForm(const QByteArray &bytes)
{
    return bytes.size() >= 4 && qint64(qFromLittleEndian<quint32>(bytes.constData())) + 4 == bytes.size();
}

QByteArray FieldArchive::digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

FieldArchive::FieldArchive() : QObject(nullptr) {}

FieldArchive::FieldArchive(const QString &path, bool isDirectory) : QObject(nullptr)
{
    if (isDirectory) {
        fieldDir = new QDir(path);
        return;
    }
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (extension == QLatin1String("iso") || extension == QLatin1String("bin")) {
        // A disc image stays open, read-only, for the archive's whole life; one that does not open
        // leaves the archive without a source.
        discImage = new DiscImage(path);
        if (discImage->open(QIODevice::ReadOnly) != 0) {
            delete discImage;
            discImage = nullptr;
        }
        return;
    }
    isDat = extension == QLatin1String("dat");
    archiveFile = new QFile(path);
}

FieldArchive::~FieldArchive()
{
    clearFields();
    delete archiveFile;
    delete fieldDir;
    delete discImage;
}

void FieldArchive::clearFields()
{
    // Whatever the main window published about a field of this archive goes with it.
    Data::resetCurrentField();
    for (Field *field : std::as_const(fileList))
        delete field;
    for (TutData *tut : std::as_const(loadedTutorials))
        delete tut;
    fileList.clear();
    loadedTutorials.clear();
    tutorialOffsets.clear();
    indexByName.clear();
    indexByIdText.clear();
    datFiles.clear();
    fieldBytes.clear();
    shownField = nullptr;
    fieldRecords.clear();
    tutorialEntries.clear();
    listedSize = -1;
    listedTable.clear();
    tableRead = FileEntry();
    tableOffsets.clear();
}

bool FieldArchive::isAllOpened() const
{
    return std::all_of(fileList.cbegin(), fileList.cend(), [](const Field *field) { return field->isOpen(); });
}

QString FieldArchive::path() const
{
    if (fieldDir)
        return fieldDir->path();
    if (archiveFile)
        return archiveFile->fileName();
    if (discImage)
        return discImage->fileName();
    return QString();
}

QString FieldArchive::name() const
{
    if (!archiveFile && !discImage)
        return QString();
    const QString fileName = archiveFile ? archiveFile->fileName() : discImage->fileName();
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FieldArchive::chemin() const
{
    if (fieldDir)
        return fieldDir->path() + QLatin1Char('/');
    if (archiveFile || discImage) {
        const QString fileName = archiveFile ? archiveFile->fileName() : discImage->fileName();
        return fileName.left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return QString();
}

void FieldArchive::close()
{
    if (!busy && archiveFile)
        archiveFile->close();
}

// ---- Listing ----

QList<int> FieldRowIndex::values(const QString &key) const
{
    QList<int> indexes;
    for (const FieldListRow &row : m_rows) {
        if (row.*m_column == key)
            indexes.append(row.index);
    }
    return indexes;
}

quint8 FieldArchive::open(QList<FieldListRow> &items)
{
    if (busy)
        return 1;
    BusyGuard guard(busy);

    clearFields();
    Data::fieldNames = QStringList();

    Listing listing;
    quint8 code = 0;
    if (fieldDir)
        listFolder(listing);
    else if (archiveFile && isDat)
        listDatFile(listing);
    else if (discImage)
        code = listDisc(listing);
    else if (archiveFile)
        code = listLgp(listing);

    tutorialOffsets = listing.tutorialOffsets;
    tutorialEntries = listing.tutorialEntries;
    listedSize = listing.size;
    listedTable = listing.table;
    for (const QByteArray &maplist : std::as_const(listing.maplists))
        Data::openMaplist(maplist);
    if (code != 0)
        return code;
    if (listing.rows.isEmpty())
        return 3;
    if (Data::fieldNames.isEmpty())
        Data::fillFieldNames(isLgp());

    // A name's id is its first place in the list.
    const FirstPlaces ids(Data::fieldNames);
    const QString unknown = QStringLiteral("~");
    for (FieldListRow &row : listing.rows) {
        const qsizetype id = ids.find(row.name);
        if (id < 0)
            row.idText = unknown;
        else if (id < 1000)
            row.idText = shortIdTexts().at(id);
        else
            row.idText = idText(id);
    }
    indexByName.fill(listing.rows);
    indexByIdText.fill(listing.rows);
    fileList = listing.fields;
    listing.fields.clear();
    datFiles = listing.fileNames;
    fieldRecords = listing.records;
    // The window passes an empty list: it then shares the rows instead of copying them.
    if (items.isEmpty())
        items = listing.rows;
    else
        items += listing.rows;
    return 0;
}

void FieldArchive::addDAT(const QString &name, QList<FieldListRow> &items)
{
    FieldListRow row;
    row.name = name.toLower();
    row.index = int(fileList.size());
    items.append(row);
    fileList.append(new Field(name));
}

void FieldArchive::addField(Listing &listing, Field *field, const QString &shownName, const QString &fileName)
{
    FieldListRow &row = listing.rows.emplaceBack();
    row.name = shownName;
    row.index = int(listing.fields.size());
    listing.fields.append(field);
    // What the name holds now is the file a save may replace: another file put there later, or a
    // link, is not this field's.
    if (!fileName.isEmpty())
        listing.fileNames.insert(field, {fileName, FileEntry::at(fieldDir->filePath(fileName))});
}

void FieldArchive::listFolder(Listing &listing)
{
    const QStringList names =
        fieldDir->entryList(QStringList(QStringLiteral("*.DAT")), QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    emit lastPos(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        QCoreApplication::processEvents();
        emit progress(i);
        const QString base = baseName(names.at(i));
        addField(listing, new Field(base), base.toLower(), names.at(i));
    }
}

void FieldArchive::listDatFile(Listing &listing)
{
    const QString base = baseName(archiveFile->fileName());
    addField(listing, new Field(base), base.toLower(), QString());
}

quint8 FieldArchive::listDisc(Listing &listing)
{
    DirectoryRecord fieldRecord;
    if (!discImage->searchFile(QStringLiteral("FIELD"), fieldRecord))
        return 4;
    const QList<DirectoryRecord> &children = fieldRecord.children;
    emit lastPos(int(children.size()));
    for (int i = 0; i < children.size(); ++i) {
        QCoreApplication::processEvents();
        emit progress(i);
        const DirectoryRecord &child = children.at(i);
        const QString &name = child.name;
        if (!child.isDirectory() && name.endsWith(QLatin1String(".DAT")) && !name.startsWith(QLatin1String("WM"))) {
            const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
            addField(listing, new Field(base), base.toLower(), QString());
        }
    }
    return 0;
}

quint8 FieldArchive::listLgp(Listing &listing)
{
    // Unbuffered: the table is read in one piece and the headers by positioned reads, so a buffer
    // would only copy the table once more.
    if (!archiveFile->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 1;
    LgpToc toc;
    if (!toc.read(archiveFile) || !toc.isComplete())
        return 2;
    const qint64 fileSize = archiveFile->size();
    // What a save finds again unless another program rewrote the table since.
    listing.size = fileSize;
    listing.table = digestOf(toc.tableBytes());

    // The field entries in file order, each with the record it is listed by (in table order where
    // records share an entry): offset and record index in one value, sorted in that order. An
    // entry's header repeats its record's name, and the header's is the one listed: names are made
    // only for the entries listed.
    QList<quint64> candidates;
    candidates.reserve(toc.size());
    for (qsizetype i = 0; i < toc.size(); ++i) {
        const QLatin1StringView recordName = toc.nameAt(i);
        if (std::memchr(recordName.data(), '.', size_t(recordName.size()))) {
            if (recordName.endsWith(QLatin1String(".tut"), Qt::CaseInsensitive)) {
                // Its header is what tells it from another entry put at its offset later on.
                const quint32 offset = toc.offsetAt(i);
                char header[LgpToc::NameSize];
                const bool read = qint64(offset) + LgpToc::EntryHeaderSize <= fileSize &&
                                  readAt(archiveFile, offset, header, LgpToc::NameSize) == LgpToc::NameSize;
                const QString key(recordName.chopped(4));
                listing.tutorialOffsets.insert(key, offset);
                listing.tutorialEntries.insert(
                    key, {QString(recordName), read ? LgpToc::decodeName(header) : QString(), read, QByteArray()});
            }
        } else {
            candidates.append((quint64(toc.offsetAt(i)) << 32) | quint64(i));
        }
    }
    if (candidates.isEmpty())
        return 3;
    std::sort(candidates.begin(), candidates.end());
    emit lastPos(progressValue(qint64(candidates.last() >> 32)));
    listing.fields.reserve(candidates.size());
    listing.rows.reserve(candidates.size());

    // The headers come by positioned reads. Through a map of the file, another program shortening
    // the archive meanwhile would end the editor with a bus error, where a read only comes back short.
    const int step = candidates.size() > 50 ? int(candidates.size() / 50) : 1;
    int listed = 0;
    for (const quint64 candidate : std::as_const(candidates)) {
        const quint32 offset = quint32(candidate >> 32);
        if (listed % step == 0) {
            QCoreApplication::processEvents();
            emit progress(progressValue(offset));
        }
        // An entry whose header or data would run past the end of the file is damaged: passed over.
        if (qint64(offset) + LgpToc::EntryHeaderSize > fileSize)
            continue;
        // The header and the stored field's own length, in one read.
        char buffer[LgpToc::EntryHeaderSize + 4];
        const qint64 wanted = qMin<qint64>(sizeof(buffer), fileSize - offset);
        const qint64 got = readAt(archiveFile, offset, buffer, wanted);
        if (got < 0)
            break;
        if (got < LgpToc::EntryHeaderSize)
            continue;
        const quint32 length = qFromLittleEndian<quint32>(buffer + LgpToc::NameSize);
        if (qint64(offset) + LgpToc::EntryHeaderSize + length > fileSize)
            continue;
        const QLatin1StringView headerName = LgpToc::nameView(buffer);
        if (headerName.compare(QLatin1String("maplist"), Qt::CaseInsensitive) == 0) {
            QByteArray maplist(qsizetype(length), Qt::Uninitialized);
            if (readAt(archiveFile, qint64(offset) + LgpToc::EntryHeaderSize, maplist.data(), length) == qint64(length))
                listing.maplists.append(maplist);
            continue;
        }
        if (length < 4 || got < qint64(sizeof(buffer)))
            continue;
        if (qint64(qFromLittleEndian<quint32>(buffer + LgpToc::EntryHeaderSize)) + 4 != qint64(length))
            continue;
        // One text for the name, shared by the field, its row and (most often the same) its record.
        const QString name(headerName);
        Field *field = new Field(offset, name);
        addField(listing, field, name, QString());
        const QLatin1StringView recordName = toc.nameAt(qsizetype(candidate & 0xFFFFFFFFu));
        listing.records.insert(field, recordName == headerName ? name : QString(recordName));
        ++listed;
    }
    return 0;
}

// ---- Field data ----

int FieldArchive::indexOfField(const QString &name) const
{
    for (int i = 0; i < fileList.size(); ++i) {
        if (fileList.at(i)->getName() == name)
            return i;
    }
    return -1;
}

Field *FieldArchive::field(int id, bool open)
{
    if (id < 0 || id >= fileList.size())
        return nullptr;
    Field *field = fileList.at(id);
    if (!field || !open)
        return field;
    return openField(field) == 0 ? field : nullptr;
}

qint8 FieldArchive::openField(Field *field)
{
    if (field->isOpen())
        return 0;
    const QByteArray bytes = getFieldData(field, false);
    const qint8 code = isLgp() ? field->open(bytes) : field->openDat(bytes);
    // The reader keeps what it read before it failed: the next request reads again from nothing,
    // instead of adding another copy of those groups and texts.
    if (code != 0) {
        field->close();
        // Bytes read whole that hold no field are told as a read that failed is.
        if (lastReadError.isEmpty())
            cannotReadField(field, Field::openFailure(bytes, !isLgp()));
    } else {
        keepBytes(field, bytes);
    }
    return code;
}

Field *FieldArchive::showField(int id)
{
    Field *shown = id >= 0 && id < fileList.size() ? fileList.at(id) : nullptr;
    // The field shown before keeps its bytes only while it is edited: its saves and exports stand
    // on them.
    shownField = shown;
    dropUnneededBytes();
    if (!shown)
        return nullptr;
    if (shown->isOpen()) {
        // Opened by a search, its bytes were proven, not kept: kept from now on, while its file
        // still holds them.
        const auto kept = fieldBytes.find(shown);
        if (kept != fieldBytes.end() && kept->bytes.isNull()) {
            const QByteArray bytes = getFieldData(shown, false);
            if (!bytes.isEmpty())
                kept->bytes = bytes;
        }
        return shown;
    }
    return openField(shown) == 0 ? shown : nullptr;
}

QByteArray FieldArchive::readListedEntry(const QString &record, const QString &header, quint32 &position, bool &gone)
{
    gone = false;
    // As every read of the archive: a file open already (a save running) is not read.
    if (!archiveFile->open(QIODevice::ReadOnly))
        return QByteArray();
    // The table is read again only once the file changed since it was last read: a pass over every
    // field reads each row's entry, and the table would be read whole for each. A write moves the
    // file's change time, which no program sets back.
    const FileEntry now = FileEntry::ofHandle(archiveFile->handle());
    if (now.changed < 0 || !now.isUnwritten(tableRead)) {
        tableRead = FileEntry();
        tableOffsets.clear();
        LgpToc toc;
        if (toc.read(archiveFile)) {
            for (qsizetype i = 0; i < toc.size(); ++i)
                tableOffsets[QString(toc.nameAt(i))].append(toc.offsetAt(i));
            tableRead = now;
        }
    }
    const qint64 size = archiveFile->size();
    const qint64 found =
        LgpToc::findEntry(tableOffsets.value(record), position, [this, &header, size](quint32 offset) {
            char name[LgpToc::NameSize];
            return qint64(offset) + LgpToc::EntryHeaderSize <= size &&
                   readAt(archiveFile, offset, name, LgpToc::NameSize) == LgpToc::NameSize &&
                   LgpToc::nameView(name) == header;
        });
    QByteArray data;
    if (found < 0) {
        gone = true;
    } else {
        // Another program moved it: the row follows it there.
        position = quint32(found);
        data = entryData(position);
    }
    archiveFile->close();
    return data;
}

QByteArray FieldArchive::getLgpData(quint32 position)
{
    if (!archiveFile || !archiveFile->open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray data = entryData(position);
    archiveFile->close();
    return data;
}

QByteArray FieldArchive::entryData(quint32 position)
{
    QByteArray data;
    const qint64 size = archiveFile->size();
    char length[4];
    if (qint64(position) + LgpToc::EntryHeaderSize <= size && archiveFile->seek(qint64(position) + LgpToc::NameSize) &&
        archiveFile->read(length, 4) == 4) {
        const quint32 n = qFromLittleEndian<quint32>(length);
        // A length that runs past the file marks a damaged entry: it reads as nothing.
        if (qint64(position) + LgpToc::EntryHeaderSize + n <= size) {
            data = archiveFile->read(n);
            if (data.size() != qint64(n))
                data.clear();
        }
    }
    return data;
}

QByteArray FieldArchive::readStored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return readStoredFrom(&file);
}

QByteArray FieldArchive::checkedStored(const QByteArray &bytes, bool unlzs)
{
    if (!isStoredForm(bytes))
        return QByteArray();
    if (!unlzs)
        return bytes;
    // A copy of our own: the decoder's buffer is reused by the next call.
    return QByteArray(LZS::decompress(bytes.mid(4), LZS::WHOLE_FILE));
}

QString FieldArchive::datPath(Field *field) const
{
    // A listed field keeps the file it was listed from, even once that file is gone: any other file
    // found by its name (a twin in another case, a link the listing left out) may be another field's,
    // which would be read, and saved over, in its place.
    QString fileName = datFiles.value(field).name;
    if (fileName.isEmpty()) {
        const QString wanted = field->getName().toUpper() + QLatin1String(".DAT");
        const QString found = AppPath::findNoCase(*fieldDir, wanted);
        fileName = found.isEmpty() ? wanted : found;
    }
    return chemin() + fileName;
}

bool FieldArchive::isListedFile(Field *field, const FileEntry &entry) const
{
    return entry.isSameFile(datFiles.value(field).entry);
}

bool FieldArchive::holdsListedFile(Field *field) const
{
    const QString path = datPath(field);
    const FileEntry now = FileEntry::at(path);
    if (now.kind == FileEntry::Missing)
        return true;
    if (now.kind != FileEntry::File)
        return false;
    // Which plain file is there tells nothing of what it holds: the file listed written over in place
    // by another program is no more the field's than another file put there, and a copy put back is
    // still its own. An open field's file is judged by its bytes, as its save judges it; one not open
    // yet has none to compare.
    if (field->isOpen())
        return standsOn(field, readStored(path));
    return isListedFile(field, now);
}

bool FieldArchive::isOwnDatFile(const QString &path, Field *field) const
{
    if (!field || !fileList.contains(field))
        return false;
    // The single DAT file is judged as a folder's file is: by the bytes it holds, once it was read.
    if (isDatFile())
        return ReplacingFile::sameEntry(path, archiveFile->fileName()) &&
               (!field->isOpen() || !QFileInfo::exists(archiveFile->fileName()) ||
                standsOn(field, readStored(archiveFile->fileName())));
    return fieldDir && ReplacingFile::sameEntry(path, datPath(field)) && holdsListedFile(field);
}

void FieldArchive::datFileRewritten(Field *field, const QByteArray &written)
{
    if (isLgp() || isIso() || !fileList.contains(field))
        return;
    // The next save is rebuilt on what this program wrote there, not on what was read before it.
    if (field->isOpen())
        keepBytes(field, written);
    const auto listed = datFiles.find(field);
    if (fieldDir && listed != datFiles.end())
        listed->entry = FileEntry::at(datPath(field));
}

bool FieldArchive::standsOn(const Field *field, const QByteArray &stored) const
{
    const auto kept = fieldBytes.constFind(field);
    if (kept == fieldBytes.cend() || kept->size != stored.size())
        return false;
    return kept->bytes.isNull() ? digestOf(stored) == kept->digest : kept->bytes == stored;
}

void FieldArchive::keepBytes(const Field *field, const QByteArray &stored)
{
    StoredBytes &kept = fieldBytes[field];
    kept.size = stored.size();
    kept.digest = digestOf(stored);
    kept.bytes = field == shownField || field->isModified() ? stored : QByteArray();
}

void FieldArchive::dropUnneededBytes()
{
    for (auto it = fieldBytes.begin(); it != fieldBytes.end(); ++it) {
        if (it.key() != shownField && !it.key()->isModified())
            it->bytes = QByteArray();
    }
}

void FieldArchive::cannotReadSinceOpened(Field *field, bool gone)
{
    const QString archive = QDir::toNativeSeparators(path());
    if (gone)
        lastReadError = goneWhenRead(path(), tr("l'écran %1").arg(field->getName()));
    else if (isLgp())
        lastReadError = tr("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un autre "
                           "programme y a écrit d'autres octets, et l'écran n'est jamais lu que sur ceux qu'il a lus "
                           "d'abord.\n\nRouvrez l'archive pour repartir de ce qu'elle contient maintenant.")
                            .arg(archive, field->getName());
    else {
        const QString file = fieldDir ? datPath(field) : path();
        lastReadError = tr("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais lu "
                           "que sur les octets qu'il a lus d'abord.\n\nRouvrez-le pour repartir de ce qu'il contient "
                           "maintenant.")
                            .arg(QDir::toNativeSeparators(file), field->getName(), howFileChanged(field, file));
    }
}

QString FieldArchive::howFileChanged(const Field *field, const QString &file) const
{
    const QFileInfo info(file);
    if (!info.exists())
        return tr("un autre programme l'a retiré");
    if (!info.isFile())
        return tr("un autre programme l'a remplacé par autre chose qu'un fichier");
    const qint64 now = info.size();
    const qint64 then = fieldBytes.value(field).size;
    if (now == 0 && then > 0)
        return tr("un autre programme l'a vidé : il ne compte plus aucun octet");
    if (now < then)
        return tr("un autre programme l'a raccourci : il compte moins d'octets qu'à son ouverture");
    if (now > then)
        return tr("un autre programme l'a allongé : il compte plus d'octets qu'à son ouverture");
    return tr("un autre programme y a écrit d'autres octets");
}

namespace {

// Why `size` bytes whose size word says `word` (unread below 4 bytes) are no field file in stored
// form: an LGP entry's data with `entry`, else a file. Empty when they are one.
QString storedFormFault(qint64 size, quint32 word, bool entry)
{
    if (size == 0)
        return entry ? FieldArchive::tr("elle est vide.") : FieldArchive::tr("il est vide.");
    if (size < 4)
        return (entry ? FieldArchive::tr("elle ne contient que %1 octets, moins que son mot de taille.")
                      : FieldArchive::tr("il ne contient que %1 octets, moins que son mot de taille."))
            .arg(size);
    if (size > std::numeric_limits<int>::max() - 16)
        return (entry ? FieldArchive::tr("elle est trop grande (%1 octets).")
                      : FieldArchive::tr("il est trop grand (%1 octets)."))
            .arg(size);
    const qint64 announced = qint64(word), held = size - 4;
    if (announced > held)
        return (entry ? FieldArchive::tr("elle est coupée avant sa fin (son mot de taille annonce %1 octets de "
                                         "données, elle n'en contient que %2).")
                      : FieldArchive::tr("il est coupé avant sa fin (son mot de taille annonce %1 octets de "
                                         "données, il n'en contient que %2)."))
            .arg(announced)
            .arg(held);
    if (announced < held)
        return (entry ? FieldArchive::tr("elle est plus longue que ne le dit son mot de taille (celui-ci annonce %1 "
                                         "octets de données, elle en contient %2).")
                      : FieldArchive::tr("il est plus long que ne le dit son mot de taille (celui-ci annonce %1 "
                                         "octets de données, il en contient %2)."))
            .arg(announced)
            .arg(held);
    return QString();
}

// The size word at the start of `bytes`, 0 when they are shorter.
quint32 sizeWord(const QByteArray &bytes)
{
    return bytes.size() >= 4 ? qFromLittleEndian<quint32>(bytes.constData()) : 0;
}

// The same for the file at `path` as it is now, which did not read as a stored field file.
QString fileFault(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return FieldArchive::tr("il n'existe plus.");
    if (!file.open(QIODevice::ReadOnly))
        return FieldArchive::tr("il ne s'ouvre pas (%1).").arg(file.errorString());
    char word[4] = {};
    const qint64 size = file.size();
    if (size >= 4 && file.read(word, 4) != 4)
        return FieldArchive::tr("il ne se lit pas (%1).").arg(file.errorString());
    const QString fault = storedFormFault(size, qFromLittleEndian<quint32>(word), false);
    // Whole now, it was not when it was read (another program was still writing it, or the read
    // failed).
    return fault.isEmpty() ? FieldArchive::tr("il n'a pas pu être lu en entier.") : fault;
}

} // namespace

QString FieldArchive::readFault(Field *field, const QByteArray &read) const
{
    if (fieldDir)
        return fileFault(datPath(field));
    if (isDatFile())
        return fileFault(archiveFile->fileName());
    if (discImage)
        return read.isEmpty() ? tr("il ne se lit pas sur le disque.")
                              : storedFormFault(read.size(), sizeWord(read), false);
    // An LGP entry reads as nothing when it runs past the end of the archive, or the archive does
    // not open: the archive is looked at again to tell which.
    if (!read.isEmpty())
        return storedFormFault(read.size(), sizeWord(read), true);
    QFile archive(archiveFile->fileName());
    if (!archive.open(QIODevice::ReadOnly))
        return tr("l'archive ne s'ouvre pas (%1).").arg(archive.errorString());
    const qint64 header = qint64(field->getPosition());
    char length[4];
    if (header + LgpToc::EntryHeaderSize > archive.size() || !archive.seek(header + LgpToc::NameSize) ||
        archive.read(length, 4) != 4)
        return tr("elle ne se lit plus.");
    const qint64 announced = qFromLittleEndian<quint32>(length);
    const qint64 held = archive.size() - header - LgpToc::EntryHeaderSize;
    if (announced > held)
        return tr("elle est coupée par la fin de l'archive (son en-tête annonce %1 octets de données, l'archive n'en "
                  "contient que %2 après lui).")
            .arg(announced)
            .arg(held);
    return announced == 0 ? tr("elle est vide.") : tr("elle n'a pas pu être lue en entier.");
}

void FieldArchive::cannotReadField(Field *field, const QString &why)
{
    const QString name = field->getName();
    if (isLgp())
        lastReadError = tr("L'entrée de l'écran %2 dans l'archive %1 ne se lit pas : %3")
                            .arg(QDir::toNativeSeparators(path()), name, why);
    else if (discImage)
        lastReadError = tr("Le fichier %1 de l'écran %2 sur le disque %3 ne se lit pas : %4")
                            .arg(QStringLiteral("FIELD/") + name.toUpper() + QLatin1String(".DAT"), name,
                                 QDir::toNativeSeparators(path()), why);
    else
        lastReadError = tr("Le fichier %1 de l'écran %2 ne se lit pas : %3")
                            .arg(QDir::toNativeSeparators(fieldDir ? datPath(field) : path()), name, why);
}

QString FieldArchive::companionPath(Field *field, const QString &extension) const
{
    const QString folder = chemin();
    const QString wanted = field->getName().toUpper() + extension;
    const QString found = AppPath::findNoCase(QDir(folder.isEmpty() ? QStringLiteral(".") : folder), wanted);
    return folder + (found.isEmpty() ? wanted : found);
}

QByteArray FieldArchive::getFieldData(Field *field, bool unlzs)
{
    lastReadError.clear();
    // An open field's sections, exports and rebuilds all stand on the bytes it was read from: another
    // program's bytes written there since would pair its scripts with another field's sections.
    const auto kept = field->isOpen() ? fieldBytes.constFind(field) : fieldBytes.cend();
    if (kept != fieldBytes.cend() && !kept->bytes.isNull())
        return checkedStored(kept->bytes, unlzs);
    QByteArray bytes;
    if (archiveFile) {
        if (isDat) {
            if (!archiveFile->open(QIODevice::ReadOnly))
                return QByteArray();
            bytes = readStoredFrom(archiveFile);
            archiveFile->close();
        } else {
            // Only the row's own entry, wherever it lies now: never the one that took its place.
            quint32 position = field->getPosition();
            bool gone = false;
            bytes = readListedEntry(fieldRecords.value(field), field->getName(), position, gone);
            if (gone) {
                cannotReadSinceOpened(field, true);
                return QByteArray();
            }
            field->setPosition(position);
        }
    } else if (discImage) {
        bytes = discImage->file(QStringLiteral("FIELD/") + field->getName().toUpper() + QLatin1String(".DAT"));
    } else if (fieldDir) {
        bytes = readStored(datPath(field));
    } else {
        return QByteArray();
    }
    if (kept != fieldBytes.cend() && !standsOn(field, bytes)) {
        cannotReadSinceOpened(field, false);
        return QByteArray();
    }
    // A field read for the first time whose file or entry does not hold a stored field: the user is
    // told why.
    if (!field->isOpen() && !isStoredForm(bytes)) {
        cannotReadField(field, readFault(field, bytes));
        return QByteArray();
    }
    return checkedStored(bytes, unlzs);
}

QByteArray FieldArchive::companion(Field *field, const QString &extension, bool unlzs)
{
    QByteArray bytes;
    if (isLgp())
        return QByteArray();
    if (discImage)
        bytes = discImage->file(QStringLiteral("FIELD/") + field->getName().toUpper() + extension);
    else if (archiveFile || fieldDir)
        bytes = readStored(companionPath(field, extension));
    return checkedStored(bytes, unlzs);
}

QByteArray FieldArchive::getFileMim(Field *field, bool unlzs)
{
    return companion(field, QStringLiteral(".MIM"), unlzs);
}

QByteArray FieldArchive::getFileBsx(Field *field, bool unlzs)
{
    return companion(field, QStringLiteral(".BSX"), unlzs);
}

QString FieldArchive::datFileName(Field *field) const
{
    if (!field || isLgp())
        return QString();
    if (fieldDir)
        return QFileInfo(datPath(field)).fileName();
    if (archiveFile)
        return QFileInfo(archiveFile->fileName()).fileName();
    return field->getName().toUpper() + QLatin1String(".DAT");
}

QStringList FieldArchive::folderFiles() const
{
    return fieldDir->entryList({QStringLiteral("*.DAT"), QStringLiteral("*.MIM"), QStringLiteral("*.BSX")},
                               QDir::Files | QDir::Hidden);
}

bool FieldArchive::readsAsItsFile(const QString &path) const
{
    const QFileInfo info(path);
    const QString sourceFolder =
        fieldDir ? fieldDir->absolutePath() : QFileInfo(archiveFile->fileName()).absolutePath();
    // The folder itself, however it is reached: another spelling, a link or another mount of it.
    if (!ReplacingFile::sameFile(info.absolutePath(), sourceFolder))
        return false;
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return false;
    const QString base = name.left(dot);
    const QString suffix = name.mid(dot);
    // The folder lists every "*.DAT" whatever its case; a field finds its companions in any case.
    const bool dat = suffix.compare(QLatin1String(".DAT"), Qt::CaseInsensitive) == 0;
    const bool companion = suffix.compare(QLatin1String(".MIM"), Qt::CaseInsensitive) == 0 ||
                           suffix.compare(QLatin1String(".BSX"), Qt::CaseInsensitive) == 0;
    if (!companion && !(dat && fieldDir))
        return false;
    for (const Field *field : fileList) {
        if (field && base.compare(field->getName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    if (!fieldDir)
        return false;
    // Files of those kinds that no listed field reads, links among them, are not to be doubled either.
    const QStringList names = folderFiles();
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
}

bool FieldArchive::isSourceFile(const QString &path, Field *own) const
{
    if (path.isEmpty())
        return false;
    const bool psFiles = fieldDir || isDatFile();
    // In a folder, only while the name holds the field's own bytes (or nothing): a link, or a file of
    // other bytes put or written there since, is not the field's.
    if (own && psFiles && isOwnDatFile(path, own))
        return false;
    // A write goes where the path's links end, whether that file exists yet or not, and follows
    // them one by one further than the system resolves a name (QSaveFile goes up to 128 links).
    QFileInfo end(path);
    for (int depth = 0; depth < 128 && end.isSymLink(); ++depth)
        end.setFile(end.symLinkTarget());
    if (psFiles && (readsAsItsFile(path) || readsAsItsFile(end.filePath())))
        return true;
    // Any other name that leads to no file yet is no file of the source.
    if (!QFileInfo::exists(path))
        return false;
    auto same = [&path](const QString &file) { return ReplacingFile::sameFile(path, file); };
    if ((archiveFile && same(archiveFile->fileName())) || (discImage && same(discImage->fileName())))
        return true;
    if (fieldDir) {
        // Every file of the kinds read from the folder, listed or not: a DAT file left out of the list
        // (a link) is still another field's.
        const QStringList names = folderFiles();
        return std::any_of(names.cbegin(), names.cend(),
                           [&](const QString &name) { return same(fieldDir->filePath(name)); });
    }
    if (isDatFile()) {
        for (Field *field : fileList) {
            if (same(companionPath(field, QStringLiteral(".MIM"))) ||
                same(companionPath(field, QStringLiteral(".BSX"))))
                return true;
        }
    }
    return false;
}

// ---- Tutorials ----

TutData *FieldArchive::getTut(const QString &fieldName)
{
    lastReadError.clear();
    if (!isLgp())
        return nullptr;
    for (auto it = tutorialOffsets.begin(); it != tutorialOffsets.end(); ++it) {
        if (!fieldName.startsWith(it.key(), Qt::CaseInsensitive))
            continue;
        if (TutData *loaded = loadedTutorials.value(it.key()))
            return loaded;
        // Only from its own entry, wherever it lies now: never from a field's put in its place.
        TutorialEntry &entry = tutorialEntries[it.key()];
        bool gone = false;
        const QByteArray data =
            entry.headerRead ? readListedEntry(entry.record, entry.header, it.value(), gone) : QByteArray();
        if (gone)
            lastReadError = goneWhenRead(path(), tr("le fichier de tutoriels %1").arg(entry.record));
        if (data.isEmpty())
            continue;
        lastReadError.clear();
        TutData *tut = new TutData(data, true);
        loadedTutorials.insert(it.key(), tut);
        entry.digest = digestOf(data);
        return tut;
    }
    return nullptr;
}

void FieldArchive::setSaved()
{
    for (Field *field : std::as_const(fileList))
        field->setSaved();
    for (TutData *tut : std::as_const(loadedTutorials))
        tut->setModified(false);
}

// ---- Saving ----

QString FieldArchive::fieldRefusal(const Field *field)
{
    const QString reason = field->errorString().isEmpty() ? tr("Le fichier est invalide.") : field->errorString();
    return tr("L'écran %1 ne peut pas être enregistré :\n%2\n\nAucun écran n'a été enregistré. Corrigez celui-ci "
              "(ou annulez ses changements), puis enregistrez de nouveau.")
        .arg(field->getName(), reason);
}

quint8 FieldArchive::failedAt(quint8 code, const Field *field, const QString &file, const QString &reason)
{
    const QString where =
        file.isEmpty() ? field->getName() : tr("%1 (%2)").arg(field->getName(), QDir::toNativeSeparators(file));
    saveError = reason.isEmpty()
                    ? tr("Écran concerné : %1\nAucun écran n'a été enregistré.").arg(where)
                    : tr("Écran concerné : %1\nRaison : %2\nAucun écran n'a été enregistré.").arg(where, reason);
    return code;
}

quint8 FieldArchive::failedOn(quint8 code, const QString &detail)
{
    saveError = detail + QLatin1Char('\n') + tr("Aucun écran n'a été enregistré.");
    return code;
}

quint8 FieldArchive::replacedSinceListed(const Field *field, const QString &file)
{
    saveError = tr("Le fichier %1 de l'écran %2 n'est plus celui que le dossier contenait à son ouverture : il a "
                   "été remplacé depuis (par un lien, un dossier ou un autre fichier), et l'écran n'est jamais "
                   "écrit ailleurs que dans son propre fichier.\n\nAucun écran n'a été enregistré. Remettez le "
                   "fichier d'origine à sa place, ou exportez les écrans modifiés un par un (« Exporter... »).")
                    .arg(QDir::toNativeSeparators(file), field->getName());
    return 5;
}

quint8 FieldArchive::checkOwnFile(Field *field, const QString &target, bool goneIsFine, FileEntry &listed,
                                  QByteArray *stored)
{
    // A folder's file is replaced under the name it was listed by, and only while that name holds a
    // plain file: a link put there since is neither followed nor replaced, and a folder there is not
    // written over. Which plain file it is tells nothing of what it holds: another file put there (a
    // hard link to another field's) is judged, as the file listed is, by its bytes below.
    listed = fieldDir ? FileEntry::at(target) : FileEntry();
    if (fieldDir && listed.kind == FileEntry::Other)
        return replacedSinceListed(field, target);
    if (fieldDir && goneIsFine && listed.kind == FileEntry::Missing)
        return 0;
    QFile dat(target);
    if (!dat.open(QIODevice::ReadOnly))
        return failedAt(1, field, target, FileRights::reasonOf(dat));
    // The bytes compared are those of the file found under the name, whatever it held meanwhile. That
    // file, as it is before it is read, is the one that must still be there, with nothing written to
    // it, when the new file takes its place.
    const FileEntry read = FileEntry::ofHandle(dat.handle());
    if (fieldDir && !read.isSameFile(listed))
        return replacedSinceListed(field, target);
    listed = read;
    const QByteArray now = readStoredFrom(&dat);
    // Emptied, cut short or written over in place (the same file, often of the same size and time):
    // only its bytes tell that it is not what the field was read from any more.
    if (!standsOn(field, now))
        return fieldBytes.contains(field) ? changedSinceOpened(field, target) : failedAt(3, field, target);
    if (stored)
        *stored = now;
    return 0;
}

quint8 FieldArchive::changedSinceOpened(const Field *field, const QString &file)
{
    const QString what =
        isLgp() ? tr("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un autre programme y a "
                     "écrit d'autres octets, et l'écran n'est jamais reconstruit que sur ceux qu'il a lus.")
                      .arg(QDir::toNativeSeparators(file), field->getName())
                : tr("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais "
                     "reconstruit que sur ceux qu'il a lus.")
                      .arg(QDir::toNativeSeparators(file), field->getName(), howFileChanged(field, file));
    saveError =
        what + QLatin1String("\n\n") + tr("Aucun écran n'a été enregistré.") + QLatin1Char(' ') + exportOrReopen(field);
    return 5;
}

quint8 FieldArchive::changedWhileSaving(const QString &file, const Field *field)
{
    if (field)
        saveError = tr("Le fichier %1 de l'écran %2 a changé pendant l'enregistrement : un autre programme y a écrit, "
                       "ou a mis un autre fichier à sa place, et ce qu'il a écrit serait perdu.")
                        .arg(QDir::toNativeSeparators(file), field->getName()) +
                    QLatin1String("\n\n") + tr("Aucun écran n'a été enregistré.") + QLatin1Char(' ') +
                    exportOrReopen(field);
    else
        saveError = tr("L'archive %1 a changé pendant l'enregistrement : un autre programme y a écrit, ou a mis un "
                       "autre fichier à sa place, et ce qu'il a écrit serait perdu.")
                        .arg(QDir::toNativeSeparators(file)) +
                    QLatin1String("\n\n") + tr("Aucun écran n'a été enregistré.") + QLatin1Char(' ') +
                    keptByExport(tr("Enregistrez de nouveau une fois que l'autre programme a terminé, ou exportez les "
                                    "écrans modifiés (« Exporter... »)."));
    return 5;
}

QString FieldArchive::exportOrReopen(const Field *field) const
{
    const QStringList edited = editedFields();
    const bool alone = edited.isEmpty() || edited == QStringList{field->getName()};
    if (isLgp())
        return alone ? keptByExport(tr("Exportez l'écran (« Exporter... ») pour garder ses changements, ou rouvrez "
                                       "l'archive pour repartir de ce qu'elle contient maintenant."))
                     : reopenArchive();
    if (!fieldDir)
        return tr("Exportez l'écran (« Exporter... ») pour garder ses changements, ou rouvrez le fichier pour "
                  "repartir de ce qu'il contient maintenant.");
    // Reopened, the folder drops the other fields' edits too.
    return alone ? tr("Exportez l'écran (« Exporter... ») pour garder ses changements, ou rouvrez le dossier pour "
                      "repartir de ce que le fichier contient maintenant.")
                 : tr("Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements, puis rouvrez le "
                      "dossier pour repartir de ce que ses fichiers contiennent maintenant.");
}

QString FieldArchive::reopenArchive() const
{
    return keptByExport(tr("Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements, puis rouvrez "
                           "l'archive pour repartir de ce qu'elle contient maintenant."),
                        tr("Rouvrez l'archive pour repartir de ce qu'elle contient maintenant."));
}

QString FieldArchive::keptByExport(const QString &todo, const QString &withoutFields) const
{
    QStringList tutorials;
    for (auto it = loadedTutorials.cbegin(); it != loadedTutorials.cend(); ++it) {
        if (it.value()->isModified())
            tutorials.append(tutorialEntries.value(it.key()).record);
    }
    if (tutorials.isEmpty())
        return todo;
    // A field export holds the field file alone: an LGP archive's tutorial files are in no export,
    // and live only in this program until the archive is closed.
    const QStringList fields = editedFields();
    const QString files = tutorials.join(QLatin1String(", "));
    QString kept;
    if (fields.isEmpty())
        kept = tr("Aucun export ne garde les changements des tutoriels de %1 : ils seront perdus si l'archive est "
                  "fermée ou rouverte.")
                   .arg(files);
    else
        kept = (fields.size() == 1 ? tr("L'export de l'écran %1 garde ses changements, mais aucun export ne garde ceux "
                                        "des tutoriels de %2 : ils seront perdus si l'archive est fermée ou rouverte.")
                                   : tr("L'export des écrans %1 garde leurs changements, mais aucun export ne garde "
                                        "ceux des tutoriels de %2 : ils seront perdus si l'archive est fermée ou "
                                        "rouverte."))
                   .arg(fields.join(QLatin1String(", ")), files);
    const QString way = fields.isEmpty() ? withoutFields : todo;
    return way.isEmpty() ? kept : way + QLatin1Char(' ') + kept;
}

QStringList FieldArchive::editedFields() const
{
    QStringList names;
    for (const Field *field : fileList) {
        if (field->isOpen() && field->isModified())
            names.append(field->getName());
    }
    return names;
}

quint8 FieldArchive::save(QString path)
{
    if (busy)
        return 1;
    saveError.clear();
    cutShort = false;
    if (discImage)
        return 6;
    if (fieldDir || (archiveFile && isDat)) {
        BusyGuard guard(busy);
        return savePs(path);
    }
    if (!archiveFile)
        return 6;
    BusyGuard guard(busy);
    return saveLgp(path);
}

quint8 FieldArchive::saveLgp(const QString &path)
{
    return LgpSave(*this, path).run();
}

quint8 FieldArchive::savePs(const QString &path)
{
    if (archiveFile && !path.isNull() && !ReplacingFile::sameEntry(path, archiveFile->fileName()))
        return saveDatAs(path);

    const int n = int(fileList.size());
    emit nbFilesChanged(n);

    // Every edited field is rebuilt before any file is written: one that is refused, or whose file
    // cannot be read, leaves every file as it was.
    struct Pending
    {
        int index;
        Field *field;
        QString target;
        QByteArray bytes;
        FileEntry listed; // what the target must still hold, unwritten, when it is replaced
    };
    QList<Pending> pending;
    for (int j = 0; j < n; ++j) {
        Field *field = fileList.at(j);
        if (!field->isOpen() || !field->isModified())
            continue;
        const QString target = archiveFile ? ReplacingFile::resolve(archiveFile->fileName()) : datPath(field);
        FileEntry listed;
        QByteArray stored;
        if (const quint8 code = checkOwnFile(field, target, false, listed, &stored))
            return code;
        const QByteArray fresh = field->saveDat(stored.mid(4), true);
        if (!isStoredForm(fresh)) {
            saveError = fieldRefusal(field);
            return 5;
        }
        // Every file is known to be replaceable before any is replaced: a refusal for its rights
        // (read-only, another user's in a shared folder) writes none.
        const QString refusal = ReplacingFile::whyNotReplaceable(target);
        if (!refusal.isEmpty())
            return failedAt(4, field, target, refusal);
        pending.append({j, field, target, fresh, listed});
    }

    // Then every new file is written whole beside its old one; only once all of them are complete
    // do they take their old ones' places.
    std::vector<std::unique_ptr<ReplacingFile>> files;
    for (const Pending &p : std::as_const(pending)) {
        auto out = std::make_unique<ReplacingFile>(p.target);
        out->requireTarget(p.listed, true);
        if (!out->open())
            return failedAt(2, p.field, p.target, out->errorString());
        if (!out->write(p.bytes) || !out->finish(p.bytes.size())) {
            cutShort = true;
            return failedAt(2, p.field, p.target, out->errorString());
        }
        files.push_back(std::move(out));
    }
    // The files listed are looked for again before the first is replaced: a change found now
    // leaves every file as it was. One written to since it was read would lose what was written.
    for (const Pending &p : std::as_const(pending)) {
        const FileEntry now = FileEntry::at(p.target);
        if (now.kind == FileEntry::Missing)
            continue;
        if (fieldDir && !now.isSameFile(p.listed))
            return replacedSinceListed(p.field, p.target);
        if (!now.isUnwritten(p.listed))
            return changedWhileSaving(p.target, p.field);
    }

    // A rename can still fail (the file was replaced by a folder meanwhile): the fields renamed before
    // it are saved, and told so; the others keep their marks.
    QList<Field *> written;
    qsizetype next = 0;
    for (int j = 0; j < n; ++j) {
        if (next < pending.size() && pending.at(next).index == j) {
            const Pending &p = pending.at(next);
            ReplacingFile &file = *files.at(size_t(next));
            if (file.commit(p.bytes.size()) != ReplacingFile::Committed) {
                QStringList names;
                for (Field *field : std::as_const(written)) {
                    field->setSaved();
                    field->setModified(false);
                    names.append(field->getName());
                }
                saveError = tr("Le fichier %1 de l'écran %2 n'a pas pu être remplacé.\nRaison : %3")
                                .arg(QDir::toNativeSeparators(p.target), p.field->getName(), file.errorString()) +
                            QLatin1Char('\n') +
                            (names.isEmpty() ? tr("Aucun écran n'a été enregistré.")
                                             : tr("Écrans enregistrés : %1. Les autres écrans modifiés ne l'ont pas "
                                                  "été.")
                                                   .arg(names.join(QLatin1String(", "))));
                // Another program's write or file found there: no question of rights, the message
                // says all.
                return file.targetChanged() ? 5 : 4;
            }
            // The new file is the field's own from now on.
            datFileRewritten(p.field, p.bytes);
            written.append(p.field);
            ++next;
        }
        emit progress(j);
    }
    setSaved();
    return 0;
}

quint8 FieldArchive::replaceDatFile(Field *field, const QByteArray &bytes)
{
    saveError.clear();
    cutShort = false;
    if (!fieldDir || !fileList.contains(field))
        return 6;
    // As for a save in place: only where the file listed still is, holding what the field was read
    // from, or under its name once it is gone.
    const QString target = datPath(field);
    FileEntry listed;
    if (const quint8 code = checkOwnFile(field, target, true, listed))
        return code;
    QString detail;
    if (const quint8 code = ReplacingFile::replaceWhole(target, bytes, detail, &listed, &cutShort)) {
        saveError = detail;
        return code;
    }
    datFileRewritten(field, bytes);
    return 0;
}

quint8 FieldArchive::saveDatAs(const QString &path)
{
    emit nbFilesChanged(int(fileList.size()));
    if (!archiveFile->open(QIODevice::ReadOnly))
        return failedOn(1, FileRights::aboutFile(archiveFile->fileName(), FileRights::reasonOf(*archiveFile)));
    const QByteArray old = readStoredFrom(archiveFile);
    archiveFile->close();
    Field *field = fileList.value(0);
    // Written over, emptied or cut short since the field was read, the file no longer holds what
    // the window shows, edited or not.
    if (field && field->isOpen() && fieldBytes.contains(field) && !standsOn(field, old))
        return changedSinceOpened(field, archiveFile->fileName());
    if (old.isEmpty())
        return field ? failedAt(3, field, archiveFile->fileName()) : 3;

    QByteArray fresh = old;
    const bool rebuilt = field && field->isOpen() && field->isModified();
    if (rebuilt) {
        fresh = field->saveDat(old.mid(4), true);
        if (!isStoredForm(fresh)) {
            saveError = fieldRefusal(field);
            return 5;
        }
    }
    const QString target = ReplacingFile::resolve(path);
    QString detail;
    if (const quint8 code = ReplacingFile::replaceWhole(target, fresh, detail, nullptr, &cutShort))
        return failedOn(code, detail);
    for (int j = 0; j < fileList.size(); ++j)
        emit progress(j);
    // As for an archive: the file written under the new name is the one worked on from now on.
    archiveFile->setFileName(QFileInfo(path).absoluteFilePath());
    if (rebuilt)
        keepBytes(field, fresh);
    setSaved();
    return 0;
}

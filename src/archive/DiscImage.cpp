#include "archive/DiscImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

constexpr qint64 SectorSize = DiscImage::SectorSize;
constexpr qint64 HeaderSize = DiscImage::HeaderSize;
constexpr qint64 UserSize = DiscImage::UserSize;
constexpr qint64 EdcEccSize = DiscImage::EdcEccSize;
// Offset in a raw sector just past its user area.
constexpr qint64 UserEnd = HeaderSize + UserSize;

// The fixed part of a directory record (bytes 0 to 32) and the smallest whole record, that part
// and one identifier byte.
constexpr int RecordHeadSize = 33;
constexpr int MinRecordSize = 34;
constexpr int MaxIdentifierSize = 207;

// The largest byte array a logical read hands out.
constexpr qint64 MaxArraySize = std::numeric_limits<int>::max();

quint16 le16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Bytes up to the first zero byte, one Latin-1 character each.
QString latin1UpToZero(const char *data, qsizetype size)
{
    const void *zero = std::memchr(data, 0, size_t(size));
    if (zero)
        size = static_cast<const char *>(zero) - data;
    return QString::fromLatin1(data, size);
}

QString latin1UpToZero(const QByteArray &bytes)
{
    return latin1UpToZero(bytes.constData(), bytes.size());
}

// Record bytes 0 to 32, every number as stored (the big-endian halves read byte-reversed).
void parseRecordHead(const uchar *b, DirectoryRecord &record)
{
    record.length_dr = b[0];
    record.extended_attr_record_length = b[1];
    record.location_extent = le32(b + 2);
    record.location_extent2 = le32(b + 6);
    record.data_length = le32(b + 10);
    record.data_length2 = le32(b + 14);
    std::memcpy(record.recording_date, b + 18, sizeof record.recording_date);
    record.file_flags = b[25];
    record.file_unit_size = b[26];
    record.interleave_grap_size = b[27];
    record.volume_sequence_number = le16(b + 28);
    record.volume_sequence_number2 = le16(b + 30);
    record.length_fi = b[32];
}

// Moves maxSize bytes of the logical stream through `step`, one user area at a time, skipping the
// EDC/ECC block and the next header whenever a user area is used up.
template <typename Step> qint64 transferIso(QIODevice *device, qint64 maxSize, Step step)
{
    if (!device || !device->isOpen())
        return 0;
    // A position left in a header or an EDC/ECC block belongs to the next user byte.
    if (!device->seek(DiscImage::isoToRawPos(DiscImage::rawToIsoPos(device->pos()))))
        return 0;
    if (maxSize < 0)
        return -1;
    qint64 total = 0;
    while (total < maxSize) {
        const qint64 chunk = qMin(maxSize - total, UserEnd - device->pos() % SectorSize);
        const qint64 done = step(total, chunk);
        if (done < 0)
            return -1;
        if (done == 0)
            return total;
        total += done;
        const qint64 raw = device->pos();
        if (raw % SectorSize >= UserEnd) {
            // At the end of the device there is nothing to move past; devices that cannot seek
            // beyond their end would refuse it.
            const qint64 next = raw + EdcEccSize + HeaderSize;
            if ((total == maxSize && next > device->size()) || !device->seek(next))
                return total;
        }
    }
    return total;
}

qint64 readIsoFrom(QIODevice *device, char *data, qint64 maxSize)
{
    return transferIso(device, maxSize,
                       [&](qint64 offset, qint64 chunk) { return device->read(data + offset, chunk); });
}

qint64 writeIsoTo(QIODevice *device, const char *data, qint64 maxSize)
{
    return transferIso(device, maxSize,
                       [&](qint64 offset, qint64 chunk) { return device->write(data + offset, chunk); });
}

// The byte-array read: never more than the device still holds, and a failed read gives an empty
// array rather than a negative size.
QByteArray readIsoArray(QIODevice *device, qint64 maxSize)
{
    if (maxSize < 0 || maxSize > MaxArraySize || !device || !device->isOpen())
        return QByteArray();
    if (!device->isSequential())
        maxSize = qMin(maxSize, qMax<qint64>(0, DiscImage::sizeIso(device) - DiscImage::posIso(device)));
    QByteArray buffer(maxSize, Qt::Uninitialized);
    const qint64 count = readIsoFrom(device, buffer.data(), maxSize);
    if (count <= 0)
        return QByteArray();
    buffer.resize(count);
    return buffer;
}

quint8 bcd(quint32 value)
{
    return quint8((value / 10) * 16 + value % 10);
}

QString twoDigits(quint8 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString gmtOffset(qint8 offset)
{
    return QString::fromLatin1(offset >= 0 ? "+" : "") + QString::number(offset);
}

QString line(const char *name, const QString &value)
{
    return QLatin1String("\t ") + QLatin1String(name) + QLatin1String(" = ") + value + QLatin1Char('\n');
}

QString charField(const char *field, qsizetype size)
{
    return latin1UpToZero(field, size);
}

} // namespace

DiscImage::DiscImage(const QString &path)
{
    imageFile.setFileName(path);
}

DiscImage::~DiscImage() = default;

quint8 DiscImage::open(QIODevice::OpenMode mode)
{
    if (imageFile.isOpen() || !imageFile.open(mode))
        return 1;
    volume = volumeDescriptor(0);
    const qint64 bytes = imageFile.size();
    if (bytes % SectorSize != 0 || bytes / SectorSize != qint64(volume.volume_space_size) ||
        std::memcmp(volume.id, "CD001", sizeof volume.id) != 0) {
        imageFile.close();
        return 2;
    }
    walkedSectors.clear();
    walkedExtents.clear();
    rootRecords = readDirectory(volume.root_directory_record.location_extent, volume.root_directory_record.data_length);
    imageFile.seek(0);
    return 0;
}

// ---- Raw access ----

bool DiscImage::seek(qint64 pos)
{
    return imageFile.isOpen() && pos >= 0 && imageFile.seek(pos);
}

qint64 DiscImage::pos() const
{
    return imageFile.pos();
}

qint64 DiscImage::size() const
{
    return imageFile.size();
}

qint64 DiscImage::read(char *data, qint64 maxSize)
{
    return imageFile.isOpen() ? imageFile.read(data, maxSize) : -1;
}

QByteArray DiscImage::read(qint64 maxSize)
{
    return imageFile.isOpen() ? imageFile.read(maxSize) : QByteArray();
}

qint64 DiscImage::write(const char *data, qint64 maxSize)
{
    return imageFile.isOpen() ? imageFile.write(data, maxSize) : -1;
}

qint64 DiscImage::write(const QByteArray &data)
{
    return write(data.constData(), data.size());
}

void DiscImage::close()
{
    imageFile.close();
}

QString DiscImage::fileName() const
{
    return imageFile.fileName();
}

// ---- Position mapping ----

qint64 DiscImage::isoToRawPos(qint64 isoPos)
{
    if (isoPos < 0)
        return isoPos;
    return (isoPos / UserSize) * SectorSize + HeaderSize + isoPos % UserSize;
}

qint64 DiscImage::rawToIsoPos(qint64 rawPos)
{
    if (rawPos < 0)
        return rawPos;
    return (rawPos / SectorSize) * UserSize + qBound<qint64>(0, rawPos % SectorSize - HeaderSize, UserSize);
}

// ---- Logical stream ----

bool DiscImage::seekIso(qint64 isoPos)
{
    return seekIso(isoPos, &imageFile);
}

qint64 DiscImage::posIso() const
{
    return rawToIsoPos(imageFile.pos());
}

qint64 DiscImage::sizeIso() const
{
    return rawToIsoPos(imageFile.size());
}

qint64 DiscImage::readIso(char *data, qint64 maxSize)
{
    if (maxSize < 0)
        return 0;
    return readIsoFrom(&imageFile, data, maxSize);
}

QByteArray DiscImage::readIso(qint64 maxSize)
{
    return readIsoArray(&imageFile, maxSize);
}

qint64 DiscImage::writeIso(const char *data, qint64 maxSize)
{
    return writeIsoTo(&imageFile, data, maxSize);
}

qint64 DiscImage::writeIso(QByteArray data)
{
    return writeIsoTo(&imageFile, data.constData(), data.size());
}

qint64 DiscImage::posIso(QIODevice *device)
{
    return rawToIsoPos(device->pos());
}

qint64 DiscImage::sizeIso(QIODevice *device)
{
    return rawToIsoPos(device->size());
}

bool DiscImage::seekIso(qint64 isoPos, QIODevice *device)
{
    return device && device->isOpen() && isoPos >= 0 && device->seek(isoToRawPos(isoPos));
}

qint64 DiscImage::readIso(char *data, qint64 maxSize, QIODevice *device)
{
    return readIsoFrom(device, data, maxSize);
}

QByteArray DiscImage::readIso(qint64 maxSize, QIODevice *device)
{
    return readIsoArray(device, maxSize);
}

qint64 DiscImage::writeIso(const char *data, qint64 maxSize, QIODevice *device)
{
    return writeIsoTo(device, data, maxSize);
}

qint64 DiscImage::writeIso(QByteArray data, QIODevice *device)
{
    return writeIsoTo(device, data.constData(), data.size());
}

// ---- Sectors ----

bool DiscImage::seekToSector(quint32 sector)
{
    return seek(qint64(sector) * SectorSize);
}

QByteArray DiscImage::readSectorHeader(quint32 sector)
{
    seekToSector(sector);
    return read(HeaderSize);
}

QByteArray DiscImage::readSectorData(quint32 sector, quint16 maxSize)
{
    seek(qint64(sector) * SectorSize + HeaderSize);
    return read(maxSize);
}

QByteArray DiscImage::readSectorEdcEcc(quint32 sector)
{
    seek(qint64(sector) * SectorSize + UserEnd);
    return read(EdcEccSize);
}

quint8 DiscImage::decToBcd(quint8 value)
{
    return bcd(value);
}

quint8 DiscImage::bcdToDec(quint8 bcd)
{
    return quint8((bcd / 16) * 10 + bcd % 16);
}

QByteArray DiscImage::sectorMsf(quint32 sector)
{
    const quint32 t = sector + 150;
    QByteArray msf(3, '\0');
    msf[0] = char(bcd(t / 4500));
    msf[1] = char(bcd((t / 75) % 60));
    msf[2] = char(bcd(t % 75));
    return msf;
}

QByteArray DiscImage::buildSectorHeader(quint32 sector, quint8 submode, quint8 mode)
{
    QByteArray header(12, char(0xFF));
    header[0] = 0;
    header[11] = 0;
    header += sectorMsf(sector);
    header += char(mode);
    const char subheader[4] = {0, 0, char(submode), 0};
    header.append(subheader, 4);
    header.append(subheader, 4);
    return header;
}

QByteArray DiscImage::blankEdcEcc()
{
    return QByteArray(EdcEccSize, '\0');
}

quint32 DiscImage::sectorCount() const
{
    return volume.volume_space_size;
}

// ---- Volume descriptor and path table ----

qint64 DiscImage::readRawZeroFilled(char *data, qint64 size)
{
    qint64 count = imageFile.read(data, size);
    if (count < 0)
        count = 0;
    std::memset(data + count, 0, size_t(size - count));
    return count;
}

VolumeDescriptor DiscImage::volumeDescriptor(quint8 index)
{
    VolumeDescriptor vd;
    // Fields that receive no bytes stay zero, so a file too short for the descriptor can never pass
    // for an image.
    if (!seek((16 + qint64(index)) * SectorSize + HeaderSize))
        return vd;

    uchar head[156];
    readRawZeroFilled(reinterpret_cast<char *>(head), sizeof head);
    vd.type = head[0];
    std::memcpy(vd.id, head + 1, sizeof vd.id);
    vd.version = head[6];
    vd.unused1 = head[7];
    std::memcpy(vd.system_id, head + 8, sizeof vd.system_id);
    std::memcpy(vd.volume_id, head + 40, sizeof vd.volume_id);
    std::memcpy(vd.unused2, head + 72, sizeof vd.unused2);
    vd.volume_space_size = le32(head + 80);
    vd.volume_space_size2 = le32(head + 84);
    std::memcpy(vd.unused3, head + 88, sizeof vd.unused3);
    vd.volume_set_size = le16(head + 120);
    vd.volume_set_size2 = le16(head + 122);
    vd.volume_sequence_number = le16(head + 124);
    vd.volume_sequence_number2 = le16(head + 126);
    vd.logical_block_size = le16(head + 128);
    vd.logical_block_size2 = le16(head + 130);
    vd.path_table_size = le32(head + 132);
    vd.path_table_size2 = le32(head + 136);
    vd.type_path_table = le32(head + 140);
    vd.opt_type_path_table = le32(head + 144);
    vd.type_path_table2 = le32(head + 148);
    vd.opt_type_path_table2 = le32(head + 152);

    uchar recordHead[RecordHeadSize];
    readRawZeroFilled(reinterpret_cast<char *>(recordHead), sizeof recordHead);
    DirectoryRecord &root = vd.root_directory_record;
    parseRecordHead(recordHead, root);
    QByteArray identifier(qMin<int>(root.length_fi, MaxIdentifierSize), Qt::Uninitialized);
    readRawZeroFilled(identifier.data(), identifier.size());
    root.name = latin1UpToZero(identifier);
    // The tail begins at the next even offset.
    if (imageFile.pos() & 1)
        imageFile.seek(imageFile.pos() + 1);

    char tail[1858];
    readRawZeroFilled(tail, sizeof tail);
    const char *p = tail;
    auto take = [&p](char *field, size_t size) {
        std::memcpy(field, p, size);
        p += size;
    };
    take(vd.volume_set_id, sizeof vd.volume_set_id);
    take(vd.publisher_id, sizeof vd.publisher_id);
    take(vd.preparer_id, sizeof vd.preparer_id);
    take(vd.application_id, sizeof vd.application_id);
    take(vd.copyright_file_id, sizeof vd.copyright_file_id);
    take(vd.abstract_file_id, sizeof vd.abstract_file_id);
    take(vd.bibliographic_file_id, sizeof vd.bibliographic_file_id);
    take(vd.creation_date, sizeof vd.creation_date);
    take(vd.modification_date, sizeof vd.modification_date);
    take(vd.expiration_date, sizeof vd.expiration_date);
    take(vd.effective_date, sizeof vd.effective_date);
    vd.file_structure_version = quint8(*p++);
    vd.reserved1 = quint8(*p++);
    take(vd.application_data, sizeof vd.application_data);
    take(vd.reserved2, sizeof vd.reserved2);
    return vd;
}

QList<PathTable> DiscImage::pathTable(quint32 sector, quint32 size)
{
    QList<PathTable> entries;
    const qint64 start = qint64(sector) * UserSize;
    const qint64 end = start + size;
    if (!seekIso(start))
        return entries;
    while (posIso() < end) {
        PathTable entry;
        entry.position = quint32(posIso());
        uchar head[8];
        // The table may claim more than the image holds: stop at its end.
        if (readIso(reinterpret_cast<char *>(head), sizeof head) != qint64(sizeof head))
            break;
        entry.length_di = head[0];
        entry.extended_attr_record_length = head[1];
        entry.location_extent = le32(head + 2);
        entry.parent_directory_number = le16(head + 6);
        const QByteArray identifier = readIso(entry.length_di);
        if (identifier.size() != entry.length_di)
            break;
        entry.name = latin1UpToZero(identifier);
        if ((entry.length_di & 1) && !seekIso(posIso() + 1))
            break;
        entries.append(entry);
    }
    return entries;
}

// ---- Directory walk ----

QList<DirectoryRecord> DiscImage::readDirectory(quint32 sector, quint32 size)
{
    return readDirectory(sector, size, 0);
}

bool DiscImage::extentWalked(qint64 first, qint64 end) const
{
    // The walked ranges never overlap, so only the neighbours of `first` can meet [first, end).
    auto next = walkedExtents.upperBound(first);
    if (next != walkedExtents.constEnd() && next.key() < end)
        return true;
    if (next != walkedExtents.constBegin()) {
        --next;
        if (next.value() > first)
            return true;
    }
    return false;
}

QList<DirectoryRecord> DiscImage::readDirectory(quint32 sector, quint32 size, int depth)
{
    QList<DirectoryRecord> records;
    // Every sector of the extent, a part-sector included, is marked before anything is read, and
    // an extent that meets a marked sector is not read again: a record leading back to a
    // directory already walked (itself, an ancestor, any other) gives no children. Sectors past
    // the end of the image hold nothing to read and are not counted.
    const qint64 first = sector;
    const qint64 end = qMin(first + (qint64(size) + UserSize - 1) / UserSize, sizeIso() / UserSize);
    if (first >= end || extentWalked(first, end))
        return records;
    walkedExtents.insert(first, end);
    for (qint64 s = first; s < end; ++s)
        walkedSectors.append(int(s));

    const qint64 start = first * UserSize;
    const qint64 stop = start + size;
    if (!seekIso(start))
        return records;
    while (posIso() < stop) {
        const qint64 p = posIso();
        uchar head[RecordHeadSize];
        const qint64 got = readIso(reinterpret_cast<char *>(head), sizeof head);
        if (got <= 0)
            break;
        if (head[0] == 0) {
            // No further record in this sector.
            if (!seekIso((p / UserSize + 1) * UserSize))
                break;
            continue;
        }
        // A record too short to hold its own fields, or cut by the end of the image, ends the
        // directory.
        if (head[0] < MinRecordSize || got < RecordHeadSize)
            break;
        DirectoryRecord record;
        parseRecordHead(head, record);
        if (record.length_fi > MaxIdentifierSize)
            break;
        const QByteArray identifier = readIso(record.length_fi);
        if (identifier.size() != record.length_fi)
            break;
        const QString text = latin1UpToZero(identifier);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
        record.name = semicolon < 0 ? text : text.left(semicolon);
        record.version = semicolon < 0 ? text : text.mid(semicolon + 1);
        record.position = quint32(p);

        // The self record (empty name) and the parent record (character 1) are never entered.
        if (record.isDirectory() && !record.name.isEmpty() && record.name != QString(QChar(1)) &&
            depth < MaxDirectoryDepth)
            record.children = readDirectory(record.location_extent, record.data_length, depth + 1);
        records.append(record);
        if (!seekIso(p + record.length_dr))
            break;
    }
    return records;
}

// ---- Lookups ----

int DiscImage::indexOfFile(const QString &name, const QList<DirectoryRecord> &records)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).name == name)
            return i;
    }
    return -1;
}

bool DiscImage::searchFile(const QString &path, DirectoryRecord &record) const
{
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return false;
    QList<DirectoryRecord> current = rootRecords;
    for (const QString &component : components) {
        const int index = indexOfFile(component, current);
        if (index < 0)
            return false;
        record = current.at(index);
        current = record.children;
    }
    return true;
}

QByteArray DiscImage::file(const QString &path, quint32 maxSize)
{
    DirectoryRecord record;
    if (!searchFile(path, record) || record.isDirectory())
        return QByteArray();
    qint64 count = maxSize == 0 ? record.data_length : qMin(maxSize, record.data_length);
    // The recorded extent is held to what the image really holds, so a crafted length never
    // becomes a huge allocation and a crafted location never wraps onto another part of the image.
    const qint64 start = qint64(record.location_extent) * UserSize;
    count = qMin(count, sizeIso() - start);
    QByteArray data;
    if (count > 0 && seekIso(start))
        data = readIso(count);
    // A file found gives a non-null array, empty when nothing could be read.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

QList<DirectoryRecord> DiscImage::rootDirectory() const
{
    return rootRecords;
}

bool DiscImage::fileLocation(const QString &path, quint32 &sector, quint32 &size) const
{
    DirectoryRecord record;
    if (!searchFile(path, record))
        return false;
    sector = record.location_extent;
    size = record.data_length;
    return true;
}

quint32 DiscImage::extraSectors(const QString &path, quint32 size) const
{
    DirectoryRecord record;
    if (!searchFile(path, record))
        return 0;
    return quint32(size - record.data_length) >> 11;
}

bool DiscImage::seekFile(const QString &path)
{
    DirectoryRecord record;
    if (!searchFile(path, record))
        return false;
    return seekIso(qint64(record.location_extent) * UserSize);
}

// ---- Extraction ----

bool DiscImage::extractFile(const QString &path, const QString &destination, quint32 maxSize)
{
    DirectoryRecord record;
    if (!searchFile(path, record) || record.isDirectory())
        return false;
    if (!imageFile.isOpen())
        return false;
    const qint64 count = maxSize == 0 ? record.data_length : qMin(maxSize, record.data_length);

    // A link standing where the file goes is never followed: it could lead anywhere.
    const QFileInfo info(destination);
    if (info.isSymLink() || info.isDir())
        return false;
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    seekIso(qint64(record.location_extent) * UserSize);
    char buffer[10000];
    qint64 copied = 0;
    bool ok = true;
    while (copied < count) {
        const qint64 got = readIso(buffer, qMin<qint64>(count - copied, sizeof buffer));
        if (got < 0) {
            ok = false;
            break;
        }
        // The image ends before the extent does: keep what it holds.
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            ok = false;
            break;
        }
        copied += got;
    }
    if (!out.flush())
        ok = false;
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

void DiscImage::extractDirectory(const QString &destination, const QList<DirectoryRecord> &records,
                                 const QString &dirPath)
{
    const QString base = QFileInfo(destination).absoluteFilePath() + QLatin1Char('/');
    const QList<DirectoryRecord> list = records;
    for (const DirectoryRecord &record : list) {
        QCoreApplication::processEvents();
        const QString &name = record.name;
        // Names that would lead out of the destination are never written.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
            continue;
        const QString pathInImage = dirPath.isEmpty() ? name : dirPath + QLatin1Char('/') + name;
        const QString target = base + name;
        if (!record.isDirectory()) {
            extractFile(pathInImage, target, 0);
            continue;
        }
        if (name.isEmpty() || name == QString(QChar(1)))
            continue;
        if (QFileInfo(target).isSymLink())
            continue;
        QDir().mkdir(target);
        extractDirectory(target, record.children, pathInImage);
    }
}

void DiscImage::extractAll(const QString &destination)
{
    extractDirectory(destination, rootRecords, QString());
}

// ---- Dumps ----

QString DiscImage::directoryRecordToString(DirectoryRecord record)
{
    const quint8 *date = record.recording_date;
    QString text = QStringLiteral("struct DirectoryRecord {\n");
    text += line("length_dr", QString::number(record.length_dr));
    text += line("extended_attr_record_length", QString::number(record.extended_attr_record_length));
    text += line("location_extent", QString::number(record.location_extent));
    text += line("location_extent2", QString::number(qbswap(record.location_extent2)));
    text += line("data_length", QString::number(record.data_length));
    text += line("data_length2", QString::number(qbswap(record.data_length2)));
    text += QStringLiteral("\t %3/%2/%1 %4:%5:%6 [GMT%7]\n")
                .arg(twoDigits(date[0]), twoDigits(date[1]), twoDigits(date[2]), twoDigits(date[3]), twoDigits(date[4]),
                     twoDigits(date[5]), gmtOffset(qint8(date[6])));
    text += line("file_flags", QString::number(record.file_flags, 2).rightJustified(8, QLatin1Char('0')));
    text += line("file_unit_size", QString::number(record.file_unit_size));
    text += line("interleave_grap_size", QString::number(record.interleave_grap_size));
    text += line("volume_sequence_number", QString::number(record.volume_sequence_number));
    text += line("volume_sequence_number2", QString::number(qbswap(record.volume_sequence_number2)));
    text += line("length_fi", QString::number(record.length_fi));
    text += line("name", record.name);
    text += QLatin1Char('}');
    return text;
}

QString DiscImage::pathTableToString(const PathTable &entry, bool bigEndian)
{
    const quint32 location = bigEndian ? qbswap(entry.location_extent) : entry.location_extent;
    const quint16 parent = bigEndian ? qbswap(entry.parent_directory_number) : entry.parent_directory_number;
    QString text = QStringLiteral("struct PathTable {\n");
    text += line("length_di", QString::number(entry.length_di));
    text += line("extended_attr_record_length", QString::number(entry.extended_attr_record_length));
    text += line("location_extent", QString::number(location));
    text += line("parent_directory_number", QString::number(parent));
    text += line("name", entry.name);
    text += QLatin1Char('}');
    return text;
}

QString DiscImage::volumeDescriptorToString(const VolumeDescriptor &vd)
{
    QString text = QStringLiteral("struct VolumeDescriptor {\n");
    text += line("type", QString::number(vd.type, 16).rightJustified(2, QLatin1Char('0')));
    text += line("id", charField(vd.id, sizeof vd.id));
    text += line("version", QString::number(vd.version));
    // A set terminator carries nothing more.
    if (vd.type != 255) {
        text += line("system_id", charField(vd.system_id, sizeof vd.system_id));
        text += line("volume_id", charField(vd.volume_id, sizeof vd.volume_id));
        text += line("volume_space_size", QString::number(vd.volume_space_size));
        text += line("volume_space_size2", QString::number(qbswap(vd.volume_space_size2)));
        text += line("volume_set_size", QString::number(vd.volume_set_size));
        text += line("volume_set_size2", QString::number(qbswap(vd.volume_set_size2)));
        text += line("volume_sequence_number", QString::number(vd.volume_sequence_number));
        text += line("volume_sequence_number2", QString::number(qbswap(vd.volume_sequence_number2)));
        text += line("logical_block_size", QString::number(vd.logical_block_size));
        text += line("logical_block_size2", QString::number(qbswap(vd.logical_block_size2)));
        text += line("path_table_size", QString::number(vd.path_table_size));
        text += line("path_table_size2", QString::number(qbswap(vd.path_table_size2)));
        text += line("type_path_table", QString::number(vd.type_path_table));
        text += line("opt_type_path_table", QString::number(vd.opt_type_path_table));
        text += line("type_path_table2", QString::number(qbswap(vd.type_path_table2)));
        text += line("opt_type_path_table2", QString::number(qbswap(vd.opt_type_path_table2)));
        text += QStringLiteral("\t ====================\n");
        text += directoryRecordToString(vd.root_directory_record);
        text += QStringLiteral("\t ====================\n");
        text += line("volume_set_id", charField(vd.volume_set_id, sizeof vd.volume_set_id));
        text += line("publisher_id", charField(vd.publisher_id, sizeof vd.publisher_id));
        text += line("preparer_id", charField(vd.preparer_id, sizeof vd.preparer_id));
        text += line("application_id", charField(vd.application_id, sizeof vd.application_id));
        text += line("copyright_file_id", charField(vd.copyright_file_id, sizeof vd.copyright_file_id));
        text += line("abstract_file_id", charField(vd.abstract_file_id, sizeof vd.abstract_file_id));
        text += line("bibliographic_file_id", charField(vd.bibliographic_file_id, sizeof vd.bibliographic_file_id));
        text += line("creation_date", volumeDateToString(QByteArray(vd.creation_date, sizeof vd.creation_date)));
        text += line("file_structure_version", QString::number(vd.file_structure_version));
        text += line("application_data",
                     QString::fromLatin1(QByteArray(vd.application_data, sizeof vd.application_data).toHex()));
    }
    text += QLatin1Char('}');
    return text;
}

QString DiscImage::volumeDateToString(QByteArray date)
{
    auto piece = [&date](int from, int size) { return latin1UpToZero(date.mid(from, size)); };
    const qint8 offset = date.size() > 16 ? qint8(date.at(16)) : qint8(0);
    return QStringLiteral("%1/%2/%3 %4:%5:%6 (%7ms) [GMT%8]")
        .arg(piece(6, 2), piece(4, 2), piece(0, 4), piece(8, 2), piece(10, 2), piece(12, 2), piece(14, 2),
             gmtOffset(offset));
}

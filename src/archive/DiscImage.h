#pragma once

#include "archive/DirectoryRecord.h"
#include "archive/PathTable.h"
#include "archive/VolumeDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

// Reader of a PlayStation disc image: a file of raw 2352-byte CD-ROM XA sectors (24 header bytes,
// 2048 user bytes, 280 bytes of EDC/ECC) carrying one ISO 9660 volume. Above the sector layer
// everything positions and reads in "logical" positions, the stream of the sectors' user areas, in
// which ISO 9660 block n begins at n * 2048. The whole directory tree is read when the image is
// opened; later lookups work on that tree in memory.
class DiscImage
{
public:
    static constexpr qint64 SectorSize = 2352;
    static constexpr qint64 HeaderSize = 24;
    static constexpr qint64 UserSize = 2048;
    static constexpr qint64 EdcEccSize = 280;
    // Directories nested deeper than this are kept without their contents.
    static constexpr int MaxDirectoryDepth = 64;

    explicit DiscImage(const QString &path);
    ~DiscImage();
    DiscImage(const DiscImage &) = delete;
    DiscImage &operator=(const DiscImage &) = delete;

    // 0 on success, 1 when the file cannot be opened in `mode`, 2 when it is not a raw-sector image
    // of one ISO 9660 volume (the file is then closed again).
    quint8 open(QIODevice::OpenMode mode);

    // Raw access to the image file.
    bool seek(qint64 pos);
    qint64 pos() const;
    qint64 size() const;
    qint64 read(char *data, qint64 maxSize);
    QByteArray read(qint64 maxSize);
    qint64 write(const char *data, qint64 maxSize);
    qint64 write(const QByteArray &data);
    void close();
    QString fileName() const;

    // Mapping between raw positions in the file and logical positions.
    static qint64 isoToRawPos(qint64 isoPos);
    static qint64 rawToIsoPos(qint64 rawPos);

    // The logical stream of the image file.
    bool seekIso(qint64 isoPos);
    qint64 posIso() const;
    qint64 sizeIso() const;
    qint64 readIso(char *data, qint64 maxSize);
    QByteArray readIso(qint64 maxSize);
    qint64 writeIso(const char *data, qint64 maxSize);
    qint64 writeIso(QByteArray data);

    // The same on any open device.
    static qint64 posIso(QIODevice *device);
    static qint64 sizeIso(QIODevice *device);
    static bool seekIso(qint64 isoPos, QIODevice *device);
    static qint64 readIso(char *data, qint64 maxSize, QIODevice *device);
    static QByteArray readIso(qint64 maxSize, QIODevice *device);
    static qint64 writeIso(const char *data, qint64 maxSize, QIODevice *device);
    static qint64 writeIso(QByteArray data, QIODevice *device);

    // Raw reads by sector number.
    bool seekToSector(quint32 sector);
    QByteArray readSectorHeader(quint32 sector);
    QByteArray readSectorData(quint32 sector, quint16 maxSize);
    QByteArray readSectorEdcEcc(quint32 sector);

    // Sector building.
    static quint8 decToBcd(quint8 value);
    static quint8 bcdToDec(quint8 bcd);
    static QByteArray sectorMsf(quint32 sector);
    static QByteArray buildSectorHeader(quint32 sector, quint8 submode, quint8 mode);
    static QByteArray blankEdcEcc();

    // The volume size in sectors of the descriptor read by the last open.
    quint32 sectorCount() const;

    // ISO 9660 records.
    VolumeDescriptor volumeDescriptor(quint8 index = 0);
    QList<PathTable> pathTable(quint32 sector, quint32 size);
    QList<DirectoryRecord> readDirectory(quint32 sector, quint32 size);

    // Lookups in the tree read by open. Paths are relative to the root, separated by '/', matched
    // case-sensitively and written without the ";version" suffix.
    bool searchFile(const QString &path, DirectoryRecord &record) const;
    QByteArray file(const QString &path, quint32 maxSize = 0);
    static int indexOfFile(const QString &name, const QList<DirectoryRecord> &records);
    QList<DirectoryRecord> rootDirectory() const;
    bool fileLocation(const QString &path, quint32 &sector, quint32 &size) const;
    quint32 extraSectors(const QString &path, quint32 size) const;
    bool seekFile(const QString &path);

    // Copies of the image's files into local folders.
    bool extractFile(const QString &path, const QString &destination, quint32 maxSize = 0);
    void extractDirectory(const QString &destination, const QList<DirectoryRecord> &records,
                          const QString &dirPath = QString());
    void extractAll(const QString &destination);

    // Text dumps of the records.
    static QString directoryRecordToString(DirectoryRecord record);
    static QString pathTableToString(const PathTable &entry, bool bigEndian);
    static QString volumeDescriptorToString(const VolumeDescriptor &descriptor);
    static QString volumeDateToString(QByteArray date);

private:
    QList<DirectoryRecord> readDirectory(quint32 sector, quint32 size, int depth);
    bool extentWalked(qint64 first, qint64 end) const;
    qint64 readRawZeroFilled(char *data, qint64 size);

    QFile imageFile;
    VolumeDescriptor volume;
    QList<DirectoryRecord> rootRecords;
    // Sectors of the directory extents already walked.
    QList<int> walkedSectors;
    // The same sectors as [first, end) ranges by first sector, for a quick overlap test.
    QMap<qint64, qint64> walkedExtents;
};

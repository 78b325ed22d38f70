#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Builds PlayStation-style disc images for tests: ISO 9660 volumes laid out by hand, sector by
// sector, for the crafted cases, or mastered by a real tool (genisoimage, xorriso) from a folder;
// either way wrapped into raw 2352-byte Mode 2 Form 1 sectors.
class DiscImageBuilder
{
public:
    static constexpr int UserSize = 2048;
    static constexpr int RawSectorSize = 2352;
    // What the EDC/ECC block of a wrapped sector is filled with: not zero, so that a reader that
    // lets those bytes into a file's data is caught.
    static constexpr char EdcEccFill = char(0xEC);

    explicit DiscImageBuilder(int sectors = 0);

    int sectorCount() const { return int(m_iso.size() / UserSize); }
    // Grows the volume to at least `sectors` sectors of zeros.
    void ensureSectors(int sectors);
    // Writes `bytes` at a logical offset, growing the volume as needed.
    void write(qint64 logicalOffset, const QByteArray &bytes);
    void writeSector(quint32 sector, const QByteArray &bytes, int offset = 0)
    {
        write(qint64(sector) * UserSize + offset, bytes);
    }

    // A primary volume descriptor in sector 16 and a set terminator in sector 17. The volume size
    // is the sector count at wrapping time unless `volumeSpaceSize` is given.
    void setPrimaryDescriptor(quint32 rootExtent, quint32 rootLength, qint64 volumeSpaceSize = -1);

    // The 2048-byte-sector volume and its raw-sector form.
    QByteArray iso() const;
    QByteArray raw() const;
    bool saveRaw(const QString &path) const;

    // One directory record. Its length is 33 + identifier, padded to even, plus `systemUse`, unless
    // `lengthDr` (at least 1) is given: the record is then cut or zero-padded to that length.
    static QByteArray record(const QByteArray &identifier, quint32 extent, quint32 length, quint8 flags,
                             int lengthDr = -1, const QByteArray &systemUse = QByteArray());
    // The self and parent records of a directory.
    static QByteArray selfRecord(quint32 extent, quint32 length);
    static QByteArray parentRecord(quint32 extent, quint32 length);
    // Lays records out like a mastering tool: a record never crosses a sector boundary; the rest of
    // a sector is zero. The result is a whole number of sectors.
    static QByteArray directory(const QList<QByteArray> &records);

    // A primary descriptor's 2048 bytes.
    static QByteArray primaryDescriptor(quint32 volumeSpaceSize, quint32 rootExtent, quint32 rootLength);
    // 2048-byte sectors into raw 2352-byte Mode 2 Form 1 sectors (a trailing part-sector is padded
    // with zeros).
    static QByteArray wrapSectors(const QByteArray &iso);

    // The path of a mastering tool ("genisoimage" or "xorriso"), empty when it is not installed.
    static QString findTool(const QString &tool);
    // Masters the folder `tree` into a 2048-byte-sector ISO file with `tool` (ISO 9660 names of up
    // to 31 characters, no relocation of deep folders) plus `extraArguments`.
    static bool master(const QString &tool, const QString &tree, const QString &isoPath,
                       const QStringList &extraArguments = QStringList(), QString *errors = nullptr);
    // The same, wrapped into raw sectors at `rawPath`.
    static bool masterRaw(const QString &tool, const QString &tree, const QString &rawPath,
                          const QStringList &extraArguments = QStringList(), QString *errors = nullptr);

private:
    QByteArray m_iso;
    bool m_hasDescriptor = false;
    quint32 m_rootExtent = 0;
    quint32 m_rootLength = 0;
    qint64 m_volumeSpaceSize = -1;
};

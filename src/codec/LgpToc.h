#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <functional>

class QIODevice;

// The table of contents of an LGP archive: the record count at byte 12 and the 27-byte records
// that follow it (name, offset of the entry's header, three bytes kept as they are). Only reads.
class LgpToc
{
public:
    static constexpr qint64 CountPos = 12;
    static constexpr qint64 TablePos = 16;
    static constexpr qint64 RecordSize = 27;
    static constexpr int NameSize = 20;
    static constexpr qint64 EntryHeaderSize = 24; // name, then the u32 length of the data

    struct Record
    {
        QString name;     // Latin-1, up to the first NUL of its 20 bytes
        quint32 offset;   // where the entry's header begins
        QByteArray extra; // the record's last 3 bytes, uninterpreted
    };

    // Reads the count and, in one read, the whole records that both the count and the device allow.
    // The count is bounded by the device's size before anything is read or reserved, so a negative or
    // oversized count costs nothing. Returns false when the count itself cannot be read.
    bool read(QIODevice *device);

    // The count as stored, taken as a signed value.
    qint32 count() const { return m_count; }
    // The records read, in table order: at most count(), fewer when the device ends sooner. Made on
    // the first call: a listing reads the table through size(), nameAt() and offsetAt() instead, and
    // makes a name only for what it lists.
    const QList<Record> &records() const;
    // The number of records read, and record i's name bytes (up to the first NUL) and offset.
    qsizetype size() const { return m_size; }
    QLatin1StringView nameAt(qsizetype i) const { return nameView(m_table.constData() + RecordSize * i); }
    quint32 offsetAt(qsizetype i) const
    {
        return qFromLittleEndian<quint32>(m_table.constData() + RecordSize * i + NameSize);
    }
    // True when the count is at least 1 and all its records were read.
    bool isComplete() const { return m_count > 0 && m_size == m_count; }
    // The records' bytes as read.
    const QByteArray &tableBytes() const { return m_table; }

    // Where an entry that was listed at `listedAt` under a record's name lies in a table as it is now,
    // given the offsets of the records of that name there: `listedAt` while one of them
    // still points there and `bears` tells that the header there names the entry as listed; else the
    // one other place where both hold. -1 when there is none, or more than one: the entry can't be
    // told any more, and nothing may be read or written for it by another's place.
    static qint64 findEntry(const QList<quint32> &offsets, quint32 listedAt, const std::function<bool(quint32)> &bears);

    // Number of whole records that a file of `fileSize` bytes can hold after its count.
    static qint64 recordsThatFit(qint64 fileSize);
    // A name field of `size` bytes as Latin-1 text up to its first NUL byte (all of it when none).
    static QString decodeName(const char *data, int size = NameSize) { return QString(nameView(data, size)); }
    // The same name as a view of the bytes.
    static QLatin1StringView nameView(const char *data, int size = NameSize)
    {
        return QLatin1StringView(data, qstrnlen(data, uint(size)));
    }

private:
    qint32 m_count = 0;
    qsizetype m_size = 0;   // whole records in m_table
    QByteArray m_table;     // the records' bytes as read
    mutable QList<Record> m_records;
    mutable bool m_decoded = false;
};

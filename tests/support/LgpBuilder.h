#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds a small LGP archive in memory: 12-byte header, record count, 27-byte table-of-contents
// records, the bytes between the table and the data, the entries (24-byte header, then data) and
// trailing bytes. By default every record names its own entry, entries follow each other in record
// order without gaps, and the stored count is the number of records.
class LgpBuilder
{
public:
    // Adds an entry and a record that points at it; returns the record's index.
    int addEntry(const QByteArray &name, const QByteArray &data);
    // Same, with a table name that differs from the entry header's name.
    int addEntry(const QByteArray &tocName, const QByteArray &headerName, const QByteArray &data);
    // Adds a record that points at the entry of record `target` (two records, one entry).
    int addAlias(const QByteArray &tocName, int target);
    // A record whose offset is stored as given, pointing at no entry built here.
    int addRawRecord(const QByteArray &tocName, quint32 offset);

    // The last three bytes of record `index` (zero by default).
    void setExtra(int index, const QByteArray &threeBytes);
    // Bytes placed after the entry of record `index` that belong to no entry.
    void setGapAfter(int index, const QByteArray &gap);
    // Lays the entries out in this order of records (each entry once); default: record order.
    void setEntryOrder(const QList<int> &order);

    void setHeader(const QByteArray &twelveBytes) { m_header = twelveBytes; }
    void setBetweenTables(const QByteArray &bytes) { m_between = bytes; }
    void setTrailer(const QByteArray &bytes) { m_trailer = bytes; }
    // Stores this count instead of the number of records (the records are still all written).
    void setStoredCount(qint32 count);

    QByteArray build() const;
    bool writeTo(const QString &path) const;

    // Offset of the entry header named by record `index` in the archive that build() returns.
    quint32 offsetOf(int index) const;
    // Offset at which the data of record `index`'s entry begins.
    quint32 dataOffsetOf(int index) const { return offsetOf(index) + 24; }
    int recordCount() const { return int(m_records.size()); }

    // A 20-byte name field: the name, NUL-filled (cut at 20 bytes).
    static QByteArray nameField(const QByteArray &name);

private:
    struct Entry
    {
        QByteArray headerName;
        QByteArray data;
        QByteArray gapAfter;
    };
    struct Record
    {
        QByteArray tocName;
        int entry = -1;        // index in m_entries, or -1 for a raw offset
        quint32 rawOffset = 0; // when entry is -1
        QByteArray extra = QByteArray(3, '\0');
    };

    QList<quint32> entryOffsets() const;

    QByteArray m_header = QByteArray("\0\0SQUARESOFT", 12);
    QByteArray m_between;
    QByteArray m_trailer;
    bool m_countSet = false;
    qint32 m_count = 0;
    QList<Entry> m_entries;
    QList<Record> m_records;
    QList<int> m_order; // entry indices in layout order; empty: creation order
};

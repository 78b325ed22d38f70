#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class QIODevice;
class ReplacingFile;

// Rewrites an existing LGP archive: reads and checks its layout, takes new data for some entries, and
// writes the new archive. The front (header, count, table of contents with the new offsets, the
// tables before the data) keeps its place; the entries follow back to back in the order of their old
// offsets, each written once however many records point at it; the bytes after the last entry come
// last. Entries that get no new data are copied byte for byte.
class LgpRewriter
{
public:
    static constexpr quint32 MaxRecords = 1000;

    // The results, numbered as those of FieldArchive::save.
    enum Result : quint8 {
        Ok = 0,
        WriteFailed = 2,   // the new file could not be written whole
        SourceDamaged = 3, // an entry's header or data runs past the end of the source, or a read failed
        Refused = 5,       // count 0 or above MaxRecords, a table that overlaps the data, or offsets past 4 GiB
    };

    struct Entry
    {
        quint32 offset = 0;   // of the entry's header in the source
        quint32 length = 0;   // of its data in the source
        QString name;         // the header's name, Latin-1 up to its first NUL
        QByteArray nameField; // the header's 20 name bytes as stored
        QList<int> records;   // the table records that point at it, in table order
    };

    // `source` is open for reading and seekable; it is only read.
    explicit LgpRewriter(QIODevice *source);

    // Reads the count, the table of contents and every entry header, each bounded by the source's size.
    quint8 readLayout();
    // After readLayout() gave SourceDamaged because an entry's header or data runs past the end of the
    // source: the name of the first record that points at that entry (the first such entry in the
    // file). Empty otherwise: the table did not read, or a read failed.
    const QString &cutEntry() const { return m_cutEntry; }

    quint32 recordCount() const { return m_count; }
    // One entry per distinct offset of the table, in ascending offset.
    const QList<Entry> &entries() const { return m_entries; }
    // The entry whose header lies at `offset`, or -1.
    int indexOf(quint32 offset) const { return m_byOffset.value(offset, -1); }
    // The entry of a row listed at `listedAt` under the record `record` with the header name `header`,
    // in the archive as it is now (LgpToc::findEntry), or -1.
    int entryOf(const QString &record, const QString &header, quint32 listedAt) const;
    // The stored data of an entry; empty when it cannot be read whole.
    QByteArray readData(int entry) const;

    // Replaces the data of an entry in the archive to be written.
    void replaceData(int entry, const QByteArray &data);
    bool isReplaced(int entry) const { return m_newData.contains(entry); }

    // Computes where every entry goes and the size of the new archive; Refused when an entry would
    // begin past what a 32-bit offset holds.
    quint8 layOut();
    quint32 newOffset(int entry) const { return m_newOffsets.at(entry); }
    qint64 newSize() const { return m_newSize; }

    // Writes the new archive into `out` (opened, not committed); `afterEntry` runs after each entry
    // with the entry's index. WriteFailed or SourceDamaged stop it at once.
    quint8 write(ReplacingFile &out, const std::function<void(int)> &afterEntry = {}) const;

private:
    QIODevice *m_source;
    qint64 m_sourceSize = 0;
    quint32 m_count = 0;
    QByteArray m_table; // the records as stored
    QList<int> m_entryOfRecord;
    QList<Entry> m_entries;
    QHash<quint32, int> m_byOffset;
    quint32 m_dataStart = 0;
    qint64 m_lastEnd = 0; // end of the entry with the highest offset
    QMap<int, QByteArray> m_newData;
    QList<quint32> m_newOffsets;
    qint64 m_newSize = -1;
    QString m_cutEntry;
};

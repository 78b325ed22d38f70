/*
 * Handles an LGP table in two stages: read() fetches the raw record bytes once, and records()
 * turns them into a list on first request. Both work on the same members, so a new read() also
 * discards the list made before. findEntry() uses nothing but its arguments.
 */
#include "codec/LgpToc.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

qint64 LgpToc::recordsThatFit(qint64 fileSize)
{
    if (fileSize <= TablePos)
        return 0;
    // Integer division drops a partial record: a 100-byte file leaves 84 bytes here, which hold 3
    // records.
    return (fileSize - TablePos) / RecordSize;
}

bool LgpToc::read(QIODevice *device)
{
    // Reset before the first early return, so that a failed read leaves an empty table, not the
    // previous one.
    m_count = 0;
    m_size = 0;
    m_table.clear();
    m_records.clear();
    m_decoded = false;

    if (!device || !device->seek(CountPos))
        return false;
    char countBytes[4];
    if (device->read(countBytes, 4) != 4)
        return false;
    m_count = qFromLittleEndian<qint32>(countBytes);
    if (m_count <= 0)
        return true;

    const qint64 wanted = std::min<qint64>(m_count, recordsThatFit(device->size()));
    if (wanted <= 0)
        return true;
    m_table = device->read(wanted * RecordSize);
    // A short read can end inside a record; only whole ones count.
    m_size = std::min<qint64>(wanted, m_table.size() / RecordSize);
    return true;
}

const QList<LgpToc::Record> &LgpToc::records() const
{
    if (m_decoded)
        return m_records;
    m_decoded = true;
    m_records.reserve(m_size);
    const char *p = m_table.constData();
    for (qsizetype i = 0; i < m_size; ++i, p += RecordSize) {
        Record &record = m_records.emplaceBack();
        record.name = decodeName(p);
        record.offset = qFromLittleEndian<quint32>(p + NameSize);
        // Records mostly repeat their neighbour's three bytes: those share one copy.
        if (i > 0 && std::memcmp(p - RecordSize + NameSize + 4, p + NameSize + 4, 3) == 0)
            record.extra = m_records.at(i - 1).extra;
        else
            record.extra = QByteArray(p + NameSize + 4, 3);
    }
    return m_records;
}

qint64 LgpToc::findEntry(const QList<quint32> &offsets, quint32 listedAt, const std::function<bool(quint32)> &bears)
{
    if (offsets.contains(listedAt) && bears(listedAt))
        return listedAt;
    qint64 found = -1;
    for (const quint32 offset : offsets) {
        // Skipping an offset equal to found keeps two records with the same offset from counting
        // as two candidates.
        if (offset == listedAt || offset == found || !bears(offset))
            continue;
        if (found >= 0)
            return -1;
        found = offset;
    }
    return found;
}

/*
 * Builds a new LGP archive from an open source by copying it piece by piece and swapping in queued
 * data. readLayout() turns the table into entries sorted by offset, and their index in that list
 * is the key the other methods share. replaceData() queues bytes under such an index, layOut()
 * derives the new offsets and total size from the queue, and write() streams the result to match.
 * write() refuses until layOut() has succeeded, and a later replaceData() or readLayout() voids
 * that layout again.
 */
#include "archive/LgpRewriter.h"

#include "archive/ReplacingFile.h"
#include "codec/LgpToc.h"

#include <QIODevice>
#include <QtEndian>

namespace {
constexpr qint64 MaxOffset = 0xFFFFFFFFLL;
// Bound of 4 MiB on joining entries into one copy; a single larger entry still goes in one piece.
constexpr qint64 MaxRun = 4 << 20;

QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}
} // namespace

LgpRewriter::LgpRewriter(QIODevice *source) : m_source(source) {}

// m_count is set last, so recordCount() stays 0 after a failure, even though some entries may
// already be listed.
quint8 LgpRewriter::readLayout()
{
    m_count = 0;
    m_table.clear();
    m_entryOfRecord.clear();
    m_entries.clear();
    m_byOffset.clear();
    m_newData.clear();
    m_newOffsets.clear();
    // A negative size marks that no layout is valid, which write() tests.
    m_newSize = -1;
    m_cutEntry.clear();

    if (!m_source || !m_source->isReadable())
        return SourceDamaged;
    m_sourceSize = m_source->size();

    char countBytes[4];
    // A source too short to hold the count gives Refused, not SourceDamaged.
    if (!m_source->seek(LgpToc::CountPos) || m_source->read(countBytes, 4) != 4)
        return Refused;
    const quint32 count = qFromLittleEndian<quint32>(countBytes);
    if (count == 0 || count > MaxRecords)
        return Refused;

    const qint64 tableEnd = LgpToc::TablePos + LgpToc::RecordSize * count;
    if (tableEnd > m_sourceSize)
        return SourceDamaged;
    m_table = m_source->read(LgpToc::RecordSize * count);
    if (m_table.size() != LgpToc::RecordSize * count)
        return SourceDamaged;

    // One entry per distinct offset, in ascending order; records that share an offset share it.
    QMap<quint32, QList<int>> recordsByOffset;
    for (quint32 i = 0; i < count; ++i) {
        const char *record = m_table.constData() + LgpToc::RecordSize * i;
        recordsByOffset[qFromLittleEndian<quint32>(record + LgpToc::NameSize)].append(int(i));
    }
    // firstKey() needs a non-empty map, which the refusal of a zero count ensures.
    m_dataStart = recordsByOffset.firstKey();
    // Rewriting the front would overwrite the first entries.
    if (m_dataStart < tableEnd)
        return Refused;

    m_entryOfRecord = QList<int>(int(count), -1);
    for (auto it = recordsByOffset.cbegin(); it != recordsByOffset.cend(); ++it) {
        Entry entry;
        entry.offset = it.key();
        entry.records = it.value();
        // An entry that runs past the end is told by its first record's name.
        const auto cut = [this, &entry] {
            m_cutEntry = LgpToc::decodeName(m_table.constData() + LgpToc::RecordSize * entry.records.first());
            return SourceDamaged;
        };
        char header[LgpToc::EntryHeaderSize];
        // Widened to 64 bits first: an offset near 4 GiB plus the header would wrap in 32 bits and
        // pass the test.
        if (qint64(entry.offset) + LgpToc::EntryHeaderSize > m_sourceSize)
            return cut();
        if (!m_source->seek(entry.offset) || m_source->read(header, LgpToc::EntryHeaderSize) != LgpToc::EntryHeaderSize)
            return SourceDamaged;
        entry.nameField = QByteArray(header, LgpToc::NameSize);
        entry.name = LgpToc::decodeName(header);
        entry.length = qFromLittleEndian<quint32>(header + LgpToc::NameSize);
        const qint64 end = qint64(entry.offset) + LgpToc::EntryHeaderSize + entry.length;
        if (end > m_sourceSize)
            return cut();
        m_lastEnd = end;
        const int index = int(m_entries.size());
        for (int record : entry.records)
            m_entryOfRecord[record] = index;
        m_byOffset.insert(entry.offset, index);
        m_entries.append(entry);
    }
    m_count = count;
    return Ok;
}

// Needs a readLayout() that returned Ok, since after a failure the record map can still hold -1.
// Several records may bear the same name, so all their offsets are gathered as candidates and the
// header name helps tell them apart.
int LgpRewriter::entryOf(const QString &record, const QString &header, quint32 listedAt) const
{
    QList<quint32> offsets;
    for (int i = 0; i < m_entryOfRecord.size(); ++i) {
        if (LgpToc::nameView(m_table.constData() + LgpToc::RecordSize * i) == record)
            offsets.append(m_entries.at(m_entryOfRecord.at(i)).offset);
    }
    const qint64 offset = LgpToc::findEntry(offsets, listedAt, [this, &header](quint32 at) {
        const int entry = indexOf(at);
        return entry >= 0 && m_entries.at(entry).name == header;
    });
    return offset < 0 ? -1 : indexOf(quint32(offset));
}

// Reads the source's bytes even when the entry has been replaced, and moves the source's position.
// An entry of length 0 gives the same empty result as a failed read.
QByteArray LgpRewriter::readData(int entry) const
{
    if (entry < 0 || entry >= m_entries.size())
        return QByteArray();
    const Entry &e = m_entries.at(entry);
    if (!m_source->seek(qint64(e.offset) + LgpToc::EntryHeaderSize))
        return QByteArray();
    QByteArray data = m_source->read(e.length);
    if (data.size() != qint64(e.length))
        return QByteArray();
    return data;
}

// An index out of range is ignored, and a second call for an entry overrides the first.
void LgpRewriter::replaceData(int entry, const QByteArray &data)
{
    if (entry >= 0 && entry < m_entries.size()) {
        m_newData.insert(entry, data);
        m_newSize = -1;
    }
}

// The first entry keeps its offset and gaps between source entries disappear. With a 24-byte
// header, an entry at 1000 holding 100 bytes puts the next at 1124; replaced by 150 bytes, it puts
// it at 1174.
quint8 LgpRewriter::layOut()
{
    m_newOffsets.clear();
    m_newSize = -1;
    if (m_entries.isEmpty())
        return Refused;
    qint64 pos = m_dataStart;
    for (int i = 0; i < m_entries.size(); ++i) {
        // Only the start of an entry has to fit in 32 bits; the last one may end beyond.
        if (pos > MaxOffset) {
            m_newOffsets.clear();
            return Refused;
        }
        m_newOffsets.append(quint32(pos));
        const auto replaced = m_newData.constFind(i);
        pos += LgpToc::EntryHeaderSize +
               (replaced != m_newData.cend() ? qint64(replaced->size()) : qint64(m_entries.at(i).length));
    }
    m_newSize = pos + (m_sourceSize - m_lastEnd);
    return Ok;
}

quint8 LgpRewriter::write(ReplacingFile &out, const std::function<void(int)> &afterEntry) const
{
    if (m_newSize < 0)
        return Refused;
    // Tells a source that could not be read from an output that could not be written.
    auto failure = [&out]() -> quint8 { return out.readFailed() ? SourceDamaged : WriteFailed; };

    // Header and count as they were, then the table with the new offsets.
    if (!out.copyFrom(m_source, 0, LgpToc::TablePos))
        return failure();
    QByteArray table = m_table;
    // Patches just the offset in a copy of the table; records that share an entry receive the same
    // new offset.
    for (int i = 0; i < m_entryOfRecord.size(); ++i)
        qToLittleEndian(m_newOffsets.at(m_entryOfRecord.at(i)),
                        table.data() + LgpToc::RecordSize * i + LgpToc::NameSize);
    if (!out.write(table))
        return failure();
    const qint64 tableEnd = LgpToc::TablePos + table.size();
    if (!out.copyFrom(m_source, tableEnd, m_dataStart - tableEnd))
        return failure();

    // Unchanged entries that follow each other in the source are copied in one piece (up to a
    // bound, so that the caller still hears of progress as the copy goes).
    qint64 runStart = 0;
    qint64 runEnd = 0;
    int runFirst = 0;
    // Copies the pending run, if there is one, then reports the entries from runFirst up to but
    // excluding next. Equal bounds mean an empty run.
    auto flushRun = [&](int next) {
        if (runEnd > runStart && !out.copyFrom(m_source, runStart, runEnd - runStart))
            return false;
        for (int k = runFirst; k < next && afterEntry; ++k)
            afterEntry(k);
        runStart = runEnd = 0;
        runFirst = next;
        return true;
    };
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        const auto replaced = m_newData.constFind(i);
        if (replaced == m_newData.cend()) {
            const qint64 end = qint64(entry.offset) + LgpToc::EntryHeaderSize + entry.length;
            // A run covering 1000 to 1124 takes in an entry at 1124, but one at 1130 starts a new
            // run, so the gap is not copied and the offsets from layOut() hold.
            if (runEnd > runStart && (entry.offset != runEnd || end - runStart > MaxRun) && !flushRun(i))
                return failure();
            if (runEnd == runStart)
                runStart = entry.offset;
            runEnd = end;
            continue;
        }
        // The pending run must go out before the replaced entry to keep the entries in order.
        if (!flushRun(i))
            return failure();
        if (!out.write(entry.nameField) || !out.write(le32(quint32(replaced->size()))) || !out.write(*replaced))
            return failure();
        if (afterEntry)
            afterEntry(i);
        // This entry has been reported already; the next flush must not report it again.
        runFirst = i + 1;
    }
    if (!flushRun(int(m_entries.size())))
        return failure();

    if (!out.copyFrom(m_source, m_lastEnd, m_sourceSize - m_lastEnd))
        return failure();
    // A total that differs from layOut()'s means the offsets in the table cannot be relied on.
    return out.written() == m_newSize ? Ok : WriteFailed;
}

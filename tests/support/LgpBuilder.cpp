/*
 * Collects records and entries separately and turns them into archive bytes only in build(). A
 * record refers to its entry by index, which lets several records share one entry or a raw record
 * have none. Offsets are not stored but computed from the current sizes, gaps and order on each
 * request, so those returned before a further change may no longer hold. Callers use the record
 * indices that the add functions return, and these differ from entry indices once an alias or raw
 * record exists.
 */
#include "support/LgpBuilder.h"

#include <QFile>
#include <QtEndian>

namespace {
void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}
} // namespace

QByteArray LgpBuilder::nameField(const QByteArray &name)
{
    // A name of 20 bytes or more fills the field and has no NUL at its end.
    QByteArray field = name.left(20);
    field.append(QByteArray(20 - field.size(), '\0'));
    return field;
}

int LgpBuilder::addEntry(const QByteArray &name, const QByteArray &data)
{
    return addEntry(name, name, data);
}

int LgpBuilder::addEntry(const QByteArray &tocName, const QByteArray &headerName, const QByteArray &data)
{
    m_entries.append(Entry{headerName, data, QByteArray()});
    Record record;
    record.tocName = tocName;
    record.entry = int(m_entries.size()) - 1;
    m_records.append(record);
    return int(m_records.size()) - 1;
}

int LgpBuilder::addAlias(const QByteArray &tocName, int target)
{
    Record record;
    record.tocName = tocName;
    // The entry index is copied, so an alias of an alias also names the entry itself; for a raw
    // target, the raw offset is what counts.
    record.entry = m_records.at(target).entry;
    record.rawOffset = m_records.at(target).rawOffset;
    m_records.append(record);
    return int(m_records.size()) - 1;
}

int LgpBuilder::addRawRecord(const QByteArray &tocName, quint32 offset)
{
    Record record;
    record.tocName = tocName;
    record.rawOffset = offset;
    m_records.append(record);
    return int(m_records.size()) - 1;
}

void LgpBuilder::setExtra(int index, const QByteArray &threeBytes)
{
    m_records[index].extra = threeBytes.left(3).leftJustified(3, '\0');
}

void LgpBuilder::setGapAfter(int index, const QByteArray &gap)
{
    // The record must have an entry, so a raw one is not allowed here. Aliases share the gap, as
    // it belongs to the entry.
    m_entries[m_records.at(index).entry].gapAfter = gap;
}

void LgpBuilder::setEntryOrder(const QList<int> &order)
{
    // Call this after the last addEntry(): an entry missing from a non-empty order is not written,
    // and its offset stays 0. An empty list brings back the order of creation.
    m_order.clear();
    for (int record : order)
        m_order.append(m_records.at(record).entry);
}

void LgpBuilder::setStoredCount(qint32 count)
{
    // A flag of its own lets any number be stored, 0 and negative ones included.
    m_countSet = true;
    m_count = count;
}

QList<quint32> LgpBuilder::entryOffsets() const
{
    QList<int> order = m_order;
    if (order.isEmpty()) {
        for (int i = 0; i < m_entries.size(); ++i)
            order.append(i);
    }
    QList<quint32> offsets(m_entries.size(), 0);
    // 16 is the header and the count, 27 a record of name, offset and three extra bytes. With two
    // records and entries of 10 and 5 data bytes, the first entry is at 70 and the second at 70 +
    // 24 + 10 = 104.
    quint32 pos = quint32(16 + 27 * m_records.size() + m_between.size());
    for (int entry : order) {
        offsets[entry] = pos;
        pos += quint32(24 + m_entries.at(entry).data.size() + m_entries.at(entry).gapAfter.size());
    }
    return offsets;
}

quint32 LgpBuilder::offsetOf(int index) const
{
    const Record &record = m_records.at(index);
    return record.entry < 0 ? record.rawOffset : entryOffsets().at(record.entry);
}

QByteArray LgpBuilder::build() const
{
    const QList<quint32> offsets = entryOffsets();
    QByteArray out = m_header.left(12).leftJustified(12, '\0');
    appendU32(out, quint32(m_countSet ? m_count : qint32(m_records.size())));
    for (const Record &record : m_records) {
        out.append(nameField(record.tocName));
        appendU32(out, record.entry < 0 ? record.rawOffset : offsets.at(record.entry));
        out.append(record.extra);
    }
    out.append(m_between);

    // The order and the sizes written below must match those in entryOffsets(), or the table would
    // point beside the entries.
    QList<int> order = m_order;
    if (order.isEmpty()) {
        for (int i = 0; i < m_entries.size(); ++i)
            order.append(i);
    }
    for (int index : order) {
        const Entry &entry = m_entries.at(index);
        out.append(nameField(entry.headerName));
        appendU32(out, quint32(entry.data.size()));
        out.append(entry.data);
        out.append(entry.gapAfter);
    }
    out.append(m_trailer);
    return out;
}

bool LgpBuilder::writeTo(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = build();
    // A write that takes fewer bytes than the archive has counts as a failure.
    return file.write(bytes) == bytes.size();
}

/*
 * Reads the two encounter tables of a field file and writes them back. open() finds the section
 * according to the container, checks its bounds and only then fills the tables; save() uses the
 * same offsets, so unedited tables come back byte for byte.
 */
#include "model/EncounterData.h"

#include "model/SectionLocator.h"

#include <QtEndian>

namespace {

// Two single bytes, six normal and four special battle words, and a reserved word: 2 + 12 + 8 + 2.
constexpr int TableSize = 24;

EncounterTable readTable(const uchar *p)
{
    EncounterTable t;
    t.flags = p[0];
    t.rate = p[1];
    for (int i = 0; i < 6; ++i)
        t.normalBattles[i] = qFromLittleEndian<quint16>(p + 2 + 2 * i);
    for (int i = 0; i < 4; ++i)
        t.specialBattles[i] = qFromLittleEndian<quint16>(p + 14 + 2 * i);
    t.reserved = qFromLittleEndian<quint16>(p + 22);
    return t;
}

void writeTable(const EncounterTable &t, uchar *p)
{
    p[0] = t.flags;
    p[1] = t.rate;
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<quint16>(t.normalBattles[i], p + 2 + 2 * i);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint16>(t.specialBattles[i], p + 14 + 2 * i);
    qToLittleEndian<quint16>(t.reserved, p + 22);
}

} // namespace

EncounterData::EncounterData(const QByteArray &fieldData)
{
    // The result is dropped here; isOpen() tells whether the section was read.
    open(fieldData);
}

const EncounterTable *EncounterData::table(quint8 i) const
{
    Q_ASSERT(i < 2);
    // Where assertions are compiled out, the mask still keeps the index inside the array.
    return &tables[i & 1];
}

void EncounterData::setTable(quint8 i, const EncounterTable &table)
{
    Q_ASSERT(i < 2);
    tables[i & 1] = table;
    modified = true;
}

bool EncounterData::open(const QByteArray &fieldData)
{
    SectionLocator::Range range;
    const bool found = SectionLocator::isPC(fieldData) ? SectionLocator::pcSection(fieldData, 7, range)
                                                       : SectionLocator::datSection(fieldData, 6, range);
    // The following section must start inside the data, not at its very end.
    if (!found || range.size() != SectionSize || range.end >= fieldData.size())
        return false;

    const uchar *p = reinterpret_cast<const uchar *>(fieldData.constData()) + range.start;
    tables[0] = readTable(p);
    tables[1] = readTable(p + TableSize);
    // The modified flag is not touched: a caller that imports a section sets it afterwards.
    opened = true;
    return true;
}

QByteArray EncounterData::save() const
{
    QByteArray out(SectionSize, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    writeTable(tables[0], p);
    writeTable(tables[1], p + TableSize);
    return out;
}

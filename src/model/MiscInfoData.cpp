/*
 * Keeps the section as one raw 740-byte buffer and decodes or encodes single fields in place, so
 * bytes that no accessor knows survive from open to save. open finds the section in a PC or DAT
 * field, checks its size and copies it in; the getters and setters then work at fixed offsets,
 * with numbers in little-endian order. save writes as many bytes as `size` says, while savePC
 * writes the whole buffer. Setters of known fields raise the modified flag, which open and the
 * save methods leave alone.
 */
#include "model/MiscInfoData.h"

#include "model/SectionLocator.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int NameSize = 9;
constexpr int ControlPos = 9;
// The tables follow each other without gaps: 56 + 12 * 24 = 344, 344 + 12 * 16 = 536, 536 + 12 =
// 548 and 548 + 12 * 16 = 740, which is PcSize. Changing one size or position moves all that
// follow.
constexpr int GatesPos = 56;
constexpr int GateSize = 24;
constexpr int Unknown2Pos = 344;
constexpr int ArrowsPos = 536;
constexpr int Unknown3Pos = 548;

} // namespace

MiscInfoData::MiscInfoData()
{
    memset(buffer, 0, sizeof(buffer));
}

// The delegated constructor zeroes the buffer first. A failed open is not reported here: isOpen()
// tells.
MiscInfoData::MiscInfoData(const QByteArray &fieldData) : MiscInfoData()
{
    open(fieldData, false);
}

quint8 MiscInfoData::control() const
{
    return buffer[ControlPos];
}

void MiscInfoData::setControl(quint8 control)
{
    buffer[ControlPos] = control;
    modified = true;
}

Gate MiscInfoData::gate(quint8 i) const
{
    Q_ASSERT(i < GateCount);
    // Q_ASSERT vanishes in release builds; the modulo then still keeps the access inside the
    // table, 12 wrapping to gateway 0. Gateway 1 starts at 56 + 24 = 80.
    const quint8 *p = buffer + GatesPos + GateSize * (i % GateCount);
    Gate g;
    // The three vertices lie back to back, 6 bytes each, so the field number follows at 18 and the
    // kept bytes at 20.
    Vertex *vertices[3] = {&g.exitLine[0], &g.exitLine[1], &g.destination};
    for (int v = 0; v < 3; ++v) {
        vertices[v]->x = qFromLittleEndian<qint16>(p + 6 * v);
        vertices[v]->y = qFromLittleEndian<qint16>(p + 6 * v + 2);
        vertices[v]->z = qFromLittleEndian<qint16>(p + 6 * v + 4);
    }
    g.fieldID = qFromLittleEndian<quint16>(p + 18);
    memcpy(g.unknown1, p + 20, 4);
    return g;
}

void MiscInfoData::setGate(quint8 i, const Gate &gate)
{
    Q_ASSERT(i < GateCount);
    quint8 *p = buffer + GatesPos + GateSize * (i % GateCount);
    const Vertex *vertices[3] = {&gate.exitLine[0], &gate.exitLine[1], &gate.destination};
    for (int v = 0; v < 3; ++v) {
        qToLittleEndian<qint16>(vertices[v]->x, p + 6 * v);
        qToLittleEndian<qint16>(vertices[v]->y, p + 6 * v + 2);
        qToLittleEndian<qint16>(vertices[v]->z, p + 6 * v + 4);
    }
    qToLittleEndian<quint16>(gate.fieldID, p + 18);
    memcpy(p + 20, gate.unknown1, 4);
    modified = true;
}

// Points into the buffer: the 16 bytes have no terminator, and change with a later setUnknown2 or
// open.
const char *MiscInfoData::unknown2(quint8 i) const
{
    Q_ASSERT(i < GateCount);
    return reinterpret_cast<const char *>(buffer + Unknown2Pos + 16 * (i % GateCount));
}

// `bytes` must supply 16 readable bytes.
void MiscInfoData::setUnknown2(quint8 i, const char *bytes)
{
    Q_ASSERT(i < GateCount);
    memcpy(buffer + Unknown2Pos + 16 * (i % GateCount), bytes, 16);
}

const char *MiscInfoData::unknown3(quint8 i) const
{
    Q_ASSERT(i < GateCount);
    return reinterpret_cast<const char *>(buffer + Unknown3Pos + 16 * (i % GateCount));
}

void MiscInfoData::setUnknown3(quint8 i, const char *bytes)
{
    Q_ASSERT(i < GateCount);
    memcpy(buffer + Unknown3Pos + 16 * (i % GateCount), bytes, 16);
}

bool MiscInfoData::arrowDisplay(quint8 i) const
{
    Q_ASSERT(i < GateCount);
    return buffer[ArrowsPos + i % GateCount] & 1;
}

void MiscInfoData::setArrowDisplay(quint8 i, bool show)
{
    Q_ASSERT(i < GateCount);
    quint8 &flags = buffer[ArrowsPos + i % GateCount];
    flags = quint8((flags & 0xFE) | (show ? 1 : 0));
    modified = true;
}

QString MiscInfoData::mapName() const
{
    const char *name = reinterpret_cast<const char *>(buffer);
    // The bounded length keeps the read within the 9 name bytes even without a terminator.
    return QString::fromLatin1(name, int(qstrnlen(name, NameSize)));
}

void MiscInfoData::setMapName(const QString &name)
{
    const QByteArray latin1 = name.left(NameSize - 1).toLatin1();
    memcpy(buffer, latin1.constData(), size_t(latin1.size()));
    // Ends the name right after its last character; older bytes behind it stay. "AB" written over
    // "FIELD" leaves A, B, 0, L, D, which reads back as "AB".
    buffer[latin1.size()] = 0;
    buffer[NameSize - 1] = 0;
    modified = true;
}

// All checks come before the first write, which is what keeps the object unchanged on failure. The
// upper limit on the size also protects the buffer from the memcpy.
bool MiscInfoData::open(const QByteArray &fieldData, bool keepSize)
{
    SectionLocator::Range range;
    if (SectionLocator::isPC(fieldData)) {
        if (!SectionLocator::pcSection(fieldData, 8, range) || range.size() != PcSize)
            return false;
    } else {
        if (!SectionLocator::datSection(fieldData, 5, range) || range.size() > PcSize)
            return false;
    }
    // The following section must start inside the data.
    if (range.end >= fieldData.size())
        return false;

    // Without this, a shorter section would leave the tail of the previous one in place.
    memset(buffer, 0, sizeof(buffer));
    memcpy(buffer, fieldData.constData() + range.start, size_t(range.size()));
    buffer[NameSize - 1] = 0;
    // A 740-byte section imported into an open 500-byte one fills the buffer, but save still
    // writes 500 bytes.
    if (!(keepSize && opened))
        size = int(range.size());
    opened = true;
    return true;
}

QByteArray MiscInfoData::save() const
{
    return QByteArray(reinterpret_cast<const char *>(buffer), size);
}

QByteArray MiscInfoData::savePC() const
{
    return QByteArray(reinterpret_cast<const char *>(buffer), PcSize);
}

void MiscInfoData::dumpUnknown() const
{
    const QByteArray blank1(reinterpret_cast<const char *>(buffer + 20), 4);
    if (blank1 != QByteArray(4, '\0'))
        qDebug() << "blank1" << blank1.toHex();
    // These 24 bytes run from 32 up to the first gateway at 56.
    const QByteArray blank2(reinterpret_cast<const char *>(buffer + 32), 24);
    if (blank2 != QByteArray(24, '\0'))
        qDebug() << "blank2" << blank2.toHex();
}

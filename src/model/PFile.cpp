/*
 * Decodes the bytes of one polygon part into lists of vertices, normals, texture coordinates,
 * colours, polygons and groups. The header gives the record counts, and one running position walks
 * the blocks in stored order, so a wrong record size would shift everything after it. The small
 * decoders turn one little-endian record into a value and leave bounds checks to the block reader.
 */
#include "model/PFile.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

quint32 u32At(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

float floatAt(const char *p)
{
    // The bytes are put in host order as an integer, then copied, since reading them through a
    // float pointer could break alignment and aliasing rules.
    const quint32 bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

PVertex vertexAt(const char *p)
{
    return PVertex{floatAt(p), floatAt(p + 4), floatAt(p + 8)};
}

PPolygon polygonAt(const char *p)
{
    PPolygon poly;
    poly.unknown1 = qFromLittleEndian<quint16>(p);
    for (int c = 0; c < 3; ++c)
        poly.vertexIndex[c] = qFromLittleEndian<quint16>(p + 2 + 2 * c);
    std::memcpy(poly.unknown2, p + 8, sizeof poly.unknown2);
    return poly;
}

PGroup groupAt(const char *p)
{
    PGroup group;
    group.unknown1 = u32At(p);
    group.firstPolygon = u32At(p + 4);
    group.polygonCount = u32At(p + 8);
    group.firstVertex = qint32(u32At(p + 12));
    std::memcpy(group.unknown2, p + 16, sizeof group.unknown2);
    group.firstTexCoord = qint32(u32At(p + 44));
    group.textured = u32At(p + 48);
    group.textureNumber = qint32(u32At(p + 52));
    return group;
}

// Appends `count` records of `recordSize` bytes read at `pos`, which must all lie inside `size` bytes.
template<typename T, typename Decode>
bool readBlock(const char *data, qint64 size, qint64 &pos, quint32 count, qint64 recordSize, QList<T> &list,
               Decode decode)
{
    if (count == 0)
        return true;
    // Widened before multiplying, as a 32-bit count times the record size can pass 32 bits. The
    // check comes before the reserve, so a huge count fails without asking for memory.
    const qint64 bytes = qint64(count) * recordSize;
    if (pos > size || bytes > size - pos)
        return false;
    list.reserve(list.size() + count);
    for (quint32 i = 0; i < count; ++i, pos += recordSize)
        list.append(decode(data + pos));
    return true;
}

} // namespace

bool PFile::open(QIODevice *device, qint64 size)
{
    if (!device || size < HeaderSize)
        return false;
    const qint64 left = device->size() - device->pos();
    const QByteArray data = device->read(qMax<qint64>(0, qMin(size, left)));
    return read(data);
}

bool PFile::read(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    if (size < HeaderSize)
        return false;
    const char *data = bytes.constData();
    const auto word = [data](int offset) { return u32At(data + offset); };
    if (word(0) != 1 || word(4) != 1 || word(8) != 1)
        return false;

    // Skipped blocks may run past the entry as long as nothing is read behind them.
    qint64 pos = HeaderSize;
    if (!readBlock(data, size, pos, word(12), 12, vertices, vertexAt) ||
        !readBlock(data, size, pos, word(16), 12, normals, vertexAt))
        return false;
    pos += 12 * qint64(word(20));
    if (!readBlock(data, size, pos, word(24), 8, texCoords,
                   [](const char *p) { return PTexCoord{floatAt(p), floatAt(p + 4)}; }) ||
        !readBlock(data, size, pos, word(28), 4, vertexColors, u32At))
        return false;
    // The word at 36 also counts the polygons, so one 4-byte entry per polygon is skipped here.
    pos += 4 * (qint64(word(32)) + qint64(word(36)));
    if (!readBlock(data, size, pos, word(36), 24, polys, polygonAt))
        return false;
    pos += 100 * qint64(word(48));
    return readBlock(data, size, pos, word(52), 56, groups, groupAt);
}

void PFile::polygonRange(const PGroup &group, qsizetype &first, qsizetype &end) const
{
    const qint64 count = polys.size();
    first = qsizetype(qMin<qint64>(group.firstPolygon, count));
    // The sum is taken in 64 bits so it cannot wrap. With 10 polygons, a start of 8 and a count of
    // 5 give [8, 10); a start of 12 gives the empty [10, 10).
    end = qsizetype(qMin<qint64>(qint64(group.firstPolygon) + group.polygonCount, count));
}

qsizetype PFile::entry(qint32 base, quint16 index, qsizetype size)
{
    // The sum is taken as the 32-bit value it always was; only then is it checked against the list.
    const qint32 n = qint32(quint32(base) + index);
    // A base of -2 with index 5 wraps round to 3, which is valid only when the list holds at least
    // 4 entries.
    return n >= 0 && n < size ? qsizetype(n) : -1;
}

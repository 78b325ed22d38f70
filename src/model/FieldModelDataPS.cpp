// The dump of a PlayStation model container: every record it prints is checked against the data first.
#include "model/FieldModelData.h"

#include <QtDebug>
#include <QtEndian>

namespace {

// The accessors check nothing themselves, so a matching has() must succeed before each read. has()
// subtracts `size` from the data's size instead of adding it to `pos`, so a huge position cannot
// overflow the test.
class Reader
{
public:
    // Only a reference is kept: the byte array must outlive the reader.
    explicit Reader(const QByteArray &data) : d(data) {}
    // True when `size` bytes at `pos` lie inside the data.
    bool has(qint64 pos, qint64 size) const { return pos >= 0 && size >= 0 && pos <= d.size() - size; }
    // The quint8 cast stops a signed char from being sign-extended: byte 0xFF reads as 255, not
    // 4294967295.
    uint u8(qint64 pos) const { return quint8(d.at(pos)); }
    uint u16(qint64 pos) const { return qFromLittleEndian<quint16>(d.constData() + pos); }
    int s16(qint64 pos) const { return qFromLittleEndian<qint16>(d.constData() + pos); }
    quint32 u32(qint64 pos) const { return qFromLittleEndian<quint32>(d.constData() + pos); }

private:
    const QByteArray &d;
};

qint8 damaged(const QByteArray &data)
{
    qDebug() << data.size() << "error";
    return 2;
}

} // namespace

qint8 FieldModelData::loadPS(const QByteArray &data, int modelID) const
{
    const Reader r(data);
    if (!r.has(0, 12))
        return damaged(data);
    qDebug() << "==== HEADER ====" << 0 << 12;
    const quint32 totalSize = r.u32(0);
    const quint32 headerPos = r.u32(4);
    qDebug() << totalSize << headerPos;
    qDebug() << r.u8(8) << r.u8(9) << r.u8(10) << r.u8(11);
    // The size stored in the data must match the real one exactly, and the 16 header bytes must
    // fit before the reads at `mh` below.
    if (qint64(totalSize) != data.size() || !r.has(headerPos, 16))
        return damaged(data);

    const qint64 mh = headerPos;
    const quint32 modelCount = r.u32(mh + 4);
    qDebug() << "==== Model header ====" << headerPos << 16;
    qDebug() << modelCount << QString::number(r.u32(mh), 16);
    qDebug() << r.u32(mh + 8) << r.u32(mh + 12);
    // Read as signed, a count of 0x80000000 or more turns negative and refuses every model. A
    // count of 0 refuses model 0 too.
    if (modelID < 0 || qint32(modelCount) <= modelID) {
        qDebug() << "model_id trop grand" << modelID << modelCount;
        return 2;
    }

    // The 48-byte entries follow the 16-byte header directly: model 2 starts at mh + 112. The
    // product is made in 64 bits so that a large modelID cannot wrap before has() sees it.
    const qint64 e = mh + 16 + 48 * qint64(modelID);
    if (!r.has(e, 48))
        return damaged(data);
    qDebug() << "==== Model ====" << quint32(mh + 16) << 48 << quint32(modelCount * 48);
    qDebug() << r.u16(e) << r.u16(e + 2) << r.u32(e + 4);
    qDebug() << r.u8(e + 8) << r.u8(e + 9) << r.u8(e + 10);
    qDebug() << "???" << r.u8(e + 11);
    qDebug() << r.u8(e + 12) << r.u8(e + 13) << r.u8(e + 14) << r.u8(e + 15) << r.u8(e + 16) << r.u8(e + 17);
    qDebug() << r.u8(e + 19);
    qDebug() << r.u8(e + 20) << r.u8(e + 21) << r.u8(e + 22);
    qDebug() << "bones" << r.u8(e + 18) << r.u8(e + 23);
    qDebug() << r.u8(e + 24) << r.u8(e + 25) << r.u8(e + 26) << r.u8(e + 27) << r.u8(e + 28) << r.u8(e + 29);
    qDebug() << r.u8(e + 31);
    qDebug() << r.u8(e + 32) << r.u8(e + 33) << r.u8(e + 34);
    qDebug() << "parts" << r.u8(e + 30) << r.u8(e + 35);
    qDebug() << r.u8(e + 36) << r.u8(e + 37) << r.u8(e + 38) << r.u8(e + 39) << r.u8(e + 40) << r.u8(e + 41);
    qDebug() << r.u8(e + 43);
    qDebug() << r.u8(e + 44) << r.u8(e + 45) << r.u8(e + 46);
    qDebug() << "animations" << r.u8(e + 42) << r.u8(e + 47);

    const uint boneCount = r.u8(e + 23);
    // This offset counts from the model's own entry, not from the start of the data.
    const qint64 boneTable = e + r.u32(e + 4);
    for (uint i = 0; i < boneCount; ++i) {
        const qint64 b = boneTable + 4 * qint64(i);
        if (!r.has(b, 4))
            return damaged(data);
        qDebug() << "bone" << i << r.u8(b + 1) << r.u8(b) << r.u8(b + 2) << r.u8(b + 3);
    }
    const uint partCount = r.u8(e + 35);
    // The part records start right after the 4-byte bone records: with 3 bones, at boneTable + 12.
    const qint64 partTable = boneTable + 4 * qint64(boneCount);
    for (uint j = 0; j < partCount; ++j) {
        const qint64 p = partTable + 32 * qint64(j);
        if (!r.has(p, 32))
            return damaged(data);
        qDebug() << j << r.u8(p + 1) << r.u8(p + 2) << r.u16(p + 24) << r.u16(p + 26) << r.u16(p + 14)
                 << r.u16(p + 20);
        // Unlike the bone table, this position counts from byte 4 of the whole data: a stored 256
        // leads to byte 260. It comes from the data, so it needs its own check.
        const qint64 ref = 4 + qint64(r.u16(p + 24));
        if (!r.has(ref, 8))
            return damaged(data);
        qDebug() << r.s16(ref) << r.s16(ref + 4) << r.s16(ref + 2) << r.u16(ref + 6);
    }
    return 1;
}

/*
 * Supplies sample sections filled with predictable byte patterns and wraps them into whole PC and
 * DAT files through FieldFileBuilder. Opcode helpers make up the scripts of the sample groups,
 * which section1() lays out before a container takes them in. Other functions go the opposite way
 * and cut a section or its texts out of finished bytes, so that tests can compare contents. A last
 * group replaces the text area of a one-entity section with bytes of the test's choosing,
 * including offsets that no regular layout would give.
 */
#include "support/FieldFixtures.h"

#include "codec/LZS.h"

using namespace FieldFileBuilder;

namespace FieldFixtures {

QByteArray ret()
{
    return QByteArray(1, '\0');
}

QByteArray message(quint8 text)
{
    return QByteArray::fromHex("4000") + char(text);
}

QByteArray pc(quint8 character)
{
    return QByteArray::fromHex("A0") + char(character);
}

QList<Entity> sampleEntities()
{
    // The groups cover the edges of the layout: "cloud" has an empty slot between filled ones and
    // is the only one that section1() counts as a model, and "8charsXY" fills its name field
    // without a NUL and uses just the first and last of its 32 slots.
    return {
        {"director", {ret() + message(0) + ret(), message(1) + ret()}},
        {"cloud", {pc(0) + ret() + ret(), message(2) + ret(), QByteArray(), message(1) + ret()}},
        {"8charsXY",
         {ret() + ret(),
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          {},
          message(0) + ret()}},
    };
}

QList<QByteArray> sampleTexts()
{
    // The empty text in the middle still takes an offset and its own 0xFF.
    return {"\x21\x45\x4C\x4C\x4F", QByteArray(), "\x28\x49"};
}

QByteArray camera(int extra)
{
    QByteArray c;
    for (int i = 0; i < 38 + extra; ++i)
        c += char(i + 1);
    return c;
}

QByteArray walkmesh(int triangles)
{
    // All the 24-byte triangles come first, then 6 bytes for each of them, so the size is 4 + 30 *
    // triangles: 94 for three.
    QByteArray w = le32(quint32(triangles));
    for (int t = 0; t < triangles; ++t)
        for (int i = 0; i < 24; ++i)
            w += char(t * 24 + i);
    for (int t = 0; t < triangles; ++t)
        w += QByteArray::fromHex("010002000300");
    return w;
}

QByteArray encounters(quint8 seed)
{
    QByteArray e;
    for (int i = 0; i < 48; ++i)
        e += char(seed + i);
    return e;
}

QByteArray info(quint8 seed, int size)
{
    QByteArray m("md1stin\0\0", 9);
    // The name field takes 9 bytes, so a size below 9 still returns 9.
    while (m.size() < size)
        m += char(seed + m.size() % 7);
    return m;
}

QByteArray modelList(const QList<QPair<QByteArray, quint16>> &models, quint16 trailer)
{
    QByteArray m = le16(0) + le16(quint16(models.size())) + le16(512);
    const QByteArray stored = "testfldmodel";
    // Each model takes 72 bytes here, of which 12 are the stored name, and the list has 6 bytes in
    // front: 78 for one model.
    for (const auto &[hrc, value] : models) {
        m += le16(quint16(stored.size())) + stored + le16(value) + hrc.leftJustified(8, '\0', true) +
             QByteArray("512\0", 4);
        m += le16(1);
        for (int i = 0; i < 30; ++i)
            m += char(100 + i);
        m += le16(8) + QByteArray("ABCD.ACA") + le16(trailer);
    }
    return m;
}

QByteArray modelList(const QByteArray &hrc)
{
    return modelList({{hrc, 7}});
}

QByteArray pcContainer(const QByteArray &s1, quint8 seed)
{
    // The qualified name is needed because the opcode helper pc() of this namespace hides the
    // builder's. Only sections 4, 7, 8 and 9 depend on the seed.
    return FieldFileBuilder::pc({s1, camera(2), modelList("AAAA"), QByteArray(512, char(seed)), walkmesh(3),
                                 QByteArray(100, '\x07'), encounters(seed), info(seed),
                                 QByteArray(3000, char(seed + 2))});
}

QByteArray datContainer(const QByteArray &s1, quint8 seed)
{
    return FieldFileBuilder::dat({s1, walkmesh(2), QByteArray(64, '\x05'), camera(), info(seed, 700), encounters(seed),
                                  QByteArray(200, char(seed + 3))});
}

QByteArray storedOf(const QByteArray &container)
{
    const QByteArray lzs = LZS::compress(container);
    return le32(quint32(lzs.size())) + lzs;
}

QByteArray pcContent(const QByteArray &file, int k)
{
    const quint32 start = k == 1 ? 42 : u32(file, 2 + 4 * k);
    return file.mid(start + 4, u32(file, start));
}

QByteArray datSection(const QByteArray &file, int k)
{
    // Signed 64-bit values keep the difference of two addresses from wrapping when a patched
    // header puts a section below the first.
    const qint64 start = qint64(u32(file, 4 * (k - 1))) - u32(file, 0) + 28;
    const qint64 end = k == 7 ? file.size() : qint64(u32(file, 4 * k)) - u32(file, 0) + 28;
    return file.mid(start, end - start);
}

QByteArray sectionWithTexts(const QList<quint16> &offsets, const QByteArray &run)
{
    QByteArray area = le16(quint16(offsets.size()));
    for (quint16 offset : offsets)
        area += le16(offset);
    QByteArray s = section1({{"a", {ret() + ret()}}}, {});
    // Without texts or blocks the section ends in the two bytes of its text count; cutting them
    // leaves the header's text position pointing at the new area.
    s.chop(2);
    return s + area + run;
}

QByteArray sectionWithTextArea(const QByteArray &area, const QList<QByteArray> &blocks)
{
    QByteArray s = section1({{"a", {ret() + ret()}}}, {}, blocks);
    const int textPos = u16(s, 4);
    // The table starts at 40, behind the header and one name. Each block moves by what the new
    // area adds to the two bytes it replaces: an area of 10 bytes moves a block from 112 to 120
    // when it is the only one.
    for (int k = 0; k < blocks.size(); ++k)
        setU32(s, 32 + 8 + 4 * k, u32(s, 32 + 8 + 4 * k) + quint32(area.size() - 2));
    return s.left(textPos) + area + s.mid(textPos + 2);
}

QList<QByteArray> gameReading(const QByteArray &data, int pos)
{
    const int textPos = pos + u16(data, pos + 4);
    // The number of texts comes from the first offset, not from the stored count: 8 means a table
    // of three offsets, 8 / 2 - 1. At least one text is read.
    const int count = qMax(u16(data, textPos + 2) / 2 - 1, 1);
    QList<QByteArray> texts;
    for (int j = 0; j < count; ++j) {
        const int from = textPos + u16(data, textPos + 2 + 2 * j);
        const int ff = int(data.indexOf(char(0xFF), from));
        // Without a 0xFF the text runs to the end of data.
        texts.append(data.mid(from, ff < 0 ? -1 : ff - from));
    }
    return texts;
}

QByteArray textArea(const QList<quint16> &offsets, const QByteArray &bytes)
{
    QByteArray area = le16(quint16(offsets.size()));
    for (quint16 offset : offsets)
        area += le16(offset);
    return area + bytes;
}

} // namespace FieldFixtures

/*
 * Assembles field files from byte arrays in little-endian order, computing each offset from the
 * sizes of what comes before it, so that the contents alone fix the layout. The container
 * functions put a header in front of ready sections, script sections among them, and the
 * content-offset functions find those sections again by reading that header. Fields at a given
 * offset are patched or read in place, while le16() and le32() make new bytes for appending. No
 * state is kept between calls.
 */
#include "support/FieldFileBuilder.h"

#include <QtGlobal>

namespace FieldFileBuilder {

void setU16(QByteArray &data, int offset, quint16 value)
{
    // The array is not grown here: the whole field must already lie inside it.
    Q_ASSERT(offset >= 0 && offset + 2 <= data.size());
    data[offset] = char(value & 0xFF);
    data[offset + 1] = char(value >> 8);
}

void setU32(QByteArray &data, int offset, quint32 value)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= data.size());
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

quint16 u16(const QByteArray &data, int offset)
{
    Q_ASSERT(offset >= 0 && offset + 2 <= data.size());
    // Going through quint8 keeps a byte of 0x80 or more from being sign-extended over the other
    // half where char is signed.
    return quint16(quint8(data.at(offset)) | quint8(data.at(offset + 1)) << 8);
}

quint32 u32(const QByteArray &data, int offset)
{
    Q_ASSERT(offset >= 0 && offset + 4 <= data.size());
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(data.at(offset + i));
    return v;
}

QByteArray le16(quint16 value)
{
    QByteArray b(2, '\0');
    setU16(b, 0, value);
    return b;
}

QByteArray le32(quint32 value)
{
    QByteArray b(4, '\0');
    setU32(b, 0, value);
    return b;
}

QByteArray pc(const QList<QByteArray> &sections)
{
    Q_ASSERT_X(sections.size() <= 9, "FieldFileBuilder::pc", "a PC field file has nine sections");
    QByteArray header = le16(0) + le32(9);
    QByteArray body;
    for (int k = 0; k < 9; ++k) {
        const QByteArray content = k < sections.size() ? sections.at(k) : QByteArray();
        // 42 is the size of the header, 2 + 4 + 9 * 4. Behind a section 1 of 10 bytes, section 2
        // starts at 42 + 4 + 10 = 56.
        header += le32(quint32(42 + body.size()));
        body += le32(quint32(content.size())) + content;
    }
    return header + body;
}

QByteArray dat(const QList<QByteArray> &sections, quint32 base)
{
    Q_ASSERT_X(sections.size() <= 7, "FieldFileBuilder::dat", "a DAT file has seven sections");
    QByteArray header;
    QByteArray body;
    for (int k = 0; k < 7; ++k) {
        // The address counts section bytes only, not the 28 of the header. An empty section gets
        // the same address as the one after it.
        header += le32(base + quint32(body.size()));
        if (k < sections.size())
            body += sections.at(k);
    }
    return header + body;
}

quint32 pcContentOffset(const QByteArray &pcFile, int section)
{
    Q_ASSERT(section >= 1 && section <= 9);
    return u32(pcFile, 2 + 4 * section) + 4;
}

quint32 datContentOffset(const QByteArray &datFile, int section)
{
    Q_ASSERT(section >= 1 && section <= 7);
    // Subtracting the first address takes the base out again, so the caller need not know it; 28
    // is the size of the seven addresses.
    return u32(datFile, 4 * (section - 1)) - u32(datFile, 0) + 28;
}

QByteArray stored(const QByteArray &decompressed)
{
    QByteArray lzs;
    // Ten bytes become 0xFF, eight literals, 0x03 and two literals: 12 bytes of LZS data behind a
    // length of 12.
    for (int i = 0; i < decompressed.size(); i += 8) {
        const int n = qMin(8, int(decompressed.size()) - i);
        lzs += char((1 << n) - 1); // one set bit per literal; unused bits of the last group stay 0
        lzs += decompressed.mid(i, n);
    }
    return le32(quint32(lzs.size())) + lzs;
}

QByteArray scriptSection(const QList<QByteArray> &blocks, int entities)
{
    Q_ASSERT(entities >= 0 && entities <= 255);
    // 32 header bytes, 8 per name and 4 per block offset; 32 two-byte script pointers per entity
    // follow. One entity and two blocks give 48 here, scripts and texts at 112 and the first block
    // at 114.
    const int tableSize = 32 + 8 * entities + 4 * int(blocks.size());
    const quint16 scripts = quint16(tableSize + 64 * entities); // start of the (empty) script bytes
    const quint16 texts = scripts;                              // the text block follows at once

    QByteArray s;
    s += le16(0x0502);
    s += char(entities);
    s += char(0);
    s += le16(texts);
    s += le16(quint16(blocks.size()));
    s += le16(512);                  // scale
    s += QByteArray(6, '\0');
    s += QByteArray("builder\0", 8); // author
    s += QByteArray("fixture\0", 8); // field name
    for (int i = 0; i < entities; ++i)
        s += QByteArray("ent" + QByteArray::number(i)).leftJustified(8, '\0', true);

    const quint32 firstBlock = quint32(texts) + 2; // behind the text count of 0
    quint32 pos = firstBlock;
    for (const QByteArray &block : blocks) {
        s += le32(pos);
        pos += quint32(block.size());
    }
    for (int i = 0; i < 32 * entities; ++i)
        s += le16(scripts);
    s += le16(0); // no texts
    for (const QByteArray &block : blocks)
        s += block;
    return s;
}

QByteArray section1(const QList<Entity> &entities, const QList<QByteArray> &texts, const QList<QByteArray> &blocks,
                    int modelCount, quint16 scale)
{
    const int e = int(entities.size());
    const int scriptStart = 32 + 72 * e + 4 * int(blocks.size());
    QByteArray pointers, scripts;
    int p = scriptStart;
    for (const Entity &entity : entities) {
        // Only a slot with bytes moves p. An empty slot 0 therefore repeats the last pointer of
        // the entity before it, and empty slots ahead of any script point at scriptStart.
        for (int slot = 0; slot < 32; ++slot) {
            const QByteArray bytes = slot < entity.slotBytes.size() ? entity.slotBytes.at(slot) : QByteArray();
            if (!bytes.isEmpty())
                p = scriptStart + int(scripts.size());
            pointers += le16(quint16(p));
            scripts += bytes;
        }
    }
    const int textPos = scriptStart + int(scripts.size());
    if (modelCount < 0) {
        modelCount = 0;
        for (const Entity &entity : entities)
            modelCount += !entity.slotBytes.isEmpty() && entity.slotBytes.at(0).startsWith('\xA0');
    }
    QByteArray offsets, textBytes;
    for (const QByteArray &text : texts) {
        // Text offsets count from the start of the text area, so the first one skips the count and
        // the offset table. Texts of 5, 0 and 2 bytes get 8, 14 and 15.
        offsets += le16(quint16(2 + 2 * texts.size() + textBytes.size()));
        textBytes += text + '\xFF';
    }
    QByteArray textArea = le16(quint16(texts.size())) + offsets + textBytes;
    QByteArray toc, blockBytes;
    for (const QByteArray &block : blocks) {
        // Block offsets count from the start of the section, so the text area must be complete
        // before this loop.
        toc += le32(quint32(textPos + textArea.size() + blockBytes.size()));
        blockBytes += block;
    }
    QByteArray s;
    s += QByteArray::fromHex("0205");
    s += char(e);
    s += char(modelCount);
    s += le16(quint16(textPos));
    s += le16(quint16(blocks.size()));
    s += le16(scale);
    s += QByteArray::fromHex("A1A2A3A4A5A6");
    s += QByteArray("author\0\0", 8);
    s += QByteArray("testfld\0", 8);
    for (const Entity &entity : entities)
        s += entity.name.leftJustified(8, '\0', true);
    s += toc + pointers + scripts + textArea + blockBytes;
    return s;
}

} // namespace FieldFileBuilder

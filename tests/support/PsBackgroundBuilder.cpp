/*
 * Gathers palettes, texture blocks and tiles, then writes them out as two separate files: mim()
 * for the pixels and palettes, dat() for the tile map. The two share no data, so a test has to
 * make the page words and palette numbers of its tiles agree with the blocks and palettes it adds.
 * setBlock() must come before the pixel setters, which take their row length from the block's
 * width.
 */
#include "support/PsBackgroundBuilder.h"

#include "support/FieldFileBuilder.h"

#include <QtEndian>

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;
using FieldFileBuilder::setU16;
using FieldFileBuilder::setU32;

namespace {
// `length` counts these 12 bytes as well as the data after them.
void putBlockHeader(QByteArray &b, quint32 length, int column, int width, int height)
{
    b += le32(length);
    b += le16(quint16(column));
    b += le16(0);
    b += le16(quint16(width));
    b += le16(quint16(height));
}
} // namespace

quint16 PsBackgroundBuilder::pageWord(int pageX, int pageY, int blendType, int colorDepth)
{
    // Each part is masked to its bits: pageWord(2, 1, 1, 1) is 2 + 16 + 32 + 128 = 178.
    return quint16((pageX & 0xF) | ((pageY & 1) << 4) | ((blendType & 3) << 5) | ((colorDepth & 3) << 7));
}

void PsBackgroundBuilder::addPalette(const QVector<quint16> &words)
{
    QByteArray p(512, '\0');
    for (int i = 0; i < words.size() && i < 256; ++i) {
        setU16(p, 2 * i, words.at(i));
    }
    palettes.append(p);
}

void PsBackgroundBuilder::setBlock(int block, int column, int width, int height)
{
    // A width unit is two bytes. Setting a block again discards the pixels it had.
    blocks[block] = Block{column, width, height, QByteArray(qsizetype(width) * 2 * height, '\0')};
    hasBlock[block] = true;
}

void PsBackgroundBuilder::setByte(int block, int byteX, int row, quint8 value)
{
    // `byteX` counts bytes, not 16-bit units: in a block of width 4, byte 3 of row 2 is at 2 * 8 +
    // 3 = 19.
    blocks[block].pixels[row * blocks[block].width * 2 + byteX] = char(value);
}

void PsBackgroundBuilder::setWord(int block, int byteX, int row, quint16 value)
{
    setU16(blocks[block].pixels, row * blocks[block].width * 2 + byteX, value);
}

void PsBackgroundBuilder::fillBlock(int block, quint8 value)
{
    blocks[block].pixels.fill(char(value));
}

QByteArray PsBackgroundBuilder::mim() const
{
    QByteArray out;
    // The palettes form a block 256 words wide with one row each. An overridden row count leaves
    // the length true to the palettes written.
    putBlockHeader(out, quint32(12 + 512 * palettes.size()), 0, 256,
                   paletteRows >= 0 ? paletteRows : int(palettes.size()));
    for (const QByteArray &p : palettes) {
        out.append(p);
    }
    for (int i = 0; i < 2; ++i) {
        // Blocks follow each other without a number, so block 1 is written only if block 0 is set.
        if (!hasBlock[i]) {
            break;
        }
        const Block &b = blocks[i];
        putBlockHeader(out, quint32(12 + b.pixels.size()), b.column, b.width, b.height);
        out.append(b.pixels);
    }
    return out;
}

QByteArray PsBackgroundBuilder::dat() const
{
    // Room for four offsets, each filled in once the part it points to is about to start; the
    // group list comes straight after them.
    QByteArray map(16, '\0');
    for (quint16 w : groupList) {
        map += le16(w);
    }
    // With three group words this is 16 + 6 = 22.
    setU32(map, 0, quint32(map.size()));
    for (const Tile &t : layer1) {
        map += le16(quint16(t.x));
        map += le16(quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        // Palette 3 becomes 3 << 6 = 192; numbers above 15 lose their high bits.
        map += le16(quint16((t.paletteID & 0xF) << 6));
    }
    setU32(map, 4, quint32(map.size()));
    for (quint16 w : pageWords) {
        map += le16(w);
    }
    setU32(map, 8, quint32(map.size()));
    // These tiles carry their own page word and depth, 14 bytes against the 8 of layer 1.
    for (const Tile &t : layer2) {
        map += le16(quint16(t.x));
        map += le16(quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        map += le16(quint16((t.paletteID & 0xF) << 6));
        map += le16(t.pageWord);
        map += le16(t.z);
        map.append(char(t.paramByte));
        map.append(char(t.state));
    }
    setU32(map, 12, quint32(map.size()));
    // Layers 3 and 4 share one list of 10-byte tiles, with no page word or depth.
    for (const Tile &t : layer34) {
        map += le16(quint16(t.x));
        map += le16(quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        map += le16(quint16((t.paletteID & 0xF) << 6));
        map.append(char(t.paramByte));
        map.append(char(t.state));
    }

    // Seven sections loaded at an address of the console's memory; only the third matters here.
    const QByteArray empty(4, '\0');
    // The map has to stay third, where tileMapOffset() looks for it.
    return FieldFileBuilder::dat({QByteArray(8, '\0'), empty, map, empty, empty, empty, empty});
}

qint64 PsBackgroundBuilder::tileMapOffset(const QByteArray &dat)
{
    return FieldFileBuilder::datContentOffset(dat, 3);
}

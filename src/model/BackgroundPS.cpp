/*
 * Draws a PlayStation field from two files: the DAT data says where tiles go, the .MIM data holds
 * their palettes and pixels. readTileMap() finds the tile arrays and the tile numbers at which the
 * page or layer changes. Rendering walks the arrays in file order with one running tile number,
 * gathers tiles under a depth key, then paints them from one of two texture blocks. Listing the
 * parameters repeats the walk over layers 2 to 4 with the same position and layer tests, so the
 * two must change together.
 */
#include "model/BackgroundPS.h"

#include "model/BackgroundTiles.h"
#include "model/Palette.h"

#include <QVector>

#include <cstdlib>

namespace {

constexpr qint64 BlockHeader = 12;
// A texture page is 64 words of 16 bits wide, hence 128 bytes along a row.
constexpr qint64 PageBytes = 128;

inline quint8 u8(const char *d, qint64 off) { return quint8(d[off]); }
inline quint16 u16(const char *d, qint64 off) { return quint16(u8(d, off) | (u8(d, off + 1) << 8)); }
inline qint16 s16(const char *d, qint64 off) { return qint16(u16(d, off)); }
inline quint32 u32(const char *d, qint64 off) { return quint32(u16(d, off)) | (quint32(u16(d, off + 2)) << 16); }

inline qint16 key16(int value) { return qint16(quint16(value & 0xFFFF)); }
// Tests in int, where -32768 has an absolute value; 999 itself is still within.
inline bool beyond(qint16 v) { return std::abs(int(v)) > 999; }

// The tile map of a DAT file: where its four tile arrays lie, and the tile numbers at which
// the texture page and the layer of the 10-byte tiles move on.
struct TileMap
{
    qint64 layer1 = 0, pageWords = 0, layer2 = 0, layer34 = 0; // offsets in the DAT data
    qint64 layer1Count = 0, pageWordCount = 0, layer2Count = 0, layer34Count = 0;
    QVector<quint32> layerBounds, pageBounds;
};

// Fills `out` only when the whole map is consistent, so a caller never sees a half-read one.
bool readTileMap(const QByteArray &dat, TileMap &out)
{
    const qint64 size = dat.size();
    const char *d = dat.constData();
    if (size < 28) {
        return false;
    }
    const qint64 p0 = u32(d, 0), p2 = u32(d, 8), p3 = u32(d, 12);
    if (p2 < p0 || p3 < p2) {
        return false;
    }
    // The file's pointers share a common origin: p0 stands for byte 28, just after the pointer
    // table. With p0 = 1000, p2 = 1500 and p3 = 1900, the section starts at 528 and is 400 bytes
    // long.
    const qint64 base = p2 - p0 + 28, length = p3 - p2;
    if (length < 16 || base + length > size) {
        return false;
    }
    const qint64 o0 = u32(d, base), o1 = u32(d, base + 4), o2 = u32(d, base + 8), o3 = u32(d, base + 12);
    // Each array ends where the next one starts, so the offsets must not decrease, or a count
    // below would be negative.
    if (o0 > o1 || o1 > o2 || o2 > o3 || o3 > length) {
        return false;
    }
    TileMap m;
    // The last pair read, kept between records: a + b is the number of the first tile after that
    // run.
    quint32 a = 0, b = 0;
    for (qint64 off = 16; off < o0;) {
        if (off + 2 > length) {
            return false;
        }
        const quint16 first = u16(d, base + off);
        // This mark is two bytes long and closes a layer; other records take six.
        if (first == 0x7FFF) {
            m.layerBounds.append(a + b);
            off += 2;
            continue;
        }
        if (off + 6 > length) {
            return false;
        }
        if (first == 0x7FFE) {
            // A page mark reuses the two words just before it, which after a run record are that
            // run's own pair. A run of 96 and 16 thus makes tile 112 the first of the next page.
            a = u16(d, base + off - 4);
            b = u16(d, base + off - 2);
            m.pageBounds.append(a + b);
        } else {
            a = u16(d, base + off + 2);
            b = u16(d, base + off + 4);
        }
        off += 6;
    }
    m.layer1 = base + o0;
    // Whole records only: the division drops leftover bytes at the end of an array.
    m.layer1Count = (o1 - o0) / 8;
    m.pageWords = base + o1;
    m.pageWordCount = (o2 - o1) / 2;
    m.layer2 = base + o2;
    m.layer2Count = (o3 - o2) / 14;
    m.layer34 = base + o3;
    m.layer34Count = (length - o3) / 10;
    out = m;
    return true;
}

// A texture block of the .MIM file; its pixel rows lie in [data, end).
struct Block
{
    qint64 data = 0, end = 0;
    int column = 0;
    qint64 rowBytes = 0;
};

// Unpacks the bit fields of a page word. 0x95 gives page 5, second block, blend type 0 and depth
// 1.
void setPage(Tile &t, quint16 word)
{
    t.textureID = word & 0x0F;
    t.textureID2 = (word >> 4) & 1;
    t.blendType = (word >> 5) & 3;
    t.colorDepth = (word >> 7) & 3;
}

// One byte holds both the parameter and the blend switch: 0x83 means parameter 3 with blending.
inline void readParam(Tile &t, quint8 paramByte, quint8 state)
{
    t.param = paramByte & 0x7F;
    t.blend = (paramByte & 0x80) != 0;
    t.state = state;
}

// A tile with states needs one bit in common with those set for its parameter; a parameter missing
// from the hash hides it.
inline bool stateShown(const Tile &t, const QHash<quint8, quint8> &paramStates)
{
    return t.state == 0 || (paramStates.value(t.param, 0) & t.state);
}

} // namespace

QImage BackgroundPS::render(const QByteArray &mim, const QByteArray &dat, const QHash<quint8, quint8> &paramStates,
                            const qint16 *layerZ, const bool *layers)
{
    if (mim.isEmpty() || dat.isEmpty()) {
        return QImage();
    }
    const qint64 mimSize = mim.size();
    const char *m = mim.constData();
    if (mimSize < BlockHeader) {
        return QImage();
    }

    // Palettes: the rows of the palette block that lie inside it.
    const qint64 paletteBlock = u32(m, 0);
    // The palette block ends where the first texture block begins, or with the file if that comes
    // sooner.
    const qint64 paletteEnd = std::min(paletteBlock, mimSize);
    QVector<Palette> palettes;
    for (qint64 i = 0, rows = u16(m, 10); i < rows; ++i) {
        const qint64 at = BlockHeader + i * Palette::ByteSize;
        if (at + Palette::ByteSize > paletteEnd) {
            break;
        }
        palettes.append(Palette(m + at));
    }

    Block blocks[2];
    // The first texture block is required, and its header must fit before it is read below.
    if (paletteBlock + BlockHeader > mimSize) {
        return QImage();
    }
    qint64 at = paletteBlock;
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && at + BlockHeader >= mimSize) {
            break; // no second block: width 0
        }
        const qint64 length = u32(m, at);
        blocks[i].data = at + BlockHeader;
        // The stored length counts the header too, so it is added to the block's start, not to its
        // pixels.
        blocks[i].end = std::min(at + length, mimSize);
        blocks[i].column = u16(m, at + 4);
        // The width is stored in 16-bit words, whatever the pixel depth.
        blocks[i].rowBytes = 2 * qint64(u16(m, at + 8));
        at += length;
    }

    TileMap map;
    // The first page word is read right below, so a map without any cannot be drawn.
    if (!readTileMap(dat, map) || map.pageWordCount == 0) {
        return QImage();
    }
    const char *d = dat.constData();

    BackgroundTiles tiles;
    qint64 pageIndex = 0;
    quint16 pageWord = u16(d, map.pageWords);
    // Moves on by one page at most per call, and only while both a page word and a bound remain
    // for the next index. It must run before setPage() uses the word.
    auto advancePage = [&](qint64 number) {
        if (pageIndex + 1 < map.pageWordCount && pageIndex + 1 < map.pageBounds.size()
            && map.pageBounds.at(pageIndex) <= number) {
            ++pageIndex;
            pageWord = u16(d, map.pageWords + 2 * pageIndex);
        }
    };

    // Counts tiles across all three arrays. The loop headers advance it, so skipped tiles count
    // too, as the bounds expect.
    qint64 number = 0;
    for (qint64 i = 0; i < map.layer1Count; ++i, ++number) {
        const qint64 off = map.layer1 + 8 * i;
        Tile t;
        t.x = s16(d, off);
        t.y = s16(d, off + 2);
        if (beyond(t.x) || beyond(t.y)) {
            continue;
        }
        // Comes before the layer switch, so that turning a layer off keeps the picture's extent.
        tiles.widen(t.x, t.y, 16);
        advancePage(number);
        t.texX = u8(d, off + 4);
        t.texY = u8(d, off + 5);
        // The palette number is in bits 6 to 9: a word of 0x0080 gives palette 2.
        t.paletteID = (u16(d, off + 6) >> 6) & 0x0F;
        t.size = 16;
        setPage(t, pageWord);
        if (layers && !layers[0]) {
            continue;
        }
        tiles.insert(1, t);
    }

    for (qint64 i = 0; i < map.layer2Count; ++i, ++number) {
        const qint64 off = map.layer2 + 14 * i;
        Tile t;
        t.x = s16(d, off);
        t.y = s16(d, off + 2);
        if (beyond(t.x) && beyond(t.y)) {
            continue;
        }
        tiles.widen(t.x, t.y, 16);
        // Layer 2 tiles carry their own page word, so advancePage() is not called here.
        pageWord = u16(d, off + 8);
        t.texX = u8(d, off + 4);
        t.texY = u8(d, off + 5);
        t.paletteID = (u16(d, off + 6) >> 6) & 0x0F;
        const quint16 z = u16(d, off + 10);
        t.z = qint16(z);
        readParam(t, u8(d, off + 12), u8(d, off + 13));
        t.size = 16;
        setPage(t, pageWord);
        if (!stateShown(t, paramStates) || (layers && !layers[1])) {
            continue;
        }
        // The unsigned z gives the same key as the signed one, since key16 keeps 16 bits: 65535
        // and -1 both end as 4097.
        tiles.insert(key16(4096 - int(z)), t);
    }

    // Index of the current layer: 2 for layer 3, 3 for layer 4.
    int layer = 2;
    for (qint64 i = 0; i < map.layer34Count; ++i, ++number) {
        const qint64 off = map.layer34 + 10 * i;
        Tile t;
        t.x = s16(d, off);
        t.y = s16(d, off + 2);
        if (beyond(t.x) && beyond(t.y)) {
            continue;
        }
        tiles.widen(t.x, t.y, 32);
        advancePage(number);
        // layerBounds holds the end of layer 1 at index 0, so index 2 is where layer 3 ends and
        // layer 4 begins.
        if (layer + 1 < map.layerBounds.size() && map.layerBounds.at(layer) <= number) {
            ++layer;
        }
        t.texX = u8(d, off + 4);
        t.texY = u8(d, off + 5);
        t.paletteID = (u16(d, off + 6) >> 6) & 0x0F;
        readParam(t, u8(d, off + 8), u8(d, off + 9));
        t.size = 32;
        setPage(t, pageWord);
        // Further bounds can carry `layer` past 3, so it is checked before it indexes the four
        // switches.
        if (!stateShown(t, paramStates) || (layers && layer <= 3 && !layers[layer])) {
            continue;
        }
        qint16 key;
        if (layer == 2) {
            // Without a given Z, layer 3 takes 0, just below layer 1's key of 1, and layer 4 takes
            // 4096. A given Z of 200 makes 3896.
            key = layerZ[0] == -1 ? 0 : key16(4096 - int(layerZ[0]));
        } else {
            key = layerZ[1] == -1 ? 4096 : key16(4096 - int(layerZ[1]));
        }
        tiles.insert(key, t);
    }

    QImage image = tiles.createImage();
    if (image.isNull()) {
        return image;
    }

    for (const Tile &t : tiles.drawingOrder()) {
        const Block &block = blocks[t.textureID2 != 0 ? 1 : 0];
        // Pages are numbered across video memory, so the block's own first page is subtracted:
        // with column 320, page 6 is the block's page 1.
        const qint64 page = qint64(t.textureID) - block.column / 64;
        // A missing second block has a row width of 0, and its tiles are dropped here, as are
        // tiles of depth 0 or 3.
        if (block.rowBytes == 0 || page < 0 || (t.colorDepth != 1 && t.colorDepth != 2)) {
            continue;
        }
        const qint64 bpp = t.colorDepth;
        // Page 1, texY 2, texX 16, rows of 512 bytes and depth 1 give 128 + 1024 + 16 = 1168 bytes
        // into the pixels.
        const qint64 start = block.data + page * PageBytes + t.texY * block.rowBytes + bpp * t.texX;
        // The rectangle's bytes must lie inside its block.
        if (start + (t.size - 1) * block.rowBytes + t.size * bpp > block.end) {
            continue;
        }
        // Both stay null for two-byte pixels, which carry their own colour. Otherwise they point
        // into `palettes`, which must not change while tiles are drawn.
        const QRgb *colors = nullptr;
        const bool *zero = nullptr;
        if (bpp == 1) {
            if (t.paletteID >= palettes.size()) {
                continue;
            }
            colors = palettes.at(t.paletteID).colors.constData();
            zero = palettes.at(t.paletteID).isZero.constData();
        }
        tiles.draw(
            image, t, m + start, block.rowBytes, bpp, colors, [](quint16 w) { return Palette::toRgb(w); },
            [zero](quint8 index) { return zero[index]; });
    }
    return image;
}

// Looks only at the tile map, so no .MIM file is needed, nor a page word.
bool BackgroundPS::usedParams(const QByteArray &dat, QHash<quint8, quint8> &paramStates, bool *layerExists)
{
    TileMap map;
    if (!readTileMap(dat, map)) {
        return false;
    }
    const char *d = dat.constData();
    QHash<quint8, quint8> found = paramStates;
    // The state byte follows the parameter byte, at 12 in layer 2 and at 8 in layers 3 and 4.
    // Parameter 0 is not recorded.
    auto record = [&](qint64 off, qint64 paramAt) {
        const quint8 param = u8(d, off + paramAt) & 0x7F;
        if (param != 0) {
            found[param] |= u8(d, off + paramAt + 1);
        }
    };
    for (qint64 i = 0; i < map.layer2Count; ++i) {
        const qint64 off = map.layer2 + 14 * i;
        // As in render(), a tile of these layers is dropped only when both coordinates are out of
        // range.
        if (!(beyond(s16(d, off)) && beyond(s16(d, off + 2)))) {
            record(off, 12);
        }
    }
    // Layer 2 exists as soon as it has a record; layers 3 and 4 need a tile within range.
    bool exists[3] = {map.layer2Count > 0, false, false};
    int layer = 2;
    // Starts after the first two arrays, so that the numbers match the layer bounds as they do in
    // render().
    qint64 number = map.layer1Count + map.layer2Count;
    for (qint64 i = 0; i < map.layer34Count; ++i, ++number) {
        const qint64 off = map.layer34 + 10 * i;
        if (beyond(s16(d, off)) && beyond(s16(d, off + 2))) {
            continue;
        }
        record(off, 8);
        if (layer + 1 < map.layerBounds.size() && map.layerBounds.at(layer) <= number) {
            ++layer;
        }
        if (layer <= 3) {
            exists[layer - 1] = true;
        }
    }
    paramStates = found;
    for (int i = 0; i < 3; ++i) {
        layerExists[i] = exists[i];
    }
    return true;
}

/*
 * Turns the bytes of a PC field into a picture, or into a list of the parameter states its tiles
 * use. Both entry points first call locate(), which walks the layers of section 9 and checks that
 * their tile records fit in the data. Drawing then reads the palettes and the texture slots,
 * collects the accepted tiles under a depth key, and paints them in the order BackgroundTiles
 * gives. The image is created only after all tiles have been seen, because their positions decide
 * its extent.
 */
#include "model/BackgroundPC.h"

#include "model/BackgroundTiles.h"
#include "model/Palette.h"

#include <cstdlib>

namespace {

constexpr int SlotCount = 42;
constexpr int TileRecordSize = 52;
// Transparency bytes of the palettes start here and end where the layer-1 tile count begins.
constexpr qint64 TransparencyBytes = 12;
constexpr qint64 MaxPalettes = 44 - TransparencyBytes;

// Going through quint8 matters where char is signed: a byte of 0x80 or more would otherwise fill
// the high bits of u16. These readers check no bounds; the caller must have done so.
inline quint8 u8(const char *d, qint64 off) { return quint8(d[off]); }
inline quint16 u16(const char *d, qint64 off) { return quint16(u8(d, off) | (u8(d, off + 1) << 8)); }
inline qint16 s16(const char *d, qint64 off) { return qint16(u16(d, off)); }
inline quint32 u32(const char *d, qint64 off) { return quint32(u16(d, off)) | (quint32(u16(d, off + 2)) << 16); }

// Wraps to 16 bits rather than clamping: a z of -32768 gives 36864, which becomes -28672.
inline qint16 key16(int value) { return qint16(quint16(value & 0xFFFF)); }

struct LayerBlock
{
    qint64 firstTile = 0;
    qint64 count = 0;
};

// Where the tiles of each layer lie, and where the texture slots start.
struct Layout
{
    qint64 section9 = 0; // start of section 9's content
    LayerBlock layer[4];
    bool present[4] = {true, false, false, false};
    qint64 textures = 0;
};

// Leaves `out` untouched on failure. Offsets are qint64, so a 32-bit offset from the file plus a
// count times the record size cannot overflow.
bool locate(const QByteArray &data, Layout &out)
{
    const qint64 size = data.size();
    const char *d = data.constData();
    // The section 9 offset is read from bytes 38 to 41, so 42 bytes are the least that will do.
    if (size < 42) {
        return false;
    }
    const qint64 s9 = u32(d, 38);
    if (size <= s9 + 153) {
        return false;
    }
    Layout l;
    l.section9 = s9 + 4;
    l.layer[0].count = u16(d, l.section9 + 44);
    l.layer[0].firstTile = l.section9 + 52;
    // Two tiles, for example, put the next layer's flag byte 52 + 104 = 156 bytes into the
    // section.
    qint64 pos = l.layer[0].firstTile + TileRecordSize * l.layer[0].count;
    if (pos > size) {
        return false;
    }
    for (int i = 1; i < 4; ++i) {
        if (pos >= size) {
            return false;
        }
        // An absent layer takes up just its flag byte; a present one has a header whose length
        // depends on the layer.
        if (u8(d, pos) == 0) {
            pos += 1;
            continue;
        }
        const qint64 header = i == 1 ? 27 : 21;
        // Covers the tile count at bytes 5 and 6 of the header; the rest of the header is covered
        // by the check after the tiles are added.
        if (pos + 7 > size) {
            return false;
        }
        l.present[i] = true;
        l.layer[i].count = u16(d, pos + 5);
        l.layer[i].firstTile = pos + header;
        pos = l.layer[i].firstTile + TileRecordSize * l.layer[i].count;
        if (pos > size) {
            return false;
        }
    }
    l.textures = pos + 7;
    out = l;
    return true;
}

// Needs a whole tile record at `off`, which locate() has checked for the tiles it counts.
Tile readTile(const char *d, qint64 off)
{
    Tile t;
    t.x = s16(d, off);
    t.y = s16(d, off + 2);
    t.texX = u8(d, off + 8);
    t.texY = u8(d, off + 10);
    t.texX2 = u8(d, off + 12);
    t.texY2 = u8(d, off + 14);
    t.paletteID = u8(d, off + 20);
    t.z = s16(d, off + 22);
    t.param = u8(d, off + 24);
    t.state = u8(d, off + 25);
    t.blend = u8(d, off + 26) != 0;
    t.blendType = u8(d, off + 28);
    t.textureID = u8(d, off + 30);
    t.textureID2 = u8(d, off + 32);
    return t;
}

// Widened to int first, so that -32768 has an absolute value; -999 and 999 still pass.
inline bool withinBound(qint16 v) { return std::abs(int(v)) <= 999; }

inline QRgb directColor(quint16 w)
{
    // Textures keep blue in the low bits and red in the high ones, with bit 5 unused.
    return qRgb(Palette::channel(w >> 11), Palette::channel(w >> 6), Palette::channel(w));
}

} // namespace

QImage BackgroundPC::render(const QByteArray &data, const QHash<quint8, quint8> &paramStates, const qint16 *layerZ,
                            const bool *layers)
{
    Layout l;
    if (!locate(data, l)) {
        return QImage();
    }
    const qint64 size = data.size();
    const char *d = data.constData();

    // Palettes: only those whose colours lie inside section 4 and whose transparency byte lies
    // before the tile count; tiles naming any other palette are dropped.
    const qint64 s4 = u32(d, 18);
    // The palette count lies at bytes 14 and 15 from s4, the last ones read before the palettes
    // themselves.
    if (s4 + 16 > size) {
        return QImage();
    }
    const qint64 section4 = s4 + 4;
    const qint64 section4End = std::min<qint64>(size, section4 + u32(d, s4));
    const qint64 declared = u16(d, section4 + 10);
    QVector<Palette> palettes;
    for (qint64 i = 0; i < declared && i < MaxPalettes; ++i) {
        const qint64 at = section4 + 12 + i * Palette::ByteSize;
        if (at + Palette::ByteSize > section4End) {
            break;
        }
        palettes.append(Palette(d + at, u8(d, l.section9 + TransparencyBytes + i) != 0));
    }

    // Texture slots; a slot whose pixels run past the data ends the walk.
    qint64 textureOffsets[SlotCount];
    qint64 pos = l.textures;
    // The loop runs through all slots even after the data ends, so that each entry of the array is
    // set. Moving `pos` to the end makes the remaining slots fail the first test and stay -1.
    for (int slot = 0; slot < SlotCount; ++slot) {
        textureOffsets[slot] = -1;
        if (pos + 2 > size) {
            continue;
        }
        if (u8(d, pos) == 0) {
            pos += 2;
            continue;
        }
        if (pos + 6 > size) {
            pos = size;
            continue;
        }
        // The depth is also the number of bytes per pixel of a 256 x 256 texture: a depth of 2
        // takes 131072 bytes after the six of the header.
        const qint64 next = pos + 6 + qint64(u8(d, pos + 4)) * 65536;
        if (next > size) {
            pos = size;
            continue;
        }
        textureOffsets[slot] = pos + 4;
        pos = next;
    }

    BackgroundTiles tiles;
    for (int layer = 0; layer < 4; ++layer) {
        if (!l.present[layer]) {
            continue;
        }
        for (qint64 i = 0; i < l.layer[layer].count; ++i) {
            Tile t = readTile(d, l.layer[layer].firstTile + i * TileRecordSize);
            // Above layer 1, a second texture that is not 0 replaces the first along with its
            // coordinates.
            if (layer > 0 && t.textureID2 != 0) {
                t.texX = t.texX2;
                t.texY = t.texY2;
                t.textureID = t.textureID2;
            }
            if (t.textureID >= SlotCount || textureOffsets[t.textureID] < 0) {
                continue;
            }
            // Palette 0 passes even when there are no palettes, since a direct-colour tile needs
            // none; the drawing loop checks again for tiles that do.
            if (t.paletteID != 0 && t.paletteID >= palettes.size()) {
                continue;
            }
            if (!withinBound(t.x) || !withinBound(t.y)) {
                continue;
            }
            t.size = layer < 2 ? 16 : 32;
            // Done before the state and layer tests, so that hiding tiles does not change the
            // extent of the picture.
            tiles.widen(t.x, t.y, t.size);
            // State 0 is shown regardless; otherwise one bit in common with the parameter's states
            // is enough. A parameter missing from the hash counts as 0 and hides the tile.
            if (layer > 0 && t.state != 0 && !(paramStates.value(t.param, 0) & t.state)) {
                continue;
            }
            if (layers && !layers[layer]) {
                continue;
            }
            qint16 key;
            if (layer == 0) {
                // Layer 1 shares one fixed key. For the others a larger z gives a smaller key: z
                // 100 gives 3996. Testing for layer 1 first keeps layerZ from being read at index
                // -1.
                key = 1;
            } else if (layer == 1 || layerZ[layer - 2] == -1) {
                key = key16(4096 - int(t.z));
            } else {
                key = key16(4096 - int(layerZ[layer - 2]));
            }
            tiles.insert(key, t);
        }
    }
    if (tiles.isEmpty()) {
        return QImage();
    }

    QImage image = tiles.createImage();
    if (image.isNull()) {
        return image;
    }

    for (const Tile &t : tiles.drawingOrder()) {
        const qint64 p = textureOffsets[t.textureID];
        const qint64 depth = u8(d, p);
        const qint64 bpp = depth == 2 ? 2 : 1;
        const qint64 rowBytes = 256 * bpp;
        // At depth 1, texX 16 and texY 32 give 32 * 256 + 16 = 8208 bytes past the first pixel,
        // which itself lies two bytes after `p`.
        const qint64 start = p + 2 + depth * (qint64(t.texY) * 256 + t.texX);
        // The rectangle's bytes must lie inside the slot's pixels.
        if (start + (t.size - 1) * rowBytes + t.size * bpp > p + 2 + depth * 65536) {
            continue;
        }
        const QRgb *colors = nullptr;
        bool skipZero = false;
        if (depth != 2) {
            if (t.paletteID >= palettes.size()) {
                continue;
            }
            colors = palettes.at(t.paletteID).colors.constData();
            skipZero = palettes.at(t.paletteID).transparent;
        }
        tiles.draw(
            image, t, d + start, rowBytes, bpp, colors, [](quint16 w) { return directColor(w); },
            [skipZero](quint8 index) { return index == 0 && skipZero; });
    }
    return image;
}

bool BackgroundPC::usedParams(const QByteArray &data, QHash<quint8, quint8> &paramStates, bool *layerExists)
{
    Layout l;
    if (data.isEmpty() || !locate(data, l)) {
        return false;
    }
    const char *d = data.constData();
    for (int layer = 1; layer < 4; ++layer) {
        layerExists[layer - 1] = l.present[layer];
        // Checks positions only, so a parameter is listed even if its tiles name a missing texture
        // or palette and are not drawn.
        for (qint64 i = 0; l.present[layer] && i < l.layer[layer].count; ++i) {
            const qint64 off = l.layer[layer].firstTile + i * TileRecordSize;
            const quint8 param = u8(d, off + 24);
            if (param != 0 && withinBound(s16(d, off)) && withinBound(s16(d, off + 2))) {
                // States add up bit by bit: tiles with 1, 2 and 4 leave 7. A new parameter starts
                // from 0.
                paramStates[param] |= u8(d, off + 25);
            }
        }
    }
    return true;
}

/*
 * Builds in memory a PC field file, and a .MIM and DAT pair, to give benchmarks backgrounds of a
 * fixed size. Each builder starts its own generator from a constant seed and appends little-endian
 * records in file order through the put helpers. Offsets known only once earlier data has been
 * placed are patched in with set32. The number and order of the random draws fix the bytes, so
 * adding or moving one changes what that builder draws after it.
 */
#include "support/BackgroundFields.h"

#include <QRandomGenerator>

namespace BackgroundFields {

namespace {

constexpr int Columns = 32, Rows = 24; // layer 1 covers 512 x 384 pixels
constexpr int Layer2 = 128, Layer3 = 64, Layer4 = 40;

void put8(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
}
// Negative coordinates come out as two's complement: -256 gives the bytes 00 FF, as the shift
// keeps the sign.
void put16(QByteArray &b, int v)
{
    put8(b, v);
    put8(b, v >> 8);
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}
// Overwrites four bytes that must already exist; the array is not grown.
void set32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
}
QByteArray randomBytes(QRandomGenerator &rng, qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i) {
        b[i] = char(rng.bounded(256));
    }
    return b;
}

struct Spot
{
    int x, y;
};
Spot spot(QRandomGenerator &rng, int size)
{
    // The exclusive upper bound already allows for the tile's size, so the whole tile stays inside
    // the picture: at size 32, x ends at 223 and the right edge at 255.
    return {int(rng.bounded(-256, 256 - size)), int(rng.bounded(-192, 192 - size))};
}

// Bits 0-3 hold the page column, bit 4 the page row, bits 5-6 the blend and bits 7-8 the depth; a
// larger argument would spill into the next field. Column 10, row 1, blend 0, depth 1 gives 10 +
// 16 + 128 = 154.
quint16 pageWord(int pageX, int pageY, int blend, int depth)
{
    return quint16(pageX | (pageY << 4) | (blend << 5) | (depth << 7));
}

} // namespace

QByteArray pcField()
{
    QRandomGenerator rng(7);
    QByteArray section4;
    put32(section4, 0);
    put16(section4, 0);
    put16(section4, 0);
    put16(section4, 256);
    put16(section4, 8);
    for (int i = 0; i < 8 * 256; ++i) {
        put16(section4, int(rng.bounded(1, 0x10000)));
    }

    QByteArray s9(52, '\0');
    for (int i = 0; i < 8; ++i) {
        s9[12 + i] = char(i % 2);
    }
    s9[44] = char((Columns * Rows) & 0xFF);
    s9[45] = char((Columns * Rows) >> 8);
    auto tile = [&](int x, int y, int layer) {
        QByteArray r(52, '\0');
        r[0] = char(x & 0xFF);
        r[1] = char((x >> 8) & 0xFF);
        r[2] = char(y & 0xFF);
        r[3] = char((y >> 8) & 0xFF);
        r[8] = char(rng.bounded(0, 224));
        r[10] = char(rng.bounded(0, 224));
        r[20] = char(rng.bounded(8));
        const int z = int(rng.bounded(1, 4000));
        r[22] = char(z & 0xFF);
        r[23] = char(z >> 8);
        if (layer > 1 && rng.bounded(4) == 0) {
            r[24] = 1;
            r[25] = 1;
        }
        r[26] = char(layer > 1 && rng.bounded(3) == 0);
        r[28] = char(rng.bounded(4));
        r[30] = char(layer == 4 ? 4 : rng.bounded(4)); // slot 4 holds 16-bit pixels
        s9.append(r);
    };
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            tile(col * 16 - 256, row * 16 - 192, 1);
        }
    }
    const int counts[3] = {Layer2, Layer3, Layer4};
    for (int layer = 2; layer <= 4; ++layer) {
        QByteArray header(layer == 2 ? 27 : 21, '\0');
        header[0] = 1;
        header[5] = char(counts[layer - 2] & 0xFF);
        header[6] = char(counts[layer - 2] >> 8);
        s9.append(header);
        for (int i = 0; i < counts[layer - 2]; ++i) {
            const Spot s = spot(rng, layer == 2 ? 16 : 32);
            tile(s.x, s.y, layer);
        }
    }
    s9.append(QByteArray(7, '\0'));
    for (int slot = 0; slot < 42; ++slot) {
        // An absent slot is only a zero word. Slots 0 to 3 carry 65,536 bytes after their three
        // words, slot 4 twice that.
        if (slot > 4) {
            put16(s9, 0);
            continue;
        }
        const int depth = slot == 4 ? 2 : 1;
        put16(s9, 1);
        put16(s9, 0);
        put16(s9, depth);
        s9.append(randomBytes(rng, qsizetype(depth) * 65536));
    }

    QByteArray data;
    put16(data, 0);
    put32(data, 9);
    data.append(QByteArray(36, '\0'));
    for (int i = 0; i < 9; ++i) {
        const QByteArray content = i == 3 ? section4 : i == 8 ? s9 : QByteArray();
        // Taken before the length word is appended, so the pointer names that word and not the
        // content; the first is 6 + 36 = 42.
        set32(data, 6 + 4 * i, quint32(data.size()));
        put32(data, quint32(content.size()));
        data.append(content);
    }
    return data;
}

QByteArray psMim()
{
    QRandomGenerator rng(11);
    QByteArray mim;
    auto header = [&mim](quint32 length, int column, int width, int height) {
        put32(mim, length);
        put16(mim, column);
        put16(mim, 0);
        put16(mim, width);
        put16(mim, height);
    };
    header(12 + 8 * 512, 0, 256, 8);
    for (int i = 0; i < 8 * 256; ++i) {
        put16(mim, int(rng.bounded(0x10000)));
    }
    for (int block = 0; block < 2; ++block) {
        // The length counts the 12 header bytes. Width is in 16-bit units, so a row of 384 takes
        // 768 bytes; at 64 units a page, column 640 is page 10, where psDat's page columns begin.
        header(12 + 768 * 256, 640, 384, 256); // six pages
        mim.append(randomBytes(rng, 768 * 256));
    }
    return mim;
}

QByteArray psDat()
{
    QRandomGenerator rng(13);
    // Room for four offsets, each filled in when the table it points to is about to be appended.
    QByteArray map(16, '\0');
    // Group list: the page moves every 256 layer-1 tiles; the 10-byte tiles split into two layers.
    const int layer1 = Columns * Rows, first34 = layer1 + Layer2;
    put16(map, 0x7FFF);
    for (int page = 1; page <= 3; ++page) {
        put16(map, 0);
        put16(map, 0);
        put16(map, page * 256);
        put16(map, 0x7FFE);
        put16(map, 0);
        put16(map, 0);
    }
    put16(map, 0x7FFF);
    put16(map, 0);
    put16(map, 0);
    put16(map, first34 + Layer3);
    put16(map, 0x7FFF);
    put16(map, 0x7FFF);
    set32(map, 0, quint32(map.size()));
    auto common = [&](int x, int y) {
        put16(map, x);
        put16(map, y);
        put8(map, int(rng.bounded(0, 224)));
        put8(map, int(rng.bounded(0, 224)));
        put16(map, int(rng.bounded(8)) << 6);
    };
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            common(col * 16 - 256, row * 16 - 192);
        }
    }
    set32(map, 4, quint32(map.size()));
    for (int page = 0; page < 4; ++page) {
        put16(map, pageWord(10 + page, page % 2, 0, 1));
    }
    set32(map, 8, quint32(map.size()));
    for (int i = 0; i < Layer2; ++i) {
        const Spot s = spot(rng, 16);
        common(s.x, s.y);
        put16(map, pageWord(10 + int(rng.bounded(5)), int(rng.bounded(2)), int(rng.bounded(4)), i % 8 ? 1 : 2));
        put16(map, int(rng.bounded(1, 4000)));
        put8(map, rng.bounded(3) == 0 ? 0x81 : 0);
        put8(map, rng.bounded(4) == 0 ? 1 : 0);
    }
    set32(map, 12, quint32(map.size()));
    for (int i = 0; i < Layer3 + Layer4; ++i) {
        const Spot s = spot(rng, 32);
        common(s.x, s.y);
        put8(map, rng.bounded(3) == 0 ? 0x81 : 0);
        put8(map, 0);
    }

    const quint32 p0 = 0x80114FE4;
    QByteArray dat;
    const qsizetype sizes[7] = {8, 4, map.size(), 4, 4, 4, 4};
    quint32 address = p0;
    for (qsizetype s : sizes) {
        // These are addresses, not file positions: subtract p0 and add the 28 bytes of this table,
        // which puts the map at 28 + 12 = 40.
        put32(dat, address);
        address += quint32(s);
    }
    // The zeros before and after the map must add up to the other entries of sizes: 8 + 4, then
    // four times 4.
    dat.append(QByteArray(12, '\0'));
    dat.append(map);
    dat.append(QByteArray(16, '\0'));
    return dat;
}

} // namespace BackgroundFields

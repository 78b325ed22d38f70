/*
 * Collects palettes, texture slots and tiles as a test adds them, and lays them out as the bytes
 * of sections 4 and 9 when build() runs. A texture slot has to be added before its pixels are
 * written, since the pixel setters index straight into the buffer that addTexture() sizes.
 * Palettes and tiles keep the order in which they were added.
 */
#include "support/PcBackgroundBuilder.h"

#include "support/FieldFileBuilder.h"

#include <iterator>

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;
using FieldFileBuilder::setU16;

void PcBackgroundBuilder::addPalette(const QVector<quint16> &words, bool transparent)
{
    QByteArray p(512, '\0');
    // Words past the 256th are dropped, so a palette takes 512 bytes whatever it is given.
    for (int i = 0; i < words.size() && i < 256; ++i) {
        setU16(p, 2 * i, words.at(i));
    }
    palettes.append(p);
    transparency.append(transparent);
}

void PcBackgroundBuilder::addTexture(int slot, int depth)
{
    // 65536 is 256 x 256 pixels: depth 1 gives 65536 bytes, depth 2 gives 131072.
    textures.insert(slot, Texture{depth, QByteArray(qsizetype(depth) * 65536, '\0')});
}

void PcBackgroundBuilder::setPixel8(int slot, int x, int y, quint8 index)
{
    textures[slot].pixels[y * 256 + x] = char(index);
}

void PcBackgroundBuilder::setPixel16(int slot, int x, int y, quint16 word)
{
    // Rows are 256 pixels of two bytes: pixel (3, 2) starts at byte (2 * 256 + 3) * 2 = 1030.
    setU16(textures[slot].pixels, (y * 256 + x) * 2, word);
}

void PcBackgroundBuilder::fillTexture8(int slot, quint8 index)
{
    textures[slot].pixels.fill(char(index));
}

void PcBackgroundBuilder::fillRect8(int slot, int x, int y, int w, int h, quint8 index)
{
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            setPixel8(slot, col, row, index);
        }
    }
}

void PcBackgroundBuilder::addTile(int layer, const Tile &tile)
{
    tiles[layer - 1].append(tile);
    // Layer 1 needs no flag: build() writes its tiles without looking at present[0].
    if (layer > 1) {
        present[layer - 1] = true;
    }
}

QByteArray PcBackgroundBuilder::build() const
{
    QByteArray section4;
    section4 += le32(0);
    section4 += le16(0);
    section4 += le16(0);
    section4 += le16(256);
    // A negative count means no override, so 0 can be forced while palettes are still written.
    section4 += le16(quint16(paletteCount >= 0 ? paletteCount : palettes.size()));
    for (const QByteArray &p : palettes) {
        section4.append(p);
    }

    QByteArray section9(52, '\0');
    // The flags fill bytes 12 to 43, one for each of the first 32 palettes; the tile count of
    // layer 1 follows at 44.
    for (int i = 0; i < transparency.size() && 12 + i < 44; ++i) {
        section9[12 + i] = transparency.at(i) ? 1 : 0;
    }
    setU16(section9, 44, quint16(tiles[0].size()));
    auto putTile = [&section9](const Tile &t) {
        QByteArray r(52, '\0');
        setU16(r, 0, quint16(t.x));
        setU16(r, 2, quint16(t.y));
        r[8] = char(t.texX);
        r[10] = char(t.texY);
        r[12] = char(t.texX2);
        r[14] = char(t.texY2);
        r[20] = char(t.paletteID);
        setU16(r, 22, quint16(t.z));
        r[24] = char(t.param);
        r[25] = char(t.state);
        r[26] = char(t.blend);
        r[28] = char(t.blendType);
        r[30] = char(t.textureID);
        r[32] = char(t.textureID2);
        section9.append(r);
    };
    for (const Tile &t : tiles[0]) {
        putTile(t);
    }
    for (int layer = 1; layer < 4; ++layer) {
        if (!present[layer]) {
            // An absent layer is a single zero byte, even if tiles were added to it before it was
            // switched off.
            section9.append('\0');
            continue;
        }
        // Layer 2 has a header six bytes longer than layers 3 and 4, but the tile count is at byte
        // 5 in both.
        QByteArray header(layer == 1 ? 27 : 21, '\0');
        header[0] = 1;
        setU16(header, 5, quint16(tiles[layer].size()));
        section9.append(header);
        for (const Tile &t : tiles[layer]) {
            putTile(t);
        }
    }
    section9.append(QByteArray(7, '\0'));
    // Slots are written in order with no number of their own, so an absent one must still leave
    // its zero word.
    for (int slot = 0; slot < 42; ++slot) {
        auto it = textures.constFind(slot);
        if (it == textures.constEnd()) {
            section9 += le16(0);
            continue;
        }
        section9 += le16(1);
        section9 += le16(0);
        section9 += le16(quint16(it->depth));
        section9.append(it->pixels);
    }

    QList<QByteArray> sections(std::begin(others), std::end(others));
    // Indexes count from 0 here; these two replace whatever setSection() stored for sections 4 and
    // 9.
    sections[3] = section4;
    sections[8] = section9;
    return FieldFileBuilder::pc(sections);
}

qint64 PcBackgroundBuilder::sectionOffset(const QByteArray &data, int section)
{
    return FieldFileBuilder::pcContentOffset(data, section) - 4;
}

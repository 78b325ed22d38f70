#include "support/PcBackgroundBuilder.h"

#include <QtEndian>

namespace {
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void set16(QByteArray &b, qint64 at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void set32(QByteArray &b, qint64 at, quint32 v)
{
    set16(b, at, quint16(v & 0xFFFF));
    set16(b, at + 2, quint16(v >> 16));
}
} // namespace

void PcBackgroundBuilder::addPalette(const QVector<quint16> &words, bool transparent)
{
    QByteArray p(512, '\0');
    for (int i = 0; i < words.size() && i < 256; ++i) {
        set16(p, 2 * i, words.at(i));
    }
    palettes.append(p);
    transparency.append(transparent);
}

void PcBackgroundBuilder::addTexture(int slot, int depth)
{
    textures.insert(slot, Texture{depth, QByteArray(qsizetype(depth) * 65536, '\0')});
}

void PcBackgroundBuilder::setPixel8(int slot, int x, int y, quint8 index)
{
    textures[slot].pixels[y * 256 + x] = char(index);
}

void PcBackgroundBuilder::setPixel16(int slot, int x, int y, quint16 word)
{
    set16(textures[slot].pixels, (y * 256 + x) * 2, word);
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
    if (layer > 1) {
        present[layer - 1] = true;
    }
}

QByteArray PcBackgroundBuilder::build() const
{
    QByteArray section4;
    put32(section4, 0);
    put16(section4, 0);
    put16(section4, 0);
    put16(section4, 256);
    put16(section4, quint16(paletteCount >= 0 ? paletteCount : palettes.size()));
    for (const QByteArray &p : palettes) {
        section4.append(p);
    }

    QByteArray section9(52, '\0');
    for (int i = 0; i < transparency.size() && 12 + i < 44; ++i) {
        section9[12 + i] = transparency.at(i) ? 1 : 0;
    }
    set16(section9, 44, quint16(tiles[0].size()));
    auto putTile = [&section9](const Tile &t) {
        QByteArray r(52, '\0');
        set16(r, 0, quint16(t.x));
        set16(r, 2, quint16(t.y));
        r[8] = char(t.texX);
        r[10] = char(t.texY);
        r[12] = char(t.texX2);
        r[14] = char(t.texY2);
        r[20] = char(t.paletteID);
        set16(r, 22, quint16(t.z));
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
            section9.append('\0');
            continue;
        }
        QByteArray header(layer == 1 ? 27 : 21, '\0');
        header[0] = 1;
        set16(header, 5, quint16(tiles[layer].size()));
        section9.append(header);
        for (const Tile &t : tiles[layer]) {
            putTile(t);
        }
    }
    section9.append(QByteArray(7, '\0'));
    for (int slot = 0; slot < 42; ++slot) {
        auto it = textures.constFind(slot);
        if (it == textures.constEnd()) {
            put16(section9, 0);
            continue;
        }
        put16(section9, 1);
        put16(section9, 0);
        put16(section9, quint16(it->depth));
        section9.append(it->pixels);
    }

    QByteArray sections[9];
    for (int i = 0; i < 9; ++i) {
        sections[i] = others[i];
    }
    sections[3] = section4;
    sections[8] = section9;
    QByteArray data;
    put16(data, 0);
    put32(data, 9);
    data.append(QByteArray(36, '\0'));
    for (int i = 0; i < 9; ++i) {
        set32(data, 6 + 4 * i, quint32(data.size()));
        put32(data, quint32(sections[i].size()));
        data.append(sections[i]);
    }
    return data;
}

qint64 PcBackgroundBuilder::sectionOffset(const QByteArray &data, int section)
{
    return qFromLittleEndian<quint32>(data.constData() + 6 + 4 * (section - 1));
}

#pragma once

#include <QByteArray>
#include <QMap>
#include <QVector>

// Builds a small decompressed PC field file holding a background: palettes in section 4,
// layers, tiles and texture slots in section 9, the other sections empty.
class PcBackgroundBuilder
{
public:
    struct Tile
    {
        qint16 x = 0, y = 0;
        quint8 texX = 0, texY = 0, texX2 = 0, texY2 = 0;
        quint8 paletteID = 0;
        qint16 z = 0;
        quint8 param = 0, state = 0, blend = 0, blendType = 0;
        quint8 textureID = 0, textureID2 = 0;
    };

    // A palette of 256 words, the missing ones 0.
    void addPalette(const QVector<quint16> &words, bool transparent = false);
    // Overrides the palette count written in section 4.
    void setPaletteCount(int count) { paletteCount = count; }
    // A present texture slot of `depth` bytes per pixel, all pixels 0.
    void addTexture(int slot, int depth);
    void setPixel8(int slot, int x, int y, quint8 index);
    void setPixel16(int slot, int x, int y, quint16 word);
    void fillTexture8(int slot, quint8 index);
    void fillRect8(int slot, int x, int y, int w, int h, quint8 index);
    // `layer` 1 to 4; layers 2 to 4 become present.
    void addTile(int layer, const Tile &tile);
    void setLayerPresent(int layer, bool present) { this->present[layer - 1] = present; }
    // Content of another section (1 to 3 or 5 to 8), empty by default.
    void setSection(int section, const QByteArray &content) { others[section - 1] = content; }

    QByteArray build() const;

    // Offsets in the built data, for tests that damage it.
    static qint64 sectionOffset(const QByteArray &data, int section);

private:
    struct Texture
    {
        int depth;
        QByteArray pixels;
    };
    QVector<QByteArray> palettes;
    QVector<bool> transparency;
    int paletteCount = -1;
    QMap<int, Texture> textures;
    QVector<Tile> tiles[4];
    bool present[4] = {true, false, false, false};
    QByteArray others[9];
};

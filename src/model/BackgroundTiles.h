#pragma once

#include <QImage>
#include <QRgb>
#include <QVector>

// One background tile as both renderers draw it.
struct Tile
{
    qint16 x = 0, y = 0;       // destination of the top-left pixel
    quint8 texX = 0, texY = 0; // top-left pixel in the texture
    quint8 texX2 = 0, texY2 = 0;
    quint8 paletteID = 0;
    qint16 z = 0;
    quint8 param = 0;
    quint8 state = 0; // bit mask of the states in which the tile shows; 0 = always
    bool blend = false;
    quint8 blendType = 0;
    quint8 size = 16;       // 16 or 32 pixels a side
    quint8 textureID = 0;   // PC: texture slot; PlayStation: texture page x
    quint8 textureID2 = 0;  // PC: alternative slot; PlayStation: texture page y
    quint8 colorDepth = 0;  // PlayStation: colour mode of the texture page
};

// The tiles accepted by a renderer, keyed by their 16-bit drawing key, with the extents of
// every accepted tile (hidden ones included, so the picture keeps its size whatever is shown).
class BackgroundTiles
{
public:
    // Largest side of a picture; a damaged tile map could otherwise ask for gigabytes.
    static constexpr int MaxImageSide = 4096;

    // Counts a tile's position in the picture's size; 32-pixel tiles reach 16 pixels further.
    void widen(qint16 x, qint16 y, quint8 size);
    // Of the tiles sharing a key, the one inserted last is drawn first.
    void insert(qint16 key, const Tile &tile);

    bool isEmpty() const { return entries.isEmpty(); }
    int count() const { return entries.size(); }
    int width() const { return int(left) + int(right) + 16; }
    int height() const { return int(upper) + int(lower) + 16; }
    int offsetX() const { return left; }
    int offsetY() const { return upper; }

    // An opaque black picture of the extents' size, or a null image past MaxImageSide.
    QImage createImage() const;
    // The tiles in drawing order: ascending key, and within a key the last inserted first.
    QVector<Tile> drawingOrder() const;

    static QRgb blendColor(quint8 type, QRgb dst, QRgb src);

private:
    struct Entry
    {
        qint16 key;
        int seq;
        Tile tile;
    };
    QVector<Entry> entries;
    quint16 left = 0, right = 0, upper = 0, lower = 0;
};

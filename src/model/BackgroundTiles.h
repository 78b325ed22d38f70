#pragma once

#include <QImage>
#include <QRgb>
#include <QVector>

#include <algorithm>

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

    // Draws `t` into `image` (made by createImage()) at its place, clipped to the picture. `src` is
    // the tile's first texture row, `rowBytes` the distance between rows. At 2 bytes a pixel every
    // non-zero colour word is drawn through `direct`; at 1 byte every index that `undrawn` does not
    // refuse is drawn in `colors`, blended with what lies below when the tile blends. Forced inline:
    // left as a call, the PC renderer loses a third of its speed.
    template <typename Direct, typename Undrawn>
    Q_ALWAYS_INLINE void draw(QImage &image, const Tile &t, const char *src, qint64 rowBytes, qint64 bpp,
                              const QRgb *colors, Direct direct, Undrawn undrawn) const
    {
        QRgb *pixels = reinterpret_cast<QRgb *>(image.bits());
        const qsizetype stride = image.bytesPerLine() / 4;
        const int dx = t.x + offsetX(), dy = t.y + offsetY();
        const int c0 = std::max(0, -dx), c1 = std::min<int>(t.size, image.width() - dx);
        const int r0 = std::max(0, -dy), r1 = std::min<int>(t.size, image.height() - dy);
        for (int r = r0; r < r1; ++r) {
            QRgb *line = pixels + (dy + r) * stride + dx;
            const char *row = src + r * rowBytes;
            if (bpp == 2) {
                for (int c = c0; c < c1; ++c) {
                    const quint16 w = quint16(quint8(row[2 * c]) | (quint8(row[2 * c + 1]) << 8));
                    if (w != 0) {
                        line[c] = direct(w);
                    }
                }
            } else if (!t.blend) {
                for (int c = c0; c < c1; ++c) {
                    const quint8 index = quint8(row[c]);
                    if (!undrawn(index)) {
                        line[c] = colors[index];
                    }
                }
            } else {
                for (int c = c0; c < c1; ++c) {
                    const quint8 index = quint8(row[c]);
                    if (!undrawn(index)) {
                        line[c] = blendColor(t.blendType, line[c], colors[index]);
                    }
                }
            }
        }
    }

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

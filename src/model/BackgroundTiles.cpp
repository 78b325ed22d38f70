/*
 * Collects background tiles and derives the picture that holds them. Four extents grown around the
 * origin give its size and the offset of its tiles; inserting only stores a tile, and sorting
 * waits until the drawing order is asked for.
 */
#include "model/BackgroundTiles.h"

#include <algorithm>

void BackgroundTiles::widen(qint16 x, qint16 y, quint8 size)
{
    // A 32-pixel tile at x = 100 sets right to 116, so with left at 0 the width is 116 + 16 = 132,
    // the tile's far edge.
    const int reach = size == 32 ? 16 : 0;
    if (x < 0) {
        left = std::max<int>(left, -int(x));
    } else {
        right = std::max<int>(right, int(x) + reach);
    }
    if (y < 0) {
        upper = std::max<int>(upper, -int(y));
    } else {
        lower = std::max<int>(lower, int(y) + reach);
    }
}

void BackgroundTiles::insert(qint16 key, const Tile &tile)
{
    entries.append(Entry{key, int(entries.size()), tile});
}

QImage BackgroundTiles::createImage() const
{
    const int w = width(), h = height();
    if (w > MaxImageSide || h > MaxImageSide) {
        return QImage();
    }
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(QColor::fromRgba(0xFF000000));
    return image;
}

QVector<Tile> BackgroundTiles::drawingOrder() const
{
    QVector<const Entry *> order;
    order.reserve(entries.size());
    for (const Entry &e : entries) {
        order.append(&e);
    }
    // std::sort is not stable, so seq settles equal keys: of seq 0 and 1, 1 comes first and 0 is
    // drawn over it.
    std::sort(order.begin(), order.end(), [](const Entry *a, const Entry *b) {
        return a->key != b->key ? a->key < b->key : a->seq > b->seq;
    });
    QVector<Tile> tiles;
    tiles.reserve(order.size());
    for (const Entry *e : order) {
        tiles.append(e->tile);
    }
    return tiles;
}

QRgb BackgroundTiles::blendColor(quint8 type, QRgb dst, QRgb src)
{
    auto mix = [type](int d, int s) -> int {
        switch (type) {
        case 1:
            return std::min(d + s, 255);
        case 2:
            return std::max(d - s, 0);
        case 3:
            return std::min(d + s / 4, 255);
        default:
            return (d + s) / 2;
        }
    };
    // qRgb() sets alpha to 255, so blending keeps the picture opaque.
    return qRgb(mix(qRed(dst), qRed(src)), mix(qGreen(dst), qGreen(src)), mix(qBlue(dst), qBlue(src)));
}

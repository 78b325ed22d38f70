#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>

// The background of a PC field file: palettes from section 4, layers, tiles and textures
// from section 9, drawn into one picture.
class BackgroundPC
{
public:
    // `data` is the decompressed field file; `layerZ` holds the Z of layers 3 and 4 (-1: each
    // tile's own z), never null; `layers` holds the switches of layers 1 to 4, or is null for all.
    // A null image when the data is too short or damaged, or when no tile is accepted.
    static QImage render(const QByteArray &data, const QHash<quint8, quint8> &paramStates, const qint16 *layerZ,
                         const bool *layers = nullptr);
    // Adds to `paramStates` the states used by the tiles of layers 2 to 4 and fills the three
    // flags of `layerExists` (layers 2, 3 and 4). False, with nothing filled, on damaged data.
    static bool usedParams(const QByteArray &data, QHash<quint8, quint8> &paramStates, bool *layerExists);
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>

// The background of a PlayStation field: the tile map of the DAT file's third section drawn
// from the palettes and texture pages of the field's .MIM file.
class BackgroundPS
{
public:
    // `mim` and `dat` are the decompressed files; `layerZ` holds the Z of layers 3 and 4
    // (-1: layer 3 under everything, layer 4 over everything), never null; `layers` holds the
    // switches of layers 1 to 4, or is null for all. A null image when a file is empty or
    // damaged, or when the tile map has no texture page; a 16 x 16 black image when no tile
    // is accepted.
    static QImage render(const QByteArray &mim, const QByteArray &dat, const QHash<quint8, quint8> &paramStates,
                         const qint16 *layerZ, const bool *layers = nullptr);
    // Adds to `paramStates` the states used by the tiles of layers 2 to 4 and fills the three
    // flags of `layerExists` (layers 2, 3 and 4). False, with nothing filled, on damaged data.
    static bool usedParams(const QByteArray &dat, QHash<quint8, quint8> &paramStates, bool *layerExists);
};

#pragma once

#include <QByteArray>

// Field-sized backgrounds for the benchmarks: about 1,000 tiles over 512 x 384 pixels (a layer 1
// that covers the picture, then 128, 64 and 40 tiles in layers 2, 3 and 4, some of them in state 1
// of parameter 1), with random texture pixels. The same bytes on every call.
namespace BackgroundFields {

// A decompressed PC field file holding the palettes and the background.
QByteArray pcField();
// A decompressed .MIM file and the DAT file of its tile map.
QByteArray psMim();
QByteArray psDat();

} // namespace BackgroundFields

/*
 * Converts 256 little-endian colour words to opaque colours, with one constructor for each
 * treatment of zero words; the one taking a transparency flag leaves isZero empty.
 */
#include "model/Palette.h"

namespace {
inline quint16 wordAt(const char *data, int i)
{
    // Without the quint8 casts, a byte of 0x80 or more could sign-extend and corrupt the word.
    return quint16(quint8(data[2 * i]) | (quint8(data[2 * i + 1]) << 8));
}
} // namespace

Palette::Palette() : transparent(false) {}

Palette::Palette(const char *data, bool transparent) : transparent(transparent)
{
    colors.reserve(ColorCount);
    const QRgb first = toRgb(wordAt(data, 0));
    colors.append(first);
    for (int i = 1; i < ColorCount; ++i) {
        const quint16 word = wordAt(data, i);
        colors.append(word == 0 ? first : toRgb(word));
    }
}

Palette::Palette(const char *data) : transparent(false)
{
    colors.reserve(ColorCount);
    isZero.reserve(ColorCount);
    for (int i = 0; i < ColorCount; ++i) {
        const quint16 word = wordAt(data, i);
        colors.append(toRgb(word));
        isZero.append(word == 0);
    }
}

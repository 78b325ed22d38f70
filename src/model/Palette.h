#pragma once

#include <QList>
#include <QRgb>

// One 256-colour background palette, converted from the game's 16-bit colour words
// (red in bits 0-4, green 5-9, blue 10-14) to opaque 32-bit colours.
class Palette
{
public:
    Palette();
    // PC form: a zero word at indices 1 to 255 takes colour 0; `transparent` tells the PC
    // renderer to leave colour index 0 undrawn. Reads 512 bytes at `data`.
    Palette(const char *data, bool transparent);
    // PlayStation form: every word is converted, and `isZero` marks the words that were 0
    // (the PlayStation renderer leaves those indices undrawn). Reads 512 bytes at `data`.
    explicit Palette(const char *data);

    // 5-bit channel to 8 bits, rounded down.
    static inline quint8 channel(quint16 v) { return quint8((v & 0x1F) * 255 / 31); }
    // An opaque colour from a colour word.
    static inline QRgb toRgb(quint16 word)
    {
        return qRgb(channel(word), channel(word >> 5), channel(word >> 10));
    }

    static constexpr int ColorCount = 256;
    static constexpr int ByteSize = 512;

    bool transparent;
    QList<QRgb> colors;
    QList<bool> isZero;
};

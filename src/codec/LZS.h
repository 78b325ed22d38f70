#pragma once

#include <QByteArray>

// The game's LZS codec: LZSS over a 4096-byte ring, literals and 3 to 18-byte references to
// absolute ring positions, eight items per control byte. The u32 length that precedes LZS data
// in the game's files is the callers' business.
//
// The state is process-wide (ring, search trees, output buffer): user-interface thread only.
class LZS
{
public:
    // Output limit that stands for "the whole file".
    static constexpr int WHOLE_FILE = 1000000;

    // Decodes data until the input ends or at least max bytes came out (an item that reaches the
    // limit is finished, so up to max + 17 bytes). The result lives in a shared buffer that the
    // next call overwrites; a QByteArray copy taken from it keeps its bytes.
    static const QByteArray &decompress(const QByteArray &data, int max);
    // Decodes data completely, whatever its decoded size.
    static const QByteArray &decompressAll(const QByteArray &data);
    // The LZS encoding of data (empty for empty data).
    static QByteArray compress(const QByteArray &data);

    // Upper bound of what size bytes of LZS data can decode to: a control byte and eight
    // 18-byte references make 144 bytes out of 17.
    static qint64 maxDecodedSize(qint64 size);

private:
    static const QByteArray &decode(const QByteArray &data, qint64 max);
};

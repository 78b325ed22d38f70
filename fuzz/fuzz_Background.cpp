// Renders arbitrary bytes as PC and PlayStation backgrounds and lists their parameters.
// Input: a mode byte, a 16-bit split point, then the bytes to split. Mode 0 splits them into the
// contents of the palette section and the background section of a PC field file; mode 1 into a
// .MIM file and a DAT file; other modes take all of it as a whole PC field file.
#include "model/BackgroundPC.h"
#include "model/BackgroundPS.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace {
void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i) {
        b.append(char((v >> (8 * i)) & 0xFF));
    }
}

QByteArray pcField(const QByteArray &palettes, const QByteArray &background)
{
    QByteArray data(6, '\0');
    data[2] = 9;
    const quint32 s4 = 42, s9 = s4 + 4 + quint32(palettes.size());
    for (int i = 0; i < 9; ++i) {
        put32(data, i < 3 ? s4 : i < 8 ? s4 : s9);
    }
    put32(data, quint32(palettes.size()));
    data.append(palettes);
    put32(data, quint32(background.size()));
    data.append(background);
    return data;
}

void check(const QImage &image)
{
    if (!image.isNull() && (image.width() > 4096 || image.height() > 4096)) {
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 3) {
        return 0;
    }
    const int mode = bytes[0];
    const qsizetype split = std::min<qsizetype>(qsizetype(bytes[1] | (bytes[2] << 8)), qsizetype(size - 3));
    // Copies, so that a read past either part is caught.
    const QByteArray first(reinterpret_cast<const char *>(bytes) + 3, split);
    const QByteArray second(reinterpret_cast<const char *>(bytes) + 3 + split, qsizetype(size) - 3 - split);
    const QHash<quint8, quint8> states{{1, 0xFF}, {2, 0x01}};
    const qint16 z[2] = {-1, 100};
    const bool layers[4] = {true, true, false, true};
    QHash<quint8, quint8> found;
    bool exists[3];
    if (mode == 1) {
        check(BackgroundPS::render(first, second, states, z));
        check(BackgroundPS::render(first, second, states, z, layers));
        BackgroundPS::usedParams(second, found, exists);
    } else {
        const QByteArray data = mode == 0 ? pcField(first, second) : first + second;
        check(BackgroundPC::render(data, states, z));
        check(BackgroundPC::render(data, states, z, layers));
        BackgroundPC::usedParams(data, found, exists);
    }
    return 0;
}

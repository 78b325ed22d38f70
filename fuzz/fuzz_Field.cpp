// Feeds arbitrary bytes to the LZS codec and to the field readers and writers.
// Input: a mode byte, then the data. Mode 0: the data is a script section, read, written and read
// again; mode 1: LZS data, decoded with a limit taken from the next two bytes, and plain data that
// must come back from compress and decompress; mode 2: a decompressed PC field file, mode 3 a DAT
// file, each stored, quick-opened and saved.
#include "model/Field.h"
#include "model/LZS.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray stored(const QByteArray &container)
{
    const QByteArray lzs = LZS::compress(container);
    QByteArray file;
    const quint32 size = quint32(lzs.size());
    for (int i = 0; i < 4; ++i)
        file.append(char((size >> (8 * i)) & 0xFF));
    return file + lzs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1 || size > 200000)
        return 0;
    const int mode = bytes[0] % 4;
    const QByteArray data(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    switch (mode) {
    case 0: {
        Field field("fuzz");
        if (field.openSection1(data, 0) == 0) {
            const QByteArray saved = field.saveSection1(data);
            if (!saved.isEmpty()) {
                Field again("fuzz");
                if (again.openSection1(saved, 0) != 0)
                    abort();
            }
        }
        break;
    }
    case 1: {
        if (data.size() >= 2) {
            const int limit = quint8(data.at(0)) | quint8(data.at(1)) << 8;
            const QByteArray &out = LZS::decompress(data.mid(2), limit);
            if (out.size() > qint64(limit) + 17 && limit > 0)
                abort();
        }
        if (LZS::decompressAll(LZS::compress(data)) != data)
            abort();
        break;
    }
    default: {
        const QByteArray file = stored(data);
        Field field(mode == 2 ? 100 : 0, "fuzz");
        if (mode == 2 ? field.open(file) == 0 : field.openDat(file) == 0) {
            const QByteArray saved = mode == 2 ? field.save(file.mid(4), false) : field.saveDat(file.mid(4), false);
            (void)saved;
        }
        break;
    }
    }
    return 0;
}

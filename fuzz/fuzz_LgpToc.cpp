// Reads arbitrary bytes as the table of contents of an LGP archive.
#include "codec/LgpToc.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// Adding up each record's name, offset and extra bytes makes the run touch what was read. More
// records than toc.count() trap, and qMax turns a negative count into zero, so then the list must
// be empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), int(size));
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    LgpToc toc;
    if (toc.read(&buffer)) {
        qint64 total = 0;
        for (const LgpToc::Record &record : toc.records())
            total += record.name.size() + record.offset + record.extra.size();
        if (toc.records().size() > qMax(0, toc.count()) || total < 0)
            __builtin_trap();
    }
    return 0;
}

// Reads arbitrary bytes as a texture entry of char.lgp (from its size field on): the image never has
// more pixels than the entry has bytes.
#include "FuzzSupport.h"

#include "model/FieldModelData.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    QBuffer buffer;
    FuzzSupport::openForReading(buffer, FuzzSupport::view(bytes, size));
    const QImage image = FieldModelData::openTex(&buffer);
    FUZZ_CHECK(buffer.pos() <= qint64(size));
    if (image.isNull())
        return 0;
    FUZZ_CHECK(image.format() == QImage::Format_ARGB32);
    FUZZ_CHECK(qint64(image.width()) * image.height() <= qint64(size));
    return 0;
}

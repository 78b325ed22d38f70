// Reads arbitrary bytes as a skeleton entry of char.lgp (from its size field on).
#include "FuzzSupport.h"
#include "ModelCheck.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    QBuffer buffer;
    FuzzSupport::openForReading(buffer, FuzzSupport::view(bytes, size));
    FieldModelData model;
    const bool ok = model.openHrc(&buffer);
    FUZZ_CHECK(buffer.pos() <= qint64(size));
    FUZZ_CHECK(!ok || !model.bones.isEmpty());
    // Four lines make a bone, and each line holds at least one byte.
    FUZZ_CHECK(model.bones.size() <= qsizetype(size / 4 + 1));
    ModelCheck::skeleton(model);
    return 0;
}

// Reads arbitrary bytes as an animation entry of char.lgp. Input: a byte whose low 7 bits give the
// skeleton's bone count and whose top bit asks for every frame, then the entry from its size field.
#include "FuzzSupport.h"
#include "ModelCheck.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size < 1)
        return 0;
    QBuffer buffer;
    FuzzSupport::openForReading(buffer, FuzzSupport::view(bytes + 1, size - 1));
    FieldModelData model;
    model.bones = QList<ModelBone>(bytes[0] & 0x7F);
    const bool animate = bytes[0] & 0x80;
    const bool ok = model.openA(&buffer, animate);
    FUZZ_CHECK(!ok || !model.frames.isEmpty());
    FUZZ_CHECK(animate || model.frames.size() <= 1);
    qint64 rotations = 0;
    for (const QList<BoneRotation> &frame : std::as_const(model.frames))
        rotations += frame.size();
    FUZZ_CHECK(12 * rotations + 24 * model.frames.size() <= qint64(size));
    ModelCheck::animation(model);
    return 0;
}

// Reads arbitrary bytes as a PlayStation model container. Input: the model id as a signed 16-bit
// little-endian value, then the container. The dump leaves the model it is called on as it was.
#include "FuzzSupport.h"

#include "model/FieldModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size < 2)
        return 0;
    const int modelID = qint16(bytes[0] | bytes[1] << 8);
    FieldModelData model;
    model.bones.append(ModelBone{1.0f, -1});
    const qint8 result = model.loadPS(FuzzSupport::view(bytes + 2, size - 2), modelID);
    FUZZ_CHECK(result == 1 || result == 2);
    FUZZ_CHECK(model.bones.size() == 1 && !model.isLoaded());
    return 0;
}

// Reads arbitrary bytes as a decompressed PC field file's model list and rebuilds it. Input: a byte
// giving the length of the field's name (the prefix of every stored model name), then the file.
// The lists stay index-aligned with ten opaque lights per model; an unmodified list is stored as it
// was; a rebuilt one reads back as the same lists and rebuilds to the same bytes.
#include "FuzzSupport.h"

#include "model/ModelLoaderData.h"

#include "support/FieldFileBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const QString fieldName = QStringLiteral("fuzzfield").left(bytes[0] % 10);
    const QByteArray data = FuzzSupport::view(bytes + 1, size - 1);
    ModelLoaderData models;
    if (!models.open(data, fieldName)) {
        FUZZ_CHECK(!models.isOpen() && models.hrcNames.isEmpty());
        return 0;
    }
    const qsizetype count = models.hrcNames.size();
    FUZZ_CHECK(models.modelNames.size() == count && models.animNames.size() == count &&
               models.modelValues.size() == count && models.modelScales.size() == count &&
               models.lightColors.size() == count);
    for (const QList<QRgb> &lights : std::as_const(models.lightColors)) {
        FUZZ_CHECK(lights.size() == ModelLoaderData::LightCount);
        for (QRgb c : lights)
            FUZZ_CHECK(qAlpha(c) == 255);
    }

    const QByteArray old("old content");
    FUZZ_CHECK(models.save(old, fieldName) == old);
    models.setModified(true);
    const QByteArray saved = models.save(old, fieldName);

    ModelLoaderData again;
    FUZZ_CHECK(again.open(FieldFileBuilder::pc({QByteArray(), QByteArray(), saved}), fieldName));
    FUZZ_CHECK(again.hrcNames == models.hrcNames && again.animNames == models.animNames &&
               again.modelValues == models.modelValues && again.lightColors == models.lightColors &&
               again.globalScale == models.globalScale);
    FUZZ_CHECK(again.modelNames == models.modelNames);
    again.setModified(true);
    FUZZ_CHECK(again.save(QByteArray(), fieldName) == saved);
    return 0;
}

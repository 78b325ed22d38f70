// Reads arbitrary bytes as a decompressed PC field file's model list and rebuilds it. Input: a byte
// giving the length of the field's name (the prefix of every stored model name, its value modulo 10)
// and an edit (its value divided by 10: none, a value changed, two models swapped, a model removed,
// an animation added), then the file.
// The lists stay index-aligned with ten opaque lights per model; an unmodified list is stored as it
// was, and so is an unchanged one saved against the section it was read from; a rebuilt one reads
// back as the same lists and rebuilds to the same bytes, and so does one edited and saved against
// its stored section, which keeps the bytes of what the edit left, a model only moved whole.
#include "FuzzSupport.h"

#include "model/ModelLoaderData.h"
#include "model/SectionLocator.h"

#include "support/FieldFileBuilder.h"
#include "support/ModelListEdits.h"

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

    // Against the section it was read from: unchanged, it is kept; edited, what the edit left keeps
    // its stored bytes, and the lists read back as edited.
    SectionLocator::Range range;
    FUZZ_CHECK(SectionLocator::pcSection(data, 3, range));
    const QByteArray stored = data.mid(range.start, range.end - range.start);
    FUZZ_CHECK(models.save(stored, fieldName) == stored);
    const int k = count > 0 ? (bytes[0] / 50) % int(count) : 0;
    switch (bytes[0] / 10 % 5) {
    case 1:
        if (count > 0)
            models.modelValues[k] = quint16(models.modelValues[k] + 1);
        break;
    case 2:
        if (count > 1)
            ModelListEdits::swapModels(models, k, (k + 1) % int(count));
        break;
    case 3:
        if (count > 0)
            ModelListEdits::removeModel(models, k);
        break;
    case 4:
        if (count > 0) {
            models.animNames[k].append(QStringLiteral("NEW.ACA"));
            models.animOrigins[k].append(-1);
        }
        break;
    default:
        break;
    }
    const QByteArray edited = models.save(stored, fieldName);
    ModelLoaderData reread;
    FUZZ_CHECK(reread.open(FieldFileBuilder::pc({QByteArray(), QByteArray(), edited}), fieldName));
    // Compared by their sizes first: Qt compares two empty lists of numbers with memcmp, one of them
    // maybe without storage.
    FUZZ_CHECK(reread.modelValues.size() == models.modelValues.size() &&
               reread.modelScales.size() == models.modelScales.size());
    FUZZ_CHECK(models.modelValues.isEmpty() ||
               (reread.modelValues == models.modelValues && reread.modelScales == models.modelScales));
    FUZZ_CHECK(reread.hrcNames == models.hrcNames && reread.animNames == models.animNames &&
               reread.lightColors == models.lightColors && reread.modelNames == models.modelNames &&
               reread.globalScale == models.globalScale);

    // Two models only swapped keep their records' bytes whole: swapped back, the list is the stored
    // one, bytes after its last record aside.
    if (bytes[0] / 10 % 5 == 2 && count > 1) {
        reread.setModified(true);
        ModelListEdits::swapModels(reread, k, (k + 1) % int(count));
        const QByteArray back = reread.save(edited, fieldName);
        FUZZ_CHECK(back.size() == edited.size() && back == stored.left(back.size()));
    }
    return 0;
}

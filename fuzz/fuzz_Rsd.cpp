// Reads arbitrary bytes as a resource entry of char.lgp (from its size field on), twice into one
// model, as two parts share its texture names.
#include "FuzzSupport.h"

#include "model/FieldModelData.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    QBuffer buffer;
    FuzzSupport::openForReading(buffer, FuzzSupport::view(bytes, size));
    FieldModelData model;
    for (int round = 0; round < 2; ++round) {
        buffer.seek(0);
        const QString name = model.openRsd(&buffer, 3);
        FUZZ_CHECK(name == name.toLower());
        FUZZ_CHECK(!model.texIndexes.contains(3) || !name.isNull() || model.texIndexes.value(3).isEmpty());
    }
    FUZZ_CHECK(model.texNames.removeDuplicates() == 0);
    for (const QList<int> &indexes : std::as_const(model.texIndexes))
        for (int index : indexes)
            FUZZ_CHECK(index >= 0 && index < model.texNames.size());
    return 0;
}

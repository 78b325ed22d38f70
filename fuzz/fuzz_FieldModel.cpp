// Reads arbitrary bytes as char.lgp and loads a model from it: the first skeleton and the first
// animation of its index (in name order), then the small test model's names. A loaded model holds
// what the view relies on.
#include "FuzzSupport.h"
#include "ModelCheck.h"

#include "data/Data.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size > 1 << 20)
        return 0;
    const QString path = FuzzSupport::charLgpScratch();
    if (!FuzzSupport::writeScratch(path, FuzzSupport::view(bytes, size)))
        return 0;
    Data::charlgp_clear();

    FieldModelData model;
    model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true);
    ModelCheck::loaded(model);

    QStringList keys = Data::charlgpPositions.keys();
    keys.sort();
    QString hrc, anim;
    for (const QString &key : std::as_const(keys)) {
        if (hrc.isEmpty() && key.endsWith(QLatin1String(".hrc")))
            hrc = key;
        if (anim.isEmpty() && key.endsWith(QLatin1String(".a")))
            anim = key;
    }
    if (!hrc.isEmpty() && !anim.isEmpty()) {
        const qint8 result = model.load(hrc, anim, size % 2 == 0);
        FUZZ_CHECK(result == 0 || result == 1);
        FUZZ_CHECK(model.isLoaded() == (result == 1));
        ModelCheck::loaded(model);
    }
    return 0;
}

// Reads arbitrary bytes as kernel2.bin names. Input: a mode byte, then the bytes. Mode bit 0: the
// bytes are one name section (offset table, then texts), read by fillNames; otherwise they are the
// file kernel2.bin itself (bit 1) or its decompressed chain of sections, stored as literals, read
// through load().
#include "FuzzSupport.h"

#include "data/Config.h"
#include "data/Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size < 1 || size > 1 << 18)
        return 0;
    const int mode = bytes[0];
    const QByteArray data = FuzzSupport::view(bytes + 1, size - 1);

    if (mode & 1) {
        QStringList names = {QStringLiteral("kept")};
        Data::fillNames(data, names);
        FUZZ_CHECK(names.first() == QLatin1String("kept"));
        // One name per u16 of the offset table at most.
        FUZZ_CHECK(names.size() - 1 <= data.size() / 2);
        return 0;
    }

    static const QString path = [] {
        const QString p = FuzzSupport::scratchPath(QStringLiteral("kernel2.bin"));
        Config::setValue(QLatin1String(Config::kernel2Path), p);
        return p;
    }();
    if (!FuzzSupport::writeScratch(path, mode & 2 ? data : FuzzSupport::storedLiterals(data)))
        return 0;
    for (QStringList *list :
         {&Data::itemNames, &Data::weaponNames, &Data::armorNames, &Data::accessoryNames, &Data::materiaNames})
        list->clear();
    const int result = Data::load();
    FUZZ_CHECK(result >= 0 && result <= 2);
    FUZZ_CHECK(Data::charNames.size() == 12 && Data::movieNames.size() == 106);
    const qsizetype names = Data::itemNames.size() + Data::weaponNames.size() + Data::armorNames.size() +
                            Data::accessoryNames.size() + Data::materiaNames.size();
    FUZZ_CHECK(names <= qMax<qsizetype>(0, data.size()) * 9);
    return 0;
}

// Reads arbitrary bytes as the "maplist" entry of the game's archive: a valid one gives one field
// name per record, an invalid one leaves the field names as they were.
#include "FuzzSupport.h"

#include "data/Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = FuzzSupport::view(bytes, size);
    const QStringList before = {QStringLiteral("before")};
    Data::fieldNames = before;
    Data::openMaplist(data);
    const bool valid = size >= 2 && 2 + 32 * qint64(bytes[0] | bytes[1] << 8) == qint64(size);
    if (!valid) {
        FUZZ_CHECK(Data::fieldNames == before);
        return 0;
    }
    FUZZ_CHECK(Data::fieldNames.size() == (qsizetype(size) - 2) / 32);
    for (const QString &name : std::as_const(Data::fieldNames))
        FUZZ_CHECK(name.size() <= 32);
    return 0;
}

// Reads arbitrary bytes as char.lgp: the index of its entries by name, then the bone counts of its
// animations. Every indexed entry is a record of the archive's table.
#include "FuzzSupport.h"

#include "codec/LgpToc.h"
#include "data/Data.h"

#include <QBuffer>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size > 1 << 20)
        return 0;
    const QString path = FuzzSupport::charLgpScratch();
    const QByteArray data = FuzzSupport::view(bytes, size);
    if (!FuzzSupport::writeScratch(path, data))
        return 0;

    Data::charlgpPositions.clear();
    Data::charlgpAnimations.clear();
    QFile file(Data::charlgp_path());
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    Data::charlgp_loadListPos(&file);
    file.close();

    QBuffer buffer;
    buffer.setData(data);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    LgpToc toc;
    toc.read(&buffer);
    FUZZ_CHECK(Data::charlgpPositions.size() <= toc.records().size());
    for (auto it = Data::charlgpPositions.cbegin(); it != Data::charlgpPositions.cend(); ++it)
        FUZZ_CHECK(!it.key().isEmpty() && it.key() == it.key().toLower());

    Data::loadAnimList();
    FUZZ_CHECK(Data::charlgpAnimations.size() <= Data::charlgpPositions.size());
    for (auto it = Data::charlgpAnimations.cbegin(); it != Data::charlgpAnimations.cend(); ++it) {
        FUZZ_CHECK(it.key().endsWith(QLatin1String(".a")));
        FUZZ_CHECK(Data::charlgpPositions.contains(it.key()));
    }
    return 0;
}

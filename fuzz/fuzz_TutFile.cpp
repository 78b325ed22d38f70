// Reads arbitrary bytes as a tutorial file of the field archive (nine u16 offsets, then the entries).
// Each tutorial's text form compiles back to its bytes, and the saved file reads back as the same
// entries.
#include "TutCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    if (size > 60000)
        return 0;
    const QByteArray data = FuzzSupport::view(bytes, size);
    TutData tut(data, true);
    FUZZ_CHECK(tut.isOpen() && tut.size() <= TutData::MaxTutFileEntries);
    FUZZ_CHECK(tut.size() == 0 || !tut.data(tut.size() - 1).isEmpty());
    QList<QByteArray> entries;
    for (int i = 0; i < tut.size(); ++i)
        entries.append(tut.data(i));
    TutCheck::textFormsReadBack(tut);

    QByteArray toc;
    const QByteArray body = tut.save(toc, 0);
    FUZZ_CHECK(toc.size() == 18);
    const TutData again(toc + body, true);
    FUZZ_CHECK(again.size() == entries.size());
    for (int i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again.data(i) == entries.at(i));
    return 0;
}

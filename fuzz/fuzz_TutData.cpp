// Reads arbitrary bytes as the tutorials and sounds of a decompressed field file's script section.
// Each tutorial's text form compiles back to its bytes, and the entries saved into a script section
// of their own read back as the same entries.
#include "TutCheck.h"

#include "support/FieldFileBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzSupport::init();
    const QByteArray data = FuzzSupport::view(bytes, size);
    TutData tut;
    if (!tut.open(data, false)) {
        FUZZ_CHECK(!tut.isOpen() && tut.size() == 0);
        return 0;
    }
    FUZZ_CHECK(tut.size() <= 0xFFFF);
    QList<QByteArray> entries;
    for (int i = 0; i < tut.size(); ++i)
        entries.append(tut.data(i));
    TutCheck::textFormsReadBack(tut);

    // A script section without entities: its block table, then the blocks at its end.
    const quint32 firstPos = 32 + 4 * quint32(tut.size());
    QByteArray toc;
    const QByteArray blocks = tut.save(toc, firstPos);
    FUZZ_CHECK(toc.size() == 4 * tut.size());
    QByteArray section = QByteArray::fromHex("0205") + char(0) + char(0);
    section += FieldFileBuilder::le16(quint16(firstPos)) + FieldFileBuilder::le16(quint16(tut.size()));
    section += QByteArray(24, '\0') + toc + blocks;
    TutData again;
    FUZZ_CHECK(again.open(FieldFileBuilder::pc({section, "camera"}), false));
    FUZZ_CHECK(again.size() == entries.size());
    for (int i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again.data(i) == entries.at(i));
    return 0;
}

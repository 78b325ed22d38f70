// Reads arbitrary bytes as a decompressed field file's random-encounter section and rebuilds it:
// every byte of the section comes back, and the battle words split and join without loss.
#include "FuzzSupport.h"

#include "model/EncounterData.h"
#include "model/SectionLocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = FuzzSupport::view(bytes, size);
    EncounterData encounter;
    if (!encounter.open(data)) {
        FUZZ_CHECK(!encounter.isOpen());
        return 0;
    }
    SectionLocator::Range range;
    FUZZ_CHECK(SectionLocator::isPC(data) ? SectionLocator::pcSection(data, 7, range)
                                          : SectionLocator::datSection(data, 6, range));
    const QByteArray saved = encounter.save();
    FUZZ_CHECK(saved == data.mid(range.start, range.size()));

    for (quint8 i = 0; i < 2; ++i) {
        EncounterTable table = *encounter.table(i);
        for (quint16 &word : table.normalBattles)
            word = EncounterTable::battleWord(EncounterTable::probability(word), EncounterTable::battleID(word));
        for (quint16 &word : table.specialBattles)
            word = EncounterTable::battleWord(EncounterTable::probability(word), EncounterTable::battleID(word));
        encounter.setTable(i, table);
    }
    FUZZ_CHECK(encounter.isModified());
    FUZZ_CHECK(encounter.save() == saved);

    return 0;
}

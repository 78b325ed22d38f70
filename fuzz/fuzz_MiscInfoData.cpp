// Reads arbitrary bytes as a decompressed field file's location information section and rebuilds it:
// every byte but the name's terminator comes back, and rewriting each gateway, flag and kept record
// with what was read changes nothing.
#include "FuzzSupport.h"

#include "model/MiscInfoData.h"
#include "model/SectionLocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = FuzzSupport::view(bytes, size);
    const bool pc = SectionLocator::isPC(data);
    MiscInfoData info;
    if (!info.open(data, false)) {
        FUZZ_CHECK(!info.isOpen());
        return 0;
    }
    SectionLocator::Range range;
    FUZZ_CHECK(pc ? SectionLocator::pcSection(data, 8, range) : SectionLocator::datSection(data, 5, range));
    QByteArray expected = data.mid(range.start, range.size());
    if (expected.size() > 8)
        expected[8] = '\0';
    const QByteArray saved = info.save();
    FUZZ_CHECK(saved == expected);
    FUZZ_CHECK(info.isShortFormat() == (range.size() != MiscInfoData::PcSize));
    const QByteArray savedPC = info.savePC();
    FUZZ_CHECK(savedPC.size() == MiscInfoData::PcSize && savedPC.startsWith(saved));
    FUZZ_CHECK(savedPC.mid(saved.size()) == QByteArray(MiscInfoData::PcSize - saved.size(), '\0'));
    FUZZ_CHECK(info.mapName().size() <= 8);
    info.dumpUnknown();

    info.setControl(info.control());
    for (quint8 i = 0; i < MiscInfoData::GateCount; ++i) {
        info.setGate(i, info.gate(i));
        info.setArrowDisplay(i, info.arrowDisplay(i));
        const QByteArray unknown2(info.unknown2(i), 16), unknown3(info.unknown3(i), 16);
        info.setUnknown2(i, unknown2.constData());
        info.setUnknown3(i, unknown3.constData());
    }
    FUZZ_CHECK(info.savePC() == savedPC);
    // The name as read, written back, keeps the bytes up to its end.
    const QString name = info.mapName();
    info.setMapName(name);
    FUZZ_CHECK(info.mapName() == name);
    FUZZ_CHECK(info.savePC().mid(9) == savedPC.mid(9));

    // A PC file takes the section at full size and reads it back the same.
    MiscInfoData again;
    QByteArray rebuilt = FuzzSupport::copy(bytes, size);
    if (pc) {
        rebuilt.replace(range.start, range.size(), info.savePC());
        FUZZ_CHECK(again.open(rebuilt, false) && again.savePC() == info.savePC());
    } else {
        rebuilt.replace(range.start, range.size(), info.save());
        FUZZ_CHECK(again.open(rebuilt, false) && again.save() == info.save());
    }
    return 0;
}

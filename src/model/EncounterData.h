#pragma once

#include <QByteArray>
#include <QtGlobal>

// One random-encounter table (24 bytes in the file). A battle word holds the battle id in bits 0-9
// and the probability (0 to 63) in bits 10-15.
struct EncounterTable
{
    quint8 flags = 0;             // bit 0: the table is enabled; bits 1-7 are kept as read
    quint8 rate = 0;              // the smaller, the more frequent the battles
    quint16 normalBattles[6] = {};
    quint16 specialBattles[4] = {}; // back attack 1, back attack 2, side attack, attack from both sides
    quint16 reserved = 0;         // kept as read

    static quint16 battleWord(quint8 probability, quint16 battleID)
    {
        return quint16((probability & 0x3F) << 10 | (battleID & 0x3FF));
    }
    static quint8 probability(quint16 word) { return quint8(word >> 10); }
    static quint16 battleID(quint16 word) { return word & 0x3FF; }
};

// The random-encounter section of a field (PC section 7, DAT section 6): two tables, 48 bytes. The
// game starts with table 0; a script switches to table 1.
class EncounterData
{
public:
    static constexpr int SectionSize = 48;

    EncounterData() = default;
    explicit EncounterData(const QByteArray &fieldData);

    bool isOpen() const { return opened; }
    bool isModified() const { return modified; }
    void setModified(bool modified) { this->modified = modified; }

    // Table 0 or 1.
    const EncounterTable *table(quint8 i) const;
    // Replaces table 0 or 1 and marks the section modified.
    void setTable(quint8 i, const EncounterTable &table);

    // Reads the section from a whole decompressed field file (PC or DAT). Fails, changing nothing,
    // unless the section lies inside the data, is exactly 48 bytes long, and the section after it
    // starts inside the data.
    bool open(const QByteArray &fieldData);

    // The 48 bytes of the section, as they will be stored.
    QByteArray save() const;

private:
    EncounterTable tables[2];
    bool opened = false;
    bool modified = false;
};

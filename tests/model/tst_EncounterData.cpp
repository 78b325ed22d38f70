/*
 * Checks reading, editing and writing the encounter section, 48 bytes holding two tables, out of
 * both the PC and the DAT container. Helpers wrap a sample section in a container,
 * EncounterData::open locates it through the header offsets, and save returns the section alone.
 * Many rows keep a plausible length of 48 but break an offset, so a check on the length alone
 * would let them through.
 */
#include "model/EncounterData.h"
#include "support/FieldFileBuilder.h"

#include <QtTest>

using namespace FieldFileBuilder;

namespace {

// The bytes run upwards from 0x30 without repeating within a section, so a read at the wrong place
// cannot match. Other sizes serve the rows with a wrong length.
QByteArray sampleSection(int size = EncounterData::SectionSize)
{
    QByteArray s(size, '\0');
    for (int i = 0; i < size; ++i)
        s[i] = char(0x30 + i);
    return s;
}

// PC sections 1 to 9 with `encounters` as section 7; the sections around it are not empty, so that
// section 8 starts inside the data.
QByteArray pcWith(const QByteArray &encounters)
{
    return pc({"s1", "cam", "mod", "pal", "walk", "tile", encounters, "info", "back"});
}

QByteArray datWith(const QByteArray &encounters)
{
    return dat({"s1", "walk", "tile", "cam", "info", encounters, "models"});
}

} // namespace

class tst_EncounterData : public QObject
{
    Q_OBJECT
private slots:
    void open_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<bool>("ok");

        QTest::newRow("pc 48") << pcWith(sampleSection()) << true;
        QTest::newRow("pc 47") << pcWith(sampleSection(47)) << false;
        QTest::newRow("pc 49") << pcWith(sampleSection(49)) << false;
        QTest::newRow("dat 48") << datWith(sampleSection()) << true;
        QTest::newRow("dat 47") << datWith(sampleSection(47)) << false;
        QTest::newRow("dat 49") << datWith(sampleSection(49)) << false;

        // The section itself is a valid 48 bytes. Removing the two length fields and pointing the
        // offsets of sections 8 and 9 at the end leaves nothing after it, and that alone refuses
        // the file.
        QByteArray atEnd = pc({"s1", "", "", "", "", "", sampleSection()});
        atEnd.chop(4 * 2); // sections 8 and 9 had only their length fields
        setU32(atEnd, 38, quint32(atEnd.size()));
        setU32(atEnd, 34, quint32(atEnd.size()));
        QTest::newRow("pc section 8 at the data's end") << atEnd << false;

        QByteArray datAtEnd = dat({"s1", "w", "t", "c", "i", sampleSection()});
        QTest::newRow("dat section 7 at the data's end") << datAtEnd << false;

        // Section 7 claimed inside the header, 52 bytes before a real section 8.
        QByteArray inHeader = pcWith(sampleSection());
        // The distance is the right one, 62 - 10 = 52 for a 4-byte length and 48 bytes of content,
        // so the start must be checked against the header's end, 6 + 9 * 4 = 42.
        setU32(inHeader, 30, 10);
        setU32(inHeader, 34, 62);
        QTest::newRow("pc start inside the header") << inHeader << false;

        // S7 + 52 wraps to a plausible section 8 offset in 32 bits.
        QByteArray wrapped = pcWith(sampleSection());
        // 0xFFFFFFF8 stands for -8 modulo 2^32, and -8 + 52 = 44.
        setU32(wrapped, 30, 0xFFFFFFF8);
        setU32(wrapped, 34, 44);
        QTest::newRow("pc offset sum wraps") << wrapped << false;

        // A6 before A1: the section would start inside the DAT header.
        QByteArray before = datWith(sampleSection());
        setU32(before, 20, DatBase - 8);
        setU32(before, 24, DatBase + 40);
        QTest::newRow("dat start before the header") << before << false;

        // A7 - A6 = 48 only modulo 2^32.
        QByteArray datWrapped = datWith(sampleSection());
        setU32(datWrapped, 0, 0xFFFFFFF0);
        // A6 - A1 is a believable 8 as well, and 0x28 + 8 = 48; only comparing the addresses
        // without wrapping shows that A7 lies before A6.
        setU32(datWrapped, 20, 0xFFFFFFF8);
        setU32(datWrapped, 24, 0x28);
        QTest::newRow("dat address sum wraps") << datWrapped << false;

        QTest::newRow("empty") << QByteArray() << false;
        // Cut just before the offset of section 9, so eight complete offsets are not enough. The
        // DAT row keeps five of its seven addresses.
        QTest::newRow("pc header cut short") << pcWith(sampleSection()).left(38) << false;
        QTest::newRow("dat header cut short") << datWith(sampleSection()).left(20) << false;
    }
    void open()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(bool, ok);
        EncounterData e;
        QCOMPARE(e.open(fieldData), ok);
        QCOMPARE(e.isOpen(), ok);
        QVERIFY(!e.isModified());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::newRow("pc") << pcWith(sampleSection());
        QTest::newRow("dat") << datWith(sampleSection());
    }
    void roundTrip()
    {
        QFETCH(QByteArray, fieldData);
        EncounterData e(fieldData);
        QVERIFY(e.isOpen());
        QCOMPARE(e.save(), sampleSection());
    }

    void fields()
    {
        QByteArray section(48, '\0');
        section[0] = char(0xA5); // enabled, other bits set
        section[1] = char(200);
        setU16(section, 2, 0xFFFF);
        // 0x0400 is probability 1 with battle 0: the upper six bits hold the probability and the
        // lower ten the battle, so 0xFFFF splits into 63 and 1023.
        setU16(section, 14, 0x0400);
        setU16(section, 22, 0xBEEF);
        EncounterData e(pcWith(section));
        const EncounterTable *t = e.table(0);
        QCOMPARE(t->flags, quint8(0xA5));
        QCOMPARE(t->rate, quint8(200));
        QCOMPARE(EncounterTable::probability(t->normalBattles[0]), quint8(63));
        QCOMPARE(EncounterTable::battleID(t->normalBattles[0]), quint16(1023));
        QCOMPARE(t->specialBattles[0], EncounterTable::battleWord(1, 0));
        QCOMPARE(t->reserved, quint16(0xBEEF));
    }

    void setTable()
    {
        EncounterData e(datWith(sampleSection()));
        EncounterTable t = *e.table(1);
        // Sets one bit and keeps the other seven, as a caller must do to preserve them.
        t.flags = quint8((t.flags & 0xFE) | 1);
        t.rate = 7;
        t.normalBattles[5] = EncounterTable::battleWord(63, 1023);
        e.setTable(1, t);
        QVERIFY(e.isModified());

        QByteArray expected = sampleSection();
        expected[24] = char(expected.at(24) | 1);
        expected[25] = char(7);
        // The second table starts at byte 24 and battle 5 lies 2 + 5 * 2 = 12 bytes into it.
        setU16(expected, 24 + 12, 0xFFFF);
        QCOMPARE(e.save(), expected);
        QCOMPARE(e.save().left(24), sampleSection().left(24));
    }

    void failedOpenKeepsState()
    {
        EncounterData e(pcWith(sampleSection()));
        e.setModified(true);
        QByteArray other(48, char(0x77));
        // 49 bytes are refused, and their value 0x77 differs from the sample, so anything taken
        // over before the refusal would show in save.
        QVERIFY(!e.open(pcWith(other + "x")));
        QVERIFY(e.isOpen());
        QVERIFY(e.isModified());
        QCOMPARE(e.save(), sampleSection());
    }
};

QTEST_GUILESS_MAIN(tst_EncounterData)
#include "tst_EncounterData.moc"

/*
 * Reads one section out of made-up PC and DAT field files, changes it through the accessors and
 * compares the saved bytes with the expected ones. In a PC file the section has exactly 740 bytes;
 * a DAT file may also hold a short form that ends at byte 536. The object keeps the full content
 * in either case and cuts it only in save, while savePC gives the full size. Expected offsets are
 * written out as sums such as 56 + 24 * 11, so they also serve as a map of the section.
 */
#include "model/MiscInfoData.h"
#include "support/FieldFileBuilder.h"

#include <QtTest>

using namespace FieldFileBuilder;

namespace {

// Byte i holds i * 7 + 1 modulo 256, which repeats only after 256 bytes, so a field read or
// written at a nearby wrong offset shows up. Sizes other than the default make the short and the
// invalid sections.
QByteArray sampleSection(int size = MiscInfoData::PcSize)
{
    QByteArray s(size, '\0');
    for (int i = 0; i < size; ++i)
        s[i] = char(i * 7 + 1);
    // The name field gets a real name, and its byte 8 is zero because save clears that byte; with
    // the pattern left there no round trip would match. The size check keeps replace from
    // lengthening a shorter section.
    if (size > 8)
        s.replace(0, 9, QByteArray("ANFRST1\0\0", 9));
    return s;
}

QByteArray pcWith(const QByteArray &info)
{
    // The section is the eighth of a PC file. Its offset stands at 6 + 4 * 7 = 34 in the header
    // and that of the ninth, which bounds it, at 38.
    return pc({"s1", "cam", "mod", "pal", "walk", "tile", "enc", info, "back"});
}

QByteArray datWith(const QByteArray &info)
{
    // In a DAT file it is the fifth section, with its address at 4 * 4 = 16 and the next one's at
    // 20.
    return dat({"s1", "walk", "tile", "cam", info, "encounters", "models"});
}

} // namespace

class tst_MiscInfoData : public QObject
{
    Q_OBJECT
private slots:
    void open_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("shortFormat");

        // The PC form has to match 740 to the byte, while the DAT form also takes 536 and 0, both
        // reported as short.
        QTest::newRow("pc 740") << pcWith(sampleSection()) << true << false;
        QTest::newRow("pc 739") << pcWith(sampleSection(739)) << false << false;
        QTest::newRow("pc 741") << pcWith(sampleSection(741)) << false << false;
        QTest::newRow("dat 740") << datWith(sampleSection()) << true << false;
        QTest::newRow("dat 536") << datWith(sampleSection(536)) << true << true;
        QTest::newRow("dat 0") << datWith(QByteArray()) << true << true;
        QTest::newRow("dat 741") << datWith(sampleSection(741)) << false << false;

        QByteArray reversed = datWith(sampleSection(100));
        // The end now lies 4 bytes before the start. An unsigned subtraction would turn that into
        // a huge size.
        setU32(reversed, 20, u32(reversed, 16) - 4); // section 6 before section 5
        QTest::newRow("dat end before start") << reversed << false << false;

        QByteArray datAtEnd = dat({"s1", "w", "t", "c", sampleSection(100)});
        QTest::newRow("dat section 6 at the data's end") << datAtEnd << false << false;

        QByteArray atEnd = pc({"s1", "", "", "", "", "", "", sampleSection()});
        atEnd.chop(4);
        // Section 9 now starts where the data ends, so its offset points at no byte, and the file
        // is refused.
        setU32(atEnd, 38, quint32(atEnd.size()));
        QTest::newRow("pc section 9 at the data's end") << atEnd << false << false;

        QByteArray inHeader = pcWith(sampleSection());
        setU32(inHeader, 34, 0);
        // 744 - 0 - 4 = 740, so the size alone looks right; only a check that the start lies
        // behind the header can refuse this row.
        setU32(inHeader, 38, 744);
        QTest::newRow("pc start inside the header") << inHeader << false << false;

        QByteArray wrapped = pcWith(sampleSection());
        // In 32 bits, 60 - S8 - 4 is again 740. The bounds have to be checked in a way that does
        // not wrap.
        setU32(wrapped, 34, 0xFFFFFFFF - 743 + 60); // S8 + 4 + 740 wraps to 60
        setU32(wrapped, 38, 60);
        QTest::newRow("pc offset sum wraps") << wrapped << false << false;

        QByteArray pastData = datWith(sampleSection(100));
        setU32(pastData, 16, 0xFFFFFF00);
        QTest::newRow("dat start past the data") << pastData << false << false;

        // Load addresses that run past 2^32: consistent only modulo 2^32.
        const QByteArray wrappedDat =
            dat({QByteArray(200, 's'), "walk", "tile", "cam", sampleSection(100), "encounters", "models"}, 0xFFFFFF80);
        QTest::newRow("dat addresses wrap") << wrappedDat << false << false;

        // One byte less than the 6 + 9 * 4 = 42 of the PC header. The DAT row below is one short
        // of the 24 bytes needed to reach the end of the sixth address.
        QTest::newRow("pc header cut short") << pcWith(sampleSection()).left(41) << false << false;
        QTest::newRow("dat header cut short") << datWith(sampleSection()).left(23) << false << false;
    }
    void open()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(bool, ok);
        QFETCH(bool, shortFormat);
        MiscInfoData info;
        QCOMPARE(info.open(fieldData, false), ok);
        QCOMPARE(info.isOpen(), ok);
        QVERIFY(!info.isModified());
        // The format is only asked for after a successful open, since a refused file has none to
        // report.
        if (ok)
            QCOMPARE(info.isShortFormat(), shortFormat);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<QByteArray>("section");
        QTest::newRow("pc") << pcWith(sampleSection()) << sampleSection();
        QTest::newRow("dat") << datWith(sampleSection()) << sampleSection();
        QTest::newRow("dat short") << datWith(sampleSection(536)) << sampleSection(536);
        QTest::newRow("dat empty") << datWith(QByteArray()) << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(QByteArray, section);
        MiscInfoData info(fieldData);
        QVERIFY(info.isOpen());
        QCOMPARE(info.save(), section);
        // For a short section savePC would add a zero tail, so it equals the stored bytes only for
        // the full form.
        if (!info.isShortFormat())
            QCOMPARE(info.savePC(), section);
    }

    void byteEightCleared()
    {
        QByteArray section = sampleSection();
        // Nine characters without a NUL fill the name field completely. Only eight count as the
        // name, and the ninth is written back as zero.
        section.replace(0, 9, "LONGNAMEX");
        MiscInfoData info(pcWith(section));
        QCOMPARE(info.mapName(), QString("LONGNAME"));
        section[8] = '\0';
        QCOMPARE(info.save(), section);
    }

    void pcSaveKeepsFullSize()
    {
        const QByteArray shortSection = sampleSection(536);
        // The tail that the short form lacks has 204 bytes.
        QByteArray expected = shortSection + QByteArray(740 - 536, '\0');

        // Imported into an object that was never opened: the PC form is still 740 bytes.
        MiscInfoData fresh;
        QVERIFY(fresh.open(datWith(shortSection), true));
        QCOMPARE(fresh.savePC(), expected);
        QCOMPARE(fresh.save(), shortSection);

        // Imported into an open PC section: the size stays 740 and the tail is zero.
        MiscInfoData pcInfo(pcWith(sampleSection()));
        // The open section had pattern bytes in its tail. They must not survive the import as if
        // they belonged to the imported section.
        QVERIFY(pcInfo.open(datWith(shortSection), true));
        QVERIFY(!pcInfo.isShortFormat());
        QCOMPARE(pcInfo.save(), expected);
        QCOMPARE(pcInfo.savePC(), expected);

        // A 740-byte section imported into an open short one keeps the short size for the DAT file.
        MiscInfoData datInfo(datWith(shortSection));
        QVERIFY(datInfo.open(pcWith(sampleSection()), true));
        QVERIFY(datInfo.isShortFormat());
        QCOMPARE(datInfo.save(), sampleSection().left(536));
        // The bytes from 536 on are cut only when the short form is saved; the object still has
        // them for the PC form.
        QCOMPARE(datInfo.savePC(), sampleSection());

        // Without keepSize the size follows the section read.
        QVERIFY(datInfo.open(pcWith(sampleSection()), false));
        QVERIFY(!datInfo.isShortFormat());
    }

    void failedOpenKeepsState()
    {
        MiscInfoData info(datWith(sampleSection(536)));
        // The flag is set by hand so that a failed open that reset it would be noticed. Together
        // with the unchanged bytes this shows that open checks the file before it touches the
        // object.
        info.setModified(true);
        QVERIFY(!info.open(pcWith(sampleSection(739)), false));
        QVERIFY(info.isOpen());
        QVERIFY(info.isModified());
        QVERIFY(info.isShortFormat());
        QCOMPARE(info.save(), sampleSection(536));
    }

    void arrows()
    {
        QByteArray section = sampleSection();
        // Bit 0 is the display flag and bit 1 is set as well, so that switching the arrow off must
        // give 0x02 and not 0. The arrows take one byte each from offset 536, in the part the
        // short form lacks.
        section[536 + 3] = char(0x03);
        MiscInfoData info(pcWith(section));
        QVERIFY(info.arrowDisplay(3));
        info.setArrowDisplay(3, false);
        QVERIFY(info.isModified());
        QVERIFY(!info.arrowDisplay(3));
        QCOMPARE(quint8(info.save().at(536 + 3)), quint8(0x02));
        info.setArrowDisplay(3, true);
        QCOMPARE(quint8(info.save().at(536 + 3)), quint8(0x03));
    }

    void mapName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("readBack");
        // Only the new characters and one NUL are written, so "ab" over "ANFRST1" leaves RST1
        // standing behind the NUL. Reading stops there and returns "ab".
        QTest::newRow("shorter over longer") << "ab" << QByteArray("ab\0RST1\0\0", 9) << "ab";
        // The name is cut to eight characters and byte 8 holds the closing NUL.
        QTest::newRow("12 characters") << "abcdefghijkl" << QByteArray("abcdefgh\0", 9) << "abcdefgh";
        // One byte per character: the name takes three bytes here, where UTF-8 would need five.
        QTest::newRow("latin-1") << QString::fromUtf8("été") << QByteArray("\xe9t\xe9\0ST1\0\0", 9)
                                 << QString::fromUtf8("été");
    }
    void mapName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, stored);
        QFETCH(QString, readBack);
        MiscInfoData info(pcWith(sampleSection()));
        QCOMPARE(info.mapName(), QString("ANFRST1"));
        info.setMapName(name);
        QVERIFY(info.isModified());
        QCOMPARE(info.save().left(9), stored);
        QCOMPARE(info.mapName(), readBack);
    }

    void gates()
    {
        const QByteArray section = sampleSection();
        MiscInfoData info(pcWith(section));
        for (int i = 0; i < MiscInfoData::GateCount; ++i)
            info.setGate(quint8(i), info.gate(quint8(i)));
        QCOMPARE(info.save(), section);

        // Gate 11 is the last one: it starts at 56 + 24 * 11 = 320 and ends at 344, where the
        // first unknown records begin.
        Gate g = info.gate(11);
        g.exitLine[0] = {-1, 2, -32768};
        g.exitLine[1] = {4, 5, 6};
        g.destination = {7, -8, 32767};
        g.fieldID = Gate::Disabled;
        const quint8 unknown[4] = {0xDE, 0xAD, 0xBE, 0xEF};
        memcpy(g.unknown1, unknown, 4);
        info.setGate(11, g);
        const QByteArray record = info.save().mid(56 + 24 * 11, 24);
        // The record is two line points, the destination, the field number and four unknown bytes:
        // 6 + 6 + 6 + 2 + 4 = 24. Numbers are little-endian and signed, so -1 is ffff and -32768
        // is 0080.
        QCOMPARE(record.toHex(), QByteArray("ffff020000800400050006000700f8ffff7fff7fdeadbeef"));
        QCOMPARE(info.save().left(56 + 24 * 11), section.left(56 + 24 * 11));
        QCOMPARE(info.save().mid(56 + 24 * 12), section.mid(56 + 24 * 12));
    }

    void unknownRecords()
    {
        MiscInfoData info(pcWith(sampleSection()));
        const QByteArray bytes(16, char(0x5A));
        // Storing unknown bytes does not mark the section modified, unlike setControl further
        // down. The setter gets a bare pointer, so the array must hold the 16 bytes of a record.
        info.setUnknown2(2, bytes.constData());
        info.setUnknown3(11, bytes.constData());
        QVERIFY(!info.isModified());
        QCOMPARE(QByteArray(info.unknown2(2), 16), bytes);
        QCOMPARE(info.save().mid(344 + 32, 16), bytes);
        // Record 11 of the second group starts at 548 + 16 * 11 = 724 and ends exactly at 740, the
        // end of the section.
        QCOMPARE(info.save().mid(548 + 176, 16), bytes);
        info.setControl(9);
        QVERIFY(info.isModified());
        QCOMPARE(info.control(), quint8(9));
    }
};

QTEST_GUILESS_MAIN(tst_MiscInfoData)
#include "tst_MiscInfoData.moc"

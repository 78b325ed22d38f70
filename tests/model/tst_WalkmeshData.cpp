/*
 * Tests how WalkmeshData reads the camera and walkmesh sections of PC and DAT fields, exposes
 * their values and writes them back. The helpers fill sections with patterned bytes, so a read
 * from the wrong place changes the saved result. Camera and walkmesh have separate open and
 * modified states, while a single open() call either succeeds for what it was asked to read or
 * changes nothing. Later tests open the same object twice to pin down which part is read and which
 * is kept.
 */
#include "model/WalkmeshData.h"
#include "support/FieldFileBuilder.h"

#include <QtTest>

using namespace FieldFileBuilder;

namespace {

QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    // Steps of 13 modulo 256 do not repeat within 256 bytes, so a shifted read gives different
    // values: seed 3 yields 3, 16, 29 and so on.
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + 13 * i);
    return b;
}

QByteArray camera(int size = WalkmeshData::CameraSize)
{
    return pattern(size, 3);
}

// A walkmesh section of `count` triangles and their access records.
QByteArray walkmesh(quint32 count)
{
    // A triangle takes 30 bytes: three vertices of 8 bytes and an access record of 6. The
    // triangles come first, followed by all the access records.
    return le32(count) + pattern(30 * int(count), 101);
}

QByteArray pcWith(const QByteArray &cam, const QByteArray &walk)
{
    // The order matters: the camera is section 2 and the walkmesh section 5, so their offsets are
    // stored at 10 and 22.
    return pc({"s1", cam, "mod", "pal", walk, "tile", "enc", "info", "back"});
}

QByteArray datWith(const QByteArray &cam, const QByteArray &walk)
{
    // Here the walkmesh is section 2 and the camera section 4, with pointers at 4 and 12.
    return dat({"s1", walk, "tile", cam, "info", "encounters", "models"});
}

} // namespace

class tst_WalkmeshData : public QObject
{
    Q_OBJECT
private slots:
    void open_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<bool>("ok");

        QTest::newRow("pc") << pcWith(camera(), walkmesh(3)) << true;
        QTest::newRow("dat") << datWith(camera(), walkmesh(3)) << true;
        // The camera record is 38 bytes: one byte less is refused, while extra bytes are accepted.
        QTest::newRow("pc camera 37") << pcWith(camera(37), walkmesh(3)) << false;
        QTest::newRow("dat camera 37") << datWith(camera(37), walkmesh(3)) << false;
        QTest::newRow("pc camera 40") << pcWith(camera(40), walkmesh(3)) << true;
        QTest::newRow("no triangles") << pcWith(camera(), walkmesh(0)) << true;
        QTest::newRow("padded walkmesh") << pcWith(camera(), walkmesh(2) + "pad") << true;

        QByteArray tooMany = walkmesh(2);
        // Claims three triangles, 90 bytes, where only 60 follow the count.
        setU32(tooMany, 0, 3);
        QTest::newRow("pc count past the section") << pcWith(camera(), tooMany) << false;
        QTest::newRow("dat count past the section") << datWith(camera(), tooMany) << false;
        // Multiplied by 30 in 32 bits this count would overflow, so the size check has to be made
        // in a wider type or by division.
        setU32(tooMany, 0, 0xFFFFFFFF);
        QTest::newRow("huge count") << pcWith(camera(), tooMany) << false;
        QTest::newRow("walkmesh without count") << pcWith(camera(), "ab") << false;

        QByteArray atEnd = pc({"s1", camera(), "m", "p", walkmesh(1)});
        // Removes 16 bytes from the end, then points section 6, which bounds the walkmesh, at the
        // new end.
        atEnd.chop(4 * 4);
        setU32(atEnd, 26, quint32(atEnd.size()));
        QTest::newRow("pc section 6 at the data's end") << atEnd << false;

        QByteArray datAtEnd = dat({"s1", walkmesh(1), "t", camera()});
        QTest::newRow("dat section 5 at the data's end") << datAtEnd << false;

        QByteArray inHeader = pcWith(camera(), walkmesh(1));
        // Offset 8 lies inside the PC header, so the table itself would be read as a walkmesh.
        setU32(inHeader, 22, 8);
        QTest::newRow("pc walkmesh inside the header") << inHeader << false;

        QByteArray wrapped = pcWith(camera(), walkmesh(1));
        setU32(wrapped, 10, 0xFFFFFFFE); // S2 + 4 wraps below S3
        QTest::newRow("pc camera offset wraps") << wrapped << false;

        QByteArray datBefore = datWith(camera(), walkmesh(1));
        // The pointer is lower than the base address, so subtracting the base would give a
        // negative position.
        setU32(datBefore, 12, DatBase - 100);
        QTest::newRow("dat camera before the header") << datBefore << false;

        QTest::newRow("pc header cut short") << pcWith(camera(), walkmesh(1)).left(30) << false;
        // The seven DAT pointers need 28 bytes, one more than is left.
        QTest::newRow("dat header cut short") << datWith(camera(), walkmesh(1)).left(27) << false;
    }
    void open()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(bool, ok);
        WalkmeshData w;
        QCOMPARE(w.open(fieldData, true), ok);
        QCOMPARE(w.isOpen(), ok);
        QCOMPARE(w.isCameraOpen(), ok);
        QCOMPARE(w.isWalkmeshOpen(), ok);
        // A bad camera must not leave a walkmesh that was read before the failure was noticed.
        if (!ok)
            QVERIFY(w.triangles.isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<int>("count");
        QTest::newRow("pc") << pcWith(camera(), walkmesh(4)) << 4;
        QTest::newRow("dat") << datWith(camera(), walkmesh(4)) << 4;
        QTest::newRow("pc empty walkmesh") << pcWith(camera(), walkmesh(0)) << 0;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(int, count);
        WalkmeshData w(fieldData);
        QVERIFY(w.isOpen());
        QCOMPARE(int(w.triangles.size()), count);
        QCOMPARE(int(w.accesses.size()), count);
        QCOMPARE(w.saveCamera(), camera());
        QCOMPARE(w.saveWalkmesh(), walkmesh(quint32(count)));
    }

    void fields()
    {
        // Nine 16-bit axis values fill bytes 0 to 17, value 1 is at 18, the 32-bit positions start
        // at 20 and the zoom is at 36.
        QByteArray cam(38, '\0');
        setU16(cam, 0, 0xFFFE);  // axis 0 = -2
        setU16(cam, 18, 0x8000); // value 1
        setU32(cam, 28, 0xFFFFFFFF);
        setU16(cam, 36, 300);
        QByteArray walk = le32(1);
        // A vertex is four 16-bit values with y second and res last. For vertex 2, y is -4096 * 3
        // = -12288, which checks both sign and stride.
        for (int v = 0; v < 3; ++v)
            walk += le16(quint16(v)) + le16(quint16(-4096 * (v + 1))) + le16(7) + le16(0xABCD);
        walk += le16(1) + le16(0xFFFF) + le16(2);

        WalkmeshData w(pcWith(cam, walk));
        QCOMPARE(w.cameraAxes[0], qint16(-2));
        QCOMPARE(w.cameraValue1, qint16(-32768));
        QCOMPARE(w.cameraPosition[2], qint32(-1));
        QCOMPARE(w.cameraZoom, qint16(300));
        QCOMPARE(int(w.triangles.size()), 1);
        QCOMPARE(w.triangles[0].vertices[2].y, qint16(-12288));
        QCOMPARE(w.triangles[0].vertices[1].res, qint16(0xABCD - 0x10000));
        QCOMPARE(w.accesses[0].a[1], qint16(-1));
    }

    void longCameraSavesRecordOnly()
    {
        WalkmeshData w(pcWith(camera(40), walkmesh(1)));
        QCOMPARE(w.saveCamera(), camera(40).left(38));
    }

    void paddedWalkmesh()
    {
        WalkmeshData w(datWith(camera(), walkmesh(2) + "pad"));
        QCOMPARE(w.saveWalkmesh(), walkmesh(2));
    }

    void withoutCamera()
    {
        WalkmeshData w;
        // Passing false skips the camera. isOpen() needs both parts, so it stays false although
        // the call succeeds.
        QVERIFY(w.open(datWith(camera(), walkmesh(2)), false));
        QVERIFY(w.isWalkmeshOpen());
        QVERIFY(!w.isCameraOpen());
        QVERIFY(!w.isOpen());
        QVERIFY(w.saveCamera().isEmpty());
        w.setCameraModified(true);
        // The flag reads as false while no camera is open, but it is stored: it shows as true once
        // the camera has been read below.
        QVERIFY(!w.isCameraModified());

        // A later open reads the camera only; the walkmesh stays as read.
        QVERIFY(w.open(pcWith(camera(40), walkmesh(5)), true));
        QVERIFY(w.isOpen());
        QVERIFY(w.isCameraModified());
        QCOMPARE(int(w.triangles.size()), 2);
        QCOMPARE(w.saveCamera(), camera(40).left(38));
    }

    void secondOpenReadsNothingNew()
    {
        WalkmeshData w(pcWith(camera(), walkmesh(2)));
        // Both parts are already open, so the call returns true and ignores the new data, even
        // though it is in the other format.
        QVERIFY(w.open(datWith(pattern(38, 77), walkmesh(6)), true));
        QCOMPARE(w.saveCamera(), camera());
        QCOMPARE(w.saveWalkmesh(), walkmesh(2));
        QVERIFY(!w.isCameraModified());
        QVERIFY(!w.isWalkmeshModified());
    }

    void failedOpenKeepsState()
    {
        WalkmeshData w;
        QVERIFY(w.open(pcWith(camera(), walkmesh(2)), false));
        w.setWalkmeshModified(true);
        // The 37-byte camera makes the call fail; the walkmesh from the first open and its
        // modified flag remain.
        QVERIFY(!w.open(pcWith(camera(37), walkmesh(3)), true));
        QVERIFY(!w.isCameraOpen());
        QVERIFY(w.isWalkmeshModified());
        QCOMPARE(w.saveWalkmesh(), walkmesh(2));
    }

    void saveUsesShorterList()
    {
        WalkmeshData w(pcWith(camera(), walkmesh(3)));
        w.accesses.removeLast();
        // With three triangles and two access records, two of each are saved. The triangles take 2
        // * 24 = 48 bytes after the count; the source's access records start at 4 + 3 * 24 = 76,
        // and two of them are 12 bytes.
        QCOMPARE(w.saveWalkmesh(), le32(2) + walkmesh(3).mid(4, 48) + walkmesh(3).mid(4 + 72, 12));
    }
};

QTEST_GUILESS_MAIN(tst_WalkmeshData)
#include "tst_WalkmeshData.moc"

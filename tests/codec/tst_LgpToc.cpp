/*
 * Checks how LgpToc reads the table at the head of an archive: a 16-byte header whose bytes 12 to
 * 15 hold the little-endian record count, followed by 27-byte records. The tests build archives in
 * memory with LgpBuilder, sometimes give them a false count or cut them short, and pass the bytes
 * through readToc. Most expected offsets come from the same builder, so builderLayout compares the
 * builder's own output with written-out positions.
 */
#include "codec/LgpToc.h"
#include "support/LgpBuilder.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

namespace {
// False means either that the buffer did not open or that read() refused the bytes. The buffer
// dies on return while callers go on to inspect toc, so toc has to hold its own copy of what it
// read.
bool readToc(const QByteArray &bytes, LgpToc &toc)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return toc.read(&buffer);
}
} // namespace

class tst_LgpToc : public QObject
{
    Q_OBJECT
private slots:
    void records()
    {
        LgpBuilder lgp;
        lgp.addEntry("aaaa.hrc", "skeleton");
        lgp.addEntry("aaaa.a", "animation");
        lgp.addEntry("maplist", "MAPLIST", "names");
        // The first argument is the record index. Record 0 gets no extra bytes and must read back
        // as three zeros.
        lgp.setExtra(1, QByteArray("\x0e\x01\x02", 3));
        // Pushes the first entry 40 bytes past the end of the records, so its offset cannot be
        // derived from the record count alone.
        lgp.setBetweenTables(QByteArray(40, 'x'));
        lgp.setTrailer("FINAL FANTASY7");

        LgpToc toc;
        QVERIFY(readToc(lgp.build(), toc));
        QCOMPARE(toc.count(), 3);
        QVERIFY(toc.isComplete());
        QCOMPARE(toc.records().size(), 3);
        QCOMPARE(toc.records().at(0).name, QStringLiteral("aaaa.hrc"));
        QCOMPARE(toc.records().at(1).name, QStringLiteral("aaaa.a"));
        QCOMPARE(toc.records().at(2).name, QStringLiteral("maplist"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(toc.records().at(i).offset, lgp.offsetOf(i));
        // Written out as 16 + 81 + 40 = 137, so that this check does not depend on offsetOf().
        QCOMPARE(toc.records().at(0).offset, quint32(16 + 3 * 27 + 40));
        QCOMPARE(toc.records().at(0).extra, QByteArray(3, '\0'));
        QCOMPARE(toc.records().at(1).extra, QByteArray("\x0e\x01\x02", 3));
    }

    void names_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("name");
        // Sixteen letters plus ".hrc" fill the 20-byte field, which leaves no room for a
        // terminator.
        QTest::newRow("twenty, no NUL") << QByteArray("abcdefghijklmnop.hrc") << "abcdefghijklmnop.hrc";
        // The explicit length keeps the bytes behind the NUL, where a plain literal would end.
        QTest::newRow("first byte NUL") << QByteArray("\0abc", 4) << "";
        QTest::newRow("cut at first NUL") << QByteArray("ab\0cd", 5) << "ab";
        QTest::newRow("latin-1") << QByteArray("caf\xe9.a") << QString::fromUtf8("café.a");
    }
    void names()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, name);
        const QByteArray padded = LgpBuilder::nameField(field);
        // decodeName() gets a bare pointer without a length, so it must be given a whole padded
        // field. The same name is then checked again through a complete read.
        QCOMPARE(LgpToc::decodeName(padded.constData()), name);

        LgpBuilder lgp;
        lgp.addEntry(field, "data");
        LgpToc toc;
        QVERIFY(readToc(lgp.build(), toc));
        QCOMPARE(toc.records().size(), 1);
        QCOMPARE(toc.records().at(0).name, name);
    }

    // The stored count is never trusted beyond what the file holds.
    void hostileCount_data()
    {
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<int>("cutAt"); // -1: whole file
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("complete");
        QTest::newRow("zero") << 0 << -1 << 0 << false;
        QTest::newRow("negative") << -1 << -1 << 0 << false;
        QTest::newRow("most negative") << qint32(0x80000000) << -1 << 0 << false;
        QTest::newRow("huge") << qint32(0x7fffffff) << -1 << 3 << false;
        // 0x10000000 records of 27 bytes make 7247757312 bytes, more than a 32-bit product can
        // hold.
        QTest::newRow("overflows 32 bits") << qint32(0x10000000) << -1 << 3 << false;
        QTest::newRow("one more than written") << 4 << -1 << 3 << false;
        // Completeness is measured against the stored count, so the third record is ignored and
        // the table still counts as complete.
        QTest::newRow("fewer than written") << 2 << -1 << 2 << true;
        // 80 bytes hold the header, two whole records and ten bytes of a third, which must be
        // dropped.
        QTest::newRow("cut inside record 2") << 3 << 16 + 27 * 2 + 10 << 2 << false;
        QTest::newRow("cut after record 1") << 3 << 16 + 27 << 1 << false;
        QTest::newRow("table only") << 3 << 16 << 0 << false;
    }
    void hostileCount()
    {
        QFETCH(qint32, stored);
        QFETCH(int, cutAt);
        QFETCH(int, records);
        QFETCH(bool, complete);
        LgpBuilder lgp;
        lgp.addEntry("a.hrc", "1");
        lgp.addEntry("b.a", "2");
        lgp.addEntry("c.p", "3");
        lgp.setStoredCount(stored);
        // Keep the table alone, so that no entry bytes can pass for the missing records.
        QByteArray bytes = lgp.build();
        // Without a cut, 16 + 81 = 97 bytes remain.
        bytes.truncate(cutAt >= 0 ? cutAt : 16 + 27 * 3);
        LgpToc toc;
        QVERIFY(readToc(bytes, toc));
        // The count is reported as stored, even when negative or huge. Loops over the records must
        // therefore use records().size().
        QCOMPARE(toc.count(), stored);
        QCOMPARE(toc.records().size(), records);
        QCOMPARE(toc.isComplete(), complete);
        for (int i = 0; i < records; ++i)
            QCOMPARE(toc.records().at(i).offset, lgp.offsetOf(i));
    }

    void countUnreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The count starts at byte 12, so none of it is present here. With 15 bytes its last byte
        // is missing, and the bytes of value 1 would show up if a partial count were kept.
        QTest::newRow("12 bytes") << QByteArray(12, '\0');
        QTest::newRow("15 bytes") << QByteArray(15, '\1');
    }
    void countUnreadable()
    {
        QFETCH(QByteArray, bytes);
        LgpToc toc;
        QVERIFY(!readToc(bytes, toc));
        QCOMPARE(toc.count(), 0);
        QVERIFY(toc.records().isEmpty());
    }

    void closedDevice()
    {
        QBuffer buffer;
        LgpToc toc;
        // The buffer exists but was not opened, which has to fail just as a null device does.
        QVERIFY(!toc.read(&buffer));
        QVERIFY(!toc.read(nullptr));
    }

    // A second read forgets what the first one found.
    void rereadReplaces()
    {
        LgpBuilder big;
        big.addEntry("a", "1");
        big.addEntry("b", "2");
        LgpBuilder small;
        small.addEntry("c", "3");
        LgpToc toc;
        QVERIFY(readToc(big.build(), toc));
        QCOMPARE(toc.records().size(), 2);
        QVERIFY(readToc(small.build(), toc));
        QCOMPARE(toc.records().size(), 1);
        QCOMPARE(toc.records().at(0).name, QStringLiteral("c"));
        // Four bytes end before the count, and even this failed read must drop the earlier
        // records.
        QVERIFY(!readToc(QByteArray(4, '\0'), toc));
        QVERIFY(toc.records().isEmpty());
    }

    void recordsThatFit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("fit");
        QTest::newRow("negative") << qint64(-1) << qint64(0);
        QTest::newRow("header only") << qint64(16) << qint64(0);
        // 26 bytes after the header are one short of a record.
        QTest::newRow("one short") << qint64(16 + 26) << qint64(0);
        QTest::newRow("one") << qint64(16 + 27) << qint64(1);
        // 2700000016 bytes exceed a signed 32-bit size, so the calculation has to stay in 64 bits.
        QTest::newRow("large") << qint64(16) + 27 * qint64(100000000) << qint64(100000000);
    }
    void recordsThatFit()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, fit);
        QCOMPARE(LgpToc::recordsThatFit(size), fit);
    }

    // The builder lays the entries out as the records say.
    void builderLayout()
    {
        LgpBuilder lgp;
        lgp.addEntry("first", "HEADER1", "abc");
        lgp.addEntry("second", "xy");
        lgp.addAlias("same", 0);
        lgp.setGapAfter(0, "GAP");
        // Reverses the order of the entry data, while the records keep the order in which they
        // were added.
        lgp.setEntryOrder({1, 0});
        const QByteArray bytes = lgp.build();
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 12), quint32(3));
        const quint32 first = lgp.offsetOf(0);
        const quint32 second = lgp.offsetOf(1);
        QCOMPARE(second, quint32(16 + 3 * 27));
        // Each entry has a 24-byte header, 20 for the name and 4 for the length. With "xy" behind
        // it, the next entry starts at 97 + 26 = 123.
        QCOMPARE(first, second + 24 + 2);
        // An alias adds a record, hence the count of 3, but shares the data of the entry it names.
        QCOMPARE(lgp.offsetOf(2), first);
        QCOMPARE(bytes.mid(first, 20), LgpBuilder::nameField("HEADER1"));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + first + 20), quint32(3));
        // The gap follows the data directly and is not part of the stored length of 3.
        QCOMPARE(bytes.mid(lgp.dataOffsetOf(0), 6), QByteArray("abcGAP"));
        QCOMPARE(bytes.size(), int(first + 24 + 3 + 3));
    }
};

QTEST_GUILESS_MAIN(tst_LgpToc)
#include "tst_LgpToc.moc"

#include "codec/LZS.h"
#include "support/PlainLzs.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// Data shaped like a field file: zero runs, repeated records, text, small values.
QByteArray structuredBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b;
    b.reserve(size);
    const QByteArray words[] = {"Cloud", "Tifa", "{NEW PAGE}", "Barret", "Aeris", "\x00\x00\x00\x00", "\xFF"};
    while (b.size() < size) {
        switch (gen.bounded(5)) {
        case 0:
            b.append(int(gen.bounded(1, 64)), '\0');
            break;
        case 1:
            b.append(words[gen.bounded(7)]);
            break;
        case 2: {
            const int back = int(gen.bounded(1, 5000));
            const int len = int(gen.bounded(3, 40));
            for (int k = 0; k < len; ++k)
                b.append(b.size() >= back ? b.at(b.size() - back) : char(k));
            break;
        }
        case 3:
            for (int k = 0; k < 8; ++k)
                b.append(char(gen.bounded(16)));
            break;
        default:
            b.append(char(gen.bounded(256)));
        }
    }
    b.resize(size);
    return b;
}

} // namespace

class tst_LZS : public QObject
{
    Q_OBJECT
private slots:
    void vectors_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("packed");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x42") << QByteArray::fromHex("0142");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray::fromHex("07616263");
        QTest::newRow("aaaaaaaa") << QByteArray("aaaaaaaa") << QByteArray::fromHex("0161EEF4");
        QTest::newRow("abcabcabcabc") << QByteArray("abcabcabcabc") << QByteArray::fromHex("07616263EEF6");
    }
    void vectors()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, packed);
        QCOMPARE(LZS::compress(plain), packed);
        QCOMPARE(LZS::decompress(packed, LZS::WHOLE_FILE), plain);
    }

    void sameBytesAsReferenceEncoder_data()
    {
        QTest::addColumn<QByteArray>("data");
        for (int size : {2, 3, 17, 18, 19, 35, 100, 4077, 4078, 4095, 4096, 4097, 8200, 70000}) {
            QTest::addRow("random %d", size) << randomBytes(size, quint32(size));
            QTest::addRow("structured %d", size) << structuredBytes(size, quint32(size) + 7);
        }
        QTest::newRow("zeros") << QByteArray(20000, '\0');
        QTest::newRow("ones") << QByteArray(5000, '\x01');
        QByteArray ramp;
        for (int i = 0; i < 30000; ++i)
            ramp.append(char(i % 251));
        QTest::newRow("ramp") << ramp;
        QByteArray high;
        for (int i = 0; i < 9000; ++i)
            high.append(char(0x80 + (i * 7) % 3));
        QTest::newRow("high bytes") << high;
    }
    void sameBytesAsReferenceEncoder()
    {
        QFETCH(QByteArray, data);
        const QByteArray packed = LZS::compress(data);
        QCOMPARE(packed, PlainLzsEncoder().encode(data));
        QCOMPARE(LZS::decompress(packed, LZS::WHOLE_FILE), data);
    }

    void encoderCallsAreIndependent()
    {
        // A long call leaves ring and trees full; a short one after it must not see them.
        const QByteArray small("xyzxy");
        const QByteArray first = LZS::compress(small);
        LZS::compress(randomBytes(10000, 1));
        QCOMPARE(LZS::compress(small), first);
        QCOMPARE(first, PlainLzsEncoder().encode(small));
    }

    // Hostile streams: the decoder reads what the plain one reads, whatever the limit.
    void sameOutputAsReferenceDecoder_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("max");
        for (int size : {0, 1, 2, 3, 16, 17, 18, 33, 34, 35, 500, 5000}) {
            for (int max : {0, 1, 14, 100, 4000, LZS::WHOLE_FILE})
                QTest::addRow("random %d max %d", size, max) << randomBytes(size, quint32(size * 31 + max)) << max;
        }
        const QByteArray packed = LZS::compress(structuredBytes(40000, 3));
        for (int cut : {1, 2, 3, 17, 18, 19, 1000})
            QTest::addRow("cut %d", cut) << packed.left(packed.size() - cut) << int(LZS::WHOLE_FILE);
        for (int max : {1, 14, 17, 18, 19, 4096, 39999})
            QTest::addRow("limit %d", max) << packed << max;
    }
    void sameOutputAsReferenceDecoder()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, max);
        const QByteArray expected = plainLzsDecode(data, max);
        const QByteArray got = LZS::decompress(data, max);
        QCOMPARE(got, expected);
        QVERIFY(got.size() <= qint64(max) + 17);
    }

    void limit()
    {
        const QByteArray plain = structuredBytes(5000, 11);
        const QByteArray packed = LZS::compress(plain);
        const QByteArray head = LZS::decompress(packed, 14);
        QVERIFY(head.size() >= 14);
        QVERIFY(head.size() <= 31);
        QCOMPARE(head, plain.left(head.size()));
    }

    void edgeStreams_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("reference before anything was written")
            << QByteArray::fromHex("00000F") << QByteArray(18, '\0');
        QTest::newRow("control byte alone") << QByteArray::fromHex("FF") << QByteArray();
        QTest::newRow("control byte last")
            << QByteArray::fromHex("FF6162636465666768FF") << QByteArray("abcdefgh");
        QTest::newRow("reference cut after its first byte") << QByteArray::fromHex("016100") << QByteArray("a");
        QTest::newRow("reference cut at the very start") << QByteArray::fromHex("0005") << QByteArray();
        // Reference to position 4078 in the second item: copies the 'a' just written, overlapping.
        QTest::newRow("overlapping run") << QByteArray::fromHex("0161EEF0") << QByteArray("aaaa");
        QTest::newRow("partial last group") << QByteArray::fromHex("0F61626364") << QByteArray("abcd");
    }
    void edgeStreams()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        QCOMPARE(LZS::decompress(data, LZS::WHOLE_FILE), expected);
        QCOMPARE(plainLzsDecode(data, LZS::WHOLE_FILE), expected);
    }

    void roundTrips_data()
    {
        QTest::addColumn<QByteArray>("data");
        for (quint32 seed = 0; seed < 6; ++seed) {
            const int size = int(QRandomGenerator(seed).bounded(1, 200000));
            QTest::addRow("random %u", seed) << randomBytes(size, seed);
            QTest::addRow("structured %u", seed) << structuredBytes(size, seed);
        }
    }
    void roundTrips()
    {
        QFETCH(QByteArray, data);
        QCOMPARE(LZS::decompress(LZS::compress(data), LZS::WHOLE_FILE), data);
    }

    void wholeFileConvention()
    {
        const QByteArray plain = structuredBytes(1200000, 5);
        const QByteArray packed = LZS::compress(plain);
        const QByteArray capped = LZS::decompress(packed, LZS::WHOLE_FILE);
        QVERIFY(capped.size() >= LZS::WHOLE_FILE);
        QVERIFY(capped.size() <= LZS::WHOLE_FILE + 17);
        QCOMPARE(capped, plain.left(capped.size()));
        QCOMPARE(LZS::decompressAll(packed), plain);
    }

    void heldCopyKeepsItsBytes()
    {
        const QByteArray a = LZS::compress("first result");
        const QByteArray b = LZS::compress("second, longer result");
        const QByteArray held = LZS::decompress(a, LZS::WHOLE_FILE);
        const QByteArray &shared = LZS::decompress(b, LZS::WHOLE_FILE);
        QCOMPARE(held, QByteArray("first result"));
        QCOMPARE(shared, QByteArray("second, longer result"));
    }

    void roomFollowsTheInput()
    {
        // A large limit on a tiny input reserves what the input can produce, not the limit.
        const QByteArray hold = LZS::decompress(LZS::compress(QByteArray(100000, 'x')), LZS::WHOLE_FILE);
        const QByteArray &out = LZS::decompress(QByteArray::fromHex("00000F"), std::numeric_limits<int>::max());
        QCOMPARE(out.size(), 18);
        QVERIFY(out.capacity() < 1000);
        QCOMPARE(hold.size(), 100000);
    }
};

QTEST_GUILESS_MAIN(tst_LZS)
#include "tst_LZS.moc"

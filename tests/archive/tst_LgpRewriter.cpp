#include "archive/LgpRewriter.h"
#include "archive/ReplacingFile.h"
#include "codec/LgpToc.h"
#include "support/LgpBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
quint32 u32(const QByteArray &data, qint64 offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint32 tocOffset(const QByteArray &lgp, int record)
{
    return u32(lgp, 16 + 27 * record + 20);
}

// Entry data of `record` in a built archive.
QByteArray entryData(const QByteArray &lgp, int record)
{
    const quint32 offset = tocOffset(lgp, record);
    return lgp.mid(offset + 24, u32(lgp, offset + 20));
}
} // namespace

class tst_LgpRewriter : public QObject
{
    Q_OBJECT

    // Rewrites `source` with the given new data (by table record) into a file and returns its bytes.
    quint8 rewrite(const QByteArray &source, const QMap<int, QByteArray> &replacements, QByteArray &result,
                   QList<int> *visited = nullptr)
    {
        QBuffer buffer;
        buffer.setData(source);
        if (!buffer.open(QIODevice::ReadOnly))
            return 99;
        LgpRewriter rewriter(&buffer);
        const quint8 code = rewriter.readLayout();
        if (code != 0)
            return code;
        for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
            rewriter.replaceData(rewriter.indexOf(tocOffset(source, it.key())), it.value());
        if (const quint8 laid = rewriter.layOut())
            return laid;
        const QString target = m_dir.filePath("out.lgp");
        ReplacingFile out(target);
        if (!out.open())
            return 98;
        const quint8 written = rewriter.write(out, [visited](int i) {
            if (visited)
                visited->append(i);
        });
        if (written != 0)
            return written;
        if (out.commit(rewriter.newSize()) != ReplacingFile::Committed)
            return 97;
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            return 96;
        result = file.readAll();
        return 0;
    }

private slots:
    void unchangedIsIdentical_data()
    {
        QTest::addColumn<QByteArray>("source");
        {
            LgpBuilder lgp;
            lgp.addEntry("md1stin", "field one");
            lgp.addEntry("md1_1", "");
            lgp.addEntry("maplist", "names");
            QTest::newRow("plain") << lgp.build();
        }
        {
            LgpBuilder lgp;
            lgp.setHeader("\x01\x02\x03\x04SQUARESOFT");
            lgp.addEntry("a", QByteArray(5000, 'a'));
            lgp.addEntry("b.tut", "tutorial");
            lgp.setExtra(0, "\x0e\x01\x02");
            lgp.setBetweenTables(QByteArray(3602, '\x07'));
            lgp.setTrailer("FINAL FANTASY7");
            QTest::newRow("tables and trailer") << lgp.build();
        }
        {
            LgpBuilder lgp;
            lgp.addEntry("a", "first");
            lgp.addEntry("b", "second");
            lgp.addEntry("c", "third");
            lgp.setEntryOrder({2, 0, 1});
            QTest::newRow("entries out of table order") << lgp.build();
        }
        {
            LgpBuilder lgp;
            lgp.addEntry("a", "first");
            lgp.addEntry("b", "second");
            lgp.addAlias("c", 0);
            lgp.addAlias("d", 1);
            QTest::newRow("shared offsets") << lgp.build();
        }
        {
            // Long runs of unchanged entries are copied in several pieces.
            LgpBuilder lgp;
            for (char c : {'a', 'b', 'c', 'd'})
                lgp.addEntry(QByteArray(1, c), QByteArray(1800000, c));
            QTest::newRow("long runs") << lgp.build();
        }
    }
    void unchangedIsIdentical()
    {
        QFETCH(QByteArray, source);
        QByteArray result;
        QList<int> visited;
        QCOMPARE(rewrite(source, {}, result, &visited), quint8(0));
        QCOMPARE(result, source);
        QSet<quint32> offsets;
        for (quint32 i = 0; i < u32(source, 12); ++i)
            offsets.insert(tocOffset(source, int(i)));
        QCOMPARE(visited.size(), offsets.size());
        for (int i = 0; i < visited.size(); ++i)
            QCOMPARE(visited.at(i), i);
    }

    void gapsAreDropped()
    {
        LgpBuilder lgp;
        lgp.addEntry("a", "first");
        lgp.addEntry("b", "second");
        lgp.addEntry("c", "third");
        lgp.setGapAfter(0, QByteArray(10, 'g'));
        lgp.setTrailer("tail");
        const QByteArray source = lgp.build();

        QByteArray result;
        QCOMPARE(rewrite(source, {}, result), quint8(0));
        QCOMPARE(result.size(), source.size() - 10);
        QCOMPARE(tocOffset(result, 0), tocOffset(source, 0));
        QCOMPARE(tocOffset(result, 1), tocOffset(source, 1) - 10);
        QCOMPARE(tocOffset(result, 2), tocOffset(source, 2) - 10);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(entryData(result, i), entryData(source, i));
        QVERIFY(result.endsWith("tail"));
        QVERIFY(!result.contains("gggggggggg"));
    }

    void replacedEntryMovesLaterOnes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("grows") << QByteArray(300, 'G');
        QTest::newRow("shrinks") << QByteArray("s");
        QTest::newRow("empty") << QByteArray();
    }
    void replacedEntryMovesLaterOnes()
    {
        QFETCH(QByteArray, data);
        LgpBuilder lgp;
        lgp.addEntry("a", "first");
        lgp.addEntry("b", QByteArray(40, 'b'));
        lgp.addEntry("c", "third");
        lgp.addAlias("c2", 1);
        lgp.setExtra(2, "xyz");
        lgp.setTrailer("tail");
        const QByteArray source = lgp.build();

        QByteArray result;
        QCOMPARE(rewrite(source, {{1, data}}, result), quint8(0));
        const qint64 delta = qint64(data.size()) - 40;
        QCOMPARE(result.size(), source.size() + delta);
        QCOMPARE(result.left(16), source.left(16));
        QCOMPARE(tocOffset(result, 0), tocOffset(source, 0));
        QCOMPARE(tocOffset(result, 1), tocOffset(source, 1));
        QCOMPARE(qint64(tocOffset(result, 2)), tocOffset(source, 2) + delta);
        QCOMPARE(tocOffset(result, 3), tocOffset(result, 1));
        QCOMPARE(entryData(result, 1), data);
        QCOMPARE(entryData(result, 3), data);
        QCOMPARE(entryData(result, 2), QByteArray("third"));
        QCOMPARE(result.mid(tocOffset(result, 1), 20), LgpBuilder::nameField("b"));
        // Names and the records' last bytes stay as they were.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(result.mid(16 + 27 * i, 20), source.mid(16 + 27 * i, 20));
            QCOMPARE(result.mid(16 + 27 * i + 24, 3), source.mid(16 + 27 * i + 24, 3));
        }
        QVERIFY(result.endsWith("thirdtail"));
    }

    // Each refusal with its code; a source cut inside an entry's header or data names that entry by
    // its first record, and every other refusal names none.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cutEntry");
        auto one = [](auto &&change) {
            LgpBuilder lgp;
            lgp.addEntry("a", "first");
            change(lgp);
            return lgp.build();
        };
        QTest::newRow("count 0") << one([](LgpBuilder &l) { l.setStoredCount(0); }) << 5 << QString();
        QTest::newRow("count 1001") << one([](LgpBuilder &l) { l.setStoredCount(1001); }) << 5 << QString();
        QTest::newRow("shorter than the count") << QByteArray("\0\0SQUARESOFT\1\0", 14) << 5 << QString();
        QTest::newRow("table past the end") << one([](LgpBuilder &l) { l.setStoredCount(3); }) << 3 << QString();
        QTest::newRow("offset inside the table")
            << one([](LgpBuilder &l) { l.addRawRecord("b", 20); }) << 5 << QString();
        QTest::newRow("offset 0") << one([](LgpBuilder &l) { l.addRawRecord("b", 0); }) << 5 << QString();
        QTest::newRow("header past the end")
            << one([](LgpBuilder &l) { l.addRawRecord("b", 16 + 2 * 27 + 29 + 10); }) << 3 << QStringLiteral("b");
        {
            QByteArray bytes = one([](LgpBuilder &) {});
            qToLittleEndian<quint32>(6, bytes.data() + 16 + 27 + 20);
            QTest::newRow("data past the end") << bytes << 3 << QStringLiteral("a");
        }
        {
            QByteArray bytes = one([](LgpBuilder &) {});
            qToLittleEndian<quint32>(0xFFFFFFF0u, bytes.data() + 16 + 27 + 20);
            QTest::newRow("huge length") << bytes << 3 << QStringLiteral("a");
        }
        {
            // Told by the first of the records that share it, not by its header's name; the entry
            // after it, cut as well, is not the one told.
            LgpBuilder lgp;
            lgp.addEntry("a", "first");
            lgp.addEntry("brecord", "bheader", "second");
            lgp.addAlias("c", 1);
            lgp.setEntryOrder({1, 0});
            const QByteArray bytes = lgp.build();
            QTest::newRow("cut inside an entry that two records share")
                << bytes.left(lgp.dataOffsetOf(1) + 3) << 3 << QStringLiteral("brecord");
        }
    }
    void refused()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, code);
        QFETCH(QString, cutEntry);
        QByteArray result;
        QCOMPARE(int(rewrite(source, {}, result)), code);
        QBuffer buffer(&source);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LgpRewriter rewriter(&buffer);
        QCOMPARE(int(rewriter.readLayout()), code);
        QCOMPARE(rewriter.cutEntry(), cutEntry);
    }

    void thousandRecords()
    {
        LgpBuilder lgp;
        for (int i = 0; i < 1000; ++i)
            lgp.addEntry(QByteArray::number(i), QByteArray::number(i * 7));
        const QByteArray source = lgp.build();
        QByteArray result;
        QCOMPARE(rewrite(source, {{999, "last"}}, result), quint8(0));
        QCOMPARE(entryData(result, 999), QByteArray("last"));
        QCOMPARE(result.left(tocOffset(source, 999)), source.left(tocOffset(source, 999)));
    }

    void readData()
    {
        LgpBuilder lgp;
        lgp.addEntry("a", "first");
        lgp.addEntry("b", "");
        QBuffer buffer;
        buffer.setData(lgp.build());
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LgpRewriter rewriter(&buffer);
        QCOMPARE(rewriter.readLayout(), quint8(0));
        QCOMPARE(rewriter.recordCount(), 2u);
        QCOMPARE(rewriter.entries().size(), 2);
        QCOMPARE(rewriter.entries().at(0).name, QString("a"));
        QCOMPARE(rewriter.readData(0), QByteArray("first"));
        QCOMPARE(rewriter.readData(1), QByteArray());
        QCOMPARE(rewriter.readData(2), QByteArray());
        QCOMPARE(rewriter.indexOf(lgp.offsetOf(1)), 1);
        QCOMPARE(rewriter.indexOf(1), -1);
    }

    // A sparse source file whose last entry sits just below 4 GiB: growing an earlier entry would
    // push it past what the table can hold.
    void offsetsPast4GiB()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("big.lgp"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const quint32 first = 16 + 3 * 27;
        const quint32 hugeLength = 0xFFFFFF00u - first - 24 - 24 - 4;
        const quint32 second = first + 24 + 4;
        const qint64 third = qint64(second) + 24 + hugeLength;
        QByteArray front = QByteArray("\0\0SQUARESOFT\3\0\0\0", 16);
        for (quint32 offset : {first, second, quint32(third)}) {
            front += LgpBuilder::nameField("e");
            char bytes[4];
            qToLittleEndian(offset, bytes);
            front += QByteArray(bytes, 4) + QByteArray(3, '\0');
        }
        front += LgpBuilder::nameField("small") + QByteArray("\4\0\0\0abcd", 8);
        char length[4];
        qToLittleEndian(hugeLength, length);
        front += LgpBuilder::nameField("huge") + QByteArray(length, 4);
        QVERIFY(file.write(front) == front.size());
        if (!file.resize(third + 24 + 4))
            QSKIP("no sparse file of 4 GiB here");
        QVERIFY(file.seek(third));
        QVERIFY(file.write(LgpBuilder::nameField("last") + QByteArray("\0\0\0\0", 4)) == 24);
        QVERIFY(file.flush());

        LgpRewriter rewriter(&file);
        QCOMPARE(rewriter.readLayout(), quint8(0));
        QCOMPARE(rewriter.entries().size(), 3);
        QCOMPARE(rewriter.layOut(), quint8(0));
        QCOMPARE(qint64(rewriter.newOffset(2)), third);
        rewriter.replaceData(0, QByteArray(4096, 'x'));
        QCOMPARE(rewriter.layOut(), quint8(5));
        rewriter.replaceData(0, "ab");
        QCOMPARE(rewriter.layOut(), quint8(0));
        QCOMPARE(qint64(rewriter.newOffset(2)), third - 2);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_LgpRewriter)
#include "tst_LgpRewriter.moc"

/*
 * Checks PFile against byte images that ModelBuilder lays out from a Part and that setU32 then
 * patches at fixed header offsets. The blocks follow a 128-byte header in a fixed order: vertices,
 * texture coordinates, colours, a skipped block, polygons, another skipped block, groups. Each
 * test reads such an image into a new PFile, from a QByteArray with read() or from a device with
 * open(), and compares the lists it fills. The last tests cover the two bounds helpers, entry()
 * and polygonRange(), which turn stored offsets and counts into usable indices.
 */
#include "model/PFile.h"
#include "support/FieldFileBuilder.h"
#include "support/ModelBuilder.h"

#include <QBuffer>
#include <QtTest>

using FieldFileBuilder::setU32;

namespace {

// The shared fixture: 3 vertices, 2 texture coordinates, 2 colours, 2 polygons and 2 groups, with
// no normals. Other tests rely on these counts for their byte offsets and expected sizes, so
// changing one means updating them.
ModelBuilder::Part sample()
{
    ModelBuilder::Part p;
    p.vertices = {{1.5f, -2, 3}, {4, 5, 6.25f}, {7, 8, 9}};
    p.texCoords = {{0.5f, 1}, {0, 0.25f}};
    p.colors = {0xFF102030, 0x80405060};
    // The second triangle reverses the first, so a reader that mixes up the index order or rereads
    // the first polygon gives different values.
    p.polys = {ModelBuilder::Triangle{{0, 1, 2}}, ModelBuilder::Triangle{{2, 1, 0}}};
    PGroup g = ModelBuilder::group(1, 1, true, -3);
    g.unknown1 = 0xDEADBEEF;
    // A negative start shows that the field is read back as signed.
    g.firstVertex = -1;
    g.firstTexCoord = 7;
    p.groups = {ModelBuilder::group(0, 1), g};
    return p;
}

} // namespace

class tst_PFile : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryRecord()
    {
        PFile part;
        QVERIFY(part.read(ModelBuilder::part(sample())));
        // QCOMPARE leaves the function when it fails, so checking a size first keeps the at()
        // calls below it within range.
        QCOMPARE(part.vertices.size(), 3);
        QCOMPARE(part.vertices.at(0).x, 1.5f);
        QCOMPARE(part.vertices.at(0).y, -2.0f);
        QCOMPARE(part.vertices.at(1).z, 6.25f);
        QVERIFY(part.normals.isEmpty());
        QCOMPARE(part.texCoords.size(), 2);
        QCOMPARE(part.texCoords.at(1).v, 0.25f);
        QCOMPARE(part.vertexColors, (QList<quint32>{0xFF102030, 0x80405060}));
        QCOMPARE(part.polys.size(), 2);
        QCOMPARE(part.polys.at(1).vertexIndex[0], quint16(2));
        QCOMPARE(part.polys.at(1).vertexIndex[2], quint16(0));
        QCOMPARE(part.groups.size(), 2);
        const PGroup &g = part.groups.at(1);
        QCOMPARE(g.unknown1, 0xDEADBEEFu);
        QCOMPARE(g.firstPolygon, 1u);
        QCOMPARE(g.polygonCount, 1u);
        QCOMPARE(g.firstVertex, -1);
        QCOMPARE(g.firstTexCoord, 7);
        QCOMPARE(g.textured, 1u);
        QCOMPARE(g.textureNumber, -3);
    }

    // The polygon count sizes the skipped block before the polygons too, and the words at 40 and 44
    // size nothing.
    void skippedBlocks()
    {
        ModelBuilder::Part p = sample();
        p.skipBeforeGroups = 2;
        QByteArray data = ModelBuilder::part(p);
        // The sample parsed correctly with the builder's own values here, so the same groups must
        // come back whatever these two words hold.
        setU32(data, 40, 77);
        setU32(data, 44, 0xFFFFFFFF);
        PFile part;
        QVERIFY(part.read(data));
        QCOMPARE(part.groups.size(), 2);
        QCOMPARE(part.groups.at(1).textureNumber, -3);

        // Words 32 and 36 at 5 and 3: 32 bytes pass before three polygons.
        QByteArray manual = ModelBuilder::part(ModelBuilder::Part());
        // The skipped length is 4 * 5 + 4 * 3 = 32 bytes, one part from each word.
        setU32(manual, 32, 5);
        setU32(manual, 36, 3);
        manual += QByteArray(32, '\x55');
        // Each polygon is 24 bytes, and its first vertex index is the second 16-bit word. Setting
        // that to i makes polygon 2 read as 2 only if the skip was exactly right.
        for (int i = 0; i < 3; ++i)
            manual += FieldFileBuilder::le16(0) + FieldFileBuilder::le16(quint16(i)) + QByteArray(20, '\0');
        PFile three;
        QVERIFY(three.read(manual));
        QCOMPARE(three.polys.size(), 3);
        QCOMPARE(three.polys.at(2).vertexIndex[0], quint16(2));
    }

    // The last two columns also pin down what a refused read leaves behind: blocks completed
    // before the failure stay, while the block that failed stays empty.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("vertices");
        QTest::addColumn<int>("polys");

        const QByteArray good = ModelBuilder::part(sample());
        QTest::newRow("whole") << good << true << 3 << 2;
        QTest::newRow("all counts 0") << ModelBuilder::part(ModelBuilder::Part()) << true << 0 << 0;
        // One byte less than the 128-byte header.
        QTest::newRow("short header") << good.left(127) << false << 0 << 0;
        QByteArray wrong = good;
        setU32(wrong, 4, 2);
        QTest::newRow("word at 4 is 2") << wrong << false << 0 << 0;
        // 128 header, 36 vertices, 16 texcoords, 8 colours, 8 skipped, 24 per polygon.
        QTest::newRow("ends inside the second polygon") << good.left(128 + 36 + 16 + 8 + 8 + 24 + 10) << false << 3 << 0;
        QByteArray huge = good;
        // At 12 bytes a vertex, this count times the size does not fit in 32 bits, so the row also
        // catches a bounds check that wraps.
        setU32(huge, 12, 0xFFFFFFFF);
        QTest::newRow("vertex count past the entry") << huge << false << 0 << 0;
        QByteArray hugeGroups = good;
        // Four times this count is exactly 2^32, so a byte size worked out in 32 bits could wrap
        // to a small number and seem to fit. Vertices and polygons come earlier and are kept.
        setU32(hugeGroups, 52, 0x40000000);
        QTest::newRow("group count past the entry") << hugeGroups << false << 3 << 2;
        // A skipped block that runs past the end costs nothing while no later block reads.
        QByteArray skipOnly = ModelBuilder::part(ModelBuilder::Part());
        setU32(skipOnly, 48, 0xFFFFFFFF);
        QTest::newRow("skip past the end, nothing after") << skipOnly << true << 0 << 0;
    }
    void refused()
    {
        // QFETCH finds a column by name and checks its type, so both must match the addColumn
        // calls.
        QFETCH(QByteArray, data);
        QFETCH(bool, ok);
        QFETCH(int, vertices);
        QFETCH(int, polys);
        PFile part;
        QCOMPARE(part.read(data), ok);
        QCOMPARE(part.vertices.size(), vertices);
        QCOMPARE(part.polys.size(), polys);
    }

    // From a device: only the entry's bytes are read, never those of the next entry.
    void deviceBoundToEntry()
    {
        const QByteArray data = ModelBuilder::part(sample());
        QBuffer buffer;
        buffer.setData(data + "next entry");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        PFile whole;
        QVERIFY(whole.open(&buffer, data.size()));
        QCOMPARE(buffer.pos(), qint64(data.size()));

        // open() reads from the device's current position, which the previous call left at the end
        // of the entry.
        buffer.seek(0);
        PFile cut;
        QVERIFY(!cut.open(&buffer, data.size() - 1)); // the last group lies past the entry
        QCOMPARE(buffer.pos(), qint64(data.size() - 1));

        buffer.seek(0);
        PFile claimsMore;
        QVERIFY(claimsMore.open(&buffer, qint64(1) << 40)); // the device ends first
    }

    // The result is base + index when that lies in 0 to size - 1, otherwise -1. Only the sum
    // counts: base -4 with index 5 gives 1, which is valid.
    void entry_data()
    {
        QTest::addColumn<qint32>("base");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 2 << 3 << 6 << 5;
        QTest::newRow("last") << 0 << 5 << 6 << 5;
        QTest::newRow("one past") << 0 << 6 << 6 << -1;
        QTest::newRow("negative base") << -4 << 3 << 6 << -1;
        QTest::newRow("negative base, back inside") << -4 << 5 << 6 << 1;
        QTest::newRow("sum wraps negative") << 0x7FFFFFFF << 2 << 6 << -1;
    }
    void entry()
    {
        QFETCH(qint32, base);
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, expected);
        QCOMPARE(int(PFile::entry(base, quint16(index), size)), expected);
    }

    // The range is half-open and clamped to the sample's 2 polygons: first 1 with count 5 gives 1
    // to 2, and first 7 gives the empty range 2 to 2.
    void polygonRange_data()
    {
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("inside") << 1u << 1u << 1 << 2;
        QTest::newRow("runs past") << 1u << 5u << 1 << 2;
        QTest::newRow("starts past") << 7u << 1u << 2 << 2;
        QTest::newRow("sum past 32 bits") << 0xFFFFFFFFu << 0xFFFFFFFFu << 2 << 2;
    }
    void polygonRange()
    {
        QFETCH(quint32, first);
        QFETCH(quint32, count);
        QFETCH(int, from);
        QFETCH(int, to);
        PFile part;
        QVERIFY(part.read(ModelBuilder::part(sample())));
        // No row expects -1, so an output that polygonRange() leaves unset fails the comparison.
        qsizetype a = -1, b = -1;
        part.polygonRange(ModelBuilder::group(first, count), a, b);
        QCOMPARE(int(a), from);
        QCOMPARE(int(b), to);
    }
};

QTEST_GUILESS_MAIN(tst_PFile)
#include "tst_PFile.moc"

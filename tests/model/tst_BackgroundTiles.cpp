/*
 * Checks the colour blending, drawing order, extent and size limit of a background built from
 * tiles. Blending and size limit are table-driven: a slot ending in _data fills rows that the slot
 * of the same name fetches by column, once per row. The other two slots fill a BackgroundTiles
 * through insert or widen and compare what it reports.
 */
#include "model/BackgroundTiles.h"

#include <QtTest>

class tst_BackgroundTiles : public QObject
{
    Q_OBJECT
private slots:
    void blendColor_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("dst");
        QTest::addColumn<int>("src");
        QTest::addColumn<int>("result");
        QTest::newRow("add saturates") << 1 << 200 << 100 << 255;
        QTest::newRow("add") << 1 << 20 << 100 << 120;
        QTest::newRow("subtract floors") << 2 << 100 << 200 << 0;
        QTest::newRow("subtract") << 2 << 200 << 50 << 150;
        // Type 3 adds a quarter of the source: 7 / 4 gives 1, so 10 + 1 = 11; in the next row 250
        // + 63 = 313 is capped at 255.
        QTest::newRow("quarter drops the fraction") << 3 << 10 << 7 << 11;
        QTest::newRow("quarter saturates") << 3 << 250 << 255 << 255;
        QTest::newRow("average rounds down") << 0 << 255 << 0 << 127;
        QTest::newRow("other types average") << 200 << 10 << 21 << 15;
    }
    void blendColor()
    {
        QFETCH(int, type);
        QFETCH(int, dst);
        QFETCH(int, src);
        QFETCH(int, result);
        // Each channel on its own, with a translucent source: the result is always opaque.
        const QRgb out = BackgroundTiles::blendColor(quint8(type), qRgba(dst, 0, 0, 255), qRgba(src, 0, 0, 10));
        QCOMPARE(qRed(out), result);
        QCOMPARE(qGreen(out), 0);
        QCOMPARE(qAlpha(out), 255);
        const QRgb onBlue = BackgroundTiles::blendColor(quint8(type), qRgb(0, 0, dst), qRgb(0, 0, src));
        QCOMPARE(qBlue(onBlue), result);
        QCOMPARE(qRed(onBlue), 0);
    }

    void drawingOrder()
    {
        BackgroundTiles tiles;
        // Each tile's x holds its insertion index, so the result reads as indices: key -5 is 1,
        // the keys equal to 1 are 0, 2 and 4, and key 3 is 3.
        const QVector<qint16> keys{1, -5, 1, 3, 1};
        for (int i = 0; i < keys.size(); ++i) {
            Tile t;
            t.x = qint16(i);
            tiles.insert(keys.at(i), t);
        }
        QVector<int> order;
        for (const Tile &t : tiles.drawingOrder()) {
            order.append(t.x);
        }
        // Ascending key; among equal keys the last inserted is drawn first.
        QCOMPARE(order, (QVector<int>{1, 4, 2, 0, 3}));
    }

    void geometry()
    {
        BackgroundTiles tiles;
        QCOMPARE(tiles.width(), 16);
        QCOMPARE(tiles.height(), 16);
        tiles.widen(-20, 0, 16);
        tiles.widen(100, 0, 16);
        tiles.widen(100, 0, 32);
        tiles.widen(3, -7, 16);
        tiles.widen(0, 40, 16);
        // The right edge is 100 + 32 = 132, as the larger tile counts at the same x, and the left
        // edge is -20. Vertically, -7 to 40 + 16 = 56 gives 63.
        QCOMPARE(tiles.width(), 20 + 116 + 16);
        QCOMPARE(tiles.height(), 7 + 40 + 16);
        QCOMPARE(tiles.offsetX(), 20);
        QCOMPARE(tiles.offsetY(), 7);
        const QImage image = tiles.createImage();
        QCOMPARE(image.size(), QSize(152, 63));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixel(0, 0), QRgb(0xFF000000));
        QCOMPARE(image.pixel(151, 62), QRgb(0xFF000000));
    }

    void sizeBound_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("null");
        // The extent starts as one 16-pixel tile at the origin, so 4080 + 16 = 4096 is the largest
        // side accepted and 4097 gives a null image.
        QTest::newRow("widest allowed") << 4080 << 0 << false;
        QTest::newRow("one past") << 4081 << 0 << true;
        QTest::newRow("tallest allowed") << 0 << -4080 << false;
        QTest::newRow("far left") << -32768 << 0 << true;
        QTest::newRow("far down") << 0 << 32767 << true;
    }
    void sizeBound()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, null);
        BackgroundTiles tiles;
        tiles.widen(qint16(x), qint16(y), 16);
        QCOMPARE(tiles.createImage().isNull(), null);
    }
};

QTEST_GUILESS_MAIN(tst_BackgroundTiles)
#include "tst_BackgroundTiles.moc"

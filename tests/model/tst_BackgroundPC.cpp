/*
 * Renders small hand-built field files and compares sizes and pixels with values worked out from
 * the drawing rules. Most tests start from colourBands(), whose texture has one flat colour per
 * band, so the colour of a pixel tells which tile ended up there. The local render() passes the
 * built bytes to BackgroundPC::render(), where a null image stands for nothing to draw or for
 * damaged data. BackgroundPC::usedParams() reads the same bytes but lists parameters and layers
 * without drawing. Later tests cut or corrupt the bytes and check how both functions give up.
 */
#include "model/BackgroundPC.h"
#include "support/FieldFileBuilder.h"
#include "support/PcBackgroundBuilder.h"

#include <QtTest>

using FieldFileBuilder::setU16;
using FieldFileBuilder::setU32;

using PcTile = PcBackgroundBuilder::Tile;
using States = QHash<quint8, quint8>;

namespace {
// Grey comes from 16 out of 31 in each channel: 16 * 255 / 31 is 131, or 0x83, while 31 gives 255.
constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
               Magenta = 0xFFFF00FF, Grey = 0xFF838383;
// Texture x of the 32-pixel-wide colour bands of slot 0 (colour index = band).
enum Band { ZeroBand = 0, RedBand = 32, GreenBand = 64, BlueBand = 96, WhiteBand = 128, GreyBand = 160 };

// Palette 0: index 0 magenta, 1 red, 2 green, 3 blue, 4 white, 5 grey; slot 0 holds one band
// per index, 32 pixels wide and 256 rows high.
PcBackgroundBuilder colourBands(bool transparent = false)
{
    PcBackgroundBuilder b;
    // Palette colours have five bits a channel with red lowest: 0x001F is red, 0x03E0 green,
    // 0x7C00 blue, and 0x4210 is 16 in all three.
    b.addPalette({0x7C1F, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x4210}, transparent);
    b.addTexture(0, 1);
    for (int band = 0; band < 6; ++band) {
        // Band number and colour index are the same, so texture x 32 to 63 holds index 1, red. A
        // tile of 16 or 32 pixels that starts on a band stays inside it.
        b.fillRect8(0, band * 32, 0, 32, 256, quint8(band));
    }
    return b;
}

// The other fields keep PcTile's defaults, which draw from slot 0 with palette 0. Tests that need
// more set it on the result.
PcTile tile(int x, int y, int texX, qint16 z = 0)
{
    PcTile t;
    t.x = qint16(x);
    t.y = qint16(y);
    t.texX = quint8(texX);
    t.z = z;
    return t;
}

// z0 and z1 are the depths of layers 3 and 4; -1 leaves their tiles at their own z. With layers
// null, all four layers are drawn.
QImage render(const PcBackgroundBuilder &b, const QHash<quint8, quint8> &states = {}, qint16 z0 = -1, qint16 z1 = -1,
              const bool *layers = nullptr)
{
    const qint16 z[2] = {z0, z1};
    return BackgroundPC::render(b.build(), states, z, layers);
}
} // namespace

class tst_BackgroundPC : public QObject
{
    Q_OBJECT
private slots:
    void oneTile()
    {
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        const QImage image = render(b);
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QCOMPARE(image.pixel(x, y), Red);
            }
        }
    }

    void textureRectangle()
    {
        // The tile's pixels come from (texX, texY) on, row by row.
        PcBackgroundBuilder b = colourBands();
        // Both pixels lie in the red band, at opposite corners of the tile's rectangle: 40 + 15 =
        // 55 and 10 + 15 = 25. A rectangle read one pixel off would show red at the first corner.
        b.setPixel8(0, 40, 10, 3);
        b.setPixel8(0, 55, 25, 4);
        PcTile t = tile(0, 0, 40);
        t.texY = 10;
        b.addTile(1, t);
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Blue);
        QCOMPARE(image.pixel(15, 15), White);
        QCOMPARE(image.pixel(1, 0), Red);
    }

    void geometry_data()
    {
        // Tiles as (layer, x, y) triples.
        QTest::addColumn<QVector<int>>("tiles");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one tile") << QVector<int>{1, 0, 0} << QSize(16, 16);
        // Tiles of layers 1 and 2 have sides of 16 pixels, those of layers 3 and 4 of 32. The
        // leftmost starts 20 before the origin and the layer 3 tile ends at 100 + 32, hence 152 by
        // 32.
        QTest::newRow("extents") << QVector<int>{1, -20, 0, 1, 100, 0, 3, 100, 0} << QSize(152, 32);
        QTest::newRow("negative y") << QVector<int>{1, 0, -30, 2, 0, 5} << QSize(16, 51);
        // A coordinate of 1000 or -1000 drops the tile, which then no longer counts for the size;
        // 999 and -999 are still kept.
        QTest::newRow("x 1000 dropped") << QVector<int>{1, 0, 0, 1, 1000, 0} << QSize(16, 16);
        QTest::newRow("y -1000 dropped") << QVector<int>{1, 0, 0, 2, 0, -1000} << QSize(16, 16);
        // The origin belongs to the picture even without a tile there: a single tile at -999 gives
        // 999 + 16 = 1015, and the one at 999 in the next row gives 999 + 32 = 1031 both ways.
        QTest::newRow("x -999 kept") << QVector<int>{1, -999, 0} << QSize(1015, 16);
        QTest::newRow("layer 4 reaches further") << QVector<int>{4, 999, 999} << QSize(1031, 1031);
        // An invalid QSize stands for a null image: without a tile left there is nothing to
        // measure.
        QTest::newRow("all dropped") << QVector<int>{1, 1000, 0, 3, 0, 1000} << QSize();
        QTest::newRow("no tile") << QVector<int>{} << QSize();
    }
    void geometry()
    {
        QFETCH(QVector<int>, tiles);
        QFETCH(QSize, size);
        PcBackgroundBuilder b = colourBands();
        b.setLayerPresent(2, true); // keeps the section long enough when there is no tile
        for (int i = 0; i + 2 < tiles.size(); i += 3) {
            b.addTile(tiles.at(i), tile(tiles.at(i + 1), tiles.at(i + 2), RedBand));
        }
        const QImage image = render(b);
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid()) {
            QCOMPARE(image.size(), size);
        }
    }

    void droppedTilesDoNotWiden_data()
    {
        QTest::addColumn<int>("textureID");
        QTest::addColumn<int>("textureID2");
        QTest::addColumn<int>("paletteID");
        // textureID2 0 means no alternative. If it meant slot 0, this row and the next would draw
        // from there and widen the picture.
        QTest::newRow("absent slot") << 5 << 0 << 0;
        QTest::newRow("slot number past the table") << 200 << 0 << 0;
        QTest::newRow("absent alternative slot") << 0 << 7 << 0;
        QTest::newRow("absent palette") << 0 << 0 << 1;
    }
    void droppedTilesDoNotWiden()
    {
        QFETCH(int, textureID);
        QFETCH(int, textureID2);
        QFETCH(int, paletteID);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        // If it were kept, this tile would stretch the picture to 216 by 116.
        PcTile t = tile(200, 100, RedBand);
        t.textureID = quint8(textureID);
        t.textureID2 = quint8(textureID2);
        t.paletteID = quint8(paletteID);
        b.addTile(2, t);
        QCOMPARE(render(b).size(), QSize(16, 16));
    }

    // Tiles are drawn in rising order of a signed 16-bit key, 4096 - z, so the larger key ends on
    // top. Layer 1 does not use its z and has key 1. The green tile of layer 2 therefore wins at
    // key 2, ties at key 1, where the tile that comes first in the file stays on top, and loses at
    // key 0.
    void drawOrder_data()
    {
        QTest::addColumn<int>("z");
        QTest::addColumn<uint>("top");
        QTest::newRow("z 0, key 4096") << 0 << uint(Green);
        QTest::newRow("z 4094, key 2") << 4094 << uint(Green);
        QTest::newRow("z 4095, key 1: layer 1 accepted first") << 4095 << uint(Red);
        QTest::newRow("z 4096, key 0") << 4096 << uint(Red);
        QTest::newRow("z -28000, key 32096") << -28000 << uint(Green);
        // 4096 + 29000 = 33096 is past 32767 and wraps to -32440, below the key 1 of layer 1.
        QTest::newRow("z -29000, key wraps below 0") << -29000 << uint(Red);
    }
    void drawOrder()
    {
        QFETCH(int, z);
        QFETCH(uint, top);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        b.addTile(2, tile(0, 0, GreenBand, qint16(z)));
        QCOMPARE(render(b).pixel(0, 0), QRgb(top));
    }

    // Among equal keys the first tile in the file is painted last. The white tile covers x 8 to 23
    // but loses 8 to 15 to the blue one, which comes before it.
    void firstInFileEndsOnTop()
    {
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, BlueBand));
        b.addTile(1, tile(0, 0, RedBand));
        b.addTile(1, tile(8, 0, WhiteBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Blue);
        QCOMPARE(image.pixel(8, 0), Blue);
        QCOMPARE(image.pixel(16, 0), White);
    }

    void layerDepths_data()
    {
        QTest::addColumn<int>("z0");
        QTest::addColumn<int>("z1");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("tileZ");
        QTest::addColumn<uint>("top");
        // Against a layer-2 tile of z 50 (key 4046).
        QTest::newRow("layer 3, own z 10") << -1 << -1 << 3 << 10 << uint(Blue);
        // Key 4096 - 100 = 3996 falls below 4046, so green wins. In the row above, 4086 beats it.
        QTest::newRow("layer 3, own z 100") << -1 << -1 << 3 << 100 << uint(Green);
        // A depth other than -1 replaces the tile's own: 100 gives key 3996 in spite of the tile's
        // z of 10.
        QTest::newRow("layer 3 at 100") << 100 << -1 << 3 << 10 << uint(Green);
        QTest::newRow("layer 3 at 10") << 10 << -1 << 3 << 100 << uint(Blue);
        QTest::newRow("layer 4 keeps its own z") << 100 << -1 << 4 << 10 << uint(Blue);
        QTest::newRow("layer 4 at 100") << -1 << 100 << 4 << 10 << uint(Green);
        // 4096 + 30000 = 34096 wraps to -31440, which puts the whole layer beneath the others.
        QTest::newRow("layer 4 at -30000 wraps") << -1 << -30000 << 4 << 0 << uint(Green);
    }
    void layerDepths()
    {
        QFETCH(int, z0);
        QFETCH(int, z1);
        QFETCH(int, layer);
        QFETCH(int, tileZ);
        QFETCH(uint, top);
        PcBackgroundBuilder b = colourBands();
        b.addTile(2, tile(0, 0, GreenBand, 50));
        b.addTile(layer, tile(0, 0, BlueBand, qint16(tileZ)));
        const QImage image = render(b, {}, qint16(z0), qint16(z1));
        QCOMPARE(image.size(), QSize(32, 32));
        QCOMPARE(image.pixel(0, 0), QRgb(top));
        // Outside the 16-pixel green tile but inside the 32-pixel blue one, so it shows that the
        // blue tile is drawn whichever wins the corner.
        QCOMPARE(image.pixel(20, 20), Blue);
    }

    void layerSwitches_data()
    {
        QTest::addColumn<QVector<bool>>("layers");
        QTest::newRow("all on") << QVector<bool>{true, true, true, true};
        QTest::newRow("no layer 1") << QVector<bool>{false, true, true, true};
        QTest::newRow("no layer 2") << QVector<bool>{true, false, true, true};
        QTest::newRow("no layer 3") << QVector<bool>{true, true, false, true};
        QTest::newRow("no layer 4") << QVector<bool>{true, true, true, false};
        QTest::newRow("only layer 3") << QVector<bool>{false, false, true, false};
        QTest::newRow("none") << QVector<bool>{false, false, false, false};
    }
    void layerSwitches()
    {
        QFETCH(QVector<bool>, layers);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        b.addTile(2, tile(16, 0, GreenBand));
        b.addTile(3, tile(32, 0, BlueBand));
        b.addTile(4, tile(64, 0, WhiteBand));
        const QImage all = render(b);
        QCOMPARE(all.size(), QSize(96, 32));
        const QImage image = render(b, {}, -1, -1, layers.constData());
        // With every layer off the result is null. With at least one on, the hidden layers still
        // count for the size and leave the black fill where their tiles would be.
        if (!layers.contains(true)) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), all.size());
        // One point inside each layer's tile, in layer order, so that index i matches
        // layers.at(i). The last two lie at y 20, which a 16-pixel tile would not reach.
        const QPoint at[4] = {{0, 0}, {16, 0}, {40, 20}, {70, 20}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(image.pixel(at[i]), layers.at(i) ? all.pixel(at[i]) : Black);
        }
        // Anchors the reference picture: the comparisons above would also pass if it were black
        // all over.
        QCOMPARE(all.pixel(at[0]), Red);
        QCOMPARE(all.pixel(at[3]), White);
    }

    void parameterStates_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("state");
        QTest::addColumn<States>("states");
        QTest::addColumn<bool>("shown");
        using H = States;
        QTest::newRow("no states") << 2 << 2 << H{} << false;
        // A tile's state is a bit mask, tested against the mask held for its parameter. 2 and 1
        // share no bit, so the tile stays hidden.
        QTest::newRow("other state") << 2 << 2 << H{{5, 1}} << false;
        QTest::newRow("its state") << 2 << 2 << H{{5, 2}} << true;
        // State 6 has bits 2 and 4, the mask 3 has bits 1 and 2. The shared bit 2 is enough to
        // show the tile.
        QTest::newRow("one of its states") << 3 << 6 << H{{5, 3}} << true;
        QTest::newRow("other parameter") << 4 << 2 << H{{6, 2}} << false;
        QTest::newRow("state 0 always shown") << 2 << 0 << H{} << true;
        QTest::newRow("layer 1 ignores states") << 1 << 2 << H{} << true;
    }
    void parameterStates()
    {
        QFETCH(int, layer);
        QFETCH(int, state);
        QFETCH(States, states);
        QFETCH(bool, shown);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        PcTile t = tile(32, 0, GreenBand);
        t.param = 5;
        t.state = quint8(state);
        b.addTile(layer, t);
        const QImage image = render(b, states);
        // The image keeps its size whether the tile shows or not.
        QCOMPARE(image.width(), layer >= 3 ? 64 : 48);
        QCOMPARE(image.pixel(33, 1), shown ? Green : Black);
    }

    void alternativeTexture()
    {
        PcBackgroundBuilder b = colourBands();
        b.addTexture(3, 1);
        b.fillRect8(3, 0, 0, 256, 256, 1);
        // Slot 3 is blue just in the square at (200, 100) and red elsewhere, as is the tile's
        // place in slot 0. Blue in the picture therefore proves that textureID2, texX2 and texY2
        // were all followed.
        b.fillRect8(3, 200, 100, 16, 16, 3);
        PcTile t = tile(0, 0, RedBand);
        t.textureID2 = 3;
        t.texX2 = 200;
        t.texY2 = 100;
        b.addTile(2, t);
        t.x = 16;
        b.addTile(1, t);
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Blue);  // layer 2: slot 3 at (200, 100)
        QCOMPARE(image.pixel(16, 0), Red); // layer 1 ignores the alternative
    }

    void transparency_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("opaque index 0") << false;
        QTest::newRow("transparent index 0") << true;
    }
    void transparency()
    {
        QFETCH(bool, transparent);
        PcBackgroundBuilder b = colourBands(transparent);
        b.addTile(1, tile(0, 0, ZeroBand));  // on top
        b.addTile(1, tile(0, 0, GreyBand));  // beneath
        b.addTile(1, tile(16, 0, ZeroBand)); // over the black fill
        const QImage image = render(b);
        // The palette's flag decides whether index 0 is painted. If it is transparent, the pixel
        // shows what lies under it: the grey tile here, the black fill at x 16.
        QCOMPARE(image.pixel(0, 0), transparent ? Grey : Magenta);
        QCOMPARE(image.pixel(16, 0), transparent ? Black : Magenta);
    }

    void directColour()
    {
        PcBackgroundBuilder b = colourBands();
        b.addTexture(1, 2);
        // Direct colours have red in the high bits, the reverse of the palettes: 0xF800 is red,
        // 0x07C0 green, 0x001F blue. Bit 5 belongs to no channel, so 0x0020 is not zero and paints
        // black, whereas word 0 paints nothing. 0x8410 is 16 in each channel and so gives the same
        // grey as the palette.
        const quint16 words[] = {0x0000, 0x0020, 0xF800, 0x07C0, 0x001F, 0x8410};
        for (int i = 0; i < 6; ++i) {
            b.setPixel16(1, 10 + i, 20, words[i]);
        }
        PcTile t = tile(0, 0, 10);
        t.texY = 20;
        t.textureID = 1;
        t.paletteID = 0;
        t.blend = 1; // direct colours are never blended
        t.blendType = 1;
        b.addTile(1, t);
        b.addTile(1, tile(0, 0, GreyBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Grey);  // word 0 leaves what is beneath
        QCOMPARE(image.pixel(1, 0), Black); // bit 5 is not a colour
        // The addition that the tile asks for would have turned this into 0xFFFF8383 over the
        // grey.
        QCOMPARE(image.pixel(2, 0), Red);
        QCOMPARE(image.pixel(3, 0), Green);
        QCOMPARE(image.pixel(4, 0), Blue);
        QCOMPARE(image.pixel(5, 0), QRgb(0xFF838383));
        QCOMPARE(image.pixel(6, 0), Grey); // zero words after the row's last set pixel
    }

    void blending_data()
    {
        QTest::addColumn<int>("blend");
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("result");
        // blendType has no effect while blend is 0.
        QTest::newRow("not blended") << 0 << 1 << uint(Red);
        // Red FF 00 00 goes over grey 83 83 83. The red sum is clamped at FF, and the other
        // channels gain nothing.
        QTest::newRow("add") << 1 << 1 << 0xFFFF8383u;
        // 83 minus FF is held at 0 instead of wrapping.
        QTest::newRow("subtract") << 1 << 2 << 0xFF008383u;
        // A quarter of 255 is 63, and 131 + 63 = 194, or C2.
        QTest::newRow("quarter") << 1 << 3 << 0xFFC28383u;
        // (131 + 255) / 2 = 193, or C1, and 131 / 2 = 65, or 41, both rounded down.
        QTest::newRow("average") << 2 << 0 << 0xFFC14141u;
    }
    void blending()
    {
        QFETCH(int, blend);
        QFETCH(int, type);
        QFETCH(uint, result);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, GreyBand));
        PcTile t = tile(0, 0, RedBand);
        t.blend = quint8(blend);
        t.blendType = quint8(type);
        b.addTile(2, t);
        QCOMPARE(render(b).pixel(5, 5), QRgb(result));
    }

    void usedParams()
    {
        PcBackgroundBuilder b = colourBands();
        PcTile t = tile(0, 0, RedBand);
        t.param = 3; // layer 1: not listed
        t.state = 1;
        b.addTile(1, t);
        t.param = 5;
        b.addTile(2, t);
        t.state = 4;
        t.textureID = 9; // textures and palettes are not looked at
        t.paletteID = 40;
        b.addTile(2, t);
        t.param = 7;
        t.state = 2;
        b.addTile(3, t);
        t.param = 0; // no parameter
        t.state = 8;
        b.addTile(4, t);
        t.param = 9;
        t.x = 1000; // out of the picture
        b.addTile(4, t);

        QHash<quint8, quint8> states{{7, 0x10}};
        bool exists[3] = {false, false, false};
        QVERIFY(BackgroundPC::usedParams(b.build(), states, exists));
        // Parameter 5 collects states 1 and 4 from two tiles into 5. The 0x10 already held for
        // parameter 7 is kept and joined with 2. Parameters 3, 0 and 9 are left out: the first is
        // on layer 1, the second means none, the third belongs to a tile at x 1000.
        QCOMPARE(states, (QHash<quint8, quint8>{{5, 5}, {7, 0x12}}));
        QCOMPARE(exists[0], true);
        QCOMPARE(exists[1], true);
        QCOMPARE(exists[2], true);
    }

    void usedParamsLayers_data()
    {
        QTest::addColumn<QVector<bool>>("present");
        QTest::newRow("layer 1 only") << QVector<bool>{false, false, false};
        // A layer marked present but without tiles counts as existing: the answer follows the mark
        // in the file, not the number of tiles.
        QTest::newRow("layer 3 empty") << QVector<bool>{false, true, false};
        QTest::newRow("layers 2 and 4") << QVector<bool>{true, false, true};
    }
    void usedParamsLayers()
    {
        QFETCH(QVector<bool>, present);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        for (int i = 0; i < 3; ++i) {
            b.setLayerPresent(i + 2, present.at(i));
        }
        QHash<quint8, quint8> states{{1, 1}};
        // The flags start as the opposite of what is expected, so one that usedParams() leaves
        // alone is caught.
        bool exists[3] = {!present[0], !present[1], !present[2]};
        QVERIFY(BackgroundPC::usedParams(b.build(), states, exists));
        QCOMPARE(states, (QHash<quint8, quint8>{{1, 1}}));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(exists[i], present.at(i));
        }
    }

    void tooShort()
    {
        PcBackgroundBuilder b; // no tile, no texture: section 9 is only 150 bytes long
        const QByteArray data = b.build();
        const qint64 s9 = PcBackgroundBuilder::sectionOffset(data, 9);
        QCOMPARE(data.size(), s9 + 150);
        const qint16 z[2] = {-1, -1};
        QVERIFY(BackgroundPC::render(data, {}, z).isNull());
        QVERIFY(BackgroundPC::render(QByteArray(), {}, z).isNull());
        QHash<quint8, quint8> states;
        bool exists[3] = {true, true, true};
        QVERIFY(!BackgroundPC::usedParams(data, states, exists));
        QVERIFY(!BackgroundPC::usedParams(QByteArray(), states, exists));
        QVERIFY(!BackgroundPC::usedParams(QByteArray(20, '\0'), states, exists));
        // A refusal leaves the caller's hash and flags as they were, so results from an earlier
        // call survive it.
        QVERIFY(states.isEmpty());
        QVERIFY(exists[0] && exists[1] && exists[2]);
        // Four more bytes make it long enough for the listing.
        QVERIFY(BackgroundPC::usedParams(data + QByteArray(4, '\0'), states, exists));
    }

    // Every cut of a small file, down to nothing, fails cleanly.
    void truncated()
    {
        // The only texture is in the last slot, so that its pixels end the data.
        PcBackgroundBuilder b;
        b.addPalette({0x7C1F, 0x001F});
        b.addTexture(41, 1);
        b.fillTexture8(41, 1);
        PcTile t = tile(0, 0, 0);
        t.textureID = 41;
        for (int layer = 1; layer <= 4; ++layer) {
            b.addTile(layer, t);
        }
        const QByteArray data = b.build();
        const qint16 z[2] = {-1, -1};
        QVERIFY(!BackgroundPC::render(data, {}, z).isNull());
        // One slot of 256 by 256 pixels at one byte each is 65536 bytes, so this is where the
        // pixels begin; the headers, palette and tiles lie before it.
        const qint64 pixels = data.size() - 65536;
        QVector<qint64> cuts;
        // Each length is tried as far as the first pixels, since that is where the structures lie.
        // Inside the pixels steps of 4093 suffice, and the last eight lengths are again tried one
        // by one, up to a single missing byte.
        for (qint64 n = 0; n < pixels + 8; ++n) {
            cuts.append(n);
        }
        for (qint64 n = pixels + 8; n < data.size(); n += 4093) {
            cuts.append(n);
        }
        for (qint64 n = data.size() - 8; n < data.size(); ++n) {
            cuts.append(n);
        }
        for (qint64 n : cuts) {
            const QByteArray cut(data.constData(), n); // a copy, so that reads past it are caught
            QVERIFY2(BackgroundPC::render(cut, {}, z).isNull(), qPrintable(QString::number(n)));
            QHash<quint8, quint8> states;
            bool exists[3];
            // The result is not compared because it depends on the length: a cut inside the pixels
            // leaves the tile lists whole. The call is made for its reads, and exists is not
            // looked at because a failed call may leave it unset.
            BackgroundPC::usedParams(cut, states, exists);
        }
    }

    void damagedHeader_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<bool>("listed");
        // Offsets relative to the data start; -N stands for offset N of section 9's content.
        QTest::newRow("section 9 past the end") << 38 << 0xFFFFFFF0u << false;
        QTest::newRow("section 9 far past the end") << 38 << 0xFFFFFFFFu << false;
        // The listing does not depend on section 4, so usedParams() succeeds here while rendering
        // fails.
        QTest::newRow("section 4 past the end") << 18 << 0xFFFFFFF0u << true;
    }
    void damagedHeader()
    {
        QFETCH(int, at);
        QFETCH(quint32, value);
        QFETCH(bool, listed);
        PcBackgroundBuilder b = colourBands();
        b.addTile(1, tile(0, 0, RedBand));
        QByteArray data = b.build();
        setU32(data, at, value);
        const qint16 z[2] = {-1, -1};
        QVERIFY(BackgroundPC::render(data, {}, z).isNull());
        QHash<quint8, quint8> states;
        bool exists[3];
        QCOMPARE(BackgroundPC::usedParams(data, states, exists), listed);
    }

    void tileCountsPastTheEnd_data()
    {
        QTest::addColumn<int>("layer");
        QTest::addColumn<quint16>("count");
        QTest::newRow("layer 1") << 1 << quint16(0xFFFF);
        QTest::newRow("layer 2") << 2 << quint16(0xFFFF);
        // 1400 tiles of 52 bytes make 72800, more than the 65536 bytes of the one texture in the
        // file, so a far smaller count than 0xFFFF also runs past the end.
        QTest::newRow("layer 4") << 4 << quint16(1400);
    }
    void tileCountsPastTheEnd()
    {
        QFETCH(int, layer);
        QFETCH(quint16, count);
        PcBackgroundBuilder b = colourBands();
        // One tile in every layer, because the positions in countAt are worked out for exactly
        // that.
        for (int l = 1; l <= 4; ++l) {
            b.addTile(l, tile(0, 0, RedBand));
        }
        QByteArray data = b.build();
        const qint64 content = PcBackgroundBuilder::sectionOffset(data, 9) + 4;
        // Layer blocks follow each other: layer 1 at 52 (1 tile), then 27 + 52, 21 + 52, 21 + 52.
        const qint64 countAt[4] = {44, 52 + 52 + 5, 52 + 52 + 79 + 5, 52 + 52 + 79 + 73 + 5};
        setU16(data, content + countAt[layer - 1], count);
        const qint16 z[2] = {-1, -1};
        QVERIFY(BackgroundPC::render(data, {}, z).isNull());
        QHash<quint8, quint8> states;
        bool exists[3];
        QVERIFY(!BackgroundPC::usedParams(data, states, exists));
    }

    void paletteCount_data()
    {
        QTest::addColumn<int>("palettes");     // palettes written
        QTest::addColumn<int>("declared");     // count in the section
        QTest::addColumn<int>("paletteID");
        QTest::addColumn<bool>("drawn");
        // A count larger than the section is no error by itself: a palette that is really there
        // can still be used, and one beyond those written drops its tile.
        QTest::newRow("count past the section, palette 0") << 1 << 40 << 0 << true;
        QTest::newRow("count past the section, palette 2") << 1 << 40 << 2 << false;
        QTest::newRow("count past the data") << 1 << 0xFFFF << 0 << true;
        QTest::newRow("last palette with a transparency byte") << 34 << 34 << 31 << true;
        // Palette 31 is the last with a transparency byte, so a tile with palette 32 is dropped
        // although 34 palettes are written.
        QTest::newRow("palette over the tile count") << 34 << 34 << 32 << false;
    }
    void paletteCount()
    {
        QFETCH(int, palettes);
        QFETCH(int, declared);
        QFETCH(int, paletteID);
        QFETCH(bool, drawn);
        PcBackgroundBuilder b = colourBands();
        // Starts at 1 because colourBands() has already added palette 0. Index 1 is red in the
        // added palettes too, so the check on Red holds whichever is used.
        for (int i = 1; i < palettes; ++i) {
            b.addPalette({0x7C1F, 0x001F}, false);
        }
        b.setPaletteCount(declared);
        PcTile t = tile(0, 0, RedBand);
        t.paletteID = quint8(paletteID);
        b.addTile(1, t);
        const QImage image = render(b);
        // The picture has just this one tile, so dropping it leaves a null image.
        QCOMPARE(image.isNull(), !drawn);
        if (drawn) {
            QCOMPARE(image.pixel(0, 0), Red);
        }
    }

    void paletteZeroWithoutPalettes()
    {
        PcBackgroundBuilder b;
        b.addTexture(0, 1);
        b.addTexture(1, 2);
        b.setPixel16(1, 0, 0, 0x001F);
        b.addTile(1, tile(0, 0, 0));
        PcTile t = tile(16, 0, 0);
        // A direct-colour tile carries a palette number too, here 0, but takes no colour from it.
        // The lack of palettes must therefore not stop it from being drawn.
        t.textureID = 1;
        b.addTile(1, t);
        const QImage image = render(b);
        QCOMPARE(image.size(), QSize(32, 16));
        QCOMPARE(image.pixel(0, 0), Black); // paletted, no palette to draw with
        QCOMPARE(image.pixel(16, 0), Blue);
    }

    void textureOutsideItsSlot_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("texY");
        QTest::addColumn<bool>("drawn");
        // A slot has 256 rows: 240 + 16 just fits, while 241 + 16 does not. For the 32-pixel tiles
        // of layer 3 the last possible start is 224.
        QTest::newRow("16 rows from 240") << 1 << 1 << 240 << true;
        QTest::newRow("16 rows from 241") << 1 << 1 << 241 << false;
        QTest::newRow("32 rows from 224") << 1 << 3 << 224 << true;
        QTest::newRow("32 rows from 240") << 1 << 3 << 240 << false;
        QTest::newRow("direct, 16 rows from 250") << 2 << 2 << 250 << false;
        // Depth 0 draws nothing, while depth 3 in the next row is read like depth 1, one byte a
        // pixel through the palette.
        QTest::newRow("depth 0") << 0 << 1 << 0 << false;
        QTest::newRow("depth 3") << 3 << 1 << 0 << true;
    }
    void textureOutsideItsSlot()
    {
        QFETCH(int, depth);
        QFETCH(int, layer);
        QFETCH(int, texY);
        QFETCH(bool, drawn);
        PcBackgroundBuilder b;
        b.addPalette({0x7C1F, 0x001F});
        b.addTexture(0, depth);
        if (depth == 2) {
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    b.setPixel16(0, x, y, 0x001F);
                }
            }
        } else {
            b.fillTexture8(0, 1);
        }
        PcTile t = tile(0, 0, 0);
        t.texY = quint8(texY);
        b.addTile(layer, t);
        const QImage image = render(b);
        const int side = layer >= 3 ? 32 : 16;
        // A tile that runs out of its slot is not painted but still counts for the size, unlike
        // one whose slot is absent. The picture is then black rather than null.
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(image.pixel(1, 1), drawn ? (depth == 2 ? Blue : Red) : Black);
    }
};

// QImage needs no window system, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(tst_BackgroundPC)
#include "tst_BackgroundPC.moc"

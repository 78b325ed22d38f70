/*
 * Builds small background files in memory, runs them through BackgroundPS::render() and
 * BackgroundPS::usedParams(), and checks the pixels, picture size, parameter states and layer
 * flags that come back. Texture rows are banded by colour, so the colour of a sampled pixel tells
 * which page, palette and tile it came from. A test fills a PsBackgroundBuilder, turns it into MIM
 * and DAT bytes with mim() and dat(), and in the damage tests patches or cuts those bytes before
 * the call. Tests share no mutable state, so they can run in any order. Tiles are numbered from 0
 * in the order layer 1, layer 2, then 10-byte tiles, and the group list bounds refer to those
 * numbers.
 */
#include "model/BackgroundPS.h"
#include "support/FieldFileBuilder.h"
#include "support/PsBackgroundBuilder.h"

#include <QtTest>

using FieldFileBuilder::setU16;
using FieldFileBuilder::setU32;

using PsTile = PsBackgroundBuilder::Tile;
using States = QHash<quint8, quint8>;

namespace {
// Grey is the five-bit component 16 scaled by 255/31 and truncated: 16 * 255 / 31 = 131 = 0x83.
// Expanding by shifting and repeating bits would give 0x84 and fail the exact comparisons.
constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
               Grey = 0xFF838383, Magenta = 0xFFFF00FF;
// Rows of the first texture page: colour index = row / 32.
enum Band { ZeroBand = 0, RedBand = 32, GreenBand = 64, BlueBand = 96, WhiteBand = 128, GreyBand = 160,
            BlackBand = 192, MagentaBand = 224 };
// The arguments are page, texture block (0 or 1), blend type and colour mode. Mode 1 reads one
// palette index per byte and mode 2 reads 16-bit colours. A page is 64 columns of 16-bit words,
// that is 128 index bytes, so page 2 starts at column 128.
const quint16 BandPage = PsBackgroundBuilder::pageWord(2, 0, 0, 1);  // the banded page
const quint16 WhitePage = PsBackgroundBuilder::pageWord(3, 0, 0, 1); // all index 4

// Palette 0: index 0 a zero word, 1 red, 2 green, 3 blue, 4 white, 5 grey, 6 black (0x8000),
// 7 magenta; palette 1: index 1 white. Texture block 1 sits at column 128 (first page 2) and
// is two pages wide: page 2 is banded by rows, page 3 is all index 4.
PsBackgroundBuilder bands(quint16 firstPage = BandPage)
{
    PsBackgroundBuilder b;
    // Red is in the low five bits, so 0x001F is red and 0x7C00 is blue.
    b.addPalette({0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x4210, 0x8000, 0x7C1F});
    b.addPalette({0x0000, 0x7FFF});
    // Column 128, 128 words wide, 256 rows high. The 128 words are 256 bytes a row, which is why
    // the loop below runs x to 256 and changes from page 2 to page 3 at x = 128.
    b.setBlock(0, 128, 128, 256);
    for (int row = 0; row < 256; ++row) {
        for (int x = 0; x < 256; ++x) {
            // Rows 32 to 63 give index 1, rows 64 to 95 index 2, and so on. A tile of 16 or 32
            // rows that starts at a Band value stays inside one colour, while on page 3 the row
            // makes no difference.
            b.setByte(0, x, row, quint8(x < 128 ? row / 32 : 4));
        }
    }
    // Further page words are appended by the tests; layer-1 tiles start on this one and move along
    // the list at the page bounds.
    b.addPageWord(firstPage);
    return b;
}

// texY comes before texX because the row alone picks the colour on the banded page. The casts
// narrow silently, so callers must keep x and y within 16 signed bits and the texture coordinates
// within 0 to 255. The page word set here counts for 14-byte tiles; the others use the current
// page word.
PsTile tile(int x, int y, int texY, int texX = 0)
{
    PsTile t;
    t.x = qint16(x);
    t.y = qint16(y);
    t.texX = quint8(texX);
    t.texY = quint8(texY);
    t.pageWord = BandPage;
    return t;
}

// A z of -1 means that no Z is given for the third (z0) or fourth (z1) layer, which leaves that
// layer at its default depth. A null layers pointer leaves the tiles of every layer switched on;
// otherwise it must point to four flags.
QImage render(const PsBackgroundBuilder &b, const States &states = {}, qint16 z0 = -1, qint16 z1 = -1,
              const bool *layers = nullptr)
{
    const qint16 z[2] = {z0, z1};
    return BackgroundPS::render(b.mim(), b.dat(), states, z, layers);
}

// A group list giving layerBounds from the 0x7FFF entries and pageBounds from the 0x7FFE ones.
QVector<quint16> groups(const QVector<QPair<int, int>> &pairs)
{
    // A negative first value marks a bound, and a plain pair becomes a three-word entry whose two
    // numbers add up to the bound taken by the next mark: {5, 15} followed by PageMark gives page
    // bound 20. A mark with no entry before it gives 0.
    QVector<quint16> words;
    for (const auto &p : pairs) {
        if (p.first < 0) {
            words << quint16(p.second == 0 ? 0x7FFF : 0x7FFE);
            if (p.second != 0) {
                // Two filler words belong to a 0x7FFE mark. A reader that took them for the start
                // of the next entry would get every later bound wrong.
                words << 0xAAAA << 0xBBBB;
            }
        } else {
            words << 0x0000 << quint16(p.first) << quint16(p.second);
        }
    }
    return words;
}
const QPair<int, int> LayerMark{-1, 0}, PageMark{-1, 1};
} // namespace

// Qt Test runs the private slots; a slot named x_data() fills the table for x(), which then runs
// once per row. Names and types in addColumn() must match those in QFETCH().
class tst_BackgroundPS : public QObject
{
    Q_OBJECT
private slots:
    void oneTile()
    {
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, RedBand));
        const QImage image = render(b);
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // The whole 16 x 16 square is compared, so a gap or a shifted edge in the tile copy shows
        // up here; later tests sample single pixels.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QCOMPARE(image.pixel(x, y), Red);
            }
        }
    }

    // A file without tiles still gives a black 16 x 16 picture. A null image is kept for input
    // that can't be used: empty MIM or DAT bytes, or no page word.
    void emptyOrPageless()
    {
        PsBackgroundBuilder b = bands();
        const qint16 z[2] = {-1, -1};
        const QImage empty = render(b);
        QCOMPARE(empty.size(), QSize(16, 16));
        QCOMPARE(empty.pixel(15, 15), Black);
        QVERIFY(BackgroundPS::render(QByteArray(), b.dat(), {}, z).isNull());
        QVERIFY(BackgroundPS::render(b.mim(), QByteArray(), {}, z).isNull());
        // Built without bands() because that helper adds a page word. Palette, block and tile are
        // added, and only addPageWord() is left out.
        PsBackgroundBuilder pageless;
        pageless.addPalette({});
        pageless.setBlock(0, 0, 64, 16);
        pageless.addLayer1(tile(0, 0, 0));
        QVERIFY(render(pageless).isNull());
    }

    void geometry_data()
    {
        // Tiles as (kind, x, y): kind 1 the 8-byte layer-1 tiles, 2 the 14-byte, 3 the 10-byte.
        QTest::addColumn<QVector<int>>("tiles");
        QTest::addColumn<QSize>("size");
        // Layer 1 drops a tile when either coordinate is beyond 999 in size. The other layers drop
        // it only when both are, so the rows at x 1000, y 0 keep theirs.
        QTest::newRow("layer 1 at x 1000 dropped") << QVector<int>{1, 0, 0, 1, 1000, 0} << QSize(16, 16);
        QTest::newRow("layer 1 at y -1000 dropped") << QVector<int>{1, 0, -1000} << QSize(16, 16);
        QTest::newRow("layer 2 at x 1000 kept") << QVector<int>{1, 0, 0, 2, 1000, 0} << QSize(1016, 16);
        // The picture always takes in the origin: a single 32-pixel tile at x 1000 gives a width
        // of 1000 + 32 = 1032, not 32.
        QTest::newRow("layer 3 at x 1000 kept") << QVector<int>{3, 1000, 0} << QSize(1032, 32);
        // With every tile dropped the size falls back to the 16 x 16 of an empty background.
        QTest::newRow("both beyond 999 dropped") << QVector<int>{2, 1000, -1000, 3, -1000, 1000} << QSize(16, 16);
        // From x = -20 to 100 + 32 = 132 makes 152 columns. The height 32 comes from the 10-byte
        // tile alone.
        QTest::newRow("extents") << QVector<int>{1, -20, 0, 1, 100, 0, 3, 100, 0} << QSize(152, 32);
        QTest::newRow("widest allowed") << QVector<int>{2, 4080, 0} << QSize(4096, 16);
        // 4081 + 16 = 4097, one more than the 4096 allowed. The default QSize() is invalid and
        // stands for an expected null image.
        QTest::newRow("too wide") << QVector<int>{2, 4081, 0} << QSize();
        // The span is 32767 + 32 + 32768 = 65567. The ends of the 16-bit range must be added up in
        // a wider type, or the sum could wrap to a size that looks acceptable.
        QTest::newRow("far away") << QVector<int>{3, -32768, 0, 3, 32767, 0} << QSize();
    }
    void geometry()
    {
        QFETCH(QVector<int>, tiles);
        QFETCH(QSize, size);
        PsBackgroundBuilder b = bands();
        // Reads the list in threes; the test on i + 2 keeps an incomplete last group from being
        // read past the end.
        for (int i = 0; i + 2 < tiles.size(); i += 3) {
            const PsTile t = tile(tiles.at(i + 1), tiles.at(i + 2), RedBand);
            switch (tiles.at(i)) {
            case 1: b.addLayer1(t); break;
            case 2: b.addLayer2(t); break;
            default: b.addLayer34(t); break;
            }
        }
        const QImage image = render(b);
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid()) {
            QCOMPARE(image.size(), size);
            if (image.width() > 1000) {
                // The last column belongs to the far tile, so red there shows that it was really
                // drawn and not just counted in the width.
                QCOMPARE(image.pixel(image.width() - 1, 0), Red);
            }
        }
    }

    // A tile hidden by its state or its layer switch still counts for the picture's size.
    void hiddenTilesKeepTheSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<QVector<bool>>("layers");
        QTest::addColumn<QSize>("size");
        // The tile stands at (40, 30): 16 pixels more give 56 x 46, and the 32 pixels of a 10-byte
        // tile give 72 x 62. Rows for the switches use state 0, so the switch alone hides the
        // tile; rows with state 2 pass no switches, so the parameter alone does.
        QTest::newRow("layer 1 switched off") << 1 << 0 << QVector<bool>{false, true, true, true} << QSize(56, 46);
        QTest::newRow("layer 2 switched off") << 2 << 0 << QVector<bool>{true, false, true, true} << QSize(56, 46);
        QTest::newRow("layer 2 state not set") << 2 << 2 << QVector<bool>{} << QSize(56, 46);
        QTest::newRow("layer 3 switched off") << 3 << 0 << QVector<bool>{true, true, false, true} << QSize(72, 62);
        QTest::newRow("layer 3 state not set") << 3 << 2 << QVector<bool>{} << QSize(72, 62);
    }
    void hiddenTilesKeepTheSize()
    {
        QFETCH(int, kind);
        QFETCH(int, state);
        QFETCH(QVector<bool>, layers);
        QFETCH(QSize, size);
        PsBackgroundBuilder b = bands();
        PsTile t = tile(40, 30, RedBand);
        t.paramByte = 5;
        t.state = quint8(state);
        if (kind == 1) {
            b.addLayer1(t);
        } else if (kind == 2) {
            b.addLayer2(t);
        } else {
            b.addLayer34(t);
        }
        // All eight bits of parameter 5 are set, so state 2 finds its bit. This first picture
        // proves that the tile is visible when nothing hides it.
        const QImage shown = render(b, States{{5, 0xFF}});
        QCOMPARE(shown.size(), size);
        QCOMPARE(shown.pixel(41, 31), Red);
        // No states are given this time, so parameter 5 counts as 0 and a tile with state 2
        // disappears. Tiles with state 0 don't depend on it.
        const QImage hidden = render(b, {}, -1, -1, layers.isEmpty() ? nullptr : layers.constData());
        QCOMPARE(hidden.size(), size);
        QCOMPARE(hidden.pixel(41, 31), Black);
    }

    void pageAdvance_data()
    {
        QTest::addColumn<QVector<quint16>>("groupList");
        QTest::addColumn<int>("firstWhite"); // number of the first tile drawn from the second page
        // The page moves on when the tile number has reached the next bound, provided another
        // bound follows it. With bounds 10 and 20, tile 10 is the first on the second page.
        QTest::newRow("page bounds 10, 20") << groups({{0, 10}, PageMark, {5, 15}, PageMark}) << 10;
        // The last bound never causes a step, so a single bound leaves all tiles on the first
        // page. 99 lies beyond the 14 tiles and means that no tile is white.
        QTest::newRow("page bound 10 alone") << groups({LayerMark, {0, 10}, PageMark}) << 99;
        // Bound 0 is already reached by tile 0, which steps before it is drawn, so the first page
        // word is never used.
        QTest::newRow("page bounds 0, 30") << groups({{0, 0}, PageMark, {10, 20}, PageMark}) << 0;
        QTest::newRow("no page bound") << groups({}) << 99;
    }
    void pageAdvance()
    {
        QFETCH(QVector<quint16>, groupList);
        QFETCH(int, firstWhite);
        PsBackgroundBuilder b = bands();
        b.setGroupList(groupList);
        b.addPageWord(WhitePage);
        // This word has the 4-bit mode, which isn't drawn, so one step too many would turn tiles
        // black and fail the test.
        b.addPageWord(PsBackgroundBuilder::pageWord(2, 0, 0, 0)); // never reached: one step a tile
        for (int i = 0; i < 14; ++i) {
            b.addLayer1(tile(16 * i, 0, RedBand));
        }
        const QImage image = render(b);
        QCOMPARE(image.width(), 14 * 16);
        for (int i = 0; i < 14; ++i) {
            QCOMPARE(image.pixel(16 * i + 3, 3), i >= firstWhite ? White : Red);
        }
    }

    void droppedTilesDoNotAdvanceThePage()
    {
        // Page bounds (1, 2, 99): tile 1 is dropped, so tile 2 makes the first step and tile 3
        // the second.
        PsBackgroundBuilder b = bands();
        b.setGroupList(groups({{0, 1}, PageMark, {1, 1}, PageMark, {50, 49}, PageMark}));
        b.addPageWord(WhitePage);
        b.addPageWord(BandPage);
        b.addLayer1(tile(0, 0, RedBand));
        b.addLayer1(tile(1000, 0, RedBand));
        b.addLayer1(tile(16, 0, RedBand));
        b.addLayer1(tile(32, 0, RedBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Red);
        // White is the telling result. Had the dropped tile taken a step, this one would have
        // taken the second and come back to the red band. The dropped tile does keep its number,
        // or tile 2 would count as 1.
        QCOMPARE(image.pixel(16, 0), White);
        QCOMPARE(image.pixel(32, 0), Red);
    }

    void layer2PageWordCarriesOn()
    {
        // A 14-byte tile's own page word stays current for the 10-byte tiles that follow.
        PsBackgroundBuilder b = bands();
        PsTile t = tile(0, 0, RedBand);
        t.pageWord = WhitePage;
        b.addLayer2(t);
        // This tile's own page word, set by tile(), is BandPage, and so is the one in the page
        // list; white can only come from the 14-byte tile before it.
        b.addLayer34(tile(16, 0, RedBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), White);
        QCOMPARE(image.pixel(20, 5), White);
    }

    void parameterStates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("paramByte");
        QTest::addColumn<int>("state");
        QTest::addColumn<States>("states");
        QTest::addColumn<uint>("colour");
        // A red tile over grey; blend mode 1 (add) in its page word.
        const uint added = 0xFFFF8383;
        // The top bit of the parameter byte turns blending on and the low seven bits are the
        // parameter number: 0x85 is blending with parameter 5. State is a mask, and the tile shows
        // when it shares a bit with the parameter's value.
        QTest::newRow("0x85, state 4, bit 2 on") << 2 << 0x85 << 4 << States{{5, 4}} << added;
        // 3 & 4 is 0, so the red tile is hidden and the grey beneath it stays.
        QTest::newRow("0x85, state 4, other bits") << 2 << 0x85 << 4 << States{{5, 3}} << uint(Grey);
        QTest::newRow("0x85 is parameter 5, not 133") << 2 << 0x85 << 4 << States{{0x85, 4}} << uint(Grey);
        QTest::newRow("0x05, not blended") << 2 << 0x05 << 4 << States{{5, 4}} << uint(Red);
        // State 0 skips the parameter check altogether; testing the mask alone would hide such a
        // tile, since 0 shares no bit with anything.
        QTest::newRow("state 0 always") << 2 << 0x85 << 0 << States{} << added;
        QTest::newRow("10-byte tile shown") << 3 << 0x85 << 4 << States{{5, 6}} << added;
        // A parameter missing from the table counts as 0, so a tile with a state other than 0 is
        // hidden.
        QTest::newRow("10-byte tile hidden") << 3 << 0x85 << 4 << States{} << uint(Grey);
    }
    void parameterStates()
    {
        QFETCH(int, kind);
        QFETCH(int, paramByte);
        QFETCH(int, state);
        QFETCH(States, states);
        QFETCH(uint, colour);
        // The 10-byte tile takes its blend mode from the current page word.
        PsBackgroundBuilder b = bands(PsBackgroundBuilder::pageWord(2, 0, 1, 1));
        b.addLayer1(tile(0, 0, GreyBand));
        PsTile t = tile(0, 0, RedBand);
        t.pageWord = PsBackgroundBuilder::pageWord(2, 0, 1, 1);
        t.paramByte = quint8(paramByte);
        t.state = quint8(state);
        // Layer 2 at z 0 (key 4096); layer 3 given Z 0 (key 4096): both over layer 1.
        if (kind == 2) {
            b.addLayer2(t);
        } else {
            b.addLayer34(t);
        }
        // z0 is 0 for the third layer's sake: without a Z that layer lies beneath layer 1, and the
        // grey would cover the tile under test.
        const QImage image = render(b, states, 0, -1);
        QCOMPARE(image.size(), kind == 2 ? QSize(16, 16) : QSize(32, 32));
        QCOMPARE(image.pixel(5, 5), QRgb(colour));
    }

    void blending_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("result");
        // Red (255, 0, 0) over grey (131, 131, 131), truncated: (255 + 131) / 2 = 193 = 0xC1 and
        // 131 / 2 = 65 = 0x41.
        QTest::newRow("average") << 0 << 0xFFC14141u;
        QTest::newRow("add") << 1 << 0xFFFF8383u;
        // The tile is taken away from what lies beneath: 131 - 255 is clamped to 0, and the other
        // channels keep 0x83.
        QTest::newRow("subtract") << 2 << 0xFF008383u;
        // A quarter of the tile is added: 131 + 255 / 4 = 131 + 63 = 194 = 0xC2.
        QTest::newRow("quarter") << 3 << 0xFFC28383u;
    }
    void blending()
    {
        QFETCH(int, type);
        QFETCH(uint, result);
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, GreyBand));
        PsTile t = tile(0, 0, RedBand);
        t.pageWord = PsBackgroundBuilder::pageWord(2, 0, type, 1);
        // Only the blend bit is set; without it the blend type in the page word has no effect and
        // the tile would come out plain red.
        t.paramByte = 0x80;
        b.addLayer2(t);
        QCOMPARE(render(b).pixel(1, 1), QRgb(result));
    }

    void drawOrder_data()
    {
        QTest::addColumn<int>("z");
        QTest::addColumn<uint>("top");
        // The key of a layer-2 tile is 4096 - z, and higher keys are drawn over lower ones. Layer
        // 1 sits at key 1, so the rows around z 4095 find the exact point where the order changes.
        QTest::newRow("z 0, key 4096") << 0 << uint(Green);
        QTest::newRow("z 4094, key 2") << 4094 << uint(Green);
        QTest::newRow("z 4095, key 1: layer 1 inserted first") << 4095 << uint(Red);
        QTest::newRow("z 4096, key 0") << 4096 << uint(Red);
        QTest::newRow("z 5000, key below 0") << 5000 << uint(Red);
        // 4096 - 40000 = -35904, which kept in 16 signed bits becomes -35904 + 65536 = 29632. The
        // tile therefore lands on top, unlike z 5000, whose key -904 fits and stays below layer 1.
        QTest::newRow("z 40000, key wraps to 29632") << 40000 << uint(Green);
    }
    void drawOrder()
    {
        QFETCH(int, z);
        QFETCH(uint, top);
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, RedBand));
        PsTile t = tile(0, 0, GreenBand);
        t.z = quint16(z);
        b.addLayer2(t);
        QCOMPARE(render(b).pixel(0, 0), QRgb(top));
    }

    // Tiles with equal keys are drawn in reverse file order. The tests on transparency and direct
    // colour rely on this and add the front tile first.
    void firstInFileEndsOnTop()
    {
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, BlueBand));
        b.addLayer1(tile(0, 0, RedBand));
        QCOMPARE(render(b).pixel(0, 0), Blue);
    }

    void layers_data()
    {
        QTest::addColumn<QVector<quint16>>("groupList");
        QTest::addColumn<int>("z0");
        QTest::addColumn<int>("z1");
        QTest::addColumn<uint>("third");  // the first 10-byte tile over layer 1
        QTest::addColumn<uint>("fourth"); // the second one
        // 10-byte tiles are numbered 3 and 4 (after two layer-1 tiles and one 14-byte tile);
        // layerBounds (0, 0, 4, 4) or (0, 0, 4).
        const QVector<quint16> four = groups({LayerMark, LayerMark, {2, 2}, LayerMark, LayerMark});
        const QVector<quint16> three = groups({LayerMark, LayerMark, {2, 2}, LayerMark});
        // Entry 2 of layerBounds is the first tile number of the fourth layer: tile 3 is below 4
        // and belongs to the third, tile 4 to the fourth. Without a Z the third layer lies under
        // layer 1 and the fourth over it.
        QTest::newRow("no Z: third under, fourth over") << four << -1 << -1 << uint(Red) << uint(Blue);
        // With only three bounds there is no fourth layer, so tile 4 stays in the third and goes
        // under as well.
        QTest::newRow("three bounds: both third") << three << -1 << -1 << uint(Red) << uint(Red);
        // A Z works as in layer 2: 4096 - 100 = 3996, well above layer 1. The fourth layer has no
        // Z here and is on top by default.
        QTest::newRow("third at 100") << four << 100 << -1 << uint(Blue) << uint(Blue);
        // 4096 - 4096 = 0 is just under layer 1's key of 1, so the fourth layer sinks beneath it.
        QTest::newRow("fourth at 4096") << four << -1 << 4096 << uint(Red) << uint(Red);
        QTest::newRow("fourth at 100") << four << -1 << 100 << uint(Red) << uint(Blue);
    }
    void layers()
    {
        QFETCH(QVector<quint16>, groupList);
        QFETCH(int, z0);
        QFETCH(int, z1);
        QFETCH(uint, third);
        QFETCH(uint, fourth);
        PsBackgroundBuilder b = bands();
        b.setGroupList(groupList);
        b.addLayer1(tile(0, 0, RedBand));
        b.addLayer1(tile(64, 0, RedBand));
        PsTile t = tile(100, 0, GreenBand); // layer 2 at z 50, off to the side
        t.z = 50;
        b.addLayer2(t);
        b.addLayer34(tile(0, 0, BlueBand));
        b.addLayer34(tile(64, 0, BlueBand));
        const QImage image = render(b, {}, qint16(z0), qint16(z1));
        QCOMPARE(image.pixel(1, 1), QRgb(third));
        QCOMPARE(image.pixel(65, 1), QRgb(fourth));
    }

    void layerSwitches_data()
    {
        // QVector<bool> stores real bool values, so constData() can be passed as the flag array;
        // std::vector<bool> packs its bits and couldn't be used like this.
        QTest::addColumn<QVector<bool>>("layers");
        QTest::newRow("all on") << QVector<bool>{true, true, true, true};
        QTest::newRow("no layer 1") << QVector<bool>{false, true, true, true};
        QTest::newRow("no layer 2") << QVector<bool>{true, false, true, true};
        QTest::newRow("no layer 3") << QVector<bool>{true, true, false, true};
        QTest::newRow("no layer 4") << QVector<bool>{true, true, true, false};
        QTest::newRow("none") << QVector<bool>{false, false, false, false};
    }
    void layerSwitches()
    {
        QFETCH(QVector<bool>, layers);
        // Five entries in layerBounds: the 10-byte tiles from number 3 on are in the fourth layer,
        // from number 4 on beyond it, where no switch applies.
        PsBackgroundBuilder b = bands();
        // The bounds come out as (0, 0, 3, 4, 4). The fifth entry matters: with just four, the
        // fourth layer has no upper end and would take in tile 4 too.
        b.setGroupList(groups({LayerMark, LayerMark, {0, 3}, LayerMark, {0, 4}, LayerMark, LayerMark}));
        b.addLayer1(tile(0, 0, RedBand));
        b.addLayer2(tile(16, 0, GreenBand));
        b.addLayer34(tile(32, 0, BlueBand));
        b.addLayer34(tile(64, 0, WhiteBand));
        b.addLayer34(tile(96, 0, GreyBand));
        const QImage image = render(b, {}, -1, -1, layers.constData());
        QCOMPARE(image.size(), QSize(128, 32));
        QCOMPARE(image.pixel(1, 1), layers.at(0) ? Red : Black);
        QCOMPARE(image.pixel(17, 1), layers.at(1) ? Green : Black);
        QCOMPARE(image.pixel(33, 20), layers.at(2) ? Blue : Black);
        QCOMPARE(image.pixel(65, 20), layers.at(3) ? White : Black);
        // Grey in every row, even with all four switches off, because tile 4 is past the last
        // layer that a switch controls.
        QCOMPARE(image.pixel(97, 20), Grey);
    }

    void transparency()
    {
        PsBackgroundBuilder b = bands();
        // Tiles added first lie in front, so each tile under test comes before the grey one that
        // it should cover or let through. Only the zero word is transparent; 0x8000 has no colour
        // bits either but is drawn.
        b.addLayer1(tile(0, 0, ZeroBand));  // zero words: undrawn
        b.addLayer1(tile(0, 0, GreyBand));
        b.addLayer1(tile(16, 0, BlackBand)); // 0x8000: drawn black
        b.addLayer1(tile(16, 0, GreyBand));
        // Magenta comes out as an ordinary colour and isn't treated as a transparency key.
        b.addLayer1(tile(32, 0, MagentaBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Grey);
        QCOMPARE(image.pixel(16, 0), Black);
        QCOMPARE(image.pixel(32, 0), Magenta);
    }

    void palettes_data()
    {
        QTest::addColumn<int>("paletteID");
        QTest::addColumn<int>("rows"); // palette rows declared in the .MIM
        QTest::addColumn<uint>("colour");
        QTest::newRow("palette 0") << 0 << -1 << uint(Red);
        QTest::newRow("palette 1") << 1 << -1 << uint(White);
        // The builder holds two palettes, so palette 2 doesn't exist and the tile isn't drawn.
        QTest::newRow("palette 2 absent") << 2 << -1 << uint(Black);
        // The second palette's data was added, but the header declares one row, and the declared
        // count limits what may be used. The next row is the opposite case: 400 declared rows
        // don't stop palette 1 from being found.
        QTest::newRow("one row declared") << 1 << 1 << uint(Black);
        QTest::newRow("rows past the block") << 1 << 400 << uint(White);
    }
    void palettes()
    {
        QFETCH(int, paletteID);
        QFETCH(int, rows);
        QFETCH(uint, colour);
        PsBackgroundBuilder b = bands();
        b.setPaletteRows(rows);
        PsTile t = tile(0, 0, RedBand);
        t.paletteID = quint8(paletteID);
        b.addLayer1(t);
        const QImage image = render(b);
        QCOMPARE(image.size(), QSize(16, 16));
        QCOMPARE(image.pixel(3, 3), QRgb(colour));
    }

    void directColour()
    {
        // Tile 0 reads 16-bit pixels from (8, 4) of block 2; tile 1, beneath it, the banded page.
        PsBackgroundBuilder b = bands(PsBackgroundBuilder::pageWord(0, 1, 1, 2));
        b.setBlock(1, 0, 64, 64);
        const quint16 words[] = {0x0000, 0x8000, 0x001F, 0x03E0, 0x7C00};
        for (int i = 0; i < 5; ++i) {
            // setWord() takes its column in bytes and the tile's texX counts 16-bit pixels, so
            // pixel 8 is at byte 16.
            b.setWord(1, 2 * (8 + i), 4, words[i]);
        }
        b.addPageWord(BandPage);
        // Page bounds 1 and 99: tile 0 stays on the direct-colour page and tile 1 steps to the
        // banded one.
        b.setGroupList(groups({{0, 1}, PageMark, {0, 99}, PageMark}));
        b.addLayer1(tile(0, 0, 4, 8));
        b.addLayer1(tile(0, 0, GreyBand));
        const QImage image = render(b);
        QCOMPARE(image.pixel(0, 0), Grey); // word 0 leaves what is beneath
        QCOMPARE(image.pixel(1, 0), Black);
        QCOMPARE(image.pixel(2, 0), Red);   // never blended
        QCOMPARE(image.pixel(3, 0), Green);
        QCOMPARE(image.pixel(4, 0), Blue);
    }

    void undrawnPages_data()
    {
        QTest::addColumn<quint16>("pageWord");
        QTest::addColumn<bool>("secondBlock");
        // The first two rows point at the banded page, where reading bytes as in mode 1 would give
        // red; black proves that the mode itself is refused.
        QTest::newRow("4-bit") << PsBackgroundBuilder::pageWord(2, 0, 0, 0) << false;
        QTest::newRow("colour mode 3") << PsBackgroundBuilder::pageWord(2, 0, 0, 3) << false;
        // Page 1 is column 64 and the block begins at column 128, so the offset into the block
        // would be negative.
        QTest::newRow("left of the block") << PsBackgroundBuilder::pageWord(1, 0, 0, 1) << false;
        QTest::newRow("second block absent") << PsBackgroundBuilder::pageWord(2, 1, 0, 1) << false;
        QTest::newRow("left of the second block") << PsBackgroundBuilder::pageWord(0, 1, 0, 1) << true;
    }
    void undrawnPages()
    {
        QFETCH(quint16, pageWord);
        QFETCH(bool, secondBlock);
        PsBackgroundBuilder b = bands();
        if (secondBlock) {
            // The block starts at column 64 and page 0 lies to its left. It is filled with index
            // 1, so a read that strayed into it would show red instead of passing for transparent.
            b.setBlock(1, 64, 64, 64);
            b.fillBlock(1, 1);
        }
        PsTile t = tile(10, 0, RedBand);
        // A layer-2 tile carries its own page word, so no page list has to be set up for each
        // case.
        t.pageWord = pageWord;
        b.addLayer2(t);
        const QImage image = render(b);
        QCOMPARE(image.size(), QSize(26, 16)); // it still counts for the size
        QCOMPARE(image.pixel(12, 3), Black);
    }

    void textureOutsideItsBlock_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("texY");
        QTest::addColumn<int>("texX");
        QTest::addColumn<bool>("drawn");
        // The whole tile must fit in the block's 256 rows: 240 + 16 = 256 passes and 241 + 16 =
        // 257 doesn't. A 10-byte tile needs 32 rows, so its limit is 224.
        QTest::newRow("last 16 rows") << 1 << 240 << 0 << true;
        QTest::newRow("one row past") << 1 << 241 << 0 << false;
        QTest::newRow("last 32 rows") << 3 << 224 << 0 << true;
        QTest::newRow("32 rows past") << 3 << 240 << 0 << false;
        // The rows fit, but page 3 starts at byte 128 of a 256-byte row, and 128 + 240 is already
        // past its end. In the block's last row that means reading beyond its data.
        QTest::newRow("last row's end") << 1 << 240 << 240 << false;
    }
    void textureOutsideItsBlock()
    {
        QFETCH(int, kind);
        QFETCH(int, texY);
        QFETCH(int, texX);
        QFETCH(bool, drawn);
        PsBackgroundBuilder b = bands();
        PsTile t = tile(0, 0, texY, texX);
        t.pageWord = WhitePage; // page 3, the block's last page
        if (kind == 1) {
            b.addPageWord(WhitePage);
            // Bounds 0 and 99 make tile 0 step at once from the banded page to WhitePage, since a
            // layer-1 tile can't name its page itself.
            b.setGroupList(groups({{0, 0}, PageMark, {0, 99}, PageMark}));
            b.addLayer1(t);
        } else {
            // The 14-byte tile is here to make WhitePage current for the 10-byte tile. It covers
            // only 16 x 16 pixels and so can't reach the sample at (20, 20).
            b.addLayer2(t);
            b.addLayer34(t);
        }
        const QImage image = render(b, {}, 0, -1);
        const QPoint at = kind == 1 ? QPoint(1, 1) : QPoint(20, 20); // only the tile under test
        // For texY 241 the sampled pixel comes from row 242, still inside the block. Black there
        // means that a tile which doesn't fit is left out whole, not clipped.
        QCOMPARE(image.pixel(at), drawn ? White : Black);
    }

    void usedParams()
    {
        PsBackgroundBuilder b = bands();
        // layerBounds is (0, 0, 5, 5), so the 10-byte tile number 4 falls in the third layer and
        // number 5 in the fourth.
        b.setGroupList(groups({LayerMark, LayerMark, {2, 3}, LayerMark, LayerMark}));
        PsTile t = tile(0, 0, 0);
        t.paramByte = 0x83; // layer 1 carries no parameter
        t.state = 1;
        b.addLayer1(t);
        t.paramByte = 0x85;
        t.state = 4;
        b.addLayer2(t);
        t.paramByte = 0x05;
        t.state = 1;
        t.x = 1000; // one coordinate beyond 999 still counts
        b.addLayer2(t);
        t.paramByte = 0x06;
        t.y = -1000; // both beyond: passed over
        b.addLayer2(t);
        // The coordinates changed above would carry over, and the 10-byte tiles would be passed
        // over like the one before.
        t.x = t.y = 0;
        t.paramByte = 0x07;
        t.state = 2;
        b.addLayer34(t); // number 4: third layer
        t.paramByte = 0x80;
        b.addLayer34(t); // number 5: fourth layer, parameter 0
        // Starts with a value for parameter 7 to show that usedParams() adds to the table and
        // doesn't clear it.
        States states{{7, 0x10}};
        bool exists[3] = {false, false, false};
        QVERIFY(BackgroundPS::usedParams(b.dat(), states, exists));
        // States of one parameter are joined with OR: 4 | 1 = 5 for parameter 5 and 0x10 | 2 =
        // 0x12 for parameter 7. Parameters 3, 6 and 0 must not appear. The extra parentheses keep
        // the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(states, (States{{5, 5}, {7, 0x12}}));
        // The flags stand for layer 2, the third layer and the fourth layer, in that order; layer
        // 1 has none.
        QCOMPARE(exists[0], true);
        QCOMPARE(exists[1], true);
        QCOMPARE(exists[2], true);
    }

    void usedParamsLayers_data()
    {
        QTest::addColumn<QVector<quint16>>("groupList");
        QTest::addColumn<bool>("layer2");
        QTest::addColumn<QVector<bool>>("exists");
        const QVector<quint16> four = groups({LayerMark, LayerMark, {0, 5}, LayerMark, LayerMark});
        // Bound 5 is above every tile number here, so there are no fourth-layer tiles even though
        // the list has room for that layer.
        QTest::newRow("all below entry 2") << four << false << QVector<bool>{false, true, false};
        QTest::newRow("three bounds") << groups({LayerMark, LayerMark, LayerMark}) << true
                                      << QVector<bool>{true, true, false};
        // Entry 2 is 0, so every 10-byte tile has reached it and belongs to the fourth layer; the
        // third stays empty.
        QTest::newRow("from entry 0 on") << groups({LayerMark, LayerMark, LayerMark, LayerMark}) << false
                                         << QVector<bool>{false, false, true};
    }
    void usedParamsLayers()
    {
        QFETCH(QVector<quint16>, groupList);
        QFETCH(bool, layer2);
        QFETCH(QVector<bool>, exists);
        PsBackgroundBuilder b = bands();
        b.setGroupList(groupList);
        b.addLayer1(tile(0, 0, 0));
        if (layer2) {
            PsTile far = tile(2000, 2000, 0); // passed over, yet layer 2 exists
            b.addLayer2(far);
        }
        b.addLayer34(tile(0, 0, 0));
        b.addLayer34(tile(0, 0, 0));
        // The flags start as true, so a layer that doesn't exist passes only if usedParams()
        // really writes false.
        bool found[3] = {true, true, true};
        States states;
        QVERIFY(BackgroundPS::usedParams(b.dat(), states, found));
        QVERIFY(states.isEmpty());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(found[i], exists.at(i));
        }
    }

    // Every cut of the DAT file fails cleanly, and so does every cut of the .MIM's headers.
    void truncated()
    {
        PsBackgroundBuilder b = bands();
        b.setGroupList(groups({LayerMark, PageMark, {0, 1}, PageMark, LayerMark, LayerMark}));
        b.addPageWord(WhitePage);
        b.addLayer1(tile(0, 0, RedBand));
        b.addLayer2(tile(0, 0, RedBand));
        b.addLayer34(tile(0, 0, RedBand));
        const QByteArray mim = b.mim(), dat = b.dat();
        const qint16 z[2] = {-1, -1};
        QVERIFY(!BackgroundPS::render(mim, dat, {}, z).isNull());
        // The header words at 8 and 12 hold the start of the tile map's section and of the one
        // after it; their difference is the section's length. Any cut before that end must make
        // both functions fail.
        const qint64 mapEnd = PsBackgroundBuilder::tileMapOffset(dat) + qFromLittleEndian<quint32>(dat.constData() + 12)
                              - qFromLittleEndian<quint32>(dat.constData() + 8);
        for (qint64 n = 0; n < dat.size(); ++n) {
            // This constructor copies exactly n bytes, so a read past the cut leaves the array and
            // doesn't quietly find the rest of the file.
            const QByteArray cut(dat.constData(), n);
            States states;
            bool exists[3];
            const bool listed = BackgroundPS::usedParams(cut, states, exists);
            const QImage image = BackgroundPS::render(mim, cut, {}, z);
            // Cuts after the tile map remove nothing that has to be refused, so there the calls
            // only need to return.
            if (n < mapEnd) {
                QVERIFY2(!listed && image.isNull(), qPrintable(QString::number(n)));
            }
        }
        QVector<qint64> cuts;
        // The palette block takes 12 + 1024 bytes, so the first 2000 cover both block headers byte
        // by byte. Beyond them lies texture data, where steps of 997 keep the run short.
        for (qint64 n = 0; n < 2000; ++n) {
            cuts.append(n);
        }
        for (qint64 n = 2000; n < mim.size(); n += 997) {
            cuts.append(n);
        }
        for (qint64 n : cuts) {
            const QByteArray cut(mim.constData(), n);
            const QImage image = BackgroundPS::render(cut, dat, {}, z);
            // A shortened MIM may lose its texture, but the size depends on the tiles in the DAT
            // alone, and the 10-byte tile makes it 32 x 32.
            QVERIFY(image.isNull() || image.size() == QSize(32, 32));
        }
    }

    void damagedTileMap_data()
    {
        QTest::addColumn<int>("at"); // -1..-4: o0..o3 of the tile map; 0..27 the DAT header
        QTest::addColumn<quint32>("value");
        QTest::newRow("p2 before p0") << 8 << 0x10u;
        QTest::newRow("p3 before p2") << 12 << 0x10u;
        QTest::newRow("p3 far past the end") << 12 << 0xFFFFFFFFu;
        QTest::newRow("o0 past o1") << -1 << 0x7FFFFFFFu;
        QTest::newRow("o1 before o0") << -2 << 0u;
        QTest::newRow("o2 past the end") << -3 << 0xFFFFFFF0u;
        QTest::newRow("o3 past the section") << -4 << 4000u;
    }
    void damagedTileMap()
    {
        QFETCH(int, at);
        QFETCH(quint32, value);
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, RedBand));
        b.addLayer2(tile(0, 0, RedBand));
        b.addLayer34(tile(0, 0, RedBand));
        QByteArray dat = b.dat();
        // A negative value selects a word of the tile map: -1 is offset 0, -3 is 4 * 2 = 8. Other
        // values are byte offsets into the DAT header.
        setU32(dat, at >= 0 ? at : PsBackgroundBuilder::tileMapOffset(dat) + 4 * (-at - 1), value);
        const qint16 z[2] = {-1, -1};
        QVERIFY(BackgroundPS::render(b.mim(), dat, {}, z).isNull());
        States states;
        bool exists[3];
        // Both functions read the tile map, so both have to refuse each damaged offset.
        QVERIFY(!BackgroundPS::usedParams(dat, states, exists));
    }

    void groupListPastTheSection()
    {
        // A 6-byte entry whose last bytes lie past the tile map's section.
        PsBackgroundBuilder b = bands();
        // Two words instead of the three that an entry takes: the list starts at byte 16, after o0
        // to o3, and ends at byte 20, where the entry would need 22.
        b.setGroupList({0x0000, 0x0001});
        QByteArray dat = b.dat();
        const qint64 map = PsBackgroundBuilder::tileMapOffset(dat);
        // o0..o3 all at the section's end, which is the group list's end.
        for (int i = 0; i < 4; ++i) {
            setU32(dat, map + 4 * i, 20);
        }
        const quint32 p2 = qFromLittleEndian<quint32>(dat.constData() + 8);
        setU32(dat, 12, p2 + 20); // section 3 is 20 bytes long
        const qint16 z[2] = {-1, -1};
        QVERIFY(BackgroundPS::render(b.mim(), dat, {}, z).isNull());
        States states;
        bool exists[3];
        QVERIFY(!BackgroundPS::usedParams(dat, states, exists));
    }

    void damagedMim_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<bool>("null");
        QTest::addColumn<uint>("colour");
        QTest::newRow("palette block past the end") << 0 << 0xFFFFFFF0u << true << uint(Black);
        QTest::newRow("palette block far past the end") << 0 << 0xFFFFFFFFu << true << uint(Black);
        // A length beyond the end of the file is tolerated: the data present is still used, so the
        // tile is red. A palette block with such a length makes the whole picture null.
        QTest::newRow("texture block longer than the file") << 12 + 1024 << 0xFFFFFFFFu << false << uint(Red);
        // 12 header bytes and 16 rows of 256 bytes remain. The red band starts at row 32, so the
        // tile finds no data and isn't drawn.
        QTest::newRow("texture block cut short") << 12 + 1024 << 12u + 256 * 16 << false << uint(Black);
        // The width at offset 8 of the block header sets the length of a row. With 0xFFFF words a
        // row takes 131070 bytes, and row 32 lies far past the data.
        QTest::newRow("texture block wider than its data") << 12 + 1024 + 8 << 0xFFFFu << false << uint(Black);
    }
    void damagedMim()
    {
        QFETCH(int, at);
        QFETCH(quint32, value);
        QFETCH(bool, null);
        QFETCH(uint, colour);
        PsBackgroundBuilder b = bands();
        b.addLayer1(tile(0, 0, RedBand));
        QByteArray mim = b.mim();
        // The lengths at 0 and 12 + 1024 are 32-bit fields and must be replaced whole even when
        // the value is small. The width is 16 bits; writing four bytes there would also overwrite
        // the two that follow.
        if (value > 0xFFFF || at == 0 || at == 12 + 1024) {
            setU32(mim, at, value);
        } else {
            setU16(mim, at, quint16(value));
        }
        const qint16 z[2] = {-1, -1};
        const QImage image = BackgroundPS::render(mim, b.dat(), {}, z);
        QCOMPARE(image.isNull(), null);
        if (!null) {
            QCOMPARE(image.pixel(1, 1), QRgb(colour));
        }
    }
};

// QImage works without a GUI application, so the tests need no display. The include that follows
// brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(tst_BackgroundPS)
#include "tst_BackgroundPS.moc"

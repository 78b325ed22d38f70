/*
 * Checks how Palette turns 256 little-endian 16-bit words into opaque QRgb colours, and how its
 * two constructors treat a word of 0. With a flag argument, zero words take colour 0 and the flag
 * is kept as transparent; without one, they stay black and are marked in isZero. paletteData()
 * builds the input for the tests that convert words.
 */
#include "model/Palette.h"

#include <QtTest>

namespace {
// Keys are word indices and must lie in 0 to 255; words not named stay 0. For example, {9, 0x001F}
// puts 0x1F in byte 18 and 0 in byte 19.
QByteArray paletteData(const QMap<int, quint16> &words)
{
    QByteArray data(512, '\0');
    for (auto it = words.cbegin(); it != words.cend(); ++it) {
        data[2 * it.key()] = char(it.value() & 0xFF);
        data[2 * it.key() + 1] = char(it.value() >> 8);
    }
    return data;
}
} // namespace

class tst_Palette : public QObject
{
    Q_OBJECT
private slots:
    void empty()
    {
        const Palette p;
        QVERIFY(p.colors.isEmpty());
        QVERIFY(p.isZero.isEmpty());
        QVERIFY(!p.transparent);
    }

    // Red is in the low 5 bits, then green, then blue. Each scales as v * 255 / 31, rounded down:
    // green 16 gives 131 (0x83), where repeating the high bits would give 132.
    void conversion_data()
    {
        QTest::addColumn<quint16>("word");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("red 31") << quint16(0x001F) << 0xFFFF0000u;
        QTest::newRow("blue 31") << quint16(0x7C00) << 0xFF0000FFu;
        QTest::newRow("green 31") << quint16(0x03E0) << 0xFF00FF00u;
        QTest::newRow("red 3 rounds down") << quint16(0x0003) << 0xFF180000u;
        QTest::newRow("red 1") << quint16(0x0001) << 0xFF080000u;
        QTest::newRow("green 16") << quint16(16 << 5) << 0xFF008300u;
        QTest::newRow("blue 30") << quint16(30 << 10) << 0xFF0000F6u;
        QTest::newRow("bit 15 alone") << quint16(0x8000) << 0xFF000000u;
        QTest::newRow("white with bit 15") << quint16(0xFFFF) << 0xFFFFFFFFu;
    }
    void conversion()
    {
        QFETCH(quint16, word);
        QFETCH(uint, rgb);
        const QByteArray data = paletteData({{9, word}});
        // Both constructors must convert a non-zero word alike. They take a bare pointer with no
        // length, so the array has to hold all 512 bytes.
        const Palette pc(data.constData(), false), ps(data.constData());
        QCOMPARE(pc.colors.size(), 256);
        QCOMPARE(ps.colors.size(), 256);
        QCOMPARE(pc.colors.at(9), QRgb(rgb));
        QCOMPARE(ps.colors.at(9), QRgb(rgb));
        QCOMPARE(ps.isZero.at(9), false);
    }

    void pcZeroWordsTakeColourZero()
    {
        // 0x8000 is black but not a zero word, so entry 7 must not be replaced by white.
        const QByteArray white = paletteData({{0, 0x7FFF}, {7, 0x8000}});
        const Palette p(white.constData(), true);
        QVERIFY(p.transparent);
        QVERIFY(p.isZero.isEmpty());
        QCOMPARE(p.colors.at(0), QRgb(0xFFFFFFFF));
        QCOMPARE(p.colors.at(5), QRgb(0xFFFFFFFF));
        QCOMPARE(p.colors.at(255), QRgb(0xFFFFFFFF));
        QCOMPARE(p.colors.at(7), QRgb(0xFF000000)); // non-zero word, its own black

        // Here word 0 is itself zero, so the colour that the other zero words take is black.
        const QByteArray black = paletteData({{7, 0x8000}});
        const Palette q(black.constData(), false);
        QVERIFY(!q.transparent);
        QCOMPARE(q.colors.at(0), QRgb(0xFF000000));
        QCOMPARE(q.colors.at(1), QRgb(0xFF000000));
    }

    void psMarksZeroWords()
    {
        const QByteArray data = paletteData({{0, 0x7FFF}, {1, 0x8000}, {3, 0x001F}});
        const Palette p(data.constData());
        QVERIFY(!p.transparent);
        // The list has one mark per colour, so the same index serves both.
        QCOMPARE(p.isZero.size(), 256);
        QCOMPARE(p.isZero.at(0), false);
        QCOMPARE(p.isZero.at(1), false);
        QCOMPARE(p.isZero.at(2), true);
        QCOMPARE(p.colors.at(1), QRgb(0xFF000000));
        QCOMPARE(p.colors.at(2), QRgb(0xFF000000)); // not colour 0's white
        QCOMPARE(p.colors.at(3), QRgb(0xFFFF0000));
    }
};

QTEST_GUILESS_MAIN(tst_Palette)
#include "tst_Palette.moc"

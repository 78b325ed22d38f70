/*
 * Checks the bitmap font that TextPreview draws with: the sheet of 12 by 12 pixel cells, the byte
 * per code holding offset and advance, and the small button icons. The images come from Qt
 * resources, which initTestCase registers before the other tests run. One test runs the generator
 * script again and compares its output with the committed files, and the rest check rules on the
 * committed data itself. Most go from a table and a code to a cell by adding the code to
 * charTableStart[table], then read the pixels through at and inkWidth.
 */
#include "codec/FF7Text.h"
#include "text_ui/TextPreview.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Cells per table, each a whole number of 21-cell rows: 231 is 11 rows and 210 is 10. They add up
// to 1533 cells, or 73 rows, which gives the sheet its height of 73 * 12 = 876 pixels.
constexpr int CellCounts[7] = {231, 231, 210, 231, 210, 210, 210};
// Palette indexes, not colours. They follow the order of the colour table that sheetFormat checks,
// so reordering the palette means changing these too.
constexpr quint8 Letter = 0, Shadow = 1, Clear = 2;

QImage sheet()
{
    return QImage(QStringLiteral(":/images/font.png"));
}

// Takes x and y inside the cell, 0 to 11, and doesn't check them: x = 12 would read the next cell.
// Cell 22, for example, is column 1 of row 1, so its top left pixel is (12, 12).
quint8 at(const QImage &image, int cell, int x, int y)
{
    return image.pixelIndex(12 * (cell % 21) + x, 12 * (cell / 21) + y);
}

// Columns of the cell that hold a letter or a shadow pixel: 0 for an empty cell.
int inkWidth(const QImage &image, int cell)
{
    // The result is the rightmost inked column plus one, so gaps inside a glyph count. A letter
    // pixel in column 10 with its shadow in column 11 gives 12.
    int width = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (at(image, cell, x, y) != Clear)
                width = qMax(width, x + 1);
    return width;
}

// Bit depth and colour type of a PNG, from its header chunk.
QPair<int, int> pngDepthAndType(const QString &path)
{
    // Read from the file because a loaded QImage doesn't tell how many bits a pixel took on disk:
    // a two-bit palette PNG loads as Indexed8. A file that can't be read or isn't a PNG gives -1
    // for both, which matches no expected pair.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray head = file.read(26);
    // The 8 signature bytes and the 4-byte chunk length put the chunk name at byte 12. Width and
    // height fill bytes 16 to 23, so depth is byte 24 and colour type byte 25.
    if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {-1, -1};
    return {quint8(head.at(24)), quint8(head.at(25))};
}

// The low five bits of the width byte are the advance and the top three the offset. Western code
// 0x02, with offset 2 and advance 8, is therefore stored as 2 * 32 + 8 = 0x48.
int advance(int table, int code)
{
    return TextPreview::charWidth[table][code] & 0x1F;
}

int offset(int table, int code)
{
    return TextPreview::charWidth[table][code] >> 5;
}

} // namespace

class tst_TextPreviewFont : public QObject
{
    Q_OBJECT

private slots:
    // Resources linked in from a static library aren't registered by themselves. The call has to
    // stand outside any namespace, which a member of this global class satisfies.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    // The committed sheet, icons and widths are what the generator makes from the fonts.
    void generatorMakesTheCommittedFiles()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess generator;
        generator.start(QStringLiteral(CORVANE_SOURCE_DIR "/scripts/make-font-sheet"),
                        {QStringLiteral("--out"), out.path()});
        // Allows two minutes. A script that couldn't be started fails here as well, and
        // errorString then gives the cause.
        QVERIFY2(generator.waitForFinished(120000), qPrintable(generator.errorString()));
        QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0,
                 generator.readAllStandardError().constData());
        QCOMPARE(QImage(out.filePath("font.png")), sheet());
        QCOMPARE(QImage(out.filePath("keys.png")), QImage(QStringLiteral(":/images/keys.png")));
        QFile made(out.filePath("TextPreviewFont.cpp"));
        QFile committed(QStringLiteral(CORVANE_SOURCE_DIR "/src/text_ui/TextPreviewFont.cpp"));
        QVERIFY(made.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
        // Byte for byte, so a change of layout or line ends in the committed table fails as much
        // as a changed width.
        QVERIFY2(made.readAll() == committed.readAll(), "the width table differs from the generator's");
    }

    void sheetFormat()
    {
        const QImage image = sheet();
        QCOMPARE(image.size(), QSize(252, 876));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorTable(), (QList<QRgb>{0xFFE6E6E6, 0xFF202020, 0x00FFFFFF}));
        // Stored with two bits a pixel, as a palette image.
        QCOMPARE(pngDepthAndType(QStringLiteral(":/images/font.png")), qMakePair(2, 3));
        // Two bits can also hold the value 3, which has no entry in the three-colour palette.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(image.pixelIndex(x, y) <= Clear);
    }

    void tablesFollowEachOtherByRows()
    {
        for (int table = 0; table < 7; ++table) {
            QCOMPARE(TextPreview::charTableStart[table] % 21, 0);
            // The last table has no successor, so the total cell count closes it. With each length
            // fixed, the starts follow backwards from 1533: 1323, 1113, 903, 672, 462, 231 and 0.
            const int end = table < 6 ? TextPreview::charTableStart[table + 1] : 1533;
            QCOMPARE(end - TextPreview::charTableStart[table], CellCounts[table]);
        }
    }

    // Letters inside columns 0-10 and rows 0-10, each shadowed one pixel right and down; nothing
    // else in the cell.
    void cellsHoldLetterAndShadowOnly()
    {
        const QImage image = sheet();
        for (int cell = 0; cell < 1533; ++cell) {
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const quint8 v = at(image, cell, x, y);
                    const auto where = qPrintable(QStringLiteral("cell %1 (%2, %3)").arg(cell).arg(x).arg(y));
                    // The bounds are checked before the neighbour is read, since x + 1 in column
                    // 11 would land in the next cell. The neighbour only has to be inked, not a
                    // shadow, because another letter pixel may cover it.
                    if (v == Letter) {
                        QVERIFY2(x < 11 && y < 11, where);
                        QVERIFY2(at(image, cell, x + 1, y + 1) != Clear, where);
                    } else if (v == Shadow) {
                        // The reverse rule: a shadow needs its letter pixel up and to the left.
                        // Column 0 and row 0 can't hold one, and the && stops before a coordinate
                        // of -1 is read.
                        QVERIFY2(x > 0 && y > 0 && at(image, cell, x - 1, y - 1) == Letter, where);
                    }
                }
            }
        }
    }

    void glyphsStandAtTheLeftEdge()
    {
        const QImage image = sheet();
        for (int cell = 0; cell < 1533; ++cell) {
            if (inkWidth(image, cell) == 0)
                continue;
            // Ink must begin in column 0 because the space before a glyph is kept in the offset
            // bits of its width byte, not drawn into the cell.
            bool column0 = false;
            for (int y = 0; y < 11; ++y)
                column0 = column0 || at(image, cell, 0, y) == Letter;
            QVERIFY2(column0, qPrintable(QString::number(cell)));
        }
    }

    void emptyCells_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QList<int>>("codes");
        // Space, the spacing and pair codes, and the four symbols the game has no glyph for.
        QTest::newRow("western") << 0 << QList<int>{0x00, 0x5F, 0x88, 0x89, 0x8A, 0xBB, 0xE0,
                                                    0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6};
        QTest::newRow("japanese") << 1 << QList<int>{0x3F, 0xE3, 0xE4, 0xE5};
    }
    void emptyCells()
    {
        QFETCH(int, table);
        QFETCH(QList<int>, codes);
        const QImage image = sheet();
        for (int code : codes)
            QVERIFY2(inkWidth(image, TextPreview::charTableStart[table] + code) == 0,
                     qPrintable(QString::number(code)));
    }

    // A cell holds a glyph exactly where the text codec reads one visible character for its code,
    // but for the western cells the game draws otherwise.
    void cellsFollowTheCodec()
    {
        const QImage image = sheet();
        const QList<int> drawnAnyway{0x61, 0xBA, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8,
                                     0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
        const QList<int> leftEmpty{0x88, 0x89, 0x8A, 0xBB};
        for (int table = 0; table < 7; ++table) {
            for (int code = 0; code < CellCounts[table]; ++code) {
                // The codec numbers the western table 0, the Japanese 2 and the pages 3 to 7.
                const QString entry = FF7Text::getCaract(quint8(code), quint8(table == 0 ? 0 : table + 1));
                // Empty strings, longer strings and white space all count as no glyph. The size is
                // tested first so that at(0) is never asked of an empty string.
                bool glyph = entry.size() == 1 && !entry.at(0).isSpace();
                if (table == 0 && drawnAnyway.contains(code))
                    glyph = true;
                // Both exception lists hold western codes only, and they override the codec's
                // answer. For the other six tables the codec alone decides.
                if (table == 0 && leftEmpty.contains(code))
                    glyph = false;
                QVERIFY2((inkWidth(image, TextPreview::charTableStart[table] + code) > 0) == glyph,
                         qPrintable(QStringLiteral("table %1 code %2 (%3)").arg(table).arg(code, 2, 16).arg(entry)));
            }
        }
    }

    void glyphsTheCodecLacks()
    {
        const QImage image = sheet();
        for (int code : {0x61, 0xBA, 0xD4, 0xDF, 0x60, 0x21})
            QVERIFY2(inkWidth(image, code) > 0, qPrintable(QString::number(code)));
        // The Japanese table starts at cell 231, so this is cell 461, its last. The western table
        // starts at 0, which is why the codes above serve directly as cell numbers.
        QVERIFY(inkWidth(image, 231 + 0xE6) > 0);
    }

    void inkFitsItsAdvance()
    {
        const QImage image = sheet();
        for (int table = 0; table < 7; ++table) {
            for (int code = 0; code < CellCounts[table]; ++code) {
                const int advanceOf = advance(table, code);
                // Empty cells need an advance of at least 1 too. The upper limit of 13 is one more
                // than the cell is wide, though five bits could hold 31.
                QVERIFY2(advanceOf >= 1 && advanceOf <= 13, qPrintable(QStringLiteral("%1/%2").arg(table).arg(code)));
                // The ink includes the shadow but not the offset, so the advance has to cover the
                // drawn columns alone.
                QVERIFY2(inkWidth(image, TextPreview::charTableStart[table] + code) <= advanceOf,
                         qPrintable(QStringLiteral("table %1 code %2").arg(table).arg(code, 2, 16)));
            }
            // Each table has 256 width bytes but fewer cells; the codes past its last cell must
            // have neither offset nor advance.
            for (int code = CellCounts[table]; code < 256; ++code)
                QCOMPARE(TextPreview::charWidth[table][code], quint8(0));
        }
    }

    void gameWidths_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offsetOf");
        QTest::addColumn<int>("advanceOf");
        // Names each row by table and hex code, such as 0/1a, so a failure points at its entry.
        const auto row = [](int table, int code, int off, int adv) {
            QTest::addRow("%d/%02x", table, code) << table << code << off << adv;
        };
        // Each entry is code, offset, advance. The type written out on the first one sets the
        // element type of the whole list, so it must stay on whichever entry comes first.
        for (const auto &e : {std::array<int, 3>{0x02, 2, 8},
                              {0x08, 2, 8},
                              {0x09, 2, 8},
                              {0x0C, 1, 7},
                              {0x0E, 1, 6},
                              {0x11, 2, 7},
                              {0x1A, 2, 5},
                              {0x5F, 2, 4},
                              {0x60, 2, 9},
                              {0x61, 2, 12},
                              {0x62, 2, 8},
                              {0x63, 2, 9},
                              {0x64, 2, 9},
                              {0x00, 0, 3},
                              {0x10, 0, 8},
                              {0x19, 0, 8},
                              {0x21, 0, 9},
                              {0x22, 0, 7},
                              {0x23, 0, 8},
                              {0x41, 0, 7},
                              {0x44, 0, 7},
                              {0x49, 0, 3},
                              {0x4C, 0, 3},
                              {0x4D, 0, 11},
                              {0xA9, 0, 9},
                              {0xC4, 0, 13},
                              {0xE0, 0, 1},
                              {0xE6, 0, 1}})
            row(0, e[0], e[1], e[2]);
        for (const auto &e : {std::array<int, 3>{0x34, 2, 6},
                              {0x3D, 1, 7},
                              {0x3E, 1, 9},
                              {0xAE, 2, 5},
                              {0xAF, 1, 9},
                              {0xB0, 2, 9},
                              {0xB1, 2, 10},
                              {0xBC, 2, 5},
                              {0xCE, 2, 6},
                              {0xD5, 2, 6},
                              {0xDD, 2, 8},
                              {0xE0, 2, 8},
                              {0x33, 0, 8},
                              {0x3F, 0, 8},
                              {0xE3, 0, 1},
                              {0xE6, 0, 13}})
            row(1, e[0], e[1], e[2]);
        row(2, 0x1F, 0, 10);
        row(2, 0x00, 0, 13);
        row(3, 0x74, 0, 9);
        row(3, 0xE6, 0, 13);
        row(4, 0x30, 0, 10);
        row(5, 0x96, 0, 12);
        row(6, 0xB3, 0, 11);
        row(6, 0xD1, 0, 13);
    }
    void gameWidths()
    {
        QFETCH(int, table);
        QFETCH(int, code);
        QFETCH(int, offsetOf);
        QFETCH(int, advanceOf);
        QCOMPARE(offset(table, code), offsetOf);
        QCOMPARE(advance(table, code), advanceOf);
    }

    void onlyListedCodesHaveOffsets()
    {
        const QList<int> western{0x02, 0x08, 0x09, 0x0C, 0x0E, 0x11, 0x1A, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64};
        // 0xDE and 0xDF appear here but not in gameWidths_data, so for these two only a nonzero
        // offset is required, not its value.
        const QList<int> japanese{0x34, 0x3D, 0x3E, 0xAE, 0xAF, 0xB0, 0xB1, 0xBC, 0xCE, 0xD5, 0xDD, 0xDE, 0xDF, 0xE0};
        for (int table = 0; table < 7; ++table)
            for (int code = 0; code < 256; ++code) {
                // The loop covers all 256 codes of each table, so an offset on an unlisted code
                // fails just as a missing one does.
                const bool listed = (table == 0 && western.contains(code)) || (table == 1 && japanese.contains(code));
                QCOMPARE(offset(table, code) != 0, listed);
            }
    }

    void keySheet()
    {
        const QImage keys(QStringLiteral(":/images/keys.png"));
        QCOMPARE(keys.size(), QSize(64, 16));
        QCOMPARE(keys.colorCount(), 8);
        // Eight colours need three bits, and PNG has no such depth, so four is the smallest that
        // fits.
        QCOMPARE(pngDepthAndType(QStringLiteral(":/images/keys.png")), qMakePair(4, 3));
        QCOMPARE(qAlpha(keys.color(7)), 0);
        // Each icon is a round button: its corners are clear, its middle is not.
        for (int n = 0; n < 4; ++n) {
            // The four icons lie side by side, 16 pixels each, and index 7 is the transparent
            // colour. Icon 1, for example, is tested at (16, 0), (31, 15) and (24, 8).
            QCOMPARE(keys.pixelIndex(16 * n, 0), 7);
            QCOMPARE(keys.pixelIndex(16 * n + 15, 15), 7);
            QVERIFY(keys.pixelIndex(16 * n + 8, 8) != 7);
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(tst_TextPreviewFont)
#include "tst_TextPreviewFont.moc"

/*
 * Tests the TextPreview widget: the box and page offsets it measures, the pictures it draws, the
 * mouse drag of its window, and the timer behind blinking and colour cycling. Texts are byte
 * strings of character and control codes; the data slots pair them with expected measurements or
 * with a list of glyphs, from which expectedPage() builds a picture that is compared pixel by
 * pixel with the one from draw(). init() gives each test and each data row a new preview and
 * western text. The settings, the encoded names and the two animation phases outlive a preview, so
 * a test that depends on them sets, records or restores them itself.
 */
#include "data/Config.h"
#include "data/Data.h"
#include "support/TempAppDir.h"
#include "text_ui/TextPreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Takes plain ints because codes above 0x7F would be narrowing errors in a list of signed char,
// and because a zero byte, which is an ordinary code here, would end a C string.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// Narrows the arguments to the record's 16-bit fields: x and y are signed, so a window may start
// left of or above the page, while w and h are unsigned and reach 65535. The mark 0x50 differs
// from the 0xFF that currentWindow() returns when there is no window, so a test can tell the two
// apart.
TextWindow window(int x, int y, int w, int h)
{
    TextWindow record;
    record.x = qint16(x);
    record.y = qint16(y);
    record.w = quint16(w);
    record.h = quint16(h);
    record.mark = 0x50;
    return record;
}

// Delivers the event directly and synchronously, so its effects can be checked on the next line,
// and positions outside the widget, as in the drag limit rows, still reach it. `button` is the one
// that changed, which is none for a move; `buttons` are those held down.
void mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// What the frame holds at (x, y) of a w x h window: a grey, -1 for an untouched corner pixel, -2 for
// the body.
int expectedFrame(int x, int y, int w, int h)
{
    // Rows and columns fall into eight classes: the three outer lines, the inside, the four last lines.
    const auto cls = [](int v, int size) {
        // Example for size 16: 0, 1 and 2 are their own classes, 3 to 11 are class 3, and 12 to 15
        // become 4 to 7, as 8 - (16 - 12) = 4. At size 8 each class occurs exactly once.
        if (v < 3)
            return v;
        if (v <= size - 5)
            return 3;
        return 8 - (size - v);
    };
    // Indexed by row class, then by column class. The body lies where both are 3 or 4, so it spans
    // pixels 3 to size - 4 in each direction.
    static const int table[8][8] = {
        {-1, -1, 148, 148, 148, 74, -1, -1},    {-1, 123, 222, 222, 222, 148, 49, -1},
        {123, 198, 123, 74, 148, 198, 123, 49}, {123, 198, 49, -2, -2, 123, 198, 49},
        {123, 198, 123, -2, -2, 123, 198, 49},  {49, 123, 198, 148, 148, 198, 123, 49},
        {-1, 49, 148, 222, 222, 148, 49, -1},   {-1, -1, 74, 74, 74, 74, -1, -1},
    };
    return table[cls(y, h)][cls(x, w)];
}

// One thing drawn on a page: glyph `code` of character table `table` in text colour `colour`, or
// button icon `code` when `table` is -1, at (x, y) inside the window.
struct Glyph
{
    // For an icon `colour` is not used: expectedPage() draws it as it is in the key sheet.
    int table, code, x, y, colour;
};
using Glyphs = QList<Glyph>;

// The eight text colours: letter and shadow.
const QRgb letters[8] = {0xFF6A6A6A, 0xFF0062BD, 0xFFBD0000, 0xFFE600E6,
                         0xFF5AE67B, 0xFF00E6E6, 0xFFE6E600, 0xFFE6E6E6};
// Shares its index with `letters`: the two values of one text colour go into entries 0 and 1 of a
// glyph's colour table.
const QRgb shadows[8] = {0xFF080808, 0xFF000818, 0xFF180000, 0xFF200020,
                         0xFF082010, 0xFF002020, 0xFF202000, 0xFF202020};

// Has the size of the widget. Actual and expected pictures both start from this page, so they
// share format and background, and a difference can come only from what was drawn.
QImage blackPage()
{
    QImage image(320, 224, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

// The window's corner colours when the settings hold none: top left, top right, bottom left, bottom right.
const QRgb defaultCorners[4] = {0xff0058b0, 0xff000050, 0xff000080, 0xff000020};

// The page as it should come out: the window in the given corner colours, then the glyphs taken
// straight from the sheet.
QImage expectedPage(QSize box, const Glyphs &glyphs, QPoint origin = QPoint(0, 0), const QRgb *corners = defaultCorners)
{
    // Both sheets are read here independently of the widget, so a wrong cell, offset or colour in
    // its drawing shows up as a difference.
    const QImage sheet(QStringLiteral(":/images/font.png"));
    const QImage keys(QStringLiteral(":/images/keys.png"));
    // First cell of each character table in a sheet with 21 cells a row. The starts are multiples
    // of 21, so a table begins on a row of its own: table 2, at 462, begins on row 22.
    static const int starts[7] = {0, 231, 462, 672, 903, 1113, 1323};
    QImage image = blackPage();
    QPainter painter(&image);
    painter.translate(origin);
    // The frame comes from the function under test, so these pictures check its place, size and
    // colours but not its shape. The shape is checked in frame() against the table in
    // expectedFrame().
    TextPreview::drawWindow(&painter, box.width(), box.height(), corners[0], corners[1], corners[2], corners[3]);
    for (const Glyph &g : glyphs) {
        if (g.table < 0) {
            // The icons are 16 x 16 and stand side by side in one row, so the code is the column.
            painter.drawImage(g.x, g.y, keys.copy(16 * g.code, 0, 16, 16));
            continue;
        }
        const int cell = starts[g.table] + g.code;
        // Code 0x21 of table 0 is cell 33: column 33 % 21 = 12 and row 33 / 21 = 1, hence the
        // square at (144, 12).
        QImage glyph = sheet.copy(12 * (cell % 21), 12 * (cell / 21), 12, 12);
        // The copy is still an indexed image, so a new colour table recolours it without touching
        // its pixels: index 0 is the letter, 1 the shadow, and 2 is fully transparent and lets the
        // window body show through.
        glyph.setColorTable({letters[g.colour], shadows[g.colour], 0});
        painter.drawImage(g.x, g.y, glyph);
    }
    return image;
}

// Where two pictures differ first, for the failure message.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Scans row by row, so the topmost differing pixel is reported, in page coordinates rather
    // than window ones. The bounds come from `actual`, so `expected` must be at least as large. An
    // empty result means that no pixel differs.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return QString();
}

} // namespace

// Lets Glyphs be a column type for addColumn() and QFETCH. The macro specialises a Qt template and
// so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Glyphs)

class tst_TextPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_appDir;
    // Replaced before each test and each data row, so page, window and box start afresh.
    std::unique_ptr<TextPreview> m_preview;

    static int maxW(const TextPreview &p) { return p.maxW; }
    static int maxH(const TextPreview &p) { return p.maxH; }
    static QList<int> pagePos(const TextPreview &p) { return p.pagePos; }
    static const QList<QByteArray> &names() { return TextPreview::names; }
    static int nameWidthOf(int i) { return TextPreview::namesWidth[i]; }
    static bool acceptMove(const TextPreview &p) { return p.acceptMove; }
    // For tests that place or drag a window without painting. A paint would overwrite these values
    // with the size of the current window, as textInAWindow() shows.
    static void setBox(TextPreview &p, int w, int h)
    {
        p.maxW = w;
        p.maxH = h;
    }
    static void setCurrentWin(TextPreview &p, int win) { p.currentWin = win; }
    static int currentWin(const TextPreview &p) { return p.currentWin; }

    // Draws the current page on a black picture, as a paint does.
    static QImage draw(TextPreview &p, bool *animated = nullptr)
    {
        QImage image = blackPage();
        QPainter painter(&image);
        // The result tells whether the part that was drawn animates; an animation code behind the
        // point where drawing stops does not count.
        const bool result = p.drawTextArea(&painter);
        if (animated != nullptr)
            *animated = result;
        return image;
    }
    // Does by hand what one timer tick does for this preview, so the animation tests need not
    // wait. The slot is looked up by name at run time: renaming it would break these tests without
    // a compile error.
    static void tick(TextPreview &p) { QMetaObject::invokeMethod(&p, "animate", Qt::DirectConnection); }
    // This and blinkPhase() return references to statics shared by all previews, so a test can set
    // the phase it starts from. The values carry over from one test to the next.
    static int &step() { return TextPreview::multicolourStep; }
    static bool &blinkPhase() { return TextPreview::blink; }

private slots:
    void initTestCase()
    {
        // The temporary directory comes first, so that the settings set up on the next line are
        // the test's own.
        m_appDir = std::make_unique<TempAppDir>();
        Config::set();
        // Has to come before the first preview is made below, since that is when the names are
        // encoded.
        Data::fillBuiltInLists();
        // The first preview of the process encodes the names, in the western table whatever the
        // setting says, and without writing the setting (a value put back would come back a bool).
        Config::setValue(Config::jp_txt, QStringLiteral("yes"));
        m_preview = std::make_unique<TextPreview>();
        QCOMPARE(Config::value(Config::jp_txt), QVariant(QStringLiteral("yes")));
        // Every picture below compares glyphs: the sheet must be there.
        QVERIFY(!QImage(QStringLiteral(":/images/font.png")).isNull());
    }
    void cleanupTestCase()
    {
        // Undoes initTestCase() in reverse: the preview goes while the settings still exist, and
        // the settings while their directory still exists.
        m_preview.reset();
        Config::remove();
        m_appDir.reset();
    }
    void init()
    {
        // The setting is shared by the whole process, so a row that switched to Japanese text
        // would otherwise change the tests after it.
        Config::setValue(Config::jp_txt, false);
        m_preview = std::make_unique<TextPreview>();
    }

    // A letter's code is its Latin-1 value less 0x20: C is 0x43 and becomes 0x23, l is 0x6C and
    // becomes 0x4C. This holds although the setting was "yes" when the names were encoded.
    void namesEncodedOnceInTheWesternTable()
    {
        QCOMPARE(names().size(), 12);
        // "Clad": C l a d.
        QCOMPARE(names().at(0), bytes({0x23, 0x4C, 0x41, 0x44}));
        // The four letters advance by 8, 3, 7 and 7 pixels; the "name" row of glyphs_data() shows
        // the same steps as x positions 8, 16, 19, 26 and 33.
        QCOMPARE(nameWidthOf(0), 25);
        QCOMPARE(TextPreview::nameWidth(names().at(0)), 25);
        QCOMPARE(TextPreview::nameWidth(QByteArray()), 0);
        // Here 0xE0 and 0xFF add nothing, which leaves the 8 pixels of the first letter. In a text
        // the same 0xE0 is 30 pixels wide.
        QCOMPARE(TextPreview::nameWidth(bytes({0x23, 0xE0, 0xFF})), 8);
        // The last three are the party members, not Data's own names.
        QCOMPARE(names().at(9), bytes({0x2D, 0x45, 0x4D, 0x42, 0x52, 0x45, 0x00, 0x11}));
        QCOMPARE(Data::charNames.at(9), QStringLiteral("Jeune Clad"));
        // The list is static, so another constructor run must not append the twelve names again.
        TextPreview second;
        QCOMPARE(names().size(), 12);
    }

    // An empty preview still counts one page and numbers it 1, whereas the window number is 0 when
    // the list is empty. Tests that read a window must therefore expect the zeroed record with
    // mark 0xFF.
    void constructionState()
    {
        QCOMPARE(m_preview->size(), QSize(320, 224));
        QCOMPARE(m_preview->pageCount(), 1);
        QCOMPARE(m_preview->currentPageNumber(), 1);
        QCOMPARE(m_preview->winCount(), 0);
        QCOMPARE(m_preview->currentWinNumber(), 0);
        const TextWindow none = m_preview->currentWindow();
        QCOMPARE(none.mark, quint8(0xFF));
        QCOMPARE(none.x, qint16(0));
        QCOMPARE(none.y, qint16(0));
        QCOMPARE(none.w, quint16(0));
        QCOMPARE(none.h, quint16(0));
    }

    // The width is the widest line plus 18, and the height is 16 for each line plus 6: one letter
    // of 9 pixels gives 27 x 22, and two lines give a height of 38. `pages` holds the byte offset
    // at which each page begins.
    void layout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("jp");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("pages");
        const QList<int> one{0};
        QTest::newRow("empty") << QByteArray() << false << 18 << 22 << one;
        // 0xFF ends the text, so neither the letter nor the page break behind it is counted.
        QTest::newRow("end first") << bytes({0xFF, 0x21, 0xE8}) << false << 18 << 22 << one;
        QTest::newRow("A") << bytes({0x21}) << false << 27 << 22 << one;
        QTest::newRow("two pages") << bytes({0x21, 0xE7, 0x21, 0xE8, 0x21, 0x21}) << false << 36 << 38
                                   << QList<int>{0, 4};
        // A break at the very end still opens what follows it: a second, empty line here, and in
        // the next row an empty page whose offset 2 equals the length of the text.
        QTest::newRow("last line break") << bytes({0x21, 0xE7}) << false << 27 << 38 << one;
        QTest::newRow("last page break") << bytes({0x21, 0xE8}) << false << 27 << 22 << QList<int>{0, 2};
        // Each 0xE8 is the argument of the code before it and must be skipped with it. Reading it
        // as a code of its own would add pages that do not exist.
        QTest::newRow("arguments start no page")
            << bytes({0xFE, 0xE8, 0xFA, 0xE8, 0xFE, 0xDD, 0xE8, 0xFE, 0xFF}) << false << 18 << 22 << one;
        QTest::newRow("pairs") << bytes({0xE2, 0xE3, 0xE4}) << false << 18 + 11 + 17 + 19 << 22 << one;
        // 0xFE 0xE9 turns fixed width on. A cell is 13 pixels, and each of these three codes
        // stands for two glyphs, so it takes 26 instead of 11, 17 or 19.
        QTest::newRow("fixed pairs") << bytes({0xFE, 0xE9, 0xE2, 0xE3, 0xE4}) << false << 18 + 3 * 26 << 22 << one;
        QTest::newRow("pairs jp") << bytes({0xE3}) << true << 18 + 1 << 22 << one;
        // 0xE0 takes 30 pixels and 0xE1 takes 12. In fixed width they become 10 and 4 cells, 130 +
        // 52 = 182.
        QTest::newRow("choice tab") << bytes({0xE0, 0xE1}) << false << 18 + 42 << 22 << one;
        QTest::newRow("fixed choice tab") << bytes({0xFE, 0xE9, 0xE0, 0xE1}) << false << 18 + 182 << 22 << one;
        QTest::newRow("vars") << bytes({0xFE, 0xDE, 0xFE, 0xE1}) << false << 18 + 8 + 20 << 22 << one;
        QTest::newRow("vars jp") << bytes({0xFE, 0xDF, 0xFE, 0xE1}) << true << 18 + 8 + 20 << 22 << one;
        QTest::newRow("fixed vars") << bytes({0xFE, 0xE9, 0xFE, 0xDE, 0xFE, 0xE1}) << false << 18 + 13 + 65 << 22
                                    << one;
        QTest::newRow("fixed letters") << bytes({0xFE, 0xE9, 0x21, 0x21}) << false << 44 << 22 << one;
        // A page break does not end fixed width: the letter on the second page still measures 13,
        // and 18 + 13 = 31.
        QTest::newRow("fixed across pages") << bytes({0xFE, 0xE9, 0xE8, 0x22}) << false << 31 << 22 << QList<int>{0, 3};
        QTest::newRow("name") << bytes({0xEA}) << false << 18 + 25 << 22 << one;
        QTest::newRow("name jp") << bytes({0xEA}) << true << 18 + 25 << 22 << one;
        QTest::newRow("fixed name") << bytes({0xFE, 0xE9, 0xEA}) << false << 18 + 52 << 22 << one;
        // An icon takes 17 pixels both before and after fixed width is turned on, so the two add
        // 34.
        QTest::newRow("buttons") << bytes({0xF6, 0xFE, 0xE9, 0xF9}) << false << 18 + 34 << 22 << one;
        // In western text 0xFA 0x05 takes a single pixel and the other three pairs take none. With
        // fixed width on, as in the next row, 0xFA 0x05 fills a cell of 13.
        QTest::newRow("pages west") << bytes({0xFA, 0x05, 0xFA, 0xD2, 0xFB, 0x05, 0xFE, 0x05}) << false << 19 << 22
                                    << one;
        QTest::newRow("fixed FA") << bytes({0xFE, 0xE9, 0xFA, 0x05}) << false << 31 << 22 << one;
        QTest::newRow("pages jp") << bytes({0xFB, 0x05, 0xFB, 0x74}) << true << 18 + 13 + 9 << 22 << one;
        // In this row and the next two the text stops in the middle of a code. The incomplete code
        // adds no width, so the box stays at the 27 of the one letter.
        QTest::newRow("lone lead") << bytes({0x21, 0xFA}) << false << 27 << 22 << one;
        QTest::newRow("cut pause") << bytes({0x21, 0xFE, 0xDD}) << false << 27 << 22 << one;
        QTest::newRow("cut memory") << bytes({0x21, 0xFE, 0xE2, 1, 2, 3}) << false << 27 << 22 << one;
        QByteArray wide(40, char(0xE0));
        // Forty codes of 30 pixels would need 1200; the width is capped at 322.
        QTest::newRow("widest") << wide << false << 322 << 22 << one;
        // Thirteen breaks make fourteen lines, 22 + 13 * 16 = 230, which is capped at 226. One
        // break less gives 214 and stays below the cap.
        QTest::newRow("tallest") << QByteArray(13, char(0xE7)) << false << 18 << 226 << one;
        QTest::newRow("twelve lines") << QByteArray(12, char(0xE7)) << false << 18 << 214 << one;
        // Width and height are maxima over all pages and may come from different ones: 54 from the
        // three lines of the first page, 45 from the three letters of the second.
        QTest::newRow("tall then wide") << bytes({0xE7, 0xE7, 0xE8, 0x21, 0x21, 0x21}) << false << 45 << 54
                                        << QList<int>{0, 3};
    }
    void layout()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, jp);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<int>, pages);
        // Must precede setText(), which measures with the setting as it is at that moment.
        Config::setValue(Config::jp_txt, jp);
        m_preview->setText(text);
        QCOMPARE(maxW(*m_preview), width);
        QCOMPARE(maxH(*m_preview), height);
        QCOMPARE(pagePos(*m_preview), pages);
    }

    // A changed setting takes effect at the next layoutText(): 0xE0 shrinks from 30 pixels to 10
    // in Japanese text. The stored name widths stay as they are, because the names are encoded
    // once per process.
    void layoutFollowsTheSetting()
    {
        m_preview->setText(bytes({0xE0}));
        QCOMPARE(maxW(*m_preview), 48);
        Config::setValue(Config::jp_txt, true);
        m_preview->layoutText();
        QCOMPARE(maxW(*m_preview), 18 + 10);
        QCOMPARE(nameWidthOf(0), 25);
    }

    void pages()
    {
        // 0xE8 and 0xE9 both end a page, which makes three pages here. prevPage() on the first and
        // nextPage() on the last leave the number alone.
        m_preview->setText(bytes({0x21, 0xE8, 0x21, 0xE9, 0x21}));
        QCOMPARE(m_preview->pageCount(), 3);
        m_preview->prevPage();
        QCOMPARE(m_preview->currentPageNumber(), 1);
        m_preview->nextPage();
        m_preview->nextPage();
        m_preview->nextPage();
        QCOMPARE(m_preview->currentPageNumber(), 3);
        // With false the page number is kept even when it lies beyond the new page count.
        // nextPage() then does nothing, and prevPage() goes down by one rather than jumping back
        // into range.
        m_preview->setText(bytes({0x21}), false);
        QCOMPARE(m_preview->currentPageNumber(), 3);
        QCOMPARE(m_preview->pageCount(), 1);
        m_preview->nextPage();
        QCOMPARE(m_preview->currentPageNumber(), 3);
        m_preview->prevPage();
        QCOMPARE(m_preview->currentPageNumber(), 2);
        m_preview->setText(bytes({0x21}), true);
        QCOMPARE(m_preview->currentPageNumber(), 1);
    }

    // Numbers shown to the user count from 1, the index inside from 0; an empty list gives number
    // 0 and index 0.
    void windows()
    {
        m_preview->setWindows({window(0, 0, 10, 10), window(1, 1, 10, 10), window(2, 2, 10, 10)}, false);
        QCOMPARE(m_preview->winCount(), 3);
        QCOMPARE(m_preview->currentWinNumber(), 1);
        m_preview->nextWin();
        m_preview->nextWin();
        m_preview->nextWin();
        QCOMPARE(m_preview->currentWinNumber(), 3);
        QCOMPARE(m_preview->currentWindow().x, qint16(2));
        // A shorter list brings the current window back into it.
        m_preview->setWindows({window(5, 5, 10, 10)}, false);
        QCOMPARE(m_preview->currentWinNumber(), 1);
        QCOMPARE(m_preview->currentWindow().x, qint16(5));
        m_preview->setWindows({}, false);
        QCOMPARE(m_preview->currentWinNumber(), 0);
        QCOMPARE(m_preview->currentWindow().mark, quint8(0xFF));
        // An index outside the list, however it came, reads as no window.
        setCurrentWin(*m_preview, 2);
        QCOMPARE(m_preview->currentWindow().mark, quint8(0xFF));
        // prevWin() steps down even though the list is empty, while nextWin() stays where it is
        // because no window follows.
        m_preview->prevWin();
        QCOMPARE(currentWin(*m_preview), 1);
        m_preview->nextWin();
        QCOMPARE(currentWin(*m_preview), 1);
        m_preview->resetCurrentWin();
        QCOMPARE(currentWin(*m_preview), 0);
    }

    // x is kept between 8 and 312 - box width, y between 8 and 223 - box height: a box of 200 x 50
    // gives the limits 112 and 173. If the box is too wide the lower limit wins, as 312 - 310 = 2
    // would put it left of 8.
    void clampedWinPos_data()
    {
        QTest::addColumn<int>("boxW");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("origin") << 200 << 0 << 0 << QPoint(8, 8);
        QTest::newRow("bottom right") << 200 << 150 << 200 << QPoint(112, 173);
        QTest::newRow("left bottom") << 200 << -40 << 300 << QPoint(8, 173);
        QTest::newRow("inside") << 200 << 100 << 60 << QPoint(100, 60);
        QTest::newRow("too wide") << 310 << 100 << 60 << QPoint(8, 60);
    }
    void clampedWinPos()
    {
        QFETCH(int, boxW);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPoint, expected);
        // The limits depend on this box and not on the record's own size, which is 1 x 1 in these
        // rows.
        setBox(*m_preview, boxW, 50);
        QCOMPARE(m_preview->clampedWinPos(window(x, y, 1, 1)), expected);
    }

    // 8 x 8 leaves a body of 2 x 2 pixels, and one pixel less in either direction draws nothing,
    // see frameTooSmallDrawsNothing(). The odd width of 41 checks that nothing relies on even
    // sizes.
    void frame_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("16x12") << QSize(16, 12);
        QTest::newRow("8x8") << QSize(8, 8);
        QTest::newRow("41x30") << QSize(41, 30);
    }
    void frame()
    {
        QFETCH(QSize, size);
        // A colour the frame does not use. The picture has a margin of 2 pixels on each side, so
        // drawing outside the window or in its cut corners would overwrite a marker pixel and be
        // found.
        const QRgb marker = qRgba(1, 2, 3, 4);
        QImage image(size.width() + 4, size.height() + 4, QImage::Format_ARGB32);
        image.fill(marker);
        const QRgb body = qRgb(10, 200, 30);
        {
            QPainter painter(&image);
            painter.translate(2, 2);
            // The same colour in all four corners makes the blend flat, so the body can be
            // compared with one value.
            TextPreview::drawWindow(&painter, size.width(), size.height(), body, body, body, body);
            // What it leaves set: the last grey, and the body's texture.
            QCOMPARE(painter.pen().color(), QColor(74, 74, 74));
            // A pen of width 0 is cosmetic: it draws lines one pixel wide whatever the painter's
            // scale.
            QCOMPARE(painter.pen().widthF(), 0.0);
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Back to window coordinates, undoing the translation by 2.
                const int wx = x - 2, wy = y - 2;
                const bool inside = wx >= 0 && wy >= 0 && wx < size.width() && wy < size.height();
                const int grey = inside ? expectedFrame(wx, wy, size.width(), size.height()) : -1;
                const QRgb expected = grey == -1 ? marker : grey == -2 ? body : qRgb(grey, grey, grey);
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("(%1, %2): %3").arg(wx).arg(wy).arg(image.pixel(x, y), 8, 16)));
            }
        }
    }

    // The painter is moved by (7, 5) so that a blend anchored to the picture instead of the window
    // would give other colours.
    void frameBlendsTheCorners()
    {
        const int w = 60, h = 40;
        const QRgb tl = qRgb(255, 0, 0), tr = qRgb(0, 255, 0), bl = qRgb(0, 0, 255), br = qRgb(255, 255, 255);
        QImage image(w + 10, h + 10, QImage::Format_ARGB32);
        image.fill(0);
        {
            QPainter painter(&image);
            painter.translate(7, 5);
            TextPreview::drawWindow(&painter, w, h, tl, tr, bl, br);
        }
        // The expected body is a 2 x 2 picture stretched smoothly over the whole window, border
        // included, and not over the body alone.
        QImage corners(2, 2, QImage::Format_ARGB32);
        corners.setPixel(0, 0, tl);
        corners.setPixel(1, 0, tr);
        corners.setPixel(0, 1, bl);
        corners.setPixel(1, 1, br);
        const QImage blend = corners.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Four of the points are the corner pixels of the body, from 3 to w - 4 and h - 4, where a
        // blend that is off by a pixel or has two corners swapped shows; the fifth lies inside.
        for (const QPoint p : {QPoint(3, 3), QPoint(w - 4, 3), QPoint(3, h - 4), QPoint(w - 4, h - 4), QPoint(30, 20)})
            QCOMPARE(image.pixel(p + QPoint(7, 5)), blend.pixel(p));
    }

    // Each size is one below the minimum of 8 in one direction and ample in the other, so both
    // checks are needed to leave the picture blank.
    void frameTooSmallDrawsNothing()
    {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(0);
        QPainter painter(&image);
        TextPreview::drawWindow(&painter, 7, 20, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff);
        TextPreview::drawWindow(&painter, 20, 7, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff);
        painter.end();
        QImage blank(20, 20, QImage::Format_ARGB32);
        blank.fill(0);
        QCOMPARE(image, blank);
    }

    // The window starts at (100, 60) and moves by the distance between press and move: (150, 80)
    // to (180, 90) gives (130, 70). The limits are those of clampedWinPos(), so a box of 100 x 50
    // stops at x 8 and 212 and at y 173.
    void drag_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("shift") << QPoint(150, 80) << QPoint(180, 90) << QPoint(130, 70);
        QTest::newRow("right limit") << QPoint(150, 80) << QPoint(350, 80) << QPoint(212, 60);
        QTest::newRow("left limit") << QPoint(150, 80) << QPoint(-50, 80) << QPoint(8, 60);
        QTest::newRow("bottom limit") << QPoint(150, 80) << QPoint(150, 280) << QPoint(100, 173);
        // This press and the next hit the first and the last pixel of the window. Right and bottom
        // edges are exclusive: (199, 109) is inside, while
        // dragNeedsAPressInsideWithTheLeftButton() shows that x 200 and y 110 are not.
        QTest::newRow("top left corner") << QPoint(100, 60) << QPoint(101, 61) << QPoint(101, 61);
        QTest::newRow("bottom right corner") << QPoint(199, 109) << QPoint(198, 108) << QPoint(99, 59);
    }
    void drag()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, move);
        QFETCH(QPoint, expected);
        m_preview->setWindows({window(100, 60, 100, 50)}, false);
        // The hit test and the limits use the box, which has to be set by hand as nothing has been
        // painted yet.
        setBox(*m_preview, 100, 50);
        QSignalSpy moved(m_preview.get(), &TextPreview::positionChanged);
        mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, press);
        QVERIFY(acceptMove(*m_preview));
        QCOMPARE(m_preview->cursor().shape(), Qt::ClosedHandCursor);
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, move);
        // One move gives exactly one signal, which carries the clamped position, and the window
        // record is updated to the same values with its mark untouched.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(0).toPoint(), expected);
        QCOMPARE(m_preview->currentWindow().x, qint16(expected.x()));
        QCOMPARE(m_preview->currentWindow().y, qint16(expected.y()));
        QCOMPARE(m_preview->currentWindow().mark, quint8(0x50));
        mouse(m_preview.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, move);
        QVERIFY(!acceptMove(*m_preview));
        QCOMPARE(m_preview->cursor().shape(), Qt::ArrowCursor);
    }

    void dragNeedsAPressInsideWithTheLeftButton()
    {
        m_preview->setWindows({window(100, 60, 100, 50)}, false);
        setBox(*m_preview, 100, 50);
        QSignalSpy moved(m_preview.get(), &TextPreview::positionChanged);
        // One pixel left of the window, one right of it and one below it. The move after each
        // press must be ignored although the left button is held.
        for (const QPoint miss : {QPoint(99, 60), QPoint(200, 60), QPoint(100, 110)}) {
            mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, miss);
            QVERIFY(!acceptMove(*m_preview));
            mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, miss + QPoint(5, 5));
        }
        // A right press inside starts nothing, and leaves the cursor alone.
        mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(150, 80));
        QVERIFY(!acceptMove(*m_preview));
        QCOMPARE(m_preview->cursor().shape(), Qt::ArrowCursor);
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(160, 90));
        // After a drag ended, a move with another button held moves nothing.
        mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(150, 80));
        mouse(m_preview.get(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(150, 80));
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(170, 90));
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(170, 90));
        // Covers all the moves above, and also shows that a press and release without a move in
        // between emits nothing.
        QCOMPARE(moved.size(), 0);
        QCOMPARE(m_preview->currentWindow().x, qint16(100));
    }

    // The distance is added to the stored x, not to a clamped one: -40 + 1 = -39, which is then
    // limited to 8. Starting from a clamped 8 would give 9.
    void dragFromOutsideTheLimits()
    {
        m_preview->setWindows({window(-40, 60, 100, 50)}, false);
        setBox(*m_preview, 100, 50);
        mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(50, 80));
        QVERIFY(acceptMove(*m_preview));
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(51, 80));
        QCOMPARE(m_preview->currentWindow().x, qint16(8));
    }

    void noWindowNoDrag()
    {
        QSignalSpy moved(m_preview.get(), &TextPreview::positionChanged);
        mouse(m_preview.get(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
        QVERIFY(!acceptMove(*m_preview));
        QCOMPARE(m_preview->cursor().shape(), Qt::ArrowCursor);
        mouse(m_preview.get(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(20, 20));
        QCOMPARE(moved.size(), 0);
    }

    // Positions are relative to the window. The first glyph of a page stands at (8, 6), a line
    // break goes back to x 8 and down by 16, and text begins in colour 7.
    void glyphs_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("jp");
        QTest::addColumn<Glyphs>("glyphs");
        QByteArray colours;
        Glyphs coloured;
        for (int c = 0; c < 8; ++c) {
            // 0xFE 0xD2 to 0xFE 0xD9 select colours 0 to 7. The codes take no width, so the
            // letters stay 9 pixels apart.
            colours += bytes({0xFE, 0xD2 + c, 0x21});
            coloured.append({0, 0x21, 8 + 9 * c, 6, c});
        }
        QTest::newRow("eight colours") << colours << false << coloured;
        QTest::newRow("line break") << bytes({0x21, 0xE7, 0x22}) << false
                                    << Glyphs{{0, 0x21, 8, 6, 7}, {0, 0x22, 8, 22, 7}};
        // A glyph may be set in from the pen: 0x02 is drawn at 10 while the pen is at 8, and its
        // whole advance of 10 puts the next glyph at 18.
        QTest::newRow("left offset") << bytes({0x02, 0x21}) << false
                                     << Glyphs{{0, 0x02, 10, 6, 7}, {0, 0x21, 18, 6, 7}};
        QTest::newRow("name") << bytes({0xEA, 0x21}) << false
                              << Glyphs{{0, 0x23, 8, 6, 7},
                                        {0, 0x4C, 16, 6, 7},
                                        {0, 0x41, 19, 6, 7},
                                        {0, 0x44, 26, 6, 7},
                                        {0, 0x21, 33, 6, 7}};
        // The names were encoded in the western table, so they are drawn from table 0 with their
        // western widths even when the text itself is Japanese.
        QTest::newRow("name in japanese text")
            << bytes({0xEA}) << true
            << Glyphs{{0, 0x23, 8, 6, 7}, {0, 0x4C, 16, 6, 7}, {0, 0x41, 19, 6, 7}, {0, 0x44, 26, 6, 7}};
        // The icon number is the code less 0xF6, so 0xF9 is icon 3. The 17 pixels of the first
        // icon put the letter at 8 + 17 = 25.
        QTest::newRow("buttons") << bytes({0xF6, 0x21, 0xF9}) << false
                                 << Glyphs{{-1, 0, 8, 6, 0}, {0, 0x21, 25, 6, 7}, {-1, 3, 34, 6, 0}};
        // Each of the three codes draws two glyphs of table 0. The closing letter at 55 = 8 + 11 +
        // 17 + 19 shows that drawing advances by the same widths that layout() measures.
        QTest::newRow("pairs") << bytes({0xE2, 0xE3, 0xE4, 0x21}) << false
                               << Glyphs{{0, 0x0C, 9, 6, 7},  {0, 0x00, 16, 6, 7}, {0, 0x0E, 20, 6, 7},
                                         {0, 0x02, 28, 6, 7}, {0, 0xA9, 36, 6, 7}, {0, 0x02, 47, 6, 7},
                                         {0, 0x21, 55, 6, 7}};
        QTest::newRow("choice and tab") << bytes({0xE0, 0x21, 0xE1, 0x21}) << false
                                        << Glyphs{{0, 0x21, 38, 6, 7}, {0, 0x21, 59, 6, 7}};
        // In fixed width the inset of 0x02 is dropped: it stands at 21, exactly one cell after the
        // first glyph. The ten cells of 0xE0 then lead from 47 to 177.
        QTest::newRow("fixed width") << bytes({0xFE, 0xE9, 0x00, 0x02, 0x21, 0xE0, 0x21}) << false
                                     << Glyphs{{0, 0x00, 8, 6, 7},
                                               {0, 0x02, 21, 6, 7},
                                               {0, 0x21, 34, 6, 7},
                                               {0, 0x21, 177, 6, 7}};
        // The same code switches fixed width off again: the first letter advances by 13, the
        // second by 9.
        QTest::newRow("fixed width off") << bytes({0xFE, 0xE9, 0x21, 0xFE, 0xE9, 0x21, 0x21}) << false
                                         << Glyphs{{0, 0x21, 8, 6, 7}, {0, 0x21, 21, 6, 7}, {0, 0x21, 30, 6, 7}};
        QTest::newRow("pages in western text")
            << bytes({0x21, 0xFA, 0x05, 0x21, 0xFA, 0xD2, 0x21, 0xFB, 0x05, 0xFE, 0x05, 0x21}) << false
            << Glyphs{{0, 0x21, 8, 6, 7}, {0, 0x21, 18, 6, 7}, {0, 0x21, 27, 6, 7}, {0, 0x21, 36, 6, 7}};
        // Each of the three codes draws one glyph 0x10. The step of 20 between the last two is
        // wider than the digit, so the next text does not directly follow it.
        QTest::newRow("variables as zero") << bytes({0xFE, 0xDE, 0xFE, 0xDF, 0xFE, 0xE1}) << false
                                           << Glyphs{{0, 0x10, 8, 6, 7}, {0, 0x10, 16, 6, 7}, {0, 0x10, 36, 6, 7}};
        // 0xFE 0xDD takes one argument byte and 0xFE 0xE2 four. These arguments include a letter,
        // both kinds of break and the end code, none of which may act, so just the two real
        // letters appear.
        QTest::newRow("arguments skipped")
            << bytes({0xFE, 0xDD, 0x21, 0x21, 0xFE, 0xE2, 0x21, 0xE7, 0xE8, 0xFF, 0x21, 0xFE, 0xDC, 0xFE, 0xE0})
            << false << Glyphs{{0, 0x21, 8, 6, 7}, {0, 0x21, 17, 6, 7}};
        // 0xE2 is an ordinary glyph of table 1 in Japanese text, not a pair as in western text,
        // while 0xE7 remains the line break.
        QTest::newRow("japanese") << bytes({0xE2, 0xE7, 0x00}) << true
                                  << Glyphs{{1, 0xE2, 8, 6, 7}, {1, 0x00, 8, 22, 7}};
        // The lead bytes 0xFA to 0xFE choose tables 2 to 6, and the next byte is the glyph. 0xFE
        // is a lead for 0x05 but a control code for 0xDE, which here draws a glyph of table 1.
        QTest::newRow("japanese pages") << bytes({0xFA, 0x10, 0xFE, 0xDE, 0xE7, 0xFB, 0x05, 0xFC, 0x05, 0xFD, 0x05,
                                                  0xFE, 0x05})
                                        << true
                                        << Glyphs{{2, 0x10, 8, 6, 7},   {1, 0x33, 21, 6, 7},  {3, 0x05, 8, 22, 7},
                                                  {4, 0x05, 21, 22, 7}, {5, 0x05, 34, 22, 7}, {6, 0x05, 47, 22, 7}};
        // The colour code has no letter after it and the last 0xFE has no second byte; neither may
        // draw anything.
        QTest::newRow("cut short") << bytes({0x21, 0xFE, 0xD4}).append(char(0xFE)) << false
                                   << Glyphs{{0, 0x21, 8, 6, 7}};
    }
    void glyphs()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, jp);
        QFETCH(Glyphs, glyphs);
        Config::setValue(Config::jp_txt, jp);
        m_preview->setText(text);
        // Starts as the opposite of the expected result, so the check at the end fails if drawing
        // does not report it.
        bool animated = true;
        const QImage actual = draw(*m_preview, &animated);
        // The box is taken from the preview itself, because layout() tests its size; here the
        // glyphs matter.
        const QImage expected = expectedPage(QSize(maxW(*m_preview), maxH(*m_preview)), glyphs);
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
        QVERIFY(!animated);
    }

    void nothingToDraw()
    {
        // Without a text not even a frame is drawn. A text that ends at once is different: it gets
        // an empty frame of the minimum size, 18 x 22.
        bool animated = true;
        QCOMPARE(draw(*m_preview, &animated), blackPage());
        QVERIFY(!animated);
        m_preview->setText(bytes({0xFF, 0x21}));
        QCOMPARE(draw(*m_preview), expectedPage(QSize(18, 22), {}));
    }

    void pageByPage()
    {
        // The pages begin at offsets 0, 2, 4 and 5, and 5 is the length of the text. They share
        // one box, so the frame keeps its size from page to page.
        m_preview->setText(bytes({0x21, 0xE8, 0x22, 0xE9, 0xE8}));
        const QSize box(maxW(*m_preview), maxH(*m_preview));
        QCOMPARE(draw(*m_preview), expectedPage(box, {{0, 0x21, 8, 6, 7}}));
        m_preview->nextPage();
        QCOMPARE(draw(*m_preview), expectedPage(box, {{0, 0x22, 8, 6, 7}}));
        // The third page starts on a page end, the fourth at the end of the text: frames alone.
        m_preview->nextPage();
        QCOMPARE(draw(*m_preview), expectedPage(box, {}));
        m_preview->nextPage();
        QCOMPARE(m_preview->currentPageNumber(), 4);
        QCOMPARE(draw(*m_preview), expectedPage(box, {}));
        // A page past the text's end shows the first one.
        m_preview->setText(bytes({0x21, 0xE8, 0x22}), false);
        QCOMPARE(draw(*m_preview), expectedPage(QSize(maxW(*m_preview), maxH(*m_preview)), {{0, 0x21, 8, 6, 7}}));
    }

    void linesStopAtTheBottom()
    {
        QByteArray text;
        Glyphs glyphs;
        for (int line = 0; line < 15; ++line) {
            text += bytes({0x21, 0xE7});
            if (line < 13)
                glyphs.append({0, 0x21, 8, 6 + 16 * line, 7});
        }
        text += bytes({0xFE, 0xDA});
        m_preview->setText(text);
        QCOMPARE(maxH(*m_preview), 226);
        bool animated = true;
        QCOMPARE(draw(*m_preview, &animated), expectedPage(QSize(maxW(*m_preview), 226), glyphs));
        // The blink code lies past where the walk stopped.
        QVERIFY(!animated);
    }

    void textInAWindow()
    {
        m_preview->setText(bytes({0x21, 0x21, 0x21, 0x21}));
        m_preview->setWindows({window(100, 60, 40, 60)}, false);
        // The fourth letter would run from 35 to 44 in a window 40 wide, so it goes to the next
        // line although the text holds no break.
        const QImage expected = expectedPage(
            QSize(40, 60), {{0, 0x21, 8, 6, 7}, {0, 0x21, 17, 6, 7}, {0, 0x21, 26, 6, 7}, {0, 0x21, 8, 22, 7}},
            QPoint(100, 60));
        const QImage actual = draw(*m_preview);
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
        // The box takes the window's size and keeps it for the placement.
        QCOMPARE(maxW(*m_preview), 40);
        QCOMPARE(maxH(*m_preview), 60);
    }

    // The body takes the four corner colours of the settings at every paint, stored as the settings
    // dialog stores them (unsigned, most above the largest int) or as the file gives them back.
    void bodyTakesTheSettingsColours()
    {
        // In the same order as `corners` and as the arguments of drawWindow(): top left, top
        // right, bottom left, bottom right.
        const char *const keys[4] = {Config::windowColorTopLeft, Config::windowColorTopRight,
                                     Config::windowColorBottomLeft, Config::windowColorBottomRight};
        const QRgb corners[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        for (int i = 0; i < 4; ++i)
            Config::setColorValue(QString::fromLatin1(keys[i]), corners[i]);
        m_preview->setText(bytes({0x21}));
        const QSize box(maxW(*m_preview), maxH(*m_preview));
        QImage actual = draw(*m_preview);
        QImage expected = expectedPage(box, {{0, 0x21, 8, 6, 7}}, QPoint(0, 0), corners);
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
        // A colour changed since the layout shows at the next paint.
        const QRgb changed[4] = {0xFF102030, corners[1], corners[2], corners[3]};
        // Stored as a decimal string this time, and without a new setText(), so the colour has to
        // be converted and read during the paint.
        Config::setValue(QString::fromLatin1(keys[0]), QString::number(changed[0]));
        actual = draw(*m_preview);
        expected = expectedPage(box, {{0, 0x21, 8, 6, 7}}, QPoint(0, 0), changed);
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
        // init() does not reset the colours, and later pictures expect the default ones.
        for (int i = 0; i < 4; ++i)
            Config::setColorValue(QString::fromLatin1(keys[i]), defaultCorners[i]);
    }

    void windowSizesFromScriptsAreBounded()
    {
        m_preview->setText(bytes({0x21}));
        // The size is cut to the page, 320 x 224. The upper limits for the position then fall
        // below 8, so both coordinates become 8 and the frame runs off the right and bottom edges.
        m_preview->setWindows({window(-20, 3, 65535, 65535)}, false);
        QImage actual = draw(*m_preview);
        QImage expected = expectedPage(QSize(320, 224), {{0, 0x21, 8, 6, 7}}, QPoint(8, 8));
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
        // Too small for a frame: the letter alone, on the next line since it cannot fit.
        m_preview->setText(bytes({0x21}));
        m_preview->setWindows({window(50, 50, 5, 7)}, false);
        actual = draw(*m_preview);
        QImage letterOnly = blackPage();
        {
            // Cell 33 of the sheet, the letter 0x21, in the default colour 7. It is drawn by hand
            // because expectedPage() has no way to state a window at (50, 50) with its text one
            // line down: 50 + 8 = 58 and 50 + 6 + 16 = 72.
            QImage glyph = QImage(QStringLiteral(":/images/font.png")).copy(12 * 12, 12, 12, 12);
            glyph.setColorTable({letters[7], shadows[7], 0});
            QPainter painter(&letterOnly);
            painter.drawImage(58, 72, glyph);
        }
        QVERIFY2(actual == letterOnly, qPrintable(firstDifference(actual, letterOnly)));
    }

    void blinking()
    {
        // True is the phase in which blinking letters show their own colour. It is set because
        // earlier ticks may have left either value. The second 0xFE 0xDA ends the blinking, so the
        // last letter stays unchanged.
        blinkPhase() = true;
        m_preview->setText(bytes({0xFE, 0xDA, 0x21, 0xFE, 0xDA, 0x22}));
        const QSize box(maxW(*m_preview), maxH(*m_preview));
        bool animated = false;
        QCOMPARE(draw(*m_preview, &animated), expectedPage(box, {{0, 0x21, 8, 6, 7}, {0, 0x22, 17, 6, 7}}));
        QVERIFY(animated);
        tick(*m_preview);
        // In the other phase the blinking letter takes colour 0, the grey; the letter after the
        // second code keeps colour 7.
        QCOMPARE(draw(*m_preview), expectedPage(box, {{0, 0x21, 8, 6, 0}, {0, 0x22, 17, 6, 7}}));
        // A colour met while the letters show grey shows once the phase turns.
        m_preview->setText(bytes({0xFE, 0xDA, 0xFE, 0xD4, 0x21}));
        const QSize small(maxW(*m_preview), maxH(*m_preview));
        QCOMPARE(draw(*m_preview), expectedPage(small, {{0, 0x21, 8, 6, 0}}));
        tick(*m_preview);
        QCOMPARE(draw(*m_preview), expectedPage(small, {{0, 0x21, 8, 6, 2}}));
    }

    void colourCycling()
    {
        // A cycling letter takes colour (step + its place in the run) % 8, so step 6 gives 6, 7
        // and 0. The second 0xFE 0xDB ends the cycling and the last letter returns to colour 7.
        step() = 6;
        m_preview->setText(bytes({0xFE, 0xDB, 0x21, 0x21, 0x21, 0xFE, 0xDB, 0x21}));
        const QSize box(maxW(*m_preview), maxH(*m_preview));
        bool animated = false;
        QCOMPARE(
            draw(*m_preview, &animated),
            expectedPage(box, {{0, 0x21, 8, 6, 6}, {0, 0x21, 17, 6, 7}, {0, 0x21, 26, 6, 0}, {0, 0x21, 35, 6, 7}}));
        QVERIFY(animated);
        // Each tick moves the colours one letter on.
        tick(*m_preview);
        QCOMPARE(step(), 5);
        QCOMPARE(
            draw(*m_preview),
            expectedPage(box, {{0, 0x21, 8, 6, 5}, {0, 0x21, 17, 6, 6}, {0, 0x21, 26, 6, 7}, {0, 0x21, 35, 6, 7}}));
        // The step counts down and wraps from 0 to 7, so it remains a valid index into the eight
        // colours.
        step() = 0;
        tick(*m_preview);
        QCOMPARE(step(), 7);
    }

    void timerRunsWhileThePageAnimates()
    {
        QTimer *timer = TextPreview::timer();
        // Made once, and gone with the application object rather than after it.
        QCOMPARE(TextPreview::timer(), timer);
        QCOMPARE(timer->parent(), QCoreApplication::instance());
        m_preview->setText(bytes({0x21, 0xFE, 0xDB, 0x21}));
        // grab() runs a real paint without showing the widget, and it is the paint that starts the
        // timer for an animated page or stops it for a plain one.
        m_preview->grab();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
        // A disabled preview greys the page and animates all the same.
        m_preview->setText(bytes({0x21, 0xFE, 0xDA, 0x21}));
        const QImage enabled = m_preview->grab().toImage();
        m_preview->setEnabled(false);
        const QImage disabled = m_preview->grab().toImage();
        QVERIFY(disabled != enabled);
        QVERIFY(timer->isActive());
        m_preview->setEnabled(true);
        m_preview->setText(bytes({0x21}));
        m_preview->grab();
        QVERIFY(!timer->isActive());
        m_preview->setText(QByteArray());
        // Converted because the grabbed picture may have another format than the black page it is
        // compared with.
        QCOMPARE(m_preview->grab().toImage().convertToFormat(QImage::Format_ARGB32), blackPage());
    }

    // The timer belongs to the application object, which stops it as it is about to quit.
    void timerStopsWhenTheApplicationQuits()
    {
        m_preview->setText(bytes({0xFE, 0xDA, 0x21}));
        m_preview->grab();
        QTimer *timer = TextPreview::timer();
        QVERIFY(timer->isActive());
        // Runs once the loop below has started; calling exit() before exec() would have no effect.
        // exec() returns the 0 passed here after the application has announced that it is
        // quitting.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timer->isActive());
    }

    void everyPreviewTicks()
    {
        // Together with the preview from init() two are alive, and both are driven by the one
        // shared timer.
        TextPreview second;
        QTimer *timer = TextPreview::timer();
        QSignalSpy ticks(timer, &QTimer::timeout);
        const int before = step();
        const bool phase = blinkPhase();
        timer->start(1);
        // Runs the event loop until a timeout is seen. More than one may have fired by then, so
        // the checks below use the count from the spy rather than 1.
        QVERIFY(ticks.wait());
        timer->stop();
        // Each tick steps the phases once for each of the two previews.
        const int steps = int(2 * ticks.size());
        // The step counts down, and % may give a negative remainder in C++, so 8 is added before
        // the second %: from 2 with 6 steps, -4 becomes 4.
        QCOMPARE(step(), ((before - steps) % 8 + 8) % 8);
        // Two previews flip the phase twice on each tick, so it ends as it began, however many
        // ticks there were.
        QCOMPARE(blinkPhase(), phase);
    }

    // Every cut of a text full of codes, under the sanitizers: nothing past the end is read.
    void truncatedTexts()
    {
        const QByteArray text = bytes({0x21, 0xFA, 0x10, 0xFB, 0x11, 0xFC, 0x12, 0xFD, 0x13, 0xFE, 0x14, 0xFE,
                                       0xDD, 0x05, 0xFE, 0xE2, 0x01, 0x02, 0x03, 0x00, 0xFE, 0xDA, 0xFE, 0xDB,
                                       0xEA, 0xF6, 0xE2, 0xE7, 0xFE, 0xE9, 0xE0, 0xE8, 0x21, 0xFE, 0xE1, 0xFE});
        // Both settings are needed because lead bytes and control codes are read differently in
        // western and Japanese text.
        for (bool jp : {false, true}) {
            Config::setValue(Config::jp_txt, jp);
            for (int size = 0; size <= text.size(); ++size) {
                // A copy of exactly `size` bytes: a read past it fails the byte array's bounds check.
                const QByteArray cut(text.constData(), size);
                m_preview->setText(cut);
                // Draws each page in turn; the last one is drawn after the loop, since nextPage()
                // cannot go beyond it.
                while (m_preview->currentPageNumber() < m_preview->pageCount()) {
                    draw(*m_preview);
                    m_preview->nextPage();
                }
                draw(*m_preview);
            }
        }
    }
};

// Supplies main() with a QApplication, which the widgets, grabs and event loops above need. The
// moc output is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(tst_TextPreview)
#include "tst_TextPreview.moc"

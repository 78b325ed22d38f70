/*
 * Checks a strip of colour swatches by the pixels it paints, the swatch index it gives for a
 * column, and the colour dialog it opens on a mouse release. The drawing tests build the expected
 * picture by hand and compare it whole with a grab of the widget. The red frame depends on the
 * real cursor, so those tests move the cursor first and skip where the platform refuses. Each test
 * makes its own strip, so no state passes from one to the next, but the cursor stays where the
 * last test left it.
 */
#include "models/ColorDisplay.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include <functional>

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Red = qRgb(255, 0, 0);

// Ten or more colours of their own, each with an alpha that the strip must not show.
QList<QRgb> swatches(int count)
{
    // Red rises and blue falls by 20 per index, so no two swatches look alike and a swapped or
    // shifted one shows up: index 0 gives (5, 100, 250), index 10 gives (205, 110, 50). Beyond 13
    // colours the channels would leave 0 to 255.
    QList<QRgb> colors;
    for (int i = 0; i < count; ++i)
        colors.append(qRgba(20 * i + 5, 100 + i, 250 - 20 * i, 30));
    return colors;
}

// What the strip shows with `colors` and the red frame on columns `hover` to `hover` + 10; pixels that
// no swatch covers keep `background`.
QImage expectedStrip(const QList<QRgb> &colors, int hover, QRgb background)
{
    // Ten swatches at a pitch of 10 columns, plus the closing line, make 101 columns. The format
    // must match that of drawn(), since images of different formats compare unequal.
    QImage image(101, 11, QImage::Format_RGB32);
    image.fill(background);
    // Neighbours share a border column: swatch 0 covers columns 0 to 10 and swatch 1 columns 10 to
    // 20. An eleventh swatch starts at column 100 and is cut there, leaving only a black line
    // where the tenth already ends.
    for (int i = 0; i < colors.size() && 10 * i <= 100; ++i) {
        for (int x = 10 * i; x <= qMin(10 * i + 10, 100); ++x) {
            for (int y = 0; y <= 10; ++y) {
                const bool line = x == 10 * i || x == 10 * i + 10 || y == 0 || y == 10;
                image.setPixel(x, y, line ? Black : (colors.at(i) | 0xFF000000));
            }
        }
    }
    // Drawn last, so that red replaces the black lines shared with the neighbouring swatches. The
    // bounds on x keep setPixel inside the image when a frame sticks out.
    for (int x = hover; x <= hover + 10; ++x) {
        for (int y = 0; y <= 10; ++y) {
            if ((x == hover || x == hover + 10 || y == 0 || y == 10) && x >= 0 && x <= 100)
                image.setPixel(x, y, Red);
        }
    }
    return image;
}

QImage drawn(QWidget &strip)
{
    // grab() paints the widget anew, so the picture reflects the cursor's position at the moment
    // of the call.
    return strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_ColorDisplay : public QObject
{
    Q_OBJECT
private slots:
    void swatchAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("swatch");
        QTest::newRow("first") << 3 << 10 << 0;
        // Column 100 is the closing line: with ten colours it still belongs to the last one, index
        // 9, while an eleventh colour takes it over.
        QTest::newRow("last column") << 100 << 10 << 9;
        QTest::newRow("eleven colours, last column") << 100 << 11 << 10;
        // A column slightly left of zero still counts as the first swatch; -10 is the first tested
        // column that gives -1.
        QTest::newRow("just left of the strip") << -5 << 10 << 0;
        QTest::newRow("far left of the strip") << -10 << 10 << -1;
        QTest::newRow("empty list") << 5 << 0 << -1;
    }
    void swatchAt()
    {
        QFETCH(int, x);
        QFETCH(int, count);
        QFETCH(int, swatch);
        QCOMPARE(ColorDisplay::swatchAt(x, count), swatch);
    }

    // Each colour fills the inside of its frame, opaque; the red frame stands on the column under the
    // cursor, wherever the cursor is, above or beside the strip too.
    void drawing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QPoint>("cursor"); // in the strip's coordinates
        QTest::addColumn<int>("hover");
        QTest::newRow("over the fifth swatch") << 10 << QPoint(45, 5) << 40;
        QTest::newRow("on the first column") << 10 << QPoint(0, 5) << 0;
        QTest::newRow("on the last column") << 10 << QPoint(100, 5) << 90;
        // Column 109 keeps the frame on the last swatch, at 90, where rounding down to a multiple
        // of 10 would put it at 100.
        QTest::newRow("just right of the strip") << 10 << QPoint(109, 5) << 90;
        QTest::newRow("30 pixels below") << 10 << QPoint(35, 40) << 30;
        QTest::newRow("above, just left of the strip") << 10 << QPoint(-5, -20) << 0;
        QTest::newRow("eleven colours: the eleventh unseen") << 11 << QPoint(55, 5) << 50;
        // The frame is not tied to the swatches: three of them end at column 30, yet a cursor at
        // 72 puts it at 70, over bare background.
        QTest::newRow("three colours") << 3 << QPoint(72, 5) << 70;
        QTest::newRow("empty list: the frame alone") << 0 << QPoint(35, 5) << 30;
    }
    void drawing()
    {
        QFETCH(int, count);
        QFETCH(QPoint, cursor);
        QFETCH(int, hover);
        ColorDisplay strip;
        // Leaves room on the screen for the cursor positions above and to the left of the strip,
        // such as (-5, -20).
        strip.move(200, 200);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        strip.setColors(swatches(count));
        QCursor::setPos(strip.mapToGlobal(cursor));
        if (QCursor::pos() != strip.mapToGlobal(cursor))
            QSKIP("the cursor cannot be moved on this platform");
        const QImage image = drawn(strip);
        QCOMPARE(image.size(), QSize(101, 11));
        const QRgb background = strip.palette().color(QPalette::Window).rgb();
        QCOMPARE(image, expectedStrip(swatches(count), hover, background));
    }

    // Moving over the strip, entering and leaving it repaint it, so that the frame follows the cursor.
    void hoverRepaints()
    {
        ColorDisplay strip;
        strip.setColors(swatches(10));
        strip.move(200, 200);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        const QRgb background = strip.palette().color(QPalette::Window).rgb();
        int paints = 0;
        QImage lastPaint;
        // Returns false from the filter so that the strip still handles its paint events; they are
        // counted, not swallowed.
        struct PaintCounter : QObject
        {
            std::function<void()> seen;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    seen();
                return false;
            }
        } counter;
        counter.seen = [&] { ++paints; };
        strip.installEventFilter(&counter);
        // The cursor moves first and any events it causes are run, then the count is zeroed, so
        // that only paints after the event sent by hand are counted. The wait is needed because a
        // repaint may be posted rather than done at once. A failed wait returns from this lambda
        // only, not from the test.
        const auto moveTo = [&](QPoint at, QEvent::Type type) {
            QCursor::setPos(strip.mapToGlobal(at));
            QCoreApplication::processEvents();
            paints = 0;
            if (type == QEvent::Enter) {
                QEnterEvent enter(at, at, strip.mapToGlobal(QPointF(at)));
                QApplication::sendEvent(&strip, &enter);
            } else if (type == QEvent::Leave) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(&strip, &leave);
            } else {
                QMouseEvent move(QEvent::MouseMove, QPointF(at), strip.mapToGlobal(QPointF(at)), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&strip, &move);
            }
            QTRY_VERIFY(paints > 0);
        };
        moveTo(QPoint(5, 5), QEvent::Enter);
        moveTo(QPoint(65, 5), QEvent::MouseMove);
        if (QCursor::pos() != strip.mapToGlobal(QPoint(65, 5)))
            QSKIP("the cursor cannot be moved on this platform");
        QCOMPARE(drawn(strip), expectedStrip(swatches(10), 60, background));
        moveTo(QPoint(35, 30), QEvent::Leave);
        // Not hidden when the cursor leaves: it stays on the cursor's column.
        QCOMPARE(drawn(strip), expectedStrip(swatches(10), 30, background));
        QVERIFY(strip.hasMouseTracking());
    }

    void choosesAColour_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void choosesAColour()
    {
        QFETCH(bool, accept);
        ColorDisplay strip;
        QCOMPARE(strip.size(), QSize(101, 11));
        QList<QRgb> colors(10, qRgba(10, 20, 30, 40));
        strip.setColors(colors);
        QColor initial;
        // Must exist before the release below, which opens the dialog and comes back only once it
        // is answered.
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<QColorDialog *>(w);
            initial = dialog->currentColor();
            dialog->setCurrentColor(QColor(200, 100, 50));
            accept ? dialog->accept() : dialog->reject();
        });
        QTest::mouseRelease(&strip, Qt::RightButton, Qt::NoModifier, QPoint(45, 5));
        // Column 45 lies in swatch 4, whose colour reaches the dialog without its alpha of 40.
        // Cancelling must leave the stored value untouched, alpha included.
        QCOMPARE(initial, QColor(10, 20, 30));
        QCOMPARE(strip.colors().at(4), accept ? qRgb(200, 100, 50) : qRgba(10, 20, 30, 40));
        QCOMPARE(colors.at(4), qRgba(10, 20, 30, 40)); // the caller's list is its own
        // Drawn with the new colour, or the old one made opaque.
        QCursor::setPos(strip.mapToGlobal(QPoint(5, 5)));
        const QImage image = drawn(strip);
        // Row 5 at columns 45 and 35 is the middle of swatches 4 and 3, clear of the frame lines;
        // the second shows that the neighbour kept its colour.
        QCOMPARE(image.pixel(45, 5), accept ? qRgb(200, 100, 50) : qRgb(10, 20, 30));
        QCOMPARE(image.pixel(35, 5), qRgb(10, 20, 30));
    }

    void releaseOutsideIgnored()
    {
        ColorDisplay strip;
        // Closes a dialog opened by mistake, so that the test fails on the count instead of
        // hanging.
        ModalAnswerer answer([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // no colours
        strip.setColors({qRgb(1, 1, 1)});
        // Uses -30 because a column such as -5 still counts as the first swatch.
        QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(-30, 5));
        QCOMPARE(answer.count(), 0);
        strip.repaint(); // an empty or short list paints without a fault
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the slots, each with
// the rows of its _data slot if it has one.
QTEST_MAIN(tst_ColorDisplay)
#include "tst_ColorDisplay.moc"

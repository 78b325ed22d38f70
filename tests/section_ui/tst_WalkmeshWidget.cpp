// Runs on a real display (xcb, under xvfb-run with Mesa): the view is drawn and read back.
#include "data/Config.h"
#include "section_ui/WalkmeshManager.h"
#include "section_ui/WalkmeshWidget.h"
#include "support/OpenGLTest.h"
#include "support/PlatformTestMain.h"
#include "support/TempAppDir.h"
#include "support/WalkmeshFixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <cmath>
#include <memory>

namespace {

struct Rgb
{
    int r, g, b;
};

// Each channel may be off by 2, which leaves room for rounding in the drawing; alpha isn't looked
// at. The dark shades at 128 stay well apart from the full ones at 255.
bool isColour(QRgb pixel, Rgb want)
{
    return qAbs(qRed(pixel) - want.r) <= 2 && qAbs(qGreen(pixel) - want.g) <= 2 && qAbs(qBlue(pixel) - want.b) <= 2;
}

// Whether a pixel of that colour lies within `reach` pixels of (x, y): a line at a pixel boundary
// may land on either side of it.
bool colourNear(const QImage &image, int x, int y, Rgb want, int reach = 2)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(x + dx, y + dy);
            // Points off the image are skipped, since QImage::pixel() has no valid answer for
            // them. A reach of 2 searches a square of 5 by 5 pixels.
            if (image.rect().contains(p) && isColour(image.pixel(p), want))
                return true;
        }
    }
    return false;
}

constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Blue{0, 0, 255}, DarkBlue{0, 0, 128}, Green{0, 255, 0},
    DarkGreen{0, 128, 0}, Red{255, 0, 0}, DarkRed{128, 0, 0};

// A wheel turned by `angleDelta` eighths of a degree, along x (a horizontal wheel) or y.
void wheel(QWidget *widget, QPoint angleDelta)
{
    const QPointF pos(10, 10);
    // The pixel delta is left empty, so the turn is carried by angleDelta alone. sendEvent()
    // delivers at once and takes no ownership, which is why the event may live on the stack.
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void wheel(QWidget *widget, int delta)
{
    wheel(widget, QPoint(0, delta));
}

void press(QWidget *widget, Qt::MouseButton button)
{
    const QPointF pos(10, 10);
    QMouseEvent event(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Draws the walkmesh view on a real display, reads pixels back to check axes, edges, turns and
// zoom, and checks that the dialog's sliders drive the view. Tests that look at a picture call
// shownView() and then grabFramebuffer(); several tests of stored values use a view that was never
// shown. They share one walkmesh, opened in initTestCase(), while init() and cleanup() renew the
// settings around each test.
class tst_WalkmeshWidget : public QObject
{
    Q_OBJECT

private:
    // A view shown on screen, its first frame drawn.
    std::unique_ptr<WalkmeshWidget> shownView(WalkmeshData *walkmesh)
    {
        auto view = std::make_unique<WalkmeshWidget>(walkmesh);
        view->show();
        // Without exposure there is no frame to read, so the caller gets null and has to check it
        // before use.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

private slots:
    void initTestCase()
    {
        CORVANE_NEED_OPENGL();
        // Half-way down and to the right: (2048, -2048) to (3072, -2048) to (2048, -1024).
        QVERIFY(WalkmeshFixture::open(m_walkmesh,
                                      {WalkmeshFixture::triangle(2048, -2048, 0, 3072, -2048, 0, 2048, -1024, 0)}));
    }
    void init()
    {
        m_appDir = std::make_unique<TempAppDir>();
        Config::set();
    }
    void cleanup()
    {
        Config::remove();
        m_appDir.reset();
    }

    void newView()
    {
        // The view is not shown here, so these values hold before anything is drawn. Equal minimum
        // and maximum sizes pin it to 640 by 480, on which the pixel positions in the other tests
        // rest.
        WalkmeshWidget view(&m_walkmesh);
        QCOMPARE(view.size(), QSize(640, 480));
        QCOMPARE(view.minimumSize(), QSize(640, 480));
        QCOMPARE(view.maximumSize(), QSize(640, 480));
        QCOMPARE(view.zoomValue(), 0.0);
        QCOMPARE(view.xRotation(), 0.0f);
        QCOMPARE(view.yRotation(), 0.0f);
        QCOMPARE(view.zRotation(), 0.0f);
    }

    void axesAndTriangleAtZeroAngles()
    {
        auto view = shownView(&m_walkmesh);
        QVERIFY(view);
        const QImage image = view->grabFramebuffer();
        QCOMPARE(image.size(), QSize(640, 480));
        // The picture's centre is pixel (320, 240), with 320 pixels to a unit across and 240 down.
        // A coordinate of 4096 is one unit, so x 2048 is 0.5 and lands on 320 + 160 = 480, and y
        // -2048 lands on 240 + 120 = 360. The triangle's corners are thus (480, 360), (560, 360)
        // and (480, 300). Bright colours mark the positive halves of the axes, dark ones the
        // negative halves.
        QVERIFY(colourNear(image, 600, 240, Blue));
        QVERIFY(colourNear(image, 40, 240, DarkBlue));
        QVERIFY(colourNear(image, 320, 40, Green));
        QVERIFY(colourNear(image, 320, 440, DarkGreen));
        QVERIFY(isColour(image.pixel(10, 10), Black));
        QVERIFY(isColour(image.pixel(600, 100), Black));
        // The triangle's edges in white, its inside black: x 0.5 to 0.75, y -0.5 to -0.25.
        QVERIFY(colourNear(image, 520, 360, White));     // the lower edge
        QVERIFY(colourNear(image, 480, 330, White));     // the left edge
        QVERIFY(colourNear(image, 520, 330, White));     // the slanted edge
        QVERIFY(isColour(image.pixel(495, 350), Black)); // inside
        QVERIFY(isColour(image.pixel(560, 300), Black)); // beyond the slanted edge
    }

    void unreadWalkmeshDrawsTheAxesAlone()
    {
        WalkmeshData unread;
        // The triangle is in the list but nothing was opened, so a view that went by the list
        // alone would draw it and fail below.
        unread.triangles = m_walkmesh.triangles;
        auto view = shownView(&unread);
        QVERIFY(view);
        const QImage image = view->grabFramebuffer();
        QVERIFY(colourNear(image, 600, 240, Blue));
        QVERIFY(!colourNear(image, 520, 360, White));
    }

    void rotations_data()
    {
        // A row gives three angles, a pixel and the colour expected near it. The pixels lie 280
        // across or 200 up or down from the centre, far out on one half of an axis, so the colour
        // tells which half was turned there.
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("z");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        // X by 90: the positive Z half points down, the negative one up.
        QTest::newRow("x 90, +z") << 90 << 0 << 0 << QPoint(320, 440) << 255 << 0 << 0;
        QTest::newRow("x 90, -z") << 90 << 0 << 0 << QPoint(320, 40) << 128 << 0 << 0;
        QTest::newRow("x 90, +x") << 90 << 0 << 0 << QPoint(600, 240) << 0 << 0 << 255;
        // X then Y by 90: the positive X half points up and the positive Z half right.
        QTest::newRow("x 90 y 90, +x") << 90 << 90 << 0 << QPoint(320, 40) << 0 << 0 << 255;
        QTest::newRow("x 90 y 90, +z") << 90 << 90 << 0 << QPoint(600, 240) << 255 << 0 << 0;
        // Z by 90: the positive X half points up, the positive Y half left.
        QTest::newRow("z 90, +x") << 0 << 0 << 90 << QPoint(320, 40) << 0 << 0 << 255;
        QTest::newRow("z 90, +y") << 0 << 0 << 90 << QPoint(40, 240) << 0 << 255 << 0;
        // 16 whole turns are no turn at all.
        QTest::newRow("x 5760") << 5760 << 0 << 0 << QPoint(320, 40) << 0 << 255 << 0;
    }

    void rotations()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, z);
        QFETCH(QPoint, at);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        auto view = shownView(&m_walkmesh);
        QVERIFY(view);
        const QImage before = view->grabFramebuffer();
        view->setXRotation(x);
        view->setYRotation(y);
        view->setZRotation(z);
        const QImage after = view->grabFramebuffer();
        QVERIFY(colourNear(after, at.x(), at.y(), Rgb{r, g, b}));
        // Sixteen turns of 360 bring back the opening picture, so this row can't be asked for a
        // difference.
        if (x != 5760)
            QVERIFY(after != before);
    }

    void zoomScalesThePicture()
    {
        // The scale doubles with every ten notches, counted from an origin that a middle click
        // moves: 2 to the power of (zoom - origin) / 10. The origin is 0 at first, so a zoom of
        // -10 gives 0.5. After a middle click zoom and origin are both -35, so the scale is 1.
        auto view = shownView(&m_walkmesh);
        QVERIFY(view);
        const QImage opening = view->grabFramebuffer();
        // Ten notches back: half the size. The X axis ends half-way, the triangle's corner at (0.25, -0.25).
        wheel(view.get(), -1200);
        QCOMPARE(view->zoomValue(), -10.0);
        QCOMPARE(view->zoomScale(), 0.5);
        const QImage half = view->grabFramebuffer();
        QVERIFY(colourNear(half, 440, 240, Blue));
        QVERIFY(!colourNear(half, 600, 240, Blue));
        QVERIFY(colourNear(half, 420, 300, White));
        QVERIFY(!colourNear(half, 520, 360, White));

        // The middle button brings the picture back as the view opened, whatever the zoom was, and
        // the wheel goes on from there.
        for (int notches : {-10, 25}) {
            // The first round goes from -10 to -20 before the click, the second from -35 to -10;
            // both must end on the same zoom and the same picture.
            wheel(view.get(), notches * 120);
            press(view.get(), Qt::MiddleButton);
            QCOMPARE(view->zoomValue(), -35.0);
            QCOMPARE(view->zoomScale(), 1.0);
            QCOMPARE(view->grabFramebuffer(), opening);
        }
        wheel(view.get(), 120);
        // One notch takes the zoom from -35 to -34, a tenth of a doubling.
        QCOMPARE(view->zoomScale(), std::exp2(0.1));
        // Eleven notches back lead from -34 to -45, ten below the origin, and so to the same
        // half-size picture as before.
        wheel(view.get(), -1320);
        QCOMPARE(view->zoomValue(), -45.0);
        QCOMPARE(view->zoomScale(), 0.5);
        QCOMPARE(view->grabFramebuffer(), half);
    }

    void rotationRange_data()
    {
        // Angles from 0 to 5760 are kept and others are brought in by whole multiples of 5760. The
        // upper end belongs to the range: 11520 becomes 5760, while -5760 becomes 0. -11521 leaves
        // -1 and so gives 5759; INT_MIN leaves -128 and gives 5760 - 128 = 5632.
        QTest::addColumn<int>("angle");
        QTest::addColumn<float>("stored");
        QTest::newRow("0") << 0 << 0.0f;
        QTest::newRow("360") << 360 << 360.0f;
        QTest::newRow("-1") << -1 << 5759.0f;
        QTest::newRow("-5760") << -5760 << 0.0f;
        QTest::newRow("-11521") << -11521 << 5759.0f;
        QTest::newRow("5760") << 5760 << 5760.0f;
        QTest::newRow("5761") << 5761 << 1.0f;
        QTest::newRow("11520") << 11520 << 5760.0f;
        QTest::newRow("11521") << 11521 << 1.0f;
        QTest::newRow("most negative") << INT_MIN << 5632.0f;
        QTest::newRow("most positive") << INT_MAX << 127.0f;
    }

    void rotationRange()
    {
        QFETCH(int, angle);
        QFETCH(float, stored);
        WalkmeshWidget view(&m_walkmesh);
        view.setXRotation(angle);
        view.setYRotation(angle);
        view.setZRotation(angle);
        QCOMPARE(view.xRotation(), stored);
        QCOMPARE(view.yRotation(), stored);
        QCOMPARE(view.zRotation(), stored);
    }

    void onlyAChangedAngleRedraws()
    {
        auto view = shownView(&m_walkmesh);
        QVERIFY(view);
        QSignalSpy frames(view.get(), &QOpenGLWidget::frameSwapped);
        // Frames still due from showing the window get 50 ms to arrive and are then cleared, so
        // that the counts below come from the setters.
        QTest::qWait(50);
        frames.clear();
        view->setXRotation(0);
        view->setYRotation(0);
        QTest::qWait(50);
        QCOMPARE(frames.count(), 0);
        view->setYRotation(30);
        QTRY_VERIFY(frames.count() > 0);
        frames.clear();
        view->setYRotation(30);
        // setZoom() counts 4096 units to a zoom of 1. It stores the value without asking for a
        // redraw, hence still no frames.
        view->setZoom(4096);
        QCOMPARE(view->zoomValue(), 1.0);
        QTest::qWait(50);
        QCOMPARE(frames.count(), 0);
    }

    void wheelAndButtons_data()
    {
        // A notch is 120, and a turn is cut towards zero to whole notches: 60 gives 0, and -239
        // gives -1 rather than -2.
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("zoom");
        QTest::newRow("one notch") << QList<int>({120}) << 1.0;
        QTest::newRow("one back") << QList<int>({-120}) << -1.0;
        QTest::newRow("half a notch") << QList<int>({60}) << 0.0;
        QTest::newRow("short of two back") << QList<int>({-239}) << -1.0;
        QTest::newRow("two at once") << QList<int>({240}) << 2.0;
        QTest::newRow("adding up") << QList<int>({120, 120, 120, -120}) << 2.0;
    }

    void wheelAndButtons()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(double, zoom);
        WalkmeshWidget view(&m_walkmesh);
        for (int delta : deltas)
            wheel(&view, delta);
        QCOMPARE(view.zoomValue(), zoom);
        // The left and right buttons must leave the zoom alone; the middle one sets it to -35
        // whatever the wheel has added up.
        press(&view, Qt::LeftButton);
        press(&view, Qt::RightButton);
        QCOMPARE(view.zoomValue(), zoom);
        press(&view, Qt::MiddleButton);
        QCOMPARE(view.zoomValue(), -35.0);
        view.setZoom(-2048);
        QCOMPARE(view.zoomValue(), -0.5);
    }

    // The wheel is read along whichever axis the event carries its turn: a horizontal wheel, or a
    // touchpad swiped sideways, zooms as a vertical one does; across both, the larger turn counts.
    void wheelAlongEitherAxis_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<double>("zoom");
        QTest::newRow("vertical") << QPoint(0, 240) << 2.0;
        QTest::newRow("horizontal") << QPoint(240, 0) << 2.0;
        QTest::newRow("horizontal, back") << QPoint(-120, 0) << -1.0;
        QTest::newRow("horizontal, under a notch") << QPoint(119, 0) << 0.0;
        // Size decides, not sign: 240 outweighs -120, so the vertical turn counts and gives 2. In
        // the next row -360 outweighs 120 and gives -3.
        QTest::newRow("mostly vertical") << QPoint(-120, 240) << 2.0;
        QTest::newRow("mostly horizontal") << QPoint(-360, 120) << -3.0;
    }
    void wheelAlongEitherAxis()
    {
        QFETCH(QPoint, delta);
        QFETCH(double, zoom);
        WalkmeshWidget view(&m_walkmesh);
        wheel(&view, delta);
        QCOMPARE(view.zoomValue(), zoom);
    }

    void dialogTurnsTheView()
    {
        // The list is implicitly shared, but a later write to the walkmesh's own list would detach
        // it and leave this copy as it was.
        const QList<Triangle> triangles = m_walkmesh.triangles;
        const qint32 position = m_walkmesh.cameraPosition[1];
        WalkmeshManager dialog(&m_walkmesh);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zones"));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        WalkmeshWidget *view = dialog.view();
        QVERIFY(view != nullptr);
        auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
        QVERIFY(layout != nullptr);
        QCOMPARE(layout->itemAtPosition(0, 0)->widget(), view);
        QCOMPARE(view->parentWidget(), &dialog);
        const char *names[3] = {"xSlider", "ySlider", "zSlider"};
        QSlider *sliders[3];
        for (int i = 0; i < 3; ++i) {
            sliders[i] = dialog.findChild<QSlider *>(QLatin1String(names[i]));
            QVERIFY(sliders[i] != nullptr);
            QCOMPARE(layout->itemAtPosition(0, i + 1)->widget(), sliders[i]);
            QCOMPARE(sliders[i]->orientation(), Qt::Vertical);
            QCOMPARE(sliders[i]->minimum(), 0);
            QCOMPARE(sliders[i]->maximum(), 360);
            QCOMPARE(sliders[i]->value(), 0);
        }

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage before = view->grabFramebuffer();
        // The slider's value reaches the view as degrees, unchanged. At 90 about X the positive Z
        // half points down, which puts red at (320, 440).
        sliders[0]->setValue(90);
        QCOMPARE(view->xRotation(), 90.0f);
        const QImage turned = view->grabFramebuffer();
        QVERIFY(turned != before);
        QVERIFY(colourNear(turned, 320, 440, Red));
        // 360 lies within the view's range, which goes up to 5760, so it is stored as it is and
        // not folded to 0.
        sliders[1]->setValue(360);
        QCOMPARE(view->yRotation(), 360.0f);
        sliders[2]->setValue(45);
        QCOMPARE(view->zRotation(), 45.0f);
        dialog.reject();

        // The dialog only shows: the walkmesh and its camera are as they were.
        QVERIFY(m_walkmesh.isOpen());
        QVERIFY(!m_walkmesh.isWalkmeshModified() && !m_walkmesh.isCameraModified());
        QCOMPARE(m_walkmesh.triangles.size(), triangles.size());
        QCOMPARE(m_walkmesh.triangles.first().vertices[1].x, triangles.first().vertices[1].x);
        QCOMPARE(m_walkmesh.cameraPosition[1], position);
    }

    void openGLSwitchedOff()
    {
        // The other tests draw on this display, so here the setting alone makes the dialog do
        // without a view. It is written before the dialog is built.
        Config::setValue(Config::OpenGL, false);
        WalkmeshManager dialog(&m_walkmesh);
        QVERIFY(dialog.view() == nullptr);
        QVERIFY(dialog.findChild<QOpenGLWidget *>() == nullptr);
        auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
        QWidget *cell = layout->itemAtPosition(0, 0)->widget();
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->metaObject(), &QWidget::staticMetaObject);
        // With no view to turn, moving a slider must pass without a null pointer being followed.
        dialog.findChild<QSlider *>(QStringLiteral("xSlider"))->setValue(90);
    }

private:
    // Lent by pointer to the views and dialogs, so it has to outlive them; a test that changed it
    // would change what later ones see.
    WalkmeshData m_walkmesh;
    std::unique_ptr<TempAppDir> m_appDir;
};

int main(int argc, char *argv[])
{
    // The widget tests run on the offscreen platform; this one needs the display's OpenGL.
    return runOnPlatform<tst_WalkmeshWidget>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}

#include "tst_WalkmeshWidget.moc"

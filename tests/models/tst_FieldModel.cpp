// Runs on a real display (xcb, under xvfb-run with Mesa): models are drawn and read back.
#include "data/Config.h"
#include "models/FieldModel.h"
#include "support/CharLgpFixture.h"
#include "support/LgpBuilder.h"
#include "support/ModelBuilder.h"
#include "support/OpenGLTest.h"
#include "support/PlatformTestMain.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace ModelBuilder;

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Black = qRgb(0, 0, 0);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 3 && qAbs(qGreen(a) - qGreen(b)) <= 3 && qAbs(qBlue(a) - qBlue(b)) <= 3;
}

// A square of side `size` centred on the origin, two triangles: in the plane Z = 0, which faces the eye
// under the view's first angles, or in the plane X = 0, which faces it when the angles are 0. Its
// texture coordinates run from (0, 0) at corner 0 ((-h, h, 0), or (0, -h, h)) to (1, 1) at corner 3.
Part square(float size, QRgb colour, qint32 textureNumber = -1, bool planeX = false)
{
    Part p;
    const float h = size / 2;
    const auto at = [planeX](float a, float b) { return planeX ? QVector3D(0, a, b) : QVector3D(a, b, 0); };
    const QList<QVector3D> corners = {at(-h, h), at(h, h), at(-h, -h), at(h, -h)};
    for (const QVector3D &c : corners) {
        p.vertices.append(PVertex{c.x(), c.y(), c.z()});
        p.colors.append(colour);
    }
    p.texCoords = {PTexCoord{0, 0}, PTexCoord{1, 0}, PTexCoord{0, 1}, PTexCoord{1, 1}};
    p.polys = {Triangle{{0, 1, 2}}, Triangle{{2, 1, 3}}};
    p.groups = {group(0, 2, textureNumber >= 0, qMax(0, textureNumber))};
    return p;
}

// Where a point of the model drawn with model-view `mv` lands in the view's 304 x 214 picture.
QPoint project(const QMatrix4x4 &mv, const QVector3D &point)
{
    QMatrix4x4 projection;
    projection.perspective(70, 1, 1, 1000);
    const QVector3D ndc = (projection * mv).map(point);
    return QPoint(int((ndc.x() + 1) / 2 * 304), int((1 - (ndc.y() + 1) / 2) * 214));
}

// A wheel turned by `angleDelta` eighths of a degree, along x (a horizontal wheel) or y.
void wheel(QWidget *widget, QPoint angleDelta)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void wheel(QWidget *widget, int delta)
{
    wheel(widget, QPoint(0, delta));
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class tst_FieldModel : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;
    std::unique_ptr<CharLgpFixture> m_lgp;

    std::unique_ptr<FieldModel> shownView()
    {
        auto view = std::make_unique<FieldModel>();
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    // The test models: "one" a red square on its single bone; "tex" a square textured with a 2 x 2
    // texture; "two" a green square on bone 1, bone 0 turned 90 degrees about Y in frame 1; "deep" a
    // chain of 40 bones with a red square on the last.
    void writeModels()
    {
        LgpBuilder lgp;
        lgp.addEntry("one.hrc", hrc({{"a", "root", "0", {"ONE"}}}));
        lgp.addEntry("one.rsd", rsd("one", {}));
        lgp.addEntry("one.p", part(square(10, Red)));
        lgp.addEntry("still.a", stillAnimation(1));

        lgp.addEntry("tex.hrc", hrc({{"a", "root", "0", {"TEX"}}}));
        lgp.addEntry("tex.rsd", rsd("tex", {"four"}));
        lgp.addEntry("tex.p", part(square(20, qRgb(255, 255, 255), 0)));
        lgp.addEntry("four.tex", texPalette(2, 2, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)},
                                            QByteArray::fromHex("00010203")));

        lgp.addEntry("two.hrc", hrc({{"a", "root", "4", {}}, {"b", "a", "0", {"TWO"}}}));
        lgp.addEntry("two.rsd", rsd("two", {}));
        lgp.addEntry("two.p", part(square(6, qRgb(0, 255, 0))));
        lgp.addEntry("turn.a", animation({{{0, 0, 0}, {0, 0, 0}}, {{0, 90, 0}, {0, 0, 0}}}, 2));

        QList<Bone> chain;
        for (int i = 0; i < 40; ++i)
            chain.append({"b" + QByteArray::number(i), i == 0 ? QByteArray("root") : "b" + QByteArray::number(i - 1),
                          "0.5", i == 39 ? QList<QByteArray>{"DEEP"} : QList<QByteArray>{}});
        lgp.addEntry("deep.hrc", hrc(chain));
        lgp.addEntry("deep.rsd", rsd("deep", {}));
        lgp.addEntry("deep.p", part(square(4, Red, -1, true)));
        lgp.addEntry("deep.a", stillAnimation(40));
        QVERIFY(!m_lgp->write(lgp).isEmpty());
    }

    static QMatrix4x4 flatView(const FieldModel &view)
    {
        return FieldModel::viewMatrix(view.cameraDistance(), view.xRotation(), view.yRotation(), view.zRotation());
    }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init()
    {
        m_lgp = std::make_unique<CharLgpFixture>();
        writeModels();
    }
    void cleanup() { m_lgp.reset(); }

    // ---- Headless: the bone walk ----

    void boneWalk()
    {
        FieldModelData model;
        model.bones = {{2, -1}, {3, 0}, {5, 0}};
        model.animBoneCount = 3;
        model.frames.insert(0, {BoneRotation{0, 90, 0}, BoneRotation{30, 0, 0}, BoneRotation{10, 20, 30}});
        const QMatrix4x4 view = FieldModel::viewMatrix(-35, 0, 0, 0);
        const QList<QMatrix4x4> m = FieldModel::boneMatrices(model, 0, view);
        QCOMPARE(m.size(), 3);

        QMatrix4x4 bone0 = view;
        bone0.rotate(90, 0, 1, 0);
        QMatrix4x4 end0 = bone0;
        end0.translate(0, 0, -2);
        QMatrix4x4 bone1 = end0;
        bone1.rotate(30, 1, 0, 0);
        // Bone 2 hangs from the end of bone 0, not of bone 1: Y first, then X, then Z.
        QMatrix4x4 bone2 = end0;
        bone2.rotate(20, 0, 1, 0);
        bone2.rotate(10, 1, 0, 0);
        bone2.rotate(30, 0, 0, 1);
        QVERIFY(qFuzzyCompare(m.at(0), bone0));
        QVERIFY(qFuzzyCompare(m.at(1), bone1));
        QVERIFY(qFuzzyCompare(m.at(2), bone2));
    }

    void boneWalkEdges()
    {
        FieldModelData model;
        model.bones = {{1, -1}, {1, 0}, {1, 5}};
        model.frames.insert(0, QList<BoneRotation>(3));
        const QMatrix4x4 view = FieldModel::viewMatrix(-35, 100, 200, 300);
        // One animated bone: bone 0 alone, unturned.
        model.animBoneCount = 1;
        QCOMPARE(FieldModel::boneMatrices(model, 0, view), QList<QMatrix4x4>{view});
        // A bone whose parent is not on the stack starts from the view.
        model.animBoneCount = 3;
        const QList<QMatrix4x4> m = FieldModel::boneMatrices(model, 0, view);
        QVERIFY(qFuzzyCompare(m.at(2), view));
        // A missing frame draws no bone.
        QVERIFY(FieldModel::boneMatrices(model, 7, view).isEmpty());
    }

    void deepChainMatrices()
    {
        FieldModelData model;
        for (int i = 0; i < 40; ++i)
            model.bones.append({0.5f, i - 1});
        model.animBoneCount = 40;
        model.frames.insert(0, QList<BoneRotation>(40));
        const QMatrix4x4 view = FieldModel::viewMatrix(-35, 0, 0, 0);
        QMatrix4x4 expected = view;
        expected.translate(0, 0, -0.5f * 39);
        QVERIFY(qFuzzyCompare(FieldModel::boneMatrices(model, 0, view).at(39), expected));
    }

    // ---- Drawn ----

    void partAtItsPlace()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        QCOMPARE(view->load(QStringLiteral("one"), QStringLiteral("still"), true), qint8(1));
        const QImage image = view->grabFramebuffer();
        QCOMPARE(image.size(), QSize(304, 214));
        const QMatrix4x4 mv = FieldModel::boneMatrices(view->modelData(), 0, flatView(*view)).at(0);
        QVERIFY(near(image.pixel(project(mv, {0, 0, 0})), Red));
        QVERIFY(near(image.pixel(project(mv, {4, 4, 0})), Red));
        QVERIFY(near(image.pixel(project(mv, {8, 8, 0})), Black));
        QVERIFY(near(image.pixel(2, 2), Black));
    }

    void textureTexels()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        QCOMPARE(view->load(QStringLiteral("tex"), QStringLiteral("still"), false), qint8(1));
        const QImage image = view->grabFramebuffer();
        const QMatrix4x4 mv = FieldModel::boneMatrices(view->modelData(), 0, flatView(*view)).at(0);
        // Corner 0 (texture (0, 0), the image's top-left texel) lies at (-10, 10, 0).
        QVERIFY(near(image.pixel(project(mv, {-5, 5, 0})), qRgb(255, 0, 0)));
        QVERIFY(near(image.pixel(project(mv, {5, 5, 0})), qRgb(0, 255, 0)));
        QVERIFY(near(image.pixel(project(mv, {-5, -5, 0})), qRgb(0, 0, 255)));
        QVERIFY(near(image.pixel(project(mv, {5, -5, 0})), qRgb(255, 255, 0)));
    }

    void animationFrames()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        QCOMPARE(view->load(QStringLiteral("two"), QStringLiteral("turn"), true), qint8(1));
        QVERIFY(view->isPlaying());
        view->clear(); // stop the timer: the frames are stepped by hand
        QCOMPARE(view->load(QStringLiteral("two"), QStringLiteral("turn"), false), qint8(1));
        QVERIFY(!view->isPlaying());
        QCOMPARE(view->modelData().frames.size(), 1);
        QCOMPARE(view->load(QStringLiteral("two"), QStringLiteral("turn"), true), qint8(1));
        const QImage first = view->grabFramebuffer();
        QMatrix4x4 mv = FieldModel::boneMatrices(view->modelData(), 0, flatView(*view)).at(1);
        QVERIFY(near(first.pixel(project(mv, {0, 0, 0})), qRgb(0, 255, 0)));

        view->animate();
        QCOMPARE(view->frame(), 1);
        const QImage second = view->grabFramebuffer();
        QVERIFY(second != first);
        mv = FieldModel::boneMatrices(view->modelData(), 1, flatView(*view)).at(1);
        QVERIFY(near(second.pixel(project(mv, {0, 0, 0})), qRgb(0, 255, 0)));
        view->animate();
        QCOMPARE(view->frame(), 0);

        // Hidden, the frame stays.
        view->hide();
        view->animate();
        QCOMPARE(view->frame(), 0);
    }

    void rotationAndZoom()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        QCOMPARE(view->load(QStringLiteral("one"), QStringLiteral("still"), false), qint8(1));
        const QImage before = view->grabFramebuffer();
        const QPoint centre = project(flatView(*view), {4.5f, 4.5f, 0});
        QVERIFY(near(before.pixel(centre), Red));

        // Farther: the square's corner leaves that pixel.
        for (int i = 0; i < 30; ++i)
            wheel(view.get(), -120);
        QCOMPARE(view->cameraDistance(), -65);
        QVERIFY(near(view->grabFramebuffer().pixel(centre), Black));
        mouse(view.get(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::MiddleButton, Qt::MiddleButton);
        QCOMPARE(view->cameraDistance(), -35);

        // A quarter turn about the view's Y axis puts the square edge-on.
        view->setYRotation(view->yRotation() + 1440);
        const QImage turned = view->grabFramebuffer();
        QVERIFY(near(turned.pixel(centre), Black));
    }

    void deepSkeletonDrawn()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        view->setXRotation(0);
        view->setYRotation(0);
        QCOMPARE(view->load(QStringLiteral("deep"), QStringLiteral("deep"), false), qint8(1));
        QCOMPARE(view->nbBones(), 40);
        const QImage image = view->grabFramebuffer();
        QMatrix4x4 mv = FieldModel::viewMatrix(-35, 0, 0, 0);
        mv.translate(0, 0, -0.5f * 39);
        QVERIFY(near(image.pixel(project(mv, {0, 0, 0})), Red));
        // Nothing is drawn where an unwound stack would have put it.
        QVERIFY(near(image.pixel(project(FieldModel::viewMatrix(-35, 0, 0, 0), {0, 0, 0})), Black));
    }

    // ---- The view's state ----

    void angles_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("stored");
        QTest::newRow("-1") << -1 << 5759;
        QTest::newRow("5761") << 5761 << 1;
        QTest::newRow("5760") << 5760 << 5760;
        QTest::newRow("11520") << 11520 << 5760;
        QTest::newRow("0") << 0 << 0;
    }
    void angles()
    {
        QFETCH(int, angle);
        QFETCH(int, stored);
        FieldModel view;
        view.setXRotation(angle);
        view.setYRotation(angle);
        view.setZRotation(angle);
        QCOMPARE(view.xRotation(), stored);
        QCOMPARE(view.yRotation(), stored);
        QCOMPARE(view.zRotation(), stored);
    }

    void mouseTurns_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<QList<int>>("delta"); // x, y, z
        QTest::newRow("left, down") << int(Qt::LeftButton | Qt::RightButton) << QPoint(0, 3) << QList<int>{24, 0, 0};
        QTest::newRow("right, right") << int(Qt::RightButton) << QPoint(3, 0) << QList<int>{0, 0, 24};
        QTest::newRow("middle, right") << int(Qt::MiddleButton) << QPoint(3, 0) << QList<int>{0, 24, 0};
    }
    void mouseTurns()
    {
        QFETCH(int, buttons);
        QFETCH(QPoint, move);
        QFETCH(QList<int>, delta);
        FieldModel view;
        const int x = view.xRotation(), y = view.yRotation(), z = view.zRotation();
        const Qt::MouseButtons held(buttons);
        mouse(&view, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, held);
        mouse(&view, QEvent::MouseMove, QPoint(10, 10) + move, Qt::NoButton, held);
        QCOMPARE(view.xRotation(), x + delta.at(0));
        QCOMPARE(view.yRotation(), y + delta.at(1));
        QCOMPARE(view.zRotation(), z + delta.at(2));
    }

    void wheelSteps()
    {
        FieldModel view;
        wheel(&view, 119);
        wheel(&view, -119);
        QCOMPARE(view.cameraDistance(), -35);
        wheel(&view, 120);
        QCOMPARE(view.cameraDistance(), -34);
        wheel(&view, -240);
        QCOMPARE(view.cameraDistance(), -36);
    }

    // The wheel is read along whichever axis the event carries its turn: a horizontal wheel, or a
    // touchpad swiped sideways, moves the eye as a vertical one does; across both, the larger turn counts.
    void wheelAlongEitherAxis_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("distance");
        QTest::newRow("vertical") << QPoint(0, 120) << -34;
        QTest::newRow("horizontal") << QPoint(120, 0) << -34;
        QTest::newRow("horizontal, back") << QPoint(-240, 0) << -37;
        QTest::newRow("horizontal, under a notch") << QPoint(-119, 0) << -35;
        QTest::newRow("mostly vertical") << QPoint(-120, 240) << -33;
        QTest::newRow("mostly horizontal") << QPoint(-360, 120) << -38;
    }
    void wheelAlongEitherAxis()
    {
        QFETCH(QPoint, delta);
        QFETCH(int, distance);
        FieldModel view;
        wheel(&view, delta);
        QCOMPARE(view.cameraDistance(), distance);
    }

    void loadResults()
    {
        FieldModel view;
        QCOMPARE(view.load(QStringLiteral("one"), QStringLiteral("none"), true), qint8(0));
        QVERIFY(!view.isPlaying());
        QCOMPARE(view.nbBones(), 1); // the skeleton stays after a later step failed
        QCOMPARE(view.load(QString(), QStringLiteral("still"), true), qint8(2));
        QCOMPARE(view.nbBones(), 0);
        // A one-frame animation does not start the timer.
        QCOMPARE(view.load(QStringLiteral("one"), QStringLiteral("still"), true), qint8(1));
        QVERIFY(!view.isPlaying());
        view.clear();
        QCOMPARE(view.nbBones(), 0);
        QCOMPARE(view.frame(), 0);
    }

    // A load that arrives through the events of a running load is refused and changes nothing.
    void nestedLoadRefused()
    {
        FieldModel view;
        qint8 nested = -1;
        QTimer::singleShot(0, &view, [&] { nested = view.load(QStringLiteral("one"), QStringLiteral("still"), true); });
        QCOMPARE(view.load(QStringLiteral("two"), QStringLiteral("turn"), true), qint8(1));
        QCOMPARE(nested, qint8(2));
        QCOMPARE(view.nbBones(), 2);
        QVERIFY(view.isPlaying());
    }

    // The PlayStation dump changes nothing of the view.
    void psDumpLeavesTheView()
    {
        FieldModel view;
        QCOMPARE(view.load(QStringLiteral("two"), QStringLiteral("turn"), true), qint8(1));
        QCOMPARE(view.load(QByteArray("short"), 0), qint8(2));
        QVERIFY(view.modelData().isLoaded());
        QVERIFY(view.isPlaying());
    }

    // Emptied, the view repaints: a model that fails to load never leaves the one before on screen.
    void emptiedViewRepaints()
    {
        CORVANE_NEED_OPENGL();
        auto view = shownView();
        QVERIFY(view);
        QCOMPARE(view->load(QStringLiteral("one"), QStringLiteral("still"), true), qint8(1));
        QSignalSpy frames(view.get(), &QOpenGLWidget::frameSwapped);
        QTRY_VERIFY(frames.count() > 0);
        QTest::qWait(50);
        frames.clear();
        QCOMPARE(view->load(QStringLiteral("zzzz"), QStringLiteral("still"), true), qint8(0));
        QTRY_VERIFY(frames.count() > 0);
        frames.clear();
        view->clear();
        QTRY_VERIFY(frames.count() > 0);
    }

    // Views made and destroyed many times, some while they play, leave nothing behind them.
    void manyViews()
    {
        CORVANE_NEED_OPENGL();
        for (int i = 0; i < 20; ++i) {
            auto view = shownView();
            QVERIFY(view);
            view->load(QStringLiteral("two"), QStringLiteral("turn"), true);
            if (i % 2)
                view->grabFramebuffer();
        }
    }
};

int main(int argc, char *argv[])
{
    // The widget tests run on the offscreen platform; this one needs the display's OpenGL.
    return runOnPlatform<tst_FieldModel>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}

#include "tst_FieldModel.moc"

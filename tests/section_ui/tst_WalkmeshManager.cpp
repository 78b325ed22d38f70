// Runs on the offscreen platform, where no OpenGL widget can be shown (even under a display whose
// GLX would give a context): the walkmesh dialog takes its "OpenGL off" road whatever the setting says.
#include "data/Config.h"
#include "section_ui/OpenGLSupport.h"
#include "section_ui/WalkmeshManager.h"
#include "section_ui/WalkmeshWidget.h"
#include "support/PlatformTestMain.h"
#include "support/TempAppDir.h"
#include "support/WalkmeshFixture.h"

#include <QApplication>
#include <QGridLayout>
#include <QOpenGLWidget>
#include <QSlider>
#include <QTest>

#include <memory>

// Opens the walkmesh dialog where nothing can be drawn and checks that it still comes up without a
// view: a plain widget in the first cell and three sliders that turn nothing. One walkmesh, read
// in initTestCase(), serves the tests, while the settings are set up anew around each.
class tst_WalkmeshManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(WalkmeshFixture::open(m_walkmesh, {WalkmeshFixture::triangle(0, 0, 0, 4096, 0, 0, 0, 4096, 0)}));
    }
    void init()
    {
        // The folder is made before Config::set() and dropped after Config::remove(), so it
        // outlasts the settings in use.
        m_appDir = std::make_unique<TempAppDir>();
        Config::set();
    }
    void cleanup()
    {
        Config::remove();
        m_appDir.reset();
    }

    // The other test rests on this: its rows "no setting" and "on" expect no view either.
    void noContextHere() { QVERIFY(!OpenGLSupport::canDraw()); }

    void emptyCellAndInertSliders_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::newRow("no setting") << QVariant();
        QTest::newRow("on") << QVariant(true);
        QTest::newRow("off") << QVariant(false);
    }

    void emptyCellAndInertSliders()
    {
        QFETCH(QVariant, setting);
        // An invalid QVariant stands for a setting that was never written, so Config is left as
        // init() made it.
        if (setting.isValid())
            Config::setValue(Config::OpenGL, setting);
        WalkmeshManager dialog(&m_walkmesh);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zones"));
        QVERIFY(dialog.view() == nullptr);
        QVERIFY(dialog.findChild<QOpenGLWidget *>() == nullptr);

        auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
        QVERIFY(layout != nullptr);
        QCOMPARE(layout->columnCount(), 4);
        QWidget *cell = layout->itemAtPosition(0, 0)->widget();
        QVERIFY(cell != nullptr);
        // Comparing meta-objects turns away a subclass that has its own, which a qobject_cast to
        // QWidget would let through.
        QCOMPARE(cell->metaObject(), &QWidget::staticMetaObject);
        const char *names[3] = {"xSlider", "ySlider", "zSlider"};
        for (int i = 0; i < 3; ++i) {
            auto *slider = dialog.findChild<QSlider *>(QLatin1String(names[i]));
            QVERIFY(slider != nullptr);
            QCOMPARE(layout->itemAtPosition(0, i + 1)->widget(), slider);
            QCOMPARE(slider->orientation(), Qt::Vertical);
            QCOMPARE(slider->maximum(), 360);
            // disconnect() returns true when it has severed something, so false means that nothing
            // listens to this signal and the move to 200 has no receiver.
            QVERIFY(!QObject::disconnect(slider, &QSlider::valueChanged, nullptr, nullptr));
            slider->setValue(200);
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.reject();
        QVERIFY(m_walkmesh.isOpen());
        QCOMPARE(m_walkmesh.triangles.size(), 1);
    }

private:
    WalkmeshData m_walkmesh;
    std::unique_ptr<TempAppDir> m_appDir;
};

int main(int argc, char *argv[])
{
    return runOnPlatform<tst_WalkmeshManager>(argc, argv, {{"QT_QPA_PLATFORM", "offscreen"}});
}

#include "tst_WalkmeshManager.moc"

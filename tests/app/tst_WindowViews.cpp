/*
 * Runs the main window's zones and background commands and checks which dialog each one opens,
 * over which parent, and when it opens none. A test makes its window through window(), which
 * installs a ScriptedDialogs so that warnings are recorded in place of message boxes, and fills it
 * through openLgp() with a two-field archive written to the directory that init() creates. The
 * dialogs are modal and would block the command, so opened() runs it under a ModalAnswerer that
 * notes the title and rejects the dialog, after which the command returns.
 */
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/WalkmeshData.h"
#include "section_ui/ApercuBG.h"
#include "section_ui/BGDialog.h"
#include "section_ui/WalkmeshManager.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFixtures.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A stored PC field with a background, a camera and a walkmesh of one triangle.
QByteArray viewableField()
{
    PcBackgroundBuilder b;
    BackgroundFixtures::paintPc(b);
    b.addTile(1, PcBackgroundBuilder::Tile());
    BackgroundFixtures::addPcSections(b);
    // Section 2 is the camera. Section 5 is a count of 1 followed by 24 and 6 bytes for that one
    // triangle, 34 bytes in all, so the count matches the data and the walkmesh can be read.
    b.setSection(2, QByteArray(38, '\x01'));
    QByteArray walkmesh = FieldFileBuilder::le32(1);
    walkmesh += QByteArray(24, '\x02') + QByteArray(6, '\0');
    b.setSection(5, walkmesh);
    return FieldFileBuilder::stored(b.build());
}

// The titles of the dialogs of type Dialog that opened while `run` ran, each closed at once, and
// whether each had the expected parent.
template <class Dialog> QStringList opened(const std::function<void()> &run, QWidget *parent)
{
    QStringList titles;
    ModalAnswerer answerer([&](QWidget *modal) {
        if (auto *dialog = dynamic_cast<Dialog *>(modal)) {
            // A wrong parent is written into the title, so a single comparison of the returned
            // list checks how many dialogs opened, their titles and their parent. A modal of
            // another type is neither listed nor rejected here.
            titles << dialog->windowTitle() + (dialog->parentWidget() == parent ? "" : " (other parent)");
            dialog->reject();
        }
    });
    run();
    return titles;
}

} // namespace

class tst_WindowViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Not owned: the window made by the last window() call owns the object, so the pointer is good
    // only while that window lives.
    ScriptedDialogs *m_dialogs = nullptr;

    std::unique_ptr<Window> window()
    {
        auto w = std::make_unique<Window>();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        // The address is taken before the move, which leaves `dialogs` null.
        m_dialogs = dialogs.get();
        w->setDialogs(std::move(dialogs));
        return w;
    }
    QAction *action(Window *w, const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }

    // Opens an LGP archive of "good" (background, camera and walkmesh) and "bare" (no background, a
    // walkmesh that counts more triangles than it holds) and shows the field `shown`.
    Field *openLgp(Window *w, const QString &shown)
    {
        LgpBuilder lgp;
        lgp.addEntry("good", viewableField());
        lgp.addEntry("bare", ArchiveFixture::pcField(1));
        const QString file = m_dir->filePath(QStringLiteral("test.lgp"));
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so a failure comes back as null for the caller to check.
        if (!ArchiveFixture::writeFile(file, lgp.build()))
            return nullptr;
        w->ouvrir(file, false);
        const QList<QTreeWidgetItem *> found = w->getFieldList()->findItems(shown, Qt::MatchExactly, 0);
        if (found.isEmpty())
            return nullptr;
        w->getFieldList()->setCurrentItem(found.first());
        return w->getField();
    }
    // Needs a field to be shown, since getField() is dereferenced.
    static bool marked(Window *w) { return w->getField()->isModified() || w->isWindowModified(); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        m_app = std::make_unique<TempAppDir>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        Data::ff7DataPathCache = QStringLiteral("");
        Data::ff7AppPathCache = QStringLiteral("");
    }
    void cleanup()
    {
        Config::remove();
        m_dir.reset();
        m_app.reset();
        // The caches are static and outlive the test, so they are reset here.
        Data::ff7DataPathCache = QString();
        Data::ff7AppPathCache = QString();
    }

    void actionsFollowTheOpenSource()
    {
        auto w = window();
        QAction *zones = action(w.get(), "actionZones");
        QAction *background = action(w.get(), "actionBackground");
        QVERIFY(zones && background);
        QVERIFY(!zones->isEnabled() && !background->isEnabled());
        QVERIFY(openLgp(w.get(), QStringLiteral("good")));
        QVERIFY(zones->isEnabled() && background->isEnabled());
        w->fermer(false);
        QVERIFY(!zones->isEnabled() && !background->isEnabled());
        // Without a field neither command does anything.
        QCOMPARE(opened<WalkmeshManager>([&] { w->walkmeshManager(); }, w.get()).size(), 0);
        // The commands are called directly because their actions are disabled by now; this checks
        // the commands' own handling of a missing field.
        QCOMPARE(opened<BGDialog>([&] { w->backgroundManager(); }, w.get()).size(), 0);
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    void zonesShowsTheWalkmesh_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("nothing read") << 0;
        QTest::newRow("walkmesh without camera") << 1;
        QTest::newRow("camera without walkmesh") << 2;
    }

    void zonesShowsTheWalkmesh()
    {
        // Whatever part is missing is read, with the camera, and the viewer opens.
        QFETCH(int, before);
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        WalkmeshData *walkmesh = f->getWalkmesh();
        if (before != 0) {
            const QByteArray data = w->getFieldArchive()->getFieldData(f, true);
            // The second argument asks for the camera too. Row 1 reads the walkmesh alone; row 2
            // reads both and then drops the walkmesh.
            QVERIFY(walkmesh->open(data, before == 2));
            if (before == 2)
                walkmesh->forgetWalkmesh();
            // One part alone does not count as open, which is what makes the command read the
            // field again.
            QVERIFY(!walkmesh->isOpen());
        }
        const QStringList titles = opened<WalkmeshManager>([&] { action(w.get(), "actionZones")->trigger(); }, w.get());
        QCOMPARE(titles, QStringList({"Zones"}));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(walkmesh->isOpen());
        QCOMPARE(walkmesh->triangles.size(), 1);
        QVERIFY(!marked(w.get()));
        QVERIFY(!walkmesh->isCameraModified() && !walkmesh->isWalkmeshModified());
    }

    // The second attempt must warn like the first: a failed read leaves the walkmesh closed and is
    // tried again, and the field stays unmarked.
    void zonesWarnsEachTime()
    {
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("bare"));
        QVERIFY(f);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QCOMPARE(opened<WalkmeshManager>([&] { w->walkmeshManager(); }, w.get()).size(), 0);
            QCOMPARE(m_dialogs->warnings.size(), attempt);
            QCOMPARE(m_dialogs->warnings.last().title, QStringLiteral("Erreur d'ouverture"));
            QCOMPARE(m_dialogs->warnings.last().text, QStringLiteral("Impossible d'ouvrir le walkmesh !"));
        }
        QVERIFY(!f->getWalkmesh()->isOpen());
        QVERIFY(!marked(w.get()));
    }

    // The layers dialog belongs to the background preview, not to the window.
    void backgroundOpensTheLayersDialog()
    {
        auto w = window();
        QVERIFY(openLgp(w.get(), QStringLiteral("good")));
        const QStringList titles =
            opened<BGDialog>([&] { action(w.get(), "actionBackground")->trigger(); }, w->getBackgroundPreview());
        QCOMPARE(titles, QStringList({"Aperçu good"}));
        QVERIFY(!marked(w.get()));
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    void backgroundOverTheErrorPicture()
    {
        auto w = window();
        QVERIFY(openLgp(w.get(), QStringLiteral("bare")));
        QVERIFY(w->getBackgroundPreview()->hasError());
        QCOMPARE(opened<BGDialog>([&] { w->backgroundManager(); }, w->getBackgroundPreview()).size(), 0);
        QVERIFY(m_dialogs->warnings.isEmpty());
    }
};

QTEST_MAIN(tst_WindowViews)
#include "tst_WindowViews.moc"

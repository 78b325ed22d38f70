// The main window's 3D models: "&Modèles 3D..." on the current field's model list, and page 1 of the
// preview stack, the model view, on a model group's selection. Runs on a real display (xcb, under
// xvfb-run with Mesa) so that the model views exist; the cases without them set "OpenGL" off.
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/ModelLoaderData.h"
#include "models/FieldModel.h"
#include "models/ModelManager.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/Search.h"
#include "support/ArchiveFixture.h"
#include "support/CharLgpFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/ModelBuilder.h"
#include "support/OpenGLTest.h"
#include "support/PlatformTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;

namespace {

const QString FieldName = QStringLiteral("mdl");

// Groups "box" (model 0, AAAA.HRC played by ANIM), "dir" (no model) and "gone" (model 1, a skeleton
// char.lgp lacks); `models` is the field's model list section.
QByteArray modelField(const QByteArray &models)
{
    using FieldFileBuilder::Entity;
    const QByteArray charThenRet = QByteArray::fromHex("a10000"); // CHAR 0, RET: a model group
    const QList<Entity> entities{{"box", {charThenRet}}, {"dir", {QByteArray(1, '\0')}}, {"gone", {charThenRet}}};
    return FieldFileBuilder::stored(
        FieldFileBuilder::pc({FieldFileBuilder::section1(entities, {}, {}, 2), QByteArray(38, '\x01'), models,
                              QByteArray(12, '\x02'), QByteArray(24, '\x03')}));
}

QByteArray readableModels()
{
    return ModelBuilder::modelSection(FieldName, {"AAAA.HRC", "ZZZZ"}, {{"ANIM.ACA", "FEWER"}, {"ANIM"}});
}

// Counts two models and holds none.
QByteArray unreadableModels()
{
    return FieldFileBuilder::le16(0) + FieldFileBuilder::le16(2) + FieldFileBuilder::le16(512);
}

} // namespace

class tst_WindowModels : public QObject
{
    Q_OBJECT

    std::unique_ptr<CharLgpFixture> m_lgp;
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs *m_dialogs = nullptr;

    std::unique_ptr<Window> window(bool show) { return WindowFixture::window(m_dialogs, show); }
    static QAction *modelsAction(Window *w) { return WindowFixture::action(w, "actionModels"); }

    // A window exposed on the display with the field of readable models open and shown; null when
    // either fails.
    std::unique_ptr<Window> shownOnReadableModels()
    {
        auto w = window(true);
        if (!QTest::qWaitForWindowExposed(w.get()) || openField(w.get(), readableModels()).isEmpty())
            return nullptr;
        return w;
    }

    // Opens an LGP archive of the field "mdl" with the model list `models` and shows it.
    QString openField(Window *w, const QByteArray &models)
    {
        LgpBuilder lgp;
        lgp.addEntry(FieldName.toLatin1(), modelField(models));
        const QString file = m_dir->filePath(QStringLiteral("models.lgp"));
        if (!writeFile(file, lgp.build()))
            return QString();
        w->ouvrir(file, false);
        return WindowFixture::show(w, FieldName) ? file : QString();
    }
    static void selectGroup(Window *w, int id)
    {
        GrpScriptList *groups = w->getGrpScriptList();
        groups->setCurrentItem(groups->findItem(id));
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        m_lgp = std::make_unique<CharLgpFixture>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        Data::ff7DataPathCache = QStringLiteral("");
        Data::ff7AppPathCache = QStringLiteral("");
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp);
        QVERIFY(!m_lgp->write(lgp).isEmpty());
    }
    void cleanup()
    {
        m_dir.reset();
        m_lgp.reset();
        Data::ff7DataPathCache = QString();
        Data::ff7AppPathCache = QString();
    }

    // The editor's lists are written back whole, so it runs only on a model list that was read: a
    // list the field cannot read is refused with a message, never edited empty and dropped at save.
    void modelsCommandReadsOrRefuses_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("accept");
        QTest::newRow("read, OK") << true << true;
        QTest::newRow("read, Cancel") << true << false;
        QTest::newRow("unreadable") << false << true;
    }
    void modelsCommandReadsOrRefuses()
    {
        QFETCH(bool, readable);
        QFETCH(bool, accept);
        Config::setValue(Config::OpenGL, false);
        auto w = window(false);
        QVERIFY(!modelsAction(w.get())->isEnabled());
        const QString file = openField(w.get(), readable ? readableModels() : unreadableModels());
        QVERIFY(!file.isEmpty());
        QVERIFY(modelsAction(w.get())->isEnabled());

        // The window, disabled while the editor is built, gives the keyboard back where it was.
        w->getCommandeList()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(w->focusWidget(), w->getCommandeList());
        QStringList shown;
        ModalAnswerer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<ModelManager *>(modal);
            QVERIFY(dialog);
            QTreeWidget *models = dialog->findChild<QTreeWidget *>(QStringLiteral("modelList"));
            for (int i = 0; i < models->topLevelItemCount(); ++i)
                shown.append(models->topLevelItem(i)->text(0));
            dialog->findChild<QSpinBox *>(QStringLiteral("globalScaleEdit"))->setValue(700);
            accept ? dialog->accept() : dialog->reject();
        });
        modelsAction(w.get())->trigger();
        QCOMPARE(w->focusWidget(), w->getCommandeList());

        if (!readable) {
            QCOMPARE(answer.count(), 0);
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur d'ouverture"));
            QCOMPARE(m_dialogs->warnings.first().text, QStringLiteral("Impossible d'ouvrir les modèles 3D !"));
            QVERIFY(!w->getField()->getModelLoader()->isOpen());
            QVERIFY(!w->getField()->isModified());
            return;
        }
        QCOMPARE(answer.count(), 1);
        QCOMPARE(shown, (QStringList{"AAAA.HRC", "ZZZZ"}));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(w->getField()->isModified(), accept);
        QCOMPARE(w->isWindowModified(), accept);
        if (!accept)
            return;

        // The edit reaches the archive with the rest of the list as it was read.
        QVERIFY(w->enregistrer());
        std::unique_ptr<FieldArchive> saved = listed(file);
        QVERIFY(saved);
        Field *field = saved->field(0, true);
        QVERIFY(field);
        ModelLoaderData models;
        QVERIFY(models.open(saved->getFieldData(field, true), FieldName));
        QCOMPARE(models.globalScale, quint16(700));
        QCOMPARE(models.hrcNames, (QStringList{"AAAA.HRC", "ZZZZ"}));
        QCOMPARE(models.animNames, (QList<QStringList>{{"ANIM.ACA", "FEWER"}, {"ANIM"}}));
    }

    // Only an LGP archive's fields have models to edit.
    void modelsCommandOnlyForLgp()
    {
        Config::setValue(Config::OpenGL, false);
        auto w = window(false);
        const QString folder = m_dir->filePath(QStringLiteral("ps"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/TEST.DAT"), datField(1)));
        w->ouvrir(folder, true);
        QVERIFY(w->getFieldArchive());
        QVERIFY(!modelsAction(w.get())->isEnabled());
        w->fermer(false);
        QVERIFY(!openField(w.get(), readableModels()).isEmpty());
        QVERIFY(modelsAction(w.get())->isEnabled());
        w->fermer(false);
        QVERIFY(!modelsAction(w.get())->isEnabled());
    }

    // Page 1 shows a model group's model once it loaded; any other group, a model that does not
    // load, or no model view at all leave the background on page 0.
    void modelPage_data()
    {
        QTest::addColumn<bool>("openGL");
        QTest::newRow("OpenGL on") << true;
        QTest::newRow("OpenGL off") << false;
    }
    void modelPage()
    {
        QFETCH(bool, openGL);
        Config::setValue(Config::OpenGL, openGL);
        if (openGL) {
            CORVANE_NEED_OPENGL();
            QVERIFY(FieldModel::isAvailable());
        }
        auto w = window(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QStackedWidget *stack = w->getPreviewStack();
        FieldModel *view = w->getModelPreview();
        QCOMPARE(view != nullptr, openGL);
        QCOMPARE(stack->count(), openGL ? 2 : 1);
        if (view)
            QCOMPARE(stack->widget(1), view);
        QVERIFY(!openField(w.get(), readableModels()).isEmpty());

        selectGroup(w.get(), 0);
        QCOMPARE(Data::currentModelID, 0);
        QCOMPARE(stack->currentIndex(), openGL ? 1 : 0);
        if (view) {
            QCOMPARE(view->nbBones(), 3);
            QVERIFY(view->modelData().isLoaded());
            QVERIFY(view->isPlaying()); // ANIM has two frames
            QVERIFY(view->isVisible());
        }

        selectGroup(w.get(), 1);
        QCOMPARE(Data::currentModelID, -1);
        QCOMPARE(stack->currentIndex(), 0);
        selectGroup(w.get(), 2); // ZZZZ is not in char.lgp
        QCOMPARE(Data::currentModelID, 1);
        QCOMPARE(stack->currentIndex(), 0);
        selectGroup(w.get(), 0);
        QCOMPARE(stack->currentIndex(), openGL ? 1 : 0);

        // Closing the archive empties the view.
        w->fermer(false);
        QCOMPARE(stack->currentIndex(), 0);
        if (view) {
            QCOMPARE(view->nbBones(), 0);
            QVERIFY(!view->isPlaying());
        }
    }

    // Building the editor loads its preview, which lets events run: an archive closed meanwhile
    // would leave the editor on a field that is gone. The window refuses to close until it runs.
    void archiveKeptWhileTheEditorIsBuilt()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        auto w = shownOnReadableModels();
        QVERIFY(w);
        Field *field = w->getField();

        int closed = -1;
        ModalAnswerer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        QTimer::singleShot(0, w.get(), [&] { closed = w->fermer(false); });
        modelsAction(w.get())->trigger();
        QCOMPARE(closed, int(QMessageBox::Cancel));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(w->getField(), field);
        QVERIFY(field->isModified());
        QVERIFY(w->isEnabled());
    }

    // A search match in a model group shows the group, whose model load lets events run: what the
    // user did meanwhile (close the archive, show another field) must neither close the archive
    // under the load nor leave the group list scrolling to a row that is gone.
    void inputWhileAGroupModelLoads_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("sameField");
        QTest::newRow("close") << 0 << true;
        QTest::newRow("other field") << 1 << false;
        QTest::newRow("other group") << 2 << true;
    }
    void inputWhileAGroupModelLoads()
    {
        QFETCH(int, action);
        QFETCH(bool, sameField);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        auto w = window(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        LgpBuilder lgp;
        lgp.addEntry(FieldName.toLatin1(), modelField(readableModels()));
        lgp.addEntry("other", modelField(readableModels()));
        const QString file = m_dir->filePath(QStringLiteral("two.lgp"));
        QVERIFY(writeFile(file, lgp.build()));
        w->ouvrir(file, false);
        QVERIFY(WindowFixture::show(w.get(), QStringLiteral("other")));
        const int fileID = WindowFixture::row(w.get(), FieldName)->data(0, Qt::UserRole).toInt();

        int closed = -1;
        QTimer::singleShot(0, w.get(), [&] {
            switch (action) {
            case 0:
                closed = w->fermer(false);
                break;
            case 1:
                WindowFixture::show(w.get(), QStringLiteral("other"));
                break;
            default:
                selectGroup(w.get(), 1);
                break;
            }
        });
        w->gotoCommande(fileID, 0, 1, 0);
        QVERIFY(w->getFieldArchive());
        if (action == 0)
            QCOMPARE(closed, int(QMessageBox::Cancel));
        QCOMPARE(w->getFieldList()->currentItem()->text(0), sameField ? FieldName : QStringLiteral("other"));
        // The model is shown only while its group is.
        QCOMPARE(w->getPreviewStack()->currentIndex(), action == 0 ? 1 : 0);
        QVERIFY(!w->isBusy());
    }

    // A model group selected loads its model, which lets events run: the model editor opened and
    // left meanwhile hands the window back as busy as it found it, so that the archive is still not
    // closed under that load.
    void modelEditorWhileAGroupModelLoads()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        auto w = shownOnReadableModels();
        QVERIFY(w);
        selectGroup(w.get(), 1);
        QCOMPARE(w->getPreviewStack()->currentIndex(), 0);

        bool duringLoad = false;
        int closed = -1;
        ModalAnswerer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        QTimer::singleShot(0, w.get(), [&] {
            duringLoad = w->getModelPreview()->isLoading();
            modelsAction(w.get())->trigger();
            closed = w->fermer(false);
        });
        selectGroup(w.get(), 0);
        QVERIFY(duringLoad);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(closed, int(QMessageBox::Cancel));
        QVERIFY(w->getFieldArchive());
        QCOMPARE(w->getPreviewStack()->currentIndex(), 1);
        QVERIFY(!w->isBusy());
    }

    // A search match in a model group shows the group, whose model load lets events run: the search
    // keeps both windows disabled until its step has ended, so that "Chercher le suivant" pressed
    // meanwhile starts no second step, and the opcode list then takes the focus as the match asks.
    void searchStepWhileAMatchLoads()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        auto w = shownOnReadableModels();
        QVERIFY(w);
        selectGroup(w.get(), 1); // a group without a model: the match's group is shown anew
        const int fileID = WindowFixture::row(w.get(), FieldName)->data(0, Qt::UserRole).toInt();
        WindowFixture::action(w.get(), "actionSearch")->trigger();
        Search *search = w->getSearchDialog();
        search->findChild<QComboBox *>(QStringLiteral("typeCombo"))->setCurrentIndex(2);
        search->setOpcode(0xA1); // CHAR, in both model groups
        search->changeFileID(fileID);
        auto *next = search->findChild<QPushButton *>(QStringLiteral("nextButton"));

        bool pressed = false;
        bool enabledMeanwhile = true;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, w.get(), [&] {
            if (pressed || !w->getModelPreview()->isLoading())
                return;
            pressed = true;
            enabledMeanwhile = w->isEnabled() || search->isEnabled();
            next->click();
        });
        poll.start();
        QSignalSpy found(search, &Search::found);
        next->click();
        poll.stop();
        QVERIFY(pressed);
        QVERIFY(!enabledMeanwhile);
        QCOMPARE(found.count(), 1);
        QCOMPARE((QList<int>{search->fileID, search->grpScriptID, search->scriptID, search->commandeID}),
                 (QList<int>{fileID, 0, 0, 0}));
        QCOMPARE(w->getGrpScriptList()->selectedID(), 0);
        QCOMPARE(w->getPreviewStack()->currentIndex(), 1);
        QVERIFY(w->isEnabled());
        QCOMPARE(w->focusWidget(), w->getCommandeList());
        // Once: the window disabled and enabled again later leaves the focus where it is.
        w->getFieldList()->setFocus(Qt::OtherFocusReason);
        w->setEnabled(false);
        w->setEnabled(true);
        QVERIFY(w->focusWidget() != w->getCommandeList());
    }
};

#if defined(__SANITIZE_ADDRESS__)
// Qt itself is not instrumented: a row it reads after the list freed it is caught only when the freed
// bytes are overwritten, as they would be once reused.
extern "C" const char *__asan_default_options()
{
    return "max_free_fill_size=4096";
}
#endif

int main(int argc, char *argv[])
{
    // The model views need the display's OpenGL.
    return runOnPlatform<tst_WindowModels>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}

#include "tst_WindowModels.moc"

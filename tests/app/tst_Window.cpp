#include "app/VarManager.h"
#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/Script.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ListEditActions.h"
#include "script_ui/ScriptList.h"
#include "script_ui/Search.h"
#include "section_ui/ApercuBG.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/CtrlToggle.h"
#include "support/DiscImageBuilder.h"
#include "support/EditListChecks.h"
#include "support/FieldFileBuilder.h"
#include "support/FileDialogAnswer.h"
#include "support/FileSizeLimit.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/QueuedInput.h"
#include "support/ScriptFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempAppDir.h"
#include "support/WindowFixture.h"
#include "text_ui/TextManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace ArchiveFixture;

namespace {
const QColor red(209, 29, 29);
const QColor green(29, 209, 29);

// Clicks the given buttons of the real message boxes, in order, as they come up.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QList<QMessageBox::StandardButton> &answers) : m_answers(answers)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || m_answers.isEmpty())
                return;
            shown.append({box->windowTitle(), box->text()});
            box->button(m_answers.takeFirst())->click();
        });
        m_timer.start(10);
    }
    QList<Shown> shown;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

// The window's dialogs as ScriptedDialogs answers them, but for its message boxes, shown for real and
// answered with the button ScriptedDialogs picks: a box takes the keyboard while it is open, and the
// window gives it back as the box closes.
class ShownBoxes : public ScriptedDialogs
{
public:
    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        const QMessageBox::StandardButton answer = ScriptedDialogs::warning(parent, title, text, buttons);
        ModalAnswerer answerer([answer](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(answer)->click();
        });
        return WindowDialogs::warning(parent, title, text, buttons);
    }
};

QByteArray maplist(const QStringList &names)
{
    QByteArray out = FieldFileBuilder::le16(quint16(names.size()));
    for (const QString &name : names)
        out += name.toLatin1().leftJustified(32, '\0', true);
    return out;
}

// An LGP archive of PC fields, with a "maplist" entry naming `mapNames` when it is not empty.
QByteArray lgpArchive(const QStringList &fields, const QStringList &mapNames = QStringList())
{
    LgpBuilder lgp;
    for (const QString &name : fields)
        lgp.addEntry(name.toLatin1(), pcField(2));
    if (!mapNames.isEmpty())
        lgp.addEntry("maplist", maplist(mapNames));
    return lgp.build();
}

QStringList columnTexts(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

QList<int> rowIds(const QTreeWidget *list)
{
    QList<int> ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids << list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return ids;
}

QColor colourOf(const QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? QColor() : found.first()->foreground(0).color();
}

QString idText(int id)
{
    return QStringLiteral("%1").arg(id, 3, 10, QLatin1Char(' '));
}
} // namespace

class tst_Window : public QObject
{
    Q_OBJECT

    WindowFixture::Environment m_env;
    ScriptedDialogs *m_dialogs = nullptr;

    QString path(const QString &name) const { return m_env.path(name); }

    std::unique_ptr<Window> window(bool show = true) { return WindowFixture::window(m_dialogs, show); }

    QAction *action(Window *w, const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }

    // The archive "test.lgp" with three fields named in its maplist and one that is not.
    QString writeLgp(const QString &name = QStringLiteral("test.lgp"))
    {
        const QString file = path(name);
        writeFile(file, lgpArchive({"md1_1", "zzfield", "md1stin", "startmap"}, {"startmap", "md1stin", "md1_1"}));
        return file;
    }

    QString writeFolder(const QStringList &files)
    {
        const QString folder = path(QStringLiteral("field"));
        QDir().mkpath(folder);
        for (const QString &file : files)
            writeFile(folder + QLatin1Char('/') + file, datField(1));
        return folder;
    }

    // Opens in `w` a source of `kind` that holds md1stin: the archive of writeLgp() ("lgp"), the
    // folder "field" of MD1STIN.DAT alone ("folder"), or the single DAT file MD1STIN.DAT of `groups`
    // groups. Returns the file that md1stin is read from.
    QString openSource(Window *w, const QString &kind, int groups = 1)
    {
        QString source;
        if (kind == QLatin1String("lgp")) {
            source = writeLgp();
        } else if (kind == QLatin1String("folder")) {
            source = writeFolder({"MD1STIN.DAT"}) + QStringLiteral("/MD1STIN.DAT");
        } else {
            source = path(QStringLiteral("MD1STIN.DAT"));
            writeFile(source, datField(groups));
        }
        const bool folder = kind == QLatin1String("folder");
        w->ouvrir(folder ? QFileInfo(source).absolutePath() : source, folder);
        return source;
    }

    // Shows the field of row `name`, after giving it two more groups: "model", a character whose main
    // script holds W1 W2 RET, and "plain", of no type.
    Field *showWithScripts(Window *w, const QString &name)
    {
        QTreeWidget *list = w->getFieldList();
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
        if (found.isEmpty())
            return nullptr;
        Field *f = w->getFieldArchive()->field(found.first()->data(0, Qt::UserRole).toInt(), true);
        if (!f)
            return nullptr;
        const QByteArray ret(1, '\0');
        f->grpScripts.append(ScriptFixtures::group(QStringLiteral("model"), QByteArray::fromHex("a003") + ret,
                                                   ScriptFixtures::wait(1) + ScriptFixtures::wait(2) + ret));
        f->grpScripts.append(ScriptFixtures::group(QStringLiteral("plain")));
        // Show another field, then this one, so that the panes are filled anew.
        list->setCurrentItem(list->topLevelItem(list->indexOfTopLevelItem(found.first()) == 0 ? 1 : 0));
        list->setCurrentItem(found.first());
        return w->getField() == f ? f : nullptr;
    }
    // Gives the field on screen 200 texts, which make its file larger than it was.
    static void growShownField(Window *w)
    {
        for (int i = 0; i < 200; ++i) {
            QVERIFY(w->getField()->insertText(0));
            w->getField()->getText(0)->setText(QStringLiteral("Texte %1, assez long pour grossir le fichier").arg(i));
        }
    }
    static QAction *paneAction(QWidget *pane, int position) { return pane->actions().at(position); }
    // A window on writeLgp() showing md1stin through showWithScripts(), at its group 2; `f` is the
    // field shown, null when none is.
    std::unique_ptr<Window> showingGroup2(Field *&f)
    {
        auto w = window();
        w->ouvrir(writeLgp(), false);
        f = showWithScripts(w.get(), QStringLiteral("md1stin"));
        if (f)
            w->getGrpScriptList()->setCurrentItem(w->getGrpScriptList()->findItem(2));
        return w;
    }

    // A DAT file of two groups whose other sections the editors can change: one sound or tutorial
    // block, a walkmesh of one triangle, a camera, the information and the encounters.
    static QByteArray sectionsDatField()
    {
        using namespace FieldFileBuilder;
        const QByteArray walkmesh = le32(1) + QByteArray(24, '\x01') + QByteArray::fromHex("010002000300");
        QByteArray info("md1stin\0\0", 9);
        info += QByteArray(700 - info.size(), '\x03');
        return stored(dat({scriptSection({QByteArray("\x02\x00\x11", 3)}, 2), walkmesh, QByteArray(64, '\x05'),
                           QByteArray(38, '\x02'), info, QByteArray(48, '\x04'), QByteArray(16, '\x06')}));
    }
    // Changes `section` of `f` as its editor does, reading it from the decompressed file `data` first.
    static bool editSection(Field *f, const QString &section, const QByteArray &data)
    {
        if (section == QLatin1String("encounters")) {
            EncounterData *encounter = f->getEncounter();
            if (!encounter->open(data))
                return false;
            EncounterTable table = *encounter->table(0);
            table.rate = 77;
            encounter->setTable(0, table);
        } else if (section == QLatin1String("tutorials")) {
            TutData *tut = f->getTut();
            if (!tut->open(data, false) || !tut->insertTut(0))
                return false;
        } else if (section == QLatin1String("walkmesh") || section == QLatin1String("camera")) {
            WalkmeshData *walkmesh = f->getWalkmesh();
            const bool camera = section == QLatin1String("camera");
            if (!walkmesh->open(data, camera))
                return false;
            if (camera) {
                walkmesh->cameraZoom = 321;
                walkmesh->setCameraModified(true);
            } else {
                walkmesh->triangles[0].vertices[0].x = 1234;
                walkmesh->setWalkmeshModified(true);
            }
        } else {
            MiscInfoData *info = f->getInfo();
            if (!info->open(data, false))
                return false;
            info->setMapName(QStringLiteral("autre"));
        }
        return true;
    }
    // Whether the stored DAT file `stored` holds the edit of editSection().
    static bool sectionEdited(const QByteArray &stored, const QString &section)
    {
        Field f(QStringLiteral("MD1STIN"));
        if (f.openDat(stored) != 0)
            return false;
        const QByteArray data = LZS::decompressAll(stored.mid(4));
        if (section == QLatin1String("encounters"))
            return f.getEncounter()->open(data) && f.getEncounter()->table(0)->rate == 77;
        if (section == QLatin1String("tutorials"))
            return f.getTut()->open(data, false) && f.getTut()->size() == 2;
        if (section == QLatin1String("walkmesh"))
            return f.getWalkmesh()->open(data, false) && f.getWalkmesh()->triangles.value(0).vertices[0].x == 1234;
        if (section == QLatin1String("camera"))
            return f.getWalkmesh()->open(data, true) && f.getWalkmesh()->cameraZoom == 321;
        return f.getInfo()->open(data, false) && f.getInfo()->mapName() == QLatin1String("autre");
    }

    // Makes the row `name` current and marks its field modified, as an edit does.
    void edit(Window *w, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = w->getFieldList()->findItems(name, Qt::MatchExactly, 0);
        QVERIFY(!found.isEmpty());
        w->getFieldList()->setCurrentItem(found.first());
        QVERIFY(w->getField());
        w->activerSave();
    }

private slots:
    void initTestCase()
    {
        // Windows closed by the tests must not end the event loops that message boxes run.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    // The save dialogs give back an existing file without asking about it: the window asks, once it
    // has checked that the file is not one of the open source's.
    void saveDialogsAskNothingAboutExistingFiles_data()
    {
        QTest::addColumn<bool>("withFilter");
        QTest::newRow("save-as") << false;
        QTest::newRow("export") << true;
    }
    void saveDialogsAskNothingAboutExistingFiles()
    {
        QFETCH(bool, withFilter);
        const QString there = path(QStringLiteral("there.DAT"));
        writeFile(there, "there");
        WindowDialogs dialogs;
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(there, dialog); });
        MessageBoxAnswer box(QMessageBox::No);
        QString filter;
        const QString chosen =
            withFilter ? dialogs.getSaveFileNameAndFilter(nullptr, QStringLiteral("Exporter"), path(QString()),
                                                          QStringLiteral("Fichier DAT (*.DAT)"), &filter)
                       : dialogs.getSaveFileName(nullptr, QStringLiteral("Enregistrer Sous"), path(QString()),
                                                 QStringLiteral("Fichier DAT (*.DAT)"));
        QCOMPARE(answer.count(), 1);
        QCOMPARE(box.count(), 0);
        QCOMPARE(chosen, there);
        QCOMPARE(readFile(there), QByteArray("there"));
    }

    void startState()
    {
        auto w = window();
        QCOMPARE(w->windowTitle(), QStringLiteral("Corvane 1.4.1"));
        QCOMPARE(w->minimumSize(), QSize(700, 600));
        QVERIFY(!w->findChild<QProgressBar *>()->isVisible());
        QVERIFY(!w->findChild<QLabel *>(QStringLiteral("authorLabel"))->isVisible());
        for (const char *name : {"actionSave", "actionSaveAs", "actionExport", "actionImport", "actionClose",
                                 "actionSearch", "actionUndo", "actionRedo", "actionRunFF7"})
            QVERIFY2(!action(w.get(), name)->isEnabled(), name);
        for (const char *name : {"actionOpen", "actionOpenDir", "actionQuit"})
            QVERIFY2(action(w.get(), name)->isEnabled(), name);
        QVERIFY(!action(w.get(), "actionUndo")->isVisible());
        QVERIFY(!action(w.get(), "actionRedo")->isVisible());

        // One action behind the menu entry and the tool-bar button.
        QToolBar *bar = w->findChild<QToolBar *>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        QStringList visible;
        for (QAction *a : bar->actions()) {
            if (a->isVisible())
                visible << (a->isSeparator() ? QStringLiteral("|") : a->text());
        }
        QCOMPARE(visible, QStringList({"&Ouvrir...", "Enregi&strer", "|", "Rec&hercher...", "Lancer FF7"}));
        QVERIFY(bar->actions().contains(action(w.get(), "actionSave")));
        QCOMPARE(action(w.get(), "actionOpen")->statusTip(), QStringLiteral("Ouvrir un fichier"));

        QTreeWidget *list = w->getFieldList();
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Fichier"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Id"));
        QVERIFY(w->isSortedById());
        QVERIFY(list->hasFocus());
        QCOMPARE(w->getQuickFilter()->statusTip(), QStringLiteral("Recherche rapide"));
        QVERIFY(!Config::value(Config::currentField).isValid());
    }

    void runFF7FollowsInstall()
    {
        Data::ff7AppPathCache = QStringLiteral("/nowhere/ff7/");
        auto w = window();
        QAction *run = action(w.get(), "actionRunFF7");
        QVERIFY(run->isEnabled());
        QCOMPARE(run->shortcut(), QKeySequence(Qt::Key_F8));
        run->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Final Fantasy VII n'a pas pu être lancé.\n/nowhere/ff7/FF7.exe"));
    }

    void opensEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<int>>("fileIds");
        QTest::addColumn<QString>("title");

        const QStringList builtIn = Data::builtInFieldNames();
        const int md1stin = int(builtIn.indexOf(QStringLiteral("md1stin")));
        const int md11 = int(builtIn.indexOf(QStringLiteral("md1_1")));
        // Sorted on the ids; the name missing from the list ("~") sorts after the numbers.
        QTest::newRow("lgp") << "lgp" << QStringList({"startmap", "md1stin", "md1_1", "zzfield"})
                             << QStringList({idText(0), idText(1), idText(2), "~"}) << QList<int>({3, 2, 0, 1})
                             << "startmap ([*]test.lgp) - Corvane 1.4.1";
        QTest::newRow("folder") << "folder" << QStringList({"md1stin", "md1_1", "zzfield"})
                                << QStringList({idText(md1stin), idText(md11), "~"}) << QList<int>()
                                << "[*]md1stin - Corvane 1.4.1";
        QTest::newRow("dat") << "dat" << QStringList({"md1stin"}) << QStringList({idText(md1stin)}) << QList<int>({0})
                             << "md1stin ([*]MD1STIN.DAT) - Corvane 1.4.1";
    }
    void opensEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        QFETCH(QStringList, ids);
        QFETCH(QList<int>, fileIds);
        QFETCH(QString, title);

        auto w = window();
        if (kind == QLatin1String("lgp")) {
            w->ouvrir(writeLgp(), false);
        } else if (kind == QLatin1String("folder")) {
            w->ouvrir(writeFolder({"MD1STIN.DAT", "md1_1.dat", "ZZFIELD.DAT", "notes.txt"}), true);
        } else {
            const QString file = path(QStringLiteral("MD1STIN.DAT"));
            writeFile(file, datField(2));
            w->ouvrir(file, false);
        }
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));

        QTreeWidget *list = w->getFieldList();
        QCOMPARE(columnTexts(list, 0), names);
        QCOMPARE(columnTexts(list, 1), ids);
        // The UserRole id is the field's place in the archive, whatever the sort.
        if (!fileIds.isEmpty())
            QCOMPARE(rowIds(list), fileIds);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const int id = list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            QCOMPARE(w->getFieldArchive()->field(id, false)->getName().toLower(), list->topLevelItem(i)->text(0));
        }

        // The first row in the list's order is shown.
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        QVERIFY(w->getField());
        QCOMPARE(Data::currentTexts, w->getField()->getTexts());
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("authorLabel"))->isVisible());
        QVERIFY(list->hasFocus());

        QVERIFY(action(w.get(), "actionSaveAs")->isEnabled());
        QVERIFY(action(w.get(), "actionClose")->isEnabled());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->isWindowModified());
        QVERIFY(!w->findChild<QProgressBar *>()->isVisible());
        QVERIFY(w->isEnabled());
    }

    void discImage()
    {
        const QString tool = DiscImageBuilder::findTool(QStringLiteral("genisoimage"));
        if (tool.isEmpty())
            QSKIP("genisoimage is not installed");
        const QString tree = path(QStringLiteral("tree"));
        QDir().mkpath(tree + QStringLiteral("/FIELD"));
        writeFile(tree + QStringLiteral("/FIELD/MD1STIN.DAT"), datField(1));
        const QString image = path(QStringLiteral("disc.bin"));
        QVERIFY(DiscImageBuilder::masterRaw(tool, tree, image));

        auto w = window();
        w->ouvrir(image, false);
        QVERIFY2(w->getFieldArchive(), "the disc image did not open");
        QVERIFY2(w->getFieldArchive()->isIso(), "the disc image opened as another kind of archive");
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(columnTexts(w->getFieldList(), 0), QStringList({"md1stin"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("md1stin ([*]disc.bin) - Corvane 1.4.1"));
        QVERIFY(!action(w.get(), "actionSaveAs")->isEnabled());
        QVERIFY(action(w.get(), "actionClose")->isEnabled());
        // Its fields can be exported, never imported into.
        QVERIFY(action(w.get(), "actionExport")->isEnabled());
        QVERIFY(!action(w.get(), "actionImport")->isEnabled());

        // Read-only: an edit leaves no mark, and closing asks nothing.
        w->activerSave();
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->isWindowModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), QColor(Qt::black));
        QCOMPARE(w->fermer(), int(QMessageBox::Yes));
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // %1 the path opened
        // A file that cannot be read is named: the start-up opens its argument as a file, whatever it is.
        const QString unreadable = QStringLiteral("Le fichier est inaccessible\n\nFichier : %1");
        QTest::newRow("missing lgp") << "missing" << unreadable;
        QTest::newRow("missing file without extension") << "missing plain" << unreadable;
        QTest::newRow("folder opened as a file") << "folder as a file" << unreadable;
        QTest::newRow("invalid lgp") << "garbage"
                                     << "Le fichier est invalide";
        QTest::newRow("lgp without fields") << "tutorials"
                                            << "Rien trouvé !";
        QTest::newRow("empty folder") << "folder"
                                      << "Rien trouvé !";
        QTest::newRow("not a disc image") << "iso"
                                          << "Rien trouvé !";
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);

        auto w = window();
        bool isDir = false;
        QString source = path(QStringLiteral("test.lgp"));
        if (kind == QLatin1String("garbage")) {
            writeFile(source, QByteArray(8, 'x'));
        } else if (kind == QLatin1String("tutorials")) {
            LgpBuilder lgp;
            lgp.addEntry("md1stin.tut", tutFile({QByteArray(4, '\0')}));
            writeFile(source, lgp.build());
        } else if (kind == QLatin1String("folder")) {
            source = writeFolder({});
            isDir = true;
        } else if (kind == QLatin1String("iso")) {
            source = path(QStringLiteral("disc.iso"));
            writeFile(source, QByteArray(5000, '\0'));
        } else if (kind == QLatin1String("missing plain")) {
            source = path(QStringLiteral("field"));
        } else if (kind == QLatin1String("folder as a file")) {
            source = writeFolder({"MD1STIN.DAT"});
        }
        QCOMPARE(w->focusWidget(), w->getFieldList());
        w->ouvrir(source, isDir);

        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, QString(message).replace(QStringLiteral("%1"), source));
        // The keyboard stays where it was, though the window was disabled meanwhile.
        QCOMPARE(w->focusWidget(), w->getFieldList());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Corvane 1.4.1"));
        QVERIFY(!action(w.get(), "actionSaveAs")->isEnabled());
        QVERIFY(!action(w.get(), "actionClose")->isEnabled());
        QVERIFY(w->isEnabled());
        // Nothing is left open: a tool window made now has nothing to search.
        QVERIFY(!w->getFieldArchive());
        w->varManager();
        QVERIFY(w->getVarManager());
        QVERIFY(!w->getVarManager()->findChild<QPushButton *>(QStringLiteral("searchButton"))->isEnabled());
        QVERIFY(!action(w.get(), "actionSearch")->isEnabled());
        // Nor anything to save.
        QVERIFY(!w->enregistrer());
        QCOMPARE(m_dialogs->warnings.size(), 1);

        // The next open asks no question.
        w->ouvrir(writeLgp(), false);
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);
    }

    void remembersField_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QString() << "startmap";
        QTest::newRow("exact") << "md1_1"
                               << "md1_1";
        QTest::newRow("other case") << "MD1_1"
                                    << "startmap";
        QTest::newRow("absent") << "nowhere"
                                << "startmap";
    }
    void remembersField()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, shown);
        if (!remembered.isNull())
            Config::setValue(Config::currentField, remembered);
        auto w = window();
        w->ouvrir(writeLgp(), false);
        QCOMPARE(w->getFieldList()->currentItem()->text(0), shown);
        QCOMPARE(w->getField()->getName(), shown);
    }

    void reopenShowsTheLastField()
    {
        auto w = window();
        const QString file = writeLgp();
        w->ouvrir(file, false);
        QSignalSpy shown(w.get(), &Window::fileIDChanged);
        w->gotoCommande(0, 0, 0, 0);
        QCOMPARE(w->getFieldList()->currentItem()->text(0), QStringLiteral("md1_1"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toInt(), 0);
        w->gotoCommande(42, 0, 0, 0); // no such field: nothing happens
        QCOMPARE(w->getFieldList()->currentItem()->text(0), QStringLiteral("md1_1"));

        w->ouvrir(file, false);
        QCOMPARE(w->getFieldList()->currentItem()->text(0), QStringLiteral("md1_1"));
        QCOMPARE(Config::value(Config::currentField).toString(), QStringLiteral("md1_1"));
    }

    void quickFilter()
    {
        QStringList names;
        for (int i = 0; i < 120; ++i)
            names << QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(path(QStringLiteral("big.lgp")), lgpArchive(names, names));
        auto w = window();
        w->ouvrir(path(QStringLiteral("big.lgp")), false);
        QTreeWidget *list = w->getFieldList();
        QCOMPARE(list->topLevelItemCount(), 120);
        QTreeWidgetItem *current = list->currentItem();
        const auto topName = [list] {
            QTreeWidgetItem *item = list->itemAt(QPoint(2, 2));
            return item ? item->text(0) : QString();
        };
        QCOMPARE(topName(), QStringLiteral("f000"));

        // Case is ignored, the view scrolls, nothing is selected.
        QTest::keyClicks(w->getQuickFilter(), QStringLiteral("F05"));
        QCOMPARE(topName(), QStringLiteral("f050"));
        QCOMPARE(list->currentItem(), current);
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>({current}));

        // Only names are searched: an id or an unknown name leaves the view where it is.
        w->getQuickFilter()->clear();
        QTest::keyClicks(w->getQuickFilter(), QStringLiteral("1"));
        QCOMPARE(topName(), QStringLiteral("f050"));
        w->getQuickFilter()->clear();
        QTest::keyClicks(w->getQuickFilter(), QStringLiteral("g"));
        QCOMPARE(topName(), QStringLiteral("f050"));

        // Return with an empty text goes back to the first row.
        w->getQuickFilter()->clear();
        QTest::keyClick(w->getQuickFilter(), Qt::Key_Return);
        QCOMPARE(topName(), QStringLiteral("f000"));

        // Sorted by name, the same text finds the first name in that order.
        list->sortByColumn(0, Qt::DescendingOrder);
        QVERIFY(!w->isSortedById());
        QTest::keyClicks(w->getQuickFilter(), QStringLiteral("f1"));
        QCOMPARE(topName(), QStringLiteral("f119"));
    }

    void busyWhileOpening()
    {
        auto w = window();
        const QString file = writeLgp();
        bool checked = false;
        // Runs from the events that the listing lets through.
        QTimer::singleShot(0, w.get(), [&] {
            checked = true;
            QVERIFY(w->isBusy());
            QVERIFY(!w->isEnabled());
            QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
            QVERIFY(w->findChild<QProgressBar *>()->isVisible());
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
            // A second open or a close is refused meanwhile.
            QCOMPARE(w->fermer(), int(QMessageBox::Cancel));
        });
        w->ouvrir(file, false);
        QVERIFY(checked);
        QVERIFY(w->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!w->findChild<QProgressBar *>()->isVisible());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);
    }

    void busyWhileSaving()
    {
        auto w = window();
        w->ouvrir(writeLgp(), false);
        edit(w.get(), QStringLiteral("md1stin"));
        bool checked = false;
        // Runs from the events that the rewrite lets through.
        QTimer::singleShot(0, w.get(), [&] {
            checked = true;
            QVERIFY(!w->isEnabled());
            QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
            QVERIFY(w->findChild<QProgressBar *>()->isVisible());
            QVERIFY(w->findChild<QProgressBar *>()->maximum() > 0);
            QVERIFY(!w->close());
            QVERIFY(!w->enregistrer());
        });
        QVERIFY(w->enregistrer());
        QVERIFY(checked);
        QVERIFY(w->isEnabled());
        QVERIFY(w->isVisible());
        QVERIFY(!w->findChild<QProgressBar *>()->isVisible());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
    }

    // Input that reaches the greyed window where opening or saving lets no events run (a field
    // read or written between two passes) waits in the queues until the step is over: it is
    // dropped then, never delivered once the window takes input again.
    void queuedInputWhileBusyIsDropped_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void queuedInputWhileBusyIsDropped()
    {
        QFETCH(bool, save);
        auto w = window();
        const QString file = writeLgp();
        if (save) {
            w->ouvrir(file, false);
            edit(w.get(), QStringLiteral("md1stin"));
        }
        QLineEdit *filter = w->getQuickFilter();
        QueuedInput::WhileBusy typed([&] { return w->isBusy(); },
                                     [filter] { QueuedInput::key(filter, Qt::Key_X, QStringLiteral("x")); });
        if (save)
            QVERIFY(w->enregistrer());
        else
            w->ouvrir(file, false);
        QueuedInput::deliver();
        QVERIFY(typed.count() > 0);
        QVERIFY(w->isEnabled());
        QCOMPARE(filter->text(), QString());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);
    }

    void marksAndSaveInPlace()
    {
        auto w = window();
        const QString file = writeLgp();
        w->ouvrir(file, false);
        QTreeWidget *list = w->getFieldList();

        edit(w.get(), QStringLiteral("md1stin"));
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), red);
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        edit(w.get(), QStringLiteral("md1_1"));
        QCOMPARE(colourOf(list, QStringLiteral("md1_1")), red);
        QCOMPARE(colourOf(list, QStringLiteral("startmap")), QColor(Qt::black));

        action(w.get(), "actionSave")->trigger();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(m_dialogs->captions.isEmpty()); // saving in place asks for nothing
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), green);
        QCOMPARE(colourOf(list, QStringLiteral("md1_1")), green);
        QCOMPARE(colourOf(list, QStringLiteral("startmap")), QColor(Qt::black));
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->isWindowModified());
        for (int i = 0; i < w->getFieldArchive()->size(); ++i)
            QVERIFY(!w->getFieldArchive()->field(i, false)->isModified());

        // Nothing left to save: closing asks nothing, and the saved archive lists the same fields.
        QCOMPARE(w->fermer(), int(QMessageBox::Yes));
        QVERIFY(m_dialogs->warnings.isEmpty());
        w->ouvrir(file, false);
        QCOMPARE(list->topLevelItemCount(), 4);
        QVERIFY(w->getFieldArchive()->field(2, true));
    }

    void saveAs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::newRow("lgp") << "lgp"
                             << "Fichier Lgp (*.lgp)"
                             << ".lgp";
        QTest::newRow("dat") << "dat"
                             << "Fichier DAT (*.DAT)"
                             << ".DAT";
    }
    void saveAs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        auto w = window();
        const QString source = openSource(w.get(), kind, 2);
        const QByteArray original = readFile(source);

        // Cancelled: nothing happens.
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->captions, QStringList({"Enregistrer Sous"}));
        QCOMPARE(m_dialogs->dirs, QStringList({source}));
        QCOMPARE(m_dialogs->filters, QStringList({filter}));

        // Unchanged: the copy has the same bytes. A name typed without an extension gets the
        // filter's, so that the copy opens again as what it is.
        m_dialogs->nextPath = path(QStringLiteral("copy"));
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(readFile(path(QStringLiteral("copy") + extension)), original);
        QVERIFY(!QFile::exists(path(QStringLiteral("copy"))));

        // Changed: the copy takes the edit, the source keeps its bytes, the marks go.
        w->activerSave();
        const QString edited = path(QStringLiteral("edited") + extension);
        m_dialogs->nextPath = edited;
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(readFile(source), original);
        QVERIFY(QFile::exists(edited));
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->getField()->isModified());
        QCOMPARE(w->getFieldList()->currentItem()->foreground(0).color(), green);

        // The window goes on with the file just written: its title names it, and the next save in
        // place goes there, never to the source that lacks the earlier edit.
        QVERIFY2(w->windowTitle().contains(QStringLiteral("([*]edited") + extension + QLatin1Char(')')),
                 qPrintable(w->windowTitle()));
        const QByteArray editedBytes = readFile(edited);
        w->activerSave();
        QVERIFY(w->enregistrer());
        QCOMPARE(readFile(source), original);
        QCOMPARE(readFile(edited), editedBytes);

        // The reopened copy is of the same kind.
        QCOMPARE(w->fermer(), int(QMessageBox::Yes));
        w->ouvrir(path(QStringLiteral("copy") + extension), false);
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(w->getFieldArchive()->isLgp(), kind == QLatin1String("lgp"));
        QVERIFY(w->getField());
    }

    // A DAT file is never saved over its own background, nor beside it under a name it would read as
    // its background, nor onto another name (a link) of itself, even one that a file there becomes
    // while the question whether to replace it is open; saved onto itself under another spelling, it
    // is saved in place.
    void datSaveAsOntoItsFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("link"); // "hard" or "symbolic": `target` is made a link to the DAT file
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("meanwhile"); // `target`, a file, is made a link to it while asked
        QTest::newRow("background") << "MD1STIN.MIM" << QString() << true << QString();
        QTest::newRow("background in another case") << "md1stin.mim" << QString() << true << QString();
        QTest::newRow("itself, other spelling") << "./MD1STIN.DAT" << QString() << false << QString();
#ifdef Q_OS_UNIX
        QTest::newRow("hard link to itself") << "hard.DAT"
                                             << "hard" << true << QString();
        QTest::newRow("symbolic link to itself") << "link.DAT"
                                                 << "symbolic" << true << QString();
        QTest::newRow("made a link to the background meanwhile") << "copy.DAT" << QString() << true << "MD1STIN.MIM";
        QTest::newRow("made a link to itself meanwhile") << "copy.DAT" << QString() << true << "MD1STIN.DAT";
#endif
    }
    void datSaveAsOntoItsFiles()
    {
        QFETCH(QString, target);
        QFETCH(QString, link);
        QFETCH(bool, refused);
        QFETCH(QString, meanwhile);
        const QString source = path(QStringLiteral("MD1STIN.DAT"));
        const QString background = path(QStringLiteral("MD1STIN.MIM"));
        writeFile(source, datField(2));
        writeFile(background, "background");
        QStringList files{"MD1STIN.DAT", "MD1STIN.MIM"};
        if (link == QLatin1String("hard"))
            QVERIFY(hardLink(source, path(target)));
        else if (link == QLatin1String("symbolic"))
            QVERIFY(QFile::link(source, path(target)));
        else if (!meanwhile.isEmpty())
            QVERIFY(writeFile(path(target), "older"));
        if (!link.isEmpty() || !meanwhile.isEmpty()) {
            files << target;
            files.sort();
        }
        const QByteArray original = readFile(source);
        auto w = window();
        w->ouvrir(source, false);
        QVERIFY(w->getField());
        w->getField()->insertText(0);
        w->activerSave();
        const QByteArray before = readFile(path(target));
        if (!meanwhile.isEmpty())
            m_dialogs->whileAsked = [&] { QVERIFY(replaceByLink(path(target), path(meanwhile))); };
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = path(target);
        action(w.get(), "actionSaveAs")->trigger();
        if (!refused || !meanwhile.isEmpty())
            QVERIFY2(m_dialogs->tookReplaceQuestion(QFileInfo(path(target)).fileName()),
                     qPrintable(m_dialogs->warnings.value(0).text));
        if (refused) {
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("enregistrer")),
                     qPrintable(m_dialogs->warnings.value(0).text));
            if (meanwhile.isEmpty())
                QCOMPARE(readFile(path(target)), before);
            else
                QCOMPARE(QFileInfo(path(target)).symLinkTarget(), path(meanwhile));
            QCOMPARE(readFile(source), original);
            QVERIFY(w->getField()->isModified());
            QCOMPARE(w->getFieldArchive()->path(), source);
        } else {
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            QVERIFY(readFile(source) != before);
            QVERIFY(!w->getField()->isModified());
        }
        QCOMPARE(readFile(background), QByteArray("background"));
        QCOMPARE(entries(m_env.dir()), files);
    }

    // A name completed with the filter's extension was never shown to the user: a file already under
    // that name is replaced only once they agree.
    void saveAsAsksBeforeReplacingCompletedName_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << int(QMessageBox::No);
        QTest::newRow("replaced") << int(QMessageBox::Yes);
    }
    void saveAsAsksBeforeReplacingCompletedName()
    {
        QFETCH(int, answer);
        auto w = window();
        const QString source = writeLgp();
        w->ouvrir(source, false);
        const QString there = path(QStringLiteral("copy.lgp"));
        writeFile(there, "older");
        m_dialogs->answers = {QMessageBox::StandardButton(answer)};
        m_dialogs->nextPath = path(QStringLiteral("copy"));
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Enregistrer Sous"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le fichier copy.lgp existe déjà.\nVoulez-vous le remplacer ?"));
        QCOMPARE(readFile(there), answer == QMessageBox::Yes ? readFile(source) : QByteArray("older"));
        QVERIFY(!QFile::exists(path(QStringLiteral("copy"))));
        // Declined, the window goes on with its own file.
        QCOMPARE(w->getFieldArchive()->path(), answer == QMessageBox::Yes ? there : source);
    }

#ifdef Q_OS_UNIX
    // Saved as another name of the open archive (a hard link to it), the archive goes to that name
    // as a file of its own: the open file keeps its bytes, the chosen name holds the edits, and the
    // window goes on with it, its fields read from where they now lie.
    void lgpSaveAsOntoAHardLink()
    {
        const QString source = writeLgp();
        const QString hard = path(QStringLiteral("hard.lgp"));
        QVERIFY(hardLink(source, hard));
        const QByteArray original = readFile(source);
        auto w = window();
        w->ouvrir(source, false);
        edit(w.get(), QStringLiteral("md1_1"));
        for (int i = 0; i < 8; ++i)
            w->getField()->insertText(0);
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = hard;
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("hard.lgp")));
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(source), original);
        QVERIFY(readFile(hard) != original);
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->getField()->isModified());
        QCOMPARE(w->getFieldArchive()->path(), hard);
        QVERIFY2(w->windowTitle().contains(QStringLiteral("([*]hard.lgp)")), qPrintable(w->windowTitle()));

        // The fields not read yet come from the new file, and the next save goes there too.
        edit(w.get(), QStringLiteral("startmap"));
        QCOMPARE(int(w->getField()->grpScripts.size()), 2);
        QVERIFY(w->enregistrer());
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(readFile(source), original);
        auto reread = listed(hard);
        QVERIFY(reread);
        QCOMPARE(reread->size(), 4);
        QCOMPARE(reread->field(reread->indexOfField(QStringLiteral("md1_1")))->getNbTexts(), 8);
        QVERIFY(reread->field(reread->indexOfField(QStringLiteral("startmap"))));
    }
#endif

    void folderSaveAsWritesOneField()
    {
        auto w = window();
        const QString folder = writeFolder({"MD1STIN.DAT", "MD1_1.DAT", "ZZFIELD.DAT"});
        w->ouvrir(folder, true);
        QTreeWidget *list = w->getFieldList();
        edit(w.get(), QStringLiteral("md1_1"));
        edit(w.get(), QStringLiteral("md1stin"));
        const QByteArray before = readFile(folder + QStringLiteral("/MD1_1.DAT"));

        // Onto another field's file: refused, nothing changes.
        m_dialogs->nextPath = folder + QStringLiteral("/ZZFIELD.DAT");
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->filters.last(), QStringLiteral("Fichier DAT (*.DAT)"));
        QCOMPARE(m_dialogs->dirs.last(), folder);
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.last().text,
                 QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'enregistrer ici le remplacerait.\n"
                                "Choisissez un autre fichier."));
        QCOMPARE(readFile(folder + QStringLiteral("/ZZFIELD.DAT")), datField(1));
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), red);

        // Onto a new file: the field on screen alone is written there. The folder's own files hold
        // none of the edits, so every mark stays.
        m_dialogs->nextPath = path(QStringLiteral("OUT.DAT"));
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QVERIFY(QFile::exists(path(QStringLiteral("OUT.DAT"))));
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), red);
        QCOMPARE(colourOf(list, QStringLiteral("md1_1")), red);
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QCOMPARE(readFile(folder + QStringLiteral("/MD1_1.DAT")), before);

        // Onto its own file: replaced in place, once the user agrees.
        edit(w.get(), QStringLiteral("md1stin"));
        m_dialogs->warnings.clear();
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = folder + QStringLiteral("/MD1STIN.DAT");
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), green);
        QCOMPARE(readFile(folder + QStringLiteral("/MD1STIN.DAT")), readFile(path(QStringLiteral("OUT.DAT"))));

        // Saving in place writes the rest.
        action(w.get(), "actionSave")->trigger();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QCOMPARE(colourOf(list, QStringLiteral("md1_1")), green);
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(!w->isWindowModified());
    }

    // A section edit (as its editor makes it), a folder save-as under a new name, another edit and a
    // save in place: the folder's own file gets both edits, the copy the first.
    void folderSaveAsThenSaveKeepsSectionEdits_data()
    {
        QTest::addColumn<QString>("section");
        for (const char *section : {"encounters", "tutorials", "walkmesh", "camera", "information"})
            QTest::newRow(section) << QString::fromLatin1(section);
    }
    void folderSaveAsThenSaveKeepsSectionEdits()
    {
        QFETCH(QString, section);
        const QString folder = path(QStringLiteral("field"));
        QDir().mkpath(folder);
        const QString own = folder + QStringLiteral("/MD1STIN.DAT");
        writeFile(own, sectionsDatField());
        writeFile(folder + QStringLiteral("/MD1_1.DAT"), datField(1));
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        Field *f = w->getField();
        const QByteArray data = w->getFieldArchive()->getFieldData(f, true);
        QVERIFY(editSection(f, section, data));
        w->activerSave();

        // Typed without an extension, the copy gets the filter's.
        const QString copy = path(QStringLiteral("COPY.DAT"));
        m_dialogs->nextPath = path(QStringLiteral("COPY"));
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(sectionEdited(readFile(copy), section));
        // The folder's file lacks the edit: it still counts as unsaved.
        QVERIFY(!sectionEdited(readFile(own), section));
        QVERIFY(f->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);

        f->setAuthor(QStringLiteral("autre"));
        w->activerSave();
        action(w.get(), "actionSave")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(sectionEdited(readFile(own), section));
        Field reread(QStringLiteral("MD1STIN"));
        QCOMPARE(int(reread.openDat(readFile(own))), 0);
        QCOMPARE(reread.getAuthor(), QStringLiteral("autre"));
        QVERIFY(!f->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), green);
    }

    // A folder save-as onto the field's own file makes the file it writes the field's own: edited
    // again, the field is saved there in place, with both edits.
    void folderSaveAsOntoItsOwnFileThenSave()
    {
        const QString folder = writeFolder({"MD1STIN.DAT", "MD1_1.DAT"});
        const QString own = folder + QStringLiteral("/MD1STIN.DAT");
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        QVERIFY(w->getField()->insertText(0));
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), green);

        w->getField()->setAuthor(QStringLiteral("autre"));
        w->activerSave();
        action(w.get(), "actionSave")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), green);
        QVERIFY(!w->getField()->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        Field reread(QStringLiteral("MD1STIN"));
        QCOMPARE(int(reread.openDat(readFile(own))), 0);
        QCOMPARE(reread.getNbTexts(), 1);
        QCOMPARE(reread.getAuthor(), QStringLiteral("autre"));
        QCOMPARE(entries(folder), QStringList({"MD1STIN.DAT", "MD1_1.DAT"}));
    }

#ifdef Q_OS_UNIX
    // The field's own name in its folder holding a plain file of other bytes (another program wrote
    // another field there, over the file in place or as a new file, before the save-as or while the
    // question whether to replace it is open) is no longer the field's own file: whatever its inode,
    // a folder save-as onto that name is refused as onto a file of the open source, nothing is
    // written and every mark stays.
    void folderSaveAsOntoOwnNameHoldingOtherBytesRefused_data()
    {
        QTest::addColumn<bool>("madeAgain"); // else written over in place
        QTest::addColumn<bool>("meanwhile"); // while the question is open, else before the save-as
        QTest::newRow("written over in place") << false << false;
        QTest::newRow("made again") << true << false;
        QTest::newRow("written over in place while asked") << false << true;
        QTest::newRow("made again while asked") << true << true;
    }
    void folderSaveAsOntoOwnNameHoldingOtherBytesRefused()
    {
        QFETCH(bool, madeAgain);
        QFETCH(bool, meanwhile);
        const QString folder = writeFolder({"MD1STIN.DAT", "MD1_1.DAT"});
        const QString own = folder + QStringLiteral("/MD1STIN.DAT");
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        QVERIFY(w->getField()->insertText(0));
        const QByteArray other = datField(1, "another field's walkmesh");
        const FileEntry listedEntry = FileEntry::at(own);
        const auto change = [&] {
            if (madeAgain) {
                // Made beside it first, the new file cannot get the listed file's inode back.
                QVERIFY(writeFile(own + QStringLiteral(".new"), other));
                QVERIFY(QFile::remove(own));
                QVERIFY(QFile::rename(own + QStringLiteral(".new"), own));
                QVERIFY(!FileEntry::at(own).isSameFile(listedEntry));
            } else {
                QVERIFY(writeFile(own, other));
                QVERIFY(FileEntry::at(own).isSameFile(listedEntry));
            }
        };
        if (meanwhile)
            m_dialogs->whileAsked = change;
        else
            change();
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionSaveAs")->trigger();
        if (meanwhile)
            QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("enregistrer")),
                 qPrintable(m_dialogs->warnings.value(0).text));
        QCOMPARE(readFile(own), other);
        QCOMPARE(entries(folder), QStringList({"MD1STIN.DAT", "MD1_1.DAT"}));
        QVERIFY(w->getField()->isModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
    }
#endif

    // A folder save-as onto the field's own file once that file is gone (deleted before the
    // save-as, or while the question whether to replace it is open) writes it anew under its name,
    // as a plain file holding the field with its edits, as it does over the file: the field is
    // saved, and the next save in place goes to the file written.
    void folderSaveAsOntoItsDeletedOwnFile_data()
    {
        QTest::addColumn<bool>("meanwhile");
        QTest::newRow("deleted before") << false;
        QTest::newRow("deleted while asked") << true;
    }
    void folderSaveAsOntoItsDeletedOwnFile()
    {
        QFETCH(bool, meanwhile);
        const QString folder = writeFolder({"MD1STIN.DAT", "MD1_1.DAT"});
        const QString own = folder + QStringLiteral("/MD1STIN.DAT");
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        QVERIFY(w->getField()->insertText(0));
        if (meanwhile)
            m_dialogs->whileAsked = [&] { QVERIFY(QFile::remove(own)); };
        else
            QVERIFY(QFile::remove(own));
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        action(w.get(), "actionSaveAs")->trigger();
        if (meanwhile)
            QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(QFileInfo(own).isFile() && !QFileInfo(own).isSymLink());
        Field written(QStringLiteral("MD1STIN"));
        QCOMPARE(int(written.openDat(readFile(own))), 0);
        QCOMPARE(written.getNbTexts(), 1);
        QVERIFY(!w->getField()->isModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), green);
        QCOMPARE(entries(folder), QStringList({"MD1STIN.DAT", "MD1_1.DAT"}));

        w->getField()->setAuthor(QStringLiteral("autre"));
        w->activerSave();
        action(w.get(), "actionSave")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->getField()->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        Field saved(QStringLiteral("MD1STIN"));
        QCOMPARE(int(saved.openDat(readFile(own))), 0);
        QCOMPARE(saved.getNbTexts(), 1);
        QCOMPARE(saved.getAuthor(), QStringLiteral("autre"));
    }

    // A folder save-as never writes a file that the folder would list or read as one of its own: a
    // twin in another case of a DAT file or a background, or another name (a link) of the field's own
    // file. It is refused as a file of the open source, before anything is asked, and the folder
    // lists the same fields afterwards. The field's own file under its own name is saved in place;
    // typed without an extension, that name gets the extension in the folder's case.
    void folderSaveAsKeepsTheFolderNames_data()
    {
        QTest::addColumn<bool>("lowerCase"); // md1stin.dat, md1_1.dat, md1stin.mim; else MD1_1.DAT, md1_2.dat
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("link");    // "hard" or "symbolic": `typed` is made a link to the field's file
        QTest::addColumn<QString>("outcome"); // "refused", "in place" or "copy"
        const QString none;
        QTest::newRow("own DAT") << true << "md1stin"
                                 << "field/md1stin.dat" << none << "in place";
        QTest::newRow("own name, extension added") << true << "md1stin"
                                                   << "field/md1stin" << none << "in place";
        QTest::newRow("own DAT in upper case") << true << "md1stin"
                                               << "field/MD1STIN.DAT" << none << "refused";
        QTest::newRow("own name in upper case, extension added") << true << "md1stin"
                                                                 << "field/MD1STIN" << none << "refused";
        QTest::newRow("other field's DAT in upper case") << true << "md1stin"
                                                         << "field/MD1_1.DAT" << none << "refused";
        QTest::newRow("other field's name, extension added") << true << "md1stin"
                                                             << "field/md1_1" << none << "refused";
        QTest::newRow("background in upper case") << true << "md1stin"
                                                  << "field/MD1STIN.MIM" << none << "refused";
        QTest::newRow("other field's name in lower case, extension added") << false << "md1_2"
                                                                           << "field/md1_1" << none << "refused";
        QTest::newRow("other field's DAT in lower case") << false << "md1_2"
                                                         << "field/md1_1.DAT" << none << "refused";
        QTest::newRow("new field") << true << "md1stin"
                                   << "field/NEW.DAT" << none << "copy";
#ifdef Q_OS_UNIX
        QTest::newRow("hard link to own DAT") << true << "md1stin"
                                              << "out/hard.DAT"
                                              << "hard"
                                              << "refused";
        QTest::newRow("symbolic link to own DAT") << true << "md1stin"
                                                  << "out/link.DAT"
                                                  << "symbolic"
                                                  << "refused";
#endif
#ifdef Q_OS_LINUX
        // The folder mounted on another path is the same folder.
        QTest::newRow("own DAT, folder mounted elsewhere") << true << "md1stin"
                                                           << "bound/md1stin.dat"
                                                           << "bind"
                                                           << "in place";
        QTest::newRow("own DAT in upper case, folder mounted elsewhere") << true << "md1stin"
                                                                         << "bound/MD1STIN.DAT"
                                                                         << "bind"
                                                                         << "refused";
        QTest::newRow("background in another case, folder mounted elsewhere") << true << "md1stin"
                                                                              << "bound/md1stin.MIM"
                                                                              << "bind"
                                                                              << "refused";
#endif
    }
    void folderSaveAsKeepsTheFolderNames()
    {
        QFETCH(bool, lowerCase);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, link);
        QFETCH(QString, outcome);
        const QString folder = path(QStringLiteral("field"));
        if (lowerCase) {
            QVERIFY(writeLowerCaseFolder(folder));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(writeFile(folder + QStringLiteral("/MD1_1.DAT"), datField(3)));
            QVERIFY(writeFile(folder + QStringLiteral("/md1_2.dat"), datField(2)));
        }
        QDir().mkpath(path(QStringLiteral("out")));
        const QString own = folder + QLatin1Char('/') + shown + QStringLiteral(".dat");
        std::unique_ptr<BindMount> mount;
        if (link == QLatin1String("hard")) {
            QVERIFY(hardLink(own, path(typed)));
        } else if (link == QLatin1String("symbolic")) {
            QVERIFY(QFile::link(own, path(typed)));
        } else if (link == QLatin1String("bind")) {
            mount = std::make_unique<BindMount>(folder, path(QStringLiteral("bound")));
            if (!mount->isMounted())
                QSKIP("This process may not mount a folder.");
        }
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), shown);
        w->getField()->insertText(0);
        const QStringList files = entries(folder);
        const QByteArray before = readFile(own);

        // The field's own file is replaced once the user agrees.
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = path(typed);
        action(w.get(), "actionSaveAs")->trigger();
        if (outcome == QLatin1String("in place")) {
            QCOMPARE(m_dialogs->warnings.value(0).title, QStringLiteral("Enregistrer Sous"));
            QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("md1stin.dat")));
        }
        if (outcome == QLatin1String("refused")) {
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("enregistrer")),
                     qPrintable(m_dialogs->warnings.value(0).text));
            QCOMPARE(readFile(own), before);
            QVERIFY(w->getField()->isModified());
            QCOMPARE(colourOf(w->getFieldList(), shown), red);
        } else {
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            Field reread(shown);
            QCOMPARE(int(reread.openDat(readFile(outcome == QLatin1String("copy") ? path(typed) : own))), 0);
            QCOMPARE(reread.getNbTexts(), 1);
            QCOMPARE(w->getField()->isModified(), outcome == QLatin1String("copy"));
        }
        if (link == QLatin1String("hard") || link == QLatin1String("symbolic"))
            QCOMPARE(readFile(path(typed)), before);
        QStringList expected = files;
        if (outcome == QLatin1String("copy")) {
            expected << QFileInfo(typed).fileName();
            expected.sort();
        }
        QCOMPARE(entries(folder), expected);

        // The folder lists each of its fields once.
        QList<FieldListRow> rows;
        QVERIFY(listed(folder, true, rows));
        QCOMPARE(rows.size(), outcome == QLatin1String("copy") ? 3 : 2);
    }

#ifdef Q_OS_LINUX
    // Two files whose names differ only in case are two fields: a folder save-as replaces the
    // shown field's own file, never its twin's.
    void folderSaveAsKeepsCaseTwinApart()
    {
        const QString folder = path(QStringLiteral("field"));
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/md1stin.dat"), datField(1));
        writeFile(folder + QStringLiteral("/MD1STIN.DAT"), datField(3));
        auto w = window();
        w->ouvrir(folder, true);
        QTreeWidget *list = w->getFieldList();
        QCOMPARE(list->topLevelItemCount(), 2);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const int id = list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
            if (w->getFieldArchive()->field(id, false)->getName() == QLatin1String("md1stin"))
                list->setCurrentItem(list->topLevelItem(i));
        }
        QVERIFY(w->getField());
        QCOMPARE(w->getField()->getName(), QStringLiteral("md1stin"));
        w->getField()->insertText(0);
        w->activerSave();

        m_dialogs->nextPath = folder + QStringLiteral("/MD1STIN.DAT");
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(readFile(folder + QStringLiteral("/MD1STIN.DAT")), datField(3));
        QVERIFY(w->getField()->isModified());

        m_dialogs->warnings.clear();
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = folder + QStringLiteral("/md1stin.dat");
        action(w.get(), "actionSaveAs")->trigger();
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("md1stin.dat")));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(readFile(folder + QStringLiteral("/md1stin.dat")) != datField(1));
        QCOMPARE(readFile(folder + QStringLiteral("/MD1STIN.DAT")), datField(3));
        QVERIFY(!w->getField()->isModified());
    }
#endif

#ifdef Q_OS_UNIX
    // A folder whose SECOND.DAT was replaced, while open, by a link to FIRST.DAT: the save writes
    // neither file, says why, and every edit keeps its mark, whether FIRST was edited too or not.
    // Saved under its own name, SECOND is refused as a file of the open source.
    void folderSaveNeverWritesThroughALinkPutThere_data()
    {
        QTest::addColumn<bool>("firstEdited");
        QTest::addColumn<bool>("saveAs"); // SECOND saved under its own name instead
        QTest::newRow("both edited") << true << false;
        QTest::newRow("SECOND edited") << false << false;
        QTest::newRow("SECOND saved under its own name") << false << true;
    }
    void folderSaveNeverWritesThroughALinkPutThere()
    {
        QFETCH(bool, firstEdited);
        QFETCH(bool, saveAs);
        auto w = window();
        const QString folder = writeFolder({"FIRST.DAT", "SECOND.DAT"});
        const QString first = folder + QStringLiteral("/FIRST.DAT");
        const QString second = folder + QStringLiteral("/SECOND.DAT");
        w->ouvrir(folder, true);
        if (firstEdited)
            edit(w.get(), QStringLiteral("first"));
        edit(w.get(), QStringLiteral("second"));
        w->getField()->insertText(0);
        QVERIFY(QFile::remove(second));
        QVERIFY(QFile::link(first, second));

        if (saveAs) {
            m_dialogs->answers = {QMessageBox::Yes};
            m_dialogs->nextPath = second;
            action(w.get(), "actionSaveAs")->trigger();
            QVERIFY2(m_dialogs->refusedAsSourceFile(QStringLiteral("enregistrer")),
                     qPrintable(m_dialogs->warnings.value(0).text));
        } else {
            action(w.get(), "actionSave")->trigger();
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
            QVERIFY2(m_dialogs->warnings.first().text.startsWith(
                         QStringLiteral("Le fichier %1 de l'écran SECOND n'est plus celui que le dossier contenait "
                                        "à son ouverture")
                             .arg(second)),
                     qPrintable(m_dialogs->warnings.first().text));
        }
        QCOMPARE(readFile(first), datField(1));
        QVERIFY(QFileInfo(second).isSymLink());
        QCOMPARE(entries(folder), QStringList({"FIRST.DAT", "SECOND.DAT"}));
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("second")), red);
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("first")), firstEdited ? red : QColor(Qt::black));
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
    }
#endif

    // The message keeps its sentence and names the file (or the folder that cannot take the new
    // one, %1 below) with the system's reason.
    void failedSaveKeepsMarks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("lgp gone") << "lgp gone"
                                  << "Le fichier est inaccessible\n\nFichier : %1\nRaison : No such file or "
                                     "directory\nAucun écran n'a été enregistré.";
        QTest::newRow("lgp target in a file") << "lgp as"
                                              << "Impossible de créer un fichier temporaire\n\nDossier : %1\nRaison : "
                                                 "Not a directory\nAucun écran n'a été enregistré.";
        QTest::newRow("folder field gone") << "folder gone"
                                           << "Le fichier est inaccessible\n\nÉcran concerné : MD1STIN (%1)\nRaison : "
                                              "No such file or directory\nAucun écran n'a été enregistré.";
        QTest::newRow("folder target in a file") << "folder as"
                                                 << "Impossible de créer un fichier temporaire\n\nDossier : %1\nRaison "
                                                    ": Not a directory";
    }
    void failedSaveKeepsMarks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto w = window();
        const bool folder = kind.startsWith(QLatin1String("folder"));
        QString source;
        if (folder) {
            source = writeFolder({"MD1STIN.DAT"});
            w->ouvrir(source, true);
        } else {
            source = writeLgp();
            w->ouvrir(source, false);
        }
        edit(w.get(), QLatin1String(folder ? "md1stin" : "md1_1"));

        writeFile(path(QStringLiteral("plain")), "x");
        if (kind.endsWith(QLatin1String("gone"))) {
            QVERIFY(QFile::remove(folder ? source + QStringLiteral("/MD1STIN.DAT") : source));
            action(w.get(), "actionSave")->trigger();
        } else {
            m_dialogs->nextPath = path(QStringLiteral("plain/out"));
            action(w.get(), "actionSaveAs")->trigger();
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QString named = path(QStringLiteral("plain"));
        if (kind.endsWith(QLatin1String("gone")))
            named = folder ? source + QStringLiteral("/MD1STIN.DAT") : source;
        QCOMPARE(m_dialogs->warnings.first().text, message.arg(named));
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QVERIFY(w->getField()->isModified());
        QCOMPARE(w->getFieldList()->currentItem()->foreground(0).color(), red);
        QVERIFY(w->isEnabled());
        QVERIFY(!w->findChild<QProgressBar *>()->isVisible());
    }

    // Whatever comes of a save (saved, refused, failed), asked for by "Enregistrer", "Enregistrer
    // Sous...", a folder's save-as or the close question, the keyboard is back where it was before
    // it, in the window that was active then, once the message box that tells of it is closed: the
    // windows, disabled while it saves, lose their focus meanwhile. Ctrl+E, which a refusal offers,
    // then exports, and typed keys never reach the field list's filter. In the text manager, the
    // keys of each command are typed in its editor, and typing goes on at the caret.
    void focusAfterASave_data()
    {
        QTest::addColumn<QString>("source");  // lgp, folder
        QTest::addColumn<QString>("pane");    // opcodes, groups, texts (the text manager's editor)
        QTest::addColumn<QString>("way");     // save, save-as, close (texts: asked by an open)
        QTest::addColumn<QString>("outcome"); // saved, refused, failed
        QTest::addColumn<QString>("message"); // the start of the one error shown (%1 the file), none when empty

        const QString changed = QStringLiteral("L'entrée de l'écran md1stin dans l'archive");
        const QString gone = QStringLiteral("Le fichier est inaccessible");
        const QString exists = QStringLiteral("Le fichier OUT.DAT existe déjà");
        QTest::newRow("save refused, opcodes") << "lgp"
                                               << "opcodes"
                                               << "save"
                                               << "refused" << changed;
        QTest::newRow("save refused, groups") << "lgp"
                                              << "groups"
                                              << "save"
                                              << "refused" << changed;
        QTest::newRow("save failed") << "lgp"
                                     << "opcodes"
                                     << "save"
                                     << "failed" << gone;
        QTest::newRow("saved") << "lgp"
                               << "opcodes"
                               << "save"
                               << "saved"
                               << "";
        QTest::newRow("saved, groups") << "lgp"
                                       << "groups"
                                       << "save"
                                       << "saved"
                                       << "";
        QTest::newRow("saved as") << "lgp"
                                  << "groups"
                                  << "save-as"
                                  << "saved"
                                  << "";
        QTest::newRow("save-as failed") << "lgp"
                                        << "opcodes"
                                        << "save-as"
                                        << "failed"
                                        << "Impossible de créer un fichier temporaire";
        QTest::newRow("folder saved as") << "folder"
                                         << "opcodes"
                                         << "save-as"
                                         << "saved"
                                         << "";
        QTest::newRow("folder save-as refused") << "folder"
                                                << "groups"
                                                << "save-as"
                                                << "refused" << exists;
        QTest::newRow("folder save refused") << "folder"
                                             << "opcodes"
                                             << "save"
                                             << "refused"
                                             << "Le fichier %1 de l'écran MD1STIN a changé";
        QTest::newRow("close, save refused") << "lgp"
                                             << "opcodes"
                                             << "close"
                                             << "refused" << changed;
        QTest::newRow("close, save failed") << "lgp"
                                            << "groups"
                                            << "close"
                                            << "failed" << gone;
        QTest::newRow("texts, saved") << "lgp"
                                      << "texts"
                                      << "save"
                                      << "saved"
                                      << "";
        QTest::newRow("texts, save refused") << "lgp"
                                             << "texts"
                                             << "save"
                                             << "refused" << changed;
        QTest::newRow("texts, save failed") << "lgp"
                                            << "texts"
                                            << "save"
                                            << "failed" << gone;
        QTest::newRow("texts, saved as") << "lgp"
                                         << "texts"
                                         << "save-as"
                                         << "saved"
                                         << "";
        QTest::newRow("texts, folder save refused") << "folder"
                                                    << "texts"
                                                    << "save"
                                                    << "refused"
                                                    << "Le fichier %1 de l'écran MD1STIN a changé";
        QTest::newRow("texts, open, save refused") << "lgp"
                                                   << "texts"
                                                   << "close"
                                                   << "refused" << changed;
    }
    void focusAfterASave()
    {
        QFETCH(QString, source);
        QFETCH(QString, pane);
        QFETCH(QString, way);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        auto w = window();
        auto owned = std::make_unique<ShownBoxes>();
        ShownBoxes *boxes = owned.get();
        w->setDialogs(std::move(owned));
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        QString file;
        if (source == QLatin1String("lgp")) {
            file = path(QStringLiteral("test.lgp"));
            LgpBuilder lgp;
            lgp.addEntry("md1stin", pcField(2, "md1stin's own bytes"));
            lgp.addEntry("md1_1", pcField(2));
            QVERIFY(lgp.writeTo(file));
            w->ouvrir(file, false);
        } else {
            file = writeFolder({"MD1STIN.DAT"}) + QStringLiteral("/MD1STIN.DAT");
            w->ouvrir(QFileInfo(file).absolutePath(), true);
        }
        QVERIFY(showWithScripts(w.get(), QStringLiteral("md1stin")));
        w->getScriptList()->setCurrentRow(1);
        w->activerSave();
        const bool typed = pane == QLatin1String("texts");
        QWidget *active = w.get();
        QWidget *focused =
            pane == QLatin1String("opcodes") ? static_cast<QWidget *>(w->getCommandeList()) : w->getGrpScriptList();
        QPlainTextEdit *editor = nullptr;
        if (typed) {
            QVERIFY(w->getField()->insertText(0));
            w->getField()->getText(0)->setText(QStringLiteral("Bonjour"));
            action(w.get(), "actionTexts")->trigger();
            active = w->getTextManager();
            QVERIFY(active);
            active->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), active);
            editor = active->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
            focused = editor;
        }
        focused->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), focused);
        if (typed) {
            // The caret after "Bon", and a letter typed there.
            QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(editor, Qt::Key_Right);
            QTest::keyClicks(editor, QStringLiteral("x"));
            QCOMPARE(editor->toPlainText(), QStringLiteral("Bonxjour"));
        }

        if (outcome == QLatin1String("refused") && source == QLatin1String("lgp")) {
            LgpBuilder lgp;
            lgp.addEntry("md1stin", pcField(2, "another field bytes"));
            lgp.addEntry("md1_1", pcField(2));
            QVERIFY(lgp.writeTo(file));
        } else if (outcome == QLatin1String("failed") && way != QLatin1String("save-as")) {
            QVERIFY(QFile::remove(file));
        }
        QString target = path(QStringLiteral("OUT.DAT"));
        if (source == QLatin1String("lgp"))
            target =
                path(outcome == QLatin1String("failed") ? QStringLiteral("plain/out.lgp") : QStringLiteral("out.lgp"));
        QVERIFY(writeFile(path(QStringLiteral("plain")), "x"));
        if (outcome == QLatin1String("refused") && source == QLatin1String("folder"))
            QVERIFY(writeFile(way == QLatin1String("save") ? file : target, datField(1, "another field bytes")));

        if (way == QLatin1String("save")) {
            if (typed)
                QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
            else
                QCOMPARE(w->enregistrer(), outcome == QLatin1String("saved"));
        } else if (way == QLatin1String("save-as")) {
            boxes->nextPath = target;
            if (typed)
                QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            else
                QCOMPARE(w->enregistrerSous(), outcome == QLatin1String("saved"));
        } else {
            boxes->answers = {QMessageBox::Yes};
            if (typed) {
                // An open asks the question first; the refused save keeps the archive open.
                boxes->nextPath = file;
                QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
                QCOMPARE(boxes->captions.value(boxes->captions.size() - 1), QStringLiteral("Ouvrir un fichier"));
            } else {
                QCOMPARE(w->fermer(), int(QMessageBox::Cancel));
            }
            QVERIFY(!boxes->warnings.isEmpty());
            QCOMPARE(boxes->warnings.takeFirst().title, QStringLiteral("Sauvegarder"));
        }
        QCOMPARE(boxes->warnings.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(boxes->warnings.first().text.startsWith(QString(message).replace(QStringLiteral("%1"), file)),
                     qPrintable(boxes->warnings.first().text));
        if (typed)
            QCOMPARE(w->getField()->isModified(), outcome != QLatin1String("saved"));
        QVERIFY(w->isEnabled());
        // The window that had the keyboard is the active one again, even where the message box,
        // which the main window owns, went away without a window manager to give the activation back.
        QTRY_COMPARE(QApplication::activeWindow(), active);
        QCOMPARE(QApplication::focusWidget(), focused);

        // Ctrl+E goes to the export, and typed letters stay out of the filter.
        const QString filter = w->getQuickFilter()->text();
        boxes->nextPath = QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(boxes->captions.value(boxes->captions.size() - 1), QStringLiteral("Exporter le fichier courant"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("md"));
        QCOMPARE(w->getQuickFilter()->text(), filter);
        QCOMPARE(QApplication::focusWidget(), focused);
        if (typed) {
            QCOMPARE(editor->toPlainText(), QStringLiteral("Bonxmdjour"));
            QCOMPARE(w->getField()->getText(0)->getText(false), QStringLiteral("Bonxmdjour"));
        }
    }

    // A refused save names the field or the tutorial file, says why and what can be done; nothing
    // is written and every mark stays.
    void refusedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        const QString refused =
            QStringLiteral("L'écran %1 ne peut pas être enregistré :\nLe premier tutoriel est vide : dans un écran "
                           "sans texte, il ne peut pas être enregistré ainsi.\n\nAucun écran n'a été enregistré. "
                           "Corrigez celui-ci (ou annulez ses changements), puis enregistrez de nouveau.");
        QTest::newRow("lgp, first tutorial emptied") << "lgp" << refused.arg(QStringLiteral("notexts"));
        QTest::newRow("lgp, tutorial file too long")
            << "lgp tutorials"
            << QStringLiteral("Le fichier de tutoriels md1.tut ne peut pas être enregistré :\nses tutoriels sont trop "
                              "longs, sa table ne peut désigner un tutoriel que dans les 65535 premiers octets du "
                              "fichier.\n\nAucun écran n'a été enregistré. Raccourcissez ces tutoriels "
                              "(« Tutoriels/Sons... » d'un écran dont le nom commence par md1), puis enregistrez de "
                              "nouveau.");
        QTest::newRow("folder, first tutorial emptied") << "folder" << refused.arg(QStringLiteral("NOTEXTS"));
        QTest::newRow("folder save-as, first tutorial emptied")
            << "folder as" << refused.arg(QStringLiteral("NOTEXTS"));
        QTest::newRow("dat file, first tutorial emptied") << "dat" << refused.arg(QStringLiteral("NOTEXTS"));
    }
    void refusedSaveSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        auto w = window();
        QString source;
        QStringList files;
        if (kind.startsWith(QLatin1String("lgp"))) {
            LgpBuilder lgp;
            lgp.addEntry("md1_1", pcField(2));
            lgp.addEntry("notexts", pcFieldWithTutorials());
            lgp.addEntry("md1.tut", tutFile({"one", "two"}));
            source = path(QStringLiteral("test.lgp"));
            QVERIFY(lgp.writeTo(source));
            files << source;
            w->ouvrir(source, false);
        } else if (kind.startsWith(QLatin1String("folder"))) {
            source = writeFolder({"MD1_1.DAT"});
            files << source + QStringLiteral("/MD1_1.DAT") << source + QStringLiteral("/NOTEXTS.DAT");
            QVERIFY(writeFile(files.last(), datFieldWithTutorials()));
            w->ouvrir(source, true);
        } else {
            source = path(QStringLiteral("NOTEXTS.DAT"));
            QVERIFY(writeFile(source, datFieldWithTutorials()));
            files << source;
            w->ouvrir(source, false);
        }
        QList<QByteArray> before;
        for (const QString &file : std::as_const(files))
            before << readFile(file);

        QStringList edited;
        if (kind == QLatin1String("lgp") || kind == QLatin1String("folder") || kind == QLatin1String("lgp tutorials"))
            edited << QStringLiteral("md1_1");
        if (kind != QLatin1String("lgp tutorials"))
            edited << QStringLiteral("notexts");
        for (const QString &name : std::as_const(edited))
            edit(w.get(), name);
        if (kind == QLatin1String("lgp tutorials")) {
            TutData *tut = w->getFieldArchive()->getTut(QStringLiteral("md1_1"));
            QVERIFY(tut);
            tut->setData(0, "AKAO" + QByteArray(0xFFFF, '\x01'));
        } else {
            QVERIFY(emptyFirstTutorial(*w->getFieldArchive(), w->getField()));
        }

        if (kind == QLatin1String("folder as")) {
            m_dialogs->nextPath = path(QStringLiteral("OUT.DAT"));
            action(w.get(), "actionSaveAs")->trigger();
        } else {
            action(w.get(), "actionSave")->trigger();
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, expected);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(readFile(files.at(i)), before.at(i));
        QVERIFY(!QFile::exists(path(QStringLiteral("OUT.DAT"))));
        for (const QString &name : std::as_const(edited))
            QCOMPARE(colourOf(w->getFieldList(), name), red);
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
    }

    // An edited field whose file (the archive, for an LGP entry) another program wrote other bytes
    // into since the field was read is not saved there: the message of a save names the file and the
    // field, says that the file changed and what to do; a folder save-as onto that name refuses it
    // as a file of the open source: it is no longer the field's own. Nothing is written and every
    // mark stays. The export it offers is a way out: it holds the field as read, with its
    // edit, and none of the other bytes.
    void saveOfAFileChangedSinceOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // %1 the file
        const QString changed =
            QStringLiteral("Le fichier %1 de l'écran MD1STIN a changé depuis son ouverture : un autre programme y a "
                           "écrit d'autres octets, et l'écran n'est jamais reconstruit que sur ceux qu'il a lus.\n\n"
                           "Aucun écran n'a été enregistré. Exportez l'écran (« Exporter... ») pour garder ses "
                           "changements, ou rouvrez ");
        const QString folder = changed + QStringLiteral("le dossier pour repartir de ce que le fichier contient "
                                                        "maintenant.");
        QTest::newRow("folder") << "folder" << folder;
        QTest::newRow("folder save-as onto its own file")
            << "folder as"
            << QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'enregistrer ici le remplacerait.\n"
                              "Choisissez un autre fichier.");
        QTest::newRow("dat file") << "dat"
                                  << changed +
                                         QStringLiteral("le fichier pour repartir de ce qu'il contient maintenant.");
        QTest::newRow("lgp") << "lgp"
                             << QStringLiteral("L'entrée de l'écran md1stin dans l'archive %1 a changé depuis son "
                                               "ouverture : un autre programme y a écrit d'autres octets, et l'écran "
                                               "n'est jamais reconstruit que sur ceux qu'il a lus.\n\nAucun écran "
                                               "n'a été enregistré. Exportez l'écran (« Exporter... ») pour garder "
                                               "ses changements, ou rouvrez l'archive pour repartir de ce qu'elle "
                                               "contient maintenant.");
    }
    void saveOfAFileChangedSinceOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const bool lgp = kind == QLatin1String("lgp");
        // Bytes of the field's last section, as read and as the other program writes them.
        const QByteArray asRead("md1stin's own bytes"), ofOther("another field bytes");
        QCOMPARE(ofOther.size(), asRead.size());
        auto w = window();
        QString file;
        QByteArray other;
        if (lgp) {
            file = path(QStringLiteral("test.lgp"));
            for (const QByteArray &last : {asRead, ofOther}) {
                LgpBuilder lgp;
                lgp.addEntry("md1stin", pcField(2, last));
                lgp.addEntry("md1_1", pcField(2));
                other = lgp.build();
                if (last == asRead)
                    QVERIFY(writeFile(file, other));
            }
            w->ouvrir(file, false);
        } else {
            const bool folder = kind.startsWith(QLatin1String("folder"));
            file = folder ? writeFolder({"MD1_1.DAT"}) + QStringLiteral("/MD1STIN.DAT")
                          : path(QStringLiteral("MD1STIN.DAT"));
            QVERIFY(writeFile(file, datField(1, asRead)));
            other = datField(1, ofOther);
            w->ouvrir(folder ? QFileInfo(file).absolutePath() : file, folder);
        }
        edit(w.get(), QStringLiteral("md1stin"));
        QVERIFY(w->getField()->insertText(0));
        w->getField()->getText(0)->setText(QStringLiteral("Ajouté"));
        QVERIFY(writeFile(file, other));
        const QStringList files = entries(QFileInfo(file).absolutePath());

        if (kind == QLatin1String("folder as")) {
            m_dialogs->answers = {QMessageBox::Yes};
            m_dialogs->nextPath = file;
            action(w.get(), "actionSaveAs")->trigger();
        } else {
            action(w.get(), "actionSave")->trigger();
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 expected.contains(QLatin1String("%1")) ? expected.arg(file) : expected);
        QCOMPARE(readFile(file), other);
        QCOMPARE(entries(QFileInfo(file).absolutePath()), files);
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());

        m_dialogs->warnings.clear();
        const QString exported = path(lgp ? QStringLiteral("out.dec") : QStringLiteral("OUT.DAT"));
        m_dialogs->nextPath = exported;
        action(w.get(), "actionExport")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        const QByteArray stored = lgp ? FieldFileBuilder::stored(readFile(exported)) : readFile(exported);
        const QByteArray whole = LZS::decompress(stored.mid(4), LZS::WHOLE_FILE);
        QVERIFY(whole.contains(asRead));
        QVERIFY(!whole.contains(ofOther));
        Field reread(QStringLiteral("MD1STIN"));
        QCOMPARE(int(lgp ? reread.open(stored) : reread.openDat(stored)), 0);
        QCOMPARE(reread.getNbTexts(), 1);
        QCOMPARE(reread.getText(0)->getText(false), QStringLiteral("Ajouté"));
    }

    // A folder save-as never replaces a file that exists (but the field's own): it says so, and asks
    // nothing about replacing it first.
    void folderSaveAsOntoAnExistingFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed in full") << "OTHER.DAT";
        QTest::newRow("completed with the extension") << "OTHER";
    }
    void folderSaveAsOntoAnExistingFile()
    {
        QFETCH(QString, typed);
        const QString folder = writeFolder({"MD1STIN.DAT"});
        QVERIFY(writeFile(path(QStringLiteral("OTHER.DAT")), "older"));
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        m_dialogs->nextPath = path(typed);
        action(w.get(), "actionSaveAs")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le fichier OTHER.DAT existe déjà : l'enregistrement d'un écran sous un autre nom ne "
                                "remplace jamais un fichier existant.\nChoisissez un nouveau nom."));
        QCOMPARE(readFile(path(QStringLiteral("OTHER.DAT"))), QByteArray("older"));
        QCOMPARE(entries(m_env.dir()), QStringList({"OTHER.DAT", "field"}));
        QVERIFY(w->getField()->isModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
    }

#ifdef Q_OS_LINUX
    // A folder save-as onto the field's own file that fails while the new file is written (a full
    // disk) leaves that file as it was, and says so: the file and the system's reason, no word of
    // rights nor of a temporary file that could not be made.
    void folderSaveAsFailingMidWriteKeepsTheOwnFile()
    {
        const QString folder = writeFolder({"MD1STIN.DAT"});
        const QString own = folder + QStringLiteral("/MD1STIN.DAT");
        const QByteArray before = readFile(own);
        auto w = window();
        w->ouvrir(folder, true);
        edit(w.get(), QStringLiteral("md1stin"));
        growShownField(w.get());
        m_dialogs->answers = {QMessageBox::Yes};
        m_dialogs->nextPath = own;
        {
            FileSizeLimit limit(before.size());
            QVERIFY(limit.isSet());
            action(w.get(), "actionSaveAs")->trigger();
        }
        QVERIFY(m_dialogs->tookReplaceQuestion(QStringLiteral("MD1STIN.DAT")));
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le nouveau fichier n'a pas pu être écrit en entier\n\nFichier : %1\nRaison : File "
                                "too large")
                     .arg(own));
        QCOMPARE(readFile(own), before);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("MD1STIN.DAT")});
        QVERIFY(w->getField()->isModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
    }

    // Every save cut short by a full disk (here the file-size limit) once its new file was made says
    // that the new file could not be written whole, not that none could be made, and names the file
    // with the system's reason; nothing is written and every mark stays.
    void saveCutShortSaysSo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target"); // of a save-as, under the test's folder; null in place
        QTest::addColumn<QString>("detail"); // %1 the file named
        const QString file = QStringLiteral("Fichier : %1\nRaison : File too large");
        const QString field = QStringLiteral("Écran concerné : MD1STIN (%1)\nRaison : File too large");
        const QString nothing = QStringLiteral("\nAucun écran n'a été enregistré.");
        QTest::newRow("lgp") << "lgp" << QString() << file + nothing;
        QTest::newRow("lgp save-as") << "lgp"
                                     << "copy.lgp" << file + nothing;
        QTest::newRow("dat file") << "dat" << QString() << field + nothing;
        QTest::newRow("dat file save-as") << "dat"
                                          << "OUT.DAT" << file + nothing;
        QTest::newRow("folder") << "folder" << QString() << field + nothing;
        QTest::newRow("folder save-as") << "folder"
                                        << "OUT.DAT" << file;
    }
    void saveCutShortSaysSo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(QString, detail);
        auto w = window();
        const QString source = openSource(w.get(), kind);
        edit(w.get(), QStringLiteral("md1stin"));
        growShownField(w.get());
        const QByteArray before = readFile(source);
        const QStringList files = entries(m_env.dir());
        const QStringList sourceFiles = entries(QFileInfo(source).absolutePath());
        {
            FileSizeLimit limit(before.size());
            QVERIFY(limit.isSet());
            if (target.isNull()) {
                action(w.get(), "actionSave")->trigger();
            } else {
                m_dialogs->nextPath = path(target);
                action(w.get(), "actionSaveAs")->trigger();
            }
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le nouveau fichier n'a pas pu être écrit en entier\n\n") +
                     detail.arg(target.isNull() ? source : path(target)));
        QCOMPARE(readFile(source), before);
        QCOMPARE(entries(m_env.dir()), files);
        QCOMPARE(entries(QFileInfo(source).absolutePath()), sourceFiles);
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
        QVERIFY(w->getField()->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
    }
#endif

#ifdef Q_OS_LINUX
    // The sentence of a failed save is that of its own cause, whatever the save before it met: a new
    // file that could not be made (its folder missing) after one cut short by a full disk (here the
    // file-size limit), and the other way round.
    void saveFailureSaysItsOwnCauseAfterAnother_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("cutShortFirst");
        for (const bool cutShortFirst : {true, false}) {
            const char *order = cutShortFirst ? "cut short, then not made" : "not made, then cut short";
            QTest::addRow("lgp save-as, %s", order) << "lgp"
                                                    << "copy.lgp" << cutShortFirst;
            QTest::addRow("dat file save-as, %s", order) << "dat"
                                                         << "OUT.DAT" << cutShortFirst;
            QTest::addRow("folder save-as, %s", order) << "folder"
                                                       << "OUT.DAT" << cutShortFirst;
        }
    }
    void saveFailureSaysItsOwnCauseAfterAnother()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(bool, cutShortFirst);
        auto w = window();
        const QString source = openSource(w.get(), kind);
        edit(w.get(), QStringLiteral("md1stin"));
        growShownField(w.get());
        const QByteArray before = readFile(source);
        // The archives add that nothing was saved; a folder's field saved as a file is alone.
        const QString nothing =
            kind == QLatin1String("folder") ? QString() : QStringLiteral("\nAucun écran n'a été enregistré.");
        for (const bool cut : {cutShortFirst, !cutShortFirst}) {
            m_dialogs->warnings.clear();
            m_dialogs->nextPath = path(cut ? target : QStringLiteral("missing/") + target);
            {
                FileSizeLimit limit(before.size());
                QVERIFY(limit.isSet());
                if (!cut)
                    limit.restore();
                action(w.get(), "actionSaveAs")->trigger();
            }
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(
                m_dialogs->warnings.first().text,
                cut ? QStringLiteral("Le nouveau fichier n'a pas pu être écrit en entier\n\nFichier : %1\nRaison : "
                                     "File too large")
                              .arg(path(target)) +
                          nothing
                    : QStringLiteral("Impossible de créer un fichier temporaire\n\nDossier : %1\nRaison : No such "
                                     "file or directory")
                              .arg(path(QStringLiteral("missing"))) +
                          nothing);
        }
        QCOMPARE(readFile(source), before);
        QVERIFY(!QFile::exists(path(target)));
        QVERIFY(w->getField()->isModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
    }
#endif

    // A file whose mode forbids writing is refused by every save that would replace it, in place or
    // under another name, even where the system would let the rename through (root may write
    // anything): no question whether to replace it, one message naming it and saying that it is
    // read-only, nothing written, every mark kept.
    void readOnlyFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("readOnly"); // under the test's folder
        QTest::addColumn<QString>("detail");   // after the sentence; %1 the read-only file
        const QString file = QStringLiteral("Fichier : %1\nRaison : le fichier est en lecture seule");
        const QString field = QStringLiteral("Écran concerné : MD1STIN (%1)\nRaison : le fichier est en lecture seule");
        const QString nothing = QStringLiteral("\nAucun écran n'a été enregistré.");
        QTest::newRow("lgp, in place") << "lgp"
                                       << "test.lgp" << file + nothing;
        QTest::newRow("lgp, save-as") << "lgp as"
                                      << "saved.lgp" << file + nothing;
        QTest::newRow("dat, in place") << "dat"
                                       << "MD1STIN.DAT" << field + nothing;
        QTest::newRow("dat, save-as") << "dat as"
                                      << "saved.DAT" << file + nothing;
        QTest::newRow("folder, in place") << "folder"
                                          << "field/MD1STIN.DAT" << field + nothing;
        QTest::newRow("folder, save-as onto the own file") << "folder as"
                                                           << "field/MD1STIN.DAT" << file;
    }
    void readOnlyFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, readOnly);
        QFETCH(QString, detail);
        auto w = window();
        QString source;
        if (kind.startsWith(QLatin1String("lgp"))) {
            source = writeLgp();
            w->ouvrir(source, false);
        } else if (kind.startsWith(QLatin1String("dat"))) {
            source = path(QStringLiteral("MD1STIN.DAT"));
            writeFile(source, datField(2));
            w->ouvrir(source, false);
        } else {
            source = writeFolder({"MD1STIN.DAT"});
            w->ouvrir(source, true);
        }
        const QString file = path(readOnly);
        if (!QFileInfo::exists(file))
            QVERIFY(writeFile(file, "kept"));
        const QByteArray before = readFile(file);
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        const QString folder = QFileInfo(file).absolutePath();
        const QStringList files = entries(folder);
        edit(w.get(), QLatin1String(kind.startsWith(QLatin1String("lgp")) ? "md1_1" : "md1stin"));

        if (kind.endsWith(QLatin1String(" as"))) {
            m_dialogs->nextPath = file;
            action(w.get(), "actionSaveAs")->trigger();
        } else {
            action(w.get(), "actionSave")->trigger();
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Impossible d'écrire dans l'archive, vérifiez les droits d'écriture.\n\n") +
                     detail.arg(file));
        QCOMPARE(readFile(file), before);
        QCOMPARE(entries(folder), files);
        QVERIFY(w->getField()->isModified());
        QCOMPARE(w->getFieldList()->currentItem()->foreground(0).color(), red);
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder save whose second file can no longer be replaced once the first was: the first field
    // is shown saved, the others keep their marks, and the message says which is which.
    void folderSaveFailingMidwayMarksWhatWasWritten()
    {
        const QString folder = writeFolder({"FIRST.DAT", "SECOND.DAT", "THIRD.DAT"});
        const QString second = folder + QStringLiteral("/SECOND.DAT");
        auto w = window();
        w->ouvrir(folder, true);
        for (const char *name : {"first", "second", "third"})
            edit(w.get(), QLatin1String(name));
        const QString away = path(QStringLiteral("SECOND.DAT"));
        const QMetaObject::Connection turn =
            connect(w->getFieldArchive(), &FieldArchive::progress, this, [&](int value) {
                if (value == 0 && QFile::rename(second, away))
                    QDir(folder).mkdir(QStringLiteral("SECOND.DAT"));
            });
        action(w.get(), "actionSave")->trigger();
        disconnect(turn);
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Impossible d'écrire dans l'archive, vérifiez les droits d'écriture.\n\nLe fichier "
                                "%1 de l'écran SECOND n'a pas pu être remplacé.\nRaison : ce n'est pas un fichier "
                                "ordinaire\nÉcrans enregistrés : FIRST. Les autres écrans modifiés ne l'ont pas été.")
                     .arg(second));
        QTreeWidget *list = w->getFieldList();
        QCOMPARE(colourOf(list, QStringLiteral("first")), green);
        QCOMPARE(colourOf(list, QStringLiteral("second")), red);
        QCOMPARE(colourOf(list, QStringLiteral("third")), red);
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QCOMPARE(readFile(folder + QStringLiteral("/THIRD.DAT")), datField(1));

        // Once the file is back, the next save writes the other two.
        QVERIFY(QDir(folder).rmdir(QStringLiteral("SECOND.DAT")));
        QVERIFY(QFile::rename(away, second));
        action(w.get(), "actionSave")->trigger();
        QCOMPARE(m_dialogs->warnings.size(), 1);
        for (const char *name : {"first", "second", "third"})
            QCOMPARE(colourOf(list, QLatin1String(name)), green);
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
        QVERIFY(readFile(folder + QStringLiteral("/THIRD.DAT")) != datField(1));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closed");
        QTest::newRow("yes") << int(QMessageBox::Yes) << false << true;
        QTest::newRow("yes, failing save") << int(QMessageBox::Yes) << true << false;
        QTest::newRow("no") << int(QMessageBox::No) << false << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closed);

        auto w = window();
        w->setDialogs(nullptr); // the real boxes, answered below
        const QString file = writeLgp();
        const QByteArray original = readFile(file);
        w->ouvrir(file, false);
        edit(w.get(), QStringLiteral("md1stin"));
        if (saveFails)
            QVERIFY(QFile::remove(file));

        QList<QMessageBox::StandardButton> answers({QMessageBox::StandardButton(answer)});
        if (saveFails)
            answers << QMessageBox::Ok;
        BoxAnswerer answerer(answers);
        const int result = w->fermer();

        QCOMPARE(answerer.shown.size(), answers.size());
        QCOMPARE(answerer.shown.first().title, QStringLiteral("Sauvegarder"));
        QCOMPARE(answerer.shown.first().text,
                 QStringLiteral("Voulez-vous enregistrer les changements de test.lgp ?\n\nFichiers modifiés :\n - "
                                "md1stin"));
        if (saveFails)
            QCOMPARE(answerer.shown.last().text,
                     QStringLiteral("Le fichier est inaccessible\n\nFichier : %1\nRaison : No such file or "
                                    "directory\nAucun écran n'a été enregistré.")
                         .arg(file));
        QCOMPARE(result, closed ? int(QMessageBox::Yes) : int(QMessageBox::Cancel));
        QCOMPARE(w->getFieldArchive() == nullptr, closed);
        QCOMPARE(w->getFieldList()->topLevelItemCount(), closed ? 0 : 4);
        QCOMPARE(Config::value(Config::currentField).toString(), QStringLiteral("md1stin"));
        if (closed) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Corvane 1.4.1"));
            QVERIFY(!w->isWindowModified());
            QVERIFY(!action(w.get(), "actionSaveAs")->isEnabled());
            QVERIFY(!w->findChild<QLabel *>(QStringLiteral("authorLabel"))->isVisible());
            QVERIFY(!Data::currentTexts);
        } else {
            QVERIFY(w->getField()->isModified());
            QVERIFY(action(w.get(), "actionSave")->isEnabled());
            QCOMPARE(Data::currentTexts, w->getField()->getTexts());
        }
        if (answer == QMessageBox::No)
            QCOMPARE(readFile(file), original);
        if (answer == QMessageBox::Yes && !saveFails)
            QVERIFY(readFile(file) != original);
    }

    void closeQuestionInFrench()
    {
        // The toolkit's own texts come from its French catalogue, which loads the qtbase one.
        QTranslator qtTranslator;
        QVERIFY(qtTranslator.load(QStringLiteral("qt_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCOMPARE(qtTranslator.translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        QCoreApplication::installTranslator(&qtTranslator);

        auto w = window();
        w->setDialogs(nullptr);
        w->ouvrir(writeLgp(), false);
        edit(w.get(), QStringLiteral("md1stin"));
        QStringList buttons;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << (box->button(b) ? box->button(b)->text() : QString());
            box->button(QMessageBox::Cancel)->click();
        });
        timer.start(10);
        const int result = w->fermer();
        QCoreApplication::removeTranslator(&qtTranslator);
        QCOMPARE(result, int(QMessageBox::Cancel));
        QCOMPARE(buttons, QStringList({QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("Annuler")}));
    }

    void quitQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("quits");
        QTest::newRow("yes") << int(QMessageBox::Yes) << false << true;
        QTest::newRow("yes, failing save") << int(QMessageBox::Yes) << true << false;
        QTest::newRow("no") << int(QMessageBox::No) << false << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }
    void quitQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, quits);

        auto w = window();
        const QString file = writeLgp();
        w->ouvrir(file, false);
        edit(w.get(), QStringLiteral("md1stin"));
        if (saveFails)
            QVERIFY(QFile::remove(file));
        m_dialogs->answers << QMessageBox::StandardButton(answer);

        action(w.get(), "actionQuit")->trigger();
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Sauvegarder"));
        QCOMPARE(m_dialogs->warnings.size(), saveFails ? 2 : 1);
        QCOMPARE(w->isVisible(), !quits);
        // Quitting keeps the archive until the window goes.
        QVERIFY(w->getFieldArchive());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);
        QCOMPARE(Config::value(Config::windowGeometry).isValid(), quits);
        QCOMPARE(Config::value(Config::windowState).isValid(), quits);
        w.reset();
        QVERIFY(!Data::currentTexts);
    }

    void modifiedListInQuestion_data()
    {
        QTest::addColumn<int>("modified");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("more");
        QTest::newRow("11") << 11 << 11 << false;
        QTest::newRow("12") << 12 << 12 << true;
        QTest::newRow("30") << 30 << 12 << true;
    }
    void modifiedListInQuestion()
    {
        QFETCH(int, modified);
        QFETCH(int, lines);
        QFETCH(bool, more);
        QStringList names;
        for (int i = 0; i < 30; ++i)
            names << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString file = path(QStringLiteral("many.lgp"));
        writeFile(file, lgpArchive(names));
        auto w = window();
        w->ouvrir(file, false);
        edit(w.get(), QStringLiteral("f00"));
        for (int i = 0; i < modified; ++i)
            w->getFieldArchive()->field(i, false)->setModified(true);
        m_dialogs->answers << QMessageBox::Cancel;
        QCOMPARE(w->fermer(), int(QMessageBox::Cancel));
        const QString text = m_dialogs->warnings.first().text;
        const QString list = text.mid(text.indexOf(QStringLiteral(":")) + 1);
        QCOMPARE(list.count(QStringLiteral("\n - ")), lines);
        QCOMPARE(list.endsWith(QStringLiteral("\n...")), more);
        QVERIFY(list.startsWith(QStringLiteral("\n - f00")));
    }

    // The question names what is open: the archive or DAT file by its file name, a folder by its
    // directory's name.
    void closeQuestionNamesTheSource_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "folder"
                                << "Voulez-vous enregistrer les changements de field ?\n\nFichiers modifiés :\n - "
                                   "MD1STIN";
        QTest::newRow("folder opened with a final slash")
            << "folder/"
            << "Voulez-vous enregistrer les changements de field ?\n\nFichiers modifiés :\n - MD1STIN";
        QTest::newRow("dat file") << "dat"
                                  << "Voulez-vous enregistrer les changements de MD1STIN.DAT ?\n\nFichiers "
                                     "modifiés :\n - MD1STIN";
        QTest::newRow("lgp") << "lgp"
                             << "Voulez-vous enregistrer les changements de test.lgp ?\n\nFichiers modifiés :\n - "
                                "md1stin";
    }
    void closeQuestionNamesTheSource()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        auto w = window();
        if (kind.startsWith(QLatin1String("folder"))) {
            const QString folder = writeFolder({"MD1STIN.DAT"});
            w->ouvrir(kind.endsWith(QLatin1Char('/')) ? folder + QLatin1Char('/') : folder, true);
        } else if (kind == QLatin1String("dat")) {
            const QString file = path(QStringLiteral("MD1STIN.DAT"));
            QVERIFY(writeFile(file, datField(1)));
            w->ouvrir(file, false);
        } else {
            w->ouvrir(writeLgp(), false);
        }
        edit(w.get(), QStringLiteral("md1stin"));
        m_dialogs->answers << QMessageBox::Cancel;
        QCOMPARE(w->fermer(), int(QMessageBox::Cancel));
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Sauvegarder"));
        QCOMPARE(m_dialogs->warnings.first().text, expected);
    }

    void cancelKeepsTheOpenArchive()
    {
        auto w = window();
        w->ouvrir(writeLgp(), false);
        edit(w.get(), QStringLiteral("md1_1"));
        FieldArchive *archive = w->getFieldArchive();
        m_dialogs->answers << QMessageBox::Cancel;
        w->ouvrir(writeFolder({"MD1STIN.DAT"}), true);
        QCOMPARE(w->getFieldArchive(), archive);
        QCOMPARE(w->getFieldList()->currentItem()->text(0), QStringLiteral("md1_1"));
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("md1_1 ([*]test.lgp) - Corvane 1.4.1"));
    }

    void openDialogs()
    {
        Data::ff7DataPathCache = QStringLiteral("C:/jeu/data/");
        auto w = window();
        action(w.get(), "actionOpen")->trigger();
        QCOMPARE(m_dialogs->captions.last(), QStringLiteral("Ouvrir un fichier"));
        QCOMPARE(m_dialogs->dirs.last(), QStringLiteral("C:/jeu/data/field/"));
        QCOMPARE(m_dialogs->filters.last(),
                 QStringLiteral("Fichiers compatibles (*.lgp *.DAT *.bin *.iso);;Fichiers Lgp (*.lgp);;Fichier DAT "
                                "(*.DAT);;Image disque (*.bin *.iso)"));
        QVERIFY(!Config::value(Config::open_path).isValid());

        m_dialogs->nextPath = writeLgp();
        action(w.get(), "actionOpen")->trigger();
        QCOMPARE(Config::value(Config::open_path).toString(), m_env.dir());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);
        action(w.get(), "actionOpen")->trigger();
        QCOMPARE(m_dialogs->dirs.last(), m_env.dir());

        m_dialogs->nextPath = QString();
        action(w.get(), "actionOpenDir")->trigger();
        QCOMPARE(m_dialogs->captions.last(),
                 QStringLiteral(
                     "Sélectionnez un dossier contenant des fichiers .DAT issus de Final Fantasy VII (PlayStation)"));
        QCOMPARE(m_dialogs->dirs.last(), QString());
        QCOMPARE(w->getFieldList()->topLevelItemCount(), 4);

        m_dialogs->nextPath = writeFolder({"MD1STIN.DAT"});
        action(w.get(), "actionOpenDir")->trigger();
        QCOMPARE(Config::value(Config::open_dir_path).toString(), m_dialogs->nextPath);
        QVERIFY(w->getFieldArchive()->isDirectory());
    }

    void centredOnFirstShow()
    {
        auto w = window(false);
        w->move(0, 0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect screen = w->screen()->geometry();
        const QPoint expected((screen.left() + screen.right()) / 2 - w->width() / 2,
                              (screen.top() + screen.bottom()) / 2 - w->height() / 2);
        // The platform may add a frame of its own once the window is up.
        QVERIFY2((w->pos() - expected).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(w->pos().x()).arg(w->pos().y())));
        w->hide();
        w->move(10, 10);
        w->show();
        QCOMPARE(w->pos(), QPoint(10, 10));
    }

    void restoresLayout()
    {
        {
            auto w = window();
            w->findChild<QToolBar *>(QStringLiteral("toolBar"))->hide();
            w->resize(800, 650);
            QVERIFY(w->close());
        }
        auto w = window();
        QVERIFY(!w->findChild<QToolBar *>(QStringLiteral("toolBar"))->isVisible());
        QCOMPARE(w->size(), QSize(800, 650));
    }

    void scriptPanes()
    {
        auto w = window();
        GrpScriptList *groups = w->getGrpScriptList();
        ScriptList *scripts = w->getScriptList();
        CommandeList *opcodes = w->getCommandeList();
        QStackedWidget *stack = w->getPreviewStack();
        QCOMPARE(groups->minimumWidth(), 180);
        QCOMPARE(groups->maximumWidth(), 180);
        QCOMPARE(scripts->maximumWidth(), 88);
        QCOMPARE(groups->font().pointSize(), 8);
        QCOMPARE(scripts->font().pointSize(), 8);
        QCOMPARE(opcodes->font(), w->font());
        QCOMPARE(opcodes->maximumWidth(), QWIDGETSIZE_MAX);
        QCOMPARE(stack->minimumSize(), QSize(304, 214));
        QCOMPARE(stack->maximumSize(), QSize(304, 214));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->widget(0), w->getBackgroundPreview());
        QCOMPARE(stack->currentIndex(), 0);

        auto *grid = qobject_cast<QGridLayout *>(w->centralWidget()->layout());
        QVERIFY(grid);
        auto position = [grid](QWidget *widget) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
            return QList<int>{row, column, rowSpan, columnSpan};
        };
        QCOMPARE(position(w->getFieldList()), QList<int>({0, 0, 1, 1}));
        QCOMPARE(position(w->getQuickFilter()), QList<int>({1, 0, 1, 1}));
        QCOMPARE(position(stack), QList<int>({2, 0, 1, 2}));
        QCOMPARE(position(scripts), QList<int>({0, 2, 3, 1}));
        QCOMPARE(grid->horizontalSpacing(), 4);
        QCOMPARE(grid->verticalSpacing(), 2);
        // Each list tool bar stands above its list in a box of its own.
        QLayout *groupBox = grid->itemAtPosition(0, 1)->layout();
        QLayout *opcodeBox = grid->itemAtPosition(0, 3)->layout();
        QVERIFY(groupBox && opcodeBox);
        QCOMPARE(groupBox->itemAt(0)->widget(), groups->toolBar());
        QCOMPARE(groupBox->itemAt(1)->widget(), groups);
        QCOMPARE(opcodeBox->itemAt(0)->widget(), opcodes->toolBar());
        QCOMPARE(opcodeBox->itemAt(1)->widget(), opcodes);
        QCOMPARE(groupBox->spacing(), 2);
        QVERIFY(groups->toolBar()->isVisible());
        QVERIFY(opcodes->toolBar()->isVisible());

        // Widening the window widens the opcode pane alone.
        const int before = opcodes->width();
        w->resize(w->width() + 100, w->height());
        QTRY_COMPARE(opcodes->width(), before + 100);
        QCOMPARE(groups->width(), 180);

        // The view menu: the main tool bar, then the two list tool bars.
        QMenu *view = nullptr;
        for (QAction *a : w->menuBar()->actions()) {
            if (a->text() == QStringLiteral("&Affichage"))
                view = a->menu();
        }
        QVERIFY(view);
        QStringList entries;
        for (QAction *a : view->actions())
            entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(entries,
                 QStringList({"Barre d'outils &principale", "|", "Édition des &groupes", "Édition du &script"}));
        QVERIFY(view->actions().at(2)->isChecked());
        view->actions().at(3)->trigger();
        QVERIFY(opcodes->toolBar()->isHidden());
        QVERIFY(w->close());
        QCOMPARE(Config::value(Config::scriptToolbarVisible).toBool(), false);
        QCOMPARE(Config::value(Config::grpToolbarVisible).toBool(), true);

        // The next window starts without it.
        auto next = window();
        QVERIFY(next->getCommandeList()->toolBar()->isHidden());
        QVERIFY(!next->getGrpScriptList()->toolBar()->isHidden());
    }

    void browsing()
    {
        Data::fillBuiltInLists();
        auto w = window();
        w->ouvrir(writeLgp(), false);
        QSignalSpy fileIDs(w.get(), &Window::fileIDChanged);
        QSignalSpy groupIDs(w.get(), &Window::grpScriptIDChanged);
        QSignalSpy scriptIDs(w.get(), &Window::scriptIDChanged);
        QSignalSpy opcodeIDs(w.get(), &Window::commandeIDChanged);
        Field *f = showWithScripts(w.get(), QStringLiteral("md1stin"));
        QVERIFY(f);
        const int fileID = w->getFieldList()->currentItem()->data(0, Qt::UserRole).toInt();
        QCOMPARE(fileIDs.last().at(0).toInt(), fileID);
        GrpScriptList *groups = w->getGrpScriptList();
        ScriptList *scripts = w->getScriptList();
        CommandeList *opcodes = w->getCommandeList();

        // A field shown: its groups, no group chosen, the other panes empty.
        QCOMPARE(groups->topLevelItemCount(), 4);
        QVERIFY(groups->isEnabled());
        QCOMPARE(groups->selectedID(), -1);
        QCOMPARE(Data::currentGrpScriptNames.size(), 4);
        QCOMPARE(scripts->count(), 0);
        QCOMPARE(opcodes->topLevelItemCount(), 0);
        QVERIFY(!paneAction(opcodes, 1)->isEnabled());
        QCOMPARE(w->getBackgroundPreview()->currentField(), f);
        QCOMPARE(w->getPreviewStack()->currentIndex(), 0);

        // A group: its scripts, the init script's opcodes, opcode 0 current without a notice.
        groupIDs.clear();
        scriptIDs.clear();
        opcodeIDs.clear();
        groups->setCurrentItem(groups->findItem(2));
        QCOMPARE(groupIDs.size(), 1);
        QCOMPARE(groupIDs.first().at(0).toInt(), 2);
        QCOMPARE(scriptIDs.size(), 1);
        QCOMPARE(scriptIDs.first().at(0).toInt(), 0);
        QCOMPARE(scripts->count(), 33);
        QCOMPARE(scripts->selectedID(), 0);
        QCOMPARE(opcodes->currentScript(), f->grpScripts.at(2)->getScript(0));
        QVERIFY(opcodes->initMode());
        QCOMPARE(opcodes->selectedID(), 0);
        QVERIFY(opcodeIDs.isEmpty());
        QVERIFY(paneAction(opcodes, 1)->isEnabled());
        QCOMPARE(Data::currentModelID, f->getModelID(2));
        QCOMPARE(w->getPreviewStack()->currentIndex(), 0);

        // A script, then an opcode.
        scripts->setCurrentRow(1);
        QCOMPARE(scriptIDs.last().at(0).toInt(), 1);
        QCOMPARE(opcodes->currentScript(), f->grpScripts.at(2)->getScript(1));
        QVERIFY(!opcodes->initMode());
        QVERIFY(opcodeIDs.isEmpty());
        opcodes->setCurrentItem(opcodes->findItem(1));
        QCOMPARE(opcodeIDs.last().at(0).toInt(), 1);

        // An edit of the opcodes marks the field and repaints the panes: the character opcode pasted
        // into the plain group's init script makes it a model group, and its row no longer grey.
        QVERIFY(!f->isModified());
        scripts->setCurrentRow(0);
        opcodes->clearSelection();
        opcodes->setCurrentItem(opcodes->findItem(0));
        paneAction(opcodes, 5)->trigger();
        groups->setCurrentItem(groups->findItem(3));
        QCOMPARE(groups->findItem(3)->text(2), QString());
        QCOMPARE(scripts->item(0)->foreground().color(), QColor(102, 102, 102));
        paneAction(opcodes, 6)->trigger();
        QVERIFY(f->isModified());
        QVERIFY(action(w.get(), "actionSave")->isEnabled());
        QVERIFY(w->isWindowModified());
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
        QCOMPARE(f->grpScripts.at(3)->getScript(0)->toByteArray(), QByteArray::fromHex("00a003"));
        QCOMPARE(groups->findItem(3)->text(2), Data::charNames.at(3));
        QCOMPARE(scripts->item(0)->foreground().style(), Qt::NoBrush);

        // Back to a position, as the search dialog asks for one.
        w->gotoCommande(fileID, 2, 1, 2);
        QCOMPARE(groups->selectedID(), 2);
        QCOMPARE(scripts->selectedID(), 1);
        QCOMPARE(opcodes->selectedID(), 2);
        QCOMPARE(opcodes->currentScript(), f->grpScripts.at(2)->getScript(1));
        QTRY_VERIFY(opcodes->hasFocus());
        w->gotoCommande(9999, 0, 0, 0);
        QCOMPARE(groups->selectedID(), 2);
        const int other = w->getFieldList()->topLevelItem(0)->data(0, Qt::UserRole).toInt();
        w->gotoCommande(other, 1, 0, 0);
        QVERIFY(w->getField() != f);
        QCOMPARE(w->getGrpScriptList()->selectedID(), 1);
    }

    // A Ctrl+click, or Ctrl+Space, on the row of the field shown leaves it highlighted, as every other
    // click does, and the panes as they were: an edit of the field marks its row.
    void ctrlClickKeepsTheShownFieldHighlighted_data()
    {
        CtrlToggle::addRows();
    }
    void ctrlClickKeepsTheShownFieldHighlighted()
    {
        QFETCH(bool, key);
        Field *f = nullptr;
        auto w = showingGroup2(f);
        QVERIFY(f);
        GrpScriptList *groups = w->getGrpScriptList();
        QTreeWidget *list = w->getFieldList();
        QTreeWidgetItem *clicked = list->currentItem();
        CtrlToggle::currentRow(list, key);
        QCOMPARE(list->currentItem(), clicked);
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{clicked});
        QCOMPARE(w->getField(), f);
        QCOMPARE(groups->selectedID(), 2);
        QCOMPARE(w->getCommandeList()->currentScript(), f->grpScripts.at(2)->getScript(0));

        w->activerSave();
        QCOMPARE(colourOf(list, QStringLiteral("md1stin")), red);
    }

    // A Ctrl+click, or Ctrl+Space, on the current group 2. Taken out of a multiple selection, the script
    // pane shows the group current then, announced once; the only group selected stays so, and the
    // panes as they were. On another group while one is selected, that one is added and shown.
    void ctrlClickOnTheCurrentGroup_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("script");
        QTest::addColumn<QList<int>>("announced");
        for (bool key : {false, true}) {
            CtrlToggle::newRow(key, "two selected")
                << QList<int>{1, 2} << 2 << QList<int>{1} << 1 << 0 << QList<int>{1};
            CtrlToggle::newRow(key, "one selected") << QList<int>{2} << 2 << QList<int>{2} << 2 << 1 << QList<int>{};
            CtrlToggle::newRow(key, "another one, one selected")
                << QList<int>{2} << 3 << QList<int>{2, 3} << 3 << 0 << QList<int>{3};
        }
    }
    void ctrlClickOnTheCurrentGroup()
    {
        QFETCH(bool, key);
        QFETCH(QList<int>, selected);
        QFETCH(int, clicked);
        QFETCH(QList<int>, left);
        QFETCH(int, shown);
        QFETCH(int, script);
        QFETCH(QList<int>, announced);
        Field *f = nullptr;
        auto w = showingGroup2(f);
        QVERIFY(f);
        GrpScriptList *groups = w->getGrpScriptList();
        for (int id : selected)
            groups->findItem(id)->setSelected(true);
        w->getScriptList()->setCurrentRow(1);
        QSignalSpy groupIDs(w.get(), &Window::grpScriptIDChanged);
        CtrlToggle::row(groups, groups->findItem(clicked), key);
        QList<int> ids = groups->selectedIDs();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, left);
        QCOMPARE(groups->selectedID(), shown);
        ids.clear();
        for (const QList<QVariant> &notice : std::as_const(groupIDs))
            ids.append(notice.at(0).toInt());
        QCOMPARE(ids, announced);
        QCOMPARE(w->getScriptList()->selectedID(), script);
        QCOMPARE(w->getCommandeList()->currentScript(), f->grpScripts.at(shown)->getScript(quint8(script)));
    }

    // A Ctrl+click, or Ctrl+Space, on the current opcode of W1 W2 RET, the last. Taken out of a multiple
    // selection, the nearest opcode still selected becomes current, announced once; the only opcode
    // selected stays so, unannounced. On another opcode while one is selected, that one is added and
    // becomes current, announced once. The search and the opcode commands start from the opcode current.
    void ctrlClickOnTheCurrentOpcode_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("opcode");
        QTest::addColumn<QList<int>>("announced");
        QTest::addColumn<QByteArray>("movedUp");
        const QByteArray ret(1, '\0');
        using ScriptFixtures::wait;
        for (bool key : {false, true}) {
            CtrlToggle::newRow(key, "two selected")
                << QList<int>{1, 2} << 2 << QList<int>{1} << 1 << 0x24 << QList<int>{1} << wait(2) + wait(1) + ret;
            CtrlToggle::newRow(key, "one selected")
                << QList<int>{2} << 2 << QList<int>{2} << 2 << 0 << QList<int>{} << wait(1) + ret + wait(2);
            CtrlToggle::newRow(key, "another one, one selected")
                << QList<int>{2} << 1 << QList<int>{1, 2} << 1 << 0x24 << QList<int>{1} << wait(2) + wait(1) + ret;
        }
    }
    void ctrlClickOnTheCurrentOpcode()
    {
        QFETCH(bool, key);
        QFETCH(QList<int>, selected);
        QFETCH(int, clicked);
        QFETCH(QList<int>, left);
        QFETCH(int, shown);
        QFETCH(int, opcode);
        QFETCH(QList<int>, announced);
        QFETCH(QByteArray, movedUp);
        Field *f = nullptr;
        auto w = showingGroup2(f);
        QVERIFY(f);
        w->getScriptList()->setCurrentRow(1);
        CommandeList *opcodes = w->getCommandeList();
        Script *script = f->grpScripts.at(2)->getScript(1);
        QCOMPARE(opcodes->currentScript(), script);
        EditListChecks::select(*opcodes, selected, 2);
        QSignalSpy opcodeIDs(w.get(), &Window::commandeIDChanged);
        CtrlToggle::row(opcodes, opcodes->findItem(clicked), key);
        QCOMPARE(opcodes->selectedIDs(), left);
        QCOMPARE(opcodes->selectedID(), shown);
        QList<int> ids;
        for (const QList<QVariant> &notice : std::as_const(opcodeIDs))
            ids.append(notice.at(0).toInt());
        QCOMPARE(ids, announced);
        QVERIFY(opcodes->toolBar()->isEnabled());
        for (int position : {0, 2, 4, 5, 8, 9})
            QVERIFY2(paneAction(opcodes, position)->isEnabled(), qPrintable(QString::number(position)));

        w->searchManager();
        Search *search = w->getSearchDialog();
        QCOMPARE(search->findChild<QComboBox *>(QStringLiteral("opcodeCombo"))->currentIndex(), opcode);
        QCOMPARE(search->commandeID, shown);
        search->close();
        paneAction(opcodes, 8)->trigger();
        QCOMPARE(script->toByteArray(), movedUp);
        QCOMPARE(colourOf(w->getFieldList(), QStringLiteral("md1stin")), red);
    }

    void deletingTheShownGroup()
    {
        Field *f = nullptr;
        auto w = showingGroup2(f);
        QVERIFY(f);
        GrpScriptList *groups = w->getGrpScriptList();
        w->getScriptList()->setCurrentRow(1);
        QCOMPARE(w->getCommandeList()->currentScript(), f->grpScripts.at(2)->getScript(1));
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            paneAction(groups, 2)->trigger();
            QCOMPARE(answer.count(), 1);
        }
        QCOMPARE(f->grpScripts.size(), 3);
        // The next group is current now, and its scripts are shown; the deleted one's are gone.
        QCOMPARE(groups->selectedID(), 2);
        QCOMPARE(w->getCommandeList()->currentScript(), f->grpScripts.at(2)->getScript(0));
        QVERIFY(action(w.get(), "actionSave")->isEnabled());

        // Deleting every group leaves the script and opcode panes empty, with nothing to edit.
        groups->selectAll();
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            paneAction(groups, 2)->trigger();
        }
        QCOMPARE(f->grpScripts.size(), 0);
        QCOMPARE(w->getScriptList()->count(), 0);
        QCOMPARE(w->getCommandeList()->topLevelItemCount(), 0);
        QVERIFY(w->getCommandeList()->currentScript() == nullptr);
        QVERIFY(!paneAction(w->getCommandeList(), 1)->isEnabled());
    }

    void groupMovedDownAndBackSavesTheSameBytes()
    {
        // A field whose groups include empty ones between and after groups with scripts, packed by
        // our own encoder: moving a group down and back up, then saving, writes the archive back as
        // it was.
        using FieldFileBuilder::Entity;
        const QByteArray ret(1, '\0');
        const QByteArray wait = ScriptFixtures::wait(3);
        const QList<Entity> entities{{"dir", {ret + wait + ret, wait + ret}},
                                     {"empty", {}},
                                     {"cloud", {QByteArray::fromHex("a000") + ret + ret, {}, wait + ret}},
                                     {"empty2", {}}};
        QByteArray s1 = FieldFileBuilder::section1(entities, {});
        s1.replace(24, 8, QByteArray("md1stin\0", 8)); // the name a save writes there
        const QByteArray content = FieldFileBuilder::pc(
            {s1, QByteArray(38, '\x01'), QByteArray(), QByteArray(12, '\x02'), QByteArray(24, '\x03')});
        const QByteArray lzs = LZS::compress(content);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", FieldFileBuilder::le32(quint32(lzs.size())) + lzs);
        lgp.addEntry("md1_1", pcField(2));
        const QString file = path(QStringLiteral("moves.lgp"));
        QVERIFY(writeFile(file, lgp.build()));
        const QByteArray original = readFile(file);

        auto w = window();
        w->ouvrir(file, false);
        const QList<QTreeWidgetItem *> found =
            w->getFieldList()->findItems(QStringLiteral("md1stin"), Qt::MatchExactly, 0);
        QVERIFY(!found.isEmpty());
        w->getFieldList()->setCurrentItem(found.first());
        Field *f = w->getField();
        QVERIFY(f);
        QCOMPARE(f->grpScripts.size(), 4);
        GrpScriptList *groups = w->getGrpScriptList();
        groups->setCurrentItem(groups->findItem(0));
        paneAction(groups, ListEditActions::Down)->trigger();
        QCOMPARE(f->grpScripts.at(1)->getName(), QStringLiteral("dir"));
        groups->setCurrentItem(groups->findItem(1));
        paneAction(groups, ListEditActions::Up)->trigger();
        QCOMPARE(f->grpScripts.at(0)->getName(), QStringLiteral("dir"));
        QVERIFY(f->isModified());

        action(w.get(), "actionSave")->trigger();
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(!f->isModified());
        QCOMPARE(readFile(file), original);
    }

    void closingClearsThePanes()
    {
        Field *f = nullptr;
        auto w = showingGroup2(f);
        QVERIFY(f);
        GrpScriptList *groups = w->getGrpScriptList();
        CommandeList *opcodes = w->getCommandeList();
        w->getScriptList()->setCurrentRow(1);
        opcodes->selectAll();
        paneAction(opcodes, 5)->trigger();
        paneAction(groups, 5)->trigger();
        QCOMPARE(groups->copiedGroupCount(), 1);

        w->fermer(false);
        QVERIFY(!w->getFieldArchive());
        QCOMPARE(groups->topLevelItemCount(), 0);
        QCOMPARE(groups->copiedGroupCount(), 0);
        QVERIFY(!groups->toolBar()->isEnabled());
        QCOMPARE(groups->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(groups->isEnabled());
        QCOMPARE(w->getScriptList()->count(), 0);
        QCOMPARE(opcodes->topLevelItemCount(), 0);
        QVERIFY(opcodes->copiedCommands().isEmpty());
        QVERIFY(!opcodes->toolBar()->isEnabled());
        QVERIFY(w->getBackgroundPreview()->currentField() == nullptr);
        QVERIFY(Data::currentGrpScriptNames.isEmpty());

        // The next archive starts with nothing to paste.
        w->ouvrir(writeLgp(), false);
        QVERIFY(!paneAction(groups, 6)->isEnabled());
    }

    void unreadableField()
    {
        LgpBuilder lgp;
        lgp.addEntry("good", pcField(2));
        lgp.addEntry("bad", FieldFileBuilder::stored(QByteArray(100, 'x')));
        const QString file = path(QStringLiteral("bad.lgp"));
        writeFile(file, lgp.build());
        auto w = window();
        w->ouvrir(file, false);
        QTreeWidget *list = w->getFieldList();
        list->setCurrentItem(list->findItems(QStringLiteral("good"), Qt::MatchExactly, 0).first());
        QVERIFY(w->getField());
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 2);
        list->setCurrentItem(list->findItems(QStringLiteral("bad"), Qt::MatchExactly, 0).first());
        QVERIFY(!w->getField());
        QVERIFY(!w->getGrpScriptList()->isEnabled());
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 0);
        QVERIFY(!w->getScriptList()->isEnabled());
        QVERIFY(!w->getCommandeList()->isEnabled());
        QVERIFY(w->getBackgroundPreview()->currentField() == nullptr);
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("bad (")));
    }

    // The program as its users start it, on a generated archive under a name with non-ASCII characters,
    // saves what it opened unchanged under another name: the same bytes. A copy of the program with
    // that step added (the one users run has no hook for it) in a folder of its own, so that its
    // settings and nicknames files go to a folder of the test's.
    QString programCopy()
    {
        const QString built = QStringLiteral(CORVANE_PROBE);
        if (!QFile::exists(built))
            return QString();
        const QString bin = path(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString program = bin + QStringLiteral("/corvane");
        if (!QFile::exists(program) && !QFile::copy(built, program))
            return QString();
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }

    // Runs `program` on `archive`, saving what it opened to `saveAs` before it quits; with
    // `fileSizeLimit` above 0 every file it writes is capped at that many bytes, the system's signal
    // for such a write left as the program itself sets it. The program's exit code, -1 when it
    // crashed or did not finish.
    int runProgram(const QString &program, const QString &archive, const QString &saveAs, qint64 fileSizeLimit = 0)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        // What the program reports on its error output (a sanitizer's among it) shows in the test's own.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        if (fileSizeLimit > 0) {
            process.setChildProcessModifier([fileSizeLimit] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
#else
        Q_UNUSED(fileSizeLimit);
#endif
        process.start(program, {QStringLiteral("save-as"), saveAs, archive});
        if (!process.waitForStarted())
            return -1;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The program that users run reads no test input: none of the names of the hooks it once had
    // is in it.
    void programHoldsNoTestHook()
    {
        const QByteArray program = readFile(QStringLiteral(CORVANE_PROGRAM));
        QVERIFY(program.size() > 1000);
        QVERIFY(!program.contains("CORVANE_TEST"));
    }

    void programSavesUnchangedArchive()
    {
        const QString program = programCopy();
        QVERIFY2(!program.isEmpty(), "the program could not be copied");
        const QString folder = path(QStringLiteral("données é"));
        QDir().mkpath(folder);
        const QString archive = folder + QStringLiteral("/champs ü.lgp");
        writeFile(archive, lgpArchive({"md1_1", "md1stin"}, {"startmap", "md1stin", "md1_1"}));
        const QString copy = path(QStringLiteral("copie à.lgp"));

        QCOMPARE(runProgram(program, archive, copy), 0);
        QCOMPARE(readFile(copy), readFile(archive));

        // It showed the first field and kept it for the next start.
        const QString bin = QFileInfo(program).absolutePath();
        const QSettings settings(bin + QStringLiteral("/Corvane.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("currentField")).toString(), QStringLiteral("md1stin"));
        // No translation file beside it: French, and said so for the next start.
        QCOMPARE(settings.value(QStringLiteral("lang")).toString(), QStringLiteral("fr"));
        QVERIFY(QFile::exists(bin + QStringLiteral("/vars.cfg")));
    }

    void programSurvivesFileSizeLimit()
    {
#ifndef Q_OS_LINUX
        QSKIP("file-size limits are tested on Linux");
#endif
        const QString program = programCopy();
        QVERIFY2(!program.isEmpty(), "the program could not be copied");
        const QString folder = path(QStringLiteral("limited"));
        QDir().mkpath(folder);
        const QString archive = folder + QStringLiteral("/field.lgp");
        QStringList fields;
        for (int i = 0; i < 8; ++i)
            fields << QStringLiteral("field%1").arg(i);
        LgpBuilder lgp;
        for (const QString &name : fields)
            lgp.addEntry(name.toLatin1(), pcField(2, QByteArray(8000, char('a' + fields.indexOf(name)))));
        QVERIFY(writeFile(archive, lgp.build()));
        const QByteArray original = readFile(archive);
        QVERIFY(original.size() > 60000);

        // Saving in place with every file capped far below the archive's size: the save fails with
        // its code, the archive stays as it was and no temporary file is left beside it.
        QCOMPARE(runProgram(program, archive, archive, 16384), 2);
        QCOMPARE(readFile(archive), original);
        QCOMPARE(entries(folder), QStringList{QStringLiteral("field.lgp")});
    }
};

QTEST_MAIN(tst_Window)
#include "tst_Window.moc"

/*
 * Drives a real Window over archives written to a temporary folder and checks its section
 * commands: encounters, tutorials, information, walkmesh and background layers. A test builds a
 * window, opens an archive, selects a field in the list and then fires a command. These commands
 * run modal dialogs, so whatever answers the dialog has to be set up before the command is fired.
 * Once it returns, the test compares the section's bytes, the modified marks and the warnings
 * collected in m_dialogs. The three fields of the test archive differ in which sections can be
 * read, and that decides whether a command opens its dialog or warns.
 */
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/MiscInfoData.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"
#include "section_ui/ApercuBG.h"
#include "section_ui/BGDialog.h"
#include "section_ui/EncounterTableWidget.h"
#include "section_ui/EncounterWidget.h"
#include "section_ui/MiscWidget.h"
#include "section_ui/TutWidget.h"
#include "section_ui/WalkmeshManager.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFixtures.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempAppDir.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ArchiveFixture;

namespace {
// The exact colour that marked() expects on the list entry of a modified field; a nearby shade
// does not match.
const QColor red(209, 29, 29);

QByteArray encounterSection()
{
    // Byte 1 is the rate of the first table: it starts as 0x20 (32), and
    // encounterEditorShowsTheEditsOfItsLastRun() finds its 99 there after setRate(99). The tests
    // compare these 48 bytes as they stand, so a change here reaches their expected values.
    QByteArray s(48, '\0');
    s[0] = char(0x01);
    s[1] = char(0x20);
    s[24] = char(0x02);
    return s;
}

// Differs from the 0311 stored in goo.tut, so a test can tell the field's own list from that of
// the archive's tutorial file.
const QByteArray fieldTutorial = QByteArray::fromHex("0911");

// A stored PC field whose encounter and information sections can be read, with one tutorial.
QByteArray readableField()
{
    // The nine sections are told apart by their position, so an empty one still has to be passed
    // to hold its place. The encounter section comes seventh, just before the 740 bytes of the
    // information section.
    return FieldFileBuilder::stored(
        FieldFileBuilder::pc({FieldFileBuilder::scriptSection({fieldTutorial}, 1), QByteArray(38, '\x01'), QByteArray(),
                              QByteArray(12, '\x02'), QByteArray(24, '\x03'), QByteArray(), encounterSection(),
                              QByteArray(740, '\0'), QByteArray(4, '\0')}));
}

// A stored DAT file whose information section can be read.
QByteArray readableDat()
{
    // A DAT takes seven sections in another order than a PC field: here the 740-byte section comes
    // before the encounter section, not after it.
    return FieldFileBuilder::stored(FieldFileBuilder::dat(
        {FieldFileBuilder::scriptSection({}, 1), QByteArray(8, '\x04'), QByteArray(8, '\x05'), QByteArray(38, '\x01'),
         QByteArray(740, '\0'), encounterSection(), QByteArray(4, '\0')}));
}

// A stored PC field with a background, a camera and a walkmesh of one triangle.
QByteArray viewableField()
{
    PcBackgroundBuilder b;
    BackgroundFixtures::paintPc(b);
    b.addTile(1, PcBackgroundBuilder::Tile());
    BackgroundFixtures::addPcSections(b);
    b.setSection(2, QByteArray(38, '\x01'));
    // A count of 1, then 24 + 6 bytes for that one triangle, 34 bytes in all. The count has to
    // agree with what follows: a walkmesh counting more triangles than it holds is the one that
    // unreadableWalkmeshWarnsEachTime() expects to fail. zonesShowsTheWalkmesh() finds this 1
    // again as the size of `triangles`.
    b.setSection(5, FieldFileBuilder::le32(1) + QByteArray(24, '\x02') + QByteArray(6, '\0'));
    return FieldFileBuilder::stored(b.build());
}

// Answers the section editor that the window runs: `answer` gets it and closes it.
template <class Dialog> class EditorAnswer
{
public:
    // The handler keeps `this` to count, so the object has to stay where it was built while the
    // answerer lives. A modal widget of another type is neither counted nor passed to `answer`.
    explicit EditorAnswer(std::function<void(Dialog *)> answer)
        : m_answerer([this, answer](QWidget *modal) {
              // Not every dialog declares a meta-object of its own.
              if (auto *dialog = dynamic_cast<Dialog *>(modal)) {
                  // Counted before `answer` runs, so count() tells how often the dialog opened,
                  // whatever the answer then does with it.
                  ++m_count;
                  answer(dialog);
              }
          })
    {
    }
    int count() const { return m_count; }

private:
    // Declared before m_answerer on purpose: members are built in this order and destroyed in
    // reverse, so the counter exists for as long as the answerer can call the handler that changes
    // it.
    int m_count = 0;
    ModalAnswerer m_answerer;
};

} // namespace

class tst_WindowSections : public QObject
{
    Q_OBJECT

    WindowFixture::Environment m_env;
    // Null until window() has run, which sets it; a test can read the recorded warnings after
    // that. Nothing here deletes it.
    ScriptedDialogs *m_dialogs = nullptr;

    // The window belongs to the test that asks for it. As a local it is destroyed when the test
    // function returns, before cleanup() stops the environment.
    std::unique_ptr<Window> window() { return WindowFixture::window(m_dialogs, false); }
    // Gives null for an unknown name.
    QAction *action(Window *w, const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }

    // Opens an LGP archive of "good" (readable sections, and a tutorial file), "bare" (no encounter
    // nor information section, no background, a walkmesh counting more triangles than it holds) and
    // "views" (a background, a camera and a walkmesh) and shows the field `shown`.
    Field *openLgp(Window *w, const QString &shown)
    {
        LgpBuilder lgp;
        lgp.addEntry("good", readableField());
        lgp.addEntry("bare", pcField(1));
        lgp.addEntry("views", viewableField());
        // The field "good" finds its tutorial file under the name goo.tut: getTut("good") is
        // expected to return this list, and the warning about a changed archive names this file.
        lgp.addEntry("goo.tut", tutFile({QByteArray::fromHex("0311")}));
        const QString file = m_env.path(QStringLiteral("test.lgp"));
        // Null stands for a failed write as well as for a field missing from the list, so callers
        // check the result before they use it.
        if (!writeFile(file, lgp.build()))
            return nullptr;
        w->ouvrir(file, false);
        return show(w, shown);
    }
    Field *show(Window *w, const QString &name)
    {
        // Exact match in the first column, so a name that is a part of another cannot select the
        // wrong field.
        const QList<QTreeWidgetItem *> found = w->getFieldList()->findItems(name, Qt::MatchExactly, 0);
        if (found.isEmpty())
            return nullptr;
        // Selecting the entry is what makes the window show the field, so getField() is asked
        // after it and not before.
        w->getFieldList()->setCurrentItem(found.first());
        return w->getField();
    }
    QLabel *authorLabel(Window *w) const { return w->findChild<QLabel *>(QStringLiteral("authorLabel")); }
    // True when all the signs agree: the field, the window's title flag and the red entry in the
    // list. The test for a null field comes first, so without a field the answer is false and the
    // list's current item is not touched.
    static bool marked(Window *w)
    {
        return w->getField() && w->getField()->isModified() && w->isWindowModified() &&
               w->getFieldList()->currentItem()->foreground(0).color() == red;
    }

private slots:
    // Qt quits the application by default when its last window closes, and these tests close
    // windows and dialogs from start to end.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Qt Test calls this before each data row too, not just once per test function, and skips the
    // row if the check fails.
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void editorsFollowTheOpenSource()
    {
        auto w = window();
        // Collected once, since the same three actions are checked in three states: before an
        // archive is open, with a field shown, and after closing.
        const QList<QAction *> editors{action(w.get(), "actionEncounters"), action(w.get(), "actionTuts"),
                                       action(w.get(), "actionMisc")};
        for (QAction *editor : editors)
            QVERIFY(editor && !editor->isEnabled());
        QVERIFY(openLgp(w.get(), QStringLiteral("good")));
        for (QAction *editor : editors)
            QVERIFY(editor->isEnabled());
        w->fermer(false);
        for (QAction *editor : editors)
            QVERIFY(!editor->isEnabled());
        // Without a field the commands do nothing at all.
        ModalAnswerer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
        // Called directly because the actions are disabled by now, and trigger() does nothing on a
        // disabled action. The answerer above would close a dialog that opened all the same, and
        // count it.
        w->encounterManager();
        w->tutManager();
        w->miscManager();
        QCOMPARE(answer.count(), 0);
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    void encounterEditorMarksOnlyWhenAccepted_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void encounterEditorMarksOnlyWhenAccepted()
    {
        QFETCH(bool, accept);
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        // A QPointer turns null when its widget is destroyed. It is null from the start too, so
        // the count of 1 has to be checked before its null value proves anything.
        QPointer<EncounterWidget> seen;
        EditorAnswer<EncounterWidget> answer([&](EncounterWidget *d) {
            seen = d;
            QCOMPARE(d->parentWidget(), w.get());
            accept ? d->accept() : d->reject();
        });
        action(w.get(), "actionEncounters")->trigger();
        QCOMPARE(answer.count(), 1);
        QVERIFY(seen.isNull()); // destroyed before the command returned
        QVERIFY(m_dialogs->warnings.isEmpty());
        // OK marks the field although nothing was edited, and the bytes saved stay the same. The
        // tutorial editor follows another rule: there, OK without a change leaves no mark.
        QCOMPARE(marked(w.get()), accept);
        QCOMPARE(f->getEncounter()->isModified(), accept);
        QCOMPARE(f->getEncounter()->save(), encounterSection());
    }

    void encounterEditorShowsTheEditsOfItsLastRun()
    {
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        {
            // The inner block ends this answerer before the next one is made, so that a single
            // handler answers each run.
            EditorAnswer<EncounterWidget> answer([](EncounterWidget *d) {
                d->findChildren<EncounterTableWidget *>().first()->setRate(99);
                d->accept();
            });
            w->encounterManager();
            QCOMPARE(answer.count(), 1);
        }
        // A value that no table shows, so the comparison fails if the second dialog never opened.
        int shownRate = -1;
        EditorAnswer<EncounterWidget> again([&](EncounterWidget *d) {
            shownRate = d->findChildren<EncounterTableWidget *>().first()->rate();
            d->reject();
        });
        w->encounterManager();
        QCOMPARE(shownRate, 99);
        // The rate is written back to byte 1, which held 0x20 before the edit. The casts are
        // needed since char may be signed and QCOMPARE wants the same type on both sides.
        QCOMPARE(quint8(f->getEncounter()->save().at(1)), quint8(99));
    }

    void unreadableSectionWarnsEachTime_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("encounters") << "actionEncounters"
                                    << "Impossible d'ouvrir les combats aléatoires !";
        QTest::newRow("information") << "actionMisc"
                                     << "Impossible d'ouvrir les infos diverses !";
    }
    void unreadableSectionWarnsEachTime()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        auto w = window();
        // "bare" has no encounter nor information section.
        Field *f = openLgp(w.get(), QStringLiteral("bare"));
        QVERIFY(f);
        ModalAnswerer answer([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        // The second attempt shows that a failed read is not taken for a finished one: the section
        // is tried again, and the number of warnings goes from 1 to 2.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // The temporary QByteArray lives until the end of the whole statement, so the pointer
            // stays valid while the action is looked up.
            action(w.get(), command.toLatin1().constData())->trigger();
            QCOMPARE(m_dialogs->warnings.size(), attempt);
            QCOMPARE(m_dialogs->warnings.last().title, QStringLiteral("Erreur d'ouverture"));
            QCOMPARE(m_dialogs->warnings.last().text, text);
        }
        QCOMPARE(answer.count(), 0);
        QVERIFY(!f->getEncounter()->isOpen());
        QVERIFY(!f->getInfo()->isOpen());
        QVERIFY(!f->getTut()->isOpen());
        QVERIFY(!marked(w.get()));
    }

    // A section is read from the bytes its field was read from: the archive emptied, or written over
    // with another field, since the field was shown, its editors still open on its own sections.
    void sectionsReadTheBytesTheFieldWasReadFrom_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("emptied"); // else written over with another archive of the same layout
        for (const bool emptied : {true, false}) {
            const char *change = emptied ? "archive emptied" : "archive written over";
            QTest::addRow("encounters, %s", change) << "actionEncounters" << emptied;
            QTest::addRow("tutorials, %s", change) << "actionTuts" << emptied;
            QTest::addRow("information, %s", change) << "actionMisc" << emptied;
        }
    }
    void sectionsReadTheBytesTheFieldWasReadFrom()
    {
        QFETCH(QString, command);
        QFETCH(bool, emptied);
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        const QString file = m_env.path(QStringLiteral("test.lgp"));
        if (emptied) {
            QVERIFY(writeFile(file, QByteArray()));
        } else {
            // The entry read as "good" holds other bytes now, of the same size.
            QByteArray other = readFile(file);
            const QByteArray good = readableField();
            // Searching for the stored bytes gives the place of the entry without knowing the
            // archive's layout. -1 means not found, and 0 would leave no room for a header, so
            // both fail the check below.
            const int at = int(other.indexOf(good));
            QVERIFY(at > 0);
            // Zeros of the same length keep every other entry at its offset. goo.tut can therefore
            // still be read, which is why this variant expects no warning for the tutorials.
            other.replace(at, good.size(), QByteArray(good.size(), '\0'));
            QVERIFY(writeFile(file, other));
        }
        int opened = 0;
        // The three commands open dialogs of different types, so this handler takes any modal
        // dialog instead of using EditorAnswer.
        ModalAnswerer answer([&opened](QWidget *modal) {
            ++opened;
            static_cast<QDialog *>(modal)->reject();
        });
        action(w.get(), command.toLatin1().constData())->trigger();
        // The archive's tutorial file is read now: gone with the archive's bytes, it is not shown,
        // and the user is told why.
        if (emptied && command == QLatin1String("actionTuts")) {
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.at(0).text,
                     QStringLiteral("L'archive %1 a changé depuis son ouverture : le fichier de tutoriels goo.tut n'y "
                                    "est plus là où elle le contenait, ni ailleurs sous son seul nom.\n\nRouvrez "
                                    "l'archive pour voir ce qu'elle contient maintenant.")
                         .arg(QDir::toNativeSeparators(file)));
        } else {
            // value(0) gives an empty entry when the list is empty, which is the passing case;
            // at(0) would not be allowed there.
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        }
        // The dialog opens even after the tutorial warning, since the field's own list can still
        // be read without the file.
        QCOMPARE(opened, 1);
        if (command == QLatin1String("actionEncounters"))
            QCOMPARE(quint8(f->getEncounter()->save().at(1)), quint8(0x20));
        else if (command == QLatin1String("actionMisc"))
            QVERIFY(f->getInfo()->isOpen());
        else
            QCOMPARE(f->getTut()->data(0), fieldTutorial);
    }

    void tutEditorMarksOnAChangeOfEitherList_data()
    {
        QTest::addColumn<bool>("editField");
        QTest::addColumn<bool>("editTutFile");
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK, only the tutorial file changed") << false << true << true;
        QTest::newRow("OK, the field's list changed") << true << false << true;
        QTest::newRow("OK, nothing changed") << false << false << true;
        QTest::newRow("Cancel after changes") << true << true << false;
    }
    void tutEditorMarksOnAChangeOfEitherList()
    {
        QFETCH(bool, editField);
        QFETCH(bool, editTutFile);
        QFETCH(bool, accept);
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        // Taken before the command runs and read again after it, so the test sees whether the
        // archive's own list was changed in place.
        TutData *tutFile = w->getFieldArchive()->getTut(QStringLiteral("good"));
        QVERIFY(tutFile);
        EditorAnswer<TutWidget> answer([&](TutWidget *d) {
            auto *editor = d->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
            // The editor starts on the field's list, so this edit has to come before the switch to
            // versionPC, which puts the tutorial file's text in the same editor.
            if (editField)
                editor->appendPlainText(QStringLiteral("[UP]"));
            if (editTutFile) {
                d->findChild<QRadioButton *>(QStringLiteral("versionPC"))->setChecked(true);
                editor->appendPlainText(QStringLiteral("[DOWN]"));
            }
            accept ? d->accept() : d->reject();
        });
        action(w.get(), "actionTuts")->trigger();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(marked(w.get()), accept && (editField || editTutFile));
        // "[UP]" is encoded as 02 and "[DOWN]" as 03. Accepted edits thus turn 0911 into 091102
        // and 0311 into 031103, while Cancel leaves both lists as they were, even though both had
        // been edited in the dialog.
        QCOMPARE(f->getTut()->data(0), accept && editField ? fieldTutorial + '\x02' : fieldTutorial);
        QCOMPARE(tutFile->data(0), QByteArray::fromHex(accept && editTutFile ? "031103" : "0311"));
    }

    void miscEditorMarksAndRewritesTheAuthor()
    {
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("good"));
        QVERIFY(f);
        QVERIFY(action(w.get(), "actionMisc")->isEnabled());
        QCOMPARE(authorLabel(w.get())->text(), QStringLiteral("Auteur : builder"));
        {
            // The zoom is changed before the dialog is cancelled, so the checks below prove that
            // an edit was dropped, not that there was none.
            EditorAnswer<MiscWidget> cancel([](MiscWidget *d) {
                d->findChild<QSpinBox *>(QStringLiteral("zoomSpin"))->setValue(3);
                d->reject();
            });
            w->miscManager();
            QCOMPARE(cancel.count(), 1);
        }
        QVERIFY(!marked(w.get()));
        QVERIFY(!f->getInfo()->isModified());

        {
            EditorAnswer<MiscWidget> ok([w = w.get()](MiscWidget *d) {
                QCOMPARE(d->parentWidget(), w);
                auto *author = d->findChild<QLineEdit *>(QStringLiteral("authorEdit"));
                author->setText(QStringLiteral("someone"));
                // setText() clears the modified flag of a QLineEdit. Setting it again makes the
                // new text look typed by a user.
                author->setModified(true);
                d->findChild<QSpinBox *>(QStringLiteral("controlSpin"))->setValue(7);
                d->accept();
            });
            w->miscManager();
            QCOMPARE(ok.count(), 1);
            QVERIFY(marked(w.get()));
            QCOMPARE(authorLabel(w.get())->text(), QStringLiteral("Auteur : someone"));
            QCOMPARE(f->getInfo()->control(), quint8(7));
        }
        // The section is not read again: the next run shows the accepted values.
        int shown = -1;
        EditorAnswer<MiscWidget> again([&](MiscWidget *d) {
            shown = d->findChild<QSpinBox *>(QStringLiteral("controlSpin"))->value();
            d->reject();
        });
        w->miscManager();
        QCOMPARE(shown, 7);
    }

    void discImageEditsAreNeverMarked()
    {
        const QString image = m_env.path(QStringLiteral("disc.bin"));
        // The disc holds MD1STIN.DAT;1, while the field list shows it as md1stin, without
        // extension, version or capitals.
        QVERIFY(writeFile(image, discImage({{"MD1STIN.DAT;1", readableDat()}})));
        auto w = window();
        w->ouvrir(image, false);
        QVERIFY(w->getFieldArchive() && w->getFieldArchive()->isIso());
        Field *f = show(w.get(), QStringLiteral("md1stin"));
        QVERIFY(f);
        EditorAnswer<MiscWidget> ok([](MiscWidget *d) { d->accept(); });
        w->miscManager();
        QCOMPARE(ok.count(), 1);
        // The section records the accepted dialog, but for a disc image neither the window nor the
        // save command follows it.
        QVERIFY(f->getInfo()->isModified());
        QVERIFY(!w->isWindowModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
    }

    void viewsFollowTheOpenSource()
    {
        auto w = window();
        QAction *zones = action(w.get(), "actionZones");
        QAction *background = action(w.get(), "actionBackground");
        QVERIFY(zones && background);
        QVERIFY(!zones->isEnabled() && !background->isEnabled());
        QVERIFY(openLgp(w.get(), QStringLiteral("views")));
        QVERIFY(zones->isEnabled() && background->isEnabled());
        w->fermer(false);
        QVERIFY(!zones->isEnabled() && !background->isEnabled());
        // Without a field neither command does anything.
        EditorAnswer<WalkmeshManager> walkmesh([](WalkmeshManager *d) { d->reject(); });
        // Both answerers are armed together; each counts its own type of dialog, so a sum of 0
        // means that neither opened.
        EditorAnswer<BGDialog> layers([](BGDialog *d) { d->reject(); });
        w->walkmeshManager();
        w->backgroundManager();
        QCOMPARE(walkmesh.count() + layers.count(), 0);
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
        // Whatever part is missing is read, with the camera, and the viewer opens; nothing is marked.
        QFETCH(int, before);
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("views"));
        QVERIFY(f);
        WalkmeshData *walkmesh = f->getWalkmesh();
        if (before != 0) {
            // Row 1 passes false and reads the walkmesh without the camera. Row 2 passes true,
            // then drops the walkmesh and keeps the camera. isOpen() is false in both cases, so
            // half a section counts as not read.
            QVERIFY(walkmesh->open(w->getFieldArchive()->getFieldData(f, true), before == 2));
            if (before == 2)
                walkmesh->forgetWalkmesh();
            QVERIFY(!walkmesh->isOpen());
        }
        QString title;
        EditorAnswer<WalkmeshManager> answer([&](WalkmeshManager *d) {
            title = d->windowTitle();
            QCOMPARE(d->parentWidget(), w.get());
            d->reject();
        });
        action(w.get(), "actionZones")->trigger();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(title, QStringLiteral("Zones"));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(walkmesh->isOpen());
        QCOMPARE(walkmesh->triangles.size(), 1);
        QVERIFY(!f->isModified() && !w->isWindowModified());
        // Reading the missing part must not count as an edit: both halves of the section stay
        // unmodified, like the field and the window.
        QVERIFY(!walkmesh->isCameraModified() && !walkmesh->isWalkmeshModified());
    }

    void unreadableWalkmeshWarnsEachTime()
    {
        auto w = window();
        Field *f = openLgp(w.get(), QStringLiteral("bare"));
        QVERIFY(f);
        EditorAnswer<WalkmeshManager> answer([](WalkmeshManager *d) { d->reject(); });
        // As with the other sections, a failed read is tried again, and warned about again, at the
        // next command.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            w->walkmeshManager();
            QCOMPARE(m_dialogs->warnings.size(), attempt);
            QCOMPARE(m_dialogs->warnings.last().title, QStringLiteral("Erreur d'ouverture"));
            QCOMPARE(m_dialogs->warnings.last().text, QStringLiteral("Impossible d'ouvrir le walkmesh !"));
        }
        QCOMPARE(answer.count(), 0);
        QVERIFY(!f->getWalkmesh()->isOpen());
    }

    void backgroundOpensTheLayersDialog_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("opened");
        QTest::newRow("picture") << "views" << 1;
        QTest::newRow("error picture") << "bare" << 0;
    }
    void backgroundOpensTheLayersDialog()
    {
        // The preview runs the dialog, as its own child; nothing over its error picture, no message.
        QFETCH(QString, field);
        QFETCH(int, opened);
        auto w = window();
        Field *f = openLgp(w.get(), field);
        QVERIFY(f);
        QString title;
        EditorAnswer<BGDialog> answer([&](BGDialog *d) {
            title = d->windowTitle();
            // The parent is the preview here, whereas the other editors have the window as theirs.
            QCOMPARE(d->parentWidget(), w->getBackgroundPreview());
            d->reject();
        });
        action(w.get(), "actionBackground")->trigger();
        QCOMPARE(answer.count(), opened);
        // Over the error picture no dialog opens and `title` stays empty, so it is compared in the
        // other row alone.
        if (opened == 1)
            QCOMPARE(title, QStringLiteral("Aperçu views"));
        QVERIFY(m_dialogs->warnings.isEmpty());
        QVERIFY(!f->isModified() && !w->isWindowModified());
    }
};

// Gives the tests a QApplication, which widgets need. The class is declared in a .cpp file, so its
// moc code is included below; without it the meta-object would be undefined.
QTEST_MAIN(tst_WindowSections)
#include "tst_WindowSections.moc"

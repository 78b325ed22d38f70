#include "app/VarManager.h"
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Var.h"
#include "model/Field.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "script_ui/Search.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAnswerer.h"
#include "support/PlatformTestMain.h"
#include "support/SaveMessages.h"
#include "support/ScriptSectionBuilder.h"
#include "support/ScriptedDialogs.h"
#include "support/TempAppDir.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using ScriptSectionBuilder::Slots;

namespace {

const QByteArray R(1, '\0');
const QByteArray W = QByteArray::fromHex("240100");
const QByteArray Nop = QByteArray::fromHex("5F");

QByteArray field(const QList<Slots> &entities)
{
    return FieldFileBuilder::stored(FieldFileBuilder::pc({ScriptSectionBuilder::sectionOf(entities)}));
}

} // namespace

class tst_WindowSearch : public QObject
{
    Q_OBJECT

    WindowFixture::Environment m_env;
    ScriptedDialogs *m_answers = nullptr;

    std::unique_ptr<Window> window() { return WindowFixture::window(m_answers, false); }

    // Field 0 "alpha": four groups; WAITs at (0,0,2,0), (0,0,2,1) and on the first line of group 3's
    // script 4, (0,3,5,0). Field 1 "bravo": a WAIT on the first line of group 1's main script, (1,1,1,0).
    QString archive()
    {
        Slots a0(32), a1(32), a2(32), a3(32), b0(32), b1(32);
        a0[0] = R;
        a0[1] = W + W;
        a3[0] = R;
        a3[4] = W + R;
        b0[0] = R;
        b1[0] = R + W + Nop;
        LgpBuilder lgp;
        lgp.addEntry("alpha", field({a0, a1, a2, a3}));
        lgp.addEntry("bravo", field({b0, b1}));
        const QString path = m_env.path("field.lgp");
        return lgp.writeTo(path) ? path : QString();
    }

    static QTreeWidgetItem *fieldItem(Window &w, int fileID)
    {
        QTreeWidget *list = w.getFieldList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == fileID)
                return list->topLevelItem(i);
        return nullptr;
    }

    static QAction *action(Window &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

    static void searchOpcode(Search *s, int opcode)
    {
        s->findChild<QComboBox *>("typeCombo")->setCurrentIndex(2);
        s->setOpcode(opcode);
    }

private slots:
    void init() { QVERIFY(m_env.start()); }
    void cleanup()
    {
        m_env.stop();
        Var::names.clear();
    }

    void startState()
    {
        auto w = window();
        QVERIFY(action(*w, "actionVarManager")->isEnabled());
        QVERIFY(!action(*w, "actionSearch")->isEnabled());
        QVERIFY(w->getSearchDialog());
        QVERIFY(!w->getSearchDialog()->isVisible());
        QCOMPARE(w->getSearchDialog()->parentWidget(), w.get());
        QVERIFY(!w->getVarManager());

        // The variable manager works before any archive: once, kept, without an archive.
        action(*w, "actionVarManager")->trigger();
        VarManager *manager = w->getVarManager();
        QVERIFY(manager);
        QVERIFY(manager->isVisible());
        QVERIFY(!manager->findChild<QPushButton *>("searchButton")->isEnabled());
        manager->close();
        action(*w, "actionVarManager")->trigger();
        QCOMPARE(w->getVarManager(), manager);
        QVERIFY(manager->isVisible());
    }

    // Both tool windows get the archive once it is open and lose it before it goes away.
    void archiveHandOver()
    {
        auto w = window();
        action(*w, "actionVarManager")->trigger();
        QPushButton *census = w->getVarManager()->findChild<QPushButton *>("searchButton");
        const QString path = archive();
        w->ouvrir(path, false);
        QVERIFY(w->getFieldArchive());
        QCOMPARE(w->getSearchDialog()->archive(), w->getFieldArchive());
        QVERIFY(census->isEnabled());
        QVERIFY(action(*w, "actionSearch")->isEnabled());

        action(*w, "actionSearch")->trigger();
        QVERIFY(w->getSearchDialog()->isVisible());
        w->fermer(false);
        QVERIFY(!w->getSearchDialog()->isVisible());
        QVERIFY(!w->getSearchDialog()->archive());
        QVERIFY(!census->isEnabled());
        QVERIFY(!action(*w, "actionSearch")->isEnabled());

        // A failed reopen leaves both without an archive.
        w->ouvrir(path, false);
        QVERIFY(w->getSearchDialog()->archive());
        const QString broken = m_env.path("broken.lgp");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not an archive") > 0);
        file.close();
        w->ouvrir(broken, false);
        QCOMPARE(m_answers->warnings.size(), 1);
        QVERIFY(!w->getSearchDialog()->archive());
        QVERIFY(!census->isEnabled());
        QVERIFY(!action(*w, "actionSearch")->isEnabled());

        // A variable manager first made with an archive open has it.
        auto other = window();
        other->ouvrir(path, false);
        action(*other, "actionVarManager")->trigger();
        QVERIFY(other->getVarManager()->findChild<QPushButton *>("searchButton")->isEnabled());
    }

    void presets()
    {
        auto w = window();
        w->ouvrir(archive(), false);
        w->getFieldList()->setCurrentItem(fieldItem(*w, 0));
        Search *s = w->getSearchDialog();
        auto *groups = s->findChild<QComboBox *>("execGroupCombo");
        QCOMPARE(groups->count(), 4);
        QCOMPARE(groups->itemText(3), QStringLiteral("3 - ent3"));

        w->getGrpScriptList()->scroll(3, false);
        w->getScriptList()->scroll(5, false);
        action(*w, "actionSearch")->trigger();
        QCOMPARE(groups->currentIndex(), 3);
        QCOMPARE(s->findChild<QSpinBox *>("execScriptSpin")->value(), 4);
        QCOMPARE(s->findChild<QComboBox *>("opcodeCombo")->currentIndex(), 0x24);
        QCOMPARE(s->findChild<QComboBox *>("typeCombo")->currentIndex(), 0);

        // Row 0, the init part of script 0, presets script 0 too.
        w->getScriptList()->scroll(0, false);
        action(*w, "actionSearch")->trigger();
        QCOMPARE(s->findChild<QSpinBox *>("execScriptSpin")->value(), 0);
        QCOMPARE(s->findChild<QComboBox *>("opcodeCombo")->currentIndex(), 0);

        // Another field's groups replace the rows.
        w->getFieldList()->setCurrentItem(fieldItem(*w, 1));
        QCOMPARE(groups->count(), 2);
    }

    // Matches are shown in the window; the position ends on each, even on a first line that showing
    // its script selected already, and the opcode list takes the focus. The fields are searched in
    // the archive's order, whatever column the field list is sorted by.
    void matchesShownInWindow()
    {
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ouvrir(archive(), false);
        w->getFieldList()->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(w->getFieldList()->topLevelItem(0), fieldItem(*w, 1));
        w->getFieldList()->setCurrentItem(fieldItem(*w, 0));
        Search *s = w->getSearchDialog();
        // The command presets the opcode of the line shown: the test chooses its own after it.
        action(*w, "actionSearch")->trigger();
        searchOpcode(s, 0x24);
        auto *next = s->findChild<QPushButton *>("nextButton");

        const QList<QList<int>> matches = {{0, 0, 2, 0}, {0, 0, 2, 1}, {0, 3, 5, 0}, {1, 1, 1, 0}};
        for (const QList<int> &match : matches) {
            next->click();
            QCOMPARE((QList<int>{s->fileID, s->grpScriptID, s->scriptID, s->commandeID}), match);
            QCOMPARE(w->getFieldList()->currentItem(), fieldItem(*w, match.at(0)));
            QCOMPARE(w->getGrpScriptList()->selectedID(), match.at(1));
            QCOMPARE(w->getScriptList()->selectedID(), match.at(2));
            QCOMPARE(w->getCommandeList()->selectedID(), match.at(3));
            QVERIFY(w->isEnabled());
            QCOMPARE(w->focusWidget(), w->getCommandeList());
        }
    }

    // A step greys both windows, and the end of the archive is said in a message box meanwhile: once
    // the step is over, the search window is still the active one and the widget that had the keyboard
    // has it again, whether a match was shown or the end said. The key that stepped steps again, and
    // typing goes on in the text.
    void keyboardAfterAStep_data()
    {
        QTest::addColumn<bool>("typed"); // the text typed and Return in it, or Space on "next"
        QTest::newRow("Return in the text") << true;
        QTest::newRow("Space on the next button") << false;
    }
    void keyboardAfterAStep()
    {
        QFETCH(bool, typed);
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ouvrir(archive(), false);
        w->getFieldList()->setCurrentItem(fieldItem(*w, 1));
        Search *s = w->getSearchDialog();
        action(*w, "actionSearch")->trigger();
        s->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), s);
        auto *combo = s->findChild<QComboBox *>("textCombo");
        QLineEdit *text = combo->lineEdit();
        QWidget *keyboard = combo;
        Qt::Key key = Qt::Key_Return;
        if (typed) {
            // A text that no field holds.
            QTest::keyClicks(text, QStringLiteral("zzz"));
        } else {
            searchOpcode(s, 0x24);
            keyboard = s->findChild<QPushButton *>("nextButton");
            keyboard->setFocus(Qt::TabFocusReason);
            key = Qt::Key_Space;
        }
        QCOMPARE(QApplication::focusWidget(), keyboard);

        // The opcode's one match after bravo's start is shown, then the end is said, then the first
        // match of the archive is shown; the text's end is said each time.
        const QList<QList<int>> opcodeSteps = {{1, 1, 1, 0}, {-1, -1, -1, -1}, {0, 0, 2, 0}};
        for (int i = 0; i < 3; ++i) {
            MessageBoxAnswer answer(QMessageBox::Ok);
            QTest::keyClick(QApplication::focusWidget(), key);
            const bool end = typed || i == 1;
            QCOMPARE(answer.count(), end ? 1 : 0);
            if (end)
                QCOMPARE(answer.text(),
                         QStringLiteral("Dernier fichier,\npoursuite de la recherche dans le premier fichier."));
            else
                QCOMPARE((QList<int>{s->fileID, s->grpScriptID, s->scriptID, s->commandeID}), opcodeSteps.at(i));
            QVERIFY(w->isEnabled());
            QTRY_COMPARE(QApplication::activeWindow(), s);
            QCOMPARE(QApplication::focusWidget(), keyboard);
        }
        if (typed) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
            QCOMPARE(text->text(), QStringLiteral("zzzy"));
        }
    }

    // The window's selections move the search position.
    void positionFollowsWindow()
    {
        auto w = window();
        w->ouvrir(archive(), false);
        Search *s = w->getSearchDialog();
        w->getFieldList()->setCurrentItem(fieldItem(*w, 1));
        QCOMPARE((QList<int>{s->fileID, s->grpScriptID, s->scriptID, s->commandeID}), (QList<int>{1, -1, -1, -1}));
        w->getGrpScriptList()->scroll(1, false);
        // Showing a script selects its first line without reporting it.
        QCOMPARE((QList<int>{s->fileID, s->grpScriptID, s->scriptID, s->commandeID}), (QList<int>{1, 1, 0, -1}));
        w->getScriptList()->scroll(1, false);
        w->getCommandeList()->scroll(1, false);
        QCOMPARE((QList<int>{s->fileID, s->grpScriptID, s->scriptID, s->commandeID}), (QList<int>{1, 1, 1, 1}));
    }

    // Another program rewrote the archive: the entry of row aa holds bytes that are no field, and row
    // cc's is gone, so that the row can't be told any more. A search step or a census that passed
    // over them names them when it ends, in the window that shows its result: the search window
    // along with its match or its end, the variable manager once its marks are made.
    // Typed on the variable manager's "Adresses utilisées", the census gives the keyboard back to that
    // button once its boxes are gone, the manager the active window again, whether it passed over
    // fields or not (the archive left as it was).
    void searchAndCensusNameTheRowsTheySkipped_data()
    {
        QTest::addColumn<bool>("census");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("search") << false << true;
        QTest::newRow("census") << true << true;
        QTest::newRow("census, every field read") << true << false;
    }
    void searchAndCensusNameTheRowsTheySkipped()
    {
        QFETCH(bool, census);
        QFETCH(bool, rewritten);
        const QList<QByteArray> names = {"md1stin", "aa", "bb", "cc"};
        QList<QByteArray> stored;
        for (int i = 0; i < names.size(); ++i) {
            Slots g(32);
            // A WAIT, and var[3][10 * (i + 1)] = 1.
            g[0] = W + QByteArray::fromHex("8030") + char(10 * (i + 1)) + char(1) + R;
            stored << field({g});
        }
        LgpBuilder lgp, changed;
        for (int i = 0; i < names.size(); ++i)
            lgp.addEntry(names.at(i), stored.at(i));
        changed.addEntry("md1stin", stored.at(0));
        changed.addEntry("aa", FieldFileBuilder::stored(QByteArray(10, '\0')));
        changed.addEntry("bb", stored.at(2));
        const QString path = m_env.path("field.lgp");
        QVERIFY(lgp.writeTo(path));
        Config::setValue(Config::currentField, QStringLiteral("md1stin"));
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->ouvrir(path, false);
        QVERIFY(w->getField());
        if (rewritten)
            QVERIFY(ArchiveFixture::otherProgramWrites(path, changed.build(), false));

        if (census) {
            action(*w, "actionVarManager")->trigger();
            VarManager *manager = w->getVarManager();
            QVERIFY(QTest::qWaitForWindowExposed(manager));
            manager->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), manager);
            auto *button = manager->findChild<QPushButton *>("searchButton");
            button->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), button);
            QStringList told;
            ModalAnswerer answerer([&told, manager](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                // The box shown while the census runs goes away by itself.
                if (!box || box->standardButtons() == QMessageBox::NoButton)
                    return;
                const bool warnsFromTheManager = box->icon() == QMessageBox::Warning && box->parentWidget() == manager;
                told << (warnsFromTheManager ? QString() : QStringLiteral("<elsewhere> ")) + box->text();
                box->button(QMessageBox::Ok)->click();
            });
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(told,
                     rewritten ? QStringList{SaveMessages::censusSkipped(QStringLiteral("aa, cc"))} : QStringList());
            QTRY_COMPARE(QApplication::activeWindow(), manager);
            QCOMPARE(QApplication::focusWidget(), button);
            manager->findChild<QSpinBox *>("bankSpin")->setValue(3);
            if (rewritten)
                QCOMPARE(manager->usedVariables(), (QList<int>{(10 << 4) | 3, 1 << 4, (30 << 4) | 3, 1 << 4}));
            else
                QCOMPARE(manager->usedVariables().size(), 8);
            return;
        }

        action(*w, "actionSearch")->trigger();
        Search *s = w->getSearchDialog();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        searchOpcode(s, 0x24);
        auto *next = s->findChild<QPushButton *>("nextButton");
        const QString end = QStringLiteral("Dernier fichier,\npoursuite de la recherche dans le premier fichier.");
        // Each step: the field of its match (-1 at the end), and what it says, if anything.
        const QList<QPair<int, QString>> steps = {
            {0, QString()},
            {2, SaveMessages::searchSkipped(QStringLiteral("aa"))},
            {-1, end + QStringLiteral("\n\n") + SaveMessages::searchSkipped(QStringLiteral("cc"))},
            {0, QString()}};
        for (const auto &step : steps) {
            QSignalSpy found(s, &Search::found);
            MessageBoxAnswer answer(QMessageBox::Ok);
            QTest::mouseClick(next, Qt::LeftButton);
            QCOMPARE(found.count(), step.first < 0 ? 0 : 1);
            if (step.first >= 0)
                QCOMPARE(w->getField()->getName(), QString::fromLatin1(names.at(step.first)));
            QCOMPARE(answer.count(), step.second.isNull() ? 0 : 1);
            QCOMPARE(answer.text(), step.second);
            if (!step.second.isNull())
                QCOMPARE(answer.icon(), QMessageBox::Warning);
        }
    }

    // Quitting with renamed nicknames not saved asks first.
    void quitWithUnsavedNicknames_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes") << int(QMessageBox::Yes) << false << true << true;
        QTest::newRow("yes, failing save") << int(QMessageBox::Yes) << true << false << false;
        QTest::newRow("no") << int(QMessageBox::No) << false << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false << false;
    }
    void quitWithUnsavedNicknames()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        auto w = window();
        action(*w, "actionVarManager")->trigger();
        VarManager *manager = w->getVarManager();
        manager->findChild<QSpinBox *>("addressSpin")->setValue(42);
        manager->findChild<QLineEdit *>("nameEdit")->setText("answer");
        manager->findChild<QPushButton *>("renameButton")->click();

        m_answers->answers << QMessageBox::StandardButton(answer);
        {
            // A folder in the place of "vars.cfg" makes the save fail.
            if (saveFails)
                QVERIFY(QDir().mkpath(Var::path()));
            MessageBoxAnswer failure(QMessageBox::Ok);
            QCOMPARE(w->close(), closes);
            QCOMPARE(failure.count(), saveFails ? 1 : 0);
        }
        QCOMPARE(m_answers->warnings.size(), 1);
        QCOMPARE(Var::name(1, 42), saved ? QStringLiteral("answer") : QString());
        QCOMPARE(manager->hasUnsavedNames(), !saved);
    }

    void quitWithSavedNicknamesAsksNothing()
    {
        auto w = window();
        action(*w, "actionVarManager")->trigger();
        QVERIFY(w->close());
        QVERIFY(m_answers->warnings.isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // On the display, with no window manager to hand the activation back as a message box closes:
    // what is left active then, and what has the keyboard, is the program's own doing.
    return runOnPlatform<tst_WindowSearch>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}

#include "tst_WindowSearch.moc"

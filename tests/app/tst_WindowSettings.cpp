/*
 * Checks the settings side of the main window: its menus, the choice of language, the Japanese
 * text tables, the settings dialog, the about box and the start of the game. Translations are
 * built as .qm files in the program's folder, and stored settings are put in place before the
 * window is made, since its menus reflect them from the start. Tests then trigger menu actions and
 * read back the Config values, the checked entries and the messages recorded in m_dialogs. The
 * last test leaves the in-process window aside and runs a copy of the program in a folder of its
 * own, comparing the menu titles it prints.
 */
#include "app/ConfigWindow.h"
#include "app/Window.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "support/ArchiveFixture.h"
#include "support/ModalAnswerer.h"
#include "support/ScriptFixtures.h"
#include "support/TempAppDir.h"
#include "support/TranslationBuilder.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;
using namespace WindowFixture;
using TranslationBuilder::Message;

namespace {
// Titles are compared as written, with the & of their shortcut and in French. Null can mean that
// no entry has this title, or that the entry has no submenu, as with "&?".
QMenu *menu(const Window *w, const QString &title)
{
    for (QAction *a : w->menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

QStringList texts(const QMenu *m)
{
    QStringList list;
    // A separator becomes "|", so comparing the lists checks where the separators are as well as
    // the labels. An entry without a label stays in the list as an empty string.
    for (const QAction *a : m->actions())
        list << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return list;
}

QStringList checkedData(const QMenu *m)
{
    QStringList list;
    for (const QAction *a : m->actions()) {
        // Lists the code stored in an entry, not its label, so the result does not depend on the
        // language. Codes that occur twice are kept twice: the "regional variant" row expects pt,
        // pt.
        if (a->isChecked())
            list << a->data().toString();
    }
    return list;
}

// A translation naming its language, with the restart notice when `notice` is set.
QList<Message> language(const QString &name, bool notice = true)
{
    // The translation of "Français" is the label its language gets in the menu. A file without
    // this message gives an empty label, as the "no label" row shows.
    QList<Message> messages = {{"Window", "Français", name}};
    if (notice) {
        messages.append({"Window", "Paramètres modifiés", name + " settings"});
        messages.append({"Window", "Relancez le programme pour que les paramètres prennent effet.", name + " restart"});
    }
    return messages;
}
} // namespace

class tst_WindowSettings : public QObject
{
    Q_OBJECT

    Environment m_env;
    // Set when a test makes its window; null before that, so the messages are read after it.
    ScriptedDialogs *m_dialogs = nullptr;

    void makeQm(const QString &fileName, const QList<Message> &messages)
    {
        // QVERIFY returns from the function it stands in, which therefore has to be void. A
        // failure ends this helper and marks the test as failed, but the caller runs on.
        QVERIFY(TranslationBuilder::makeQm(m_env.appPath(fileName), messages));
    }
    QAction *languageEntry(const Window *w, const QString &data)
    {
        // Looks an entry up by its code, since labels depend on the translation files. Gives null
        // when the menu does not offer the code.
        QMenu *languages = w->findChild<QMenu *>(QStringLiteral("languageMenu"));
        for (QAction *a : languages->actions()) {
            if (!a->isSeparator() && a->data().toString() == data)
                return a;
        }
        return nullptr;
    }
    // A window on an archive whose first field has a group of three opcodes, its script shown.
    std::unique_ptr<Window> withScript()
    {
        auto w = openLgp(m_dialogs, m_env.path(QStringLiteral("test.lgp")), {{"md1stin", 1}, {"md1_1", 1}});
        show(w.get(), QStringLiteral("md1stin"));
        // The group goes straight into the field's data, so the lists already on screen know
        // nothing of it. Its second script holds wait(1), wait(2) and a closing zero byte: the
        // three opcodes that japaneseToggle() counts.
        w->getField()->grpScripts.append(
            ScriptFixtures::group(QStringLiteral("g"), QByteArray(1, '\0'),
                                  ScriptFixtures::wait(1) + ScriptFixtures::wait(2) + QByteArray(1, '\0')));
        // Leaving the field and coming back makes the window fill its lists again, now with the
        // added group.
        show(w.get(), QStringLiteral("md1_1"));
        show(w.get(), QStringLiteral("md1stin"));
        // Entry 1 is the added group, after the one the field was built with. Script row 1 below
        // is the one with the three opcodes; row 0 holds a single byte.
        w->getGrpScriptList()->setCurrentItem(w->getGrpScriptList()->topLevelItem(1));
        w->getScriptList()->setCurrentRow(1);
        return w;
    }

private slots:
    // Keeps Qt from quitting the application when a test closes its last window.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void menus()
    {
        // Set before the window is made, because the check in the menu is taken from the setting
        // at that moment.
        Config::setValue(Config::jp_txt, true);
        auto w = window(m_dialogs);
        QStringList bar;
        for (const QAction *a : w->menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, QStringList({"&Fichier", "&Outils", "&Paramètres", "&Affichage", "&?"}));
        QMenu *settings = menu(w.get(), QStringLiteral("&Paramètres"));
        QCOMPARE(texts(settings), QStringList({"Caractères japonais", "&Langues", "Configuration..."}));
        // An empty shortcut is required of all three entries, so adding one to this menu fails the
        // test.
        for (const QAction *a : settings->actions())
            QVERIFY(a->shortcut().isEmpty());
        QAction *japanese = action(w.get(), "actionJapanese");
        QVERIFY(japanese->isCheckable());
        QVERIFY(japanese->isChecked());
    }

    // The entries: French first, then one per translation file labelled in its own language.
    void languageMenu_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QVariant>("lang");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("checked");
        // The invalid QVariant leaves the setting untouched. Without a stored language no entry is
        // checked, not even the default one.
        QTest::newRow("no file") << QStringList() << QVariant() << QStringList({"Français (défaut)", "|"})
                                 << QStringList();
        // The files are given as en, de but expected as de, en: the order in the menu does not
        // depend on the order they were written in.
        QTest::newRow("two files, French")
            << QStringList({"en", "de"}) << QVariant("fr")
            << QStringList({"Français (défaut)", "|", "de name", "en name"}) << QStringList({"fr"});
        QTest::newRow("two files, en") << QStringList({"en", "de"}) << QVariant("en")
                                       << QStringList({"Français (défaut)", "|", "de name", "en name"})
                                       << QStringList({"en"});
        // A stored code has to match an entry exactly: en_GB does not check the entry for en.
        QTest::newRow("a locale name") << QStringList({"en"}) << QVariant("en_GB")
                                       << QStringList({"Français (défaut)", "|", "en name"}) << QStringList();
        QTest::newRow("no label") << QStringList({"xx"}) << QVariant() << QStringList({"Français (défaut)", "|", ""})
                                  << QStringList();
        // The entry for pt_BR carries the code pt as well, so a stored "pt" checks both entries.
        QTest::newRow("regional variant")
            << QStringList({"pt", "pt_BR"}) << QVariant("pt")
            << QStringList({"Français (défaut)", "|", "pt name", "pt_BR name"}) << QStringList({"pt", "pt"});
    }
    void languageMenu()
    {
        QFETCH(QStringList, files);
        QFETCH(QVariant, lang);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, checked);
        // The files have to exist before the window does, since the menu is filled from those
        // found in the program's folder. The code "xx" gets a file that does not name its
        // language.
        for (const QString &code : files)
            makeQm(QStringLiteral("Corvane_%1.qm").arg(code), code == QLatin1String("xx")
                                                                  ? QList<Message>({{"Window", "Autre", "Other"}})
                                                                  : language(code + QStringLiteral(" name")));
        if (lang.isValid())
            Config::setValue(Config::lang, lang);
        auto w = window(m_dialogs);
        QMenu *languages = w->findChild<QMenu *>(QStringLiteral("languageMenu"));
        QCOMPARE(languages->title(), QStringLiteral("&Langues"));
        QCOMPARE(texts(languages), labels);
        QCOMPARE(checkedData(languages), checked);
        for (const QAction *a : languages->actions())
            QVERIFY(a->isSeparator() || a->isCheckable());
        // The French entry is in no QActionGroup. An exclusive group would let one entry at a time
        // be checked, while the "regional variant" row expects two.
        QVERIFY(!languages->actions().first()->actionGroup());
    }

    // Choosing a language stores it, leaves its entry alone checked and tells, in that language,
    // that the program must be started again.
    void changeLanguage_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("removeFile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString frTitle = QStringLiteral("Paramètres modifiés");
        const QString frText = QStringLiteral("Relancez le programme pour que les paramètres prennent effet.");
        QTest::newRow("en") << "en" << false << "English settings"
                            << "English restart";
        // Choosing the language already in use still stores it and shows the notice.
        QTest::newRow("the one in use") << "de" << false << "Deutsch settings"
                                        << "Deutsch restart";
        QTest::newRow("French") << "fr" << false << frTitle << frText;
        // The entry outlives its file, because the menu was filled before the removal. The choice
        // is stored all the same, and the notice falls back to French.
        QTest::newRow("file removed since") << "en" << true << frTitle << frText;
        // This file names its language but has no text for the notice, so the French source text
        // is shown.
        QTest::newRow("file without the notice") << "es" << false << frTitle << frText;
    }
    void changeLanguage()
    {
        QFETCH(QString, choice);
        QFETCH(bool, removeFile);
        QFETCH(QString, title);
        QFETCH(QString, text);
        makeQm(QStringLiteral("Corvane_de.qm"), language(QStringLiteral("Deutsch")));
        makeQm(QStringLiteral("Corvane_en.qm"), language(QStringLiteral("English")));
        makeQm(QStringLiteral("Corvane_es.qm"), language(QStringLiteral("Español"), false));
        Config::setValue(Config::lang, QStringLiteral("de"));
        auto w = window(m_dialogs);
        // Removed after the window was made; earlier, the menu would have had no entry to choose.
        if (removeFile)
            QVERIFY(QFile::remove(m_env.appPath(QStringLiteral("Corvane_%1.qm").arg(choice))));

        QAction *entry = languageEntry(w.get(), choice);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(Config::value(Config::lang).toString(), choice);
        // Triggering a checkable action toggles it, which by itself would uncheck the language in
        // use. The list must still hold exactly the chosen code, so that entry has to end up
        // checked again.
        QCOMPARE(checkedData(w->findChild<QMenu *>(QStringLiteral("languageMenu"))), QStringList({choice}));
        QCOMPARE(m_dialogs->informations.size(), 1);
        QCOMPARE(m_dialogs->informations.first().title, title);
        QCOMPARE(m_dialogs->informations.first().text, text);
        // The window's own texts stay as they were.
        QVERIFY(menu(w.get(), QStringLiteral("&Paramètres")));
    }

    // A hand-edited code never points the notice's translator outside the program's folder.
    void hostileLanguageCode()
    {
        QTemporaryDir elsewhere;
        QVERIFY(TranslationBuilder::makeQm(elsewhere.filePath(QStringLiteral("Corvane_x.qm")), language("Outside")));
        auto w = window(m_dialogs);
        // The French entry is in the menu even without a translation file, so there is always one
        // whose code can be replaced.
        QAction *french = languageEntry(w.get(), QStringLiteral("fr"));
        const QString relative = QDir(m_env.appDir()).relativeFilePath(elsewhere.path());
        french->setData(QStringLiteral("/") + relative + QStringLiteral("/x"));
        french->trigger();
        QCOMPARE(m_dialogs->informations.size(), 1);
        QCOMPARE(m_dialogs->informations.first().title, QStringLiteral("Paramètres modifiés"));
    }

    // The Japanese tables: the setting follows the toggle, and the opcode list is built again from
    // its script, its first opcode selected.
    void japaneseToggle()
    {
        auto w = withScript();
        // The text manager shows its text again under the new tables.
        w->textManager();
        CommandeList *opcodes = w->getCommandeList();
        QVERIFY(opcodes->topLevelItemCount() > 0);
        // The third opcode is selected so that the return to the first one can be seen; from index
        // 0 a rebuilt list would look the same as an untouched one.
        opcodes->setCurrentItem(opcodes->topLevelItem(2));
        QAction *japanese = action(w.get(), "actionJapanese");
        japanese->trigger();
        QCOMPARE(Config::value(Config::jp_txt).toBool(), true);
        QCOMPARE(opcodes->selectedID(), 0);
        // Still three opcodes: the list was filled again from the same script, neither emptied nor
        // added to.
        QCOMPARE(opcodes->topLevelItemCount(), 3);
        japanese->trigger();
        QCOMPARE(Config::value(Config::jp_txt).toBool(), false);

        // With nothing open, only the setting changes; the opcode list stays empty and disabled.
        w->fermer(false);
        japanese->trigger();
        QCOMPARE(Config::value(Config::jp_txt).toBool(), true);
        QCOMPARE(opcodes->topLevelItemCount(), 0);
        QVERIFY(!opcodes->isEnabled());
    }

    // The settings command: an accepted dialog brings the menu's check and the opcode list up to
    // date; a cancelled one changes nothing, not even the selection.
    void configCommand_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void configCommand()
    {
        QFETCH(bool, accept);
        auto w = withScript();
        w->textManager();
        CommandeList *opcodes = w->getCommandeList();
        opcodes->setCurrentItem(opcodes->topLevelItem(2));
        int toggles = 0;
        // QAction::triggered is sent when an action is activated, not when code calls
        // setChecked(). Zero signals thus show that the dialog updates the check without running
        // the toggle command on top of it.
        connect(action(w.get(), "actionJapanese"), &QAction::triggered, this, [&toggles] { ++toggles; });
        ModalAnswerer answerer([accept](QWidget *modal) {
            auto *dialog = qobject_cast<ConfigWindow *>(modal);
            if (!dialog)
                return;
            // The box is checked in both rows, so in the "cancel" row there is a change to throw
            // away.
            dialog->findChild<QCheckBox *>(QStringLiteral("japaneseBox"))->setChecked(true);
            QTest::mouseClick(
                dialog->findChild<QPushButton *>(accept ? QStringLiteral("okButton") : QStringLiteral("cancelButton")),
                Qt::LeftButton);
        });
        action(w.get(), "actionConfig")->trigger();
        QCOMPARE(answerer.count(), 1);
        QCOMPARE(action(w.get(), "actionJapanese")->isChecked(), accept);
        QCOMPARE(Config::value(Config::jp_txt).toBool(), accept);
        QCOMPARE(toggles, 0);
        // An accepted dialog fills the opcode list again, which selects index 0; a cancelled one
        // leaves the selection at 2, where the test had put it.
        QCOMPARE(opcodes->selectedID(), accept ? 0 : 2);
        // The dialog is gone with the command.
        QVERIFY(!w->findChild<ConfigWindow *>());
    }

    void aboutBox()
    {
        auto w = window(m_dialogs);
        QAction *about = nullptr;
        for (QAction *a : w->menuBar()->actions()) {
            if (a->text() == QLatin1String("&?"))
                about = a;
        }
        // "&?" is an action placed directly on the menu bar, with no menu below it, so it can be
        // triggered like any command.
        QVERIFY(about && !about->menu());

        // The first pass closes the box with its button, the second with Escape. Either way the
        // command has to return and the dialog has to be gone.
        for (const bool escape : {false, true}) {
            // The handler collects what it sees as strings, and they are compared after the box
            // has closed. Their order gives the indexes used below: size, title bar flag, the four
            // labels at 2 to 5, logo, colour. A new entry in the middle shifts those after it.
            QStringList seen;
            ModalAnswerer answerer([&](QWidget *modal) {
                auto *dialog = qobject_cast<QDialog *>(modal);
                if (!dialog || dialog->objectName() != QLatin1String("aboutDialog"))
                    return;
                seen << QString::number(dialog->width()) + QLatin1Char('x') + QString::number(dialog->height());
                seen << QString::number(bool(dialog->windowFlags() & Qt::WindowTitleHint));
                for (const char *name : {"aboutTitle", "aboutCredit", "aboutContact", "aboutToolkit"}) {
                    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
                    seen << label->text() + QStringLiteral(" @") + QString::number(label->x()) + QLatin1Char(',') +
                                QString::number(label->y()) +
                                (label->textInteractionFlags() & Qt::TextSelectableByMouse ? " selectable" : "");
                }
                const QPixmap logo = dialog->findChild<QLabel *>(QStringLiteral("aboutLogo"))->pixmap();
                seen << QStringLiteral("logo %1x%2").arg(logo.width()).arg(logo.height());
                // Reads the colour of the inactive state, so the result does not depend on whether
                // the box has the focus.
                seen << dialog->findChild<QLabel *>(QStringLiteral("aboutToolkit"))
                            ->palette()
                            .color(QPalette::Inactive, QPalette::WindowText)
                            .name();
                if (escape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("aboutClose")), Qt::LeftButton);
            });
            about->trigger();
            QCOMPARE(answerer.count(), 1);
            QCOMPARE(seen.mid(0, 2), QStringList({"200x200", "0"}));
            QCOMPARE(seen.at(2), QStringLiteral("Corvane 1.4.1 @0,0"));
            QVERIFY(seen.at(3).endsWith(QLatin1String("@9,40")));
            QVERIFY(seen.at(4).endsWith(QLatin1String("@9,52 selectable")));
            // The version of the Qt library loaded, not the one the program was written for.
            QCOMPARE(seen.at(5), QStringLiteral("Qt %1 @9,150").arg(QLatin1String(qVersion())));
            QVERIFY(!seen.at(5).startsWith(QLatin1String("Qt 4.")));
            QCOMPARE(seen.at(6), QStringLiteral("logo 118x144"));
            QCOMPARE(seen.at(7), QStringLiteral("#aaaaaa"));
            QVERIFY(!w->findChild<QDialog *>(QStringLiteral("aboutDialog")));
        }
    }

    // The game starts as its own program, in its own folder, with no arguments, even from a folder
    // whose name holds spaces and quotes.
    void runFF7()
    {
        const QString folder = m_env.path(QStringLiteral("Final \"Fantasy\" VII"));
        QVERIFY(QDir().mkpath(folder));
        const QString report = m_env.path(QStringLiteral("report.txt"));
        const QString game = folder + QStringLiteral("/ff7.exe");
        // The script writes its argument count and working folder to a .part file and renames it
        // when complete. The test waits for the final name to appear, so it cannot read a
        // half-written report. One arg() call fills in all the places marked %1.
        writeFile(
            game,
            QStringLiteral("#!/bin/sh\necho \"$# $(pwd)\" > '%1.part' && mv '%1.part' '%1'\n").arg(report).toUtf8());
        // A written file is not executable by itself, and the system would refuse to start it.
        QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set before the window is made, with a closing slash; the run command is expected to be
        // enabled from the start.
        Data::ff7AppPathCache = folder + QLatin1Char('/');
        auto w = window(m_dialogs);
        QAction *run = action(w.get(), "actionRunFF7");
        QVERIFY(run->isEnabled());
        run->trigger();
        // The game is a separate process that nothing here waits on, so the test polls for its
        // report, for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        // "0 " is the number of arguments and the rest is the working folder. trimmed() removes
        // the line end that echo adds.
        QCOMPARE(readFile(report).trimmed(), (QStringLiteral("0 ") + folder).toUtf8());
        QVERIFY(m_dialogs->warnings.isEmpty());
    }

    // The real program with a test translation chosen: its menu titles read translated, "&?" as it is.
    void programRunsTranslated()
    {
        // The program as its users start it, with a step that prints its menu titles (app/ProgramProbe.cpp).
        const QString built = QStringLiteral(CORVANE_PROBE);
        QVERIFY2(QFile::exists(built), "the program is not built");
        const QString bin = m_env.path(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // The program is copied to a folder of its own, where the translation and the Corvane.ini
        // written below stand beside it without touching the build folder.
        QVERIFY(QFile::copy(built, bin + QStringLiteral("/corvane")));
        QFile::setPermissions(bin + QStringLiteral("/corvane"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Two menus are translated and the others are not, so the titles compared at the end must
        // mix English with the French source texts.
        QVERIFY(TranslationBuilder::makeQm(bin + QStringLiteral("/Corvane_xx.qm"),
                                           {{"Window", "&Fichier", "&File"},
                                            {"Window", "&Paramètres", "&Settings"},
                                            {"Window", "Français", "Test language"}}));
        {
            // The block ends the QSettings object, whose destructor writes what is still pending,
            // so the file is complete before the program starts and reads it.
            QSettings ini(bin + QStringLiteral("/Corvane.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("lang"), QStringLiteral("xx"));
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A real display when the tests run under one (xvfb-run), else none.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   env.contains(QStringLiteral("DISPLAY")) ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        // Without OpenGL: Mesa unloads its driver when the display closes, and what the driver still
        // held would read as leaked at the program's exit, where the leak check runs.
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_env.path(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        // What the program reports on its error output (a sanitizer's among it) shows in the test's own.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(bin + QStringLiteral("/corvane"), {QStringLiteral("menus")});
        QVERIFY(program.waitForStarted());
        // After two minutes the program is killed, and the second wait lets it end before the
        // QProcess is destroyed.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program did not finish");
        }
        // A crash shows up here, not in the exit code, which means something only after a normal
        // exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The output ends with a line break, which would otherwise leave an empty last title in
        // the list.
        const QStringList titles =
            QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(titles, QStringList({"&File", "&Outils", "&Settings", "&Affichage", "&?"}));
        // The language it was started in is kept.
        const QSettings ini(bin + QStringLiteral("/Corvane.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("lang")).toString(), QStringLiteral("xx"));
    }
};

// Creates the QApplication and runs the private slots as tests. The include below brings in the
// moc code, needed as the class is declared in a .cpp file.
QTEST_MAIN(tst_WindowSettings)
#include "tst_WindowSettings.moc"

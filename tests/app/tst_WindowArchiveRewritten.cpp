#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "archive/ReplacingFile.h"
#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Config.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "section_ui/TutWidget.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/SaveMessages.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

using namespace ArchiveFixture;
using namespace SaveMessages;

// The main window on an archive that another program (a packer, a mod installer) rewrites while it
// is open: every row reads and saves its own entry wherever that program put it, an edit goes
// nowhere else, what that program changed is kept, and what can't be saved soundly is refused with
// the message that says why. The other program's changes are real file operations on real archives.

namespace {
const QColor red(209, 29, 29);

// The number of script groups of the stored PC field `stored`: what tells which entry was read.
// -1 when it does not open.
int groupsOf(const QByteArray &stored)
{
    Field field(QStringLiteral("field"));
    return field.open(stored) == 0 ? int(field.grpScripts.size()) : -1;
}

// The texts of the stored PC field `stored`; "<unreadable>" when it does not open.
QStringList textsOf(const QByteArray &stored)
{
    Field field(QStringLiteral("field"));
    if (field.open(stored) != 0)
        return {QStringLiteral("<unreadable>")};
    QStringList texts;
    for (int i = 0; i < field.getNbTexts(); ++i)
        texts << field.getText(i)->getText(false);
    return texts;
}

// The texts of the stored DAT file `stored`; "<unreadable>" when it does not open.
QStringList datTextsOf(const QByteArray &stored)
{
    Field field(QStringLiteral("FIELD"));
    if (field.openDat(stored) != 0)
        return {QStringLiteral("<unreadable>")};
    QStringList texts;
    for (int i = 0; i < field.getNbTexts(); ++i)
        texts << field.getText(i)->getText(false);
    return texts;
}

// The text form of the tutorial whose bytes are `bytes`, as the tutorial window shows it.
QString tutorialText(const QByteArray &bytes)
{
    return TutData(tutFile({bytes}), true).parseScript(0);
}

// The text forms of the tutorials of a tutorial file, and of a field's own tutorial list.
QStringList tutorialTexts(const TutData &tutorials)
{
    QStringList texts;
    for (int i = 0; i < tutorials.size(); ++i)
        texts << tutorials.parseScript(i);
    return texts;
}
QStringList fileTutorials(const QList<QByteArray> &entries)
{
    return tutorialTexts(TutData(tutFile(entries), true));
}
QStringList ownTutorials(const QByteArray &storedField)
{
    TutData tutorials;
    tutorials.open(LZS::decompressAll(storedField.mid(4)), false);
    return tutorialTexts(tutorials);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the tutorial window of the field shown offered, read as a person reads it: the texts of the
// list it shows first (the field's own), whether it offers the PC version (the archive's tutorial
// file), and the texts of that version's list.
struct TutorialWindow
{
    bool opened = false;
    bool offersPc = false;
    QStringList shown;
    QStringList pc;
};
} // namespace

class tst_WindowArchiveRewritten : public QObject
{
    Q_OBJECT

    WindowFixture::Environment m_env;
    ScriptedDialogs *m_dialogs = nullptr;

    QString path(const QString &name) const { return m_env.path(name); }
    QString archive() const { return path(QStringLiteral("test.lgp")); }
    static QAction *action(const Window *w, const char *name) { return WindowFixture::action(w, name); }

    // A window on the LGP archive `lgp`, written as test.lgp, showing `shown` (the field the window
    // comes back to) and no other field read; null when it does not.
    std::unique_ptr<Window> openArchive(const LgpBuilder &lgp, const QString &shown)
    {
        if (!lgp.writeTo(archive()))
            return nullptr;
        Config::setValue(Config::currentField, shown);
        auto w = WindowFixture::window(m_dialogs);
        w->ouvrir(archive(), false);
        if (!w->getField() || w->getField()->getName() != shown || !m_dialogs->warnings.isEmpty())
            return nullptr;
        return w;
    }

    // Shows the row `name` and gives its field a first text `text`, marked as an edit marks it. (A
    // PlayStation field's name is its file's, in upper case.)
    static bool edit(Window *w, const QString &name, const QString &text)
    {
        if (!WindowFixture::show(w, name) || w->getField()->getName().compare(name, Qt::CaseInsensitive) != 0 ||
            !w->getField()->insertText(0))
            return false;
        w->getField()->getText(0)->setText(text);
        w->activerSave();
        return true;
    }

    // Makes the row `name` current, whatever it shows.
    static void click(Window *w, const QString &name)
    {
        QTreeWidgetItem *row = WindowFixture::row(w, name);
        QVERIFY(row);
        w->getFieldList()->setCurrentItem(row);
    }

    // The number of groups that the window lists for the field shown, which must be the row `name`'s;
    // -1 when it shows another field or none.
    static int groupsShown(Window *w, const QString &name)
    {
        click(w, name);
        if (!w->getField() || w->getField()->getName() != name || !w->getGrpScriptList()->isEnabled())
            return -1;
        return w->getGrpScriptList()->topLevelItemCount();
    }

    // A click on the row `name`, as the user gives it.
    static void clickRow(Window *w, const QString &name)
    {
        QTreeWidgetItem *row = WindowFixture::row(w, name);
        QVERIFY(row);
        QTreeWidget *list = w->getFieldList();
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    }

    static bool panesEmptyAndDisabled(const Window *w)
    {
        return !w->getField() && w->getGrpScriptList()->topLevelItemCount() == 0 &&
               !w->getGrpScriptList()->isEnabled() && w->getScriptList()->count() == 0 &&
               !w->getScriptList()->isEnabled() && w->getCommandeList()->topLevelItemCount() == 0 &&
               !w->getCommandeList()->isEnabled();
    }

    static QColor colourOf(const Window *w, const QString &name)
    {
        const QTreeWidgetItem *row = WindowFixture::row(w, name);
        return row ? row->foreground(0).color() : QColor();
    }

    // Whether the edits of the rows `names` are all still marked, and the save still offered.
    static bool stillMarked(const Window *w, const QStringList &names)
    {
        for (const QString &name : names) {
            if (colourOf(w, name) != red)
                return false;
        }
        return action(w, "actionSave")->isEnabled() && w->isWindowModified();
    }

    // Saves in place (`target` null) or under the name `target` of the test's folder.
    void save(Window *w, const QString &target = QString())
    {
        if (target.isNull()) {
            action(w, "actionSave")->trigger();
        } else {
            m_dialogs->nextPath = path(target);
            action(w, "actionSaveAs")->trigger();
        }
    }

    // Runs the tutorial window of the field shown and reads what it offers. With `change`, it is
    // handed the window on the PC version's first tutorial and the window is accepted when it
    // returns true; else the window is cancelled.
    TutorialWindow runTutorialWindow(Window *w, const std::function<bool(TutWidget *)> &change = {})
    {
        TutorialWindow seen;
        ModalAnswerer answerer([&seen, &change](QWidget *modal) {
            auto *dialog = dynamic_cast<TutWidget *>(modal);
            if (!dialog)
                return;
            seen.opened = true;
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("list"));
            auto *editor = dialog->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
            const auto texts = [list, editor] {
                QStringList all;
                for (int i = 0; i < list->count(); ++i) {
                    list->setCurrentRow(i);
                    all << editor->toPlainText();
                }
                return all;
            };
            seen.shown = texts();
            auto *pc = dialog->findChild<QRadioButton *>(QStringLiteral("versionPC"));
            seen.offersPc = pc != nullptr;
            if (pc) {
                pc->setChecked(true);
                seen.pc = texts();
                list->setCurrentRow(0);
            }
            if (pc && change && change(dialog))
                dialog->accept();
            else
                dialog->reject();
        });
        action(w, "actionTuts")->trigger();
        return seen;
    }
    // Writes the tutorial `bytes` as the PC version's first one, as the user types it.
    static bool typeFirstTutorial(TutWidget *dialog, const QByteArray &bytes)
    {
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("textEdit"))->setPlainText(tutorialText(bytes));
        return true;
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    // Another program repacks the archive with the same entries, names and bytes in another order:
    // bb lies where aa was listed. A row never shown reads its own entry there, found by the names
    // it was listed by (its record's and its header's, which may differ), and its edit goes there,
    // not into bb.
    void repackedRowReadsItsOwnEntry_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QByteArray>("aaRecord"); // the name of aa's record in the table
        QTest::newRow("repacked in place") << false << QByteArray("aa");
        QTest::newRow("repacked and renamed over") << true << QByteArray("aa");
        QTest::newRow("repacked in place, record named apart") << false << QByteArray("aarecord");
        QTest::newRow("repacked and renamed over, record named apart") << true << QByteArray("aarecord");
    }
    void repackedRowReadsItsOwnEntry()
    {
        QFETCH(bool, renamed);
        QFETCH(QByteArray, aaRecord);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry(aaRecord, "aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        LgpBuilder repacked = lgp;
        repacked.setEntryOrder({0, 2, 1});
        QCOMPARE(repacked.offsetOf(2), lgp.offsetOf(1));
        QVERIFY(otherProgramWrites(archive(), repacked.build(), renamed));

        QCOMPARE(groupsShown(w.get(), QStringLiteral("aa")), 3);
        QCOMPARE(int(w->getField()->grpScripts.size()), 3);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));

        QVERIFY(edit(w.get(), QStringLiteral("aa"), QStringLiteral("Pour aa")));
        save(w.get());
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->isWindowModified());
        const QByteArray saved = readFile(archive());
        const QByteArray aa = aaRecord == "aa" ? aaRecord : aaRecord + "/aa";
        QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "bb", aa}));
        QCOMPARE(groupsOf(lgpEntry(saved, aa)), 3);
        QCOMPARE(textsOf(lgpEntry(saved, aa)), QStringList{QStringLiteral("Pour aa")});
        QCOMPARE(lgpEntry(saved, "bb"), pcField(4));
        QCOMPARE(lgpEntry(saved, "md1stin"), pcField(2));
        QCOMPARE(groupsShown(w.get(), QStringLiteral("bb")), 4);
    }

    // Another program swaps the names of aa and bb, in the table and in the entries' headers, and
    // leaves every byte of data where it was. The row aa not read yet reads the entry named aa now;
    // an edit of aa read before is not saved into the entry named aa now, which holds other bytes.
    void namesSwapped_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("editedBefore");
        QTest::newRow("in place, aa not read before") << false << false;
        QTest::newRow("renamed over, aa not read before") << true << false;
        QTest::newRow("in place, aa edited before") << false << true;
        QTest::newRow("renamed over, aa edited before") << true << true;
    }
    void namesSwapped()
    {
        QFETCH(bool, renamed);
        QFETCH(bool, editedBefore);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry("aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        if (editedBefore)
            QVERIFY(edit(w.get(), QStringLiteral("aa"), QStringLiteral("Pour aa")));
        LgpBuilder swapped;
        swapped.addEntry("md1stin", pcField(2));
        swapped.addEntry("bb", pcField(3));
        swapped.addEntry("aa", pcField(4));
        QCOMPARE(swapped.offsetOf(1), lgp.offsetOf(1));
        QCOMPARE(swapped.build().size(), lgp.build().size());
        QVERIFY(otherProgramWrites(archive(), swapped.build(), renamed));

        if (!editedBefore) {
            QCOMPARE(groupsShown(w.get(), QStringLiteral("aa")), 4);
            QCOMPARE(groupsShown(w.get(), QStringLiteral("bb")), 3);
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            return;
        }
        save(w.get());
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, entryChanged(QStringLiteral("aa"), archive()));
        QCOMPARE(readFile(archive()), swapped.build());
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QVERIFY(w->getField()->isModified());
        QVERIFY(stillMarked(w.get(), {QStringLiteral("aa")}));
    }

    // Another program puts the field md1_1 where the tutorial file md1.tut was listed (a repack), or
    // takes md1.tut out with md1_1 landing at its offset. The tutorial window shows md1.tut's own
    // tutorials, never tutorials made of md1_1's bytes; once md1.tut is gone it says so and shows the
    // field's own list alone. A tutorial edit goes into md1.tut, and md1_1 stays as it was.
    void tutorialFileReadFromItsOwnEntry_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("removed");
        QTest::newRow("repacked in place") << false << false;
        QTest::newRow("repacked and renamed over") << true << false;
        QTest::newRow("removed in place") << false << true;
        QTest::newRow("removed and renamed over") << true << true;
    }
    void tutorialFileReadFromItsOwnEntry()
    {
        QFETCH(bool, renamed);
        QFETCH(bool, removed);
        const QList<QByteArray> tutorials{"one", "two"};
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcFieldWithTutorials());
        lgp.addEntry("md1.tut", tutFile(tutorials));
        lgp.addEntry("md1_1", pcField(3));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        LgpBuilder other;
        if (removed) {
            other.addEntry("md1stin", pcFieldWithTutorials());
            other.addEntry("md1_1", pcField(3));
            other.setBetweenTables(QByteArray(27, '\0'));
        } else {
            other = lgp;
            other.setEntryOrder({0, 2, 1});
        }
        QCOMPARE(other.offsetOf(removed ? 1 : 2), lgp.offsetOf(1));
        QVERIFY(otherProgramWrites(archive(), other.build(), renamed));

        const TutorialWindow seen = runTutorialWindow(
            w.get(), [removed](TutWidget *dialog) { return !removed && typeFirstTutorial(dialog, "ONE"); });
        QVERIFY(seen.opened);
        QCOMPARE(seen.shown, ownTutorials(pcFieldWithTutorials()));
        if (removed) {
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur d'ouverture"));
            QCOMPARE(m_dialogs->warnings.first().text,
                     goneWhenRead(QStringLiteral("le fichier de tutoriels md1.tut"), archive()));
            QVERIFY(!seen.offersPc);
            QVERIFY(!w->isWindowModified());
            QCOMPARE(readFile(archive()), other.build());
            return;
        }
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(seen.offersPc);
        QCOMPARE(seen.pc, fileTutorials(tutorials));
        QVERIFY(w->isWindowModified());

        save(w.get());
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        const QByteArray saved = readFile(archive());
        QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "md1_1", "md1.tut"}));
        QCOMPARE(lgpEntry(saved, "md1.tut"), tutFile({"ONE", "two"}));
        QCOMPARE(lgpEntry(saved, "md1_1"), pcField(3));
        QCOMPARE(groupsOf(lgpEntry(saved, "md1stin")), 1);
    }

    // The field md1stin edited, another program grows aa before bb and cc: by exactly bb's entry
    // size, so that bb lands where cc was listed, or by another size. The save keeps the growth; then
    // every row, and the tutorial file not read yet, reads its own entry of the file just written,
    // and a later edit of cc goes into cc. Saved under another name, the window goes on with the new
    // file and leaves the other program's one as it wrote it.
    void rowsFollowTheFileJustSaved_data()
    {
        QTest::addColumn<bool>("byEntryOfBb");
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("saveAs"); // null: in place
        for (const bool byBb : {true, false}) {
            for (const bool renamed : {false, true}) {
                for (const QString &saveAs : {QString(), QStringLiteral("saved.lgp")}) {
                    QTest::addRow("aa grown by %s, %s, saved %s", byBb ? "bb's entry size" : "another size",
                                  renamed ? "renamed over" : "in place", saveAs.isNull() ? "in place" : "as")
                        << byBb << renamed << saveAs;
                }
            }
        }
    }
    void rowsFollowTheFileJustSaved()
    {
        QFETCH(bool, byEntryOfBb);
        QFETCH(bool, renamed);
        QFETCH(QString, saveAs);
        const QList<QByteArray> tutorials{"one", "two"};
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcFieldWithTutorials());
        lgp.addEntry("aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        lgp.addEntry("cc", pcField(5));
        lgp.addEntry("md1.tut", tutFile(tutorials));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        QVERIFY(edit(w.get(), QStringLiteral("md1stin"), QStringLiteral("Pour md1stin")));

        const qsizetype bbEntry = 24 + pcField(4).size();
        const QByteArray grownAa = grownPcField(3, byEntryOfBb ? bbEntry : 41);
        QVERIFY(!grownAa.isEmpty());
        LgpBuilder grown;
        grown.addEntry("md1stin", pcFieldWithTutorials());
        grown.addEntry("aa", grownAa);
        grown.addEntry("bb", pcField(4));
        grown.addEntry("cc", pcField(5));
        grown.addEntry("md1.tut", tutFile(tutorials));
        QCOMPARE(grown.offsetOf(2) == lgp.offsetOf(3), byEntryOfBb);
        const QByteArray other = grown.build();
        QVERIFY(otherProgramWrites(archive(), other, renamed));

        save(w.get(), saveAs);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->isWindowModified());
        const QString current = saveAs.isNull() ? archive() : path(saveAs);
        QCOMPARE(w->getFieldArchive()->path(), current);
        if (!saveAs.isNull())
            QCOMPARE(readFile(archive()), other);
        QByteArray saved = readFile(current);
        QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "aa", "bb", "cc", "md1.tut"}));
        QCOMPARE(textsOf(lgpEntry(saved, "md1stin")), QStringList{QStringLiteral("Pour md1stin")});
        QCOMPARE(lgpEntry(saved, "aa"), grownAa);
        QCOMPARE(lgpEntry(saved, "bb"), pcField(4));
        QCOMPARE(lgpEntry(saved, "cc"), pcField(5));
        QCOMPARE(lgpEntry(saved, "md1.tut"), tutFile(tutorials));

        QCOMPARE(groupsShown(w.get(), QStringLiteral("cc")), 5);
        QCOMPARE(groupsShown(w.get(), QStringLiteral("bb")), 4);
        QCOMPARE(groupsShown(w.get(), QStringLiteral("aa")), 3);
        QCOMPARE(groupsShown(w.get(), QStringLiteral("md1stin")), 1);
        const TutorialWindow seen = runTutorialWindow(w.get());
        QVERIFY(seen.opened);
        QVERIFY(seen.offersPc);
        QCOMPARE(seen.pc, fileTutorials(tutorials));
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));

        QVERIFY(edit(w.get(), QStringLiteral("cc"), QStringLiteral("Pour cc")));
        save(w.get());
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->isWindowModified());
        saved = readFile(current);
        QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "aa", "bb", "cc", "md1.tut"}));
        QCOMPARE(groupsOf(lgpEntry(saved, "cc")), 5);
        QCOMPARE(textsOf(lgpEntry(saved, "cc")), QStringList{QStringLiteral("Pour cc")});
        QCOMPARE(lgpEntry(saved, "bb"), pcField(4));
        QCOMPARE(lgpEntry(saved, "aa"), grownAa);
        QCOMPARE(textsOf(lgpEntry(saved, "md1stin")), QStringList{QStringLiteral("Pour md1stin")});
        QCOMPARE(lgpEntry(saved, "md1.tut"), tutFile(tutorials));
        if (!saveAs.isNull())
            QCOMPARE(readFile(archive()), other);
    }

    // What another program changed in other entries than the edited one is kept by the save: an
    // entry grown before it, a new entry appended, entries laid out in another order without a byte
    // changed.
    void saveKeepsTheOtherProgramsEntries_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("renamed");
        for (const char *change : {"grown before", "appended", "grown before and appended", "reordered"}) {
            QTest::addRow("%s, in place", change) << QString::fromLatin1(change) << false;
            QTest::addRow("%s, renamed over", change) << QString::fromLatin1(change) << true;
        }
    }
    void saveKeepsTheOtherProgramsEntries()
    {
        QFETCH(QString, change);
        QFETCH(bool, renamed);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry("aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        auto w = openArchive(lgp, QStringLiteral("bb"));
        QVERIFY(w);
        QVERIFY(edit(w.get(), QStringLiteral("bb"), QStringLiteral("Pour bb")));

        LgpBuilder changed;
        changed.addEntry("md1stin", pcField(2));
        changed.addEntry("aa",
                         change.startsWith(QLatin1String("grown")) ? pcField(3, QByteArray(40, 'g')) : pcField(3));
        changed.addEntry("bb", pcField(4));
        if (change.endsWith(QLatin1String("appended")))
            changed.addEntry("dd", pcField(6));
        if (change == QLatin1String("reordered"))
            changed.setEntryOrder({2, 0, 1});
        const QByteArray other = changed.build();
        QVERIFY(changed.offsetOf(2) != lgp.offsetOf(2));
        QVERIFY(otherProgramWrites(archive(), other, renamed));

        save(w.get());
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(!w->isWindowModified());
        const QByteArray saved = readFile(archive());
        QCOMPARE(lgpEntryNames(saved), lgpEntryNames(other));
        for (const QByteArray &name : lgpEntryNames(other)) {
            if (name != "bb")
                QCOMPARE(lgpEntry(saved, name), lgpEntry(other, name));
        }
        QCOMPARE(groupsOf(lgpEntry(saved, "bb")), 4);
        QCOMPARE(textsOf(lgpEntry(saved, "bb")), QStringList{QStringLiteral("Pour bb")});
    }

    // Another program took aa's entry out of the archive, or left two entries named aa elsewhere,
    // none where aa was listed: the row aa, clicked, warns and shows nothing, and the other rows
    // still read their own; aa edited before is not saved anywhere, and nothing is written.
    void rowWhoseEntryCantBeFound_data()
    {
        QTest::addColumn<bool>("twice"); // else removed
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<bool>("editedBefore");
        for (const bool twice : {false, true}) {
            for (const bool renamed : {false, true}) {
                for (const bool edited : {false, true}) {
                    QTest::addRow("%s, %s, %s", twice ? "two entries aa elsewhere" : "aa removed",
                                  renamed ? "renamed over" : "in place", edited ? "edited before" : "clicked")
                        << twice << renamed << edited;
                }
            }
        }
    }
    void rowWhoseEntryCantBeFound()
    {
        QFETCH(bool, twice);
        QFETCH(bool, renamed);
        QFETCH(bool, editedBefore);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry("aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        if (editedBefore)
            QVERIFY(edit(w.get(), QStringLiteral("aa"), QStringLiteral("Pour aa")));
        LgpBuilder changed;
        changed.addEntry("md1stin", pcField(2));
        changed.addEntry("bb", pcField(4));
        if (twice) {
            changed.addEntry("aa", pcField(3));
            changed.addEntry("aa", pcField(3));
            QVERIFY(changed.offsetOf(2) != lgp.offsetOf(1) && changed.offsetOf(3) != lgp.offsetOf(1));
        }
        const QByteArray other = changed.build();
        QVERIFY(otherProgramWrites(archive(), other, renamed));

        if (!editedBefore) {
            click(w.get(), QStringLiteral("aa"));
            QCOMPARE(m_dialogs->warnings.size(), 1);
            QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
            QCOMPARE(m_dialogs->warnings.first().text, goneWhenRead(QStringLiteral("l'écran aa"), archive()));
            QVERIFY(panesEmptyAndDisabled(w.get()));
            m_dialogs->warnings.clear();
            QCOMPARE(groupsShown(w.get(), QStringLiteral("bb")), 4);
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            QCOMPARE(readFile(archive()), other);
            return;
        }
        save(w.get());
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, goneWhenSaved(QStringLiteral("l'écran aa"), archive()));
        QCOMPARE(readFile(archive()), other);
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QVERIFY(w->getField() && w->getField()->isModified());
        QVERIFY(stillMarked(w.get(), {QStringLiteral("aa")}));
    }

    // A tutorial edit ("one" made "ONE") whose file another program wrote since it was read ("two"
    // made "TWO") or took out of the archive is not saved: the message names the archive and the
    // tutorial file, nothing is written and the marks stay.
    void tutorialFileChangedSinceRead_data()
    {
        QTest::addColumn<bool>("removed"); // else written with other tutorials
        QTest::addColumn<bool>("renamed");
        QTest::newRow("rewritten in place") << false << false;
        QTest::newRow("rewritten and renamed over") << false << true;
        QTest::newRow("removed in place") << true << false;
        QTest::newRow("removed and renamed over") << true << true;
    }
    void tutorialFileChangedSinceRead()
    {
        QFETCH(bool, removed);
        QFETCH(bool, renamed);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcFieldWithTutorials());
        lgp.addEntry("md1.tut", tutFile({"one", "two"}));
        lgp.addEntry("md1_1", pcField(3));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        const TutorialWindow seen =
            runTutorialWindow(w.get(), [](TutWidget *dialog) { return typeFirstTutorial(dialog, "ONE"); });
        QVERIFY(seen.opened && seen.offersPc);
        QVERIFY(w->isWindowModified());
        QCOMPARE(w->getFieldArchive()->getTut(QStringLiteral("md1stin"))->data(0), QByteArray("ONE"));

        LgpBuilder changed;
        changed.addEntry("md1stin", pcFieldWithTutorials());
        if (!removed)
            changed.addEntry("md1.tut", tutFile({"one", "TWO"}));
        changed.addEntry("md1_1", pcField(3));
        const QByteArray other = changed.build();
        QVERIFY(otherProgramWrites(archive(), other, renamed));

        save(w.get());
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        // The tutorial window marked md1stin edited, whose export holds no tutorial of md1.tut.
        const Edits edits{{QStringLiteral("md1stin")}, {QStringLiteral("md1.tut")}};
        QCOMPARE(m_dialogs->warnings.first().text,
                 removed ? goneWhenSaved(QStringLiteral("le fichier de tutoriels md1.tut"), archive(), edits)
                         : tutorialChanged(QStringLiteral("md1.tut"), archive(), edits));
        QCOMPARE(readFile(archive()), other);
        if (!removed)
            QCOMPARE(lgpEntry(readFile(archive()), "md1.tut"), tutFile({"one", "TWO"}));
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QVERIFY(stillMarked(w.get(), {QStringLiteral("md1stin")}));
        QVERIFY(w->getFieldArchive()->getTut(QStringLiteral("md1stin"))->isModified());
    }

    // The user edits a text of peak33 and, in its tutorial window, a tutorial of the archive's
    // peak.tut; another program writes other tutorials into peak.tut. The save is refused, and its
    // way out, the field export, is told for what it is: it keeps the edit of peak33, no export
    // holds peak.tut's, which are lost once the archive is reopened. The export made as told holds
    // the text edit, and the field's own tutorials as they were.
    void refusalTellsTheTutorialEditsNoExportKeeps_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("written in place") << false;
        QTest::newRow("renamed over") << true;
    }
    void refusalTellsTheTutorialEditsNoExportKeeps()
    {
        QFETCH(bool, renamed);
        auto build = [](const QList<QByteArray> &tutorials) {
            LgpBuilder lgp;
            lgp.addEntry("md1stin", pcField(2));
            lgp.addEntry("peak33", pcFieldWithTutorials());
            lgp.addEntry("peak.tut", tutFile(tutorials));
            return lgp;
        };
        auto w = openArchive(build({"one", "two"}), QStringLiteral("md1stin"));
        QVERIFY(w);
        QVERIFY(edit(w.get(), QStringLiteral("peak33"), QStringLiteral("Pour peak33")));
        const TutorialWindow seen =
            runTutorialWindow(w.get(), [](TutWidget *dialog) { return typeFirstTutorial(dialog, "ONE"); });
        QVERIFY(seen.opened && seen.offersPc);
        QCOMPARE(w->getFieldArchive()->getTut(QStringLiteral("peak33"))->data(0), QByteArray("ONE"));
        const QByteArray other = build({"one", "TWO"}).build();
        QVERIFY(otherProgramWrites(archive(), other, renamed));

        save(w.get());
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text,
                 QStringLiteral("Le fichier de tutoriels peak.tut de l'archive %1 a changé depuis son ouverture : un "
                                "autre programme y a écrit d'autres octets, et ses tutoriels ne sont jamais réécrits "
                                "que sur ceux qu'ils ont lus.\n\nAucun écran n'a été enregistré. Exportez les écrans "
                                "modifiés (« Exporter... ») pour garder leurs changements, puis rouvrez l'archive pour "
                                "repartir de ce qu'elle contient maintenant. L'export de l'écran peak33 garde ses "
                                "changements, mais aucun export ne garde ceux des tutoriels de peak.tut : ils seront "
                                "perdus si l'archive est fermée ou rouverte.")
                     .arg(native(archive())));
        QCOMPARE(readFile(archive()), other);
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QVERIFY(stillMarked(w.get(), {QStringLiteral("peak33")}));
        QVERIFY(w->getFieldArchive()->getTut(QStringLiteral("peak33"))->isModified());

        m_dialogs->warnings.clear();
        m_dialogs->nextPath = path(QStringLiteral("peak33"));
        m_dialogs->nextFilter = QStringLiteral("Field compressé (*.lzs)");
        action(w.get(), "actionExport")->trigger();
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        const QByteArray exported = readFile(path(QStringLiteral("peak33.lzs")));
        QCOMPARE(textsOf(exported), QStringList{QStringLiteral("Pour peak33")});
        QCOMPARE(ownTutorials(exported), ownTutorials(pcFieldWithTutorials()));
    }

    // Another program writes into the archive (as cp does) or renames another file over it while
    // the save copies its entries, the window handling events meanwhile: the new file does not take
    // the archive's place, the other program's file stays as it wrote it, no temporary file is
    // left, and the marks stay. A save under another name whose archive is written into meanwhile
    // would write a mix of both archives: it is refused too.
    void writtenDuringTheSave_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("saveAs"); // null: in place
        QTest::newRow("written in place, saved in place") << false << QString();
        QTest::newRow("renamed over, saved in place") << true << QString();
        QTest::newRow("written in place, saved as") << false << QStringLiteral("saved.lgp");
        // The file read is not written to, and the save replaces no file of the other program's.
        QTest::newRow("renamed over, saved as") << true << QStringLiteral("saved.lgp");
    }
    void writtenDuringTheSave()
    {
        QFETCH(bool, renamed);
        QFETCH(QString, saveAs);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry("aa", pcField(3));
        lgp.addEntry("bb", pcField(4));
        auto w = openArchive(lgp, QStringLiteral("md1stin"));
        QVERIFY(w);
        QVERIFY(edit(w.get(), QStringLiteral("md1stin"), QStringLiteral("Pour md1stin")));
        // Another archive, longer than this one: read where this one's entries were, it gives bytes.
        LgpBuilder another;
        another.addEntry("md1stin", pcField(2));
        another.addEntry("aa", pcField(3));
        another.addEntry("bb", pcField(4));
        another.addEntry("cc", pcField(5, QByteArray(300, 'c')));
        const QByteArray other = another.build();

        int writes = 0;
        bool written = false;
        const QMetaObject::Connection during =
            connect(w->getFieldArchive(), &FieldArchive::progress, this, [&, renamed] {
                if (writes++ == 0)
                    written = otherProgramWrites(archive(), other, renamed);
            });
        save(w.get(), saveAs);
        disconnect(during);
        QVERIFY(written);

        QCOMPARE(readFile(archive()), other);
        if (!saveAs.isNull() && renamed) {
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            QVERIFY(!w->isWindowModified());
            QCOMPARE(w->getFieldArchive()->path(), path(saveAs));
            const QByteArray saved = readFile(path(saveAs));
            QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "aa", "bb"}));
            QCOMPARE(textsOf(lgpEntry(saved, "md1stin")), QStringList{QStringLiteral("Pour md1stin")});
            QCOMPARE(lgpEntry(saved, "aa"), pcField(3));
            QCOMPARE(lgpEntry(saved, "bb"), pcField(4));
            QCOMPARE(entries(m_env.dir()), QStringList({QStringLiteral("saved.lgp"), QStringLiteral("test.lgp")}));
            return;
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, changedWhileSaving(archive()));
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QCOMPARE(w->getFieldArchive()->path(), archive());
        QVERIFY(w->getField()->isModified());
        QVERIFY(stillMarked(w.get(), {QStringLiteral("md1stin")}));
    }

    // A folder save replaces its fields' files one after the other, the window handling events
    // between them: a file that another program writes into (as cp does), or renames another file
    // over, once the save has read it is not replaced. The field written before it is saved, the
    // other keeps its marks, and the other program's file stays as it wrote it.
    void folderFileWrittenDuringTheSave_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("written in place") << false;
        QTest::newRow("renamed over") << true;
    }
    void folderFileWrittenDuringTheSave()
    {
        QFETCH(bool, renamed);
        const QString folder = path(QStringLiteral("field"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/MD1STIN.DAT"), datField(2)));
        QVERIFY(writeFile(folder + QStringLiteral("/MD1_1.DAT"), datField(3)));
        auto w = WindowFixture::window(m_dialogs);
        w->ouvrir(folder, true);
        QVERIFY(edit(w.get(), QStringLiteral("md1stin"), QStringLiteral("Pour md1stin")));
        QVERIFY(edit(w.get(), QStringLiteral("md1_1"), QStringLiteral("Pour md1_1")));
        // The save writes the fields in the archive's order: the second one's file is written into
        // once the first one's is replaced.
        FieldArchive *fields = w->getFieldArchive();
        Field *first = fields->field(0, false);
        Field *second = fields->field(1, false);
        QVERIFY(first && second);
        const QString firstFile = fields->datPath(first);
        const QString secondFile = fields->datPath(second);
        const QByteArray other = datField(4);

        int writes = 0;
        bool written = false;
        const QMetaObject::Connection during = connect(fields, &FieldArchive::progress, this, [&, renamed] {
            if (writes++ == 0)
                written = otherProgramWrites(secondFile, other, renamed);
        });
        save(w.get());
        disconnect(during);
        QVERIFY(written);

        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        const QString why = renamed ? QStringLiteral("le fichier a été remplacé entre-temps (par un lien, un dossier "
                                                     "ou un autre fichier)")
                                    : QStringLiteral("un autre programme a écrit dans le fichier entre-temps");
        const QString told = QStringLiteral("Le fichier %1 de l'écran %2 n'a pas pu être remplacé.\nRaison : %3\n"
                                            "Écrans enregistrés : %4. Les autres écrans modifiés ne l'ont pas été.")
                                 .arg(native(secondFile), second->getName(), why, first->getName());
        // Said alone: no question of rights.
        QCOMPARE(m_dialogs->warnings.first().text, told);
        QCOMPARE(readFile(secondFile), other);
        QCOMPARE(datTextsOf(readFile(firstFile)), QStringList{QStringLiteral("Pour ") + first->getName().toLower()});
        QCOMPARE(entries(folder), QStringList({QStringLiteral("MD1STIN.DAT"), QStringLiteral("MD1_1.DAT")}));
        QVERIFY(!first->isModified());
        QVERIFY(colourOf(w.get(), first->getName().toLower()) != red);
        QVERIFY(second->isModified());
        QVERIFY(stillMarked(w.get(), {second->getName().toLower()}));
    }

    // Another program cuts a field's DAT file short or appends to it (in a folder, or the single DAT
    // file open), and the user reopens, as the refusal of a save would have told; or it writes bytes
    // that hold no field into the entry of an LGP row not read yet. The row of that field, selected
    // (by a click, or at the reopening for the single DAT file), tells once which field and file and
    // why, and shows nothing; selected again, it is read again and tells it again. The other rows
    // still show.
    void fieldThatDoesNotReadIsToldWhenSelected_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("change");
        for (const char *source : {"folder", "dat"}) {
            QTest::addRow("%s, cut short", source) << source << "cut short";
            QTest::addRow("%s, appended to", source) << source << "appended to";
        }
        QTest::newRow("lgp, entry cut short") << QStringLiteral("lgp") << QStringLiteral("cut short");
        QTest::newRow("lgp, entry whose section does not read")
            << QStringLiteral("lgp") << QStringLiteral("section damaged");
    }
    void fieldThatDoesNotReadIsToldWhenSelected()
    {
        QFETCH(QString, source);
        QFETCH(QString, change);
        const bool lgp = source == QLatin1String("lgp");
        const bool folder = source == QLatin1String("folder");
        const QByteArray good = lgp ? pcField(3) : datField(3);
        QString file;
        QString opened;
        if (lgp) {
            file = opened = archive();
            LgpBuilder listed;
            listed.addEntry("md1stin", pcField(2));
            listed.addEntry("aa", good);
            QVERIFY(listed.writeTo(file));
        } else {
            QVERIFY(QDir().mkpath(path(QStringLiteral("field"))));
            file = path(folder ? QStringLiteral("field/AA.DAT") : QStringLiteral("AA.DAT"));
            QVERIFY(writeFile(file, good));
            if (folder)
                QVERIFY(writeFile(path(QStringLiteral("field/MD1STIN.DAT")), datField(2)));
            opened = folder ? path(QStringLiteral("field")) : file;
        }
        Config::setValue(Config::currentField, folder || lgp ? QStringLiteral("md1stin") : QStringLiteral("aa"));
        auto w = WindowFixture::window(m_dialogs);
        w->ouvrir(opened, folder);
        QVERIFY(w->getField());
        QVERIFY(m_dialogs->warnings.isEmpty());

        QString why;
        if (lgp) {
            LgpBuilder changed;
            changed.addEntry("md1stin", pcField(2));
            if (change == QLatin1String("cut short")) {
                changed.addEntry("aa", good.left(good.size() / 2));
                why = cutShort(good.size() - 4, good.size() / 2 - 4, true);
            } else {
                QByteArray raw = LZS::decompressAll(good.mid(4));
                raw[46 + 2] = char(0xFF); // 255 groups, whose tables overrun the script section
                changed.addEntry("aa", FieldFileBuilder::stored(raw));
                why = sectionDamaged();
            }
            QVERIFY(otherProgramWrites(file, changed.build(), false));
        } else if (change == QLatin1String("cut short")) {
            QVERIFY(QFile::resize(file, good.size() / 2));
            why = cutShort(good.size() - 4, good.size() / 2 - 4, false);
        } else {
            QFile appended(file);
            QVERIFY(appended.open(QIODevice::Append) && appended.write("12345") == 5);
            appended.close();
            why = longer(good.size() - 4, good.size() + 1, false);
        }
        const QString told =
            lgp ? entryUnread(file, QStringLiteral("aa"), why) : fileUnread(file, QStringLiteral("AA"), why);

        if (!lgp)
            w->ouvrir(opened, folder);
        if (folder || lgp) {
            QCOMPARE(w->getField()->getName(), folder ? QStringLiteral("MD1STIN") : QStringLiteral("md1stin"));
            QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
            clickRow(w.get(), QStringLiteral("aa"));
        }
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, told);
        QVERIFY(panesEmptyAndDisabled(w.get()));
        if (!folder && !lgp)
            return;

        m_dialogs->warnings.clear();
        clickRow(w.get(), QStringLiteral("md1stin"));
        QVERIFY(w->getField());
        QCOMPARE(w->getGrpScriptList()->topLevelItemCount(), 2);
        QVERIFY(m_dialogs->warnings.isEmpty());
        clickRow(w.get(), QStringLiteral("aa"));
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().text, told);
        QVERIFY(panesEmptyAndDisabled(w.get()));
    }

    // A file emptied (as `: > FILE` does), cut short or lengthened since it was opened, whatever the
    // source: a folder field's DAT file, a single DAT file saved in place or under another name, an
    // LGP archive emptied, cut inside its table or inside an entry. The save is refused as a change
    // since it was opened, saying what the other program did (the entry that the end of the file now
    // cuts, for an archive whose table still reads); nothing is written and the marks stay.
    void fileCutShortSinceOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("saveAs"); // null: in place
        for (const char *cut : {"emptied", "cut short", "lengthened"}) {
            QTest::addRow("folder, %s", cut) << "folder" << cut << QString();
            QTest::addRow("dat file, %s", cut) << "dat" << cut << QString();
            QTest::addRow("dat file saved as, %s", cut) << "dat" << cut << QStringLiteral("OUT.DAT");
        }
        for (const char *cut :
             {"emptied", "cut inside the table", "cut inside the edited entry", "cut inside another entry"}) {
            QTest::addRow("lgp, %s", cut) << "lgp" << cut << QString();
            QTest::addRow("lgp saved as, %s", cut) << "lgp" << cut << QStringLiteral("saved.lgp");
        }
    }
    void fileCutShortSinceOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cut);
        QFETCH(QString, saveAs);
        auto w = WindowFixture::window(m_dialogs);
        QString file;
        qint64 cutAt = 0;
        if (kind == QLatin1String("lgp")) {
            LgpBuilder lgp;
            lgp.addEntry("md1stin", pcField(2));
            lgp.addEntry("md1_1", pcField(3));
            file = archive();
            QVERIFY(lgp.writeTo(file));
            if (cut == QLatin1String("cut inside the table"))
                cutAt = 16 + 27 + 10;
            else if (cut == QLatin1String("cut inside the edited entry"))
                cutAt = lgp.dataOffsetOf(0) + pcField(2).size() / 2;
            else if (cut == QLatin1String("cut inside another entry"))
                cutAt = lgp.dataOffsetOf(1) + pcField(3).size() / 2;
            w->ouvrir(file, false);
        } else {
            const bool folder = kind == QLatin1String("folder");
            if (folder) {
                QVERIFY(QDir().mkpath(path(QStringLiteral("field"))));
                file = path(QStringLiteral("field/MD1STIN.DAT"));
                QVERIFY(writeFile(path(QStringLiteral("field/MD1_1.DAT")), datField(3)));
            } else {
                file = path(QStringLiteral("MD1STIN.DAT"));
            }
            QVERIFY(writeFile(file, datField(2)));
            cutAt = datField(2).size() / 2;
            w->ouvrir(folder ? QFileInfo(file).absolutePath() : file, folder);
        }
        QVERIFY(edit(w.get(), QStringLiteral("md1stin"), QStringLiteral("Ajouté")));
        if (cut == QLatin1String("emptied"))
            QVERIFY(writeFile(file, QByteArray()));
        else if (cut == QLatin1String("lengthened"))
            QVERIFY(appendFile(file, "appended by another program"));
        else
            QVERIFY(QFile::resize(file, cutAt));
        const QByteArray left = readFile(file);
        if (cut != QLatin1String("lengthened"))
            QCOMPARE(left.size(), cut == QLatin1String("emptied") ? 0 : cutAt);
        const QStringList files = entries(m_env.dir());
        const QStringList folderFiles = entries(QFileInfo(file).absolutePath());

        save(w.get(), saveAs);
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QString expected;
        if (kind != QLatin1String("lgp"))
            expected = fileChanged(file, kind == QLatin1String("folder"), QStringLiteral("MD1STIN"),
                                   cut == QLatin1String("emptied")  ? FileChange::Emptied
                                   : cut == QLatin1String("cut short") ? FileChange::CutShort
                                                                      : FileChange::Lengthened);
        else if (cut == QLatin1String("cut inside the edited entry"))
            expected = entryCutSinceOpened(QStringLiteral("md1stin"), file, true);
        else if (cut == QLatin1String("cut inside another entry"))
            expected = entryCutSinceOpened(QStringLiteral("md1_1"), file, true);
        else
            expected = tableChanged(file);
        QCOMPARE(m_dialogs->warnings.first().text, expected);
        QCOMPARE(readFile(file), left);
        QCOMPARE(entries(m_env.dir()), files);
        QCOMPARE(entries(QFileInfo(file).absolutePath()), folderFiles);
        QVERIFY(w->getField()->isModified());
        QVERIFY(stillMarked(w.get(), {QStringLiteral("md1stin")}));
    }

    // An archive whose last entry the end of the file cuts already when it is opened (a partial
    // copy, a packer stopped while it wrote): the list leaves that entry out, and an edit of another
    // field is not saved, in place or under another name, with a message that names the archive and
    // the entry, says why and what to do. Nothing is written, no file is made, the marks stay.
    void archiveCutWhenOpened_data()
    {
        QTest::addColumn<QString>("saveAs"); // null: in place
        QTest::newRow("saved in place") << QString();
        QTest::newRow("saved as") << QStringLiteral("saved.lgp");
    }
    void archiveCutWhenOpened()
    {
        QFETCH(QString, saveAs);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(2));
        lgp.addEntry("md1_1", pcField(3));
        lgp.addEntry("md1_2", pcField(4));
        const QByteArray cut = lgp.build().left(lgp.dataOffsetOf(2) + pcField(4).size() / 2);
        QVERIFY(writeFile(archive(), cut));
        Config::setValue(Config::currentField, QStringLiteral("md1stin"));
        auto w = WindowFixture::window(m_dialogs);
        w->ouvrir(archive(), false);
        QVERIFY2(m_dialogs->warnings.isEmpty(), qPrintable(m_dialogs->warnings.value(0).text));
        QVERIFY(WindowFixture::row(w.get(), QStringLiteral("md1_1")));
        QVERIFY(!WindowFixture::row(w.get(), QStringLiteral("md1_2")));
        QVERIFY(edit(w.get(), QStringLiteral("md1_1"), QStringLiteral("Pour md1_1")));

        save(w.get(), saveAs);
        QCOMPARE(m_dialogs->warnings.size(), 1);
        QCOMPARE(m_dialogs->warnings.first().title, QStringLiteral("Erreur"));
        QCOMPARE(m_dialogs->warnings.first().text, entryCutWhenOpened(QStringLiteral("md1_2"), archive()));
        QCOMPARE(readFile(archive()), cut);
        QCOMPARE(entries(m_env.dir()), QStringList{QStringLiteral("test.lgp")});
        QCOMPARE(w->getFieldArchive()->path(), archive());
        QVERIFY(stillMarked(w.get(), {QStringLiteral("md1_1")}));
    }
};

QTEST_MAIN(tst_WindowArchiveRewritten)
#include "tst_WindowArchiveRewritten.moc"

/*
 * Drives TutWidget over a field's list of tutorials and sounds, the ids its scripts call and, in
 * some tests, a separate tutorial file. build() creates these from byte blocks and opens the
 * dialog on them; tests then select rows, type text, trigger actions or click buttons, and compare
 * the entries and script calls with expected bytes. A text edit is compiled when its entry is
 * left, and Cancel has to put back entries, flags and calls. Message and file dialogs are modal,
 * so the object that answers one is created before the click that opens it. Export and import run
 * on files in a temporary folder made new for each test.
 */
#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "model/TutData.h"
#include "section_ui/TutWidget.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/CtrlToggle.h"
#include "support/FieldFileBuilder.h"
#include "support/FileDialogAnswer.h"
#include "support/FileSizeLimit.h"
#include "support/LinkedMeanwhile.h"
#include "support/MessageBoxAnswer.h"
#include "support/ReleaseCheck.h"
#include "support/ScriptFixtures.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FieldFileBuilder;

namespace {

// A sound block: its mark, id 7, length 0x20, eight and four header bytes, two channels, then data.
QByteArray sound(char fill = 's', const QByteArray &mark = "AKAO")
{
    // The parts add up to 4 + 2 + 2 + 8 + 4 + 2 + 6 = 28 bytes. The 0x20 is a value in the header
    // that the summary shows as length=32; it is not the size of the block.
    return mark + le16(7) + le16(0x20) + QByteArray::fromHex("0102030405060708") + QByteArray::fromHex("0a0b0c0d") +
           le16(2) + QByteArray(6, fill);
}

// A tutorial: press OK, show a text, finish.
QByteArray tutorial(const QByteArray &text = "Hi")
{
    // The bytes are 09 for the key press, 10 to open the text, ff to close it and 11 to finish, so
    // "Hi" gives 09 10 48 69 ff 11.
    return QByteArray::fromHex("09") + '\x10' + text + '\xff' + QByteArray::fromHex("11");
}

// A QSet has no fixed order, so the ids are sorted before they can be compared with a list.
QList<int> toInts(const QSet<quint8> &set)
{
    QList<int> list;
    for (quint8 v : set)
        list.append(v);
    std::sort(list.begin(), list.end());
    return list;
}

// The tutorial ids the field's scripts call, in script order.
QList<int> calls(const Field &field)
{
    QList<int> ids;
    // Script 1 of the first group is where build() puts the calls: two bytes each, the code 0x21
    // and then the id.
    const QByteArray main = field.grpScripts.first()->getScript(1)->toByteArray();
    // The condition i + 1 < size leaves out the single zero byte that ends the script. Three calls
    // make 7 bytes, read at 0, 2 and 4.
    for (int i = 0; i + 1 < main.size(); i += 2)
        ids.append(quint8(main.at(i + 1)));
    return ids;
}

// A copy of a list's bytes and of its modified flag, taken before a test changes the list, so that
// both can be compared later.
struct Entries
{
    QList<QByteArray> bytes;
    bool modified;
};

Entries entriesOf(const TutData &tuts)
{
    Entries e{{}, tuts.isModified()};
    for (int i = 0; i < tuts.size(); ++i)
        e.bytes.append(tuts.data(i));
    return e;
}

} // namespace

// The dialog gets raw pointers to the field and the lists, which the fixture owns. The tests check
// those objects directly, not just what the widgets show.
class tst_TutWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<Field> m_field;
    std::unique_ptr<TutData> m_fieldTuts;
    // Null when the test has no tutorial file. The dialog then offers no choice of version, and
    // the ids in the scripts move together with the entries.
    std::unique_ptr<TutData> m_tutFile;
    std::unique_ptr<TutWidget> m_dialog;
    std::unique_ptr<QTemporaryDir> m_dir;

    // The field's own list holds `blocks`; its scripts call the tutorials `tutorCalls`; the archive's
    // tutorial file for it, when `tutFile` is not null, holds those entries.
    void build(const QList<QByteArray> &blocks, const QList<int> &tutorCalls = {},
               const QList<QByteArray> *tutFile = nullptr)
    {
        // The dialog of an earlier build goes before the objects it points to are replaced.
        m_dialog.reset();
        QByteArray main;
        // The ids go in unchecked and as one byte each, so a test can call tutorials that do not
        // exist.
        for (int id : tutorCalls)
            main += char(0x21) + QByteArray(1, char(id));
        m_field = std::make_unique<Field>(QStringLiteral("test"));
        m_field->grpScripts.append(
            ScriptFixtures::group(QStringLiteral("g"), QByteArray(1, '\0'), main + QByteArray(1, '\0')));
        m_fieldTuts = std::make_unique<TutData>();
        QVERIFY(m_fieldTuts->open(pc({scriptSection(blocks), "cam"}), false));
        // The list must give back exactly the blocks it was built from, or later comparisons would
        // say nothing about the dialog. A failure leaves this helper only, not the calling test.
        QCOMPARE(entriesOf(*m_fieldTuts).bytes, blocks);
        m_tutFile.reset(tutFile ? new TutData(ArchiveFixture::tutFile(*tutFile), true) : nullptr);
        m_dialog = std::make_unique<TutWidget>(m_field.get(), m_fieldTuts.get(), m_tutFile.get());
    }
    // The result is null when there is no such child. Some tests rely on this to check that the
    // version buttons are absent; the others use the result unchecked.
    template <class T> T *child(const char *name) const { return m_dialog->findChild<T *>(QLatin1String(name)); }
    QListWidget *list() const { return child<QListWidget>("list"); }
    QPlainTextEdit *editor() const { return child<QPlainTextEdit>("textEdit"); }
    QStringList labels() const
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts << list()->item(row)->text();
        return texts;
    }
    // The text goes in through the cursor at the end, so what the entry already holds stays and
    // the document counts as edited.
    void type(const QString &text) const
    {
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(text);
    }
    void press(QDialogButtonBox::StandardButton button) const
    {
        m_dialog->findChild<QDialogButtonBox *>()->button(button)->click();
    }
    // Goes straight to the action, without the shortcut or the focus; deleteKeyActsInTheListOnly()
    // tests those with real keys.
    void trigger(const char *action) const { child<QAction>(action)->trigger(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // Several tests show the dialog and close it. Without this line, closing the last window would
    // ask the application to quit while later tests still need event loops.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        // A new folder for each test lets the export tests compare its whole listing and notice a
        // file left behind.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // The dialog goes first, while the lists and the field it points to still exist.
    void cleanup()
    {
        m_dialog.reset();
        m_tutFile.reset();
        m_fieldTuts.reset();
        m_field.reset();
        m_dir.reset();
    }

    // ---- Construction ----

    void listsTheFieldsEntries()
    {
        build({sound(), tutorial(), tutorial("Yo")});
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Tutoriels/Sons"));
        // Sounds and tutorials share one numbering, the position in the list, so the first
        // tutorial after "Son 0" is "Tuto 1".
        QCOMPARE(labels(), (QStringList{"Son 0", "Tuto 1", "Tuto 2"}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list()->item(row)->data(Qt::UserRole), QVariant(row));
        QCOMPARE(list()->currentRow(), 0);
        QVERIFY(!child<QRadioButton>("versionPS"));
        QVERIFY(editor()->isReadOnly());
        QVERIFY(child<QPushButton>("exportButton")->isEnabled());
        // 28 is the real size of the block, while 32 is the length its header gives.
        QVERIFY(editor()->toPlainText().startsWith(QStringLiteral("totalLength=28\nid=7\nlength=32\nnbCanaux=2\n")));
        QVERIFY(!m_fieldTuts->isModified());
    }

    void versionsOnlyWhenBothListsHoldTutorials_data()
    {
        QTest::addColumn<QList<QByteArray>>("fieldBlocks");
        QTest::addColumn<bool>("withTutFile");
        QTest::addColumn<bool>("offered");
        QTest::newRow("tutorial file and field tutorials") << QList<QByteArray>{tutorial(), sound()} << true << true;
        // A field list with sounds alone has no tutorials to choose between, so the tutorial file
        // is not offered even though it exists.
        QTest::newRow("tutorial file, field sounds only") << QList<QByteArray>{sound()} << true << false;
        QTest::newRow("no tutorial file") << QList<QByteArray>{tutorial()} << false << false;
    }
    void versionsOnlyWhenBothListsHoldTutorials()
    {
        QFETCH(QList<QByteArray>, fieldBlocks);
        QFETCH(bool, withTutFile);
        QFETCH(bool, offered);
        const QList<QByteArray> pcEntries{tutorial("PC"), tutorial("PC2")};
        build(fieldBlocks, {}, withTutFile ? &pcEntries : nullptr);
        QCOMPARE(bool(child<QRadioButton>("versionPS")), offered);
        QCOMPARE(bool(child<QRadioButton>("versionPC")), offered);
        if (offered) {
            QVERIFY(child<QRadioButton>("versionPS")->isChecked());
            QVERIFY(!child<QRadioButton>("versionPC")->isChecked());
        }
        // The field's own list is the one shown at first, whether or not the other version is
        // offered.
        QCOMPARE(list()->count(), int(fieldBlocks.size()));
        QCOMPARE(list()->currentRow(), 0);
    }

    void emptyList()
    {
        build({});
        QCOMPARE(list()->count(), 0);
        QVERIFY(!list()->currentItem());
        QVERIFY(editor()->toPlainText().isEmpty());
        QVERIFY(!child<QPushButton>("exportButton")->isEnabled());
        QVERIFY(!child<QPushButton>("importButton")->isEnabled());
        // OK with no current entry must find nothing to compile.
        press(QDialogButtonBox::Ok);
        QVERIFY(!m_fieldTuts->isModified());
    }

    // ---- Text editing ----

    void showingMovesNothing()
    {
        build({tutorial(), sound(), tutorial("Yo")});
        QVERIFY(!editor()->isReadOnly());
        QVERIFY(!child<QPushButton>("importButton")->isEnabled());
        // Goes through tutorials and the sound in both directions; each move leaves an entry that
        // was shown but not edited.
        for (int row : {1, 2, 0, 2})
            list()->setCurrentRow(row);
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(m_fieldTuts->data(0), tutorial());
        QVERIFY(!editor()->isReadOnly());
        // A sound has only a summary to show, so the editor is locked, while import becomes
        // possible; for a tutorial it is the other way round.
        list()->setCurrentRow(1);
        QVERIFY(editor()->isReadOnly());
        QVERIFY(child<QPushButton>("importButton")->isEnabled());
    }

    void anEditIsCompiledWhenLeavingTheEntry()
    {
        build({tutorial(), sound(), tutorial("Yo")});
        list()->setCurrentRow(2);
        type(QStringLiteral("PAUSE(300)\n"));
        list()->setCurrentRow(0);
        // PAUSE is code 00 followed by a two-byte number, low byte first: 300 is 0x012c, hence 2c
        // 01. The bytes the entry had before stay in front.
        QCOMPARE(m_fieldTuts->data(2), tutorial("Yo") + QByteArray::fromHex("002c01"));
        QVERIFY(m_fieldTuts->isModified());
        QCOMPARE(m_fieldTuts->data(0), tutorial());
        // The entry just shown is not edited: leaving it compiles nothing.
        m_fieldTuts->setModified(false);
        // The flag was cleared just above, so a compile on this move would set it again.
        list()->setCurrentRow(2);
        QVERIFY(!m_fieldTuts->isModified());
    }

    void untouchedTextKeepsTheBytes_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("line feed") << tutorial("one\xe7two");
        QTest::newRow("page breaks") << tutorial("one\xe8two\xe9three");
        // These texts look just like the editor's notation for keys, codes and bytes, and must
        // still come back as text, not as instructions.
        QTest::newRow("bracketed words") << tutorial("[OK]") + tutorial("{FINISH}") + tutorial("[0a]");
        QTest::newRow("instruction words") << tutorial("PAUSE(3)") + tutorial("MOVE(1,2)");
        QTest::newRow("pause cut short") << QByteArray::fromHex("090001");
        QTest::newRow("move cut short") << QByteArray::fromHex("12010203");
        // The text is opened by 10, but no ff closes it; compiling must not add the missing byte.
        QTest::newRow("text without its end") << QByteArray::fromHex("0910") + "abc";
        QTest::newRow("unknown codes") << QByteArray::fromHex("01131f");
    }
    void untouchedTextKeepsTheBytes()
    {
        QFETCH(QByteArray, entry);
        build({entry, tutorial()});
        // A change undone leaves the same text, which is compiled back when the entry is left.
        type(QStringLiteral("x"));
        // Takes away the "x" again. The text is the same as before, but the entry still counts as
        // edited, which forces the compile this test is about.
        editor()->textCursor().deletePreviousChar();
        list()->setCurrentRow(1);
        // Shows that the compile really took place; without it the bytes would match simply
        // because nothing was written.
        QVERIFY(m_fieldTuts->isModified());
        QCOMPARE(m_fieldTuts->data(0).toHex(), entry.toHex());
    }

    // In the program the dialog runs its own event loop, in which the highlighter colours each text
    // shown after the fact: that pass edits no text, so entries only looked at are not compiled.
    void shownWhileEventsRunStaysUntouched_data()
    {
        QTest::addColumn<bool>("withTutFile");
        QTest::newRow("field list") << false;
        QTest::newRow("tutorial file") << true;
    }
    void shownWhileEventsRunStaysUntouched()
    {
        QFETCH(bool, withTutFile);
        // The second entry has a text with no end, so compiling it without need could show up as
        // changed bytes.
        const QList<QByteArray> pcEntries{tutorial("PC"), QByteArray::fromHex("0910") + "abc"};
        const QList<QByteArray> blocks{tutorial(), QByteArray::fromHex("090001"), sound(), tutorial("[OK]")};
        build(blocks, {}, withTutFile ? &pcEntries : nullptr);
        const Entries before = entriesOf(*m_fieldTuts);
        m_dialog->show();
        // Lets the highlighter's delayed pass run on the entry shown first, before another one is
        // selected.
        QCoreApplication::processEvents();
        for (int row = 0; row < list()->count(); ++row) {
            list()->setCurrentRow(row);
            QCoreApplication::processEvents();
        }
        if (withTutFile) {
            child<QRadioButton>("versionPC")->setChecked(true);
            QCoreApplication::processEvents();
            // Row 1 of the tutorial file is the text without its end, shown here while events run.
            list()->setCurrentRow(1);
            QCoreApplication::processEvents();
        }
        press(QDialogButtonBox::Ok);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QCOMPARE(entriesOf(*m_fieldTuts).bytes, before.bytes);
        QVERIFY(!m_fieldTuts->isModified());
        if (withTutFile) {
            QCOMPARE(entriesOf(*m_tutFile).bytes, pcEntries);
            QVERIFY(!m_tutFile->isModified());
        }
    }

    void emptiedTutorialStaysATutorial()
    {
        build({tutorial(), sound()});
        editor()->clear();
        list()->setCurrentRow(1);
        QVERIFY(m_fieldTuts->data(0).isEmpty());
        // An entry without bytes has no sound mark at its start, so it counts as a tutorial and
        // can be edited again.
        QVERIFY(m_fieldTuts->isTut(0));
    }

    void okCompilesThePendingEdit()
    {
        build({tutorial()});
        type(QStringLiteral("[UP]\n"));
        press(QDialogButtonBox::Ok);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        // [UP] compiles to 02. The entry was never left, so OK itself had to store the edit.
        QCOMPARE(m_fieldTuts->data(0), tutorial() + QByteArray::fromHex("02"));
        QVERIFY(m_fieldTuts->isModified());
    }

    void switchingListsCompilesIntoTheListLeft()
    {
        const QList<QByteArray> pcEntries{tutorial("PC"), sound()};
        build({tutorial(), sound()}, {}, &pcEntries);
        type(QStringLiteral("[DOWN]\n"));
        // Switching lists leaves the entry like a change of row: the edit, 03 for [DOWN], goes
        // into the field's list, and the tutorial file stays untouched.
        child<QRadioButton>("versionPC")->setChecked(true);
        QCOMPARE(m_fieldTuts->data(0), tutorial() + QByteArray::fromHex("03"));
        QVERIFY(!m_tutFile->isModified());
        QCOMPARE(list()->currentRow(), 0);
        QCOMPARE(editor()->toPlainText(), m_tutFile->parseScript(0));
        type(QStringLiteral("[LEFT]\n"));
        child<QRadioButton>("versionPS")->setChecked(true);
        // On the way back the edit, 04 for [LEFT], belongs to the tutorial file.
        QCOMPARE(m_tutFile->data(0), tutorial("PC") + QByteArray::fromHex("04"));
        QCOMPARE(list()->currentRow(), 0);
        press(QDialogButtonBox::Ok);
        QVERIFY(m_fieldTuts->isModified() && m_tutFile->isModified());
    }

    // ---- Adding and removing ----

    void removing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<int>>("callsAfter");
        QTest::addColumn<int>("currentAfter");
        const QString follows =
            QStringLiteral("remplacera les appels à ce tutoriel par des appels au tutoriel qui suit");
        // Entry 3 moves down to 2, so call 3 becomes 2. Call 2 keeps its number and now reaches
        // the tutorial that followed the removed one.
        QTest::newRow("used, Yes") << 2 << QMessageBox::Yes << follows << QList<int>{1, 2, 2} << 2;
        QTest::newRow("used, Cancel") << 2 << QMessageBox::Cancel << follows << QList<int>{1, 2, 3} << 2;
        // No entry follows the last one, so call 3 stays as it is and leads to nothing; the
        // question warns of that. The row above becomes current.
        QTest::newRow("used and last") << 3 << QMessageBox::Yes << QStringLiteral("sans tutoriel à afficher")
                                       << QList<int>{1, 2, 3} << 2;
        // No script calls tutorial 0, so there is no question, yet the calls 1, 2 and 3 still go
        // down by one with their entries.
        QTest::newRow("not used") << 0 << QMessageBox::Yes << QString() << QList<int>{0, 1, 2} << 0;
    }
    void removing()
    {
        QFETCH(int, row);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, question);
        QFETCH(QList<int>, callsAfter);
        QFETCH(int, currentAfter);
        build({tutorial("0"), sound(), tutorial("2"), tutorial("3")}, {1, 2, 3});
        list()->setCurrentRow(row);
        // The question blocks inside trigger(), so its answer has to be waiting before the action
        // runs.
        MessageBoxAnswer box(answer);
        trigger("actionDelTut");
        QCOMPARE(box.count(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty()) {
            QCOMPARE(box.title(), QStringLiteral("Tutoriel utilisé dans les script"));
            QVERIFY2(box.text().contains(question), qPrintable(box.text()));
        }
        QCOMPARE(calls(*m_field), callsAfter);
        QCOMPARE(list()->currentRow(), currentAfter);
        // The row without a question also carries Yes as its answer, so this holds for it too.
        const bool removed = answer == QMessageBox::Yes;
        QCOMPARE(list()->count(), removed ? 3 : 4);
        QCOMPARE(m_fieldTuts->size(), removed ? 3 : 4);
        QCOMPARE(m_fieldTuts->isModified(), removed);
        if (removed) {
            // The list is rebuilt and the entry now current is shown.
            QCOMPARE(editor()->toPlainText(), m_fieldTuts->parseScript(currentAfter));
            // The index kept with each row must be numbered anew, or later rows would lead to the
            // wrong entry.
            for (int k = 0; k < list()->count(); ++k)
                QCOMPARE(list()->item(k)->data(Qt::UserRole).toInt(), k);
        }
    }

    // A Ctrl+click, or Ctrl+Space, on the current entry leaves it highlighted, as every other click
    // does: it is the entry that the editor shows and the one that removal takes.
    void ctrlClickKeepsTheCurrentEntryHighlighted_data() { CtrlToggle::addRows(); }
    void ctrlClickKeepsTheCurrentEntryHighlighted()
    {
        QFETCH(bool, key);
        build({tutorial("0"), tutorial("1"), sound()});
        m_dialog->show();
        // The click needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        list()->setCurrentRow(1);
        // The item is kept before the click, so that a move to another row cannot go unnoticed.
        QListWidgetItem *clicked = list()->currentItem();
        CtrlToggle::currentRow(list(), key);
        QCOMPARE(list()->currentItem(), clicked);
        QCOMPARE(list()->selectedItems(), QList<QListWidgetItem *>{clicked});
        QCOMPARE(editor()->toPlainText(), m_fieldTuts->parseScript(1));

        trigger("actionDelTut");
        // Removal takes the highlighted entry 1; the tutorial before it and the sound after it
        // stay.
        QCOMPARE(entriesOf(*m_fieldTuts).bytes, (QList<QByteArray>{tutorial("0"), sound()}));
    }

    void anEntryPastId255IsCalledByNoScript()
    {
        // A script id has one byte: entry 257 is not the tutorial 1 that a script calls.
        QList<QByteArray> blocks;
        // Entries 0 to 257. Cut to one byte, 257 would be 1, the id the script calls.
        for (int i = 0; i < 258; ++i)
            blocks.append(tutorial(QByteArray::number(i)));
        build(blocks, {1});
        list()->setCurrentRow(257);
        // Cancel would keep the entry if a question did come up, so the size of 257 below also
        // shows that none did.
        MessageBoxAnswer box(QMessageBox::Cancel);
        trigger("actionDelTut");
        QCOMPARE(box.count(), 0);
        QCOMPARE(m_fieldTuts->size(), 257);
        QCOMPARE(calls(*m_field), QList<int>{1});
        QCOMPARE(list()->currentRow(), 256);
    }

    void removingTheOnlyEntryEmptiesTheList()
    {
        build({sound()});
        trigger("actionDelTut");
        QCOMPARE(list()->count(), 0);
        // With no entry left there is no current row; -1 is what a Qt list reports then.
        QCOMPARE(list()->currentRow(), -1);
        QCOMPARE(m_fieldTuts->size(), 0);
    }

    void withATutorialFileNoIdMoves_data()
    {
        QTest::addColumn<bool>("pcShown");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("questions");
        // The scripts call 1 and 2. With the tutorial file shown, removing a called entry only
        // leads to a warning that it may be in use.
        QTest::newRow("PC shown, remove a called entry") << true << 1 << false << 1;
        QTest::newRow("PC shown, remove an entry not called") << true << 0 << false << 0;
        // Adding after row 0 would put entries 1 and 2 one place further than the calls expect, so
        // the user is asked; at the end of the list nothing moves and there is no question.
        QTest::newRow("PC shown, add in the middle") << true << 0 << true << 1;
        QTest::newRow("PC shown, add at the end") << true << 2 << true << 0;
        // With a tutorial file present, changes to the field's own list bring up no question, even
        // for an entry whose number is called.
        QTest::newRow("field shown, remove a called entry") << false << 1 << false << 0;
        QTest::newRow("field shown, add in the middle") << false << 0 << true << 0;
    }
    void withATutorialFileNoIdMoves()
    {
        QFETCH(bool, pcShown);
        QFETCH(int, row);
        QFETCH(bool, adding);
        QFETCH(int, questions);
        const QList<QByteArray> pcEntries{tutorial("a"), tutorial("b"), tutorial("c")};
        build({tutorial("0"), tutorial("1"), sound()}, {1, 2}, &pcEntries);
        if (pcShown)
            child<QRadioButton>("versionPC")->setChecked(true);
        list()->setCurrentRow(row);
        MessageBoxAnswer box(QMessageBox::Yes);
        trigger(adding ? "actionAddTut" : "actionDelTut");
        QCOMPARE(box.count(), questions);
        if (questions && !adding)
            QVERIFY(box.text().contains(QStringLiteral("peut-être utilisé")));
        // In all six cases the ids in the scripts stay as they were, unlike in removing() and
        // adding(), where there is no tutorial file.
        QCOMPARE(calls(*m_field), (QList<int>{1, 2}));
        TutData *shown = pcShown ? m_tutFile.get() : m_fieldTuts.get();
        QCOMPARE(shown->size(), adding ? 4 : 2);
        // A new entry becomes current right below the old row. After a removal two entries are
        // left, so the row can be at most 1.
        QCOMPARE(list()->currentRow(), adding ? row + 1 : qMin(row, 1));
    }

    void adding_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("callsBefore");
        QTest::addColumn<QList<int>>("callsAfter");
        QTest::addColumn<int>("newIndex");
        // The new entry takes index 2: calls 2 and 3 go up by one, while 0 and 1 lie before it and
        // stay.
        QTest::newRow("after row 1") << 4 << 1 << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 3, 4} << 2;
        // Without a current row the new entry gets index 0, so every call goes up, even the one to
        // tutorial 4, which does not exist.
        QTest::newRow("into an empty list") << 0 << -1 << QList<int>{0, 4} << QList<int>{1, 5} << 0;
        // Call 3 led to nothing, but it would now reach the new entry 3, so it becomes 4.
        QTest::newRow("at the end") << 3 << 2 << QList<int>{0, 2, 3} << QList<int>{0, 2, 4} << 3;
        // 255 is the highest id that one byte can hold, so this is the last entry that still fits.
        QTest::newRow("a 256th entry") << 255 << 254 << QList<int>{254} << QList<int>{254} << 255;
    }
    void adding()
    {
        QFETCH(int, entries);
        QFETCH(int, row);
        QFETCH(QList<int>, callsBefore);
        QFETCH(QList<int>, callsAfter);
        QFETCH(int, newIndex);
        QList<QByteArray> blocks;
        for (int i = 0; i < entries; ++i)
            blocks.append(tutorial(QByteArray::number(i)));
        build(blocks, callsBefore);
        list()->setCurrentRow(row);
        MessageBoxAnswer box(QMessageBox::Yes);
        trigger("actionAddTut");
        QCOMPARE(box.count(), 0);
        QCOMPARE(m_fieldTuts->size(), entries + 1);
        // A new tutorial is the one byte 11, which the editor shows as {FINISH}.
        QCOMPARE(m_fieldTuts->data(newIndex), QByteArray(1, '\x11'));
        QCOMPARE(list()->item(newIndex)->text(), QStringLiteral("Tuto %1").arg(newIndex));
        QCOMPARE(list()->currentRow(), newIndex);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("{FINISH}\n"));
        QCOMPARE(calls(*m_field), callsAfter);
    }

    void fullListsTakeNoMore_data()
    {
        QTest::addColumn<bool>("tutorialFile");
        QTest::newRow("256 field entries") << false;
        QTest::newRow("9 entries in the tutorial file") << true;
    }
    void fullListsTakeNoMore()
    {
        QFETCH(bool, tutorialFile);
        QList<QByteArray> blocks;
        // The limit is 9 entries for the tutorial file and 256 for the field's list, so both lists
        // start exactly full.
        for (int i = 0; i < (tutorialFile ? 9 : 256); ++i)
            blocks.append(tutorial(QByteArray::number(i)));
        if (tutorialFile) {
            // The field's list gets one tutorial, as the version buttons appear only when both
            // lists hold some.
            build({tutorial()}, {0, 3}, &blocks);
            child<QRadioButton>("versionPC")->setChecked(true);
        } else {
            build(blocks, {0, 3});
        }
        TutData *shown = tutorialFile ? m_tutFile.get() : m_fieldTuts.get();
        list()->setCurrentRow(2);
        MessageBoxAnswer box(QMessageBox::Yes);
        trigger("actionAddTut");
        QCOMPARE(shown->size(), int(blocks.size()));
        QVERIFY(!shown->isModified());
        QCOMPARE(calls(*m_field), (QList<int>{0, 3}));
        // The row below becomes current although nothing was added.
        QCOMPARE(list()->currentRow(), 3);
    }

    // Adding after row 0 would turn call 1 into 2 and call 255 into 256, which does not fit in one
    // byte. The whole change is refused, so call 1 stays too.
    void aCallToTutorial255CannotMove()
    {
        build({tutorial("0"), tutorial("1")}, {1, 255});
        MessageBoxAnswer box(QMessageBox::Ok);
        trigger("actionAddTut");
        QCOMPARE(box.count(), 1);
        QVERIFY(box.text().contains(QStringLiteral("255")));
        QCOMPARE(m_fieldTuts->size(), 2);
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(calls(*m_field), (QList<int>{1, 255}));
    }

    void addingAndRemovingStoreThePendingEdit()
    {
        build({tutorial("0"), tutorial("1")});
        type(QStringLiteral("[R1]\n"));
        trigger("actionAddTut");
        // [R1] is 0a. It was typed into entry 0, which was still current, so the action has to
        // store it before the list is rebuilt.
        QCOMPARE(m_fieldTuts->data(0), tutorial("0") + QByteArray::fromHex("0a"));
        // The new entry took index 1, so the tutorial "1" is now in row 2.
        list()->setCurrentRow(2);
        type(QStringLiteral("[R2]\n"));
        list()->setCurrentRow(0);
        trigger("actionDelTut");
        // [R2] is 0b. Removing entry 0 moves the edited tutorial from 2 to 1, and its edit has to
        // move with it.
        QCOMPARE(m_fieldTuts->data(1), tutorial("1") + QByteArray::fromHex("0b"));
    }

    void deleteKeyActsInTheListOnly()
    {
        build({sound(), sound('t')});
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_dialog->activateWindow();
        editor()->setFocus();
        // The key goes to the editor, where it must not remove the entry, even though the editor
        // shows a read-only sound.
        QTest::keyClick(editor(), Qt::Key_Delete);
        QCOMPARE(m_fieldTuts->size(), 2);
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(m_fieldTuts->size(), 1);
        // Ctrl and plus is the shortcut for adding, used here with the focus in the list.
        QTest::keyClick(list(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(m_fieldTuts->size(), 2);
    }

    void cancelPutsListsAndIdsBack()
    {
        const QList<QByteArray> pcEntries{tutorial("a"), sound()};
        build({tutorial("0"), sound(), tutorial("2"), tutorial("3")}, {1, 2, 3});
        m_tutFile.reset(new TutData(ArchiveFixture::tutFile(pcEntries), true));
        m_tutFile->setModified(true);
        // The dialog is built without a tutorial file, so removing and adding also change the ids
        // in the scripts, which Cancel then has to undo.
        m_dialog = std::make_unique<TutWidget>(m_field.get(), m_fieldTuts.get(), nullptr);
        const Entries before = entriesOf(*m_fieldTuts);

        // An edit of entry 0, stored by the move to row 1, so that Cancel has changed bytes to
        // restore as well as moved entries.
        type(QStringLiteral("[OK]\n"));
        list()->setCurrentRow(1);
        {
            MessageBoxAnswer yes(QMessageBox::Yes);
            list()->setCurrentRow(2);
            trigger("actionDelTut");
            list()->setCurrentRow(0);
            trigger("actionAddTut");
            trigger("actionAddTut");
        }
        // The calls have gone from 1, 2, 3 to 1, 2, 2 with the removal, then to 2, 3, 3 and 3, 4,
        // 4 with the two additions. If they had not changed, restoring them would prove nothing.
        QVERIFY(calls(*m_field) != (QList<int>{1, 2, 3}));
        // An unanswered dialog also reads as rejected: the button must end it.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        press(QDialogButtonBox::Cancel);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QCOMPARE(entriesOf(*m_fieldTuts).bytes, before.bytes);
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(calls(*m_field), (QList<int>{1, 2, 3}));
        QCOMPARE(toInts(m_field->listUsedTuts()), (QList<int>{1, 2, 3}));
    }

    void cancelPutsTheTutorialFileBack()
    {
        const QList<QByteArray> pcEntries{tutorial("a"), sound()};
        build({tutorial("0")}, {0}, &pcEntries);
        m_dialog.reset();
        // The flag is set before the new dialog is built, so Cancel must bring back a list that
        // was already modified, not just clear the flag.
        m_tutFile->setModified(true);
        m_dialog = std::make_unique<TutWidget>(m_field.get(), m_fieldTuts.get(), m_tutFile.get());
        child<QRadioButton>("versionPC")->setChecked(true);
        type(QStringLiteral("[OK]\n"));
        MessageBoxAnswer yes(QMessageBox::Yes);
        trigger("actionAddTut");
        // The new entry goes between two others, so the question comes up even though the script
        // calls only tutorial 0.
        QCOMPARE(yes.count(), 1);
        m_dialog->reject();
        QCOMPARE(entriesOf(*m_tutFile).bytes, pcEntries);
        QVERIFY(m_tutFile->isModified());
        QCOMPARE(entriesOf(*m_fieldTuts).bytes, QList<QByteArray>{tutorial("0")});
        QVERIFY(!m_fieldTuts->isModified());
    }

    // ---- Sounds ----

    void exportWritesTheEntry_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("oldFile");
        // The old file is longer than the 28 bytes of the sound, so any of its bytes left at the
        // end would show.
        QTest::newRow("over a longer file") << sound() << QByteArray(100, 'o');
        // Five bytes are far less than a header; the mark KAO alone makes the entry a sound that
        // can be exported.
        QTest::newRow("KAO form, short") << QByteArray("KAO12") << QByteArray();
    }
    void exportWritesTheEntry()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, oldFile);
        build({tutorial(), sound(), entry});
        list()->setCurrentRow(2);
        const QString target = path(QStringLiteral("out"));
        if (!oldFile.isEmpty())
            QVERIFY(ArchiveFixture::writeFile(target, oldFile));
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(target, dialog); });
        MessageBoxAnswer replace(QMessageBox::Yes);
        child<QPushButton>("exportButton")->click();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(answer.title(), QStringLiteral("Exporter"));
        QCOMPARE(answer.filters(), QStringList{"Final Fantasy Sound (*.akao)"});
        // The name offered carries the entry's position in the list, 2, not a count of the sounds.
        QCOMPARE(QFileInfo(answer.offered()).fileName(), QStringLiteral("son_2.akao"));
        QCOMPARE(ArchiveFixture::readFile(target), entry);
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(replace.count(), oldFile.isEmpty() ? 0 : 1); // the dialog's own question
    }

    // A sound is never exported over a file of the field's archive (here a folder: its DAT files and
    // backgrounds), whatever name leads there; any other file is taken.
    void exportRefusesTheArchiveFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("DAT file") << "ps/TEST.DAT" << true;
        // The path takes a detour through the parent folder, so comparing the names as text would
        // not find the archive's file.
        QTest::newRow("DAT file, other spelling") << "ps/../ps/TEST.DAT" << true;
        QTest::newRow("background") << "ps/TEST.MIM" << true;
        // Names the folder would take for those files: a twin in another case would be read instead.
        QTest::newRow("DAT file in another case") << "ps/test.dat" << true;
        QTest::newRow("background in another case") << "ps/Test.Mim" << true;
        // Being in the archive's folder is no reason to refuse; the name has to be one the archive
        // would read.
        QTest::newRow("new file beside them") << "ps/son.akao" << false;
#ifdef Q_OS_LINUX
        // The folder mounted on another path is the same folder ("bound").
        QTest::newRow("DAT file, folder mounted elsewhere") << "bound/TEST.DAT" << true;
        QTest::newRow("DAT file in another case, folder mounted elsewhere") << "bound/test.dat" << true;
        QTest::newRow("background in another case, folder mounted elsewhere") << "bound/Test.Mim" << true;
        QTest::newRow("new file, folder mounted elsewhere") << "bound/son.akao" << false;
#endif
    }
    void exportRefusesTheArchiveFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        std::unique_ptr<FieldArchive> archive =
            ArchiveFixture::psFolderOfOneField(m_dir->path(), dat({scriptSection({})}), QByteArray("mim"));
        QVERIFY(archive);
        std::unique_ptr<BindMount> mount;
        if (target.startsWith(QLatin1String("bound/"))) {
            mount = std::make_unique<BindMount>(path(QStringLiteral("ps")), path(QStringLiteral("bound")));
            // Mounting needs rights that a test process may not have, so these rows are skipped
            // instead of failing.
            if (!mount->isMounted())
                QSKIP("This process may not mount a folder.");
        }
        build({sound()});
        m_dialog->setFieldArchive(archive.get());
        list()->setCurrentRow(0);
        const QString file = path(target);
        // For a name that does not exist yet, such as the one in another case, there is nothing to
        // read before the export, and there must be nothing after it.
        const QByteArray before = ArchiveFixture::readFile(file);
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(file, dialog); });
        MessageBoxAnswer box(QMessageBox::Yes);
        child<QPushButton>("exportButton")->click();
        QCOMPARE(answer.count(), 1);
        if (refused) {
            // The refusal alone: no question about replacing the file comes before it.
            QCOMPARE(box.count(), 1);
            QCOMPARE(box.title(), QStringLiteral("Erreur"));
            QCOMPARE(box.text(), QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'exporter ici le "
                                                "remplacerait.\nChoisissez un autre fichier."));
            QCOMPARE(ArchiveFixture::readFile(file), before);
            // No second file may appear beside the two, not even one whose name differs only in
            // case.
            QCOMPARE(ArchiveFixture::entries(path(QStringLiteral("ps"))), QStringList({"TEST.DAT", "TEST.MIM"}));
        } else {
            QCOMPARE(box.count(), 0);
            QCOMPARE(ArchiveFixture::readFile(file), sound());
        }
    }

    // Another file already there is replaced only once the user agrees.
    void exportAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("kept") << int(QMessageBox::No);
        QTest::newRow("replaced") << int(QMessageBox::Yes);
    }
    void exportAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        build({sound()});
        list()->setCurrentRow(0);
        const QString file = path(QStringLiteral("son.akao"));
        QVERIFY(ArchiveFixture::writeFile(file, "older"));
        FileDialogAnswer dialog([&](QFileDialog *d) { FileDialogAnswer::choose(file, d); });
        // The braces matter: with parentheses this line would declare a function that takes a
        // parameter named answer, not an object.
        MessageBoxAnswer box{QMessageBox::StandardButton(answer)};
        child<QPushButton>("exportButton")->click();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.title(), QStringLiteral("Exporter"));
        QCOMPARE(box.text(), QStringLiteral("Le fichier son.akao existe déjà.\nVoulez-vous le remplacer ?"));
        // After No the file must still hold its old bytes, so it may not be opened for writing
        // before the answer.
        QCOMPARE(ArchiveFixture::readFile(file), answer == QMessageBox::Yes ? sound() : QByteArray("older"));
    }

    // While the question whether to replace the file is open, the name chosen becomes a link to a
    // DAT file of the field's archive (the file there replaced by one, or the link there made to lead
    // to it). Agreed to, the export is refused as that file would have been, and nothing is written
    // through the link.
    void exportRefusedWhenTheNameLeadsToTheArchiveMeanwhile_data()
    {
        QTest::addColumn<bool>("link"); // the name is a link to another file before the question
        QTest::newRow("file replaced by a link") << false;
        QTest::newRow("link made to lead there") << true;
    }
    void exportRefusedWhenTheNameLeadsToTheArchiveMeanwhile()
    {
        QFETCH(bool, link);
        // Sets up the archive, the name to export to and, depending on the row, a file or a link
        // at that name.
        LinkedMeanwhile files(m_dir->path(), QStringLiteral("son.akao"), link);
        QVERIFY(files.isValid());
        build({sound()});
        m_dialog->setFieldArchive(files.archive());
        list()->setCurrentRow(0);
        FileDialogAnswer dialog([&](QFileDialog *d) { FileDialogAnswer::choose(files.chosen(), d); });
        // The name is turned into a link while the question is open, after any check made before
        // it. The target therefore has to be checked again once the user has agreed.
        MessageBoxAnswer box(QMessageBox::Yes, [&] { QVERIFY(files.linkToTheFolder()); });
        child<QPushButton>("exportButton")->click();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(box.count(), 2); // the question, then the refusal
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'exporter ici le "
                                            "remplacerait.\nChoisissez un autre fichier."));
        QVERIFY(files.nothingWritten());
        // The archive comes from a local object, while the dialog lives on until cleanup(), so the
        // dialog must let go of it here.
        m_dialog->setFieldArchive(nullptr);
    }

    // A link that leads to no file, chosen or put in the place of the file chosen while the question
    // whether to replace it is open, is never written through: the export would make a file where
    // it points.
    void exportRefusedOntoALinkToNoFile_data()
    {
        QTest::addColumn<bool>("meanwhile");
        QTest::newRow("chosen") << false;
        QTest::newRow("made while the question is open") << true;
    }
    void exportRefusedOntoALinkToNoFile()
    {
        QFETCH(bool, meanwhile);
        const QString chosen = path(QStringLiteral("son.akao"));
        const QString nowhere = path(QStringLiteral("elsewhere.akao"));
        // In one row an ordinary file stands at the chosen name and is swapped during the
        // question; in the other the link to nowhere is there from the start.
        QVERIFY(meanwhile ? ArchiveFixture::writeFile(chosen, "old") : QFile::link(nowhere, chosen));
        build({sound()});
        list()->setCurrentRow(0);
        FileDialogAnswer dialog([&](QFileDialog *d) { FileDialogAnswer::choose(chosen, d); });
        MessageBoxAnswer box(QMessageBox::Yes, [&] {
            if (meanwhile)
                QVERIFY(QFile::remove(chosen) && QFile::link(nowhere, chosen));
        });
        child<QPushButton>("exportButton")->click();
        QCOMPARE(dialog.count(), 1);
        // A link to nowhere is refused at once, without asking whether to replace it. In the other
        // row the question comes first and then the refusal.
        QCOMPARE(box.count(), meanwhile ? 2 : 1);
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), QStringLiteral("Impossible de créer le nouveau fichier\n\nFichier : %1\nRaison : ce n'est "
                                            "pas un fichier ordinaire")
                                 .arg(QDir::toNativeSeparators(chosen)));
        // exists() looks at the file itself, not at the link: nothing was created where the link
        // points.
        QVERIFY(!QFileInfo::exists(nowhere));
        // The link must not have been replaced by the exported file either.
        QVERIFY(QFileInfo(chosen).isSymLink());
    }

    void exportDoesNothingWithoutASound()
    {
        build({tutorial(), sound()});
        FileDialogAnswer answer([](QFileDialog *dialog) { dialog->reject(); });
        // Calls the slots by name, because both have to hold back by themselves when the current
        // entry is a tutorial, without relying on a disabled button.
        QMetaObject::invokeMethod(m_dialog.get(), "exportation");
        QMetaObject::invokeMethod(m_dialog.get(), "importation");
        // A file dialog opened by mistake gets some time to appear and be counted.
        QTest::qWait(20);
        QCOMPARE(answer.count(), 0);
        list()->setCurrentRow(1);
        child<QPushButton>("exportButton")->click();
        QCOMPARE(answer.count(), 1); // cancelled: nothing written, nothing said
        // The folder is still empty, so the cancelled export has not left even an empty file.
        QCOMPARE(ArchiveFixture::entries(m_dir->path()), QStringList());
    }

    // A failed export keeps its sentence, names the file (%1) and says why; any file already there
    // stays as it was. A read-only one is refused without the question whether to replace it.
    void exportFailuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("cannot open") << "in a file"
                                     << QStringLiteral("Erreur d'ouverture du fichier\n\nFichier : %1\nRaison : Not a "
                                                       "directory");
        QTest::newRow("read-only file") << "read-only"
                                        << QStringLiteral("Erreur d'ouverture du fichier\n\nFichier : %1\nRaison : le "
                                                          "fichier est en lecture seule");
#ifdef Q_OS_LINUX
        QTest::newRow("write cut short") << "cut short"
                                         << QStringLiteral(
                                                "Erreur d'écriture du fichier\n\nFichier : %1\nRaison : File "
                                                "too large");
#endif
    }
    void exportFailuresKeepTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        build({sound(), tutorial()});
        // A file whose parent is a file cannot be created; a size cap cuts the write short.
        QVERIFY(ArchiveFixture::writeFile(path(QStringLiteral("file")), "x"));
        const QString target = kind == QLatin1String("in a file") ? path(QStringLiteral("file/son.akao"))
                                                                  : path(QStringLiteral("old.akao"));
        if (kind != QLatin1String("in a file"))
            QVERIFY(ArchiveFixture::writeFile(target, "old bytes"));
        if (kind == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // The listing taken here must be the same after the failure, so a partly written or
        // temporary file left behind is noticed.
        const QStringList before = ArchiveFixture::entries(m_dir->path());
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(target, dialog); });
        MessageBoxAnswer box(QMessageBox::Yes);
        {
#ifdef Q_OS_LINUX
            // The limit of 10 bytes is below the 28 of the sound. It lives only inside this block,
            // around the export, and not during the checks that follow.
            std::unique_ptr<FileSizeLimit> limit(kind == QLatin1String("cut short") ? new FileSizeLimit(10) : nullptr);
            QVERIFY(!limit || limit->isSet());
#endif
            child<QPushButton>("exportButton")->click();
        }
        QCOMPARE(answer.count(), 1);
        // Only the cut write gets as far as the question about replacing the file; the other two
        // fail before it and show the error alone.
        QCOMPARE(box.count(), kind == QLatin1String("cut short") ? 2 : 1);
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), message.arg(target));
        if (kind != QLatin1String("in a file"))
            QCOMPARE(ArchiveFixture::readFile(target), QByteArray("old bytes"));
        QCOMPARE(ArchiveFixture::entries(m_dir->path()), before);
        QCOMPARE(m_fieldTuts->data(0), sound());
    }

    void importReplacesTheSound_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("AKAO") << sound('n');
        QTest::newRow("KAO, shorter than a header") << QByteArray("KAO");
        // The limit itself is still accepted; importRefusals() tries one byte more.
        QTest::newRow("exactly 1000000 bytes") << QByteArray("AKAO").leftJustified(1000000, 'z');
        // Nothing is examined: the entry takes the bytes and reads as a tutorial from then on.
        QTest::newRow("not a sound") << tutorial("Yo");
        // One letter short of the mark, so the entry reads as a tutorial afterwards.
        QTest::newRow("AKA only") << QByteArray("AKA");
        QTest::newRow("empty") << QByteArray();
    }
    void importReplacesTheSound()
    {
        QFETCH(QByteArray, file);
        build({tutorial(), sound(), tutorial()});
        list()->setCurrentRow(1);
        const QString source = path(QStringLiteral("in.akao"));
        QVERIFY(ArchiveFixture::writeFile(source, file));
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(source, dialog); });
        MessageBoxAnswer box(QMessageBox::Ok);
        child<QPushButton>("importButton")->click();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(box.count(), 0);
        QCOMPARE(answer.title(), QStringLiteral("Importer"));
        QCOMPARE(QFileInfo(answer.offered()).fileName(), QStringLiteral("son_1.akao"));
        QCOMPARE(m_fieldTuts->data(1), file);
        QVERIFY(m_fieldTuts->isModified());
        // The editor shows the new bytes at once, although the current row has not changed.
        QCOMPARE(editor()->toPlainText(), m_fieldTuts->parseScript(1));
        if (file.isEmpty())
            QCOMPARE(editor()->toPlainText(), QString());
        // The list is not refilled and the selection set nothing anew.
        QCOMPARE(list()->currentRow(), 1);
        // The label stays "Son 1" even when the bytes imported are no sound, and the editor and
        // the import button stay as they were for a sound until the entry is left.
        QCOMPARE(labels(), (QStringList{"Tuto 0", "Son 1", "Tuto 2"}));
        QVERIFY(editor()->isReadOnly());
        QVERIFY(child<QPushButton>("importButton")->isEnabled());
        // Coming back to the entry shows it for what its first bytes make it.
        const bool sound = file.startsWith("AKAO") || file.startsWith("KAO");
        QCOMPARE(m_fieldTuts->isTut(1), !sound);
        list()->setCurrentRow(0);
        list()->setCurrentRow(1);
        QCOMPARE(editor()->isReadOnly(), sound);
        QCOMPARE(child<QPushButton>("importButton")->isEnabled(), sound);
        QCOMPARE(m_fieldTuts->data(1), file);
        // The summary just shown is no edit: OK keeps the imported bytes.
        press(QDialogButtonBox::Ok);
        // An import is no text edit: if OK compiled the summary in the editor, its text would
        // replace the imported sound.
        QCOMPARE(m_fieldTuts->data(1), file);
        QCOMPARE(box.count(), 0);
    }

    void importRefusals_data()
    {
        QTest::addColumn<QString>("source"); // "" for the file written from `bytes`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte too many")
            << QString() << QByteArray("AKAO").leftJustified(1000001, 'z') << QStringLiteral("Fichier trop gros");
        QTest::newRow("cannot be opened")
            << QStringLiteral("missing.akao") << QByteArray() << QStringLiteral("Erreur d'ouverture du fichier");
        // A device gives size 0 and never ends: the read stops past the limit.
        QTest::newRow("endless device") << QStringLiteral("/dev/zero") << QByteArray()
                                        << QStringLiteral("Fichier trop gros");
        // A file of the kernel's that gives fewer bytes than its size says.
        QTest::newRow("read shorter than the size")
            << QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled") << QByteArray()
            << QStringLiteral("Erreur de lecture du fichier");
    }
    void importRefusals()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Whether the kernel has this file, and gives fewer bytes than its size, depends on the
        // machine, so this is tried first and the row is skipped if not.
        if (source.startsWith(QLatin1String("/sys/"))) {
            QFile probe(source);
            if (!probe.open(QIODevice::ReadOnly) || probe.size() <= probe.readAll().size())
                QSKIP("no file here reads shorter than its size");
        }
        build({sound(), tutorial()});
        // Absolute names, the device and the kernel's file, are used as they are; the others lie
        // in the temporary folder.
        QString chosen = source.startsWith(QLatin1Char('/')) ? source : path(source);
        if (source.isEmpty()) {
            chosen = path(QStringLiteral("in.akao"));
            QVERIFY(ArchiveFixture::writeFile(chosen, bytes));
        }
        // The text is kept because a refused import must leave the editor unchanged as well as the
        // entry.
        const QString shown = editor()->toPlainText();
        // For the missing file, the file exists just long enough to be chosen; the import then
        // finds nothing to open.
        FileDialogAnswer answer([&](QFileDialog *dialog) {
            if (source == QLatin1String("missing.akao"))
                ArchiveFixture::writeFile(chosen, "AKAO"); // the dialog takes only files that exist
            FileDialogAnswer::choose(chosen, dialog);
            if (source == QLatin1String("missing.akao"))
                QFile::remove(chosen); // gone once chosen
        });
        MessageBoxAnswer box(QMessageBox::Ok);
        child<QPushButton>("importButton")->click();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(box.text(), message);
        QCOMPARE(m_fieldTuts->data(0), sound());
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(editor()->toPlainText(), shown);
    }

    // A pipe has no size until it is read: what it gives is taken up to the limit, and a longer one is
    // refused without being read to its end.
    void importFromAPipe_data()
    {
        QTest::addColumn<QByteArray>("fed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a sound") << sound('p') << true;
        QTest::newRow("exactly 1000000 bytes") << QByteArray("AKAO").leftJustified(1000000, 'z') << true;
        QTest::newRow("one byte too many") << QByteArray("AKAO").leftJustified(1000001, 'z') << false;
        // Far more than a pipe can buffer, so how much the writer got rid of shows where the
        // import stopped reading.
        QTest::newRow("5 MB") << QByteArray("AKAO").leftJustified(5000000, 'z') << false;
    }
    void importFromAPipe()
    {
        QFETCH(QByteArray, fed);
        QFETCH(bool, taken);
        build({sound(), tutorial()});
        const QString fifo = path(QStringLiteral("pipe.akao"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        std::atomic<qint64> written{0};
        // Opening a pipe for writing waits until someone opens it for reading. The import reads it
        // in the main thread, so the writing has to happen in another one.
        std::thread writer([&] {
            // A reader that leaves early makes the writes fail here instead of killing the test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            // With the signal blocked in this thread, a write to a pipe that nobody reads returns
            // an error, and the loop below ends.
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            if (fd < 0)
                return;
            while (written < fed.size()) {
                // At most 65536 bytes go out at a time, and a write may take fewer, so the loop
                // adds up what was really written.
                const ssize_t n = ::write(fd, fed.constData() + written, size_t(std::min<qint64>(65536, fed.size() - written)));
                if (n <= 0)
                    break;
                written += n;
            }
            ::close(fd);
        });
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(fifo, dialog); });
        MessageBoxAnswer box(QMessageBox::Ok);
        child<QPushButton>("importButton")->click();
        // Should the import not have opened the pipe, the writer is let go.
        const int unblock = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        // Opening the reading end without waiting releases a writer still stuck in open(); closing
        // it at once makes its next write fail.
        if (unblock >= 0)
            ::close(unblock);
        // The join comes before the checks: a failed QCOMPARE returns from the test, and
        // destroying a thread that was not joined would end the whole program.
        writer.join();
        QCOMPARE(answer.count(), 1);
        if (taken) {
            QCOMPARE(box.count(), 0);
            QCOMPARE(m_fieldTuts->data(0), fed);
            QVERIFY(m_fieldTuts->isModified());
        } else {
            QCOMPARE(box.count(), 1);
            QCOMPARE(box.text(), QStringLiteral("Fichier trop gros"));
            QCOMPARE(m_fieldTuts->data(0), sound());
            QVERIFY(!m_fieldTuts->isModified());
            // The pipe was left once past the limit, long before its end.
            QVERIFY2(written < 3000000, qPrintable(QString::number(written)));
        }
    }

    void exportThenImportKeepsTheBytes()
    {
        build({sound()});
        const QString file = path(QStringLiteral("round.akao"));
        {
            // The first answer ends with this block, so it cannot also answer the import dialog,
            // for which a second one is made.
            FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(file, dialog); });
            child<QPushButton>("exportButton")->click();
        }
        FileDialogAnswer answer([&](QFileDialog *dialog) { FileDialogAnswer::choose(file, dialog); });
        child<QPushButton>("importButton")->click();
        QCOMPARE(m_fieldTuts->data(0), sound());
        // Importing the same bytes still marks the list as modified; rejecting the dialog then
        // clears the flag again.
        QVERIFY(m_fieldTuts->isModified());
        m_dialog->reject();
        QVERIFY(!m_fieldTuts->isModified());
    }

    // ---- Release ----

    void releasesEveryChildOnce()
    {
        const QList<QByteArray> pcEntries{tutorial("a")};
        build({tutorial(), sound()}, {0}, &pcEntries);
        // Leaves an edit that was never stored, so the checks at the end can tell whether
        // destruction compiles it.
        type(QStringLiteral("[OK]\n"));
        // The fixture gives up the dialog, because the test deletes it by hand and it must not be
        // deleted a second time in cleanup().
        auto *dialog = m_dialog.release();
        ReleaseCheck check(dialog);
        // Makes sure that a real number of objects is being watched; with none, the zero below
        // would mean nothing.
        QVERIFY(check.count() > 10);
        delete dialog;
        QCOMPARE(check.alive(), 0);
        // Destruction neither restores nor saves anything.
        QCOMPARE(m_fieldTuts->data(0), tutorial());
        QVERIFY(!m_fieldTuts->isModified());
        QCOMPARE(calls(*m_field), QList<int>{0});
    }
};

// The moc output for the class above is included here because its Q_OBJECT is in this source file,
// not in a header.
QTEST_MAIN(tst_TutWidget)
#include "tst_TutWidget.moc"

/*
 * Tests how the main window undoes and redoes opcode edits, by feeding it hand-made history
 * records. A case gets a window from editing(), hands it a Historic through push(), triggers the
 * two actions, then compares the script, both stacks, the action states and the selection with
 * what it expects. A record only describes an edit and pushing it does not perform one, so replay
 * changes the script itself first, while cases that look only at stacks or selection push a record
 * alone. Scripts are compared as lists of opcode bytes, so a position in a record is also an index
 * in those lists.
 */
#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "support/ArchiveFixture.h"
#include "support/ScriptFixtures.h"
#include "support/TempAppDir.h"
#include "support/WindowFixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;
using namespace WindowFixture;
using ScriptFixtures::wait;

namespace {
// Built from a count and a character because a "\0" literal would be read as an empty C string and
// give no byte at all.
const QByteArray ret(1, '\0');

// WAIT 1 to WAIT 8, then RET.
QByteArray eightWaits()
{
    // WAIT i lands at index i - 1 and RET at index 8, so valid positions are 0 to 8. The arguments
    // all differ, so a swapped, lost or misplaced opcode shows up in a comparison.
    QByteArray bytes;
    for (int i = 1; i <= 8; ++i)
        bytes += wait(quint16(i));
    return bytes + ret;
}

// The script as a list of opcodes' bytes.
QList<QByteArray> opcodes(const Script *script)
{
    QList<QByteArray> list;
    for (int i = 0; i < script->size(); ++i)
        list << script->getCommande(quint16(i))->toByteArray();
    return list;
}

// Parses raw bytes through a temporary Script, so expected bytes are split into opcodes by the
// same code as the window's own script.
QList<QByteArray> opcodes(const QByteArray &bytes)
{
    const Script script(bytes);
    return opcodes(&script);
}

// Leaves the group and script IDs unset: replay checks that they are 2 and 1 once the window has
// stacked the record.
Historic record(int type, const QList<int> &ids, const QList<QByteArray> &data)
{
    Historic h;
    h.type = type;
    h.commandeIDs = ids;
    h.data = data;
    return h;
}
} // namespace

class tst_WindowHistoric : public QObject
{
    Q_OBJECT

    Environment m_env;
    ScriptedDialogs *m_dialogs = nullptr;

    // A window on "test.lgp" (md1stin and md1_1), md1stin shown with a third group "edit" whose main
    // script holds eight WAITs and RET, that script selected.
    std::unique_ptr<Window> editing()
    {
        // The group is added straight to the field in memory, behind the window's back. Showing
        // md1_1 and then md1stin again makes the window display the field anew, so that the group
        // list has the row selectScript() picks. A null result means md1stin could not be shown,
        // which is why callers verify the pointer first.
        auto w = openLgp(m_dialogs, m_env.path(QStringLiteral("test.lgp")), {{"md1stin", 2}, {"md1_1", 2}});
        if (!show(w.get(), QStringLiteral("md1stin")))
            return nullptr;
        w->getField()->grpScripts.append(ScriptFixtures::group(QStringLiteral("edit"), ret, eightWaits()));
        show(w.get(), QStringLiteral("md1_1"));
        show(w.get(), QStringLiteral("md1stin"));
        selectScript(w.get());
        return w;
    }
    static void selectScript(Window *w)
    {
        // Rows count from 0: group 2 is "edit", and its script 1 holds the WAITs, script 0 being
        // the lone RET. The group comes first because the script list depends on it.
        w->getGrpScriptList()->setCurrentItem(w->getGrpScriptList()->topLevelItem(2));
        w->getScriptList()->setCurrentRow(1);
    }
    static Script *script(Window *w)
    {
        // Looks the field up by the ID stored in its row of the field list, not through the field
        // on screen, so it finds the same script after another field was shown. The row must
        // exist, since first() is called on the search result unchecked.
        Field *f = w->getFieldArchive()->field(w->getFieldList()
                                                   ->findItems(QStringLiteral("md1stin"), Qt::MatchExactly, 0)
                                                   .first()
                                                   ->data(0, Qt::UserRole)
                                                   .toInt(),
                                               false);
        return f->grpScripts.at(2)->getScript(1);
    }
    static void push(Window *w, const Historic &h)
    {
        // Calls the slot by name, which fails if no slot takes a Historic. A failing QVERIFY here
        // leaves only push(), not the test that called it, but the test is still recorded as
        // failed.
        QVERIFY(QMetaObject::invokeMethod(w, "changeHistoric", Q_ARG(Historic, h)));
    }
    static void undo(Window *w) { action(w, "actionUndo")->trigger(); }
    static void redo(Window *w) { action(w, "actionRedo")->trigger(); }

private slots:
    // Cases destroy their window when they end; without this, closing the last one would ask the
    // application to quit between cases.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(m_env.start()); }
    // The window is a local of the test function, so it is already destroyed when the environment
    // is stopped.
    void cleanup() { m_env.stop(); }

    // Both actions stay hidden; nothing feeds the history from the opcode list.
    void hiddenAndUnfed()
    {
        auto w = editing();
        QVERIFY(w);
        QVERIFY(!action(w.get(), "actionUndo")->isVisible());
        QVERIFY(!action(w.get(), "actionRedo")->isVisible());
        QCOMPARE(action(w.get(), "actionUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
        // The record is well formed, so the stack can only stay empty because the signal does not
        // reach it.
        emit w->getCommandeList()->historicChanged(record(Historic::MoveUp, {1}, {QByteArray()}));
        QVERIFY(w->getUndoStack().isEmpty());
    }

    // Each kind of record, as the opcode list makes it after its edit: undo gives back the script
    // before the edit, redo the one after, and each selects the opcode the user looks for.
    void replay_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<QByteArray>>("data");
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<QList<QByteArray>>("dataAfterUndo");
        QTest::addColumn<QList<QByteArray>>("dataAfterRedo");
        QTest::addColumn<int>("viewAfterUndo");
        QTest::addColumn<int>("viewAfterRedo");

        const QList<QByteArray> w = opcodes(eightWaits());
        auto join = [](const QList<QByteArray> &list) { return list.join(); };
        // Inserting at 4 and then at 5 gives WAIT 4, 40, 50, 5. The positions are those in the
        // edited script, and the record starts without bytes: undo has to collect the opcodes it
        // takes out so that redo can put them back.
        QList<QByteArray> pasted = w;
        pasted.insert(4, wait(40));
        pasted.insert(5, wait(50));
        QTest::newRow("paste at 4 and 5")
            << int(Historic::Insertion) << QList<int>({4, 5}) << QList<QByteArray>() << join(pasted)
            << QList<QByteArray>({wait(40), wait(50)}) << QList<QByteArray>() << 4 << 4;
        // This record starts with one empty entry. Undo puts the removed bytes in front of it,
        // giving WAIT 30 and then the empty entry, and redo must insert only the former.
        QList<QByteArray> added = w;
        added.insert(3, wait(30));
        QTest::newRow("add at 3") << int(Historic::Insertion) << QList<int>({3}) << QList<QByteArray>({QByteArray()})
                                  << join(added) << QList<QByteArray>({wait(30), QByteArray()}) << QList<QByteArray>()
                                  << 3 << 3;
        // The higher index goes first, since removing 2 would shift 5 down to 4. The positions are
        // those before the deletion, where index 2 holds WAIT 3 and index 5 holds WAIT 6.
        QList<QByteArray> deleted = w;
        deleted.removeAt(5);
        deleted.removeAt(2);
        QTest::newRow("delete 2 and 5") << int(Historic::Deletion) << QList<int>({2, 5})
                                        << QList<QByteArray>({wait(3), wait(6)}) << join(deleted) << QList<QByteArray>()
                                        << QList<QByteArray>({wait(3), wait(6)}) << 2 << 2;
        // A modification keeps the bytes that are not in the script, so each replay exchanges
        // them: WAIT 8 is in the record while WAIT 77 is in the script, and the reverse after
        // undo.
        QList<QByteArray> modified = w;
        modified[7] = wait(77);
        QTest::newRow("modify 7") << int(Historic::Modification) << QList<int>({7}) << QList<QByteArray>({wait(8)})
                                  << join(modified) << QList<QByteArray>({wait(77)}) << QList<QByteArray>({wait(8)})
                                  << 7 << 7;
        // The ID is the position before the move. Undo brings the opcode back to 5 and selects it
        // there, while redo moves it to 4 and selects that row. The empty data entry is left as it
        // is.
        QList<QByteArray> up = w;
        up.swapItemsAt(4, 5);
        QTest::newRow("move up 5") << int(Historic::MoveUp) << QList<int>({5}) << QList<QByteArray>({QByteArray()})
                                   << join(up) << QList<QByteArray>({QByteArray()}) << QList<QByteArray>({QByteArray()})
                                   << 5 << 4;
        // The mirror of the previous row: the opcode goes from 5 to 6, so redo selects 6.
        QList<QByteArray> down = w;
        down.swapItemsAt(5, 6);
        QTest::newRow("move down 5") << int(Historic::MoveDown) << QList<int>({5}) << QList<QByteArray>({QByteArray()})
                                     << join(down) << QList<QByteArray>({QByteArray()})
                                     << QList<QByteArray>({QByteArray()}) << 5 << 6;
    }
    void replay()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, ids);
        QFETCH(QList<QByteArray>, data);
        QFETCH(QByteArray, edited);
        QFETCH(QList<QByteArray>, dataAfterUndo);
        QFETCH(QList<QByteArray>, dataAfterRedo);
        QFETCH(int, viewAfterUndo);
        QFETCH(int, viewAfterRedo);

        auto w = editing();
        QVERIFY(w);
        Script *s = script(w.get());
        const QList<QByteArray> before = opcodes(s);
        // The edit itself, then its record.
        while (s->size() > 0)
            s->delCommande(0);
        // Appends at the current size, which keeps the order. The script object is refilled in
        // place, so the field goes on holding the one the window will undo on.
        for (const QByteArray &bytes : opcodes(edited))
            s->insertCommande(s->size(), bytes);
        // Shows the edited script before the record is pushed, as the list would after a real
        // edit.
        w->getCommandeList()->fill(s);
        push(w.get(), record(type, ids, data));
        QCOMPARE(w->getUndoStack().size(), 1);
        // Copied, so the checks below do not depend on the stack staying as it is.
        const Historic kept = w->getUndoStack().first();
        QCOMPARE(kept.grpScriptID, 2);
        QCOMPARE(kept.scriptID, 1);

        // The second round replays a record that has already been through both stacks, so bytes
        // lost or doubled on the way would show in the script.
        for (int round = 0; round < 2; ++round) {
            undo(w.get());
            QCOMPARE(opcodes(script(w.get())), before);
            QVERIFY(w->getUndoStack().isEmpty());
            QCOMPARE(w->getRedoStack().size(), 1);
            // A redone insertion empties its bytes: the second undo finds only those it takes out.
            if (round == 0)
                QCOMPARE(w->getRedoStack().first().data, dataAfterUndo);
            QVERIFY(!enabledWhenShown(action(w.get(), "actionUndo")));
            QVERIFY(enabledWhenShown(action(w.get(), "actionRedo")));
            QCOMPARE(w->getCommandeList()->selectedID(), viewAfterUndo);
            QVERIFY(w->getCommandeList()->hasFocus());
            QVERIFY(w->getField()->isModified());
            QVERIFY(action(w.get(), "actionSave")->isEnabled());

            redo(w.get());
            QCOMPARE(opcodes(script(w.get())), opcodes(edited));
            QCOMPARE(w->getUndoStack().size(), 1);
            QVERIFY(w->getRedoStack().isEmpty());
            QVERIFY(enabledWhenShown(action(w.get(), "actionUndo")));
            QVERIFY(!enabledWhenShown(action(w.get(), "actionRedo")));
            QCOMPARE(w->getCommandeList()->selectedID(), viewAfterRedo);
            QCOMPARE(w->getUndoStack().first().data, dataAfterRedo);
        }
    }

    // A new record after an undo empties the redo stack and is the next one undone.
    void newRecordDropsRedo()
    {
        auto w = editing();
        QVERIFY(w);
        push(w.get(), record(Historic::MoveUp, {1}, {QByteArray()}));
        push(w.get(), record(Historic::MoveUp, {2}, {QByteArray()}));
        undo(w.get());
        QCOMPARE(w->getRedoStack().size(), 1);
        // Selects the script explicitly, so that the third record is pushed on the same one as the
        // first two, whatever the undo left selected.
        selectScript(w.get());
        push(w.get(), record(Historic::MoveDown, {3}, {QByteArray()}));
        QVERIFY(w->getRedoStack().isEmpty());
        QVERIFY(!enabledWhenShown(action(w.get(), "actionRedo")));
        // The undone MoveUp of 2 is gone for good: what remains is the MoveUp of 1 and the new
        // MoveDown, with the newest last.
        QCOMPARE(w->getUndoStack().size(), 2);
        QCOMPARE(w->getUndoStack().last().type, int(Historic::MoveDown));
        undo(w.get());
        QCOMPARE(w->getRedoStack().first().type, int(Historic::MoveDown));
    }

    // The record's own field is marked and shown, whichever field is on screen.
    void recordOfAnotherField()
    {
        auto w = editing();
        QVERIFY(w);
        push(w.get(), record(Historic::MoveUp, {1}, {QByteArray()}));
        QVERIFY(show(w.get(), QStringLiteral("md1_1")));
        undo(w.get());
        QCOMPARE(w->getField()->getName(), QStringLiteral("md1stin"));
        // This red is the colour expected on the row of a modified field, so md1_1, which was
        // merely on screen, must not have it.
        QCOMPARE(row(w.get(), QStringLiteral("md1stin"))->foreground(0).color(), QColor(209, 29, 29));
        QVERIFY(row(w.get(), QStringLiteral("md1_1"))->foreground(0).color() != QColor(209, 29, 29));
        QCOMPARE(w->getGrpScriptList()->selectedID(), 2);
        QCOMPARE(w->getScriptList()->selectedID(), 1);
        QCOMPARE(w->getCommandeList()->selectedID(), 1);
    }

    // A record that no longer fits its script is dropped: nothing changes, nothing is marked.
    void recordThatDoesNotFit_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("scriptID");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<QByteArray>>("data");
        // The window has groups 0 to 2 and opcodes 0 to 8. Position 1 would fit, so the group
        // alone makes this record unusable.
        QTest::newRow("group gone") << 7 << 1 << int(Historic::MoveUp) << QList<int>({1}) << QList<QByteArray>();
        QTest::newRow("script gone") << 2 << 40 << int(Historic::MoveUp) << QList<int>({1}) << QList<QByteArray>();
        QTest::newRow("no index") << 2 << 1 << int(Historic::MoveUp) << QList<int>() << QList<QByteArray>();
        QTest::newRow("opcode gone") << 2 << 1 << int(Historic::Modification) << QList<int>({30})
                                     << QList<QByteArray>({wait(1)});
        // Position 8 exists and 30 does not. The whole record has to be checked before the first
        // removal, otherwise RET would be taken out and the script left half undone.
        QTest::newRow("insertion past the end")
            << 2 << 1 << int(Historic::Insertion) << QList<int>({8, 30}) << QList<QByteArray>();
        QTest::newRow("unknown kind") << 2 << 1 << 9 << QList<int>({1}) << QList<QByteArray>();
    }
    void recordThatDoesNotFit()
    {
        QFETCH(int, group);
        QFETCH(int, scriptID);
        QFETCH(int, type);
        QFETCH(QList<int>, ids);
        QFETCH(QList<QByteArray>, data);
        auto w = editing();
        QVERIFY(w);
        const QList<QByteArray> before = opcodes(script(w.get()));
        push(w.get(), record(type, ids, data));
        // The positions of the record as it would be after edits that made no record.
        Historic &kept = const_cast<Historic &>(w->getUndoStack().last());
        // Set after the push, because the window files a record under the script that is selected.
        // Rows that keep 2 and 1 test the positions or the kind instead. The change reaches undo()
        // only as long as getUndoStack() returns a reference to the window's own stack.
        kept.grpScriptID = group;
        kept.scriptID = scriptID;
        undo(w.get());
        QCOMPARE(opcodes(script(w.get())), before);
        QVERIFY(w->getUndoStack().isEmpty());
        // The record must not move to the redo stack either, where it would fit no better.
        QVERIFY(w->getRedoStack().isEmpty());
        QVERIFY(!enabledWhenShown(action(w.get(), "actionUndo")));
        QVERIFY(!enabledWhenShown(action(w.get(), "actionRedo")));
        QVERIFY(!w->getField()->isModified());
        QVERIFY(!action(w.get(), "actionSave")->isEnabled());
    }

    // An undo or redo with an empty stack does nothing; closing the archive empties both.
    void emptyStacksAndClose()
    {
        auto w = editing();
        QVERIFY(w);
        // Invoked by name rather than through the actions, so the empty stacks are met whatever
        // state the actions are in.
        QVERIFY(QMetaObject::invokeMethod(w.get(), "undo"));
        QVERIFY(QMetaObject::invokeMethod(w.get(), "redo"));
        QVERIFY(!w->getField()->isModified());
        // Two records and one undo leave one record in each stack, so closing has both to empty.
        push(w.get(), record(Historic::MoveUp, {1}, {QByteArray()}));
        push(w.get(), record(Historic::MoveUp, {2}, {QByteArray()}));
        undo(w.get());
        // The undo marked the field and enabled saving. That state is cleared first, and closing
        // is then expected to answer Yes.
        w->activerSave(false);
        QCOMPARE(int(w->fermer(false)), int(QMessageBox::Yes));
        QVERIFY(w->getUndoStack().isEmpty());
        QVERIFY(w->getRedoStack().isEmpty());
        QVERIFY(!enabledWhenShown(action(w.get(), "actionUndo")));
        QVERIFY(!enabledWhenShown(action(w.get(), "actionRedo")));
    }
};

// Supplies main(), which creates the application and runs the private slots as tests. The moc
// output is included below it because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(tst_WindowHistoric)
#include "tst_WindowHistoric.moc"

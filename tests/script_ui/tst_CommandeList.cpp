/*
 * Drives the script command list the way a user and the main window would: it builds small scripts
 * from raw bytes, fills a shown list with them, triggers the list's actions by position, then
 * checks the script's bytes, the edits reported for the history and the row left current. The list
 * edits the script it was given in place, so a test reads the outcome from its own Script object.
 * Dialogs and message boxes are answered by a timer or a helper set up before the action is
 * triggered. Copied commands live in the list and survive a change of script.
 */
#include "data/Data.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "script_ui/CommandeList.h"
#include "support/CtrlToggle.h"
#include "support/EditListChecks.h"
#include "support/MessageBoxAnswer.h"
#include "support/ScriptFixtures.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using EditListChecks::select;
using ScriptFixtures::wait;

namespace {

// One zero byte, the RET command. The count-and-fill form matters: a byte array built from a C
// string stops at the first zero and would be empty.
const QByteArray ret(1, '\0');

// IFUB (0x14) comparing two literal bytes, skipping `blockSize` bytes when the test fails.
QByteArray ifBlock(int blockSize)
{
    // The last byte is the distance, counted from that byte itself, hence the one added: two
    // 3-byte waits make a blockSize of 6 and a stored 7. The sum has to fit in one byte. The whole
    // command is 6 bytes long, which a jump or block around it must count in.
    return QByteArray::fromHex("1400010200") + char(blockSize + 1);
}

// JMPF (0x10) over `distance` bytes after itself.
QByteArray jumpOver(int distance)
{
    // Counted from the distance byte as well, so jumpOver(0) stores 1 and lands on the very next
    // command. The command itself is 2 bytes long.
    return QByteArray::fromHex("10") + char(distance + 1);
}

// Keeps the order of the parts. Where each part is one command, its place in the list is also its
// command id, which is how the tests name rows.
QByteArray join(const QList<QByteArray> &parts)
{
    QByteArray bytes;
    for (const QByteArray &p : parts)
        bytes.append(p);
    return bytes;
}

// One edit reported by the list: "changed" or the record's type.
struct Recorder
{
    // Both signals write into this one list, so a test can check which came first: moves,
    // deletions and pastes report the change before the record, while the editor sends the record
    // first.
    QStringList events;
    // The type numbers met in the tests are 0 for an addition, 1 for a deletion, 2 for a
    // modification, 3 for a move up and 4 for a move down.
    QList<Historic> records;
    void attach(CommandeList &list)
    {
        // The lambdas keep a pointer to this recorder, so it has to stay in place while the list
        // reports edits. Tests attach it after makeList, which keeps the setup out of the record.
        QObject::connect(&list, &CommandeList::changed, [this] { events.append(QStringLiteral("changed")); });
        QObject::connect(&list, &CommandeList::historicChanged, [this](const Historic &h) {
            events.append(QStringLiteral("record %1").arg(h.type));
            records.append(h);
        });
    }
};

} // namespace

class tst_CommandeList : public QObject
{
    Q_OBJECT

private:
    // A shown list holding `script` as the main window leaves it after a script was chosen.
    std::unique_ptr<CommandeList> makeList(Script *script)
    {
        // The order matters: the expanded state is saved before clear(), while the old rows still
        // exist, and the actions are switched on before fill(), which then sets them for the new
        // script. The final scroll makes command 0 current, the starting point the tests count on;
        // with an empty script nothing becomes current. The list goes on editing the script passed
        // in, which stays the caller's to keep alive.
        auto list = std::make_unique<CommandeList>();
        list->resize(500, 400);
        list->show();
        list->setEnabled(true);
        list->saveExpandedItems();
        list->enableActions(false);
        list->clear();
        list->enableActions(true);
        list->fill(script);
        list->setIsInit(false);
        list->scroll(0, false);
        return list;
    }
    // Positions: 0 modify, 1 add, 2 delete, 4 cut, 5 copy, 6 paste, 8 up, 9 down; 3 and 7 are
    // separators. An action inserted in the list would shift the numbers used in the tests below.
    static QAction *action(CommandeList &list, int position) { return list.actions().at(position); }
    static QList<int> topLevelIds(const CommandeList &list)
    {
        // Nested lines are left out, so a gap in the result reveals a block: 0, 1, 4, 5 means that
        // 2 and 3 sit under another row. A row without a number in column 1 would read as 0.
        QList<int> ids;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            ids.append(list.topLevelItem(i)->text(1).toInt());
        return ids;
    }
    // W1, an if over W2 and W3, W4, RET: lines 2 and 3 nest under line 1.
    static QByteArray blockScript() { return join({wait(1), ifBlock(6), wait(2), wait(3), wait(4), ret}); }

private slots:
    // QtTest runs this once before the first test, so the built-in lists are filled before a
    // command list or its editor is created.
    void initTestCase() { Data::fillBuiltInLists(); }

    void construction()
    {
        CommandeList list;
        QCOMPARE(list.columnCount(), 2);
        QCOMPARE(list.headerItem()->text(0), QStringLiteral("Action"));
        // The hidden column holds the command id as text, the link from a row back to the script.
        QVERIFY(list.isColumnHidden(1));
        QVERIFY(!list.hasAutoScroll());
        QCOMPARE(list.iconSize(), QSize(26, 11));
        QVERIFY(list.alternatingRowColors());
        QVERIFY(!list.expandsOnDoubleClick());
        QVERIFY(!list.header()->stretchLastSection());
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list.contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(list.currentScript() == nullptr);

        const QList<QAction *> actions = list.actions();
        const QStringList texts{"Modifier",
                                "Ajouter",
                                "Supprimer",
                                "",
                                "Couper",
                                "Copier",
                                "Coller",
                                "",
                                "Déplacer vers le haut",
                                "Déplacer vers le bas"};
        const QList<QKeySequence> keys{
            QKeySequence(Qt::Key_Return), QKeySequence("Ctrl++"),    QKeySequence(Qt::Key_Delete), QKeySequence(),
            QKeySequence("Ctrl+X"),       QKeySequence("Ctrl+C"),    QKeySequence("Ctrl+V"),       QKeySequence(),
            QKeySequence("Shift+Up"),     QKeySequence("Shift+Down")};
        EditListChecks::compareEditActions(actions, texts, keys);
        // A check that fails inside the helper only returns from the helper, so the failure has to
        // be looked for here before the actions are read by index.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(actions.at(1)->statusTip(), QStringLiteral("Ajouter une commande"));
        QCOMPARE(actions.at(2)->statusTip(), QStringLiteral("Supprimer une commande"));
        QCOMPARE(actions.at(8)->statusTip(), QStringLiteral("Monter une commande"));
        QCOMPARE(actions.at(9)->statusTip(), QStringLiteral("Descendre une commande"));

        QToolBar *bar = list.toolBar();
        QCOMPARE(bar->windowTitle(), QStringLiteral("Édition du &script"));
        QCOMPARE(bar->iconSize(), QSize(14, 14));
        QVERIFY(!bar->isFloatable());
        QVERIFY(!bar->isMovable());
        QCOMPARE(bar->allowedAreas(), Qt::NoToolBarArea);
        QVERIFY(!bar->isEnabled());
        const QList<QAction *> barActions = bar->actions();
        QCOMPARE(barActions.size(), 7);
        // The bar holds the very same action objects as the list, so an action switched off in the
        // list is off in the bar too. The button that expands the tree is in the bar alone.
        QCOMPARE(barActions.at(0), actions.at(1));
        QCOMPARE(barActions.at(1), actions.at(2));
        QVERIFY(barActions.at(2)->isSeparator());
        QCOMPARE(barActions.at(3), actions.at(8));
        QCOMPARE(barActions.at(4), actions.at(9));
        QVERIFY(barActions.at(5)->isSeparator());
        QCOMPARE(barActions.at(6)->text(), QStringLiteral("Étendre l'arbre"));
        QVERIFY(!actions.contains(barActions.at(6)));
        // The test deletes the bar itself while the list still exists, as the other tests of this
        // class do.
        delete bar;
    }

    void emptyScript()
    {
        Script script;
        auto list = makeList(&script);
        QCOMPARE(list->topLevelItemCount(), 1);
        // A script with no command shows one notice row instead of an empty tree. Without flags it
        // can be neither selected nor edited, and its id column stays empty because it stands for
        // no command.
        QTreeWidgetItem *notice = list->topLevelItem(0);
        QCOMPARE(notice->text(0),
                 QStringLiteral("Si ce script est exécuté,\n considérez que c'est le dernier script non "
                                "vide qui est exécuté"));
        QVERIFY(notice->text(1).isEmpty());
        QCOMPARE(notice->flags(), Qt::NoItemFlags);
        QVERIFY(!notice->icon(0).isNull());
        QVERIFY(list->currentItem() == nullptr);
        QCOMPARE(list->selectedID(), -1);
        // 0 is also the opcode of RET, so this value alone does not tell a missing row from a
        // final RET; the -1 of selectedID does.
        QCOMPARE(list->selectedOpcode(), 0);
        QVERIFY(list->selectedIDs().isEmpty());
        QVERIFY(action(*list, 1)->isEnabled());
        // Paste is off because nothing has been copied yet, and the actions below because there is
        // no row to act on. Add is the one that works on an empty script.
        QVERIFY(!action(*list, 6)->isEnabled());
        for (int p : {0, 2, 4, 5, 8, 9})
            QVERIFY(!action(*list, p)->isEnabled());
        delete list->toolBar();
    }

    void tree()
    {
        Script script(blockScript());
        auto list = makeList(&script);
        QCOMPARE(topLevelIds(*list), QList<int>({0, 1, 4, 5}));
        QTreeWidgetItem *block = list->topLevelItem(1);
        QCOMPARE(block->childCount(), 2);
        QCOMPARE(block->child(0)->text(1), QStringLiteral("2"));
        QCOMPARE(block->child(1)->text(1), QStringLiteral("3"));
        QCOMPARE(list->topLevelItem(2)->text(0), script.getCommande(4)->toString());
        QCOMPARE(list->findItem(3), block->child(1));
        // Ids run from 0 to 5 here. One past the end and -1 both give null instead of a
        // neighbouring row.
        QVERIFY(list->findItem(6) == nullptr);
        QVERIFY(list->findItem(-1) == nullptr);

        // The main window's first scroll: command 0 current and highlighted.
        QCOMPARE(list->selectedID(), 0);
        QCOMPARE(list->selectedIDs(), QList<int>{0});
        QCOMPARE(list->selectedOpcode(), 0x24);
        QCOMPARE(list->currentItem()->background(0).color(), QColor(196, 196, 255));

        // A command inside a collapsed block: the block opens.
        QVERIFY(!block->isExpanded());
        list->scroll(3, false);
        QVERIFY(block->isExpanded());
        QCOMPARE(list->selectedID(), 3);
        QCOMPARE(list->topLevelItem(0)->background(0).style(), Qt::NoBrush);
        // An id without a row is ignored: command 3 stays current.
        list->scroll(99, true);
        QCOMPARE(list->selectedID(), 3);
        list->scroll(5, false);
        QCOMPARE(list->selectedOpcode(), 0);
        delete list->toolBar();
    }

    void highlightGivesBackgroundBack()
    {
        Script script(join({wait(1), wait(2), ret}));
        auto list = makeList(&script);
        // Gives row 1 a colour of its own before the highlight reaches it. The highlight has to
        // put that colour back when it moves on, and a row that had none must end up with no brush
        // at all, not with a white one.
        list->topLevelItem(1)->setBackground(0, QBrush(QColor(255, 204, 204)));
        list->scroll(1, false);
        QCOMPARE(list->topLevelItem(1)->background(0).color(), QColor(196, 196, 255));
        list->scroll(2, false);
        QCOMPARE(list->topLevelItem(1)->background(0).color(), QColor(255, 204, 204));
        QCOMPARE(list->topLevelItem(2)->background(0).color(), QColor(196, 196, 255));
        list->scroll(1, false);
        QCOMPARE(list->topLevelItem(2)->background(0).style(), Qt::NoBrush);
        delete list->toolBar();
    }

    void actionStates_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<bool>>("states"); // modify, delete, cut, copy, up, down

        const bool editor = true;
        // Without a selection these six are off, even though command 2 is still current.
        QTest::newRow("nothing selected") << QList<int>{} << 2 << QList<bool>{false, false, false, false, false, false};
        // Up looks at the current row, not at the selection: row 4 could move up, but row 0 is
        // current and cannot. The last case shows the same with row 0 outside the selection.
        QTest::newRow("first current") << QList<int>{0, 4} << 0 << QList<bool>{editor, true, true, true, false, true};
        QTest::newRow("first in a block") << QList<int>{2} << 2 << QList<bool>{editor, true, true, true, true, true};
        // Down stays on for the last command too; triggering it there changes nothing, as moves()
        // checks.
        QTest::newRow("last current") << QList<int>{5} << 5 << QList<bool>{editor, true, true, true, true, true};
        QTest::newRow("current not selected")
            << QList<int>{3} << 0 << QList<bool>{editor, true, true, true, false, true};
    }

    void actionStates()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QList<bool>, states);
        Script script(blockScript());
        auto list = makeList(&script);
        // Rows 2 and 3 sit inside the block, so it is opened to have them on show before they are
        // selected.
        list->expandAll();
        select(*list, selected, current);
        const QList<int> positions{0, 2, 4, 5, 8, 9};
        for (int i = 0; i < positions.size(); ++i)
            QVERIFY2(action(*list, positions.at(i))->isEnabled() == states.at(i), qPrintable(QString::number(i)));
        // Add does not depend on the selection: it is on in each of these cases, even with nothing
        // selected.
        QVERIFY(action(*list, 1)->isEnabled());
        QCOMPARE(list->selectedID(), current);
        delete list->toolBar();
    }

    // A Ctrl+click, or Ctrl+Space, on the current opcode of the block script, expanded. Taken out of a
    // multiple selection, it gives the current row to the nearest opcode still selected in the order
    // the tree shows them (the one below on a tie), in one notice; the only opcode selected stays so,
    // unannounced. On another opcode while one is selected, it adds that one, current, in one notice.
    // Modify, delete, up and down stay on and act on the row current, or on the rows highlighted for
    // the deletion.
    void ctrlClickOnTheCurrentOpcode_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("next");
        // Each case runs twice, with the mouse and with the keyboard. newRow supplies the key
        // column itself, so five values follow for six columns.
        for (bool key : {false, true}) {
            CtrlToggle::newRow(key, "the only one selected") << QList<int>{2} << 2 << 2 << QList<int>{2} << 2;
            CtrlToggle::newRow(key, "the only one selected, a block") << QList<int>{1} << 1 << 1 << QList<int>{1} << 1;
            // Rows 0 and 4 are both two steps away from row 2, so the rule for ties decides here
            // as well and 4, the one below, wins.
            CtrlToggle::newRow(key, "the nearest, below") << QList<int>{0, 2, 4} << 2 << 2 << QList<int>{0, 4} << 4;
            // Counted from row 5, row 1 is four steps up and row 0 is five, so 1 becomes current.
            CtrlToggle::newRow(key, "the nearest, above across unselected rows")
                << QList<int>{0, 1, 5} << 5 << 5 << QList<int>{0, 1} << 1;
            CtrlToggle::newRow(key, "a tie") << QList<int>{1, 2, 3} << 2 << 2 << QList<int>{1, 3} << 3;
            CtrlToggle::newRow(key, "into a block") << QList<int>{0, 3} << 0 << 0 << QList<int>{3} << 3;
            // Row 4 is one step from row 3 and row 1 is two, so the current row leaves the block
            // although the block's own line is still selected.
            CtrlToggle::newRow(key, "out of a block") << QList<int>{1, 3, 4} << 3 << 3 << QList<int>{1, 4} << 4;
            CtrlToggle::newRow(key, "another one, one selected") << QList<int>{2} << 2 << 4 << QList<int>{2, 4} << 4;
        }
    }
    void ctrlClickOnTheCurrentOpcode()
    {
        QFETCH(bool, key);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(int, clicked);
        QFETCH(QList<int>, left);
        QFETCH(int, next);
        // Modify, delete, up and down, each on a list of its own.
        for (int command : {0, 2, 8, 9}) {
            // Each pass starts from a fresh script, because the command of the previous pass has
            // changed the last one. The bar is declared after the list and is therefore destroyed
            // before it.
            Script script(blockScript());
            auto list = makeList(&script);
            const std::unique_ptr<QToolBar> bar(list->toolBar());
            // The click or key press goes to a real window, so it has to be on screen first.
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
            list->expandAll();
            select(*list, selected, current);
            // Created after select(), so that it counts only the notices caused by the toggle.
            QSignalSpy notices(list.get(), &QTreeWidget::itemSelectionChanged);
            CtrlToggle::row(list.get(), list->findItem(clicked), key);
            QCOMPARE(list->selectedIDs(), left);
            QCOMPARE(list->selectedID(), next);
            // An unchanged selection sends nothing. A changed one sends a single notice, not one
            // for the toggled row and another for the new current row.
            QCOMPARE(notices.count(), left == selected ? 0 : 1);
            QCOMPARE(list->selectedOpcode(), int(script.getCommande(quint16(next))->getOpcode()));
            QCOMPARE(list->currentItem()->background(0).color(), QColor(196, 196, 255));
            for (int position : {0, 2, 4, 5, 8, 9})
                QVERIFY2(action(*list, position)->isEnabled(), qPrintable(QString::number(position)));

            Recorder recorder;
            recorder.attach(*list);
            // The expected bytes come from making the same edit directly on a second script that
            // the list does not know. For modify this script stays as it is, because the dialog is
            // accepted without a change.
            Script expected(blockScript());
            if (command == 0) {
                // trigger() returns only once the modal dialog is closed, so the click is queued
                // beforehand and runs inside the dialog's own event loop.
                QTimer::singleShot(0, [] {
                    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                        dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
                });
                action(*list, command)->trigger();
                QCOMPARE(recorder.records.size(), 1);
                QCOMPARE(recorder.records.first().type, int(Historic::Modification));
                QCOMPARE(recorder.records.first().commandeIDs, QList<int>{next});
            } else if (command == 2) {
                MessageBoxAnswer answer(QMessageBox::Yes);
                action(*list, command)->trigger();
                QCOMPARE(recorder.records.size(), 1);
                QCOMPARE(recorder.records.first().commandeIDs, left);
                // Removal goes from the highest id down, because taking out a command lowers the
                // ids after it. With 1 and 3 left selected, 3 goes first and 1 still names the
                // same command. The removed commands come back as pointers, deleted here.
                for (auto id = left.crbegin(); id != left.crend(); ++id)
                    qDeleteAll(expected.removeCommandes(*id, 1));
            } else {
                action(*list, command)->trigger();
                // The second argument is the direction: true, for action 9, means down.
                QVERIFY(expected.moveCommande(next, command == 9));
                QCOMPARE(recorder.records.size(), 1);
                QCOMPARE(recorder.records.first().commandeIDs, QList<int>{next});
            }
            QCOMPARE(script.toByteArray(), expected.toByteArray());
        }
    }

    void selectedIdsAscending()
    {
        Script script(join({wait(0), wait(1), wait(2), wait(3), wait(4), wait(5), wait(6), wait(7), ret}));
        auto list = makeList(&script);
        // makeList leaves command 0 selected, which would add a fourth id. The three rows are then
        // picked out of order, because the result must follow the script and not the order of
        // selection.
        list->clearSelection();
        for (int id : {7, 2, 5})
            list->findItem(id)->setSelected(true);
        QCOMPARE(list->selectedIDs(), QList<int>({2, 5, 7}));
        delete list->toolBar();
    }

    void expandedState()
    {
        Script a(blockScript());
        Script b(join({wait(9), ret}));
        auto list = makeList(&a);
        list->topLevelItem(1)->setExpanded(true);

        // The main window's sequence when another script is shown, and back.
        for (Script *next : {&b, &a}) {
            list->saveExpandedItems();
            list->clear();
            list->fill(next);
        }
        QVERIFY(list->topLevelItem(1)->isExpanded());

        // A block inside an expanded block comes back collapsed.
        Script nested(join({ifBlock(12), ifBlock(3), wait(1), wait(2), ret}));
        list->fill(&nested);
        list->expandAll();
        list->saveExpandedItems();
        // Without an argument, fill() rebuilds the rows of the script already shown, here to bring
        // the saved state back.
        list->fill();
        QVERIFY(list->topLevelItem(0)->isExpanded());
        QVERIFY(!list->topLevelItem(0)->child(0)->isExpanded());

        // A moved block keeps its expanded state.
        Script moved(join({wait(1), ifBlock(3), wait(2), ret}));
        list->fill(&moved);
        list->topLevelItem(1)->setExpanded(true);
        list->scroll(1, false);
        action(*list, 8)->trigger();
        // The block was row 1 and is now row 0, so its open state has to follow the command rather
        // than stay with the row number.
        QCOMPARE(list->selectedID(), 0);
        QVERIFY(list->topLevelItem(0)->isExpanded());
        delete list->toolBar();
    }

    void moves()
    {
        Script script(join({wait(0), wait(1), jumpOver(3), wait(3), wait(4), ret}));
        auto list = makeList(&script);
        Recorder recorder;
        recorder.attach(*list);

        // The jump skips wait(3), which is 3 bytes, and lands on wait(4). Once those two have
        // changed places nothing lies between the jump and its target, so the distance falls from
        // 3 to 0.
        list->scroll(4, false);
        action(*list, 8)->trigger();
        // The jump follows its target, which now stands right after it.
        QCOMPARE(script.toByteArray(), join({wait(0), wait(1), jumpOver(0), wait(4), wait(3), ret}));
        QCOMPARE(list->selectedID(), 3);
        QCOMPARE(recorder.events, QStringList({"changed", "record 3"}));
        // A move is recorded with the id the command had before it: 4 here, though the command now
        // stands at 3, and 3 for the way back.
        QCOMPARE(recorder.records.last().commandeIDs, QList<int>{4});
        // No command bytes are kept for a move; the data is one empty entry.
        QCOMPARE(recorder.records.last().data, QList<QByteArray>{QByteArray()});

        action(*list, 9)->trigger();
        // The opposite move gives back the exact bytes, with the jump distance at 3 again.
        QCOMPARE(script.toByteArray(), join({wait(0), wait(1), jumpOver(3), wait(3), wait(4), ret}));
        QCOMPARE(list->selectedID(), 4);
        QCOMPARE(recorder.records.last().type, 4);
        QCOMPARE(recorder.records.last().commandeIDs, QList<int>{3});

        // The last command does not move down: nothing is reported.
        list->scroll(5, false);
        action(*list, 9)->trigger();
        // Two moves made two entries each, and the third attempt, which had nowhere to go, added
        // none.
        QCOMPARE(recorder.events.size(), 4);
        delete list->toolBar();
    }

    void deletion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QList<QByteArray>>("recorded");
        QTest::addColumn<int>("current");

        // The question is in the singular for one command and in the plural for several, so both
        // texts are pinned.
        const QString one = QStringLiteral("Voulez-vous vraiment supprimer la commande sélectionnée ?");
        const QString many = QStringLiteral("Voulez-vous vraiment supprimer les commandes sélectionnées ?");
        // The jump at 2 goes past command 5: its recorded bytes already carry the shorter jump.
        QTest::newRow("5 and 2") << join({wait(0), wait(1), jumpOver(12), wait(3), wait(4), wait(5), wait(6), ret})
                                 << QList<int>{5, 2} << many << join({wait(0), wait(1), wait(3), wait(4), wait(6), ret})
                                 << QList<QByteArray>{jumpOver(9), wait(5)} << 2;
        // No command is left at id 2 once the last one is gone, so the one before it becomes
        // current.
        QTest::newRow("last") << join({wait(0), wait(1), ret}) << QList<int>{2} << one << join({wait(0), wait(1)})
                              << QList<QByteArray>{ret} << 1;
        // An emptied script has no current command, hence the -1.
        QTest::newRow("all") << join({wait(0), ret}) << QList<int>{0, 1} << many << QByteArray()
                             << QList<QByteArray>{wait(0), ret} << -1;
        // A jump onto a removed command lands on the one after it.
        QTest::newRow("jump target") << join({jumpOver(3), wait(1), wait(2), ret}) << QList<int>{1} << one
                                     << join({jumpOver(0), wait(2), ret}) << QList<QByteArray>{wait(1)} << 1;
        // Commands 2 to 5 sit in the block of command 1: after deleting 8 the tree holds five top-level
        // lines, so command 7 becomes current.
        QTest::newRow("nested")
            << join({wait(0), ifBlock(12), wait(2), wait(3), wait(4), wait(5), wait(6), wait(7), wait(8), ret})
            << QList<int>{8} << one
            << join({wait(0), ifBlock(12), wait(2), wait(3), wait(4), wait(5), wait(6), wait(7), ret})
            << QList<QByteArray>{wait(8)} << 7;
    }

    void deletion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, selected);
        QFETCH(QString, question);
        QFETCH(QByteArray, after);
        QFETCH(QList<QByteArray>, recorded);
        QFETCH(int, current);
        Script script(bytes);
        auto list = makeList(&script);
        list->expandAll();
        select(*list, selected, selected.first());
        Recorder recorder;
        recorder.attach(*list);

        {
            // The first pass refuses: the box must come up exactly once, and neither the script
            // nor the history may change. The scope ends this answer before the second pass sets
            // up its own.
            MessageBoxAnswer answer(QMessageBox::Cancel);
            action(*list, 2)->trigger();
            QCOMPARE(answer.count(), 1);
            QCOMPARE(answer.title(), QStringLiteral("Suppression"));
            QCOMPARE(answer.text(), question);
            QCOMPARE(answer.icon(), QMessageBox::Warning);
        }
        QCOMPARE(script.toByteArray(), bytes);
        QVERIFY(recorder.events.isEmpty());

        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            action(*list, 2)->trigger();
        }
        QCOMPARE(script.toByteArray(), after);
        QCOMPARE(recorder.events, QStringList({"changed", "record 1"}));
        QList<int> sorted = selected;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(recorder.records.first().commandeIDs, sorted);
        // The recorded bytes run parallel to the ascending ids, whatever the order of selection.
        // In the first case the jump at 2 spans four waits, 12 bytes. Command 5 is taken out
        // first, which leaves 9, and that is the distance found in the record when the jump is
        // removed in turn.
        QCOMPARE(recorder.records.first().data, recorded);
        QCOMPARE(list->selectedID(), current);
        delete list->toolBar();
    }

    void clipboardText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("tabs");

        const QByteArray flat =
            join({wait(0), wait(1), wait(2), wait(3), wait(4), wait(5), wait(6), wait(7), wait(8), wait(9), ret});
        // The tab counts belong to the ids in ascending order, here 2, 5 and 9, not to the order
        // of selection.
        QTest::newRow("flat") << flat << QList<int>{9, 2, 5} << QList<int>{0, 0, 0};
        QTest::newRow("block with its lines") << blockScript() << QList<int>{1, 2, 3} << QList<int>{0, 1, 1};
        // The same two lines start at the margin when their block line stays behind.
        QTest::newRow("lines alone") << blockScript() << QList<int>{2, 3} << QList<int>{0, 0};
        // P (0) holds an inner block (1) with one line (2), then a line of its own (3).
        QTest::newRow("skipped inner block")
            << join({ifBlock(12), ifBlock(3), wait(2), wait(3), ret}) << QList<int>{0, 2, 3} << QList<int>{0, 0, 0};
    }

    void clipboardText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, tabs);
        Script script(bytes);
        auto list = makeList(&script);
        list->expandAll();
        select(*list, selected, selected.first());
        // A known text is put there first, so that a copy that did nothing cannot pass on what an
        // earlier case left behind.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        Recorder recorder;
        recorder.attach(*list);
        action(*list, 5)->trigger();

        QList<int> sorted = selected;
        std::sort(sorted.begin(), sorted.end());
        QString expected;
        for (int i = 0; i < sorted.size(); ++i)
            expected += QString(tabs.at(i), QLatin1Char('\t')) + list->findItem(sorted.at(i))->text(0) + "\n";
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QCOMPARE(script.toByteArray(), bytes);
        QVERIFY(recorder.events.isEmpty());
        QVERIFY(action(*list, 6)->isEnabled());
        // Besides the text on the clipboard, the list keeps the commands themselves for a later
        // paste.
        QCOMPARE(list->copiedCommands().size(), sorted.size());
        delete list->toolBar();
    }

    void copyNothing()
    {
        Script script(blockScript());
        auto list = makeList(&script);
        list->clearSelection();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The slot is called by name because the copy action is off without a selection, and
        // triggering a disabled action does nothing.
        QMetaObject::invokeMethod(list.get(), "copy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(list->copiedCommands().isEmpty());
        QVERIFY(!action(*list, 6)->isEnabled());
        delete list->toolBar();
    }

    void paste()
    {
        Script script(join({wait(0), wait(1), wait(2), ret}));
        auto list = makeList(&script);
        Recorder recorder;
        recorder.attach(*list);

        // An empty copy list pastes nothing and reports nothing.
        QMetaObject::invokeMethod(list.get(), "paste");
        QCOMPARE(script.size(), 4);
        QVERIFY(recorder.events.isEmpty());

        // Commands 0 and 2 are copied without the one between them. Pasted after command 1 they
        // stand side by side as 2 and 3, and the first of them becomes current.
        select(*list, {0, 2}, 0);
        action(*list, 5)->trigger();
        list->scroll(1, false);
        action(*list, 6)->trigger();
        QCOMPARE(script.toByteArray(), join({wait(0), wait(1), wait(0), wait(2), wait(2), ret}));
        QCOMPARE(list->selectedID(), 2);
        QCOMPARE(recorder.events, QStringList({"changed", "record 0"}));
        QCOMPARE(recorder.records.first().commandeIDs, QList<int>({2, 3}));
        // A paste is recorded by its ids alone, without the single empty entry that an added
        // command leaves.
        QVERIFY(recorder.records.first().data.isEmpty());

        // Twice, and into an empty script at its start.
        action(*list, 6)->trigger();
        // A paste does not use up the copies: the six commands become eight.
        QCOMPARE(script.size(), 8);
        Script empty;
        list->fill(&empty);
        // Paste is on in an empty script once something has been copied. With no current row to
        // follow, the copies go in from id 0.
        QVERIFY(action(*list, 6)->isEnabled());
        action(*list, 6)->trigger();
        QCOMPARE(empty.toByteArray(), join({wait(0), wait(2)}));
        QCOMPARE(recorder.records.last().commandeIDs, QList<int>({0, 1}));
        QCOMPARE(list->selectedID(), 0);
        delete list->toolBar();
    }

    void pasteAfterBlockLine()
    {
        // A block line current: the copies go right after it, inside its block.
        Script script(blockScript());
        auto list = makeList(&script);
        select(*list, {4}, 4);
        action(*list, 5)->trigger();
        list->scroll(1, false);
        action(*list, 6)->trigger();
        // The pasted wait lands among the lines the if skips, so the block size grows by its 3
        // bytes, from 6 to 9.
        QCOMPARE(script.toByteArray(), join({wait(1), ifBlock(9), wait(4), wait(2), wait(3), wait(4), ret}));
        delete list->toolBar();
    }

    void copyPasteKeepsBlockJumps()
    {
        // A jump onto the RET, W1, an if-block over W2 W3, W4, RET.
        const QByteArray before = join({jumpOver(18), wait(1), ifBlock(6), wait(2), wait(3), wait(4), ret});
        Script script(before);
        auto list = makeList(&script);
        list->expandAll();
        select(*list, {2, 3, 4}, 2);
        action(*list, 5)->trigger();
        // Command 1 is the wait just before the block, so the copies go in between the jump and
        // its target. They take 6 + 3 + 3 = 12 bytes, which turns 18 into 30.
        list->scroll(1, false);
        action(*list, 6)->trigger();
        // The pasted if still skips exactly its two lines; the jump over the paste grows once, by its size.
        QCOMPARE(script.toByteArray(), join({jumpOver(30), wait(1), ifBlock(6), wait(2), wait(3), ifBlock(6), wait(2),
                                             wait(3), wait(4), ret}));
        delete list->toolBar();
    }

    void cutPasteKeepsBlockJumps()
    {
        const QByteArray before = join({jumpOver(18), wait(1), ifBlock(6), wait(2), wait(3), wait(4), ret});
        Script script(before);
        auto list = makeList(&script);
        list->expandAll();
        select(*list, {2, 3, 4}, 2);
        Recorder recorder;
        recorder.attach(*list);
        int boxes = 0;
        {
            // Cutting asks no question, unlike deleting. The answer is set up all the same so that
            // a box would be counted instead of holding up the test, and the wait gives a late one
            // time to appear before the count is read.
            MessageBoxAnswer answer(QMessageBox::Yes);
            action(*list, 4)->trigger();
            QTest::qWait(20);
            boxes = answer.count();
        }
        QCOMPARE(boxes, 0);
        // The 12 bytes cut lay within the 18 the jump skipped, so 6 are left.
        QCOMPARE(script.toByteArray(), join({jumpOver(6), wait(1), wait(4), ret}));
        QCOMPARE(recorder.events, QStringList({"changed", "record 1"}));
        // The if is recorded with its 6 bytes still to skip, although both its lines went with it.
        // The selection is one unbroken run here; in deletion_data, commands 2 and 5 go separately
        // and the jump is recorded already shortened.
        QCOMPARE(recorder.records.first().data, QList<QByteArray>({ifBlock(6), wait(2), wait(3)}));
        QCOMPARE(list->copiedCommands(), QList<QByteArray>({ifBlock(6), wait(2), wait(3)}));

        // Pasted back where it was, the script is as it was before the cut.
        list->scroll(1, false);
        action(*list, 6)->trigger();
        // The jump is back at 18, so the cut and the paste adjust it by the same amount.
        QCOMPARE(script.toByteArray(), before);
        delete list->toolBar();
    }

    void copyListOutlivesItsScript()
    {
        // What was copied is kept as it was, even once its script changes or goes away.
        auto source = std::make_unique<Script>(join({wait(5), wait(6), ret}));
        Script target(join({wait(0), ret}));
        auto list = makeList(source.get());
        select(*list, {0, 1}, 0);
        action(*list, 5)->trigger();
        // The source changes after the copy, so a pasted wait(55) would show that the list had
        // kept a link to the command instead of its bytes.
        source->setCommande(0, wait(55));
        // clear() makes the list let go of the script, which has to happen before the script is
        // destroyed on the next line.
        list->clear();
        source.reset();
        list->fill(&target);
        list->scroll(0, false);
        action(*list, 6)->trigger();
        QCOMPARE(target.toByteArray(), join({wait(0), wait(5), wait(6), ret}));

        // Emptied when the archive closes: the next fill turns paste off.
        list->clear();
        // Clearing the rows leaves the copies in place, as the first half of the test relies on,
        // so emptying them takes a call of its own.
        list->clearCopiedCommandes();
        list->enableActions(false);
        list->enableActions(true);
        list->fill(&target);
        QVERIFY(!action(*list, 6)->isEnabled());
        delete list->toolBar();
    }

    void cutToAnotherScript()
    {
        Script a(join({wait(1), wait(2), ret}));
        Script b(join({wait(7), ret}));
        auto list = makeList(&a);
        Recorder recorder;
        recorder.attach(*list);
        select(*list, {1}, 1);
        action(*list, 4)->trigger();
        // The cut command has to outlast the change of script. Showing b adds no event of its own,
        // so the history holds just the deletion in one script and the addition in the other.
        list->fill(&b);
        list->scroll(0, false);
        action(*list, 6)->trigger();
        QCOMPARE(a.toByteArray(), join({wait(1), ret}));
        QCOMPARE(b.toByteArray(), join({wait(7), wait(2), ret}));
        QCOMPARE(recorder.events, QStringList({"changed", "record 1", "changed", "record 0"}));
        delete list->toolBar();
    }

    void refusedPaste()
    {
        // A script may not pass 65,535 bytes: the paste is refused whole.
        QByteArray big;
        // Each command is one opcode and 15 more bytes, so 4000 of them and the RET make 64001.
        // The hundred copied below add 1600, which would give 65601.
        for (int i = 0; i < 4000; ++i)
            big.append(QByteArray::fromHex("d3") + QByteArray(15, char(i)));
        Script script(big + ret);
        auto list = makeList(&script);
        QList<int> many;
        for (int i = 0; i < 100; ++i)
            many.append(i);
        select(*list, many, 0);
        action(*list, 5)->trigger();
        Recorder recorder;
        recorder.attach(*list);
        {
            MessageBoxAnswer answer(QMessageBox::Ok);
            action(*list, 6)->trigger();
            // The refusal is told to the user in a single box that names the limit.
            QCOMPARE(answer.count(), 1);
            QCOMPARE(answer.text(),
                     QStringLiteral("Le script n'a pas été modifié : le script dépasserait 65535 octets."));
        }
        // There was room left for 95 of the hundred commands, yet none is kept: a paste goes in
        // entirely or not at all.
        QCOMPARE(script.toByteArray(), big + ret);
        QVERIFY(recorder.events.isEmpty());
        delete list->toolBar();
    }

    void noScriptNoEdit()
    {
        // The main window enables the actions on an emptied list: they have nothing to act on.
        Script script(join({wait(1), ret}));
        auto list = makeList(&script);
        // Something is copied first, so that paste is stopped by the missing script and not by an
        // empty copy list.
        select(*list, {0}, 0);
        action(*list, 5)->trigger();
        list->saveExpandedItems();
        list->clear();
        list->enableActions(true);
        Recorder recorder;
        recorder.attach(*list);
        // The names are looked up at run time and have to match the slots of the list. Nothing
        // here answers a dialog, so a slot that opened one would hold up the test.
        for (const char *slot : {"edit", "add", "paste", "up", "down", "copy", "cut", "del"})
            QMetaObject::invokeMethod(list.get(), slot);
        QCOMPARE(script.toByteArray(), join({wait(1), ret}));
        QVERIFY(recorder.events.isEmpty());
        QVERIFY(list->currentScript() == nullptr);
        delete list->toolBar();
    }

    void editor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("position"); // of the action: 0 modify, 1 add; -1 the slot edit() itself
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("edited");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<QByteArray>>("recorded");

        const QByteArray three = join({wait(0), wait(1), ret});
        const QStringList recordFirst{"record 0", "changed"};
        // A new command goes after the current one, so its id is 2. Its record carries one empty
        // entry as data.
        QTest::newRow("add after 1") << three << 1 << 1 << true << 4 << 2 << recordFirst << QList<QByteArray>{{}};
        // With no current row the new command goes after command 0, not at the end.
        QTest::newRow("add, no current") << three << -1 << 1 << true << 4 << 1 << recordFirst << QList<QByteArray>{{}};
        QTest::newRow("add to an empty script")
            << QByteArray() << -1 << 1 << true << 1 << 0 << recordFirst << QList<QByteArray>{{}};
        // Accepting without a change still counts as a modification, and the record keeps the
        // bytes from before it.
        QTest::newRow("modify 1, unchanged")
            << three << 1 << 0 << true << 3 << 1 << QStringList{"record 2", "changed"} << QList<QByteArray>{wait(1)};
        // Asked to modify with no current row, edit() falls back to adding, with the same result
        // as the add action.
        QTest::newRow("modify, no current: an add after 0")
            << three << -1 << -1 << true << 4 << 1 << recordFirst << QList<QByteArray>{{}};
        QTest::newRow("cancelled") << three << 1 << 0 << false << 3 << 1 << QStringList{} << QList<QByteArray>{};
    }

    void editor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, current);
        QFETCH(int, position);
        QFETCH(bool, accept);
        QFETCH(int, size);
        QFETCH(int, edited);
        QFETCH(QStringList, events);
        QFETCH(QList<QByteArray>, recorded);
        Script script(bytes);
        auto list = makeList(&script);
        // makeList leaves command 0 current, so the cases without a current row have to undo that.
        if (current < 0)
            list->setCurrentItem(nullptr);
        else
            list->scroll(current, false);
        Recorder recorder;
        recorder.attach(*list);
        QString title;
        // Queued before the action, this runs inside the dialog's event loop. If no dialog has
        // opened the title stays empty, and the check after the action fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            title = dialog->windowTitle();
            if (accept)
                dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
            else
                dialog->reject();
        });
        if (position < 0)
            QMetaObject::invokeMethod(list.get(), "edit");
        else
            action(*list, position)->trigger();
        QCOMPARE(title, QStringLiteral("Éditeur"));
        QCOMPARE(script.size(), size);
        QCOMPARE(recorder.events, events);
        if (!events.isEmpty()) {
            QCOMPARE(recorder.records.first().commandeIDs, QList<int>{edited});
            QCOMPARE(recorder.records.first().data, recorded);
            QCOMPARE(list->selectedID(), edited);
        } else {
            QCOMPARE(script.toByteArray(), bytes);
        }
        // Opening a command in the editor and accepting it untouched must give back the same
        // bytes.
        if (position == 0 && accept && current >= 0)
            QCOMPARE(script.toByteArray(), bytes);
        delete list->toolBar();
    }

    void editorInInitMode()
    {
        Script script(join({wait(1), ret}));
        auto list = makeList(&script);
        // The mode is set on the list, and the editor it opens shows it in its title. The dialog
        // is rejected, since only the title matters here.
        list->setIsInit(true);
        QString title;
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        action(*list, 1)->trigger();
        QCOMPARE(title, QStringLiteral("Éditeur (init mode)"));
        delete list->toolBar();
    }
};

// The windows, dialogs and clipboard used here need a full widget application, which this macro
// creates before running the tests.
QTEST_MAIN(tst_CommandeList)
#include "tst_CommandeList.moc"

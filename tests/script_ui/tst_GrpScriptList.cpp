/*
 * Exercises the tree widget that lists a field's script groups, from its fixed columns and actions
 * to editing, moving, deleting and the copy and paste of groups. A test builds a field with
 * numbered groups, puts it in a shown list, triggers actions by position and then compares the
 * model's group names, the rows, the current id and the number of changed signals. The model is
 * the reference: the rows and the global Data::currentGrpScriptNames have to follow it after an
 * edit. Copied groups belong to the list rather than to a field, so they survive a change of
 * field. The tests delete the list's toolbar themselves, while the list still exists.
 */
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/GrpScriptList.h"
#include "support/CtrlToggle.h"
#include "support/EditListChecks.h"
#include "support/MessageBoxAnswer.h"
#include "support/ScriptFixtures.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace ScriptFixtures;
using EditListChecks::select;

// Private helpers do the driving, and the private slots are the tests that Qt Test finds and runs
// in the order they are declared, with a slot ending in _data feeding rows to its namesake. Tests
// keep their field and list in locals, with the field declared before the list, so the list is
// destroyed first and never outlives the field it points to. A failed QCOMPARE or QVERIFY returns
// from the current function only, which matters when checks sit in a helper.
class tst_GrpScriptList : public QObject
{
    Q_OBJECT

private:
    // A shown list holding `field`, its actions on as the main window leaves them.
    std::unique_ptr<GrpScriptList> makeList(Field *field)
    {
        auto list = std::make_unique<GrpScriptList>();
        list->resize(300, 400);
        list->show();
        // Needed although a new widget already counts as enabled: the context menu and the toolbar
        // start off, as construction() checks, and this call turns them on. The fill comes after
        // it, so that the state of single actions is the one worked out for the field's rows.
        list->setEnabled(true);
        list->fill(field);
        return list;
    }
    // Types into the open name editor (when `text` is not null) and ends it with `key`; the item view
    // commits through a queued call, so the events run before returning.
    static bool answerEditor(GrpScriptList &list, Qt::Key key, const QString &text = QString())
    {
        // The editor is found as the only line edit below the list. When none is open the function
        // returns false instead of failing, so callers wrap it in QVERIFY to stop at their own
        // line.
        auto *editor = list.findChild<QLineEdit *>();
        if (editor == nullptr)
            return false;
        // Null and empty differ here: a null text leaves what the editor shows, so Return commits
        // it as it is, while an empty text that is not null clears the editor and commits an empty
        // name.
        if (!text.isNull())
            editor->setText(text);
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
        // processEvents does not carry out deleteLater requests, so they are sent explicitly.
        // Otherwise the closed editor could still be a child of the list, and the next findChild
        // might return it instead of a newly opened one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    // Positions count the separators too: 0 rename, 1 add, 2 delete, 4 cut, 5 copy, 6 paste, 8 up
    // and 9 down, with separators at 3 and 7. Inserting an action anywhere but at the end shifts
    // the numbers used throughout the tests.
    static QAction *action(GrpScriptList &list, int position) { return list.actions().at(position); }
    // Reads the model, not the rows, so an unnamed group gives an empty string here while its row
    // shows "Sans nom".
    static QStringList names(const Field &field)
    {
        QStringList result;
        for (const GrpScript *g : field.grpScripts)
            result.append(g->getName());
        return result;
    }
    // Gives column 0 in the order the rows are displayed, padding included, which makes both the
    // numbering and the sorting visible to a comparison.
    static QStringList rowIds(const GrpScriptList &list)
    {
        QStringList result;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            result.append(list.topLevelItem(i)->text(0));
        return result;
    }

private slots:
    // Qt Test runs this once before the other slots. The built-in lists have to be filled first
    // because fillRows() looks up expected type names in Data::charNames.
    void initTestCase() { Data::fillBuiltInLists(); }

    void construction()
    {
        // Built directly instead of through makeList(), since the point is the state before
        // anything is shown, enabled or filled.
        GrpScriptList list;
        QCOMPARE(list.columnCount(), 3);
        QCOMPARE(list.headerItem()->text(0), QStringLiteral("Id"));
        QCOMPARE(list.headerItem()->text(1), QStringLiteral("Groupe"));
        QCOMPARE(list.headerItem()->text(2), QStringLiteral("Type"));
        QVERIFY(list.isSortingEnabled());
        QCOMPARE(list.header()->sortIndicatorSection(), 0);
        QCOMPARE(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list.indentation(), 0);

        const QList<QAction *> actions = list.actions();
        const QStringList texts{"Renommer groupe",       "Ajouter groupe",      "Supprimer groupe", "",
                                "Couper groupe",         "Copier groupe",       "Coller groupe",    "",
                                "Déplacer vers le haut", "Déplacer vers le bas"};
        // The empty sequences stand at the separators' positions, 3 and 7, so that the texts, the
        // keys and the actions stay aligned index by index.
        const QList<QKeySequence> keys{
            QKeySequence("F2"),       QKeySequence("Ctrl++"),    QKeySequence(Qt::Key_Delete), QKeySequence(),
            QKeySequence("Ctrl+X"),   QKeySequence("Ctrl+C"),    QKeySequence("Ctrl+V"),       QKeySequence(),
            QKeySequence("Shift+Up"), QKeySequence("Shift+Down")};
        EditListChecks::compareEditActions(actions, texts, keys);
        // The comparisons in the helper return from the helper alone. Without this test the
        // function would go on after a failure and index into a list of actions that may be too
        // short.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(actions.at(0)->icon().isNull());
        QVERIFY(!actions.at(1)->icon().isNull());
        // Before setEnabled(true) the menu and the toolbar are off while the widget itself is
        // enabled: the two states are separate, and enabling() follows them further.
        QCOMPARE(list.contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(list.isEnabled());

        QToolBar *bar = list.toolBar();
        QCOMPARE(bar->windowTitle(), QStringLiteral("Édition des &groupes"));
        QCOMPARE(bar->iconSize(), QSize(14, 14));
        QVERIFY(!bar->isEnabled());
        // The toolbar reuses the list's own QAction objects, compared here by pointer, so
        // switching an action on or off shows in both places. It holds add, delete, a separator,
        // up and down.
        const QList<QAction *> barActions = bar->actions();
        QCOMPARE(barActions.size(), 5);
        QCOMPARE(barActions.at(0), actions.at(1));
        QCOMPARE(barActions.at(1), actions.at(2));
        QVERIFY(barActions.at(2)->isSeparator());
        QCOMPARE(barActions.at(3), actions.at(8));
        QCOMPARE(barActions.at(4), actions.at(9));
        QCOMPARE(actions.at(1)->statusTip(), QStringLiteral("Ajouter un groupe"));
        QCOMPARE(actions.at(2)->statusTip(), QStringLiteral("Supprimer un groupe"));
        QCOMPARE(actions.at(8)->statusTip(), QStringLiteral("Monter un groupe"));
        QCOMPARE(actions.at(9)->statusTip(), QStringLiteral("Descendre un groupe"));
        QVERIFY(actions.at(0)->statusTip().isEmpty());
        delete bar;
    }

    void enabling()
    {
        GrpScriptList list;
        list.setEnabled(true);
        QCOMPARE(list.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(list.toolBar()->isEnabled());
        // No field has been filled in yet, so no row limits the actions and the whole set is on,
        // separators included.
        for (QAction *a : list.actions())
            QVERIFY(a->isEnabled());
        // enableActions(false) takes away the menu and the toolbar but leaves the widget enabled,
        // so its rows can still be used; setEnabled(false) below disables the widget as well.
        list.enableActions(false);
        QVERIFY(list.isEnabled());
        QCOMPARE(list.contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!list.toolBar()->isEnabled());
        list.setEnabled(false);
        QVERIFY(!list.isEnabled());
        delete list.toolBar();
    }

    void fillRows()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(0));
        // A model (PC 3), a 3D object, a line, an animation, the main group, one of no type and unnamed.
        field->grpScripts.append(group("cloud", QByteArray::fromHex("a003") + QByteArray(1, '\0')));
        field->grpScripts.append(group("obj", QByteArray::fromHex("a1ff") + QByteArray(1, '\0')));
        field->grpScripts.append(group("line", QByteArray::fromHex("d0") + QByteArray(12, '\0') + QByteArray(1, '\0')));
        field->grpScripts.append(group("anim", QByteArray::fromHex("e0000102") + QByteArray(1, '\0')));
        field->grpScripts.append(group("dir", QByteArray::fromHex("4300") + QByteArray(1, '\0')));
        field->grpScripts.append(group(""));
        // Five more groups bring the total to 11, so the last id, 10, has two digits and the
        // padding of the ids can be checked.
        for (int i = 0; i < 5; ++i)
            field->grpScripts.append(group(QStringLiteral("n%1").arg(i)));
        auto list = makeList(field.get());

        QCOMPARE(list->topLevelItemCount(), 11);
        // Padding to three characters keeps number order under a plain text comparison: "  9"
        // comes before " 10", whereas "10" would come before "9".
        QCOMPARE(rowIds(*list),
                 QStringList({"  0", "  1", "  2", "  3", "  4", "  5", "  6", "  7", "  8", "  9", " 10"}));
        const QStringList types{Data::charNames.at(3), "Objet 3D", "Zone", "Animation", "Main", ""};
        const QList<QColor> colours{QColor(0, 102, 204), QColor(0, 102, 204), QColor(0, 204, 102),
                                    QColor(204, 102, 0), QColor(102, 0, 204), QColor(0, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            // The rows are in ascending id order at this point, so the display index i is also the
            // group's id and the expected lists can be indexed with it.
            QCOMPARE(item->text(2), types.at(i));
            QCOMPARE(item->foreground(2).color(), colours.at(i));
            // ItemIsEditable is absent, so the view's own edit triggers cannot open an editor on a
            // row in this state.
            QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        QCOMPARE(list->topLevelItem(5)->text(1), QStringLiteral("Sans nom"));
        QCOMPARE(Data::currentGrpScriptNames.size(), 11);
        QCOMPARE(Data::currentGrpScriptNames.at(0), QStringLiteral("cloud"));
        QCOMPARE(Data::currentGrpScriptNames.at(5), QStringLiteral("Sans nom"));

        // Right after a fill: no current row, nothing selected.
        QCOMPARE(list->selectedID(), -1);
        QVERIFY(list->currentGrpScript() == nullptr);
        QVERIFY(action(*list, 0)->isEnabled());
        QVERIFY(action(*list, 1)->isEnabled());
        // Paste is off because nothing has been copied; the five actions in the loop are off
        // because they need a selected or a current row. Rename and add stay on even without one.
        QVERIFY(!action(*list, 6)->isEnabled());
        for (int p : {2, 4, 5, 8, 9})
            QVERIFY(!action(*list, p)->isEnabled());

        // Ids are read back from column 0 whatever the sort order.
        list->sortByColumn(1, Qt::AscendingOrder);
        list->setCurrentItem(list->findItem(4));
        QCOMPARE(list->selectedID(), 4);
        QCOMPARE(list->currentGrpScript(), field->grpScripts.at(4));
        QCOMPARE(list->findItem(7)->text(0), QStringLiteral("  7"));
        // An id outside 0 to 10 gives null, not the nearest row; 11 is the first one past the end.
        QVERIFY(list->findItem(-1) == nullptr);
        QVERIFY(list->findItem(11) == nullptr);

        // The type follows the init script once the current row is refreshed.
        list->setCurrentItem(list->findItem(10));
        // The edit goes straight to the model, so the row knows nothing of it until
        // refreshCurrentItem() reads the group again. Only the current row is refreshed, which is
        // why row 10 is made current first.
        field->grpScripts.at(10)->getScript(0)->insertCommande(0, QByteArray::fromHex("a005"));
        list->refreshCurrentItem();
        QCOMPARE(list->findItem(10)->text(2), Data::charNames.at(5));
        QCOMPARE(list->findItem(10)->foreground(2).color(), QColor(0, 102, 204));
        QCOMPARE(list->findItem(10)->text(1), QStringLiteral("n4"));
        delete list->toolBar();
    }

    void addLimit()
    {
        // A field takes 255 groups at most, so 254 leaves room for exactly one.
        std::unique_ptr<Field> field(ScriptFixtures::field(254));
        auto list = makeList(field.get());
        QVERIFY(action(*list, 1)->isEnabled());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);
        // The last row, 253, is made current so that the new group goes after it and gets id 254.
        list->scroll(253);
        action(*list, 1)->trigger();
        QCOMPARE(field->grpScripts.size(), 255);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!action(*list, 1)->isEnabled());
        QCOMPARE(list->selectedID(), 254);
        // The add action is off, and the slot refuses as well.
        QMetaObject::invokeMethod(list.get(), "add");
        QCOMPARE(field->grpScripts.size(), 255);
        QCOMPARE(spy.count(), 1);
        delete list->toolBar();
    }

    // Delete, cut and copy depend on whether anything is selected. Up and down depend on where the
    // current row stands, and they also need a selection, as the first row shows.
    void actionStates_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<bool>>("states"); // delete, cut, copy, up, down

        // Row 2 is current and lies in the middle, yet with nothing selected even the two moves
        // are off.
        QTest::newRow("none") << 5 << QList<int>{} << 2 << false << QList<bool>{false, false, false, false, false};
        QTest::newRow("one row") << 1 << QList<int>{0} << 0 << false << QList<bool>{true, true, true, false, false};
        QTest::newRow("top current") << 5 << QList<int>{0, 3} << 0 << false
                                     << QList<bool>{true, true, true, false, true};
        QTest::newRow("bottom current") << 5 << QList<int>{1, 4} << 4 << false
                                        << QList<bool>{true, true, true, true, false};
        QTest::newRow("middle current") << 6 << QList<int>{0, 1, 2, 3} << 3 << false
                                        << QList<bool>{true, true, true, true, true};
        // The selection (1) and the current row (4) differ: the selected row turns delete, cut and
        // copy on, while the current one, being last, turns down off.
        QTest::newRow("current not selected")
            << 5 << QList<int>{1} << 4 << false << QList<bool>{true, true, true, true, false};
        // The moves are switched by displayed position: sorted descending, id 0 is the bottom row,
        // so up is on and down is off.
        QTest::newRow("descending, id 0 at the bottom")
            << 5 << QList<int>{0} << 0 << true << QList<bool>{true, true, true, true, false};
    }

    void actionStates()
    {
        QFETCH(int, groups);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(bool, descending);
        QFETCH(QList<bool>, states);
        std::unique_ptr<Field> field(ScriptFixtures::field(groups));
        auto list = makeList(field.get());
        // Sorting comes before the selection, so that the selection is made on rows already in
        // their final order.
        if (descending)
            list->sortByColumn(0, Qt::DescendingOrder);
        select(*list, selected, current);
        const QList<int> positions{2, 4, 5, 8, 9};
        for (int i = 0; i < positions.size(); ++i)
            QVERIFY2(action(*list, positions.at(i))->isEnabled() == states.at(i), qPrintable(QString::number(i)));
        // selectedID() gives the id of the current row, selected or not: in the "none" case
        // nothing is selected and it still returns 2.
        QCOMPARE(list->selectedID(), current);
        delete list->toolBar();
    }

    // A Ctrl+click, or Ctrl+Space, on the current group. Taken out of a multiple selection, it gives
    // the current row to the nearest group still selected (the one below on a tie), in one notice; the
    // only group selected stays so, unannounced. On another group while one is selected, it adds that
    // one, current, in one notice. F2, "+" and "up" then act on the row current.
    void ctrlClickOnTheCurrentGroup_data()
    {
        // The rows below stream their values from "descending" on, because CtrlToggle::newRow() is
        // handed the key flag and supplies that first column.
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("next");
        for (bool key : {false, true}) {
            // Row 2 leaves the selection {0, 2, 3}. Row 3 is one step away and row 0 two, so 3
            // becomes current.
            CtrlToggle::newRow(key, "the nearest, below")
                << false << QList<int>{0, 2, 3} << 2 << 2 << QList<int>{0, 3} << 3;
            // The distance counts unselected rows as well: from row 4, row 1 is three steps away
            // and row 0 four, so 1 becomes current.
            CtrlToggle::newRow(key, "the nearest, above across unselected rows")
                << false << QList<int>{0, 1, 4} << 4 << 4 << QList<int>{0, 1} << 1;
            CtrlToggle::newRow(key, "a tie") << false << QList<int>{1, 2, 3} << 2 << 2 << QList<int>{1, 3} << 3;
            // "Below" means below on screen. Rows 1 and 3 are equally far from 2, and in
            // descending order the one displayed under 2 is 1, not 3.
            CtrlToggle::newRow(key, "a tie, sorted the other way")
                << true << QList<int>{1, 2, 3} << 2 << 2 << QList<int>{1, 3} << 1;
            CtrlToggle::newRow(key, "the only one selected") << false << QList<int>{2} << 2 << 2 << QList<int>{2} << 2;
            CtrlToggle::newRow(key, "another one, one selected")
                << false << QList<int>{2} << 2 << 4 << QList<int>{2, 4} << 4;
        }
    }
    void ctrlClickOnTheCurrentGroup()
    {
        QFETCH(bool, key);
        QFETCH(bool, descending);
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(int, clicked);
        QFETCH(QList<int>, left);
        QFETCH(int, next);
        // F2, "+" and "up", each on a list of its own.
        for (int command : {0, 1, 8}) {
            // The commands change the groups, so each gets a new field and a new list; otherwise
            // the second would start from the first one's result.
            std::unique_ptr<Field> field(ScriptFixtures::field(5));
            auto list = makeList(field.get());
            // The toggle is sent to a row of a real window, so the window has to be on screen
            // before the row is clicked.
            QVERIFY(QTest::qWaitForWindowExposed(list.get()));
            if (descending)
                list->sortByColumn(0, Qt::DescendingOrder);
            select(*list, selected, current);
            // Created after select(), so it counts only the notices caused by the toggle.
            QSignalSpy notices(list.get(), &QTreeWidget::itemSelectionChanged);
            CtrlToggle::row(list.get(), list->findItem(clicked), key);
            QList<int> ids = list->selectedIDs();
            // selectedIDs() returns the rows in the order they were selected, so they are sorted
            // before being compared with the ascending list.
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, left);
            QCOMPARE(list->selectedID(), next);
            // Only the single selected group leaves the selection as it was, and that case must
            // stay silent; the others give exactly one notice, although both the selection and the
            // current row change.
            QCOMPARE(notices.count(), left == selected ? 0 : 1);

            QStringList expected = names(*field);
            action(*list, command)->trigger();
            // The command must hit the row "next", not the clicked one. With next = 3, F2 renames
            // g3, "+" puts an unnamed group at 4, and "up" swaps g2 and g3. The data never has
            // next = 0, so next - 1 is a valid index.
            if (command == 0) {
                QVERIFY(answerEditor(*list, Qt::Key_Return, QStringLiteral("picked")));
                expected[next] = QStringLiteral("picked");
            } else if (command == 1) {
                QVERIFY(answerEditor(*list, Qt::Key_Escape));
                expected.insert(next + 1, QString());
            } else {
                expected.swapItemsAt(next - 1, next);
            }
            QCOMPARE(names(*field), expected);
            delete list->toolBar();
        }
    }

    void scrollAndIds()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(120));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // A second widget that can hold the focus, needed to tell whether scroll() takes it. The
        // list has the window as parent and is deleted with it.
        auto *other = new QLineEdit(&window);
        auto *list = new GrpScriptList(&window);
        layout->addWidget(other);
        layout->addWidget(list);
        window.show();
        window.activateWindow();
        // hasFocus() is true only in the active window, so the focus checks would fail before
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->setEnabled(true);
        list->fill(field.get());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // The second argument decides whether the list takes the focus; the row is made current
        // and selected either way.
        list->scroll(100, false);
        QCOMPARE(list->selectedID(), 100);
        QCOMPARE(list->selectedIDs(), QList<int>{100});
        QVERIFY(!list->hasFocus());
        list->scroll(9, true);
        QCOMPARE(list->selectedIDs(), QList<int>{9});
        QTRY_VERIFY(list->hasFocus());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // There is no row 500 among the 120, so the call changes nothing: row 9 stays current and
        // the focus is not taken although it was asked for.
        list->scroll(500, true);
        QCOMPARE(list->selectedID(), 9);
        QVERIFY(other->hasFocus());

        // The ids of the selected rows come in the order the rows were selected.
        list->clearSelection();
        list->findItem(5)->setSelected(true);
        list->findItem(2)->setSelected(true);
        QCOMPARE(list->selectedIDs(), QList<int>({5, 2}));
        delete list->toolBar();
    }

    void addAndRename()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(3));
        auto list = makeList(field.get());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);

        // No current row: the new group goes first.
        action(*list, 1)->trigger();
        QCOMPARE(names(*field), QStringList({"", "g0", "g1", "g2"}));
        QVERIFY(field->isModified());
        // The signal is emitted when the group is added, before its name is settled. Committing a
        // name is a second change, which is why the count reaches 2 after Return below.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(list->selectedID(), 0);
        // A new group holds one return in its init and main scripts.
        QCOMPARE(field->grpScripts.at(0)->getScript(0)->toByteArray(), QByteArray(1, '\0'));
        QCOMPARE(field->grpScripts.at(0)->getScript(1)->toByteArray(), QByteArray(1, '\0'));
        QVERIFY(field->grpScripts.at(0)->getScript(2)->isEmpty());

        // The editor is open on the new row: a ten-character name is cut to eight.
        auto *editor = list->findChild<QLineEdit *>();
        QVERIFY(editor != nullptr);
        // The editor offers the placeholder, but the model's name is still empty, as the
        // comparison of names above shows.
        QCOMPARE(editor->text(), QStringLiteral("Sans nom"));
        QVERIFY(answerEditor(*list, Qt::Key_Return, QStringLiteral("abcdefghij")));
        QCOMPARE(field->grpScripts.at(0)->getName(), QStringLiteral("abcdefgh"));
        QCOMPARE(list->findItem(0)->text(1), QStringLiteral("abcdefgh"));
        QCOMPARE(Data::currentGrpScriptNames.at(0), QStringLiteral("abcdefgh"));
        QCOMPARE(spy.count(), 2);

        // With the last group current, the new group is appended; Escape leaves it without a name.
        list->scroll(3);
        action(*list, 1)->trigger();
        QCOMPARE(field->grpScripts.size(), 5);
        QCOMPARE(list->selectedID(), 4);
        QCOMPARE(spy.count(), 3);
        QVERIFY(answerEditor(*list, Qt::Key_Escape));
        QCOMPARE(field->grpScripts.at(4)->getName(), QString());
        // Escape cancels the name only: the group stays, and no further signal comes on top of the
        // one for adding it.
        QCOMPARE(spy.count(), 3);

        // Committing the name already shown stores nothing; the next changed name is stored once.
        list->scroll(1);
        action(*list, 0)->trigger();
        QVERIFY(answerEditor(*list, Qt::Key_Return));
        QCOMPARE(spy.count(), 3);
        action(*list, 0)->trigger();
        QVERIFY(answerEditor(*list, Qt::Key_Return, QStringLiteral("hero")));
        QCOMPARE(field->grpScripts.at(1)->getName(), QStringLiteral("hero"));
        QCOMPARE(spy.count(), 4);

        // An empty name is kept empty and shown as "Sans nom" after the next fill.
        action(*list, 0)->trigger();
        QVERIFY(answerEditor(*list, Qt::Key_Return, QStringLiteral("")));
        QCOMPARE(field->grpScripts.at(1)->getName(), QString());
        QCOMPARE(spy.count(), 5);
        // Called without an argument, fill() rebuilds the rows from the field the list already
        // holds.
        list->fill();
        QCOMPARE(list->findItem(1)->text(1), QStringLiteral("Sans nom"));

        // A double-click on the id or the type opens no editor.
        list->scroll(2);
        QCoreApplication::processEvents();
        QVERIFY(list->findChild<QLineEdit *>() == nullptr);
        // The slot is called directly with an item and a column; columns 0 and 2 must leave the
        // list without an editor, since only column 1 holds the name.
        QMetaObject::invokeMethod(list.get(), "rename", Q_ARG(QTreeWidgetItem *, list->findItem(2)), Q_ARG(int, 0));
        QVERIFY(list->findChild<QLineEdit *>() == nullptr);
        QMetaObject::invokeMethod(list.get(), "rename", Q_ARG(QTreeWidgetItem *, list->findItem(2)), Q_ARG(int, 2));
        QVERIFY(list->findChild<QLineEdit *>() == nullptr);
        delete list->toolBar();
    }

    // The name editor opens with the whole name selected, so that what the user types replaces it.
    void typedNameReplacesTheShownOne_data()
    {
        QTest::addColumn<bool>("byAdd");
        QTest::addColumn<QString>("shown");
        QTest::newRow("after \"+\"") << true << QStringLiteral("Sans nom");
        QTest::newRow("double click on the name") << false << QStringLiteral("g1");
    }
    void typedNameReplacesTheShownOne()
    {
        QFETCH(bool, byAdd);
        QFETCH(QString, shown);
        std::unique_ptr<Field> field(ScriptFixtures::field(3));
        auto list = makeList(field.get());
        // With row 0 current, "+" inserts at id 1, so both cases end up editing row 1 and share
        // the checks that follow.
        list->scroll(0);
        if (byAdd) {
            action(*list, 1)->trigger();
        } else {
            QTreeWidgetItem *item = list->findItem(1);
            // The point lies 4 pixels inside the name column and the row. The section position is
            // used because a click in another column must not open the editor.
            const QPoint at = list->visualItemRect(item).topLeft() +
                              QPoint(list->header()->sectionViewportPosition(1) + 4, 4);
            // As a person's double click comes: press, release, double click, release.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QCOMPARE(list->selectedID(), 1);
        auto *editor = list->findChild<QLineEdit *>();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), shown);
        QCOMPARE(editor->selectedText(), shown);
        // Created once the editor is open, so the signal from adding the group is left out and
        // both cases expect a count of 1.
        QSignalSpy spy(list.get(), &GrpScriptList::changed);
        // Real key presses are needed: setText() would replace the text whatever was selected and
        // prove nothing. answerEditor() then gets no text, so it commits what was typed.
        QTest::keyClicks(editor, QStringLiteral("second"));
        QVERIFY(answerEditor(*list, Qt::Key_Return));
        QCOMPARE(field->grpScripts.at(1)->getName(), QStringLiteral("second"));
        QCOMPARE(list->findItem(1)->text(1), QStringLiteral("second"));
        QCOMPARE(Data::currentGrpScriptNames.at(1), QStringLiteral("second"));
        QCOMPARE(spy.count(), 1);
        delete list->toolBar();
    }

    void moves()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(5));
        auto list = makeList(field.get());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);
        // Kept to show that a move changes the place of the same object in the field, rather than
        // putting a copy there.
        GrpScript *moved = field->grpScripts.at(3);
        list->scroll(3);
        action(*list, 8)->trigger();
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g3", "g2", "g4"}));
        QCOMPARE(field->grpScripts.at(2), moved);
        // The moved group stays current, so its id drops from 3 to 2 and the next command acts on
        // it again.
        QCOMPARE(list->selectedID(), 2);
        QCOMPARE(list->findItem(2)->text(1), QStringLiteral("g3"));
        QCOMPARE(spy.count(), 1);
        action(*list, 9)->trigger();
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g2", "g3", "g4"}));
        QCOMPARE(list->selectedID(), 3);
        QCOMPARE(spy.count(), 2);

        // At an end of the field's groups nothing moves.
        list->scroll(4);
        // The actions are off at the ends, so the slots are invoked by name to check that they
        // refuse on their own.
        QMetaObject::invokeMethod(list.get(), "down");
        list->scroll(0);
        QMetaObject::invokeMethod(list.get(), "up");
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g2", "g3", "g4"}));
        QCOMPARE(spy.count(), 2);
        delete list->toolBar();
    }

    void deletion_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("current");

        // The row current afterwards is the lowest deleted id, or the last row if that id no
        // longer exists. Deleting 5 and 2 gives 2, now held by g3; deleting 6 and 7 leaves ids up
        // to 5 and gives 5; deleting all gives -1. The question is in the singular for one group.
        QTest::newRow("5 and 2") << QList<int>{5, 2} << "Voulez-vous vraiment supprimer les groupes sélectionnés ?"
                                 << QStringList{"g0", "g1", "g3", "g4", "g6", "g7"} << 2;
        QTest::newRow("the last two") << QList<int>{6, 7} << "Voulez-vous vraiment supprimer les groupes sélectionnés ?"
                                      << QStringList{"g0", "g1", "g2", "g3", "g4", "g5"} << 5;
        QTest::newRow("the first") << QList<int>{0} << "Voulez-vous vraiment supprimer le groupe sélectionné ?"
                                   << QStringList{"g1", "g2", "g3", "g4", "g5", "g6", "g7"} << 0;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7}
                             << "Voulez-vous vraiment supprimer les groupes sélectionnés ?" << QStringList{} << -1;
    }

    void deletion()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        QFETCH(int, current);
        std::unique_ptr<Field> field(ScriptFixtures::field(8));
        auto list = makeList(field.get());
        select(*list, selected, selected.first());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);

        {
            // Has to exist before the action is triggered: the question is asked and answered
            // inside trigger(), and the count is read straight after it.
            MessageBoxAnswer answer(QMessageBox::Cancel);
            action(*list, 2)->trigger();
            QCOMPARE(answer.count(), 1);
            QCOMPARE(answer.title(), QStringLiteral("Suppression"));
            QCOMPARE(answer.text(), question);
            QCOMPARE(answer.icon(), QMessageBox::Warning);
        }
        QCOMPARE(field->grpScripts.size(), 8);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!field->isModified());
        // Cancelling keeps the selection too, so the same action can be triggered again below
        // without selecting anew.
        QCOMPARE(list->selectedIDs().size(), selected.size());

        // Whoever shows the groups' scripts hears of it while the groups still exist.
        int groupsWhenEmptied = -1;
        connect(list.get(), &QTreeWidget::itemSelectionChanged, this, [&] {
            if (list->selectedItems().isEmpty() && groupsWhenEmptied == -1)
                groupsWhenEmptied = int(field->grpScripts.size());
        });
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            action(*list, 2)->trigger();
            QCOMPARE(answer.count(), 1);
        }
        QCOMPARE(groupsWhenEmptied, 8);
        QCOMPARE(names(*field), left);
        QCOMPARE(spy.count(), 1);
        QVERIFY(field->isModified());
        QCOMPARE(list->topLevelItemCount(), left.size());
        QCOMPARE(list->selectedID(), current);
        QCOMPARE(Data::currentGrpScriptNames, left);
        delete list->toolBar();
    }

    void deletionKeepsOpcodes()
    {
        // An opcode that names group 4 keeps its number when group 2 goes.
        std::unique_ptr<Field> field(ScriptFixtures::field(6));
        const QByteArray req = QByteArray::fromHex("010422");
        field->grpScripts.at(0)->getScript(1)->insertCommande(0, req);
        auto list = makeList(field.get());
        list->scroll(2);
        MessageBoxAnswer answer(QMessageBox::Yes);
        action(*list, 2)->trigger();
        // The former group 4 now sits at index 3, yet the command's bytes are the same. Deleting a
        // group does not rewrite the scripts of the others.
        QCOMPARE(field->grpScripts.at(0)->getScript(1)->getCommande(0)->toByteArray(), req);
        delete list->toolBar();
    }

    void copyPaste()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(8));
        auto list = makeList(field.get());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);

        // Copied 5 then 2, current row 2: 5 goes to 3, 2 to 4, row 3 becomes current.
        list->clearSelection();
        list->findItem(5)->setSelected(true);
        // The Select flag adds row 2 to the selection; a plain setCurrentItem() would replace it
        // and drop row 5. The selection order 5, 2 is what the copy has to keep.
        list->setCurrentItem(list->findItem(2), 0, QItemSelectionModel::Select);
        QCOMPARE(list->selectedIDs(), QList<int>({5, 2}));
        action(*list, 5)->trigger();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!field->isModified());
        QVERIFY(action(*list, 6)->isEnabled());
        action(*list, 6)->trigger();
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g2", "g5", "g2", "g3", "g4", "g5", "g6", "g7"}));
        // Two groups were inserted before the original g5, which moved from 5 to 7; its copy at 3
        // must hold the same main script.
        QCOMPARE(field->grpScripts.at(3)->getScript(1)->toByteArray(),
                 field->grpScripts.at(7)->getScript(1)->toByteArray());
        QCOMPARE(list->selectedID(), 3);
        QCOMPARE(list->selectedIDs(), QList<int>{3});
        // One signal for the whole paste, however many groups it brings.
        QCOMPARE(spy.count(), 1);
        QVERIFY(field->isModified());

        // Pasting again goes after the new current row.
        action(*list, 6)->trigger();
        // Row 3 was current, so the second pair lands at 4 and 5 and pushes the g2 pasted earlier
        // to 6.
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g2", "g5", "g5", "g2", "g2", "g3", "g4", "g5", "g6", "g7"}));
        QCOMPARE(spy.count(), 2);

        // With the last row current the groups are appended.
        list->scroll(11);
        action(*list, 6)->trigger();
        QCOMPARE(field->grpScripts.size(), 14);
        QCOMPARE(field->grpScripts.at(12)->getName(), QStringLiteral("g5"));
        QCOMPARE(list->selectedID(), 12);
        delete list->toolBar();
    }

    void copiesAreIndependent()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(6));
        auto list = makeList(field.get());
        // Taken before the edit below, as the reference for what the paste must bring back.
        const QByteArray bytes4 = field->grpScripts.at(4)->getScript(1)->toByteArray();
        list->scroll(4);
        action(*list, 5)->trigger();

        // Rename and edit the copied group, then delete it: the paste gives it back as it was.
        field->grpScripts.at(4)->setName(QStringLiteral("other"));
        // Edits the model behind the list's back, after the copy. If the copy shared its scripts
        // with the original, this command would turn up in the pasted group.
        field->grpScripts.at(4)->getScript(1)->insertCommande(0, wait(99));
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            action(*list, 2)->trigger();
        }
        QCOMPARE(field->grpScripts.size(), 5);
        list->scroll(0);
        action(*list, 6)->trigger();
        QCOMPARE(field->grpScripts.at(1)->getName(), QStringLiteral("g4"));
        QCOMPARE(field->grpScripts.at(1)->getScript(1)->toByteArray(), bytes4);
        QCOMPARE(field->grpScripts.at(1)->size(), 33);
        delete list->toolBar();
    }

    void pasteAcrossFields()
    {
        std::unique_ptr<Field> first(ScriptFixtures::field(3, "first"));
        std::unique_ptr<Field> second(ScriptFixtures::field(2, "second"));
        first->grpScripts.append(group(""));
        auto list = makeList(first.get());
        // The first field holds g0, g1, g2 and an unnamed group, so ids 1 and 3 copy g1 and the
        // unnamed one.
        select(*list, {1, 3}, 1);
        action(*list, 5)->trigger();

        // Another field: the copies go after its current row; the unnamed group becomes "Sans nom".
        list->fill(second.get());
        QVERIFY(action(*list, 6)->isEnabled());
        list->scroll(0);
        action(*list, 6)->trigger();
        // The g1 at index 1 and "Sans nom" are the copies, placed after the current row 0; the g1
        // at the end is the second field's own group.
        QCOMPARE(names(*second), QStringList({"g0", "g1", "Sans nom", "g1"}));
        QVERIFY(second->isModified());

        // Back to the first field: pasted there too.
        list->fill(first.get());
        list->scroll(3);
        action(*list, 6)->trigger();
        // The original at index 3 keeps its empty name: the placeholder is given to the copy
        // alone.
        QCOMPARE(names(*first), QStringList({"g0", "g1", "g2", "", "g1", "Sans nom"}));
        delete list->toolBar();
    }

    void copiesOutliveTheirField()
    {
        // Groups read from a file keep the file's bytes: copied, they stay whole when the field they
        // came from is closed, and paste into another field as they were.
        auto first = std::make_unique<Field>(QStringLiteral("first"));
        first->grpScripts.append(group(QStringLiteral("reader"), QByteArray::fromHex("a10100"),
                                       wait(7) + QByteArray::fromHex("400203") + QByteArray(1, '\0'),
                                       {QByteArray::fromHex("8010c80700")}));
        // The expected bytes are taken now because the group is destroyed together with its field
        // before the paste.
        const QByteArray main = first->grpScripts.at(0)->toByteArray(0);
        const QByteArray slot1 = first->grpScripts.at(0)->toByteArray(1);
        std::unique_ptr<Field> second(ScriptFixtures::field(1, "second"));
        auto list = makeList(first.get());
        list->scroll(0);
        action(*list, 5)->trigger();
        // The list must forget the field before the field is destroyed, as it would otherwise keep
        // a pointer to a deleted object. Clearing the rows does not discard the copied groups.
        list->clear();
        first.reset();

        list->fill(second.get());
        list->scroll(0);
        action(*list, 6)->trigger();
        QCOMPARE(names(*second), QStringList({"g0", "reader"}));
        QCOMPARE(second->grpScripts.at(1)->toByteArray(0), main);
        QCOMPARE(second->grpScripts.at(1)->toByteArray(1), slot1);
        // Command 1 follows the wait at 0. Reading it singly shows that the pasted script still
        // splits into the right commands, beyond having the same bytes as a whole.
        QCOMPARE(second->grpScripts.at(1)->getScript(1)->getCommande(1)->toByteArray(), QByteArray::fromHex("400203"));
        delete list->toolBar();
    }

    void pasteLimit()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(253));
        auto list = makeList(field.get());
        // Three copied groups would make 253 + 3 = 256, one over the limit. The paste is refused
        // whole: the size stays 253 instead of being filled up to 255.
        select(*list, {0, 1, 2}, 0);
        action(*list, 5)->trigger();
        QSignalSpy spy(list.get(), &GrpScriptList::changed);
        {
            MessageBoxAnswer answer(QMessageBox::Ok);
            action(*list, 6)->trigger();
            QCOMPARE(answer.count(), 1);
            QCOMPARE(answer.text(),
                     QStringLiteral("Impossible de coller : un écran ne peut pas contenir plus de 255 groupes."));
        }
        QCOMPARE(field->grpScripts.size(), 253);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!field->isModified());

        // Two fit.
        select(*list, {0, 1}, 0);
        action(*list, 5)->trigger();
        action(*list, 6)->trigger();
        QCOMPARE(field->grpScripts.size(), 255);
        QCOMPARE(spy.count(), 1);
        delete list->toolBar();
    }

    void cutPaste()
    {
        std::unique_ptr<Field> field(ScriptFixtures::field(4));
        auto list = makeList(field.get());
        QSignalSpy spy(list.get(), &GrpScriptList::changed);
        select(*list, {1, 2}, 1);
        // Cutting asks no question, unlike deleting. The answer object is there to catch a box if
        // one appears, and the short wait leaves time for a late one; the count is carried out of
        // the block because the object ends with it.
        int boxes = 0;
        {
            MessageBoxAnswer answer(QMessageBox::Yes);
            action(*list, 4)->trigger();
            QTest::qWait(20);
            boxes = answer.count();
        }
        QCOMPARE(boxes, 0);
        QCOMPARE(names(*field), QStringList({"g0", "g3"}));
        QCOMPARE(spy.count(), 1);
        // As after a deletion, the lowest removed id becomes current: 1 and 2 went, so row 1, now
        // g3, is current.
        QCOMPARE(list->selectedID(), 1);
        QCOMPARE(list->copiedGroupCount(), 2);

        list->scroll(0);
        action(*list, 6)->trigger();
        QCOMPARE(names(*field), QStringList({"g0", "g1", "g2", "g3"}));
        // Index 2 holds g2 again, recognised by its main script, a wait of 2 followed by the
        // return.
        QCOMPARE(field->grpScripts.at(2)->getScript(1)->toByteArray(), wait(2) + QByteArray(1, '\0'));

        // Cutting every group: nothing to paste after until a row exists.
        select(*list, {0, 1, 2, 3}, 0);
        action(*list, 4)->trigger();
        QCOMPARE(field->grpScripts.size(), 0);
        // Paste is on because groups are held, but it inserts after the current row, and an empty
        // list has none, so triggering it changes nothing. Adding a group supplies that row.
        QVERIFY(action(*list, 6)->isEnabled());
        QCOMPARE(list->selectedID(), -1);
        action(*list, 6)->trigger();
        QCOMPARE(field->grpScripts.size(), 0);
        action(*list, 1)->trigger();
        QVERIFY(answerEditor(*list, Qt::Key_Escape));
        action(*list, 6)->trigger();
        QCOMPARE(names(*field), QStringList({"", "g0", "g1", "g2", "g3"}));

        // Emptied when the archive closes: the next fill turns paste off.
        list->clear();
        list->clearCopiedGroups();
        list->enableActions(false);
        QCOMPARE(list->copiedGroupCount(), 0);
        list->setEnabled(true);
        // The order counts: setEnabled(true) turns the actions on, and the fill after it finds no
        // copied group and turns paste off again.
        list->fill(field.get());
        QVERIFY(!action(*list, 6)->isEnabled());
        delete list->toolBar();
    }

    void noFieldNoEdit()
    {
        // A cleared list forgets its field: the commands have nothing to act on.
        std::unique_ptr<Field> field(ScriptFixtures::field(3));
        auto list = makeList(field.get());
        list->clear();
        QVERIFY(list->currentField() == nullptr);
        // Turned back on so that the missing field, not a disabled list, is what stops the
        // commands. The slots are then invoked by name, past any action that is off.
        list->setEnabled(true);
        for (const char *slot : {"add", "paste", "up", "down", "copy", "cut"})
            QMetaObject::invokeMethod(list.get(), slot);
        QCOMPARE(field->grpScripts.size(), 3);
        QVERIFY(!field->isModified());
        delete list->toolBar();
    }
};

// Supplies main() with an application object, which the widgets need, and runs the slots. The moc
// output is included below because the class with Q_OBJECT is declared in a source file, not in a
// header.
QTEST_MAIN(tst_GrpScriptList)
#include "tst_GrpScriptList.moc"

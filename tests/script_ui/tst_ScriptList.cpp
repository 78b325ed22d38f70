/*
 * Checks the list widget that shows the scripts of one group: its fixed look, the label and colour
 * of each row, and how the current row follows calls and clicks. Each test builds its own group
 * and list, fills the list and reads the rows back. A change made to the group afterwards shows
 * only once localeRefresh() has run, so the tests edit first, refresh, then compare. Row numbers
 * and getScript() indexes are the same: 0 is Init, 1 is Main and "Script n" is n + 1.
 */
#include "data/Data.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/ScriptList.h"
#include "support/CtrlToggle.h"
#include "support/ScriptFixtures.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class tst_ScriptList : public QObject
{
    Q_OBJECT

private:
    // Colour of a script with no opcode at all.
    static const QColor lightGrey;
    // Colour of a script that has opcodes, none of which has an effect.
    static const QColor darkGrey;

private slots:
    // Qt Test runs this once, before the first test, so the tests all find the lists filled.
    void initTestCase() { Data::fillBuiltInLists(); }

    void construction()
    {
        ScriptList list;
        QCOMPARE(list.minimumWidth(), 88);
        QCOMPARE(list.maximumWidth(), 88);
        QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(list.actions().isEmpty());
        QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list.selectedID(), -1);
        QVERIFY(list.currentScript() == nullptr);
    }

    void newGroup()
    {
        GrpScript grp;
        ScriptList list;
        list.fill(&grp);
        // Init and Main share the number S0, then come scripts 1 to 31: 2 + 31 = 33 rows.
        QCOMPARE(list.count(), 33);
        QCOMPARE(list.item(0)->text(), QStringLiteral("S0 - Init"));
        QCOMPARE(list.item(1)->text(), QStringLiteral("S0 - Main"));
        QCOMPARE(list.item(2)->text(), QStringLiteral("Script 1"));
        QCOMPARE(list.item(8)->text(), QStringLiteral("Script 7"));
        QCOMPARE(list.item(32)->text(), QStringLiteral("Script 31"));
        QCOMPARE(list.item(0)->foreground().color(), darkGrey);
        QCOMPARE(list.item(1)->foreground().color(), darkGrey);
        for (int r = 2; r < 33; ++r)
            QCOMPARE(list.item(r)->foreground().color(), lightGrey);
        // The fill makes no row current.
        QCOMPARE(list.selectedID(), -1);
    }

    void colours()
    {
        // A jump and a return do nothing; anything else makes the script plain.
        std::unique_ptr<GrpScript> grp(
            ScriptFixtures::group("g", QByteArray::fromHex("100000"), ScriptFixtures::wait(1) + QByteArray(1, '\0')));
        ScriptList list;
        list.fill(grp.get());
        QCOMPARE(list.item(0)->foreground().color(), darkGrey);
        QCOMPARE(list.item(1)->foreground().style(), Qt::NoBrush);

        // Each edit moves one row to another state: Init gains a wait and turns plain, Main loses
        // its wait and its return and is empty, Script 1 gets a lone return and turns dark.
        grp->getScript(0)->insertCommande(0, ScriptFixtures::wait(3));
        grp->getScript(1)->delCommandes(0, 2);
        grp->getScript(2)->insertCommande(0, QByteArray(1, '\0'));
        list.localeRefresh();
        QCOMPARE(list.item(0)->foreground().style(), Qt::NoBrush);
        QCOMPARE(list.item(1)->foreground().color(), lightGrey);
        QCOMPARE(list.item(2)->foreground().color(), darkGrey);
    }

    void typeNames()
    {
        // A model group becomes a zone group: the names of scripts 1 to 6 follow.
        std::unique_ptr<GrpScript> grp(ScriptFixtures::group("g", QByteArray::fromHex("a00200")));
        ScriptList list;
        list.fill(grp.get());
        QCOMPARE(list.item(2)->text(), QStringLiteral("S1 - Parler"));
        QCOMPARE(list.item(3)->text(), QStringLiteral("S2 - Toucher"));
        QCOMPARE(list.item(4)->text(), QStringLiteral("Script 3"));
        list.setCurrentRow(5);

        // The kind of group follows from the opcode in Init, so replacing that opcode is enough to
        // change the names.
        grp->getScript(0)->delCommande(0);
        grp->getScript(0)->insertCommande(0, QByteArray::fromHex("d0") + QByteArray(12, '\0'));
        list.localeRefresh();
        const QStringList zone{"S1 - [OK]", "S2 - Bouger", "S3 - Bouger", "S4 - Aller", "S5 - Aller 1x", "S6 - Partir"};
        for (int i = 0; i < zone.size(); ++i)
            QCOMPARE(list.item(2 + i)->text(), zone.at(i));
        QCOMPARE(list.item(8)->text(), QStringLiteral("Script 7"));
        // The refresh rewrites the labels and must keep the row chosen before it.
        QCOMPARE(list.selectedID(), 5);
    }

    void currentAndScroll()
    {
        // Declared before the window, so it is destroyed after the list that still refers to it.
        std::unique_ptr<GrpScript> grp(ScriptFixtures::group("g"));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *list = new ScriptList(&window);
        layout->addWidget(other);
        layout->addWidget(list);
        window.show();
        window.activateWindow();
        // hasFocus() is true only in an active window, so being exposed would not be enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->fill(grp.get());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        // The second argument decides whether the list takes the keyboard focus; with false the
        // line edit keeps it.
        list->scroll(20, false);
        QCOMPARE(list->selectedID(), 20);
        QCOMPARE(list->currentScript(), grp->getScript(20));
        QCOMPARE(list->selectedItems().size(), 1);
        QVERIFY(other->hasFocus());
        list->scroll(3, true);
        QCOMPARE(list->currentScript(), grp->getScript(3));
        QTRY_VERIFY(list->hasFocus());
        // Rows end at 32, so 40 is out of range and leaves row 3 current.
        list->scroll(40, true);
        QCOMPARE(list->selectedID(), 3);

        // A fill with null lists the same group again.
        list->fill();
        QCOMPARE(list->count(), 33);

        // Cleared, the list forgets the group.
        list->clear();
        QCOMPARE(list->selectedID(), -1);
        QVERIFY(list->currentScript() == nullptr);
        // With the group forgotten, neither call has anything to list, and the count stays 0.
        list->localeRefresh();
        list->fill();
        QCOMPARE(list->count(), 0);
    }

    // A Ctrl+click, or Ctrl+Space, on the current script leaves it highlighted, as every other click
    // does, unannounced: it is the script that the opcode pane shows and the search starts from.
    void ctrlClickKeepsTheCurrentScriptHighlighted_data() { CtrlToggle::addRows(); }
    void ctrlClickKeepsTheCurrentScriptHighlighted()
    {
        QFETCH(bool, key);
        std::unique_ptr<GrpScript> grp(ScriptFixtures::group("g"));
        ScriptList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.fill(grp.get());
        list.setCurrentRow(2);
        QListWidgetItem *clicked = list.currentItem();
        // Created after setCurrentRow(), whose own selection change would otherwise be counted. In
        // single selection Qt lets Ctrl deselect the current item, which is what must not happen
        // here.
        QSignalSpy selection(&list, &QListWidget::itemSelectionChanged);
        CtrlToggle::currentRow(&list, key);
        QCOMPARE(list.currentItem(), clicked);
        QCOMPARE(list.selectedItems(), QList<QListWidgetItem *>{clicked});
        QCOMPARE(selection.count(), 0);
        QCOMPARE(list.selectedID(), 2);
        QCOMPARE(list.currentScript(), grp->getScript(2));
    }
};

const QColor tst_ScriptList::lightGrey(204, 204, 204);
const QColor tst_ScriptList::darkGrey(102, 102, 102);

// Supplies a main() with a QApplication, which widgets need. The .moc include is there because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_ScriptList)
#include "tst_ScriptList.moc"

#pragma once

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QList>
#include <QStringList>
#include <QtTest>

// What the tests of the group list and the opcode list share: both lists find a row by its id and
// offer the same ten edit actions.
namespace EditListChecks {

// Makes the row of `current` the current one without selecting it, then selects exactly the rows of `ids`.
template <class List> void select(List &list, const QList<int> &ids, int current)
{
    list.clearSelection();
    list.setCurrentItem(list.findItem(current), 0, QItemSelectionModel::NoUpdate);
    for (int id : ids)
        list.findItem(id)->setSelected(true);
}

// The ten actions as a list builds them: separators at 3 and 7, these texts and shortcuts, every one
// off, and each shortcut working in the list and its children. The caller returns when
// QTest::currentTestFailed() tells it one check failed.
inline void compareEditActions(const QList<QAction *> &actions, const QStringList &texts,
                               const QList<QKeySequence> &keys)
{
    QCOMPARE(actions.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(actions.at(i)->isSeparator(), i == 3 || i == 7);
        QCOMPARE(actions.at(i)->text(), texts.at(i));
        QCOMPARE(actions.at(i)->shortcut(), keys.at(i));
        QVERIFY(!actions.at(i)->isEnabled());
        if (!actions.at(i)->isSeparator())
            QCOMPARE(actions.at(i)->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }
}

} // namespace EditListChecks

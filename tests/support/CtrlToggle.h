#pragma once

// For widget tests only (it needs QtWidgets): the two ways a person toggles the highlight of a list's
// current row, a Ctrl+click on it and a Ctrl+Space, and of another row of a tree.

#include <QAbstractItemView>
#include <QTest>
#include <QTreeWidget>

namespace CtrlToggle {

inline const char *wayName(bool key)
{
    return key ? "Ctrl+Space" : "Ctrl+click";
}

// The column "key" of a test table, with its two rows: a Ctrl+click, then a Ctrl+Space.
inline void addRows()
{
    QTest::addColumn<bool>("key");
    for (bool key : {false, true})
        QTest::newRow(wayName(key)) << key;
}

// In a table whose first column is "key", followed by columns of its own: the row `name` for one way,
// its other cells streamed after it.
inline QTestData &newRow(bool key, const char *name)
{
    return QTest::addRow("%s, %s", wayName(key), name) << key;
}

// A Ctrl+Space to `list` when `key`, else a Ctrl+click on its current row. The click, and the release
// of Ctrl that ends a key click, leave Ctrl reported as held: a release without it follows, or a row
// selected in code afterwards would toggle in a list that selects several.
inline void currentRow(QAbstractItemView *list, bool key)
{
    if (key)
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(list->currentIndex()).center());
    QTest::keyRelease(list, Qt::Key_Control);
}

// As currentRow(), on the row `item` of `tree`: the Ctrl+click is on it, and the Ctrl+Space comes once
// Ctrl+Down or Ctrl+Up have brought the current row there, which leaves the highlight as it was.
inline void row(QTreeWidget *tree, QTreeWidgetItem *item, bool key)
{
    if (key) {
        const Qt::Key way =
            tree->visualItemRect(item).top() > tree->visualRect(tree->currentIndex()).top() ? Qt::Key_Down : Qt::Key_Up;
        for (int i = 0; i < 100 && tree->currentItem() != item; ++i)
            QTest::keyClick(tree, way, Qt::ControlModifier);
        QTest::keyClick(tree, Qt::Key_Space, Qt::ControlModifier);
    } else {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualItemRect(item).center());
    }
    QTest::keyRelease(tree, Qt::Key_Control);
}

} // namespace CtrlToggle

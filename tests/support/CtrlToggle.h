#pragma once

// For widget tests only (it needs QtWidgets): the two ways a person toggles the highlight of a list's
// current row, a Ctrl+click on it and a Ctrl+Space.

#include <QAbstractItemView>
#include <QTest>

namespace CtrlToggle {

// The column "key" of a test table, with its two rows: a Ctrl+click, then a Ctrl+Space.
inline void addRows()
{
    QTest::addColumn<bool>("key");
    QTest::newRow("Ctrl+click") << false;
    QTest::newRow("Ctrl+Space") << true;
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

} // namespace CtrlToggle

#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QObject>

// Highlights the current row of `list` alone.
inline void highlightCurrent(QAbstractItemView *list)
{
    const QModelIndex current = list->currentIndex();
    if (current.isValid())
        list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Keeps the current row of a single-selection `list` highlighted: a Ctrl+click (or Ctrl+Space) on it
// would take its highlight away while what the list's window shows and acts on is still that row.
// For lists whose listeners follow the current row, not the selection.
template <class List> void keepCurrentHighlighted(List *list)
{
    QObject::connect(list, &List::itemSelectionChanged, list, [list] { highlightCurrent(list); });
}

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

// For a tree widget that highlights several rows and acts on its current one, through its
// selectionCommand(): `command`, what a click or key asks of the highlight of `index`, unless it would
// take the highlight off the only row highlighted, which a Ctrl+click (or Ctrl+Space) on it would do
// while the list still acts on that row. That row then stays highlighted, unannounced.
template <class List>
QItemSelectionModel::SelectionFlags sparingTheOnlyHighlight(const List *list, const QModelIndex &index,
                                                            QItemSelectionModel::SelectionFlags command)
{
    if ((command & (QItemSelectionModel::Toggle | QItemSelectionModel::Deselect)) &&
        list->selectionModel()->isSelected(index) && list->selectedItems().size() == 1)
        return QItemSelectionModel::NoUpdate;
    return command;
}

namespace ListHighlight {

// The row shown right after `index` in a tree whose blocks are all open: its first nested row, else
// the next row at its own level or at the level of one of its parents.
inline QModelIndex rowAfter(const QModelIndex &index)
{
    const QAbstractItemModel *model = index.model();
    if (model->rowCount(index) > 0)
        return model->index(0, 0, index);
    for (QModelIndex at = index; at.isValid(); at = at.parent()) {
        const QModelIndex next = at.siblingAtRow(at.row() + 1);
        if (next.isValid())
            return next;
    }
    return QModelIndex();
}

// The row shown right before `index` in a tree whose blocks are all open.
inline QModelIndex rowBefore(const QModelIndex &index)
{
    if (index.row() == 0)
        return index.parent();
    const QAbstractItemModel *model = index.model();
    QModelIndex at = index.siblingAtRow(index.row() - 1);
    while (model->rowCount(at) > 0)
        at = model->index(model->rowCount(at) - 1, 0, at);
    return at;
}

} // namespace ListHighlight

// For a list that highlights several rows and acts on its current one, from its selectionChanged():
// when `deselected` took the current row out of the highlight (a Ctrl+click or Ctrl+Space on it), the
// list would still act on a row that nothing highlights, so the current row moves, highlighting
// nothing more, to the nearest row still highlighted, the one below on a tie, nested rows counted in
// the order they are shown. The view hears of a change before its item signals go out, so whoever
// follows itemSelectionChanged finds the new current row, once.
inline void followHighlight(QAbstractItemView *list, const QItemSelection &deselected)
{
    const QModelIndex current = list->currentIndex();
    QItemSelectionModel *selection = list->selectionModel();
    if (!current.isValid() || !deselected.contains(current) || selection->isSelected(current))
        return;
    // Step by step both ways at once; each way ends at its end of the tree.
    QModelIndex below = current.siblingAtColumn(0), above = below;
    while (below.isValid() || above.isValid()) {
        if (below.isValid())
            below = ListHighlight::rowAfter(below);
        if (above.isValid())
            above = ListHighlight::rowBefore(above);
        for (const QModelIndex &row : {below, above}) {
            if (row.isValid() && selection->isSelected(row)) {
                selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
                return;
            }
        }
    }
}

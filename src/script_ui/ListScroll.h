#pragma once

#include <QAbstractItemView>

// Makes `item` the current row of `view`, scrolled to the top, and gives the view the focus when
// asked: how the group, script and opcode lists bring a row into sight. A null item does nothing.
template<class View, class Item>
void showRowAtTop(View *view, Item *item, bool focus)
{
    if (item == nullptr)
        return;
    view->setCurrentItem(item);
    // The row's slots may let events run (a group's model loading) that fill the view anew: `item`
    // may be gone, so the row scrolled to is the one current now.
    if (Item *current = view->currentItem())
        view->scrollToItem(current, QAbstractItemView::PositionAtTop);
    if (focus)
        view->setFocus(Qt::OtherFocusReason);
}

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
    view->scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (focus)
        view->setFocus(Qt::OtherFocusReason);
}

/*
 * Shows the scripts of one group as list rows, where the row number is the script's number in the
 * group. fill() builds the rows and remembers the group, which localeRefresh() and currentScript()
 * then read through a plain pointer that the list does not own. clear() must therefore be called
 * before that group is destroyed.
 */
#include "script_ui/ScriptList.h"
#include "script_ui/ListScroll.h"

#include "model/GrpScript.h"
#include "model/Script.h"

#include <QBrush>
#include <QColor>

ScriptList::ScriptList(QWidget *parent) : QListWidget(parent)
{
    setFixedWidth(88);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

ScriptList::~ScriptList() = default;

// `resetOthers` gives ordinary scripts the default colour back. A new row has it already, but a
// reused row may still be grey from when its script was empty.
void ScriptList::setRowColor(QListWidgetItem *item, const Script *script, bool resetOthers)
{
    if (script == nullptr || script->isEmpty())
        item->setForeground(QBrush(QColor(204, 204, 204)));
    else if (script->isVoid())
        item->setForeground(QBrush(QColor(102, 102, 102)));
    else if (resetOthers)
        item->setForeground(QBrush());
}

void ScriptList::fill(GrpScript *grpScript)
{
    if (grpScript != nullptr)
        this->grpScript = grpScript;
    // The base class's clear(), since this class's own would also forget the group just set.
    QListWidget::clear();
    if (this->grpScript == nullptr)
        return;
    const int n = this->grpScript->size();
    for (int r = 0; r < n; ++r) {
        auto *item = new QListWidgetItem(this->grpScript->getScriptName(quint8(r)), this);
        setRowColor(item, this->grpScript->getScript(quint8(r)), false);
    }
}

void ScriptList::clear()
{
    QListWidget::clear();
    grpScript = nullptr;
}

void ScriptList::localeRefresh()
{
    if (grpScript == nullptr)
        return;
    // Rows are rewritten in place, neither added nor removed, so the current row stays; the
    // smaller count keeps both lookups in range.
    const int n = qMin(grpScript->size(), count());
    for (int r = 0; r < n; ++r) {
        QListWidgetItem *row = item(r);
        row->setText(grpScript->getScriptName(quint8(r)));
        setRowColor(row, grpScript->getScript(quint8(r)), true);
    }
}

int ScriptList::selectedID() const
{
    const QListWidgetItem *current = currentItem();
    return current == nullptr ? -1 : row(current);
}

Script *ScriptList::currentScript() const
{
    const int id = selectedID();
    if (id == -1 || grpScript == nullptr)
        return nullptr;
    return grpScript->getScript(quint8(id));
}

QItemSelectionModel::SelectionFlags ScriptList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // A Ctrl+click (or Ctrl+Space) on the current script would take its highlight away while the
    // search starts from it and the opcode pane, which follows the highlight, would empty: it stays
    // highlighted, as through any other click, and the pane is not filled anew.
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    return command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : command;
}

void ScriptList::scroll(int row, bool focus)
{
    // A row out of range, such as -1, has no item: nothing scrolls and the focus stays where it
    // is.
    showRowAtTop(this, item(row), focus);
}

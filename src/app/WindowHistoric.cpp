// The main window's undo and redo history of the edits made in the opcode list.

#include "app/Window.h"
#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"

#include <QAction>
#include <QTreeWidget>

namespace {

// Indexes strictly ascending, none negative.
bool ascending(const QList<int> &ids)
{
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i) < 0 || (i > 0 && ids.at(i) <= ids.at(i - 1)))
            return false;
    }
    return true;
}

// Takes the opcodes at `ids` out of the script, the last first, putting their bytes in front of
// `data`. A refused removal puts back what was taken: the script is as before, and false is returned.
bool removeAt(Script *script, const QList<int> &ids, QList<QByteArray> &data)
{
    if (!ascending(ids) || ids.last() >= script->size())
        return false;
    QList<QByteArray> taken;
    for (int i = int(ids.size()) - 1; i >= 0; --i) {
        const QByteArray bytes = script->getCommande(quint16(ids.at(i)))->toByteArray();
        if (script->delCommande(quint16(ids.at(i))) != Script::EditOk) {
            for (int j = i + 1; j < ids.size(); ++j)
                script->insertCommande(ids.at(j), taken.at(j - i - 1));
            return false;
        }
        taken.prepend(bytes);
    }
    data = taken + data;
    return true;
}

// Puts the first entries of `data` back at `ids`, the first first, then empties `data`. A refused
// insertion takes out what was put: the script is as before, and false is returned.
bool insertAt(Script *script, const QList<int> &ids, QList<QByteArray> &data)
{
    if (!ascending(ids) || data.size() < ids.size())
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i) > script->size() || script->insertCommande(ids.at(i), data.at(i)) != Script::EditOk) {
            for (int j = i - 1; j >= 0; --j)
                script->delCommande(quint16(ids.at(j)));
            return false;
        }
    }
    data.clear();
    return true;
}

// Applies `historic` to its script, backwards for an undo. False, with the script unchanged, when
// the record does not fit the script.
bool apply(Script *script, Historic &historic, bool undo)
{
    const int n = historic.commandeIDs.first();
    switch (historic.type) {
    case Historic::Insertion:
        return undo ? removeAt(script, historic.commandeIDs, historic.data)
                    : insertAt(script, historic.commandeIDs, historic.data);
    case Historic::Deletion:
        return undo ? insertAt(script, historic.commandeIDs, historic.data)
                    : removeAt(script, historic.commandeIDs, historic.data);
    case Historic::Modification: {
        if (n < 0 || n >= script->size() || historic.data.isEmpty())
            return false;
        const QByteArray current = script->getCommande(quint16(n))->toByteArray();
        if (script->setCommande(n, historic.data.first()) != Script::EditOk)
            return false;
        historic.data.first() = current;
        return true;
    }
    // Undoing and redoing a move exchange the same two neighbours again; a refused move changes
    // nothing and the record still passes to the other stack.
    case Historic::MoveUp:
        script->moveCommande(n - 1, true);
        return true;
    case Historic::MoveDown:
        script->moveCommande(n + 1, false);
        return true;
    default:
        return false;
    }
}

} // namespace

void Window::changeHistoric(Historic historic)
{
    actionUndo->setEnabled(true);
    actionRedo->setEnabled(false);
    // The script shown is the one just edited.
    const QList<QTreeWidgetItem *> selected = fieldList->selectedItems();
    historic.fileID = selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
    historic.grpScriptID = grpScriptList->selectedID();
    historic.scriptID = scriptList->selectedID();
    undoStack.append(historic);
    redoStack.clear();
}

void Window::undo()
{
    replayHistoric(undoStack, redoStack, true);
}

void Window::redo()
{
    replayHistoric(redoStack, undoStack, false);
}

void Window::replayHistoric(QList<Historic> &from, QList<Historic> &to, bool undo)
{
    if (from.isEmpty() || busy)
        return;
    Historic historic = from.takeLast();
    updateHistoricActions();
    commandeList->setFocus(Qt::OtherFocusReason);

    // Records address their script by position: one that no longer names a script, or whose opcode
    // indexes do not fit it, is dropped.
    QTreeWidgetItem *item = itemOf(historic.fileID);
    Field *recordField = item && fieldArchive ? fieldArchive->field(historic.fileID, true) : nullptr;
    if (!recordField || historic.grpScriptID < 0 || historic.grpScriptID >= recordField->grpScripts.size() ||
        historic.commandeIDs.isEmpty())
        return;
    GrpScript *grpScript = recordField->grpScripts.at(historic.grpScriptID);
    Script *script = historic.scriptID >= 0 && historic.scriptID < grpScript->size()
                         ? grpScript->getScript(quint8(historic.scriptID))
                         : nullptr;
    if (!script)
        return;

    // The opcode list lets go of the script's opcodes before they change.
    if (commandeList->currentScript() == script) {
        commandeList->saveExpandedItems();
        commandeList->clear();
    }
    if (!apply(script, historic, undo)) {
        afficherScripts();
        return;
    }
    to.append(historic);
    updateHistoricActions();

    // The field marked is the record's own: it becomes the one shown first.
    if (recordField != field)
        fieldList->setCurrentItem(item);
    activerSave(true);
    afficherScripts();
    int view = historic.commandeIDs.first();
    if (!undo && historic.type == Historic::MoveUp)
        --view;
    else if (!undo && historic.type == Historic::MoveDown)
        ++view;
    gotoCommande(historic.fileID, historic.grpScriptID, historic.scriptID, view);
    refresh();
}

void Window::forgetHistoric(int fileID)
{
    for (QList<Historic> *stack : {&undoStack, &redoStack}) {
        for (int i = int(stack->size()) - 1; i >= 0; --i) {
            if (stack->at(i).fileID == fileID)
                stack->removeAt(i);
        }
    }
    updateHistoricActions();
}

void Window::updateHistoricActions()
{
    actionUndo->setEnabled(!undoStack.isEmpty());
    actionRedo->setEnabled(!redoStack.isEmpty());
}

/*
 * Shows a script as a tree of commands and carries out the edits made on it: modify, add, delete,
 * cut, copy, paste and move. A row is tied to its command by the index kept as text in hidden
 * column 1, so the rows go stale as soon as the script changes. The edits therefore share one
 * order: save the expanded rows, change the script, rebuild the tree with fill(), scroll to the
 * result, then emit changed and historicChanged. Copied commands are kept as raw bytes, apart from
 * the text put on the system clipboard.
 */
#include "script_ui/CommandeList.h"
#include "script_ui/ListScroll.h"

#include "model/Commande.h"
#include "script_ui/ListEditActions.h"
#include "script_ui/ListHighlight.h"
#include "script_ui/OpcodeTreeFiller.h"
#include "script_ui/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMessageBox>
#include <QSet>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <algorithm>

// The images live in a static library, whose registration the linker would otherwise drop.
static void initListResources()
{
    Q_INIT_RESOURCE(resources);
}

CommandeList::CommandeList(QWidget *parent) : QTreeWidget(parent)
{
    initListResources();
    setColumnCount(2);
    setHeaderLabels({tr("Action")});
    // Column 1 holds the command's index in the script. It is hidden, but selection, search and
    // refresh all read it.
    hideColumn(1);
    setAutoScroll(false);
    setIconSize(QSize(26, 11));
    setAlternatingRowColors(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    scriptToolbar = new QToolBar(tr("Édition du &script"));
    scriptToolbar->setFloatable(false);
    scriptToolbar->setAllowedAreas(Qt::NoToolBarArea);
    scriptToolbar->setMovable(false);
    ListEditActions::Texts texts;
    texts.first = tr("Modifier");
    texts.firstShortcut = QKeySequence(Qt::Key_Return);
    texts.add = tr("Ajouter");
    texts.del = tr("Supprimer");
    texts.cut = tr("Couper");
    texts.copy = tr("Copier");
    texts.paste = tr("Coller");
    texts.up = tr("Déplacer vers le haut");
    texts.down = tr("Déplacer vers le bas");
    texts.addTip = tr("Ajouter une commande");
    texts.delTip = tr("Supprimer une commande");
    texts.upTip = tr("Monter une commande");
    texts.downTip = tr("Descendre une commande");
    // Must come before the connections below, because actionAt looks the actions up by position on
    // this widget.
    ListEditActions::addTo(this, scriptToolbar, texts);
    QAction *expandAction = new QAction(tr("Étendre l'arbre"), this);
    scriptToolbar->addSeparator();
    scriptToolbar->addAction(expandAction);

    connect(actionAt(ListEditActions::First), &QAction::triggered, this, qOverload<>(&CommandeList::edit));
    connect(actionAt(ListEditActions::Add), &QAction::triggered, this, &CommandeList::add);
    // True asks for confirmation first; cut() calls del(false) instead, which does not ask.
    connect(actionAt(ListEditActions::Del), &QAction::triggered, this, [this] { del(true); });
    connect(actionAt(ListEditActions::Cut), &QAction::triggered, this, &CommandeList::cut);
    connect(actionAt(ListEditActions::Copy), &QAction::triggered, this, &CommandeList::copy);
    connect(actionAt(ListEditActions::Paste), &QAction::triggered, this, &CommandeList::paste);
    connect(actionAt(ListEditActions::Up), &QAction::triggered, this, &CommandeList::up);
    connect(actionAt(ListEditActions::Down), &QAction::triggered, this, &CommandeList::down);
    connect(expandAction, &QAction::triggered, this, &QTreeView::expandAll);

    enableActions(false);
}

CommandeList::~CommandeList() = default;

QAction *CommandeList::actionAt(int position) const
{
    return ListEditActions::at(this, position);
}

bool CommandeList::scriptShown() const
{
    // An empty script still shows its notice line: no line at all means no script.
    return script != nullptr && topLevelItemCount() > 0;
}

void CommandeList::enableActions(bool enabled)
{
    ListEditActions::enable(this, scriptToolbar, enabled);
}

// The toolbar is enabled separately from the tree. QWidget::setEnabled is not virtual, so a call
// through a QWidget pointer would bypass this method and leave the toolbar as it was.
void CommandeList::setEnabled(bool enabled)
{
    scriptToolbar->setEnabled(enabled);
    QWidget::setEnabled(enabled);
    enableActions(enabled);
}

// A null argument redraws the current script, as the editing methods do after a change. They save
// the expanded rows themselves beforehand, since by now the old rows' indexes no longer match the
// script.
void CommandeList::fill(Script *script)
{
    if (script != nullptr) {
        // Has to precede the assignment: it looks up the old rows' indexes in the script they were
        // built from.
        saveExpandedItems();
        this->script = script;
    }
    savedBackground = QBrush();
    // The base class version is named because this class's own clear() would also drop the script
    // about to be shown.
    QTreeWidget::clear();
    // Lifts the minimum set by an earlier fill, so that the column can shrink to its new contents
    // before it is measured below.
    header()->setMinimumSectionSize(0);

    if (this->script == nullptr) {
        updateActions();
        return;
    }
    if (this->script->isEmpty()) {
        // The notice leaves column 1 empty and has no item flags, so it cannot be selected and
        // selectedID() does not take it for a command.
        auto *notice = new QTreeWidgetItem(
            this, {tr("Si ce script est exécuté,\n considérez que c'est le dernier script non vide qui est exécuté")},
            0);
        notice->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation));
        notice->setFlags(Qt::NoItemFlags);
    } else {
        OpcodeTreeFiller::fill(*this->script, this);
    }
    scrollToTop();
    // Widens a short column to nearly the whole view: with a view of 300 and contents of 180 the
    // minimum becomes 298. Longer contents keep their own width.
    if (header()->sectionSize(0) < width())
        header()->setMinimumSectionSize(qMax(0, width() - 2));

    // Add and Paste depend on the script and on the copied commands, not on the selection, so
    // updateActions() leaves them alone.
    actionAt(ListEditActions::Add)->setEnabled(true);
    actionAt(ListEditActions::Paste)->setEnabled(!copiedCommandes.isEmpty());
    updateActions();

    // fill() runs many times on the same widget. Without the disconnects the connections would
    // pile up, and one double click would open the editor repeatedly.
    disconnect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&CommandeList::edit));
    connect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&CommandeList::edit));
    disconnect(this, &QTreeWidget::itemSelectionChanged, this, &CommandeList::itemSelected);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CommandeList::itemSelected);
    disconnect(this, &QTreeWidget::currentItemChanged, this, &CommandeList::evidence);
    connect(this, &QTreeWidget::currentItemChanged, this, &CommandeList::evidence);
}

// Forgets the script as well as the rows, without deleting it and without saving which rows were
// expanded. Until the next fill() with a script, the editing methods return early.
void CommandeList::clear()
{
    QTreeWidget::clear();
    script = nullptr;
}

// Rewrites the labels in place, nested rows included, so selection, expansion and scroll position
// survive where a fill() would rebuild the rows.
void CommandeList::refreshTexts()
{
    if (script == nullptr)
        return;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem *item = *it;
        // The notice of an empty script names no opcode.
        if (item->text(1).isEmpty())
            continue;
        if (const Commande *commande = script->getCommande(quint16(item->text(1).toInt())))
            item->setText(0, commande->toString());
    }
}

// Tints the current row. One saved brush is enough as one row is current at a time, but the
// previous row must get its brush back before the new row's brush overwrites it.
void CommandeList::evidence(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (previous != nullptr)
        previous->setBackground(0, savedBackground);
    if (current != nullptr) {
        savedBackground = current->background(0);
        current->setBackground(0, QBrush(QColor(196, 196, 255)));
    }
}

// Hands the script its expanded top-level commands as pointers rather than indexes, so the list
// still fits after commands move. Call it while rows and script agree. With no rows it returns
// early and keeps the list saved before.
void CommandeList::saveExpandedItems()
{
    if (script == nullptr || topLevelItemCount() == 0)
        return;
    QList<Commande *> expanded;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        if (!item->isExpanded())
            continue;
        Commande *commande = script->getCommande(quint16(item->text(1).toInt()));
        if (commande != nullptr)
            expanded.append(commande);
    }
    script->setExpandedItems(expanded);
}

// Matches the index as text in column 1 at all depths; exact matching keeps 1 from finding 10.
// Returns null when no row has that index.
QTreeWidgetItem *CommandeList::findItem(int commandeID) const
{
    const QList<QTreeWidgetItem *> found =
        findItems(QStringLiteral("%1").arg(commandeID), Qt::MatchExactly | Qt::MatchRecursive, 1);
    return found.isEmpty() ? nullptr : found.first();
}

void CommandeList::scroll(int commandeID, bool focus)
{
    showRowAtTop(this, findItem(commandeID), focus);
}

// Sorted by index because selectedItems() promises no order, while del() needs neighbours side by
// side to find its runs.
QList<int> CommandeList::selectedIDs() const
{
    QList<int> ids;
    for (const QTreeWidgetItem *item : selectedItems())
        ids.append(item->text(1).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The index of the current row, which in a multiple selection is just one of the selected ones.
// Returns -1 without a current row or on the notice of an empty script.
int CommandeList::selectedID() const
{
    const QTreeWidgetItem *item = currentItem();
    if (item == nullptr || item->text(1).isEmpty())
        return -1;
    return item->text(1).toInt();
}

// Gives 0 when there is no current command or no script.
int CommandeList::selectedOpcode() const
{
    const int id = selectedID();
    if (id == -1 || script == nullptr)
        return 0;
    const Commande *commande = script->getCommande(quint16(id));
    return commande == nullptr ? 0 : commande->getOpcode();
}

// Up is off when the current row is the first top-level one. Down has no such test for the end:
// when moveCommande declines, move() changes nothing.
void CommandeList::updateActions()
{
    const bool selection = !selectedItems().isEmpty() && script != nullptr;
    actionAt(ListEditActions::First)->setEnabled(selection);
    // Reads the script after selection, which is false for a null script, so && keeps the null
    // pointer from being used.
    actionAt(ListEditActions::Del)->setEnabled(selection && !script->isEmpty());
    actionAt(ListEditActions::Cut)->setEnabled(selection);
    actionAt(ListEditActions::Copy)->setEnabled(selection);
    actionAt(ListEditActions::Up)->setEnabled(selection && currentItem() != topLevelItem(0));
    actionAt(ListEditActions::Down)->setEnabled(selection);
}

void CommandeList::itemSelected()
{
    updateActions();
}

QItemSelectionModel::SelectionFlags CommandeList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // The only opcode highlighted stays so through a Ctrl+click (or Ctrl+Space) on it: modify, delete,
    // move and the search still act on it, and their buttons would grey.
    return sparingTheOnlyHighlight(this, index, QTreeWidget::selectionCommand(index, event));
}

void CommandeList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeWidget::selectionChanged(selected, deselected);
    // The current opcode taken out of a multiple selection: modify, move, paste and the search act on
    // the nearest one still highlighted instead.
    followHighlight(this, deselected);
}

// Tells listeners what is needed to reverse an edit. The bytes matter where the script no longer
// has them: the old ones for a modification, the removed ones for a deletion. Insertions and moves
// are described by their indexes.
void CommandeList::emitHistoric(int type, const QList<int> &commandeIDs, const QList<QByteArray> &data)
{
    Historic historic;
    historic.type = type;
    historic.commandeIDs = commandeIDs;
    historic.data = data;
    emit historicChanged(historic);
}

void CommandeList::emitHistoric(int type, int commandeID, const QByteArray &data)
{
    emitHistoric(type, QList<int>{commandeID}, QList<QByteArray>{data});
}

void CommandeList::editRefused(Script::EditResult result)
{
    QString reason;
    switch (result) {
    case Script::EditScriptTooLong:
        reason = tr("le script dépasserait 65535 octets.");
        break;
    case Script::EditJumpOutOfRange:
        reason = tr("un saut ne pourrait plus atteindre sa destination.");
        break;
    default:
        reason = tr("commande invalide.");
        break;
    }
    QMessageBox::warning(this, tr("Erreur"), tr("Le script n'a pas été modifié : %1").arg(reason));
}

void CommandeList::edit()
{
    openScriptEditor(true);
}

void CommandeList::edit(QTreeWidgetItem *, int)
{
    openScriptEditor(true);
}

void CommandeList::add()
{
    openScriptEditor(false);
}

// Serves both modify and add. The dialog is given the script itself, so whatever is needed from
// the old state is taken before it opens.
void CommandeList::openScriptEditor(bool modify)
{
    if (!scriptShown())
        return;
    int commandeID = selectedID();
    // With no current command there is nothing to modify, so the request turns into an insertion.
    if (commandeID == -1) {
        commandeID = 0;
        modify = false;
    }
    const bool wasEmpty = script->isEmpty();
    QByteArray oldBytes;
    saveExpandedItems();
    if (modify) {
        const Commande *commande = script->getCommande(quint16(commandeID));
        if (commande == nullptr)
            return;
        // Copied before the dialog runs, because the history needs the bytes from before the
        // change.
        oldBytes = commande->toByteArray();
    }
    ScriptEditor editor(script, wasEmpty ? -1 : commandeID, modify, isInit, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    fill();
    // Adding with row 4 current selects the new command at 5; in a script that was empty it is 0.
    // A modified command keeps its index.
    const int index = modify ? commandeID : (wasEmpty ? 0 : commandeID + 1);
    scroll(index);
    if (modify)
        emitHistoric(Historic::Modification, index, oldBytes);
    else
        emitHistoric(Historic::Insertion, index, QByteArray());
    emit changed();
}

void CommandeList::up()
{
    move(false);
}

void CommandeList::down()
{
    move(true);
}

// Moves the current command by one place, even when several are selected.
void CommandeList::move(bool down)
{
    if (!scriptShown())
        return;
    const int commandeID = selectedID();
    if (commandeID == -1)
        return;
    saveExpandedItems();
    // A declined move leaves the rows valid, so there is no redraw, signal or history entry.
    if (!script->moveCommande(commandeID, down)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    fill();
    scroll(down ? commandeID + 1 : commandeID - 1);
    emit changed();
    // The history gets the index from before the move: moving 4 down records 4, although the
    // command now stands at 5.
    emitHistoric(down ? Historic::MoveDown : Historic::MoveUp, commandeID, QByteArray());
}

// True is a plain deletion, confirmed by the user and leaving the copied commands alone; false is
// the second half of a cut.
void CommandeList::del(bool totalDel)
{
    if (!scriptShown())
        return;
    const QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return;
    if (totalDel) {
        const QString what = ids.size() == 1 ? tr("la commande sélectionnée") : tr("les commandes sélectionnées");
        const int answer =
            QMessageBox::warning(this, tr("Suppression"), tr("Voulez-vous vraiment supprimer %1 ?").arg(what),
                                 QMessageBox::Yes | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
    }
    saveExpandedItems();

    // Each run of consecutive opcodes leaves in one step, so the jumps inside it keep their values and
    // the other opcodes' jumps shift once by its size. The runs go from the last one up, so the
    // indexes still to be visited stay valid.
    QList<QByteArray> data;
    Script::EditResult result = Script::EditOk;
    int end = int(ids.size());
    // Here end is the number of selected commands not yet handled. For 2, 3, 4, 7 the first pass
    // takes start 3 and removes 7, the second takes start 0 and removes three commands from 2 on.
    while (end > 0) {
        int start = end - 1;
        while (start > 0 && ids.at(start - 1) == ids.at(start) - 1)
            --start;
        const int first = ids.at(start);
        const int count = end - start;
        QList<Commande *> removed = script->removeCommandes(first, count, &result);
        // Earlier runs stay removed when a later one is refused. In the example, a refusal of 2 to
        // 4 leaves end at 3, so removedIDs becomes just 7.
        if (result != Script::EditOk)
            break;
        QList<QByteArray> bytes;
        // The removed commands belong to this method now: their bytes must be taken before
        // qDeleteAll frees them. Putting each run in front of data keeps it in the order of the
        // indexes.
        for (const Commande *commande : std::as_const(removed))
            bytes.append(commande->toByteArray());
        qDeleteAll(removed);
        data = bytes + data;
        end = start;
    }
    const QList<int> removedIDs = ids.mid(end);

    // Forget the expanded opcodes that are gone.
    QList<Commande *> expanded;
    // The saved list may still point to commands freed above. Collecting from the script's
    // remaining commands compares those old pointers without following them.
    for (int i = 0; i < script->size(); ++i) {
        Commande *commande = script->getCommande(quint16(i));
        if (script->getExpandedItems().contains(commande))
            expanded.append(commande);
    }
    script->setExpandedItems(expanded);

    // After a partly refused cut, just the commands that really left are kept for pasting.
    if (!totalDel && !removedIDs.isEmpty())
        copiedCommandes = data;

    if (!removedIDs.isEmpty()) {
        fill();
        emit changed();
        emitHistoric(Historic::Deletion, removedIDs, data);
        const int first = removedIDs.first();
        scroll(first < topLevelItemCount() ? first : first - 1);
    }
    // Shown last, once the tree matches the script again, since some runs may have gone before the
    // refusal.
    if (result != Script::EditOk)
        editRefused(result);
}

// Builds one line per selected row, indented by tabs. The stack holds the selected ancestors of
// the line: with 3, its children 4 and 5, and top-level 6 selected, 4 and 5 get one tab and 6
// none. A child selected without its parent gets no tab for it.
QString CommandeList::clipboardText() const
{
    QList<QTreeWidgetItem *> lines = selectedItems();
    std::sort(lines.begin(), lines.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return a->text(1).toInt() < b->text(1).toInt();
    });
    QString text;
    QList<const QTreeWidgetItem *> stack;
    const QTreeWidgetItem *previous = nullptr;
    for (const QTreeWidgetItem *line : std::as_const(lines)) {
        if (previous != nullptr) {
            if (line->parent() == previous) {
                stack.append(previous);
            } else {
                while (!stack.isEmpty() && stack.last() != line->parent())
                    stack.removeLast();
            }
        }
        text += QString(stack.size(), QLatin1Char('\t')) + line->text(0) + QLatin1Char('\n');
        previous = line;
    }
    return text;
}

// Fills two stores: readable text for the system clipboard and raw bytes for paste(), which does
// not read the text back. Returns false when nothing was copied, which stops cut() from deleting.
bool CommandeList::copySelection()
{
    if (!scriptShown())
        return false;
    const QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return false;
    QApplication::clipboard()->setText(clipboardText(), QClipboard::Clipboard);
    QList<QByteArray> bytes;
    for (int id : ids) {
        const Commande *commande = script->getCommande(quint16(id));
        if (commande != nullptr)
            bytes.append(commande->toByteArray());
    }
    copiedCommandes = bytes;
    actionAt(ListEditActions::Paste)->setEnabled(true);
    return true;
}

void CommandeList::copy()
{
    copySelection();
}

void CommandeList::cut()
{
    // The copy list then takes the removed opcodes themselves (del with false).
    if (copySelection())
        del(false);
}

void CommandeList::paste()
{
    if (!scriptShown() || copiedCommandes.isEmpty())
        return;
    saveExpandedItems();
    // Pastes after the current command: 4 gives 5. Without one, selectedID() is -1 and the block
    // goes to the front, which also covers an empty script.
    const int first = selectedID() + 1;
    // The copied run goes in as one block, so its own jumps keep landing inside it.
    const Script::EditResult result = script->insertCommandes(first, copiedCommandes);
    if (result != Script::EditOk) {
        editRefused(result);
        return;
    }
    fill();
    scroll(first);
    emit changed();
    QList<int> ids;
    // Three commands pasted at 5 are recorded as 5, 6 and 7.
    for (int i = 0; i < copiedCommandes.size(); ++i)
        ids.append(first + i);
    emitHistoric(Historic::Insertion, ids, QList<QByteArray>());
}

// Once the list is empty, paste() returns without touching the script.
void CommandeList::clearCopiedCommandes()
{
    copiedCommandes.clear();
}

#include "script_ui/CommandeList.h"

#include "model/Commande.h"
#include "script_ui/OpcodeTreeFiller.h"
#include "script_ui/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QSet>
#include <QStyle>
#include <QToolBar>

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
    hideColumn(1);
    setAutoScroll(false);
    setIconSize(QSize(26, 11));
    setAlternatingRowColors(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto makeAction = [this](const QString &iconPath, const QString &text, const QKeySequence &shortcut) {
        QAction *action = iconPath.isEmpty() ? new QAction(text, this) : new QAction(QIcon(iconPath), text, this);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    QAction *editAction = makeAction(QString(), tr("Modifier"), QKeySequence(Qt::Key_Return));
    QAction *addAction =
        makeAction(QStringLiteral(":/images/plus.png"), tr("Ajouter"), QKeySequence(QStringLiteral("Ctrl++")));
    QAction *delAction =
        makeAction(QStringLiteral(":/images/minus.png"), tr("Supprimer"), QKeySequence(Qt::Key_Delete));
    QAction *cutAction =
        makeAction(QStringLiteral(":/images/cut.png"), tr("Couper"), QKeySequence(QStringLiteral("Ctrl+X")));
    QAction *copyAction =
        makeAction(QStringLiteral(":/images/copy.png"), tr("Copier"), QKeySequence(QStringLiteral("Ctrl+C")));
    QAction *pasteAction =
        makeAction(QStringLiteral(":/images/paste.png"), tr("Coller"), QKeySequence(QStringLiteral("Ctrl+V")));
    QAction *upAction = makeAction(QStringLiteral(":/images/up.png"), tr("Déplacer vers le haut"),
                                   QKeySequence(QStringLiteral("Shift+Up")));
    QAction *downAction = makeAction(QStringLiteral(":/images/down.png"), tr("Déplacer vers le bas"),
                                     QKeySequence(QStringLiteral("Shift+Down")));
    QAction *expandAction = new QAction(tr("Étendre l'arbre"), this);

    connect(editAction, &QAction::triggered, this, qOverload<>(&CommandeList::edit));
    connect(addAction, &QAction::triggered, this, &CommandeList::add);
    connect(delAction, &QAction::triggered, this, [this] { del(true); });
    connect(cutAction, &QAction::triggered, this, &CommandeList::cut);
    connect(copyAction, &QAction::triggered, this, &CommandeList::copy);
    connect(pasteAction, &QAction::triggered, this, &CommandeList::paste);
    connect(upAction, &QAction::triggered, this, &CommandeList::up);
    connect(downAction, &QAction::triggered, this, &CommandeList::down);
    connect(expandAction, &QAction::triggered, this, &QTreeView::expandAll);

    QAction *separator1 = new QAction(this);
    separator1->setSeparator(true);
    QAction *separator2 = new QAction(this);
    separator2->setSeparator(true);
    addActions({editAction, addAction, delAction, separator1, cutAction, copyAction, pasteAction, separator2, upAction,
                downAction});

    scriptToolbar = new QToolBar(tr("Édition du &script"));
    scriptToolbar->setIconSize(QSize(14, 14));
    scriptToolbar->setFloatable(false);
    scriptToolbar->setAllowedAreas(Qt::NoToolBarArea);
    scriptToolbar->setMovable(false);
    scriptToolbar->addAction(addAction);
    addAction->setStatusTip(tr("Ajouter une commande"));
    scriptToolbar->addAction(delAction);
    delAction->setStatusTip(tr("Supprimer une commande"));
    scriptToolbar->addSeparator();
    scriptToolbar->addAction(upAction);
    upAction->setStatusTip(tr("Monter une commande"));
    scriptToolbar->addAction(downAction);
    downAction->setStatusTip(tr("Descendre une commande"));
    scriptToolbar->addSeparator();
    scriptToolbar->addAction(expandAction);

    enableActions(false);
}

CommandeList::~CommandeList() = default;

QAction *CommandeList::actionAt(int position) const
{
    const QList<QAction *> list = actions();
    return position >= 0 && position < list.size() ? list.at(position) : nullptr;
}

bool CommandeList::scriptShown() const
{
    // An empty script still shows its notice line: no line at all means no script.
    return script != nullptr && topLevelItemCount() > 0;
}

void CommandeList::enableActions(bool enabled)
{
    scriptToolbar->setEnabled(enabled);
    for (QAction *action : actions())
        action->setEnabled(enabled);
    setContextMenuPolicy(enabled ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

void CommandeList::setEnabled(bool enabled)
{
    scriptToolbar->setEnabled(enabled);
    QWidget::setEnabled(enabled);
    enableActions(enabled);
}

void CommandeList::fill(Script *script)
{
    if (script != nullptr) {
        saveExpandedItems();
        this->script = script;
    }
    savedBackground = QBrush();
    QTreeWidget::clear();
    header()->setMinimumSectionSize(0);

    if (this->script == nullptr) {
        updateActions();
        return;
    }
    if (this->script->isEmpty()) {
        auto *notice = new QTreeWidgetItem(
            this, {tr("Si ce script est exécuté,\n considérez que c'est le dernier script non vide qui est exécuté")},
            0);
        notice->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation));
        notice->setFlags(Qt::NoItemFlags);
    } else {
        OpcodeTreeFiller::fill(*this->script, this);
    }
    scrollToTop();
    if (header()->sectionSize(0) < width())
        header()->setMinimumSectionSize(qMax(0, width() - 2));

    actionAt(AddAction)->setEnabled(true);
    actionAt(PasteAction)->setEnabled(!copiedCommandes.isEmpty());
    updateActions();

    disconnect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&CommandeList::edit));
    connect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&CommandeList::edit));
    disconnect(this, &QTreeWidget::itemSelectionChanged, this, &CommandeList::itemSelected);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CommandeList::itemSelected);
    disconnect(this, &QTreeWidget::currentItemChanged, this, &CommandeList::evidence);
    connect(this, &QTreeWidget::currentItemChanged, this, &CommandeList::evidence);
}

void CommandeList::clear()
{
    QTreeWidget::clear();
    script = nullptr;
}

void CommandeList::evidence(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (previous != nullptr)
        previous->setBackground(0, savedBackground);
    if (current != nullptr) {
        savedBackground = current->background(0);
        current->setBackground(0, QBrush(QColor(196, 196, 255)));
    }
}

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

QTreeWidgetItem *CommandeList::findItem(int commandeID) const
{
    const QList<QTreeWidgetItem *> found =
        findItems(QStringLiteral("%1").arg(commandeID), Qt::MatchExactly | Qt::MatchRecursive, 1);
    return found.isEmpty() ? nullptr : found.first();
}

void CommandeList::scroll(int commandeID, bool focus)
{
    QTreeWidgetItem *item = findItem(commandeID);
    if (item == nullptr)
        return;
    setCurrentItem(item);
    scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (focus)
        setFocus(Qt::OtherFocusReason);
}

QList<int> CommandeList::selectedIDs() const
{
    QList<int> ids;
    for (const QTreeWidgetItem *item : selectedItems())
        ids.append(item->text(1).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

int CommandeList::selectedID() const
{
    const QTreeWidgetItem *item = currentItem();
    if (item == nullptr || item->text(1).isEmpty())
        return -1;
    return item->text(1).toInt();
}

int CommandeList::selectedOpcode() const
{
    const int id = selectedID();
    if (id == -1 || script == nullptr)
        return 0;
    const Commande *commande = script->getCommande(quint16(id));
    return commande == nullptr ? 0 : commande->getOpcode();
}

void CommandeList::updateActions()
{
    const bool selection = !selectedItems().isEmpty() && script != nullptr;
    actionAt(EditAction)->setEnabled(selection);
    actionAt(DelAction)->setEnabled(selection && !script->isEmpty());
    actionAt(CutAction)->setEnabled(selection);
    actionAt(CopyAction)->setEnabled(selection);
    actionAt(UpAction)->setEnabled(selection && currentItem() != topLevelItem(0));
    actionAt(DownAction)->setEnabled(selection);
}

void CommandeList::itemSelected()
{
    updateActions();
}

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

void CommandeList::openScriptEditor(bool modify)
{
    if (!scriptShown())
        return;
    int commandeID = selectedID();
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
        oldBytes = commande->toByteArray();
    }
    ScriptEditor editor(script, wasEmpty ? -1 : commandeID, modify, isInit, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    fill();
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

void CommandeList::move(bool down)
{
    if (!scriptShown())
        return;
    const int commandeID = selectedID();
    if (commandeID == -1)
        return;
    saveExpandedItems();
    if (!script->moveCommande(commandeID, down)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    fill();
    scroll(down ? commandeID + 1 : commandeID - 1);
    emit changed();
    emitHistoric(down ? Historic::MoveDown : Historic::MoveUp, commandeID, QByteArray());
}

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
    while (end > 0) {
        int start = end - 1;
        while (start > 0 && ids.at(start - 1) == ids.at(start) - 1)
            --start;
        const int first = ids.at(start);
        const int count = end - start;
        QList<Commande *> removed = script->removeCommandes(first, count, &result);
        if (result != Script::EditOk)
            break;
        QList<QByteArray> bytes;
        for (const Commande *commande : std::as_const(removed))
            bytes.append(commande->toByteArray());
        qDeleteAll(removed);
        data = bytes + data;
        end = start;
    }
    const QList<int> removedIDs = ids.mid(end);

    // Forget the expanded opcodes that are gone.
    QList<Commande *> expanded;
    for (int i = 0; i < script->size(); ++i) {
        Commande *commande = script->getCommande(quint16(i));
        if (script->getExpandedItems().contains(commande))
            expanded.append(commande);
    }
    script->setExpandedItems(expanded);

    if (!totalDel && !removedIDs.isEmpty())
        copiedCommandes = data;

    if (!removedIDs.isEmpty()) {
        fill();
        emit changed();
        emitHistoric(Historic::Deletion, removedIDs, data);
        const int first = removedIDs.first();
        scroll(first < topLevelItemCount() ? first : first - 1);
    }
    if (result != Script::EditOk)
        editRefused(result);
}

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
    actionAt(PasteAction)->setEnabled(true);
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
    for (int i = 0; i < copiedCommandes.size(); ++i)
        ids.append(first + i);
    emitHistoric(Historic::Insertion, ids, QList<QByteArray>());
}

void CommandeList::clearCopiedCommandes()
{
    copiedCommandes.clear();
}

#include "script_ui/GrpScriptList.h"

#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QToolBar>

#include <algorithm>

// The images live in a static library, whose registration the linker would otherwise drop.
static void initListResources()
{
    Q_INIT_RESOURCE(resources);
}

GrpScriptList::GrpScriptList(QWidget *parent) : QTreeWidget(parent)
{
    initListResources();
    setHeaderLabels({tr("Id"), tr("Groupe"), tr("Type")});
    setIndentation(0);
    setItemsExpandable(false);
    setSortingEnabled(true);
    setColumnWidth(0, 25);
    setColumnWidth(1, 62);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    sortByColumn(0, Qt::AscendingOrder);

    auto makeAction = [this](const QString &iconPath, const QString &text, const QKeySequence &shortcut) {
        QAction *action = iconPath.isEmpty() ? new QAction(text, this) : new QAction(QIcon(iconPath), text, this);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return action;
    };
    QAction *renameAction = makeAction(QString(), tr("Renommer groupe"), QKeySequence(QStringLiteral("F2")));
    QAction *addAction =
        makeAction(QStringLiteral(":/images/plus.png"), tr("Ajouter groupe"), QKeySequence(QStringLiteral("Ctrl++")));
    QAction *delAction =
        makeAction(QStringLiteral(":/images/minus.png"), tr("Supprimer groupe"), QKeySequence(Qt::Key_Delete));
    QAction *separator1 = new QAction(this);
    separator1->setSeparator(true);
    QAction *cutAction =
        makeAction(QStringLiteral(":/images/cut.png"), tr("Couper groupe"), QKeySequence(QStringLiteral("Ctrl+X")));
    QAction *copyAction =
        makeAction(QStringLiteral(":/images/copy.png"), tr("Copier groupe"), QKeySequence(QStringLiteral("Ctrl+C")));
    QAction *pasteAction =
        makeAction(QStringLiteral(":/images/paste.png"), tr("Coller groupe"), QKeySequence(QStringLiteral("Ctrl+V")));
    QAction *separator2 = new QAction(this);
    separator2->setSeparator(true);
    QAction *upAction = makeAction(QStringLiteral(":/images/up.png"), tr("Déplacer vers le haut"),
                                   QKeySequence(QStringLiteral("Shift+Up")));
    QAction *downAction = makeAction(QStringLiteral(":/images/down.png"), tr("Déplacer vers le bas"),
                                     QKeySequence(QStringLiteral("Shift+Down")));

    connect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&GrpScriptList::rename));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &GrpScriptList::upDownEnabled);
    connect(renameAction, &QAction::triggered, this, qOverload<>(&GrpScriptList::rename));
    connect(addAction, &QAction::triggered, this, &GrpScriptList::add);
    connect(delAction, &QAction::triggered, this, [this] { del(true); });
    connect(cutAction, &QAction::triggered, this, &GrpScriptList::cut);
    connect(copyAction, &QAction::triggered, this, &GrpScriptList::copy);
    connect(pasteAction, &QAction::triggered, this, &GrpScriptList::paste);
    connect(upAction, &QAction::triggered, this, &GrpScriptList::up);
    connect(downAction, &QAction::triggered, this, &GrpScriptList::down);

    addActions({renameAction, addAction, delAction, separator1, cutAction, copyAction, pasteAction, separator2,
                upAction, downAction});

    _toolBar = new QToolBar(tr("Édition des &groupes"));
    _toolBar->setIconSize(QSize(14, 14));
    _toolBar->addAction(addAction);
    addAction->setStatusTip(tr("Ajouter un groupe"));
    _toolBar->addAction(delAction);
    delAction->setStatusTip(tr("Supprimer un groupe"));
    _toolBar->addSeparator();
    _toolBar->addAction(upAction);
    upAction->setStatusTip(tr("Monter un groupe"));
    _toolBar->addAction(downAction);
    downAction->setStatusTip(tr("Descendre un groupe"));

    enableActions(false);
}

GrpScriptList::~GrpScriptList()
{
    qDeleteAll(copiedGrpScripts);
}

QAction *GrpScriptList::actionAt(int position) const
{
    const QList<QAction *> list = actions();
    return position >= 0 && position < list.size() ? list.at(position) : nullptr;
}

void GrpScriptList::enableActions(bool enabled)
{
    _toolBar->setEnabled(enabled);
    for (QAction *action : actions())
        action->setEnabled(enabled);
    setContextMenuPolicy(enabled ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

void GrpScriptList::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    _toolBar->setEnabled(enabled);
    enableActions(enabled);
}

QString GrpScriptList::idText(int id)
{
    return QStringLiteral("%1").arg(id, 3, 10, QLatin1Char(' '));
}

void GrpScriptList::fill(Field *field)
{
    if (field != nullptr)
        this->field = field;
    Data::currentGrpScriptNames.clear();
    QTreeWidget::clear();

    if (this->field != nullptr) {
        int id = 0;
        for (const GrpScript *grp : std::as_const(this->field->grpScripts)) {
            const QString name = grp->getRealName();
            auto *item = new QTreeWidgetItem(this, {idText(id), name, grp->getType()});
            item->setForeground(2, QBrush(grp->getTypeColor()));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            Data::currentGrpScriptNames.append(name);
            ++id;
        }
    }

    actionAt(RenameAction)->setEnabled(true);
    actionAt(AddAction)->setEnabled(topLevelItemCount() < maxGroups);
    actionAt(PasteAction)->setEnabled(!copiedGrpScripts.isEmpty());
    upDownEnabled();
}

void GrpScriptList::clear()
{
    QTreeWidget::clear();
    field = nullptr;
}

int GrpScriptList::selectedID() const
{
    const QTreeWidgetItem *item = currentItem();
    if (item == nullptr || item->text(0).isEmpty())
        return -1;
    return item->text(0).toInt();
}

GrpScript *GrpScriptList::currentGrpScript() const
{
    const int id = selectedID();
    if (id < 0 || field == nullptr || id >= field->grpScripts.size())
        return nullptr;
    return field->grpScripts.at(id);
}

void GrpScriptList::refreshCurrentItem()
{
    QTreeWidgetItem *item = currentItem();
    const GrpScript *grp = currentGrpScript();
    if (item == nullptr || grp == nullptr)
        return;
    item->setText(2, grp->getType());
    item->setForeground(2, QBrush(grp->getTypeColor()));
}

void GrpScriptList::upDownEnabled()
{
    const bool selection = !selectedItems().isEmpty();
    actionAt(DelAction)->setEnabled(selection);
    actionAt(CutAction)->setEnabled(selection);
    actionAt(CopyAction)->setEnabled(selection);
    if (!selection) {
        actionAt(UpAction)->setEnabled(false);
        actionAt(DownAction)->setEnabled(false);
        return;
    }
    const int count = topLevelItemCount();
    const QTreeWidgetItem *current = currentItem();
    actionAt(UpAction)->setEnabled(count >= 2 && current != topLevelItem(0));
    actionAt(DownAction)->setEnabled(count >= 2 && current != topLevelItem(count - 1));
}

QList<int> GrpScriptList::selectedIDs() const
{
    QList<int> ids;
    for (const QTreeWidgetItem *item : selectedItems())
        ids.append(item->text(0).toInt());
    return ids;
}

QTreeWidgetItem *GrpScriptList::findItem(int id) const
{
    const QList<QTreeWidgetItem *> found = findItems(idText(id), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

void GrpScriptList::scroll(int id, bool focus)
{
    QTreeWidgetItem *item = findItem(id);
    if (item == nullptr)
        return;
    setCurrentItem(item);
    scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (focus)
        setFocus(Qt::OtherFocusReason);
}

void GrpScriptList::rename()
{
    rename(currentItem(), 1);
}

void GrpScriptList::rename(QTreeWidgetItem *item, int column)
{
    if (item == nullptr || column != 1)
        return;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    editItem(item, 1);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    connect(this, &QTreeWidget::itemChanged, this, &GrpScriptList::renameOK);
}

void GrpScriptList::renameOK(QTreeWidgetItem *item, int column)
{
    if (column != 1)
        return;
    disconnect(this, &QTreeWidget::itemChanged, this, &GrpScriptList::renameOK);
    const QString name = item->text(1).left(8);
    item->setText(1, name);
    const int id = item->text(0).toInt();
    // The row may outlive its field only if the list was not refilled; never write past either list.
    if (field == nullptr || id < 0 || id >= field->grpScripts.size())
        return;
    if (id < Data::currentGrpScriptNames.size())
        Data::currentGrpScriptNames[id] = name;
    field->grpScripts.at(id)->setName(name);
    emit changed();
}

void GrpScriptList::add()
{
    if (field == nullptr || topLevelItemCount() >= maxGroups || field->grpScripts.size() >= maxGroups)
        return;
    const int id = selectedID() + 1;
    field->insertGrpScript(id);
    fill();
    scroll(id);
    emit changed();
    rename();
}

void GrpScriptList::del(bool totalDel)
{
    if (field == nullptr || topLevelItemCount() == 0)
        return;
    QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return;
    if (totalDel) {
        const QString what = ids.size() == 1 ? tr("le groupe sélectionné") : tr("les groupes sélectionnés");
        const int answer =
            QMessageBox::warning(this, tr("Suppression"), tr("Voulez-vous vraiment supprimer %1 ?").arg(what),
                                 QMessageBox::Yes | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
    }

    // Emptying the rows first lets whoever shows the scripts of these groups let go of them
    // before they are destroyed.
    QTreeWidget::clear();
    std::sort(ids.begin(), ids.end());
    for (int i = int(ids.size()) - 1; i >= 0; --i) {
        if (totalDel)
            field->deleteGrpScript(ids.at(i));
        else
            field->removeGrpScript(ids.at(i));
    }

    fill();
    emit changed();

    const int first = ids.first();
    const int count = topLevelItemCount();
    if (count == 0)
        return;
    scroll(first < count ? first : first - 1);
}

GrpScript *GrpScriptList::copyOf(const GrpScript *source)
{
    auto *copy = new GrpScript(source->getName());
    for (int i = 0; i < source->size(); ++i)
        copy->addScript(source->getScript(quint8(i))->toByteArray(), false);
    return copy;
}

void GrpScriptList::copy()
{
    if (field == nullptr)
        return;
    const QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return;
    clearCopiedGroups();
    for (int id : ids) {
        if (id >= 0 && id < field->grpScripts.size())
            copiedGrpScripts.append(copyOf(field->grpScripts.at(id)));
    }
    actionAt(PasteAction)->setEnabled(true);
}

void GrpScriptList::cut()
{
    if (field == nullptr)
        return;
    const QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return;
    clearCopiedGroups();
    for (int id : ids) {
        if (id >= 0 && id < field->grpScripts.size())
            copiedGrpScripts.append(field->grpScripts.at(id));
    }
    actionAt(PasteAction)->setEnabled(true);
    del(false);
}

void GrpScriptList::paste()
{
    if (field == nullptr || copiedGrpScripts.isEmpty())
        return;
    const int id = selectedID();
    if (id == -1)
        return;
    if (field->grpScripts.size() + copiedGrpScripts.size() > maxGroups) {
        QMessageBox::warning(
            this, tr("Coller groupe"),
            tr("Impossible de coller : un écran ne peut pas contenir plus de %1 groupes.").arg(maxGroups));
        return;
    }
    int row = id + 1;
    for (GrpScript *grp : std::as_const(copiedGrpScripts))
        field->insertGrpScript(row++, grp);
    fill();
    scroll(id + 1);
    emit changed();
}

void GrpScriptList::clearCopiedGroups()
{
    qDeleteAll(copiedGrpScripts);
    copiedGrpScripts.clear();
}

void GrpScriptList::up()
{
    move(false);
}

void GrpScriptList::down()
{
    move(true);
}

void GrpScriptList::move(bool down)
{
    if (field == nullptr)
        return;
    const int id = selectedID();
    if (id == -1)
        return;
    if (!field->moveGrpScript(id, down)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    fill();
    scroll(down ? id + 1 : id - 1);
    emit changed();
}

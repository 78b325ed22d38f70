/*
 * Shows a field's groups as rows and turns the user's commands into calls on that field. A row's
 * id is the group's index in the field's grpScripts, so adding, deleting, pasting and moving
 * change the field first, then rebuild the rows with fill() and emit changed(). Renaming works in
 * place instead, through an editor opened on the row. fill() and renameOK() also keep
 * Data::currentGrpScriptNames in step, where index n holds the name of group n. Cut and copy fill
 * copiedGrpScripts, which paste() reads and which survives a change of field.
 */
#include "script_ui/GrpScriptList.h"
#include "script_ui/ListScroll.h"

#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "script_ui/ListEditActions.h"
#include "script_ui/ListHighlight.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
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

    _toolBar = new QToolBar(tr("Édition des &groupes"));
    ListEditActions::Texts texts;
    texts.first = tr("Renommer groupe");
    texts.firstShortcut = QKeySequence(QStringLiteral("F2"));
    texts.add = tr("Ajouter groupe");
    texts.del = tr("Supprimer groupe");
    texts.cut = tr("Couper groupe");
    texts.copy = tr("Copier groupe");
    texts.paste = tr("Coller groupe");
    texts.up = tr("Déplacer vers le haut");
    texts.down = tr("Déplacer vers le bas");
    texts.addTip = tr("Ajouter un groupe");
    texts.delTip = tr("Supprimer un groupe");
    texts.upTip = tr("Monter un groupe");
    texts.downTip = tr("Descendre un groupe");
    // Has to come before the connections below: actionAt() finds an action by its position in the
    // widget's action list, and would return null while that list is empty.
    ListEditActions::addTo(this, _toolBar, texts);

    connect(this, &QTreeWidget::itemDoubleClicked, this, qOverload<QTreeWidgetItem *, int>(&GrpScriptList::rename));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &GrpScriptList::upDownEnabled);
    connect(actionAt(ListEditActions::First), &QAction::triggered, this, qOverload<>(&GrpScriptList::rename));
    connect(actionAt(ListEditActions::Add), &QAction::triggered, this, &GrpScriptList::add);
    // The lambda drops the checked flag that triggered() carries. Connected directly, del() would
    // take that false as totalDel and remove the groups without asking.
    connect(actionAt(ListEditActions::Del), &QAction::triggered, this, [this] { del(true); });
    connect(actionAt(ListEditActions::Cut), &QAction::triggered, this, &GrpScriptList::cut);
    connect(actionAt(ListEditActions::Copy), &QAction::triggered, this, &GrpScriptList::copy);
    connect(actionAt(ListEditActions::Paste), &QAction::triggered, this, &GrpScriptList::paste);
    connect(actionAt(ListEditActions::Up), &QAction::triggered, this, &GrpScriptList::up);
    connect(actionAt(ListEditActions::Down), &QAction::triggered, this, &GrpScriptList::down);

    // Nothing can be edited until a field is shown; fill() and upDownEnabled() then turn the
    // actions on one by one.
    enableActions(false);
}

GrpScriptList::~GrpScriptList()
{
    qDeleteAll(copiedGrpScripts);
}

QAction *GrpScriptList::actionAt(int position) const
{
    return ListEditActions::at(this, position);
}

void GrpScriptList::enableActions(bool enabled)
{
    ListEditActions::enable(this, _toolBar, enabled);
}

void GrpScriptList::setEnabled(bool enabled)
{
    // QWidget::setEnabled() reaches neither the actions nor a tool bar placed elsewhere in the
    // window, hence the two further calls.
    QWidget::setEnabled(enabled);
    _toolBar->setEnabled(enabled);
    enableActions(enabled);
}

// Pads the id to three characters because the column is sorted as text: "  9" comes before " 10",
// whereas "9" would come after "10". With at most 255 groups the highest id is 254, so three
// characters are enough. toInt() ignores the padding when the id is read back.
QString GrpScriptList::idText(int id)
{
    return QStringLiteral("%1").arg(id, 3, 10, QLatin1Char(' '));
}

void GrpScriptList::fill(Field *field)
{
    if (field != nullptr)
        this->field = field;
    Data::currentGrpScriptNames.clear();
    // The base version is named because this class's own clear() would also forget the field that
    // is about to be read.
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

    actionAt(ListEditActions::First)->setEnabled(true);
    actionAt(ListEditActions::Add)->setEnabled(topLevelItemCount() < maxGroups);
    actionAt(ListEditActions::Paste)->setEnabled(!copiedGrpScripts.isEmpty());
    // The new rows carry no selection, so this turns off delete, cut, copy and both moves until a
    // row is highlighted.
    upDownEnabled();
}

// After this, a fill() without an argument gives an empty list, and add, delete, copy, paste and
// move return at their check for a null field.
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
    // The rows are a snapshot of the field, so an id read from them is checked against the field's
    // present size before it is used as an index.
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

QItemSelectionModel::SelectionFlags GrpScriptList::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // A Ctrl+click (or Ctrl+Space) on the only highlighted group would leave the script pane and the
    // commands on a group that nothing highlights: it stays highlighted, unannounced, as through any
    // other click.
    return sparingTheOnlyHighlight(this, index, QTreeWidget::selectionCommand(index, event));
}

void GrpScriptList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeWidget::selectionChanged(selected, deselected);
    // The current group taken out of a multiple selection would still be the one that the script pane
    // shows and the commands act on: the current row moves to the nearest group still highlighted.
    followHighlight(this, deselected);
}

void GrpScriptList::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Space toggles the current group's highlight and nothing more: the search by typed text that
    // follows a space in the view would match the padded id of every group below and move the current
    // row there, toggling it too.
    if (event->key() == Qt::Key_Space && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Asking selectionCommand() rather than toggling outright applies the rule about the only
        // highlighted group to the keyboard as well.
        const QModelIndex current = currentIndex();
        if (current.isValid())
            selectionModel()->select(current, selectionCommand(current, event));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void GrpScriptList::upDownEnabled()
{
    const bool selection = !selectedItems().isEmpty();
    actionAt(ListEditActions::Del)->setEnabled(selection);
    actionAt(ListEditActions::Cut)->setEnabled(selection);
    actionAt(ListEditActions::Copy)->setEnabled(selection);
    if (!selection) {
        actionAt(ListEditActions::Up)->setEnabled(false);
        actionAt(ListEditActions::Down)->setEnabled(false);
        return;
    }
    const int count = topLevelItemCount();
    const QTreeWidgetItem *current = currentItem();
    // With a single row neither move is offered. With three rows the first gets only Down, the
    // middle one both, and the last only Up.
    actionAt(ListEditActions::Up)->setEnabled(count >= 2 && current != topLevelItem(0));
    actionAt(ListEditActions::Down)->setEnabled(count >= 2 && current != topLevelItem(count - 1));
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
    // The search compares whole texts, so it needs the padded form: "7" would not match the row
    // that reads "  7".
    const QList<QTreeWidgetItem *> found = findItems(idText(id), Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

void GrpScriptList::scroll(int id, bool focus)
{
    showRowAtTop(this, findItem(id), focus);
}

void GrpScriptList::rename()
{
    rename(currentItem(), 1);
}

void GrpScriptList::rename(QTreeWidgetItem *item, int column)
{
    if (item == nullptr || column != 1)
        return;
    // The row is editable only for the moment editItem() needs to open the editor. Otherwise the
    // view's own edit triggers could open one on the id or type column too.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    editItem(item, 1);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // Taking the flags back puts the row's text into the open editor again, which drops the selection
    // that the editor opened with: select it anew, so that what the user types replaces the name.
    if (auto *editor = qobject_cast<QLineEdit *>(itemWidget(item, 1)))
        editor->selectAll();
    // Connected only now, once the changes of flags above have been announced; renameOK()
    // disconnects at the first change of the name column.
    connect(this, &QTreeWidget::itemChanged, this, &GrpScriptList::renameOK);
}

void GrpScriptList::renameOK(QTreeWidgetItem *item, int column)
{
    if (column != 1)
        return;
    // Has to precede setText() below, which emits itemChanged() again and would call this slot
    // from within itself.
    disconnect(this, &QTreeWidget::itemChanged, this, &GrpScriptList::renameOK);
    // Names are cut to eight characters, so "directeur1" is stored as "directeu"; the row is
    // rewritten to show what the field receives.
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
    // The new group goes just after the current one: id 4 gives 5, and no current row gives -1 + 1
    // = 0, the front of the list. It is worked out before fill() discards the rows.
    const int id = selectedID() + 1;
    field->insertGrpScript(id);
    fill();
    scroll(id);
    emit changed();
    // Comes last because the editor sits on a row, and an earlier place would let fill() destroy
    // that row.
    rename();
}

// With totalDel the user is asked first and the groups are destroyed. Without it they only leave
// the field, because cut() has already put the same pointers in the copy list.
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
    // The view gives the ids in no promised order. Removing from the highest down keeps the
    // remaining ones valid: with 2 and 5, taking 2 out first would shift group 5 to index 4.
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
    // Stays at the first deleted position, or takes the last group when the tail went. Deleting 3
    // and 4 out of five leaves three groups, so 3 is past the end and 2 is chosen.
    scroll(first < count ? first : first - 1);
}

// Rebuilds the group script by script from bytes, so the result shares no Script object with the
// source. The caller owns it.
GrpScript *GrpScriptList::copyOf(const GrpScript *source)
{
    auto *copy = new GrpScript(source->getName());
    for (int i = 0; i < source->size(); ++i)
        copy->addScript(source->getScript(quint8(i))->toByteArray(), false);
    return copy;
}

// Fills the copy list from the selected groups: copies of them, or the groups themselves when they
// are cut (the copy list then owns them once they leave the field).
bool GrpScriptList::takeSelection(bool cut)
{
    if (field == nullptr)
        return false;
    const QList<int> ids = selectedIDs();
    if (ids.isEmpty())
        return false;
    // Done only once a selection is certain, so a copy with nothing selected leaves the earlier
    // copies in place.
    clearCopiedGroups();
    for (int id : ids) {
        if (id >= 0 && id < field->grpScripts.size()) {
            GrpScript *grp = field->grpScripts.at(id);
            copiedGrpScripts.append(cut ? grp : copyOf(grp));
        }
    }
    actionAt(ListEditActions::Paste)->setEnabled(true);
    return true;
}

void GrpScriptList::copy()
{
    takeSelection(false);
}

void GrpScriptList::cut()
{
    // Between these two calls the groups belong to both the field and the copy list, so del(false)
    // has to follow at once, on the same selection.
    if (takeSelection(true))
        del(false);
}

void GrpScriptList::paste()
{
    if (field == nullptr || copiedGrpScripts.isEmpty())
        return;
    const int id = selectedID();
    if (id == -1)
        return;
    // The paste is refused as a whole rather than cut short: 250 groups plus 6 copied make 256,
    // one too many, and none is inserted.
    if (field->grpScripts.size() + copiedGrpScripts.size() > maxGroups) {
        QMessageBox::warning(
            this, tr("Coller groupe"),
            tr("Impossible de coller : un écran ne peut pas contenir plus de %1 groupes.").arg(maxGroups));
        return;
    }
    // The groups go in one after another behind the current one: with id 3 and two copies they
    // land at 4 and 5, and the list scrolls to 4.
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
    // A refused move changes nothing, so there is no refill and no changed(); the list only takes
    // the focus back.
    if (!field->moveGrpScript(id, down)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    fill();
    scroll(down ? id + 1 : id - 1);
    emit changed();
}

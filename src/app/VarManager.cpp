/*
 * Shows one bank of script variables at a time and lets the user nickname its addresses and mark
 * those a census found in use. The bank spin box is paired with list1 and the address spin box
 * with list2: a change on either side runs a slot that brings the other into step. Names go from
 * the window's copy to the rows of list2 and from there to the form; renameVar() takes them back
 * and save() hands the copy to Var. The enabled state of the save button is also the flag for
 * unsaved names.
 */
#include "app/VarManager.h"

#include "archive/FieldArchive.h"
#include "data/FileRights.h"
#include "data/Var.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>

namespace {
const QColor usedColor(255, 229, 153);
constexpr int nameMaxLength = 50;

// Pads with spaces on the left, so 7 becomes "  7". The tree sorts this column as text, where an
// unpadded "10" would come before "9". fillForm() reads the number back with toInt(), which
// ignores the spaces.
QString addressText(int address)
{
    return QStringLiteral("%1").arg(address, 3, 10, QLatin1Char(' '));
}
} // namespace

VarManager::VarManager(FieldArchive *fieldArchive, QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(tr("Gestionnaire de variables"));

    QFont font = QApplication::font();
    font.setPointSize(8);

    bankSpin = new QSpinBox(this);
    bankSpin->setObjectName(QStringLiteral("bankSpin"));
    // Banks 1 to 15 fit the low four bits of a census key and addresses 0 to 255 the eight bits
    // above, so the later casts to quint8 lose nothing.
    bankSpin->setRange(1, 15);
    addressSpin = new QSpinBox(this);
    addressSpin->setObjectName(QStringLiteral("addressSpin"));
    addressSpin->setRange(0, 255);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setMaxLength(nameMaxLength);
    renameButton = new QPushButton(tr("Renommer"), this);
    renameButton->setObjectName(QStringLiteral("renameButton"));
    renameButton->setEnabled(false);

    list1 = new QListWidget(this);
    list1->setObjectName(QStringLiteral("list1"));
    list1->setFixedWidth(40);
    list1->setFont(font);
    list2 = new QTreeWidget(this);
    list2->setObjectName(QStringLiteral("list2"));
    list2->setHeaderLabels(QStringList() << tr("Adresse") << tr("Surnom"));
    list2->setIndentation(0);
    list2->setItemsExpandable(false);
    list2->setSortingEnabled(true);
    list2->setFont(font);

    searchButton = new QPushButton(tr("Adresses utilisées"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    saveButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), tr("Enregistrer"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setEnabled(false);

    auto *formRow = new QHBoxLayout;
    formRow->addWidget(bankSpin);
    formRow->addWidget(addressSpin);
    formRow->addWidget(nameEdit);
    formRow->addWidget(renameButton);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(list1);
    listRow->addWidget(list2);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(searchButton);
    buttonRow->addStretch();
    buttonRow->addWidget(saveButton);
    auto *grid = new QGridLayout(this);
    grid->addLayout(formRow, 0, 0);
    grid->addLayout(listRow, 1, 0);
    grid->addLayout(buttonRow, 2, 0);

    setFieldArchive(fieldArchive);
    // The names and the rows must both exist before changeBank() puts one into the other. It is
    // called by hand because no signal is connected yet.
    nicknames = Var::get();
    fillList1();
    fillList2();
    changeBank(0);

    // Made last, so that nothing above runs a slot through a signal. A press dragged off a button
    // starts nothing.
    connect(bankSpin, &QSpinBox::valueChanged, this, &VarManager::scrollToList1);
    connect(addressSpin, &QSpinBox::valueChanged, this, &VarManager::scrollToList2);
    connect(list1, &QListWidget::currentRowChanged, this, &VarManager::changeBank);
    connect(list2, &QTreeWidget::itemSelectionChanged, this, &VarManager::fillForm);
    connect(nameEdit, &QLineEdit::returnPressed, this, &VarManager::renameVar);
    connect(renameButton, &QPushButton::clicked, this, &VarManager::renameVar);
    connect(saveButton, &QPushButton::clicked, this, &VarManager::save);
    connect(searchButton, &QPushButton::clicked, this, &VarManager::search);

    adjustSize();
}

VarManager::~VarManager() = default;

void VarManager::setFieldArchive(FieldArchive *fieldArchive)
{
    // The member is a QPointer: if the archive is deleted without a call here it becomes null
    // while the button stays enabled, so search() tests it again.
    this->fieldArchive = fieldArchive;
    searchButton->setEnabled(fieldArchive != nullptr);
}

bool VarManager::hasUnsavedNames() const
{
    return saveButton->isEnabled();
}

// ---- The two lists ----

void VarManager::fillList1()
{
    list1->clear();
    for (int bank = 1; bank <= 15; ++bank)
        list1->addItem(QStringLiteral("%1").arg(bank, 2, 10, QLatin1Char('0')));
    list1->setCurrentRow(0);
}

void VarManager::fillList2()
{
    // Deletes any earlier rows, so the pointers in addressItems must not be used until the loop
    // has replaced them. The tree owns the new rows once they are added.
    list2->clear();
    QList<QTreeWidgetItem *> items;
    for (int address = 0; address < 256; ++address) {
        auto *item = new QTreeWidgetItem(QStringList() << addressText(address) << QString());
        addressItems[size_t(address)] = item;
        items.append(item);
    }
    list2->addTopLevelItems(items);
    list2->resizeColumnToContents(0);
    list2->resizeColumnToContents(1);
    // Every address text is three characters wide: their order is the addresses'.
    list2->sortByColumn(0, Qt::AscendingOrder);
    // After the sort the top row is address 0, the starting value of the address spin box.
    list2->setCurrentItem(list2->topLevelItem(0));
    renameButton->setEnabled(true);
}

// Gives null outside 0 to 255. A position in the tree would not do: topLevelItem(5) is address 5
// only while the tree is sorted by ascending address.
QTreeWidgetItem *VarManager::findList2Item(int address) const
{
    return address >= 0 && address < 256 ? addressItems[size_t(address)] : nullptr;
}

void VarManager::scrollToList1(int bank)
{
    // Bank 3 is row 2. Moving the current row is what switches the bank, through currentRowChanged
    // and changeBank().
    list1->setCurrentRow(bank - 1);
    list1->scrollToItem(list1->currentItem());
}

void VarManager::scrollToList2(int address)
{
    QTreeWidgetItem *item = findList2Item(address);
    if (!item)
        return;
    // The selection change runs fillForm(), which sets the spin box to the address it already
    // holds. That emits no valueChanged, so the exchange ends there.
    list2->setCurrentItem(item);
    list2->scrollToItem(item);
}

// ---- Banks and marks ----

void VarManager::changeBank(int row)
{
    // The list reports row -1 when it has no current row.
    if (row < 0 || row >= 15)
        return;
    const int bank = row + 1;
    bankSpin->setValue(bank);

    // Keeps list2 from announcing anything while its rows change; the explicit fillForm() below
    // then loads the selected address's name in the new bank.
    const QSignalBlocker blocker(list2);
    // Goes by address because setText() can move rows in a tree sorted by nickname. An address
    // without a nickname gets an empty text, which wipes the previous bank's name.
    for (int address = 0; address < 256; ++address) {
        if (QTreeWidgetItem *item = findList2Item(address))
            item->setText(1, nicknames.value(Var::key(quint8(bank), quint8(address))));
    }
    markUsed(bank);
    fillForm();
}

void VarManager::markUsed(int bank)
{
    const QBrush mark(usedColor);
    for (int address = 0; address < 256; ++address) {
        QTreeWidgetItem *item = findList2Item(address);
        if (!item)
            continue;
        // Address 18 in bank 3 is bit (18 << 4) | 3 = 291; the highest, address 255 in bank 15, is
        // 4095. A default brush removes an earlier mark.
        const QBrush brush = used.test(size_t((address << 4) | bank)) ? mark : QBrush();
        item->setBackground(0, brush);
        item->setBackground(1, brush);
    }
}

void VarManager::setUsedVars(const QList<int> &usedVars)
{
    this->usedVars = usedVars;
    used.reset();
    // std::bitset::set() throws past its end, so keys outside 0 to 4095 get no mark, though
    // usedVariables() still returns them. A duplicate sets the same bit again.
    for (const int key : usedVars)
        if (key >= 0 && key < int(used.size()))
            used.set(size_t(key));
    // Only the bank shown is repainted; the others get their marks when changeBank() reaches them.
    markUsed(bankSpin->value());
}

void VarManager::search()
{
    if (!fieldArchive)
        return;
    QMessageBox wait(QMessageBox::Information, tr("Recherche"),
                     tr("Recherche des variables en cours, cela peut prendre une minute..."), QMessageBox::NoButton,
                     nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Must be set before the box is shown. show() returns at once, unlike exec(), so the census
    // can run in this call while the box keeps input from the other windows.
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setStandardButtons(QMessageBox::NoButton);
    wait.show();
    // The census lets events run before each field: that is when the box is drawn.
    const QList<int> census = fieldArchive->searchAllVars();
    // Events ran during the census, so the archive may be gone by now; the marks need only the
    // returned list, and the pointer is tested again below.
    setUsedVars(census);
    wait.hide();
    // The fields it could not read are named: the marks leave their variables out. (A census
    // refused while another pass runs has passed over nothing.)
    if (fieldArchive && !fieldArchive->isBusy() && !fieldArchive->passedOver().isEmpty())
        QMessageBox::warning(this, tr("Recherche"),
                             tr("Ces écrans ne se lisent pas, et le recensement les a sautés : %1.\n\nLes variables "
                                "qu'ils utilisent ne sont pas marquées. Choisissez la ligne d'un écran pour savoir "
                                "pourquoi il ne se lit pas.")
                                 .arg(FieldArchive::nameList(fieldArchive->passedOver())));
}

// ---- Nicknames ----

void VarManager::fillForm()
{
    const QList<QTreeWidgetItem *> selected = list2->selectedItems();
    // With nothing selected, as after a Ctrl+click on the selected row, the form keeps its last
    // contents and renameVar() does nothing.
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    addressSpin->setValue(item->text(0).toInt());
    nameEdit->setText(item->text(1));
}

void VarManager::renameVar()
{
    const QList<QTreeWidgetItem *> selected = list2->selectedItems();
    if (selected.isEmpty())
        return;
    // What the nicknames file can hold: the window shows what a save writes. An empty name removes
    // the nickname.
    const QString name = Var::storable(nameEdit->text());
    // The key comes from the spin boxes while the text goes to the selected row; the slots keep
    // both on the same address.
    const quint16 key = Var::key(quint8(bankSpin->value()), quint8(addressSpin->value()));
    if (name.isEmpty())
        nicknames.remove(key);
    else
        nicknames.insert(key, name);
    selected.first()->setText(1, name);
    // Skipped when the text is already right, as setText() would move the cursor to the end and
    // clear the undo history.
    if (nameEdit->text() != name)
        nameEdit->setText(name);
    // Confirming an unchanged name also counts as an unsaved change.
    saveButton->setEnabled(true);
}

bool VarManager::save()
{
    QString reason;
    if (Var::save(nicknames, &reason) != 0) {
        QMessageBox::warning(this, tr("Erreur"),
                             tr("Fichier vars.cfg inaccessible.\nÉchec de l'enregistrement.") + QLatin1String("\n\n") +
                                 FileRights::aboutFile(Var::path(), reason));
        // The copy and the enabled save button are left as they were, so the names still count as
        // unsaved and the user can try again.
        return false;
    }
    nicknames = Var::get();
    // Cleared before saved() is emitted, so a slot that asks hasUnsavedNames() already gets false.
    saveButton->setEnabled(false);
    emit saved();
    return true;
}

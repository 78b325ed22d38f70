/*
 * Edits one command through a private copy, a parameter table and a text preview. Choosing an
 * entry loads its default bytes into the copy, which is decoded into table rows; editing a cell
 * goes the other way, packing the rows into the copy and renewing the preview. "OK" packs the
 * table once more and hands the bytes to the script, and the dialog closes only if the script
 * takes them. The table is therefore what counts at that moment, together with the entry selected
 * in the opcode list, which says how to pack it.
 */
#include "script_ui/ScriptEditor.h"

#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/OpcodeCatalogue.h"
#include "opcodes/ParamCodec.h"
#include "opcodes/ParamLayouts.h"
#include "opcodes/ParamTypes.h"
#include "script_ui/SpinBoxDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

ScriptEditor::ScriptEditor(Script *script, int commandeID, bool modify, bool isInit, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), script(script), commandeID(0), commande(nullptr),
      isInit(isInit)
{
    setWindowTitle(tr("Éditeur%1").arg(isInit ? tr(" (init mode)") : QString()));
    setFixedSize(500, 318);

    QStringList categories;
    for (int i = 0; i < OpcodeCatalogue::CategoryCount; ++i)
        categories.append(tr(OpcodeCatalogue::categoryName(i)));
    categoryList = new QComboBox(this);
    categoryList->setObjectName(QStringLiteral("categoryList"));
    categoryList->addItems(categories);

    opcodeList = new QComboBox(this);
    opcodeList->setObjectName(QStringLiteral("opcodeList"));
    buildList(0);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setFixedHeight(38);

    model = new QStandardItemModel(this);
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setModel(model);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->horizontalHeader()->setVisible(false);
    // CurrentChanged opens the editor as soon as a cell becomes current, so values can be typed
    // one after another without a double click.
    tableView->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::SelectedClicked);
    tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setItemDelegate(new SpinBoxDelegate(this));
    tableView->horizontalHeader()->setStretchLastSection(true);

    addParamButton = new QPushButton(tr("Ajouter une ligne"), this);
    addParamButton->setObjectName(QStringLiteral("addParamButton"));
    addParamButton->hide();
    delLastRowButton = new QPushButton(tr("Effacer une ligne"), this);
    delLastRowButton->setObjectName(QStringLiteral("delLastRowButton"));
    delLastRowButton->hide();
    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(tr("Annuler"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(addParamButton);
    buttonLayout->addWidget(delLastRowButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(okButton);
    buttonLayout->addWidget(cancelButton);

    mainLayout = new QVBoxLayout(this);
    mainLayout->addWidget(categoryList);
    mainLayout->addWidget(opcodeList);
    mainLayout->addWidget(textEdit);
    mainLayout->addWidget(new QLabel(tr("Paramètres :"), this));
    mainLayout->addWidget(tableView);
    mainLayout->addStretch(0);
    mainLayout->addLayout(buttonLayout);

    // Buttons act on clicked(): a press dragged off the button does nothing.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    if (!modify) {
        // The index the new command will have: after command 4 it is 5, and with -1 it is the
        // script's size, which appends it.
        this->commandeID = quint16(commandeID >= 0 ? commandeID + 1 : script->size());
        // A one-byte placeholder, so that changeCurrentOpcode() has an object to fill with the
        // first entry's default bytes.
        commande = new Commande(QByteArray(1, '\0'), 0);
        opcodeList->setCurrentIndex(0);
        // Called by hand, since the combo box's signal is not connected yet.
        changeCurrentOpcode(0);
        connect(okButton, &QPushButton::clicked, this, &ScriptEditor::add);
    } else {
        this->commandeID = quint16(commandeID);
        const Commande *current = commandeID >= 0 ? script->getCommande(quint16(commandeID)) : nullptr;
        // Bytes and position are copied, so edits that are cancelled never reach the script's own
        // command.
        commande = current != nullptr ? new Commande(current->toByteArray(), current->getPos())
                                      : new Commande(QByteArray(1, '\0'), 0);
        const int key = OpcodeCatalogue::valueOf(*commande);
        bool found = false;
        // Looks for the command's key in one category after another, loading each into the opcode
        // list. The search stops with the matching category still loaded, and selecting it in the
        // category list does not rebuild anything because no signal is connected yet. Without a
        // current command the loop does not run at all.
        for (int i = 0; current != nullptr && i < OpcodeCatalogue::CategoryCount; ++i) {
            buildList(i);
            const int entry = opcodeList->findData(key, Qt::UserRole);
            if (entry >= 0) {
                categoryList->setCurrentIndex(i);
                opcodeList->setCurrentIndex(entry);
                found = true;
                break;
            }
        }
        if (!found) {
            // No entry offers this command (or there is none at that index): nothing can be edited.
            setEnabled(false);
            return;
        }
        textEdit->setPlainText(commande->toString());
        fillModel(commande->getOpcode());
        connect(okButton, &QPushButton::clicked, this, &ScriptEditor::modify);
    }

    initForbiddenOpcodes = OpcodeCatalogue::initForbiddenOpcodes();

    // Connected only now, so that filling the dialog changes nothing: an untouched "OK" in modify
    // mode writes the command back as it was.
    connect(categoryList, &QComboBox::currentIndexChanged, this, &ScriptEditor::buildList);
    connect(model, &QStandardItemModel::itemChanged, this, &ScriptEditor::refreshTextEdit);
    connect(opcodeList, &QComboBox::currentIndexChanged, this, &ScriptEditor::changeCurrentOpcode);
    connect(addParamButton, &QPushButton::clicked, this, &ScriptEditor::addParam);
    connect(delLastRowButton, &QPushButton::clicked, this, &ScriptEditor::delLastRow);
}

ScriptEditor::~ScriptEditor()
{
    // The copy is made here with new and handed to no one, whereas the widgets and the table model
    // go with their Qt parent.
    delete commande;
}

int ScriptEditor::paramSize(int type)
{
    return ParamTypes::size(type);
}

bool ScriptEditor::paramIsSigned(int type)
{
    return ParamTypes::isSigned(type);
}

QString ScriptEditor::paramName(int type)
{
    return tr(ParamTypes::label(type));
}

// An empty list means that the opcode has no typed layout; parseModel() then reads the table's
// rows as plain bytes.
QList<int> ScriptEditor::paramTypes(int opcode)
{
    return ParamLayouts::layout(opcode);
}

// Once the dialog is connected, refilling the list also moves its current index, so picking a
// category runs changeCurrentOpcode() for the category's first entry.
void ScriptEditor::buildList(int category)
{
    opcodeList->clear();
    const QList<OpcodeCatalogue::Entry> entries = OpcodeCatalogue::entries(category);
    for (const OpcodeCatalogue::Entry &entry : entries) {
        if (entry.isSeparator())
            opcodeList->insertSeparator(opcodeList->count());
        else
            opcodeList->addItem(tr(entry.label), QVariant(entry.value));
    }
}

void ScriptEditor::changeCurrentOpcode(int index)
{
    // The emptied list reports index -1, which has no data and reads as value 0, until the first
    // entry added becomes current.
    const int value = opcodeList->itemData(index, Qt::UserRole).toInt();
    const quint8 opcode = OpcodeCatalogue::opcodeOf(value);
    // The copy must have its new bytes before fillModel(), which decodes the rows from it.
    commande->setCommande(OpcodeCatalogue::defaultBytes(value));
    fillModel(opcode);
    textEdit->setPlainText(commande->toString());

    // A refused opcode blocks the table and "OK" but leaves both combo boxes usable, so that
    // another one can be chosen.
    const bool refused = isInit && initForbiddenOpcodes.contains(opcode);
    textEdit->setEnabled(!refused);
    tableView->setEnabled(!refused);
    addParamButton->setEnabled(!refused);
    delLastRowButton->setEnabled(!refused);
    okButton->setEnabled(!refused);
}

void ScriptEditor::addRow(int value, int min, int max, int type)
{
    QStandardItem *label = new QStandardItem(paramName(type));
    label->setEditable(false);
    QStandardItem *cell = new QStandardItem(QString::number(value));
    // The limits and the type travel with the cell in its user roles. They are set before the cell
    // joins the model, so filling the table raises no itemChanged and refreshTextEdit() does not
    // pack a half-filled table.
    cell->setData(min, Qt::UserRole);
    cell->setData(max, Qt::UserRole + 1);
    cell->setData(type, Qt::UserRole + 2);
    model->appendRow({label, cell});
}

void ScriptEditor::fillModel(int opcode)
{
    addParamButton->hide();
    delLastRowButton->hide();
    model->clear();
    // Only this opcode lets the user change the number of rows; for the others the decoded rows
    // are fixed.
    if (opcode == 0x28) {
        addParamButton->show();
        delLastRowButton->show();
    }
    const QList<ParamRow> rows = ParamCodec::decode(*commande, opcode);
    for (const ParamRow &row : rows)
        addRow(row.value, row.min, row.max, row.type);
}

// The reverse of fillModel(): the values come from column 1, in row order, and the layout from the
// selected entry rather than from the copy.
QByteArray ScriptEditor::parseModel() const
{
    const int value = opcodeList->currentData(Qt::UserRole).toInt();
    // This decides how text is read: "-1" gives -1 in a typed row, but is no unsigned number and
    // so gives 0 in a byte row.
    const bool byteRows = paramTypes(OpcodeCatalogue::opcodeOf(value)).isEmpty();
    QList<int> values;
    values.reserve(model->rowCount());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant data = model->data(model->index(row, 1), Qt::EditRole);
        bool ok = false;
        // A byte row reads as an unsigned number, a typed row as a signed one; no number packs as 0.
        const int v = byteRows ? int(data.toString().toUInt(&ok)) : data.toInt(&ok);
        values.append(ok ? v : 0);
    }
    return ParamCodec::encode(value, values);
}

// Reads the table without rebuilding it, so being called from itemChanged cannot set off another
// change.
void ScriptEditor::refreshTextEdit()
{
    commande->setCommande(parseModel());
    textEdit->setPlainText(commande->toString());
}

void ScriptEditor::addParam()
{
    if (model->rowCount() >= ParamCodec::MaxKawaiRows)
        return;
    // A row added this way raises no itemChanged, hence the explicit refresh after it.
    addRow(0, 0, 255, ParamTypes::Byte);
    refreshTextEdit();
}

void ScriptEditor::delLastRow()
{
    // takeRow() hands over the label and the cell, which must be deleted here. On an empty table
    // it is asked for row -1 and returns nothing, so nothing is deleted.
    qDeleteAll(model->takeRow(model->rowCount() - 1));
    refreshTextEdit();
}

bool ScriptEditor::write(bool replace)
{
    const QByteArray bytes = parseModel();
    // In add mode the index is already the place of the new command, as worked out by the
    // constructor, so nothing is added to it here.
    const Script::EditResult result =
        replace ? script->setCommande(commandeID, bytes) : script->insertCommande(int(commandeID), bytes);
    if (result == Script::EditOk)
        return true;

    QString reason;
    switch (result) {
    case Script::EditJumpOutOfRange:
        reason = tr("Un saut du script ne pourrait plus atteindre sa destination.");
        break;
    case Script::EditScriptTooLong:
        reason = tr("Le script dépasserait 65535 octets.");
        break;
    case Script::EditCommandTooLong:
        reason = tr("La commande dépasserait 255 octets.");
        break;
    default:
        reason = tr("La commande ne peut pas être placée à cet endroit du script.");
        break;
    }
    QMessageBox::warning(this, tr("Erreur"), tr("La commande n'a pas été écrite.") + QLatin1Char('\n') + reason);
    return false;
}

// A refusal leaves the dialog open with the table as typed, so the user can correct it or cancel.
void ScriptEditor::modify()
{
    if (write(true))
        accept();
}

void ScriptEditor::add()
{
    if (write(false))
        accept();
}

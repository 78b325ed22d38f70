/*
 * Lets the user switch a field's background states and layers on and off, edit the depth of two
 * layers, and see the result. The constructor reads the field's data once, fill turns it into
 * lists and starting values, and the slots then edit the shared params, layers and z, which
 * updateBG passes to the renderer. The combo box chooses whose states are listed, and the layer
 * selection chooses which depth the spin box edits. These edits stay in the dialog's own members;
 * nothing here writes them back to the field.
 */
#include "section_ui/BGDialog.h"

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "section_ui/ApercuBGLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>

BGDialog::BGDialog(FieldArchive *fieldArchive, Field *field, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      fieldArchive(fieldArchive), field(field)
{
    setWindowTitle(tr("Aperçu %1").arg(field->getName()));

    // The source decides the renderer: a PlayStation field whose .MIM cannot be read stays a
    // PlayStation field (and shows no picture) rather than having its DAT file read as a PC field.
    isPS = !fieldArchive->isLgp();
    if (isPS)
        mimData = fieldArchive->getFileMim(field, true);
    // Kept for the dialog's lifetime, because each redraw renders from these bytes again without
    // going back to the archive.
    fieldData = fieldArchive->getFieldData(field, true);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    QPalette pal = scrollArea->palette();
    pal.setColor(QPalette::Active, QPalette::Window, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::Window, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::Window, QColor(0, 0, 1));
    scrollArea->setPalette(pal);

    // The label keeps a pointer to the field's own name string, so the field must outlive this
    // dialog.
    image = new ApercuBGLabel(&field->getName());
    image->setFieldArchive(fieldArchive);
    image->setAlignment(Qt::AlignCenter);
    scrollArea->setWidget(image);

    parametersWidget = new QComboBox(this);
    parametersWidget->setFixedWidth(150);
    parametersWidget->setEnabled(false);
    statesWidget = new QListWidget(this);
    statesWidget->setFixedWidth(150);
    layersWidget = new QListWidget(this);
    layersWidget->setFixedWidth(150);
    zWidget = new QSpinBox(this);
    zWidget->setRange(0, 4096);

    auto *zLayout = new QHBoxLayout();
    zLayout->addWidget(new QLabel(tr("Z :")), 0);
    zLayout->addWidget(zWidget, 1);

    auto *layout = new QGridLayout(this);
    layout->addWidget(scrollArea, 0, 0, 4, 1);
    layout->addWidget(parametersWidget, 0, 1, Qt::AlignRight);
    layout->addWidget(statesWidget, 1, 1, Qt::AlignRight);
    layout->addWidget(layersWidget, 2, 1, Qt::AlignRight);
    layout->addLayout(zLayout, 3, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);

    fill();

    // After fill, so that filling the lists reaches none of the slots.
    connect(parametersWidget, &QComboBox::currentIndexChanged, this, &BGDialog::parameterChanged);
    connect(layersWidget, &QListWidget::itemSelectionChanged, this, &BGDialog::layerChanged);
    connect(statesWidget, &QListWidget::itemChanged, this, &BGDialog::enableState);
    connect(layersWidget, &QListWidget::itemChanged, this, &BGDialog::enableLayer);
    connect(zWidget, &QSpinBox::valueChanged, this, &BGDialog::changeZ);

    // These calls do by hand what the signals would have done during fill, when nothing was
    // connected yet. With no parameter listed, index 0 has no data and reads as id 0, whose mask
    // is 0 in an empty table, so the state list stays empty.
    parameterChanged(0);
    layerChanged();
    updateBG();
}

BGDialog::~BGDialog() = default;

void BGDialog::fill()
{
    QHash<quint8, quint8> usedParams;
    bool layerExists[3] = {false, false, false};
    const bool listed = isPS ? Field::getUsedParamsPS(fieldData, usedParams, layerExists)
                             : Field::getUsedParamsPC(fieldData, usedParams, layerExists);
    // On failure the lists stay empty and the combo box stays disabled, as the constructor left
    // it.
    if (!listed)
        return;

    // A hash's order changes from one run to the next: the parameters are listed by id.
    QList<quint8> ids = usedParams.keys();
    std::sort(ids.begin(), ids.end());
    for (quint8 id : ids)
        parametersWidget->addItem(tr("Paramètre %1").arg(id), int(id));
    parametersWidget->setEnabled(parametersWidget->count() > 0);

    const QString names[4] = {tr("Couche 1"), tr("Couche 2"), tr("Couche 3"), tr("Couche 4")};
    for (int layer = 0; layer < 4; ++layer) {
        // The first layer is always listed; layerExists starts at the second, so layer 3 (the
        // fourth) looks at layerExists[2].
        if (layer > 0 && !layerExists[layer - 1])
            continue;
        auto *item = new QListWidgetItem(names[layer]);
        // Stores the layer's index because rows shift when a layer is absent: without the second
        // layer, the third sits in row 1 but still carries 2.
        item->setData(Qt::UserRole, layer);
        // Only layers 3 and 4 have a Z to edit, so only they can be selected.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        if (layer >= 2)
            flags |= Qt::ItemIsSelectable;
        item->setFlags(flags);
        item->setCheckState(Qt::Checked);
        layersWidget->addItem(item);
    }

    layers[0] = true;
    for (int i = 0; i < 3; ++i)
        layers[i + 1] = layerExists[i];
    // allparams keeps the states each parameter can have and is not edited afterwards; params
    // holds the states switched on, which the check boxes change.
    allparams = usedParams;
    params.clear();
    // -1 marks a depth that is not set, and layerChanged tests for it. The reset comes before the
    // call below so that it cannot wipe out values read from the field.
    for (int i = 0; i < 2; ++i)
        x[i] = y[i] = z[i] = -1;
    field->getBgParamAndBgMove(params, z, x, y);
}

void BGDialog::updateBG()
{
    const QImage picture = isPS ? Field::openBackgroundPS(mimData, fieldData, params, z, layers)
                                : Field::openBackgroundPC(fieldData, params, z, layers);
    image->setPixmap(QPixmap::fromImage(picture));
}

// Rebuilds the state list for the chosen parameter, one row per bit in its mask. With mask 5 and
// active states 4, it lists states 1 and 3, carrying the values 1 and 4, and only state 3 is
// checked.
void BGDialog::parameterChanged(int index)
{
    const quint8 id = quint8(parametersWidget->itemData(index).toInt() & 0xFF);
    const quint8 mask = allparams.value(id, 0);
    const quint8 on = params.value(id, 0);
    statesWidget->clear();
    for (int bit = 0; bit < 8; ++bit) {
        if ((mask & (1 << bit)) == 0)
            continue;
        // Complete before it joins the list, so that adding it raises no itemChanged.
        auto *item = new QListWidgetItem(tr("État %1").arg(bit + 1));
        item->setData(Qt::UserRole, 1 << bit);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState((on & (1 << bit)) != 0 ? Qt::Checked : Qt::Unchecked);
        statesWidget->addItem(item);
    }
}

void BGDialog::layerChanged()
{
    const QList<QListWidgetItem *> selected = layersWidget->selectedItems();
    if (selected.isEmpty()) {
        // If this changes the box's value, changeZ runs but finds no selection and returns, so no
        // stored depth is overwritten by the 0.
        zWidget->setValue(0);
        zWidget->setEnabled(false);
        return;
    }
    zWidget->setEnabled(true);
    const int layer = selected.first()->data(Qt::UserRole).toInt();
    if (layer != 2 && layer != 3)
        return;
    // z has entries for the third and fourth layers only, hence the shift by 2. An unset depth
    // shows as 4096 for the third layer and 0 for the fourth.
    int value = z[layer - 2];
    if (value == -1)
        value = layer == 2 ? 4096 : 0;
    // Shown through the box's range; a change of the shown value reaches changeZ, which stores it.
    zWidget->setValue(value);
}

void BGDialog::enableState(QListWidgetItem *item)
{
    const bool on = item->checkState() != Qt::Unchecked;
    // The listed states belong to the combo box's current parameter, since parameterChanged
    // rebuilds the list whenever that changes.
    const quint8 id = quint8(parametersWidget->currentData().toInt() & 0xFF);
    const quint8 bit = quint8(item->data(Qt::UserRole).toInt() & 0xFF);
    const quint8 old = params.value(id, 0);
    // Changes one bit and keeps the others: with states 5, unchecking the item that carries 4
    // leaves 1, and checking it again gives 5.
    params.insert(id, on ? quint8(old | bit) : quint8(old & ~bit));
    updateBG();
}

void BGDialog::enableLayer(QListWidgetItem *item)
{
    const int layer = item->data(Qt::UserRole).toInt();
    if (layer < 0 || layer > 3)
        return;
    layers[layer] = item->checkState() != Qt::Unchecked;
    updateBG();
}

void BGDialog::changeZ(int value)
{
    // Also reached when layerChanged sets the box from code, so the selection decides which layer,
    // if any, receives the value.
    const QList<QListWidgetItem *> selected = layersWidget->selectedItems();
    if (selected.isEmpty())
        return;
    const int layer = selected.first()->data(Qt::UserRole).toInt();
    if (layer != 2 && layer != 3)
        return;
    // The box's range of 0 to 4096 fits in a qint16 and can never produce the -1 that means unset.
    z[layer - 2] = qint16(value);
    updateBG();
}

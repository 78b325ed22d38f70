/*
 * Builds a column of tick boxes, one per section that can be imported, and turns their final state
 * into a bit mask. The constructor sets the starting ticks and ties OK and Cancel to the dialog's
 * accept and reject; parts() reads the boxes themselves, so it must be called while the dialog
 * still exists.
 */
#include "app/ImportDialog.h"

#include "model/Field.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

ImportDialog::ImportDialog(bool modelsAvailable, bool hideModels, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Importer"));

    auto *group = new QGroupBox(tr("Importer"));
    scriptsBox = new QCheckBox(tr("Scripts/Textes"));
    soundsBox = new QCheckBox(tr("Sons/Tutoriaux"));
    cameraBox = new QCheckBox(tr("Caméra"));
    walkmeshBox = new QCheckBox(tr("Walkmesh"));
    encountersBox = new QCheckBox(tr("Combats aléatoires"));
    gatewaysBox = new QCheckBox(tr("Déclencheurs/Liens entre les écrans"));
    modelsBox = new QCheckBox(tr("Liste des modèles 3D"));

    // Must come before the loop below, which copies the enabled state into the tick: without
    // models the box ends up disabled and unticked.
    modelsBox->setEnabled(modelsAvailable);
    const QList<QCheckBox *> boxes = {scriptsBox,    soundsBox,   cameraBox, walkmeshBox,
                                      encountersBox, gatewaysBox, modelsBox};
    // Every box a user could tick starts ticked.
    for (QCheckBox *box : boxes)
        box->setChecked(box->isEnabled());
    // Hiding changes neither the enabled state nor the tick: with both arguments true, parts()
    // still includes Field::ImportModels.
    if (hideModels)
        modelsBox->setVisible(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);

    auto *groupLayout = new QVBoxLayout(group);
    for (QCheckBox *box : boxes)
        groupLayout->addWidget(box);
    groupLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons, 2);
    layout->addStretch();

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int ImportDialog::parts() const
{
    int parts = 0;
    // Scripts and camera alone give ImportScripts | ImportCamera. OK stays available with nothing
    // ticked, so a caller must expect 0.
    const QList<QPair<const QCheckBox *, int>> bits = {
        {scriptsBox, Field::ImportScripts},       {soundsBox, Field::ImportTuts},
        {cameraBox, Field::ImportCamera},         {walkmeshBox, Field::ImportWalkmesh},
        {encountersBox, Field::ImportEncounters}, {gatewaysBox, Field::ImportInfo},
        {modelsBox, Field::ImportModels}};
    for (const auto &bit : bits) {
        if (bit.first->isChecked())
            parts |= bit.second;
    }
    return parts;
}

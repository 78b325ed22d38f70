#include "models/AnimEditorDialog.h"

#include "data/Data.h"
#include "models/FieldModel.h"
#include "models/InputHold.h"
#include "script_ui/ListHighlight.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>

namespace {

// The animation names of the current model, none when the model id lies outside the list.
QStringList currentAnimations()
{
    if (Data::currentModelID < 0 || !Data::currentAnimNames)
        return {};
    return Data::currentAnimNames->value(Data::currentModelID);
}

} // namespace

AnimEditorDialog::AnimEditorDialog(int animID, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Sélection d'une animation"));

    QWidget *previewCell;
    if (FieldModel::isAvailable()) {
        fieldModel = new FieldModel;
        previewCell = fieldModel;
    } else {
        previewCell = new QWidget(this);
    }

    list = new QListWidget(this);
    list->setUniformItemSizes(true);
    list->addItems(currentAnimations());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(list, 0, 0);
    layout->addWidget(previewCell, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);

    if (Data::currentModelID != -1)
        connect(list, &QListWidget::currentRowChanged, this, &AnimEditorDialog::changeModelAnimation);
    // A Ctrl+click on the current row would take its highlight away while "OK" still chooses it.
    keepCurrentHighlighted(list);
    list->setCurrentRow(animID);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int AnimEditorDialog::chosenAnimation() const
{
    return list->currentRow();
}

void AnimEditorDialog::changeModelAnimation()
{
    if (!fieldModel)
        return;
    const QString anim = currentAnimations().value(list->currentRow());
    const QString hrc = Data::currentModelID >= 0 && Data::currentHrcNames
                            ? Data::currentHrcNames->value(Data::currentModelID)
                            : QString();
    // A click makes the row current before it selects it: the list highlights the row played while
    // the load lets events run.
    highlightCurrent(list);
    // The load lets events run: a row chosen meanwhile would not be the one played.
    const InputHold hold(this);
    fieldModel->load(hrc, anim, true);
}

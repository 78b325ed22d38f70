/*
 * Turns a 16-bit mask into check boxes and back. The constructor ticks the boxes, and keys() reads
 * them again when called, so no copy of the mask is kept.
 */
#include "script_ui/KeyEditorDialog.h"

#include "data/Data.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

KeyEditorDialog::KeyEditorDialog(quint16 keys, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Touches"));

    QDialogButtonBox *buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    QVBoxLayout *layout = new QVBoxLayout(this);

    for (int i = 0; i < Data::keyNames.size(); ++i) {
        QCheckBox *box = new QCheckBox(Data::keyNames.at(i), this);
        // Bit i ticks box i, so a mask of 5 ticks boxes 0 and 2. The test on 16 comes first: names
        // beyond it have no bit and start unticked.
        box->setCheckState(i < 16 && (keys & (1u << i)) ? Qt::Checked : Qt::Unchecked);
        layout->addWidget(box);
    }
    layout->addWidget(buttonBox);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

KeyEditorDialog::~KeyEditorDialog() = default;

quint16 KeyEditorDialog::keys() const
{
    // The boxes are the dialog's own children, found in the order they were made: box n is bit n.
    const QList<QCheckBox *> boxes = findChildren<QCheckBox *>();
    quint32 mask = 0;
    for (int n = 0; n < boxes.size() && n < 16; ++n) {
        if (boxes.at(n)->checkState() == Qt::Checked)
            mask |= 1u << n;
    }
    return quint16(mask);
}

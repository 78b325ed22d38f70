/*
 * Edits a section's general values and its gateways, with one set of widgets shared by the
 * gateways. Selecting a row runs changeGate, which stores the widgets into infoCopy for the row
 * being left and then loads the new row from it. accept stores the row still on screen, then
 * copies the gateways from infoCopy into the section and takes the general values straight from
 * their widgets. In the short format the arrow flag and the third group of unknown bytes are
 * hidden, and neither read nor written.
 */
#include "section_ui/MiscWidget.h"

#include "data/Data.h"
#include "model/Field.h"
#include "section_ui/VertexWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

namespace {
QLineEdit *lineEdit(QWidget *parent, int maxLength, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Two lowercase digits for each byte, zero bytes included, since the size is given: 4 bytes make 8
// characters. hexBytes is the way back.
QString hexText(const char *bytes, int size)
{
    return QString::fromLatin1(QByteArray(bytes, size).toHex());
}
} // namespace

MiscWidget::MiscWidget(MiscInfoData *info, Field *field, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), infoData(info), infoCopy(*info), field(field)
{
    setWindowTitle(tr("Divers"));

    nameEdit = lineEdit(this, 8, "nameEdit");
    authorEdit = lineEdit(this, 7, "authorEdit");
    zoomSpin = new QSpinBox(this);
    zoomSpin->setObjectName(QStringLiteral("zoomSpin"));
    zoomSpin->setRange(0, 65535);
    controlSpin = new QSpinBox(this);
    controlSpin->setObjectName(QStringLiteral("controlSpin"));
    controlSpin->setRange(0, 255);

    auto *gatesBox = new QGroupBox(tr("Sorties d'écran"), this);
    gateList = new QListWidget(gatesBox);
    gateList->setObjectName(QStringLiteral("gateList"));
    gateList->setFixedWidth(100);

    arrowCheck = new QCheckBox(tr("Afficher flêche"), gatesBox);
    arrowCheck->setObjectName(QStringLiteral("arrowCheck"));
    arrowCheck->setIcon(QIcon(QStringLiteral(":/images/field-arrow.png")));

    fieldIdCombo = new QComboBox(gatesBox);
    fieldIdCombo->setObjectName(QStringLiteral("fieldIdCombo"));
    // The disabled entry sits at index 0, which saveGate relies on, so field id n is found at
    // index n + 1.
    fieldIdCombo->addItem(tr("Désactivé"), int(Gate::Disabled));
    for (int id = 0; id < Data::fieldNames.size(); ++id)
        fieldIdCombo->addItem(Data::fieldNames.at(id), id);

    auto *exitLineBox = new QGroupBox(tr("Ligne de sortie"));
    exitLine1 = new VertexWidget;
    exitLine1->setObjectName(QStringLiteral("exitLine1"));
    exitLine2 = new VertexWidget;
    exitLine2->setObjectName(QStringLiteral("exitLine2"));
    auto *exitLineLayout = new QVBoxLayout(exitLineBox);
    exitLineLayout->addWidget(exitLine1);
    exitLineLayout->addWidget(exitLine2);

    auto *destinationBox = new QGroupBox(tr("Écran de destination"));
    destination = new VertexWidget;
    destination->setObjectName(QStringLiteral("destination"));
    auto *destinationLayout = new QGridLayout(destinationBox);
    destinationLayout->addWidget(new QLabel(tr("Field ID")), 0, 0, Qt::AlignRight);
    destinationLayout->addWidget(fieldIdCombo, 0, 1);
    destinationLayout->addWidget(destination, 1, 0, 1, 2);

    // 32 characters hold the 16 bytes of the second and third groups, at two digits a byte.
    unknown1Edit = lineEdit(gatesBox, 32, "unknown1Edit");
    unknown2Edit = lineEdit(gatesBox, 32, "unknown2Edit");
    unknown3Edit = lineEdit(gatesBox, 32, "unknown3Edit");

    auto *gatesLayout = new QGridLayout(gatesBox);
    gatesLayout->addWidget(gateList, 0, 0, 6, 1, Qt::AlignLeft);
    gatesLayout->addWidget(destinationBox, 0, 1, 1, 2);
    gatesLayout->addWidget(exitLineBox, 1, 1, 1, 2);
    gatesLayout->addWidget(new QLabel(tr("Inconnues 1")), 2, 1);
    gatesLayout->addWidget(unknown1Edit, 2, 2);
    gatesLayout->addWidget(arrowCheck, 3, 1, 1, 2);
    gatesLayout->addWidget(new QLabel(tr("Inconnues 2")), 4, 1);
    gatesLayout->addWidget(unknown2Edit, 4, 2);
    unknown3Label = new QLabel(tr("Inconnues 3"));
    unknown3Label->setObjectName(QStringLiteral("unknown3Label"));
    gatesLayout->addWidget(unknown3Label, 5, 1);
    gatesLayout->addWidget(unknown3Edit, 5, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Nom écran :")), 0, 0);
    layout->addWidget(nameEdit, 0, 1);
    layout->addWidget(new QLabel(tr("Auteur :")), 1, 0);
    layout->addWidget(authorEdit, 1, 1);
    layout->addWidget(new QLabel(tr("Zoom écran :")), 2, 0);
    layout->addWidget(zoomSpin, 2, 1);
    layout->addWidget(new QLabel(tr("Directions contrôles :")), 3, 0);
    layout->addWidget(controlSpin, 3, 1);
    layout->addWidget(gatesBox, 4, 0, 1, 2);
    layout->addWidget(buttons, 5, 0, 1, 2, Qt::AlignRight);

    connect(buttons, &QDialogButtonBox::accepted, this, &MiscWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MiscWidget::reject);
    // Connected before fill, whose selection of the first row is what loads the first gateway into
    // the widgets.
    connect(gateList, &QListWidget::currentItemChanged, this, &MiscWidget::changeGate);
    connect(fieldIdCombo, &QComboBox::currentIndexChanged, this, &MiscWidget::setEnabledGate);

    fill();
}

MiscWidget::~MiscWidget() = default;

void MiscWidget::fill()
{
    nameEdit->setText(infoCopy.mapName());
    authorEdit->setText(field->getAuthor());
    zoomSpin->setValue(field->getScale());
    controlSpin->setValue(infoCopy.control());
    // Hiding the widgets is enough for the layout; the code that loads and saves a gateway tests
    // the format again for itself.
    const bool full = !infoCopy.isShortFormat();
    arrowCheck->setVisible(full);
    unknown3Label->setVisible(full);
    unknown3Edit->setVisible(full);

    gateList->clear();
    for (int row = 0; row < MiscInfoData::GateCount; ++row)
        gateList->addItem(tr("Sortie %1").arg(row + 1));
    // There is no previous item at this point, so changeGate loads row 0 without saving the still
    // empty widgets over a gateway.
    gateList->setCurrentRow(0);
}

void MiscWidget::changeGate(QListWidgetItem *, QListWidgetItem *previous)
{
    // The widgets still hold the values of the row being left, so they must be saved before
    // anything is loaded. An item no longer in the list gives row -1 and is not saved.
    if (previous) {
        const int row = gateList->row(previous);
        if (row != -1)
            saveGate(row);
    }
    const int i = gateList->currentRow();
    if (i < 0)
        return;
    const Gate gate = infoCopy.gate(quint8(i));

    // Searched by the stored id rather than by position, because entries appended for unlisted ids
    // do not follow the index rule.
    int index = fieldIdCombo->findData(int(gate.fieldID));
    if (index == -1) {
        // A destination beyond the field names shows as its number, appended once.
        fieldIdCombo->insertItem(fieldIdCombo->count(), QIcon(), QString::number(gate.fieldID), int(gate.fieldID));
        index = fieldIdCombo->count() - 1;
    }
    fieldIdCombo->setCurrentIndex(index);
    // Called directly because the combo box emits nothing when its index stays the same: if the
    // first gateway is disabled, the index is already 0 and setEnabledGate would not run.
    setGateWidgetsEnabled(gate.fieldID != Gate::Disabled);

    exitLine1->setValues(gate.exitLine[0]);
    exitLine2->setValues(gate.exitLine[1]);
    destination->setValues(gate.destination);
    unknown1Edit->setText(hexText(reinterpret_cast<const char *>(gate.unknown1), 4));
    unknown2Edit->setText(hexText(infoCopy.unknown2(quint8(i)), 16));
    if (infoCopy.isShortFormat())
        return;
    arrowCheck->setChecked(infoCopy.arrowDisplay(quint8(i)));
    unknown3Edit->setText(hexText(infoCopy.unknown3(quint8(i)), 16));
}

void MiscWidget::setEnabledGate(int index)
{
    setGateWidgetsEnabled(fieldIdCombo->itemData(index).toInt() != Gate::Disabled);
}

// The gateway list and the destination combo box are left out, so a disabled gateway can be given
// a destination again. Disabled widgets keep their contents, and saveGate still reads them.
void MiscWidget::setGateWidgetsEnabled(bool enabled)
{
    for (QWidget *widget :
         {static_cast<QWidget *>(exitLine1), static_cast<QWidget *>(exitLine2), static_cast<QWidget *>(destination),
          static_cast<QWidget *>(unknown1Edit), static_cast<QWidget *>(unknown2Edit)})
        widget->setEnabled(enabled);
    if (infoCopy.isShortFormat())
        return;
    arrowCheck->setEnabled(enabled);
    unknown3Edit->setEnabled(enabled);
}

QByteArray MiscWidget::hexBytes(const QString &text, int size)
{
    QByteArray digits;
    for (QChar c : text) {
        // A character outside Latin-1 becomes 0 here and is skipped like any other that is not a
        // digit.
        const char ch = c.toLatin1();
        if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))
            digits.append(ch);
    }
    // Read from its first digit, a text keeps its bytes in place however many digits it holds.
    if (digits.size() % 2)
        digits.append('0');
    // The result has exactly `size` bytes, which the callers need because they pass on a bare
    // pointer. With size 4, "1a 2" is padded to the digits 1a20 and gives the bytes 1a 20 00 00.
    return QByteArray::fromHex(digits).leftJustified(size, '\0', true);
}

// Writes the widgets into infoCopy, not into the section, so Cancel can still drop the change. The
// row is a parameter because changeGate saves the row being left when the list's current row is
// already the new one.
void MiscWidget::saveGate(int i)
{
    Gate gate;
    gate.exitLine[0] = exitLine1->values();
    gate.exitLine[1] = exitLine2->values();
    gate.destination = destination->values();
    if (fieldIdCombo->currentIndex() == 0) {
        gate.fieldID = Gate::Disabled;
    } else {
        bool ok = false;
        const int id = fieldIdCombo->currentData().toInt(&ok);
        // Without a usable number in the entry, the id is worked out from its position: index 5
        // stands for id 4, after the disabled entry at index 0.
        gate.fieldID = quint16(ok ? id : fieldIdCombo->currentIndex() - 1);
    }
    memcpy(gate.unknown1, hexBytes(unknown1Edit->text(), 4).constData(), 4);

    infoCopy.setUnknown2(quint8(i), hexBytes(unknown2Edit->text(), 16).constData());
    infoCopy.setGate(quint8(i), gate);
    if (infoCopy.isShortFormat())
        return;
    infoCopy.setArrowDisplay(quint8(i), arrowCheck->isChecked());
    infoCopy.setUnknown3(quint8(i), hexBytes(unknown3Edit->text(), 16).constData());
}

void MiscWidget::accept()
{
    // changeGate saves a row only when it is left, so the one on screen has to be stored here or
    // its last edits would be lost.
    const int current = gateList->currentRow();
    if (current != -1)
        saveGate(current);

    const bool shortFormat = infoCopy.isShortFormat();
    // Only the gateway values are copied over, one by one; the name and control direction in
    // infoCopy still hold what was read at opening.
    for (quint8 i = 0; i < MiscInfoData::GateCount; ++i) {
        infoData->setGate(i, infoCopy.gate(i));
        infoData->setUnknown2(i, infoCopy.unknown2(i));
        if (shortFormat)
            continue;
        infoData->setArrowDisplay(i, infoCopy.arrowDisplay(i));
        infoData->setUnknown3(i, infoCopy.unknown3(i));
    }
    infoData->setMapName(nameEdit->text());
    // The spin box stops at 255, so the narrowing loses nothing; the zoom box stops at 65535 for
    // the same reason.
    infoData->setControl(quint8(controlSpin->value()));
    // The edit takes 7 characters while the field holds 8: an author the user did not edit stays whole.
    field->setAuthor(authorEdit->isModified() ? authorEdit->text() : field->getAuthor());
    field->setScale(quint16(zoomSpin->value()));
    QDialog::accept();
}

#include "script_ui/SpinBoxDelegate.h"

#include "codec/FF7Text.h"
#include "data/Data.h"
#include "models/AnimEditorDialog.h"
#include "models/InputHold.h"
#include "opcodes/ParamTypes.h"
#include "script_ui/KeyEditorDialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QSpinBox>

#include <optional>

namespace {

// Appends `names`, cut to `idSlots` entries so that the rows after them keep their ids, then numbered
// rows up to row `last`.
void appendPadded(QStringList &rows, const QStringList &names, int idSlots, int last)
{
    rows.append(names.mid(0, idSlots));
    while (rows.size() <= last)
        rows.append(QString::number(rows.size()));
}

} // namespace

SpinBoxDelegate::SpinBoxDelegate(QObject *parent) : QItemDelegate(parent) {}

SpinBoxDelegate::EditorKind SpinBoxDelegate::editorKind(int type)
{
    switch (type) {
    case ParamTypes::Screen:
        return Data::fieldNames.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Group:
        return Data::currentGrpScriptNames.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Character:
        return ComboBox;
    case ParamTypes::Text:
        return Data::currentTexts == nullptr || Data::currentTexts->isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Item:
        return Data::itemNames.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Materia:
        return Data::materiaNames.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Movie:
        return Data::movieNames.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Operator:
        return Data::operators.isEmpty() ? SpinBox : ComboBox;
    case ParamTypes::Keys:
        return Data::keyNames.isEmpty() ? SpinBox : KeysDialog;
    case ParamTypes::Colour:
        return ColourDialog;
    case ParamTypes::Animation:
        return Data::currentModelID == -1 || !Data::currentHrcNames || !Data::currentAnimNames ? SpinBox
                                                                                               : AnimationDialog;
    default:
        return SpinBox;
    }
}

QStringList SpinBoxDelegate::comboRows(int type, int max)
{
    QStringList rows;
    switch (type) {
    case ParamTypes::Screen:
        rows = Data::fieldNames;
        break;
    case ParamTypes::Group:
        rows = Data::currentGrpScriptNames;
        break;
    case ParamTypes::Character: {
        rows = Data::charNames;
        while (rows.size() <= 99)
            rows.append(QString::number(rows.size()));
        const QString last = Data::charNames.isEmpty() ? QString() : Data::charNames.last();
        while (rows.size() < 254)
            rows.append(last);
        rows.append(tr("(Vide)"));
        rows.append(tr("(Vide)"));
        break;
    }
    case ParamTypes::Text:
        if (Data::currentTexts != nullptr) {
            for (const FF7Text *text : *Data::currentTexts)
                rows.append(text != nullptr ? text->getText(true).simplified() : QString());
        }
        break;
    case ParamTypes::Item:
        // Item ids: 0-127 items, 128-255 weapons, 256-287 armours, 288-319 accessories.
        appendPadded(rows, Data::itemNames, 128, 127);
        appendPadded(rows, Data::weaponNames, 128, 255);
        appendPadded(rows, Data::armorNames, 32, 287);
        appendPadded(rows, Data::accessoryNames, 32, 511);
        break;
    case ParamTypes::Materia:
        appendPadded(rows, Data::materiaNames, 256, 255);
        break;
    case ParamTypes::Movie:
        appendPadded(rows, Data::movieNames, 256, 255);
        break;
    case ParamTypes::Operator:
        appendPadded(rows, Data::operators, 256, 255);
        break;
    default:
        break;
    }
    if (max >= 0 && rows.size() > qint64(max) + 1)
        rows = rows.mid(0, max + 1);
    return rows;
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int type = index.data(Qt::UserRole + 2).toInt();
    const int value = index.data(Qt::EditRole).toInt();
    const int min = index.data(Qt::UserRole).toInt();
    const int max = index.data(Qt::UserRole + 1).toInt();

    const EditorKind kind = editorKind(type);
    // The dialogs below run modally, and the events that follow their "OK" run before they return
    // (the animation picker even lets events run while it is built, as it loads its preview): until
    // the cell holds the choice the editor of this cell takes no input, so that no other command
    // empties the table under the cell and no "OK" closes the editor first. Each dialog is a window
    // of its own, made while its parent takes no input, and takes input itself.
    std::optional<InputHold> hold;
    if (parent && kind != ComboBox && kind != SpinBox)
        hold.emplace(parent->window());

    switch (kind) {
    case ComboBox: {
        QComboBox *combo = new QComboBox(parent);
        combo->addItems(comboRows(type, max));
        return combo;
    }
    case KeysDialog: {
        KeyEditorDialog dialog(quint16(value & 0xFFFF), parent);
        dialog.setEnabled(true);
        QSpinBox *spin = new QSpinBox(parent);
        spin->setMinimum(min);
        spin->setMaximum(max);
        spin->setValue(dialog.exec() == QDialog::Accepted ? dialog.keys() : value);
        return spin;
    }
    case ColourDialog: {
        QSpinBox *spin = new QSpinBox(parent);
        spin->setMinimum(min);
        spin->setMaximum(max);
        QColorDialog dialog(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF), parent);
        dialog.setWindowTitle(tr("Choisir une nouvelle couleur"));
        dialog.setEnabled(true);
        const QColor colour = dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
        spin->setValue(colour.isValid() ? colour.red() + 256 * colour.green() + 65536 * colour.blue() : value);
        return spin;
    }
    case AnimationDialog: {
        AnimEditorDialog dialog(value, parent);
        dialog.setEnabled(true);
        QComboBox *combo = new QComboBox(parent);
        if (Data::currentModelID >= 0)
            combo->addItems(Data::currentAnimNames->value(Data::currentModelID));
        combo->setCurrentIndex(dialog.exec() == QDialog::Accepted ? dialog.chosenAnimation() : value);
        return combo;
    }
    case SpinBox:
        break;
    }
    QSpinBox *spin = new QSpinBox(parent);
    spin->setMinimum(min);
    spin->setMaximum(max);
    return spin;
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int value = index.data(Qt::EditRole).toInt();
    const int type = index.data(Qt::UserRole + 2).toInt();
    switch (editorKind(type)) {
    case ComboBox: {
        QComboBox *combo = qobject_cast<QComboBox *>(editor);
        if (combo == nullptr)
            break;
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
        // A value past the list has no row: show the number, and leave the cell as it is.
        combo->setPlaceholderText(QString::number(value));
        break;
    }
    case SpinBox:
        if (QSpinBox *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(value);
        break;
    case KeysDialog:
    case ColourDialog:
    case AnimationDialog:
        // The dialog's choice is already in the editor.
        break;
    }
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int type = index.data(Qt::UserRole + 2).toInt();
    int value;
    const EditorKind kind = editorKind(type);
    if (kind == ComboBox || kind == AnimationDialog) {
        QComboBox *combo = qobject_cast<QComboBox *>(editor);
        // A combo box left without a row (its value is past the list) writes nothing back.
        if (combo == nullptr || combo->currentIndex() < 0)
            return;
        value = combo->currentIndex();
    } else {
        QSpinBox *spin = qobject_cast<QSpinBox *>(editor);
        if (spin == nullptr)
            return;
        spin->interpretText();
        value = spin->value();
    }
    model->setData(index, value, Qt::EditRole);
}

void SpinBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

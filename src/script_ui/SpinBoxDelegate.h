#pragma once

#include <QItemDelegate>

// The item delegate of the opcode editor's parameter table. A value cell carries its minimum in
// Qt::UserRole, its maximum in Qt::UserRole + 1 and its parameter type code in Qt::UserRole + 2;
// the editor follows the type: a list of names whose row index is the value, a bounded spin box, or
// a picker dialog (key mask, colour) whose result waits in a spin box, or the animation picker whose
// choice waits in a list of the model's animations.
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SpinBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // How a cell of that type is edited with the name lists as they stand.
    enum EditorKind { SpinBox, ComboBox, KeysDialog, ColourDialog, AnimationDialog };
    static EditorKind editorKind(int type);
    // The rows of the names combo box of that type (ComboBox kind only), no more than `max` + 1 so
    // that every row is a value of the field.
    static QStringList comboRows(int type, int max);
};

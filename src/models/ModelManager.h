#pragma once

#include <QDialog>
#include <QList>
#include <QRgb>
#include <QStringList>

class ColorDisplay;
class Field;
class FieldModel;
class ModelLoaderData;
class QFrame;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog "Modèles 3D": the model list of a PC field (global scale; per model its skeleton,
// name, value, scale, light colours and animations) beside a live preview. It works on copies of
// the section's six lists, kept index-aligned with the rows of `modelList`; only OK writes them back.
class ModelManager : public QDialog
{
    Q_OBJECT
public:
    // `field` must be a PC field whose model list is open. The preview exists when the setting
    // "OpenGL" is on and this machine can draw with OpenGL.
    explicit ModelManager(Field *field, QWidget *parent = nullptr);

    FieldModel *preview() const { return modelPreview; }

    // Default animation of a skeleton of `bones` bones (the picker poses a skeleton with it), empty
    // when there is none.
    static QString defaultAnimation(int bones);

public slots:
    void accept() override;

private slots:
    void show_HRC_infos(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void modifyHRC(const QString &hrc);
    void modifyAnimation(const QString &a);
    void add_HRC();
    void del_HRC();
    void up_HRC();
    void down_HRC();
    void renameOK_HRC(QTreeWidgetItem *item);
    void add_anim();
    void del_anim();
    void up_anim();
    void down_anim();
    void renameOK_anim(QTreeWidgetItem *item);
    void show_model(QTreeWidgetItem *item);
    void save_page(QTreeWidgetItem *item);

private:
    // The texts of two rows of `list` change places; the lists follow through the rename handlers.
    static void swapTexts(QTreeWidgetItem *a, QTreeWidgetItem *b);
    // Animation rows `a` and `b` of the current model change places with their names, kept whole.
    void swapAnimations(QTreeWidgetItem *a, QTreeWidgetItem *b);
    // Deletes the current row of `list` with its signals held back; the row after it, else the one
    // before, becomes current.
    static void removeCurrentRow(QTreeWidget *list);
    // Makes `item` current with the page's write-back off, so that the page is filled from the lists.
    void setCurrentModel(QTreeWidgetItem *item);
    // Writes what the page shows into the lists at `item`'s row (while the page is that model's),
    // leaving the preview as it is: an operation that moves rows or makes another one current first
    // puts the page's edits with their model.
    void writePage(QTreeWidgetItem *item);
    // Models `a` and `b` change places in the lists, their origins with them; not their HRC names,
    // which follow the rows' texts.
    void swapModels(int a, int b);
    // Puts a name still being typed in a row's editor into its row, and closes the editor.
    void commitRowEdits();
    // Whether the origins of a model's animations still line up with its names. The origins are moved
    // along with what they belong to only while they line up with it: the section's writer takes the
    // others as unknown.
    bool animOriginsLineUp(int model) const;
    int currentModelRow() const;
    // True while the preview loads: the events that a load lets run may not add, remove or move rows.
    bool previewLoading() const;
    // The editable combo box of the add pickers, above their "OK" button.
    QDialog *makePicker(class QComboBox *&combo);

    ModelLoaderData *modelLoader;
    bool pageFilled = false;
    // Which of the page's boxes were changed since the page was filled: only those are written back,
    // so that a stored value that a box cannot hold (a scale above 4096, a name longer than the box)
    // stays as stored.
    bool nameEdited = false;
    bool unknownEdited = false;
    bool scaleEdited = false;
    QSpinBox *globalScaleEdit;
    QTreeWidget *modelList;
    QFrame *modelFrame;
    QLineEdit *nameEdit;
    QSpinBox *unknownEdit;
    QSpinBox *scaleEdit;
    QTreeWidget *animList;
    FieldModel *modelPreview = nullptr;
    ColorDisplay *colorDisplay;
    QToolBar *animToolbar;
    QList<quint16> unknownValues;
    QStringList modelNames;
    QStringList hrcNames;
    QList<quint16> modelScales;
    QList<QStringList> animNames;
    QList<QList<QRgb>> lightColors;
    // Where each model and animation was read from in the section, as ModelLoaderData keeps them.
    QList<int> modelOrigins;
    QList<QList<int>> animOrigins;
};

#pragma once

#include <QByteArray>
#include <QDialog>
#include <QHash>

class ApercuBGLabel;
class Field;
class FieldArchive;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

// The background of one field rendered again under the user's control: which layers are drawn,
// which states of each background parameter are on, and the Z of layers 3 and 4. It reads the
// field's files once and changes nothing in the field or the archive; the picture can be saved
// through its label.
class BGDialog : public QDialog
{
    Q_OBJECT
public:
    BGDialog(FieldArchive *fieldArchive, Field *field, QWidget *parent = nullptr);
    ~BGDialog() override;

    ApercuBGLabel *imageLabel() const { return image; }
    QComboBox *parametersList() const { return parametersWidget; }
    QListWidget *statesList() const { return statesWidget; }
    QListWidget *layersList() const { return layersWidget; }
    QSpinBox *zBox() const { return zWidget; }

private slots:
    void parameterChanged(int index);
    void layerChanged();
    void enableState(QListWidgetItem *item);
    void enableLayer(QListWidgetItem *item);
    void changeZ(int value);

private:
    void fill();
    void updateBG();

    bool isPS = false;
    QByteArray fieldData;
    QByteArray mimData;
    FieldArchive *fieldArchive;
    Field *field;
    ApercuBGLabel *image = nullptr;
    QComboBox *parametersWidget = nullptr;
    QListWidget *statesWidget = nullptr;
    QListWidget *layersWidget = nullptr;
    QSpinBox *zWidget = nullptr;
    QHash<quint8, quint8> allparams;
    QHash<quint8, quint8> params;
    // Defaults for a listing that fails: every layer on, no scroll, no Z chosen.
    bool layers[4] = {true, true, true, true};
    qint16 x[2] = {-1, -1};
    qint16 y[2] = {-1, -1};
    qint16 z[2] = {-1, -1};
};

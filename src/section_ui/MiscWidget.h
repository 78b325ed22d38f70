#pragma once

#include "model/MiscInfoData.h"

#include <QDialog>

class Field;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class VertexWidget;

// The information and gateways dialog "Divers": the field's name, author, zoom and control
// direction, and its twelve gateways. It edits a copy of the section; OK writes the copy into the
// section and the author and zoom into the field, Cancel leaves both as they were.
class MiscWidget : public QDialog
{
    Q_OBJECT
public:
    MiscWidget(MiscInfoData *info, Field *field, QWidget *parent = nullptr);
    ~MiscWidget() override;

    // The bytes of a hexadecimal field: its digits read in pairs from the first, a lone last digit
    // as the high half of a last byte, any other character skipped; cut or filled with zeros to
    // `size` bytes.
    static QByteArray hexBytes(const QString &text, int size);

public slots:
    void accept() override;

private slots:
    void changeGate(QListWidgetItem *item, QListWidgetItem *previous);
    void setEnabledGate(int index);

private:
    void fill();
    void setGateWidgetsEnabled(bool enabled);
    void saveGate(int i);

    MiscInfoData *infoData;
    MiscInfoData infoCopy;
    Field *field;
    QLineEdit *nameEdit;
    QLineEdit *authorEdit;
    QSpinBox *zoomSpin;
    QSpinBox *controlSpin;
    QListWidget *gateList;
    QComboBox *fieldIdCombo;
    QCheckBox *arrowCheck;
    VertexWidget *exitLine1;
    VertexWidget *exitLine2;
    VertexWidget *destination;
    QLabel *unknown3Label;
    QLineEdit *unknown1Edit;
    QLineEdit *unknown2Edit;
    QLineEdit *unknown3Edit;
};

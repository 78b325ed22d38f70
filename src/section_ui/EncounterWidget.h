#pragma once

#include <QDialog>

class EncounterData;
class EncounterTableWidget;
struct EncounterTable;

// The random-encounter dialog: the field's two encounter tables side by side, written back into the
// section only when the dialog is accepted (which always marks the section modified).
class EncounterWidget : public QDialog
{
    Q_OBJECT
public:
    EncounterWidget(EncounterData *data, QWidget *parent = nullptr);
    ~EncounterWidget() override;

public slots:
    void accept() override;

private:
    static void fillTable(EncounterTableWidget *box, const EncounterTable &table);
    // The copy with the box's values put in; the bits and bytes the box does not show stay.
    static EncounterTable saveTable(EncounterTableWidget *box, EncounterTable table);

    EncounterData *data;
    EncounterTableWidget *tableWidget1;
    EncounterTableWidget *tableWidget2;
};

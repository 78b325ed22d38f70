#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <bitset>

class FieldArchive;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The tool window "Gestionnaire de variables": the 15 banks of 256 script variables, their nicknames
// and the addresses the fields of the open archive use. Renames go to the window's own copy of the
// nicknames; only "Enregistrer" writes them to "vars.cfg" and makes them the program's nicknames.
// The used addresses of the last census stay marked (light yellow) across bank changes and archives
// until the next census.
class VarManager : public QWidget
{
    Q_OBJECT
public:
    explicit VarManager(FieldArchive *fieldArchive = nullptr, QWidget *parent = nullptr);
    ~VarManager() override;

    // The archive "Adresses utilisées" walks; null disables the button. The marks stay.
    void setFieldArchive(FieldArchive *fieldArchive);
    // True while renames wait for "Enregistrer".
    bool hasUnsavedNames() const;
    // Takes a census of used variables, (address << 4) | bank each, as "Adresses utilisées" does from
    // the archive, and marks the bank shown.
    void setUsedVars(const QList<int> &usedVars);
    const QList<int> &usedVariables() const { return usedVars; }

signals:
    // The nicknames were written and are the program's now: what shows them shows them anew.
    void saved();

public slots:
    // Writes the nicknames to "vars.cfg"; false (after saying so) when the file could not be written.
    bool save();

private slots:
    void scrollToList1(int bank);
    void scrollToList2(int address);
    void fillForm();
    void changeBank(int row);
    void renameVar();
    void search();

private:
    void fillList1();
    void fillList2();
    QTreeWidgetItem *findList2Item(int address) const;
    // Marks the used addresses of `bank` and clears the others' marks.
    void markUsed(int bank);

    QMap<quint16, QString> nicknames;
    QSpinBox *bankSpin = nullptr;
    QSpinBox *addressSpin = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *renameButton = nullptr;
    QPushButton *searchButton = nullptr;
    QPushButton *saveButton = nullptr;
    QListWidget *list1 = nullptr;
    QTreeWidget *list2 = nullptr;
    QPointer<FieldArchive> fieldArchive;
    QList<int> usedVars;
    // The census as a set of (address << 4) | bank, built once per census: a bank shown tests 256
    // bits instead of scanning the census 256 times.
    std::bitset<4096> used;
    // The row of each address; rows are made once, so a row stays its address's however the user sorts.
    std::array<QTreeWidgetItem *, 256> addressItems{};
};

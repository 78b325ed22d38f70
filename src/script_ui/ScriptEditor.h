#pragma once

#include <QDialog>
#include <QList>

class Commande;
class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;
class Script;

// The modal form in which one command of a script is chosen from the catalogue and its parameters
// are edited, to insert it after the current command (add) or to put it in the current one's place
// (modify). It works on a private copy; the script is touched once, when "OK" writes the command.
class ScriptEditor : public QDialog
{
    Q_OBJECT
public:
    // In add mode the new command goes after `commandeID`, after the last one when it is negative.
    ScriptEditor(Script *script, int commandeID, bool modify, bool isInit, QWidget *parent = nullptr);
    ~ScriptEditor() override;

    // The parameter types and layouts, as the table shows them.
    static int paramSize(int type);
    static bool paramIsSigned(int type);
    static QString paramName(int type);
    static QList<int> paramTypes(int opcode);

private slots:
    void modify();
    void add();
    void addParam();
    void delLastRow();
    void refreshTextEdit();
    void changeCurrentOpcode(int index);
    void buildList(int category);

private:
    void addRow(int value, int min, int max, int type);
    void fillModel(int opcode);
    QByteArray parseModel() const;
    // Packs the table and writes the command into the script, or says why the script refused it;
    // true when written.
    bool write(bool replace);

    QVBoxLayout *mainLayout;
    QHBoxLayout *buttonLayout;
    QComboBox *categoryList;
    QComboBox *opcodeList;
    QPlainTextEdit *textEdit;
    QPushButton *addParamButton;
    QPushButton *delLastRowButton;
    QPushButton *okButton;
    QPushButton *cancelButton;
    QTableView *tableView;
    QStandardItemModel *model;
    Script *script;
    quint16 commandeID;
    Commande *commande;
    bool isInit;
    QList<quint8> initForbiddenOpcodes;
};

#pragma once

#include <QDialog>
#include <QPointer>
#include <QRegularExpression>

class FieldArchive;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The tool window "Rechercher": finds, across every field of the open archive, a text, a variable
// (with or without a value), an opcode or a call of a group's script, and steps to the next or the
// previous match from the position the main window reports through the four change slots. At either
// end of the archive a step says so and places the position at the other end, so that the next step
// in the same direction starts again from there.
//
// The main window creates it once, hidden, and hands it the archive it opens (null once it is gone):
// a step does nothing without an archive.
class Search : public QDialog
{
    Q_OBJECT
public:
    explicit Search(QWidget *parent = nullptr);
    ~Search() override;

    void setFieldArchive(FieldArchive *archive);
    FieldArchive *archive() const;
    // Presets of the "Opcode" and "Exec" pages, from the main window's selection.
    void setOpcode(int opcode);
    void setScriptExec(int group, int script);
    // Rebuilds the groups of the "Exec" page from the field shown (Data::currentGrpScriptNames).
    void updateGroupList();

    // The search position: field (its index in the archive), group, script and opcode; -1 at a level
    // stands before its first element. The main window reads it for its undo records.
    int fileID = 0;
    int grpScriptID = 0;
    int scriptID = 0;
    int commandeID = 0;

signals:
    void found(int fileID, int grpScriptID, int scriptID, int commandeID);

public slots:
    void changeFileID(int fileID);
    void changeGrpScriptID(int grpScriptID);
    void changeScriptID(int scriptID);
    void changeCommandeID(int commandeID);

private slots:
    void cancelSearching();
    void chercherSuivant();
    void chercherPrecedent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the form of the kind chosen into the criteria; for a text also keeps the recent searches
    // and the two options in the settings. False when the text is not a valid regular expression.
    bool updateSearchParams();
    // One step forwards or backwards: the match is shown, or the end reached says so and wraps.
    void step(bool forward);
    bool runSearch(bool forward);
    // The position after the last opcode of the archive, for the next backward step.
    void placeAfterLast();
    // The widget a step disables: the main window, and with it this window.
    QWidget *frame();

    QPointer<FieldArchive> fieldArchive;
    QComboBox *textCombo = nullptr;
    QComboBox *typeCombo = nullptr;
    QComboBox *opcodeCombo = nullptr;
    QCheckBox *caseSensitiveCheck = nullptr;
    QCheckBox *regExpCheck = nullptr;
    QSpinBox *bankSpin = nullptr;
    QSpinBox *addressSpin = nullptr;
    QLineEdit *valueEdit = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *previousButton = nullptr;
    QComboBox *execGroupCombo = nullptr;
    QSpinBox *execScriptSpin = nullptr;
    quint8 opcode = 0;
    QRegularExpression text;
    quint8 bank = 0;
    quint8 address = 0;
    int value = 0x10000;
    quint8 execScript = 0;
    quint8 execGroup = 0;
    bool cancelled = false;
};

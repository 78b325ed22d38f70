#pragma once

#include "model/TutData.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSet>

class Commande;
class Field;
class FieldArchive;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The tutorials and sounds dialog "Tutoriels/Sons": the entries of the field's own list
// ("PlayStation") or of the archive's tutorial file for the field ("PC"), a tutorial shown and edited
// as text, a sound as a read-only summary, exported to and imported from ".akao" files. Every edit
// goes into the live lists at once (and, for additions and removals, into the scripts' tutorial
// ids); Cancel puts the lists and the ids back as they were when the dialog was built.
class TutWidget : public QDialog
{
    Q_OBJECT
public:
    TutWidget(Field *field, TutData *fieldTuts, TutData *tutFile, QWidget *parent = nullptr);
    ~TutWidget() override;

    // The archive the field belongs to, none of whose files a sound is exported over; it must outlive
    // the dialog. Null (the default): any target is taken.
    void setFieldArchive(const FieldArchive *fieldArchive) { this->fieldArchive = fieldArchive; }

    // The largest sound file the import reads.
    static constexpr qint64 MaxSoundSize = 1000000;

public slots:
    void accept() override;
    void reject() override;

private slots:
    void changeVersion(bool isPS);
    void showText(QListWidgetItem *item, QListWidgetItem *lastItem);
    void setTextChanged();
    void add();
    void del();
    void exportation();
    void importation();

private:
    void fillList();
    void saveText(QListWidgetItem *item);
    // The entry index of the current item, -1 when there is none.
    int currentIndex() const;
    // The same when the current entry is a sound, else -1.
    int currentSound() const;
    void warn(const QString &text);

    QRadioButton *versionPS = nullptr;
    QListWidget *list;
    QPushButton *exportButton;
    QPushButton *importButton;
    QPlainTextEdit *textEdit;
    Field *field;
    const FieldArchive *fieldArchive = nullptr;
    TutData *fieldTuts;
    TutData *tutFile;
    TutData *currentTuts;
    TutData fieldTutsCopy;
    TutData tutFileCopy;
    bool textChanged = false;
    QSet<quint8> usedTuts;
    // The tutorial id of every TUTOR opcode of the field when the dialog was built: a rejected dialog
    // puts back the ids that additions and removals shifted.
    QList<QPair<Commande *, quint8>> tutIdsCopy;
};

#include "app/Window.h"

#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/MiscInfoData.h"
#include "model/TutData.h"
#include "script_ui/CommandeList.h"
#include "section_ui/EncounterWidget.h"
#include "section_ui/MiscWidget.h"
#include "section_ui/TutWidget.h"

#include <QDialog>
#include <QLabel>

// ---- The section editors' shared steps ----

bool Window::openSection(const std::function<bool()> &isOpen, const std::function<void(const QByteArray &)> &read,
                         const QString &failure)
{
    // An open section holds the field's current state, unsaved edits included: it is never read again.
    QString why;
    if (!isOpen()) {
        read(fieldArchive->getFieldData(field, true));
        why = fieldArchive->readError();
    }
    if (isOpen())
        return true;
    dialogs->warning(this, tr("Erreur d'ouverture"), why.isEmpty() ? failure : failure + QLatin1String("\n\n") + why,
                     QMessageBox::Ok);
    return false;
}

bool Window::runSectionEditor(QDialog &editor, const std::function<bool()> &changed)
{
    if (editor.exec() != QDialog::Accepted || !changed || !changed())
        return false;
    activerSave(true);
    return true;
}

// ---- The section editors ----

void Window::encounterManager()
{
    if (!field || !fieldArchive)
        return;
    EncounterData *encounter = field->getEncounter();
    if (!openSection([encounter] { return encounter->isOpen(); },
                     [encounter](const QByteArray &data) { encounter->open(data); },
                     tr("Impossible d'ouvrir les combats aléatoires !")))
        return;
    EncounterWidget dialog(encounter, this);
    runSectionEditor(dialog, [encounter] { return encounter->isModified(); });
}

void Window::tutManager()
{
    if (!field || !fieldArchive)
        return;
    TutData *fieldTuts = field->getTut();
    // The archive's tutorial file for the field, when a PC archive has one; it needs no reading here.
    // One that another program took out of the archive since it was opened is never shown with
    // another entry's bytes, nor left out unsaid: the field's own list is shown without it.
    TutData *tutFile = fieldArchive->getTut(field->getName());
    if (!tutFile && !fieldArchive->readError().isEmpty())
        dialogs->warning(this, tr("Erreur d'ouverture"), fieldArchive->readError(), QMessageBox::Ok);
    if (!openSection([fieldTuts] { return fieldTuts->isOpen(); },
                     [fieldTuts](const QByteArray &data) { fieldTuts->open(data, false); },
                     tr("Impossible d'ouvrir les sons et les tutoriaux !")))
        return;
    TutWidget dialog(field, fieldTuts, tutFile, this);
    dialog.setFieldArchive(fieldArchive);
    // Adding or removing a tutorial renumbers the scripts' calls, which the opcode lines show.
    if (runSectionEditor(
            dialog, [fieldTuts, tutFile] { return fieldTuts->isModified() || (tutFile && tutFile->isModified()); }))
        commandeList->refreshTexts();
}

void Window::miscManager()
{
    if (!field || !fieldArchive)
        return;
    MiscInfoData *info = field->getInfo();
    if (!openSection([info] { return info->isOpen(); }, [info](const QByteArray &data) { info->open(data, false); },
                     tr("Impossible d'ouvrir les infos diverses !")))
        return;
    MiscWidget dialog(info, field, this);
    // The dialog writes the author and the zoom into the field itself.
    if (runSectionEditor(dialog, [this, info] { return info->isModified() || field->isModified(); }))
        authorLabel->setText(tr("Auteur : %1").arg(field->getAuthor()));
}

#include "app/Window.h"

#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "section_ui/EncounterWidget.h"

#include <QDialog>

// ---- The section editors' shared steps ----

bool Window::openSection(const std::function<bool()> &isOpen, const std::function<void(const QByteArray &)> &read,
                         const QString &failure)
{
    // An open section holds the field's current state, unsaved edits included: it is never read again.
    if (!isOpen())
        read(fieldArchive->getFieldData(field, true));
    if (isOpen())
        return true;
    dialogs->warning(this, tr("Erreur d'ouverture"), failure, QMessageBox::Ok);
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

// "&Modèles 3D...": the model list editor of the current field of an LGP archive.
#include "app/Window.h"

#include "archive/FieldArchive.h"
#include "model/Field.h"
#include "model/ModelLoaderData.h"
#include "models/ModelManager.h"

void Window::modelManager()
{
    if (!field || !fieldArchive || !fieldArchive->isLgp())
        return;
    // The editor's lists are written back whole: they must hold the section as read, never the
    // empty lists of a section that was not read.
    ModelLoaderData *models = field->getModelLoader();
    Field *current = field;
    if (!openSection([models] { return models->isOpen(); },
                     [models, current](const QByteArray &data) { models->open(data, current->getName()); },
                     tr("Impossible d'ouvrir les modèles 3D !")))
        return;
    // Building the editor loads its preview, which lets events run: until the editor runs modally,
    // nothing may close the archive or change the field under it. Opened while a group's model
    // loads, the window stays busy for that load.
    const bool wasBusy = busy;
    busy = true;
    keyboardWhenEnabled = KeyboardPlace::now(this);
    setEnabled(false);
    ModelManager dialog(field, this);
    setEnabled(true);
    busy = wasBusy;
    runSectionEditor(dialog, [] { return true; });
}

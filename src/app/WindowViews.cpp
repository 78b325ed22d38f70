// The two views of the current field that the tools menu opens: they only show, and never mark the
// field modified.
#include "app/Window.h"

#include "model/Field.h"
#include "model/WalkmeshData.h"
#include "section_ui/ApercuBG.h"
#include "section_ui/WalkmeshManager.h"

void Window::walkmeshManager()
{
    if (!field || !fieldArchive)
        return;
    // The viewer needs the camera and the walkmesh both: whichever is missing is read, with the camera.
    WalkmeshData *walkmesh = field->getWalkmesh();
    if (!openSection([walkmesh] { return walkmesh->isCameraOpen() && walkmesh->isWalkmeshOpen(); },
                     [walkmesh](const QByteArray &data) { walkmesh->open(data, true); },
                     tr("Impossible d'ouvrir le walkmesh !")))
        return;
    WalkmeshManager dialog(walkmesh, this);
    runSectionEditor(dialog, nullptr);
}

void Window::backgroundManager()
{
    // The preview runs the dialog on the field it shows; it opens nothing over its error picture.
    if (!field)
        return;
    backgroundPreview->showBGDialog();
}

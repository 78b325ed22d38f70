// The main window's two tool windows beside it: the search dialog, made with the window and following
// its position, and the variable manager, made at its command's first use.

#include "app/VarManager.h"
#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "script_ui/Search.h"

void Window::buildSearchDialog()
{
    searchDialog = new Search(this);
    connect(searchDialog, &Search::found, this, &Window::gotoCommande);
    connect(this, &Window::fileIDChanged, searchDialog, &Search::changeFileID);
    connect(this, &Window::grpScriptIDChanged, searchDialog, &Search::changeGrpScriptID);
    connect(this, &Window::scriptIDChanged, searchDialog, &Search::changeScriptID);
    connect(this, &Window::commandeIDChanged, searchDialog, &Search::changeCommandeID);
}

void Window::handArchiveToTools(FieldArchive *archive)
{
    if (varManagerWindow)
        varManagerWindow->setFieldArchive(archive);
    searchDialog->setFieldArchive(archive);
    actionSearch->setEnabled(archive != nullptr);
}

void Window::varManager()
{
    if (!varManagerWindow) {
        varManagerWindow = new VarManager(fieldArchive, this);
        // The opcode lines name the variables by their nicknames.
        connect(varManagerWindow, &VarManager::saved, commandeList, &CommandeList::refreshTexts);
    }
    varManagerWindow->show();
}

void Window::searchManager()
{
    searchDialog->setOpcode(commandeList->selectedOpcode());
    // Script-list row r shows script r - 1 of the calls (rows 0 and 1 are both parts of script 0).
    const int scriptRow = scriptList->selectedID();
    searchDialog->setScriptExec(grpScriptList->selectedID(), scriptRow - 1);
    searchDialog->show();
}

bool Window::confirmQuitNicknames()
{
    if (!varManagerWindow || !varManagerWindow->hasUnsavedNames())
        return true;
    const QMessageBox::StandardButton answer =
        dialogs->warning(this, tr("Gestionnaire de variables"),
                         tr("Des surnoms de variables n'ont pas été enregistrés.\nVoulez-vous les enregistrer ?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // A failed save has said so: the program stays, with the renames.
    return answer != QMessageBox::Yes || varManagerWindow->save();
}

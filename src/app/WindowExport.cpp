// The main window's export and import of the field on screen as one field file.

#include "app/ImportDialog.h"
#include "app/Window.h"
#include "app/WindowDialogs.h"
#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/FileRights.h"
#include "model/Field.h"

#include "script_ui/CommandeList.h"
#include "script_ui/GrpScriptList.h"
#include "script_ui/ScriptList.h"
#include "text_ui/TextManager.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace {

// The folder of a chosen file, without its last "/"; the whole text when it holds none.
QString folderOf(const QString &path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? path : path.left(slash);
}

// Where a file dialog starts: the folder kept under `key`, else the open source's folder.
QString startFolder(const char *key, const FieldArchive *archive)
{
    const QString kept = Config::value(QLatin1String(key)).toString();
    return kept.isEmpty() ? archive->chemin() : kept + QLatin1Char('/');
}

} // namespace

void Window::exporter()
{
    if (!field || !fieldArchive || busy)
        return;

    const QList<QTreeWidgetItem *> selected = fieldList->selectedItems();
    QString name = selected.isEmpty() ? field->getName() : selected.first()->text(0);
    const QString dec = tr("Field décompressé (*.dec)"), lzs = tr("Field compressé (*.lzs)"),
                  dat = tr("Fichier DAT (*.DAT)");
    QString filter;
    QString datExtension = QStringLiteral(".DAT");
    if (fieldArchive->isLgp()) {
        filter = dec + QLatin1String(";;") + lzs;
    } else {
        filter = dat;
        // The field's own file as it is named on disk: taken as offered, the export lands on that
        // file, never beside it as a twin in another case.
        const QString own = fieldArchive->datFileName(field);
        const int dot = int(own.lastIndexOf(QLatin1Char('.')));
        name = dot > 0 ? own.left(dot) : name.toUpper();
        if (dot > 0)
            datExtension = own.mid(dot);
    }

    QString selectedFilter;
    const QString caption = tr("Exporter le fichier courant");
    const QString typed = dialogs->getSaveFileNameAndFilter(
        this, caption, startFolder(Config::exportPath, fieldArchive) + name, filter, &selectedFilter);
    if (typed.isNull())
        return;
    // The import and the opening read a file by its extension: the offered name, which has none,
    // gets the one of the kind picked.
    const QString extension =
        selectedFilter == dat ? datExtension : QLatin1String(selectedFilter == lzs ? ".lzs" : ".dec");
    const QString path = withExtension(typed, extension);
    // The other files of the open source are never replaced by one field: the archive, the disc
    // image, another field's DAT file or a background. The field's own DAT file may be.
    const auto refusedAsSource = [this, &path] {
        if (!fieldArchive->isSourceFile(path, field))
            return false;
        showError(tr("Ce fichier fait partie de l'archive ouverte : l'exporter ici le remplacerait.\n"
                     "Choisissez un autre fichier."));
        return true;
    };
    // A link that leads to no file is never written through: the write would make a file wherever it
    // points (a name the source would then read as one of its files, or any other), which the user
    // never chose. It is refused as the saves refuse it, as no plain file.
    const auto refusedAsDanglingLink = [this, &path] {
        const QFileInfo info(path);
        if (!info.isSymLink() || info.exists())
            return false;
        showError(tr("Impossible de créer le nouveau fichier") + QLatin1String("\n\n") +
                  FileRights::aboutFile(path, FileRights::notAPlainFile()));
        return true;
    };
    if (refusedAsSource() || refusedAsDanglingLink())
        return;
    // A file that its rights keep (read-only, say) is refused by the export below: nothing is asked
    // about replacing it first. While the question is open the name may become a link to a file of
    // the source or to no file, or such a file put in the place of the field's own: it is looked at
    // again once answered, and what follows reads it as it is then.
    if (FileRights::whyNotReplaceable(path).isEmpty() &&
        (!mayReplace(path, caption) || refusedAsSource() || refusedAsDanglingLink()))
        return;

    // The stored file is read before the target is touched: the target may be the field's own file.
    const bool ownFile = fieldArchive->isOwnDatFile(path, field);
    const QByteArray stored = fieldArchive->getFieldData(field, false);
    const QString unread = fieldArchive->readError();
    fieldArchive->close();
    QByteArray written;
    const int code = selectedFilter == dat ? field->exporterDat(path, stored, &written)
                                           : field->exporter(path, stored, selectedFilter == lzs);
    switch (code) {
    case 0:
        Config::setValue(QLatin1String(Config::exportPath), folderOf(path));
        // Written onto the field's own file, the export is that file from now on, and the field's
        // texts stand as written there.
        if (ownFile && !written.isEmpty()) {
            fieldArchive->datFileRewritten(field, written);
            field->textsWritten();
        }
        break;
    case 1:
        // The field's file changed or went away since it was read: nothing else to export it from.
        showError(unread.isEmpty() ? tr("L'archive Lgp est inaccessible") : unread);
        break;
    case 2:
        showError(field->errorString().isEmpty() ? tr("Le fichier est invalide") : field->errorString());
        break;
    case 3:
        // The new file made but not written whole is told apart from one that could not be made.
        showError((field->exportWrittenInPart() ? tr("Le nouveau fichier n'a pas pu être écrit en entier")
                                                : tr("Impossible de créer le nouveau fichier")) +
                  QLatin1String("\n\n") + field->errorString());
        break;
    default:
        break;
    }
}

void Window::importer()
{
    if (!field || !fieldArchive || fieldArchive->isIso() || busy)
        return;

    const QList<QTreeWidgetItem *> selected = fieldList->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    const int fileID = item->data(0, Qt::UserRole).toInt();
    QString name = item->text(0);
    if (!fieldArchive->isLgp())
        name = name.toUpper();
    const QString dat = tr("Fichier DAT (*.DAT)");
    const QString filter = tr("Field décompressé (*.dec)") + QLatin1String(";;") + tr("Field compressé (*.lzs)") +
                           QLatin1String(";;") + dat;

    QString selectedFilter;
    const QString path = dialogs->getOpenFileNameAndFilter(
        this, tr("Importer un fichier"), startFolder(Config::importPath, fieldArchive) + name, filter, &selectedFilter);
    if (path.isNull())
        return;

    const bool datFilter = selectedFilter == dat;
    ImportDialog dialog(datFilter != fieldArchive->isLgp(), datFilter, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int parts = dialog.parts();
    // The model list comes only from a PC field file into a field of an LGP archive: alone, that
    // box chooses nothing.
    if (path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) || !fieldArchive->isLgp())
        parts &= ~int(Field::ImportModels);
    if (parts == 0)
        return;

    // Importing the scripts replaces the groups, scripts and texts that the panes and the text manager
    // show: they let go first, and are given the field again once it is shown anew. The other parts
    // are replaced in place.
    const bool replacesScripts = parts & Field::ImportScripts;
    if (replacesScripts) {
        commandeList->saveExpandedItems();
        commandeList->clear();
        scriptList->clear();
        grpScriptList->clear();
        if (textManagerTool)
            textManagerTool->setField(nullptr);
    }
    const int code = field->importer(path, parts);
    if (code == 0) {
        activerSave(true);
        forgetHistoric(fileID);
        Config::setValue(QLatin1String(Config::importPath), folderOf(path));
    }
    // A failed import leaves the field as it was: only panes that let go are filled again.
    if (code == 0 || replacesScripts)
        ouvrirField();

    switch (code) {
    case 1:
        showError(tr("L'archive Lgp est inaccessible"));
        break;
    case 2:
        showError(tr("Erreur de réouverture du fichier"));
        break;
    case 3:
        showError(tr("Erreur lors de l'ouverture du fichier"));
        break;
    default:
        break;
    }
}

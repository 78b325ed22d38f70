#include "section_ui/ExportTarget.h"

#include "archive/FieldArchive.h"
#include "data/FileRights.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString exportTarget(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                     const FieldArchive *archive)
{
    const QString path =
        QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return QString();
    // A link or another spelling may lead to the archive, a DAT file or a background of the source.
    const auto refusedAsSource = [&] {
        if (!archive || !archive->isSourceFile(path))
            return false;
        QMessageBox::warning(parent, QCoreApplication::translate("ExportTarget", "Erreur"),
                             QCoreApplication::translate("ExportTarget",
                                                         "Ce fichier fait partie de l'archive ouverte : l'exporter "
                                                         "ici le remplacerait.\nChoisissez un autre fichier."));
        return true;
    };
    // A link that leads to no file is never written through: the write would make a file wherever
    // it points, which the user never chose. Refused as the saves refuse it, as no plain file.
    const auto refusedAsLinkToNothing = [&] {
        const QFileInfo link(path);
        if (!link.isSymLink() || link.exists())
            return false;
        QMessageBox::warning(parent, QCoreApplication::translate("ExportTarget", "Erreur"),
                             QCoreApplication::translate("ExportTarget", "Impossible de créer le nouveau fichier") +
                                 QLatin1String("\n\n") + FileRights::aboutFile(path, FileRights::notAPlainFile()));
        return true;
    };
    if (refusedAsSource() || refusedAsLinkToNothing())
        return QString();
    // A file that its rights keep (read-only, say) is refused by the export itself, with its reason:
    // nothing is asked about replacing it first.
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || !FileRights::whyNotReplaceable(path).isEmpty())
        return path;
    if (QMessageBox::warning(
            parent, caption,
            QCoreApplication::translate("ExportTarget", "Le fichier %1 existe déjà.\nVoulez-vous le remplacer ?")
                .arg(info.fileName()),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    // While the question was open the name may have become a link to a file of the source, or to
    // no file.
    return refusedAsSource() || refusedAsLinkToNothing() ? QString() : path;
}

#include "support/SaveMessages.h"

#include <QDir>

namespace SaveMessages {

namespace {
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the user can do once an LGP archive changed since it was opened.
const QString reopenArchive = QStringLiteral(
    "Aucun écran n'a été enregistré. Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements, "
    "puis rouvrez l'archive pour repartir de ce qu'elle contient maintenant.");
} // namespace

QString goneWhenRead(const QString &what, const QString &archive)
{
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : %2 n'y est plus là où elle le contenait, ni "
                          "ailleurs sous son seul nom.\n\nRouvrez l'archive pour voir ce qu'elle contient maintenant.")
        .arg(native(archive), what);
}

QString goneWhenSaved(const QString &what, const QString &archive)
{
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite, et %2 n'y est "
                          "plus là où elle le contenait, ni ailleurs sous son seul nom.\n\n")
               .arg(native(archive), what) +
           reopenArchive;
}

QString entryChanged(const QString &name, const QString &archive)
{
    return QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un autre "
                          "programme y a écrit d'autres octets, et l'écran n'est jamais reconstruit que sur ceux "
                          "qu'il a lus.\n\nAucun écran n'a été enregistré. Exportez l'écran (« Exporter... ») pour "
                          "garder ses changements, ou rouvrez l'archive pour repartir de ce qu'elle contient "
                          "maintenant.")
        .arg(native(archive), name);
}

QString tutorialChanged(const QString &file, const QString &archive)
{
    return QStringLiteral("Le fichier de tutoriels %2 de l'archive %1 a changé depuis son ouverture : un autre "
                          "programme y a écrit d'autres octets, et ses tutoriels ne sont jamais réécrits que sur ceux "
                          "qu'ils ont lus.\n\n")
               .arg(native(archive), file) +
           reopenArchive;
}

QString tableChanged(const QString &archive)
{
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite ou "
                          "raccourcie, et sa table ne se lit plus comme elle se lisait.\n\n")
               .arg(native(archive)) +
           reopenArchive;
}

QString changedWhileSaving(const QString &archive)
{
    return QStringLiteral("L'archive %1 a changé pendant l'enregistrement : un autre programme y a écrit, ou a mis un "
                          "autre fichier à sa place, et ce qu'il a écrit serait perdu.\n\nAucun écran n'a été "
                          "enregistré. Enregistrez de nouveau une fois que l'autre programme a terminé, ou exportez "
                          "les écrans modifiés (« Exporter... »).")
        .arg(native(archive));
}

QString entryCutSinceOpened(const QString &entry, const QString &archive, bool shortened)
{
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a %3, et son entrée %2 "
                          "est maintenant coupée par la fin du fichier.\n\n")
               .arg(native(archive), entry, shortened ? QStringLiteral("raccourcie") : QStringLiteral("réécrite")) +
           reopenArchive;
}

QString entryCutWhenOpened(const QString &entry, const QString &archive)
{
    return QStringLiteral("L'archive %1 est abîmée : son entrée %2 est coupée par la fin du fichier, et l'était déjà "
                          "à l'ouverture de l'archive (une copie incomplète, ou un programme arrêté pendant qu'il "
                          "l'écrivait). L'archive ne peut pas être réécrite sans perdre cette entrée.\n\nAucun écran "
                          "n'a été enregistré. Exportez les écrans modifiés (« Exporter... ») pour garder leurs "
                          "changements : ils pourront être importés (« Importer... ») dans une copie entière de "
                          "l'archive.")
        .arg(native(archive), entry);
}

QString howFileChanged(FileChange change)
{
    switch (change) {
    case FileChange::OtherBytes:
        break;
    case FileChange::Emptied:
        return QStringLiteral("un autre programme l'a vidé : il ne compte plus aucun octet");
    case FileChange::CutShort:
        return QStringLiteral("un autre programme l'a raccourci : il compte moins d'octets qu'à son ouverture");
    case FileChange::Lengthened:
        return QStringLiteral("un autre programme l'a allongé : il compte plus d'octets qu'à son ouverture");
    case FileChange::Removed:
        return QStringLiteral("un autre programme l'a retiré");
    }
    return QStringLiteral("un autre programme y a écrit d'autres octets");
}
QString fileChanged(const QString &file, bool folder, const QString &name, FileChange change)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais "
                          "reconstruit que sur ceux qu'il a lus.\n\nAucun écran n'a été enregistré. Exportez l'écran "
                          "(« Exporter... ») pour garder ses changements, ou rouvrez %4")
        .arg(native(file), name, howFileChanged(change),
             folder ? QStringLiteral("le dossier pour repartir de ce que le fichier contient maintenant.")
                    : QStringLiteral("le fichier pour repartir de ce qu'il contient maintenant."));
}

QString fileChangedWhenRead(const QString &file, const QString &name, FileChange change)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais lu "
                          "que sur les octets qu'il a lus d'abord.\n\nRouvrez-le pour repartir de ce qu'il contient "
                          "maintenant.")
        .arg(native(file), name, howFileChanged(change));
}

} // namespace SaveMessages

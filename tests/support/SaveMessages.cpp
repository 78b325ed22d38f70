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

QString entryChangedWhenRead(const QString &name, const QString &archive)
{
    return QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un autre "
                          "programme y a écrit d'autres octets, et l'écran n'est jamais lu que sur ceux qu'il a lus "
                          "d'abord.\n\nRouvrez l'archive pour repartir de ce qu'elle contient maintenant.")
        .arg(native(archive), name);
}

QString fileChangedWhenRead(const QString &file, const QString &name)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : un autre programme y a écrit "
                          "d'autres octets, ou l'a retiré, et l'écran n'est jamais lu que sur ceux qu'il a lus "
                          "d'abord.\n\nRouvrez-le pour repartir de ce qu'il contient maintenant.")
        .arg(native(file), name);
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

QString fileChanged(const QString &file, bool folder, const QString &name)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : un autre programme y a écrit "
                          "d'autres octets, et l'écran n'est jamais reconstruit que sur ceux qu'il a lus.\n\nAucun "
                          "écran n'a été enregistré. Exportez l'écran (« Exporter... ») pour garder ses changements, "
                          "ou rouvrez %3")
        .arg(native(file), name,
             folder ? QStringLiteral("le dossier pour repartir de ce que le fichier contient maintenant.")
                    : QStringLiteral("le fichier pour repartir de ce qu'il contient maintenant."));
}

QString fileUnread(const QString &file, const QString &name, const QString &why)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 ne se lit pas : %3").arg(native(file), name, why);
}

QString entryUnread(const QString &archive, const QString &name, const QString &why)
{
    return QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 ne se lit pas : %3")
        .arg(native(archive), name, why);
}

QString discFileUnread(const QString &disc, const QString &name, const QString &why)
{
    return QStringLiteral("Le fichier FIELD/%2.DAT de l'écran %2 sur le disque %1 ne se lit pas : %3")
        .arg(native(disc), name, why);
}

QString emptied(bool entry)
{
    return entry ? QStringLiteral("elle est vide.") : QStringLiteral("il est vide.");
}

QString cutShort(qint64 announced, qint64 held, bool entry)
{
    return (entry ? QStringLiteral("elle est coupée avant sa fin (son mot de taille annonce %1 octets de données, "
                                   "elle n'en contient que %2).")
                  : QStringLiteral("il est coupé avant sa fin (son mot de taille annonce %1 octets de données, il "
                                   "n'en contient que %2)."))
        .arg(announced)
        .arg(held);
}

QString longer(qint64 announced, qint64 held, bool entry)
{
    return (entry ? QStringLiteral("elle est plus longue que ne le dit son mot de taille (celui-ci annonce %1 octets "
                                   "de données, elle en contient %2).")
                  : QStringLiteral("il est plus long que ne le dit son mot de taille (celui-ci annonce %1 octets de "
                                   "données, il en contient %2)."))
        .arg(announced)
        .arg(held);
}

QString cutByTheArchiveEnd(qint64 announced, qint64 held)
{
    return QStringLiteral("elle est coupée par la fin de l'archive (son en-tête annonce %1 octets de données, "
                          "l'archive n'en contient que %2 après lui).")
        .arg(announced)
        .arg(held);
}

QString fileGone()
{
    return QStringLiteral("il n'existe plus.");
}

QString dataCutShort()
{
    return QStringLiteral("ses données ne se décompressent pas jusqu'à la fin de sa section des scripts et des "
                          "textes.");
}

QString headerDamaged()
{
    return QStringLiteral("son en-tête est endommagé.");
}

QString sectionDamaged()
{
    return QStringLiteral("sa section des scripts et des textes est endommagée.");
}

QString searchSkipped(const QString &names)
{
    return QStringLiteral("Ces écrans ne se lisent pas, et la recherche les a sautés : %1.\n\nCe qu'ils contiennent "
                          "n'a pas été cherché. Choisissez la ligne d'un écran pour savoir pourquoi il ne se lit pas.")
        .arg(names);
}

QString censusSkipped(const QString &names)
{
    return QStringLiteral("Ces écrans ne se lisent pas, et le recensement les a sautés : %1.\n\nLes variables "
                          "qu'ils utilisent ne sont pas marquées. Choisissez la ligne d'un écran pour savoir "
                          "pourquoi il ne se lit pas.")
        .arg(names);
}

} // namespace SaveMessages

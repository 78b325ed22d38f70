/*
 * Builds the French messages for archives, files and discs that cannot be read or saved. A message
 * about a save tells what changed, then that no screen was saved, then a way out that depends on
 * which edits an export can keep. Other functions return a bare reason, starting with a lower-case
 * pronoun or possessive, that fits after the colon of the messages ending in a `why`. Nothing here
 * reads a file or keeps state: callers find out what happened and pass it in.
 */
#include "support/SaveMessages.h"

#include <QDir>

namespace SaveMessages {

namespace {
// Paths pass through here before they are shown, so that on Windows they appear with backslashes.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// It ends without a space; the functions that use it add one before the way out.
const QString nothingSaved = QStringLiteral("Aucun écran n'a été enregistré.");

// What the field export keeps of `edits`, and what no export keeps, after the way out `todo` of
// the message (`withoutFields` when no field is edited); `todo` alone when no tutorial file is.
QString keptByExport(const Edits &edits, const QString &todo, const QString &withoutFields = QString())
{
    if (edits.tutorialFiles.isEmpty())
        return todo;
    const QString files = edits.tutorialFiles.join(QStringLiteral(", "));
    const QString fields = edits.fields.join(QStringLiteral(", "));
    // There are three wordings because the verbs and possessives change with no field, one field
    // or several. In the first, %1 is the tutorial files; in the other two it is the fields, and
    // the files move to %2.
    QString kept;
    if (edits.fields.isEmpty())
        kept = QStringLiteral("Aucun export ne garde les changements des tutoriels de %1 : ils seront perdus si "
                              "l'archive est fermée ou rouverte.")
                   .arg(files);
    else if (edits.fields.size() == 1)
        kept = QStringLiteral("L'export de l'écran %1 garde ses changements, mais aucun export ne garde ceux des "
                              "tutoriels de %2 : ils seront perdus si l'archive est fermée ou rouverte.")
                   .arg(fields, files);
    else
        kept = QStringLiteral("L'export des écrans %1 garde leurs changements, mais aucun export ne garde ceux des "
                              "tutoriels de %2 : ils seront perdus si l'archive est fermée ou rouverte.")
                   .arg(fields, files);
    const QString way = edits.fields.isEmpty() ? withoutFields : todo;
    return way.isEmpty() ? kept : way + QLatin1Char(' ') + kept;
}

// What the user can do once an LGP archive changed since it was opened.
QString reopenArchive(const Edits &edits)
{
    // Both texts end in reopening the archive; the second leaves out the export, for when
    // tutorials alone were edited.
    return nothingSaved + QLatin1Char(' ') +
           keptByExport(edits,
                        QStringLiteral("Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements, "
                                       "puis rouvrez l'archive pour repartir de ce qu'elle contient maintenant."),
                        QStringLiteral("Rouvrez l'archive pour repartir de ce qu'elle contient maintenant."));
}
} // namespace

QString goneWhenRead(const QString &what, const QString &archive)
{
    // Both values go in with one arg() call, so a "%2" within a path is not taken for a marker.
    // `what` lands in mid-sentence, after a colon, and needs its own article.
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : %2 n'y est plus là où elle le contenait, ni "
                          "ailleurs sous son seul nom.\n\nRouvrez l'archive pour voir ce qu'elle contient maintenant.")
        .arg(native(archive), what);
}

QString goneWhenSaved(const QString &what, const QString &archive, const Edits &edits)
{
    // arg() applies to this first text alone; the way out is joined afterwards, so a percent sign
    // in a field or file name there is left as it is.
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite, et %2 n'y est "
                          "plus là où elle le contenait, ni ailleurs sous son seul nom.\n\n")
               .arg(native(archive), what) +
           reopenArchive(edits);
}

// For a screen that is being read, not saved: it takes no edits and says nothing of exports, and
// reopening is the one way out it gives.
QString entryChangedWhenRead(const QString &name, const QString &archive)
{
    // The markers are matched by number, not by place: the name is %2 although it comes first in
    // the sentence.
    return QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un autre "
                          "programme y a écrit d'autres octets, et l'écran n'est jamais lu que sur ceux qu'il a lus "
                          "d'abord.\n\nRouvrez l'archive pour repartir de ce qu'elle contient maintenant.")
        .arg(native(archive), name);
}

QString entryChanged(const QString &name, const QString &archive, const Edits &edits)
{
    const QString what = QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 a changé depuis son ouverture : un "
                                        "autre programme y a écrit d'autres octets, et l'écran n'est jamais "
                                        "reconstruit que sur ceux qu'il a lus.\n\n")
                             .arg(native(archive), name);
    // The singular "Exportez l'écran" fits if this screen is the one edited. With fields A and B
    // edited and A changed, the general text is used instead; with no field edited, the code goes
    // on to the singular text.
    if (!edits.fields.isEmpty() && edits.fields != QStringList{name})
        return what + reopenArchive(edits);
    // No text is given for the case without fields, so if tutorials alone were edited the warning
    // about them stands alone.
    return what + nothingSaved + QLatin1Char(' ') +
           keptByExport(edits, QStringLiteral("Exportez l'écran (« Exporter... ») pour garder ses changements, ou "
                                              "rouvrez l'archive pour repartir de ce qu'elle contient maintenant."));
}

// Tutorial edits are kept by no export, so a caller should list `file` in `edits.tutorialFiles`
// for the loss to be mentioned; it is not added here.
QString tutorialChanged(const QString &file, const QString &archive, const Edits &edits)
{
    return QStringLiteral("Le fichier de tutoriels %2 de l'archive %1 a changé depuis son ouverture : un autre "
                          "programme y a écrit d'autres octets, et ses tutoriels ne sont jamais réécrits que sur ceux "
                          "qu'ils ont lus.\n\n")
               .arg(native(archive), file) +
           reopenArchive(edits);
}

// For a table that no longer reads as it did at opening, whereas tableRefused() is for one whose
// shape is not accepted.
QString tableChanged(const QString &archive, const Edits &edits)
{
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite ou "
                          "raccourcie, et sa table ne se lit plus comme elle se lisait.\n\n")
               .arg(native(archive)) +
           reopenArchive(edits);
}

// No archive is named and reopening is not advised: the text blames the table itself, not a change
// made by another program.
QString tableRefused(const Edits &edits)
{
    return QStringLiteral("La table des fichiers de l'archive n'est pas acceptée (aucun fichier, plus de 1000, ou une "
                          "table qui recouvre les données) : l'archive ne peut pas être réécrite.\n\n") +
           nothingSaved + QLatin1Char(' ') +
           keptByExport(edits,
                        QStringLiteral("Les écrans modifiés peuvent encore être exportés un par un (« Exporter... »)."));
}

// Unlike the messages about a change since opening, this one proposes saving again, once the other
// program has finished.
QString changedWhileSaving(const QString &archive, const Edits &edits)
{
    return QStringLiteral("L'archive %1 a changé pendant l'enregistrement : un autre programme y a écrit, ou a mis un "
                          "autre fichier à sa place, et ce qu'il a écrit serait perdu.\n\n")
               .arg(native(archive)) +
           nothingSaved + QLatin1Char(' ') +
           keptByExport(edits, QStringLiteral("Enregistrez de nouveau une fois que l'autre programme a terminé, ou "
                                              "exportez les écrans modifiés (« Exporter... »)."));
}

QString entryCutSinceOpened(const QString &entry, const QString &archive, bool shortened, const Edits &edits)
{
    // %3 is a participle that agrees with the feminine "archive", hence "raccourcie" and
    // "réécrite"; a new case needs the same form.
    return QStringLiteral("L'archive %1 a changé depuis son ouverture : un autre programme l'a %3, et son entrée %2 "
                          "est maintenant coupée par la fin du fichier.\n\n")
               .arg(native(archive), entry, shortened ? QStringLiteral("raccourcie") : QStringLiteral("réécrite")) +
           reopenArchive(edits);
}

// The counterpart of entryCutSinceOpened() for damage that was there at opening. It does not
// advise reopening, but sends the exported screens to a whole copy of the archive.
QString entryCutWhenOpened(const QString &entry, const QString &archive, const Edits &edits)
{
    return QStringLiteral("L'archive %1 est abîmée : son entrée %2 est coupée par la fin du fichier, et l'était déjà "
                          "à l'ouverture de l'archive (une copie incomplète, ou un programme arrêté pendant qu'il "
                          "l'écrivait). L'archive ne peut pas être réécrite sans perdre cette entrée.\n\n")
               .arg(native(archive), entry) +
           nothingSaved + QLatin1Char(' ') +
           keptByExport(edits, QStringLiteral("Exportez les écrans modifiés (« Exporter... ») pour garder leurs "
                                              "changements : ils pourront être importés (« Importer... ») dans une "
                                              "copie entière de l'archive."));
}

// Returns a clause without capital or full stop, since its callers put it after a colon and go on
// with a comma.
QString howFileChanged(FileChange change)
{
    switch (change) {
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    // With no default label, compilers can warn when a new enumerator is not handled.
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
    case FileChange::NotAFile:
        return QStringLiteral("un autre programme l'a remplacé par autre chose qu'un fichier");
    }
    return QStringLiteral("un autre programme y a écrit d'autres octets");
}

QString fileChanged(const QString &file, bool folder, const QString &name, FileChange change, bool othersEdited)
{
    QString todo;
    // The plural advice needs both a folder and other edited screens. A file opened alone gets the
    // singular advice even if `othersEdited` is true.
    if (folder && othersEdited)
        todo = QStringLiteral("Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements, puis "
                              "rouvrez le dossier pour repartir de ce que ses fichiers contiennent maintenant.");
    else
        todo = QStringLiteral("Exportez l'écran (« Exporter... ») pour garder ses changements, ou rouvrez %1")
                   .arg(folder ? QStringLiteral("le dossier pour repartir de ce que le fichier contient maintenant.")
                               : QStringLiteral("le fichier pour repartir de ce qu'il contient maintenant."));
    // The clause from howFileChanged() fills %3, and the path, name and clause go in together, so
    // none is searched for markers.
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais "
                          "reconstruit que sur ceux qu'il a lus.\n\n")
               .arg(native(file), name, howFileChanged(change)) +
           nothingSaved + QLatin1Char(' ') + todo;
}

// The reading counterpart of fileChanged(): there are no edits to keep, so it needs neither
// `folder` nor `othersEdited`.
QString fileChangedWhenRead(const QString &file, const QString &name, FileChange change)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 a changé depuis son ouverture : %3, et l'écran n'est jamais lu "
                          "que sur les octets qu'il a lus d'abord.\n\nRouvrez-le pour repartir de ce qu'il contient "
                          "maintenant.")
        .arg(native(file), name, howFileChanged(change));
}

// `why` ends the message, so it must bring its own full stop, and speak of the file as "il".
QString fileUnread(const QString &file, const QString &name, const QString &why)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 ne se lit pas : %3").arg(native(file), name, why);
}

// Here the subject is "L'entrée", so a reason from emptied(), cutShort() or longer() has to be
// asked for with `entry` true.
QString entryUnread(const QString &archive, const QString &name, const QString &why)
{
    return QStringLiteral("L'entrée de l'écran %2 dans l'archive %1 ne se lit pas : %3")
        .arg(native(archive), name, why);
}

QString discFileUnread(const QString &disc, const QString &name, const QString &why)
{
    // %2 occurs twice and both are replaced: for a screen A the text names FIELD/A.DAT and then
    // the screen A.
    return QStringLiteral("Le fichier FIELD/%2.DAT de l'écran %2 sur le disque %1 ne se lit pas : %3")
        .arg(native(disc), name, why);
}

// `entry` chooses the pronoun: "elle" for an archive's entry, "il" for a file. cutShort() and
// longer() use it in the same way.
QString emptied(bool entry)
{
    return entry ? QStringLiteral("elle est vide.") : QStringLiteral("il est vide.");
}

QString cutShort(qint64 announced, qint64 held, bool entry)
{
    // The parentheses let arg() apply to whichever text is chosen. Chained calls are fine with
    // numbers, which hold no marker: cutShort(100, 60, false) announces 100 bytes and finds 60.
    return (entry ? QStringLiteral("elle est coupée avant sa fin (son mot de taille annonce %1 octets de données, "
                                   "elle n'en contient que %2).")
                  : QStringLiteral("il est coupé avant sa fin (son mot de taille annonce %1 octets de données, il "
                                   "n'en contient que %2)."))
        .arg(announced)
        .arg(held);
}

// The opposite case of cutShort(), with `held` above `announced`. Neither function compares the
// two, so the caller has to choose the right one.
QString longer(qint64 announced, qint64 held, bool entry)
{
    return (entry ? QStringLiteral("elle est plus longue que ne le dit son mot de taille (celui-ci annonce %1 octets "
                                   "de données, elle en contient %2).")
                  : QStringLiteral("il est plus long que ne le dit son mot de taille (celui-ci annonce %1 octets de "
                                   "données, il en contient %2)."))
        .arg(announced)
        .arg(held);
}

// Takes no `entry` flag, as an archive's end can cut only an entry. `held` counts the bytes left
// in the archive after the entry's header, not the header itself.
QString cutByTheArchiveEnd(qint64 announced, qint64 held)
{
    return QStringLiteral("elle est coupée par la fin de l'archive (son en-tête annonce %1 octets de données, "
                          "l'archive n'en contient que %2 après lui).")
        .arg(announced)
        .arg(held);
}

// Masculine, so it suits a file and not an entry.
QString fileGone()
{
    return QStringLiteral("il n'existe plus.");
}

// "ses" does not depend on the gender of what is described, so this reason and the two after it
// serve files and entries alike.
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

// `names` is a list already joined for display; it is inserted as it stands, before the full stop.
QString searchSkipped(const QString &names)
{
    return QStringLiteral("Ces écrans ne se lisent pas, et la recherche les a sautés : %1.\n\nCe qu'ils contiennent "
                          "n'a pas été cherché. Choisissez la ligne d'un écran pour savoir pourquoi il ne se lit pas.")
        .arg(names);
}

// Kept apart from searchSkipped() because the consequence differs: the variables of the skipped
// screens stay unmarked, so an unmarked variable may still be in use.
QString censusSkipped(const QString &names)
{
    return QStringLiteral("Ces écrans ne se lisent pas, et le recensement les a sautés : %1.\n\nLes variables "
                          "qu'ils utilisent ne sont pas marquées. Choisissez la ligne d'un écran pour savoir "
                          "pourquoi il ne se lit pas.")
        .arg(names);
}

} // namespace SaveMessages

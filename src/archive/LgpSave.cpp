#include "archive/LgpSave.h"

#include "codec/LgpToc.h"
#include "data/FileRights.h"
#include "model/Field.h"
#include "model/TutData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// What is said of a row (`what`: the field or the tutorial file) whose entry the LGP archive
// `archive` no longer holds where it was listed, nor elsewhere by its names alone.
QString entryLost(const QString &archive, const QString &what)
{
    return FieldArchive::tr("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite, et %2 n'y "
                            "est plus là où elle le contenait, ni ailleurs sous son seul nom.")
        .arg(QDir::toNativeSeparators(archive), what);
}

// The name of the tutorial file `tutorial` as the archive holds it: its entry's name when that is
// the tutorial's (an entry shared with a field bears the field's name).
QString tutorialFileName(const QString &tutorial, const QString &entryName)
{
    const QString own = tutorial + QLatin1String(".tut");
    return entryName.compare(own, Qt::CaseInsensitive) == 0 ? entryName : own;
}

// The save code of a commit: 2 when the new file could not be written in full, 4 when it could not
// take the target's place.
quint8 commitCode(ReplacingFile::Result result)
{
    switch (result) {
    case ReplacingFile::Committed:
        break;
    case ReplacingFile::WriteFailed:
        return 2;
    case ReplacingFile::ReplaceFailed:
        return 4;
    }
    return 0;
}

} // namespace

FieldArchive::LgpSave::LgpSave(FieldArchive &archive, const QString &path)
    : archive(archive), savePath(path), own(archive.archiveFile->fileName()), rewriter(archive.archiveFile)
{
    // Saving onto the archive's own file under any other spelling of its path is a save in place.
    // Another link to that file is another name: the new archive goes there, and the old file
    // stays as it was instead of the chosen name keeping the old archive.
    inPlace = path.isNull() || ReplacingFile::sameEntry(path, own);
    target = ReplacingFile::resolve(inPlace ? own : path);
}

quint8 FieldArchive::LgpSave::run()
{
    QFile *file = archive.archiveFile;
    if (!file->open(QIODevice::ReadOnly))
        return archive.failedOn(1, FileRights::aboutFile(own, FileRights::reasonOf(*file)));
    struct Closer
    {
        QFile *file;
        ~Closer() { file->close(); }
    } closer{file};
    read = FileEntry::ofHandle(file->handle());

    if (const quint8 code = readLayout())
        return code;
    emit archive.nbFilesChanged(int(rewriter.recordCount()) + 2);
    matchEntries();
    if (const quint8 code = refuseLostEdits())
        return code;
    if (const quint8 code = rebuildEntries())
        return code;
    if (const quint8 code = layOutNewFile())
        return code;
    ReplacingFile out(target);
    if (const quint8 code = writeNewFile(out))
        return code;
    if (const quint8 code = replaceTarget(out))
        return code;
    followNewFile();
    return 0;
}

quint8 FieldArchive::LgpSave::readLayout()
{
    const quint8 code = rewriter.readLayout();
    if (code == 0)
        return 0;
    // The archive as it was listed (or last saved) tells what another program did since.
    qint64 size = -1;
    const QByteArray table = layoutDigest(&size);
    const bool changed = size != archive.listedSize || table != archive.listedTable;
    const QString file = QDir::toNativeSeparators(own);
    // An entry that runs past the end of the file can be neither copied nor left out. Its table
    // reads: the entry is what is told, and whether it was so already when the archive was listed.
    const QString &cut = rewriter.cutEntry();
    if (!cut.isEmpty() && !changed)
        return cutWhenOpened(cut);
    if (!cut.isEmpty())
        return archiveChanged(
            (size < archive.listedSize
                 ? FieldArchive::tr(
                       "L'archive %1 a changé depuis son ouverture : un autre programme l'a raccourcie, et "
                       "son entrée %2 est maintenant coupée par la fin du fichier.")
                 : FieldArchive::tr("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite, et "
                                    "son entrée %2 est maintenant coupée par la fin du fichier."))
                .arg(file, cut));
    // A table read whole when the archive was listed: another program cut or rewrote it since.
    if (changed)
        return archiveChanged(
            FieldArchive::tr("L'archive %1 a changé depuis son ouverture : un autre programme l'a réécrite "
                             "ou raccourcie, et sa table ne se lit plus comme elle se lisait.")
                .arg(file));
    if (code == LgpRewriter::Refused)
        archive.saveError =
            FieldArchive::tr("La table des fichiers de l'archive n'est pas acceptée (aucun fichier, plus de %1, ou "
                             "une table qui recouvre les données) : l'archive ne peut pas être réécrite.")
                .arg(LgpRewriter::MaxRecords) +
            QLatin1String("\n\n") + FieldArchive::tr("Aucun écran n'a été enregistré.") + QLatin1Char(' ') +
            archive.keptByExport(
                FieldArchive::tr("Les écrans modifiés peuvent encore être exportés un par un (« Exporter... »)."));
    return code;
}

quint8 FieldArchive::LgpSave::cutWhenOpened(const QString &entry)
{
    archive.saveError =
        FieldArchive::tr("L'archive %1 est abîmée : son entrée %2 est coupée par la fin du fichier, et l'était déjà à "
                         "l'ouverture de l'archive (une copie incomplète, ou un programme arrêté pendant qu'il "
                         "l'écrivait). L'archive ne peut pas être réécrite sans perdre cette entrée.")
            .arg(QDir::toNativeSeparators(own), entry) +
        QLatin1String("\n\n") + FieldArchive::tr("Aucun écran n'a été enregistré.") + QLatin1Char(' ') +
        archive.keptByExport(
            FieldArchive::tr("Exportez les écrans modifiés (« Exporter... ») pour garder leurs changements : ils "
                             "pourront être importés (« Importer... ») dans une copie entière de l'archive."));
    return 5;
}

void FieldArchive::LgpSave::matchEntries()
{
    // Every row's entry in the archive as it is now, by the names it was listed by: where it was
    // listed, or where another program moved it. Neither the offset alone nor a name alone decides
    // where an edit goes: another entry may lie at the offset now, and names repeat.
    const QList<Field *> &fields = archive.fileList;
    entryOfField = QList<int>(fields.size(), -1);
    for (int i = 0; i < fields.size(); ++i) {
        const Field *field = fields.at(i);
        entryOfField[i] = rewriter.entryOf(archive.fieldRecords.value(field), field->getName(), field->getPosition());
        if (entryOfField.at(i) >= 0)
            fieldsAt[entryOfField.at(i)].append(i);
    }
    for (auto it = archive.tutorialOffsets.cbegin(); it != archive.tutorialOffsets.cend(); ++it) {
        const TutorialEntry listed = archive.tutorialEntries.value(it.key());
        const int entry = listed.headerRead ? rewriter.entryOf(listed.record, listed.header, it.value()) : -1;
        entryOfTutorial.insert(it.key(), entry);
        if (entry >= 0)
            tutorialsAt[entry].append(it.key());
    }
}

quint8 FieldArchive::LgpSave::refuseLostEdits()
{
    const QList<Field *> &fields = archive.fileList;
    for (int i = 0; i < fields.size(); ++i) {
        const Field *field = fields.at(i);
        if (field->isOpen() && field->isModified() && entryOfField.at(i) < 0)
            return archiveChanged(entryLost(own, FieldArchive::tr("l'écran %1").arg(field->getName())));
    }
    for (auto it = archive.loadedTutorials.cbegin(); it != archive.loadedTutorials.cend(); ++it) {
        if (it.value()->isModified() && entryOfTutorial.value(it.key(), -1) < 0)
            return archiveChanged(entryLost(
                own,
                FieldArchive::tr("le fichier de tutoriels %1").arg(archive.tutorialEntries.value(it.key()).record)));
    }
    return 0;
}

quint8 FieldArchive::LgpSave::rebuildEntries()
{
    for (int i = 0; i < rewriter.entries().size(); ++i) {
        if (const quint8 code = rebuildEntry(i))
            return code;
    }
    return 0;
}

quint8 FieldArchive::LgpSave::rebuildEntry(int i)
{
    const LgpRewriter::Entry &entry = rewriter.entries().at(i);
    const QList<int> fields = fieldsAt.value(i);
    const QStringList tutorials = tutorialsAt.value(i);

    Field *modifiedField = nullptr;
    TutData *modifiedTut = nullptr;
    QString modifiedTutName;
    // What the user knows the edits of this entry by: field names and tutorial file names.
    QStringList modifiedNames;
    for (int k : fields) {
        Field *field = archive.fileList.at(k);
        if (field->isOpen() && field->isModified()) {
            modifiedField = field;
            modifiedNames.append(field->getName());
        }
    }
    for (const QString &name : tutorials) {
        TutData *tut = archive.loadedTutorials.value(name);
        if (tut && tut->isModified()) {
            modifiedTut = tut;
            modifiedTutName = name;
            modifiedNames.append(tutorialFileName(name, entry.name));
        }
    }
    // Two edits of one entry (records sharing it) can't both be kept: refuse rather than lose one.
    if (modifiedNames.size() > 1) {
        archive.saveError =
            FieldArchive::tr("Les changements de %1 portent sur une même entrée de l'archive : ils ne peuvent pas "
                             "être enregistrés ensemble.\n\nAucun écran n'a été enregistré. Annulez les "
                             "changements de l'un d'eux, puis enregistrez de nouveau.")
                .arg(modifiedNames.join(QLatin1String(", ")));
        return 5;
    }
    // A tutorial written over an entry that fields are listed from would take them out of the
    // archive: refused as well.
    if (modifiedTut && !fields.isEmpty()) {
        QStringList fieldNames;
        for (int k : fields)
            fieldNames.append(archive.fileList.at(k)->getName());
        archive.saveError =
            FieldArchive::tr("Le fichier de tutoriels %1 occupe la même entrée de l'archive que l'écran %2 : "
                             "l'enregistrer retirerait cet écran de l'archive.\n\nAucun écran n'a été enregistré. "
                             "Annulez les changements de ces tutoriels, puis enregistrez de nouveau.")
                .arg(modifiedNames.first(), fieldNames.join(QLatin1String(", ")));
        return 5;
    }
    // A tutorial file whose entries no longer fit its table of u16 offsets would be written
    // without those past the limit: refused rather than lose them.
    if (modifiedTut && !modifiedTut->fitsTable()) {
        archive.saveError =
            FieldArchive::tr("Le fichier de tutoriels %1 ne peut pas être enregistré :\nses tutoriels sont trop "
                             "longs, sa table ne peut désigner un tutoriel que dans les 65535 premiers octets du "
                             "fichier.\n\nAucun écran n'a été enregistré. Raccourcissez ces tutoriels "
                             "(« Tutoriels/Sons... » d'un écran dont le nom commence par %2), puis enregistrez de "
                             "nouveau.")
                .arg(modifiedNames.first(), modifiedTutName);
        return 5;
    }

    if (!fields.isEmpty() && !modifiedTut) {
        const int k = modifiedField ? int(archive.fileList.indexOf(modifiedField)) : fields.first();
        qDebug() << "[FIELD]" << k << archive.fileList.at(k)->getName();
        if (!modifiedField) {
            qDebug() << "unmodified";
            return 0;
        }
        qDebug() << "======== modified";
        QCoreApplication::processEvents();
        // The field's scripts go only onto the sections they were read with, whatever the entry
        // holds instead now.
        const QByteArray old = rewriter.readData(i);
        if (!archive.standsOn(modifiedField, old))
            return archive.changedSinceOpened(modifiedField, own);
        const QByteArray fresh = modifiedField->save(old.mid(4), true);
        // A field that does not fit its format is refused; anything written must list again.
        if (!isStoredForm(fresh)) {
            archive.saveError = fieldRefusal(modifiedField);
            return 5;
        }
        rewriter.replaceData(i, fresh);
        rebuilt.insert(modifiedField, fresh);
    } else if (!tutorials.isEmpty() && (modifiedTut || archive.loadedTutorials.contains(tutorials.first()))) {
        const QString name = modifiedTut ? modifiedTutName : tutorials.first();
        qDebug() << "[TUT]" << name;
        if (!modifiedTut) {
            qDebug() << "unmodified";
            return 0;
        }
        qDebug() << "======== modified";
        // Its tutorials replace only those they were read from: another program's written there
        // since are not lost.
        if (digestOf(rewriter.readData(i)) != archive.tutorialEntries.value(name).digest)
            return archiveChanged(
                FieldArchive::tr("Le fichier de tutoriels %2 de l'archive %1 a changé depuis son ouverture : "
                                 "un autre programme y a écrit d'autres octets, et ses tutoriels ne sont "
                                 "jamais réécrits que sur ceux qu'ils ont lus.")
                    .arg(QDir::toNativeSeparators(own), tutorialFileName(name, entry.name)));
        QByteArray toc;
        const QByteArray body = modifiedTut->save(toc, 0);
        rewriter.replaceData(i, toc + body);
        rebuiltTutorials.insert(name, toc + body);
    } else {
        qDebug() << "[NOTHING] unmodified" << entry.name;
    }
    return 0;
}

quint8 FieldArchive::LgpSave::layOutNewFile()
{
    if (const quint8 code = rewriter.layOut()) {
        archive.saveError =
            FieldArchive::tr("L'archive enregistrée dépasserait 4 Go : ses positions sur 32 bits ne pourraient plus "
                             "désigner ses fichiers.\n\nAucun écran n'a été enregistré.");
        return code;
    }
    const QString refusal = ReplacingFile::whyNotReplaceable(target);
    if (!refusal.isEmpty())
        return archive.failedOn(4, FileRights::aboutFile(target, refusal));
    return 0;
}

quint8 FieldArchive::LgpSave::writeNewFile(ReplacingFile &out)
{
    // In place, the archive still there once the new file is complete must be the one read, with
    // nothing written to it meanwhile.
    if (inPlace)
        out.requireTarget(read, true);
    if (!out.open())
        return archive.failedOn(2, FileRights::aboutFolder(QFileInfo(target).absolutePath(), out.errorString()));
    const quint8 written = rewriter.write(out, [this](int i) {
        emit archive.progress(i);
        QCoreApplication::processEvents();
    });
    if (written == LgpRewriter::WriteFailed) {
        archive.cutShort = true;
        return archive.failedOn(written, FileRights::aboutFile(target, out.errorString()));
    }
    // The archive read short while it was copied: changed or cut on disk since the save began.
    if (written == LgpRewriter::SourceDamaged) {
        QFile *file = archive.archiveFile;
        const QString reason =
            file->error() != QFileDevice::NoError
                ? file->errorString()
                : FieldArchive::tr("l'archive a changé sur le disque pendant l'enregistrement : elle est plus "
                                   "courte que sa table ne l'indique");
        return archive.failedOn(written, FileRights::aboutFile(own, reason));
    }
    if (written != 0)
        return written;
    emit archive.progress(int(rewriter.recordCount()));

    if (!out.finish(rewriter.newSize())) {
        archive.cutShort = true;
        return archive.failedOn(2, FileRights::aboutFile(target, out.errorString()));
    }
    return 0;
}

quint8 FieldArchive::LgpSave::replaceTarget(ReplacingFile &out)
{
    // Written to while it was copied, the archive gave the new file a mix of its old bytes and the
    // other program's: the new file must not take its place, nor go on as the archive.
    QFile *file = archive.archiveFile;
    if (!FileEntry::ofHandle(file->handle()).isUnwritten(read))
        return archive.changedWhileSaving(own);
    file->close();
    if (const quint8 code = commitCode(out.commit(rewriter.newSize()))) {
        if (out.targetChanged())
            return archive.changedWhileSaving(own);
        archive.cutShort = code == 2;
        return archive.failedOn(code, FileRights::aboutFile(target, out.errorString()));
    }
    emit archive.progress(int(rewriter.recordCount()) + 2);
    return 0;
}

void FieldArchive::LgpSave::followNewFile()
{
    // Only now that the new file is in place do the positions follow it. A save under another name
    // goes on with the file just written: it holds every edit, while the old file holds none of
    // those whose marks the save clears, so later saves must not go there. A row whose entry could
    // not be told keeps its offset, and is looked for again by its names when it is read.
    const QList<Field *> &fields = archive.fileList;
    for (int i = 0; i < fields.size(); ++i) {
        if (entryOfField.at(i) >= 0)
            fields.at(i)->setPosition(rewriter.newOffset(entryOfField.at(i)));
    }
    for (auto it = archive.tutorialOffsets.begin(); it != archive.tutorialOffsets.end(); ++it) {
        const int entry = entryOfTutorial.value(it.key(), -1);
        if (entry >= 0)
            it.value() = rewriter.newOffset(entry);
    }
    QFile *file = archive.archiveFile;
    if (!inPlace)
        file->setFileName(QFileInfo(savePath).absoluteFilePath());
    // What the next save finds, unless another program rewrites it again.
    if (file->open(QIODevice::ReadOnly)) {
        archive.listedTable = layoutDigest(&archive.listedSize);
        file->close();
    }
    for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it)
        archive.keepBytes(it.key(), it.value());
    for (auto it = rebuiltTutorials.cbegin(); it != rebuiltTutorials.cend(); ++it)
        archive.tutorialEntries[it.key()].digest = digestOf(it.value());
    archive.setSaved();
    archive.dropUnneededBytes();
}

quint8 FieldArchive::LgpSave::archiveChanged(const QString &what)
{
    archive.saveError = what + QLatin1String("\n\n") + FieldArchive::tr("Aucun écran n'a été enregistré.") +
                        QLatin1Char(' ') + archive.reopenArchive();
    return 5;
}

QByteArray FieldArchive::LgpSave::layoutDigest(qint64 *size) const
{
    QFile *file = archive.archiveFile;
    LgpToc toc;
    if (size)
        *size = file->size();
    return toc.read(file) ? digestOf(toc.tableBytes()) : QByteArray();
}

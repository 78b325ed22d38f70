#include "data/FileRights.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString FileRights::whyNotReplaceable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    const QString file = info.canonicalFilePath();
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(file);
    struct stat st;
    // Gone meanwhile: the write itself tells what it finds.
    if (::stat(native.constData(), &st) != 0)
        return QString();
    if (!S_ISREG(st.st_mode))
        return notAPlainFile();
    // The mode, not only access(2), which says yes to root for any file.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return tr("le fichier est en lecture seule");
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? tr("le fichier est en lecture seule pour vous : ses droits ne vous permettent pas "
                                    "de l'écrire")
                               : systemReason(errno);
    // In a folder with the sticky bit, the rename that puts the new file in place is refused to all
    // but root and the owners of the file and of the folder; left to the rename, it would show only
    // once other files of a save were replaced.
    struct stat folder;
    if (::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) == 0 &&
        (folder.st_mode & S_ISVTX)) {
        const uid_t me = ::geteuid();
        if (me != 0 && st.st_uid != me && folder.st_uid != me)
            return tr("le dossier ne laisse remplacer un fichier que par son propriétaire, et ce fichier "
                      "appartient à un autre utilisateur");
    }
#else
    if (!info.isFile())
        return notAPlainFile();
    if (!info.isWritable())
        return tr("le fichier est en lecture seule");
#endif
    return QString();
}

QString FileRights::aboutFile(const QString &path, const QString &reason)
{
    return tr("Fichier : %1\nRaison : %2").arg(QDir::toNativeSeparators(path), reason);
}

QString FileRights::aboutFolder(const QString &path, const QString &reason)
{
    return tr("Dossier : %1\nRaison : %2").arg(QDir::toNativeSeparators(path), reason);
}

QString FileRights::reasonOf(const QFileDevice &file)
{
    const QString said = file.errorString();
    return file.error() == QFileDevice::NoError || said.isEmpty() ? notWrittenWhole() : said;
}

QString FileRights::systemReason(int errorNumber)
{
    return QString::fromStdString(std::generic_category().message(errorNumber));
}

QString FileRights::notWrittenWhole()
{
    return tr("le fichier n'a pas pu être écrit en entier");
}

QString FileRights::notAPlainFile()
{
    return tr("ce n'est pas un fichier ordinaire");
}

FileRights::WriteResult FileRights::writeWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    auto failed = [reason](WriteResult result, const QString &why) {
        if (reason)
            *reason = why;
        return result;
    };
    const QString refusal = whyNotReplaceable(path);
    if (!refusal.isEmpty())
        return failed(NotOpened, refusal);
    // Unbuffered, each write meets the system at once: a write cut short by a full disk then shows
    // as a short count, and the next one gives the system's reason.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(NotOpened, reasonOf(file));
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    // commit() does not notice every write cut short: the size on disk is what counts.
    if (done != bytes.size() || file.size() != bytes.size()) {
        const QString why = reasonOf(file);
        file.cancelWriting();
        return failed(NotWritten, why);
    }
    // Written whole, the new file may still fail to take the target's place (a rename refused): no
    // new file is made there, which is not a write cut short.
    if (!file.commit())
        return failed(file.error() == QFileDevice::RenameError ? NotOpened : NotWritten, reasonOf(file));
    return Written;
}

QString FileRights::replacedMeanwhile()
{
    return tr("le fichier a été remplacé entre-temps (par un lien, un dossier ou un autre fichier)");
}

QString FileRights::writtenMeanwhile()
{
    return tr("un autre programme a écrit dans le fichier entre-temps");
}

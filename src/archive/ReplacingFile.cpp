#include "archive/ReplacingFile.h"

#include "data/FileRights.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr qint64 CopyChunk = 1 << 20;
// Older than this, a temporary file of the same target is a save that will never finish.
constexpr qint64 LeftoverAge = 10 * 60;

// The data must be on the disk before the rename makes it the file: a crash right after the rename
// would otherwise leave an empty or partial file in the target's place.
bool syncToDisk(int handle)
{
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

#ifndef Q_OS_WIN
// What a file's status tells of it: whether it is a plain file, and which one.
FileEntry statEntry(const struct stat &st)
{
    FileEntry entry;
    entry.kind = S_ISREG(st.st_mode) ? FileEntry::File : FileEntry::Other;
    entry.device = quint64(st.st_dev);
    entry.inode = quint64(st.st_ino);
    entry.size = qint64(st.st_size);
    entry.links = qint64(st.st_nlink);
    entry.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    entry.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return entry;
}
#endif
} // namespace

ReplacingFile::ReplacingFile(const QString &target, const QString &suffix) : m_target(target), m_suffix(suffix), m_file(target + suffix)
{
}

bool ReplacingFile::open()
{
    // Unbuffered, each write meets the system at once: a write cut short by a full disk shows as a
    // short count, and the next one gives the system's reason. (QTemporaryFile hides open(mode).)
    if (!static_cast<QFile &>(m_file).open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        failed(FileRights::reasonOf(m_file));
        return false;
    }
    // Materialise the name now: the rename needs a file that has one. A name that the folder cannot
    // take (too long once the suffix is added) may show only here, where the system says why: no new
    // file was made, which is no write cut short.
    errno = 0;
    if (m_file.fileName().isEmpty()) {
        const int error = errno;
        m_file.remove();
        failed(error != 0 ? FileRights::systemReason(error) : FileRights::notWrittenWhole());
        return false;
    }
    const QFileInfo old(m_target);
    if (old.exists())
        m_file.setPermissions(old.permissions());
    else
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

bool ReplacingFile::write(const char *data, qint64 size)
{
    if (m_writeFailed || m_done || !m_file.isOpen()) {
        m_writeFailed = true;
        failed(FileRights::notWrittenWhole());
        return false;
    }
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(data + done, size - done);
        if (n <= 0) {
            m_writeFailed = true;
            failed(FileRights::reasonOf(m_file));
            return false;
        }
        done += n;
    }
    m_written += done;
    return true;
}

bool ReplacingFile::copyFrom(QIODevice *source, qint64 from, qint64 size)
{
    if (size < 0 || !source || !source->seek(from)) {
        m_readFailed = true;
        return false;
    }
    QByteArray buffer(int(std::min(size, CopyChunk)), Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qint64 chunk = std::min(left, CopyChunk);
        if (source->read(buffer.data(), chunk) != chunk) {
            m_readFailed = true;
            return false;
        }
        if (!write(buffer.constData(), chunk))
            return false;
        left -= chunk;
    }
    return true;
}

bool ReplacingFile::finish(qint64 expectedSize)
{
    if (m_done) {
        failed(FileRights::notWrittenWhole());
        return false;
    }
    if (m_finished)
        return expectedSize == m_finishedSize;
    if (!m_file.isOpen()) {
        failed(FileRights::notWrittenWhole());
        return false;
    }
    // A write cut short (full disk, size limit) may only show when the data is flushed, and not
    // always even then: the size on disk is what counts.
    QString why;
    if (m_writeFailed)
        why = m_error.isEmpty() ? FileRights::notWrittenWhole() : m_error;
    else if (m_written != expectedSize)
        why = FileRights::notWrittenWhole();
    else if (!m_file.flush())
        why = FileRights::reasonOf(m_file);
    else if (m_file.size() != expectedSize)
        why = FileRights::notWrittenWhole();
    else if (!syncToDisk(m_file.handle()))
        why = FileRights::systemReason(errno);
    m_file.close();
    if (why.isEmpty() && m_file.error() != QFileDevice::NoError)
        why = FileRights::reasonOf(m_file);
    if (why.isEmpty() && QFileInfo(m_file.fileName()).size() != expectedSize)
        why = FileRights::notWrittenWhole();
    if (!why.isEmpty()) {
        failed(why);
        cancel();
        return false;
    }
    m_finished = true;
    m_finishedSize = expectedSize;
    return true;
}

ReplacingFile::Result ReplacingFile::commit(qint64 expectedSize)
{
    if (m_done || (!m_finished && !m_file.isOpen())) {
        failed(FileRights::notWrittenWhole());
        return WriteFailed;
    }
    if (!finish(expectedSize)) {
        cancel();
        return WriteFailed;
    }
    // Checked again here: the file may have changed since the caller looked.
    const QString refusal = whyNotReplaceable(m_target);
    if (!refusal.isEmpty()) {
        failed(refusal);
        cancel();
        return ReplaceFailed;
    }
    // Looked at again right before the rename: the rename replaces whatever the name then holds.
    if (m_targetRequired) {
        const FileEntry now = FileEntry::at(m_target);
        if (now.kind != FileEntry::Missing && !now.isSameFile(m_requiredTarget)) {
            m_targetChanged = true;
            failed(FileRights::replacedMeanwhile());
            cancel();
            return ReplaceFailed;
        }
        if (now.kind != FileEntry::Missing && m_requireUnwritten && !now.isUnwritten(m_requiredTarget)) {
            m_targetChanged = true;
            failed(FileRights::writtenMeanwhile());
            cancel();
            return ReplaceFailed;
        }
    }
    std::error_code error;
    std::filesystem::rename(QFileInfo(m_file.fileName()).filesystemAbsoluteFilePath(),
                            QFileInfo(m_target).filesystemAbsoluteFilePath(), error);
    if (error) {
        failed(QString::fromStdString(error.message()));
        cancel();
        return ReplaceFailed;
    }
    m_file.setAutoRemove(false);
    m_done = true;
    removeLeftovers();
    return Committed;
}

void ReplacingFile::requireTarget(const FileEntry &entry, bool unwritten)
{
    m_targetRequired = true;
    m_requireUnwritten = unwritten;
    m_requiredTarget = entry;
}

void ReplacingFile::removeLeftovers() const
{
    const QFileInfo target(m_target);
    const QDir folder = target.absoluteDir();
    // The temporary file's name: the target's, the suffix, a dot and six letters or digits.
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName() + m_suffix) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-LeftoverAge);
    const QFileInfoList candidates =
        folder.entryInfoList({target.fileName() + m_suffix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : candidates) {
        if (file.isSymLink() || !ours.match(file.fileName()).hasMatch())
            continue;
        if (file.lastModified().toUTC() < before)
            QFile::remove(file.absoluteFilePath());
    }
}

void ReplacingFile::failed(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

void ReplacingFile::cancel()
{
    if (m_done)
        return;
    m_done = true;
    m_file.close();
    m_file.remove();
}

FileEntry FileEntry::at(const QString &path)
{
    FileEntry entry;
    if (path.isEmpty())
        return entry;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        entry.kind = Other;
    else if (info.exists())
        entry.kind = info.isFile() ? File : Other;
#else
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        entry = statEntry(st);
#endif
    return entry;
}

FileEntry FileEntry::ofHandle(int handle)
{
    FileEntry entry;
    if (handle < 0)
        return entry;
#ifdef Q_OS_WIN
    entry.kind = File;
#else
    struct stat st;
    if (::fstat(handle, &st) == 0)
        entry = statEntry(st);
#endif
    return entry;
}

bool ReplacingFile::sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat sa;
    struct stat sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

bool ReplacingFile::sameEntry(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo ia(a);
    const QFileInfo ib(b);
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (ia.fileName().isEmpty() || ia.fileName().compare(ib.fileName(), cs) != 0)
        return false;
    return sameFile(ia.absolutePath(), ib.absolutePath());
}

QString ReplacingFile::resolve(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return path;
}

bool ReplacingFile::isReplaceable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isFile();
}

QString ReplacingFile::whyNotReplaceable(const QString &path)
{
    return isReplaceable(path) ? FileRights::whyNotReplaceable(path) : FileRights::notAPlainFile();
}

quint8 ReplacingFile::replaceWhole(const QString &target, const QByteArray &bytes, QString &detail,
                                   const FileEntry *required, bool *cutShort)
{
    if (cutShort)
        *cutShort = false;
    const QString refusal = whyNotReplaceable(target);
    if (!refusal.isEmpty()) {
        detail = FileRights::aboutFile(target, refusal);
        return 4;
    }
    ReplacingFile out(target);
    if (required)
        out.requireTarget(*required, true);
    if (!out.open()) {
        detail = FileRights::aboutFolder(QFileInfo(target).absolutePath(), out.errorString());
        return 2;
    }
    out.write(bytes);
    const Result result = out.commit(bytes.size());
    if (result == Committed)
        return 0;
    detail = FileRights::aboutFile(target, out.errorString());
    if (cutShort)
        *cutShort = result == WriteFailed;
    return result == WriteFailed ? 2 : 4;
}

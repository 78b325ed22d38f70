#pragma once

#include <QCoreApplication>
#include <QString>

class QFileDevice;

// Whether a new file may take the place of one already there, and the words that tell the user which
// file could not be written and why. The saves and the exports share them, so that a file that one of
// them refuses is refused by all, for the same reason.
class FileRights
{
    Q_DECLARE_TR_FUNCTIONS(FileRights)
public:
    // Why no new file may take the place of `path` (its links followed), even where the system would
    // let it: a folder, device or other special file; a file whose mode forbids writing (a read-only
    // file, which the system lets its owner, or root, replace all the same); in a folder that lets only
    // a file's owner replace it (the sticky bit), another user's file. Empty when one may, and for a
    // name that leads to no file yet.
    static QString whyNotReplaceable(const QString &path);

    // The lines that follow a failure's sentence: the file (or folder), then the reason.
    static QString aboutFile(const QString &path, const QString &reason);
    static QString aboutFolder(const QString &path, const QString &reason);

    // What a file says of its last failure; when it knows of none (a write cut short reports no
    // error), that it could not be written whole.
    static QString reasonOf(const QFileDevice &file);
    // The system's words for an error number.
    static QString systemReason(int errorNumber);
    static QString notWrittenWhole();
    static QString notAPlainFile();
    // Said of a name that no longer holds the file it held when the save began.
    static QString replacedMeanwhile();
    // Said of a file written to by another program while the save read it.
    static QString writtenMeanwhile();

    // Writes `bytes` as the whole new content of `path`: written beside it, measured, then renamed
    // over it, so that a failure leaves a file already there as it was. On failure `reason` says why:
    // NotOpened when no new file could be made there (refused, not created, or not renamed over the
    // target), NotWritten when it was made but its write was cut short (a full disk).
    enum WriteResult { Written, NotOpened, NotWritten };
    static WriteResult writeWhole(const QString &path, const QByteArray &bytes, QString *reason);
};

#pragma once

#include <QString>
#include <QTemporaryFile>

class QIODevice;

// What a name in a folder is, links not followed: nothing, a regular file and which one (its device
// and inode), or anything else (a link, a folder, a device). A write that must go to one file checks
// that its name still holds that file, so that it never goes through a link, nor over another file,
// put there since. On Windows only the kind is told: any two regular files count as one there.
struct FileEntry
{
    enum Kind { Missing, File, Other };
    Kind kind = Missing;
    quint64 device = 0;
    quint64 inode = 0;
    // The size, the number of names, and when the data and the status last changed (in
    // nanoseconds), as the system keeps them: a write moves the change time, which no program can
    // set back. Unknown (-1) on Windows.
    qint64 size = -1;
    qint64 links = -1;
    qint64 modified = -1;
    qint64 changed = -1;

    static FileEntry at(const QString &path);
    // The file an open handle reads, whatever name or link led to it.
    static FileEntry ofHandle(int handle);
    // True when both are one regular file.
    bool isSameFile(const FileEntry &other) const
    {
        return kind == File && other.kind == File && device == other.device && inode == other.inode;
    }
    // True when both are one regular file that nothing wrote to between the two looks: the same size
    // and data time, and the same change time unless only its names changed (a name taken from it
    // by a rename over it, or a link made or removed, moves that time without a byte written).
    bool isUnwritten(const FileEntry &other) const
    {
        return isSameFile(other) && size == other.size && modified == other.modified &&
               (changed == other.changed || links != other.links);
    }
};

// A new version of a file, written whole into a temporary file in the target's own folder and then
// renamed over the target in one step, so that the old version stays as it was until the new one is
// complete and checked. Every write is checked; the first failure sticks, and commit() then refuses.
// The temporary file is removed by the destructor unless it was committed.
class ReplacingFile
{
public:
    enum Result { Committed, WriteFailed, ReplaceFailed };

    // The temporary file is named after `target` followed by `suffix` and a unique part.
    explicit ReplacingFile(const QString &target, const QString &suffix = QStringLiteral(".corvanetemp"));
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    const QString &target() const { return m_target; }

    // Creates and opens the temporary file; false when the target's folder can't take one.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Appends `size` bytes of `source` from `from`; false when they can't all be read or written
    // (readFailed() tells which).
    bool copyFrom(QIODevice *source, qint64 from, qint64 size);

    bool writeFailed() const { return m_writeFailed; }
    bool readFailed() const { return m_readFailed; }
    qint64 written() const { return m_written; }
    // Why the first failure of open(), a write, finish() or commit() happened, in the system's words
    // where it gives them (no space left, permission denied, ...); empty while nothing failed.
    const QString &errorString() const { return m_error; }

    // Flushes the data to disk and checks that the file holds exactly `expectedSize` bytes, without
    // replacing the target yet: several files can be made complete before any of them takes its
    // target's place. False on any failure, the temporary file then removed; no more writes after it.
    bool finish(qint64 expectedSize);
    // finish() if not done yet, then renames the file over the target. On any failure the target is
    // untouched and the temporary file is removed.
    // Once committed, the temporary files that earlier saves of the same target left behind (a save
    // killed while writing) are removed: only names of this class's pattern for this target, last
    // written more than ten minutes ago, so that a save still running elsewhere keeps its file.
    Result commit(qint64 expectedSize);
    // Drops the temporary file.
    void cancel();
    // The target's name must still hold `entry` when the new file takes its place (or hold nothing:
    // the new file then takes the name); commit() leaves anything else there as it is (a link is
    // never replaced nor followed) and fails with ReplaceFailed. With `unwritten`, that file must
    // also be as it was when `entry` was taken: nothing written to it since.
    void requireTarget(const FileEntry &entry, bool unwritten = false);
    // After a commit that failed: true when it was for the target required, replaced or written to
    // meanwhile.
    bool targetChanged() const { return m_targetChanged; }

    // True when both paths name one existing file or folder (the same one on disk, not the same
    // text): a folder reached through a link or mounted on another path is the same folder.
    static bool sameFile(const QString &a, const QString &b);
    // True when both paths name one entry of one folder: the same name in the same folder, however
    // the folder is spelled or reached (a link, a mount). Another link to the file is another entry:
    // replacing it leaves this one as it was.
    static bool sameEntry(const QString &a, const QString &b);
    // The file that a save to `path` replaces: the end of its symbolic links when it is one, so that
    // a link keeps pointing at the saved file; otherwise `path` itself.
    static QString resolve(const QString &path);
    // A target can be replaced when it is missing or a regular file: a device, a folder or any other
    // special file is never swapped for a plain file.
    static bool isReplaceable(const QString &path);
    // Why a commit to `path` would be refused: not replaceable as above, or a file that the rights
    // keep (FileRights::whyNotReplaceable). Empty when it would not.
    static QString whyNotReplaceable(const QString &path);
    // Replaces the whole of `target` with `bytes` through a ReplacingFile: 0, 4 when the target cannot
    // be replaced, 2 when the new file cannot be made or written whole; `detail` then names the file
    // (or the folder that could not take the new one) and says why, and `cutShort`, when given, tells
    // whether the new file was made and its write failed. With `required`, only while the name holds
    // that file, with nothing written to it since `required` was taken (or holds nothing).
    static quint8 replaceWhole(const QString &target, const QByteArray &bytes, QString &detail,
                               const FileEntry *required = nullptr, bool *cutShort = nullptr);

private:
    void removeLeftovers() const;
    // Keeps the reason of the first failure.
    void failed(const QString &reason);

    QString m_target;
    QString m_suffix;
    QTemporaryFile m_file;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    bool m_readFailed = false;
    bool m_done = false;
    bool m_finished = false;
    qint64 m_finishedSize = -1;
    bool m_targetRequired = false;
    bool m_requireUnwritten = false;
    bool m_targetChanged = false;
    FileEntry m_requiredTarget;
    QString m_error;
};

/*
 * Exercises a writer that builds a new file beside its target and puts it in place only at the
 * commit. The usual path is open(), then write() or copyFrom(), then commit() with the byte count
 * expected; the tests then look at the result code, the reason, the target's bytes and the names
 * left in the folder. They share one temporary directory that is emptied between tests, so a
 * listing with exact names also proves that no temporary file stayed behind. Further tests cover
 * the one-call replacement, the conditions a target must meet, and what makes two paths the same
 * file or the same entry.
 */
#include "archive/ReplacingFile.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using ArchiveFixture::entries;
using ArchiveFixture::readFile;
using ArchiveFixture::writeFile;

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the slots ending in
// _data, which supply the rows. init() and cleanup() run around every row, so a row never sees the
// files of the one before.
class tst_ReplacingFile : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the test function, so no test runs against a directory
    // that could not be created.
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        // Runs after a failed test too, so whatever a test left half done is removed here. A
        // directory needs removeRecursively(), since QFile::remove() takes files only; a name
        // already gone does no harm, as the results are not checked.
        for (const QString &name : entries(m_dir.path()))
            QFileInfo(m_dir.filePath(name)).isDir() ? QDir(m_dir.filePath(name)).removeRecursively()
                                                    : QFile::remove(m_dir.filePath(name));
    }

    void replacesExistingFile()
    {
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old contents"));
        // Owner read and write plus read for others, without the group, is a mode that a newly
        // created file would hardly get by itself. The check after the commit thus shows that the
        // mode was carried over from the replaced file.
        QVERIFY(
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // Read back rather than rebuilt from the flags above, because Qt also reports the rights
        // of the current user, which were not part of the call.
        const QFileDevice::Permissions before = QFileInfo(target).permissions();

        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        QBuffer source;
        source.setData("..tail..");
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Skips 2 bytes and takes 4, so "..tail.." gives "tail". With the 3 bytes of "new" that
        // makes the 7 that commit() is told to expect, and the target ends as "newtail".
        QVERIFY(out.copyFrom(&source, 2, 4));
        // Nothing is replaced before the commit.
        QCOMPARE(readFile(target), QByteArray("old contents"));
        QCOMPARE(out.commit(7), ReplacingFile::Committed);

        QCOMPARE(readFile(target), QByteArray("newtail"));
        QCOMPARE(QFileInfo(target).permissions(), before);
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    void createsMissingFile()
    {
        // The inner block destroys the writer before the checks, so they also prove that its
        // destructor leaves a committed file alone.
        const QString target = m_dir.filePath("new.lgp");
        {
            ReplacingFile out(target);
            QVERIFY(out.open());
            QVERIFY(out.write(QByteArray(100000, 'z')));
            QCOMPARE(out.commit(100000), ReplacingFile::Committed);
        }
        QCOMPARE(readFile(target), QByteArray(100000, 'z'));
        QCOMPARE(entries(m_dir.path()), QStringList{"new.lgp"});
    }

    void temporaryNamedAfterTarget()
    {
        // The target does not exist, so the single name listed while the writer is open must be
        // the temporary file. Only the start of the name is checked, as the rest varies; the
        // prefix is what ties a leftover to its target.
        const QString target = m_dir.filePath("field.lgp");
        ReplacingFile out(target);
        QVERIFY(out.open());
        const QStringList names = entries(m_dir.path());
        QCOMPARE(names.size(), 1);
        QVERIFY2(names.first().startsWith("field.lgp.corvanetemp"), qPrintable(names.first()));
    }

    void wrongSizeKeepsTarget()
    {
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        ReplacingFile out(target);
        QVERIFY(out.open());
        // Six bytes are written and seven announced, so the commit must refuse. The listing is
        // checked while the writer is still alive: the failed commit itself has to remove the
        // temporary file, not the destructor.
        QVERIFY(out.write("abcdef"));
        QCOMPARE(out.commit(7), ReplacingFile::WriteFailed);
        QCOMPARE(out.errorString(), QStringLiteral("le fichier n'a pas pu être écrit en entier"));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    void droppedWithoutCommit()
    {
        // Leaving the block without a commit is the way to abandon a save: the destructor alone
        // must remove the temporary file.
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        {
            ReplacingFile out(target);
            QVERIFY(out.open());
            QVERIFY(out.write("never put in place"));
        }
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    // A finished file is complete on disk beside the target, which it replaces only at the commit;
    // dropped before that, it leaves nothing behind.
    void finishedWaitsForCommit_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("committed") << true;
        QTest::newRow("dropped") << false;
    }
    // Both rows follow the same path up to finish(); only the commit differs. The final listing is
    // the same for both, since the temporary file is either renamed onto the target or removed by
    // the destructor.
    void finishedWaitsForCommit()
    {
        QFETCH(bool, committed);
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        {
            ReplacingFile out(target);
            QVERIFY(out.open());
            QVERIFY(out.write("new contents"));
            // "new contents" is 12 bytes long, and finish() checks that count just as commit()
            // does. After it the contents are closed to change, hence the write refused on the
            // next line.
            QVERIFY(out.finish(12));
            QVERIFY(!out.write("more"));
            QCOMPARE(readFile(target), QByteArray("old"));
            // The two names are the untouched target and the finished temporary file. This has to
            // be checked before the commit, which brings the listing back to one name.
            QCOMPARE(entries(m_dir.path()).size(), 2);
            if (committed)
                QCOMPARE(out.commit(12), ReplacingFile::Committed);
        }
        QCOMPARE(readFile(target), committed ? QByteArray("new contents") : QByteArray("old"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    void finishChecksTheSize()
    {
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("abcdef"));
        // Six bytes against seven expected: finish() fails and removes the temporary file at once,
        // as the listing shows before any commit.
        QVERIFY(!out.finish(7));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
        // Six is the true size, yet the commit still fails: a failed finish() is final and cannot
        // be made good by a later call with the right count.
        QCOMPARE(out.commit(6), ReplacingFile::WriteFailed);
        QCOMPARE(readFile(target), QByteArray("old"));
    }

    void failedReadIsTold()
    {
        ReplacingFile out(m_dir.filePath("x"));
        QVERIFY(out.open());
        QBuffer source;
        source.setData("short");
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Starting at 2, the 5 bytes of "short" leave 3, fewer than the 10 asked for. The two
        // flags keep the sides apart, so that a caller can blame the source rather than the disk
        // being written to.
        QVERIFY(!out.copyFrom(&source, 2, 10));
        QVERIFY(out.readFailed());
        QVERIFY(!out.writeFailed());
    }

    // The system's reason is kept, the first one: what followed adds nothing.
    void noTemporaryFile_data()
    {
        // The reasons are compared word for word with the system's English messages, so each row
        // also tells which error reached the caller: a folder that does not exist, or a path
        // component that is a regular file.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing/field.lgp"
                                        << "No such file or directory";
        QTest::newRow("parent is a file") << "plain/field.lgp"
                                          << "Not a directory";
    }
    void noTemporaryFile()
    {
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        // Made for both rows so that the expected listing is the same. In the second row it stands
        // where the target's folder should be, and its contents are checked at the end to show
        // that the attempt did not touch it.
        QVERIFY(writeFile(m_dir.filePath("plain"), "a regular file"));
        ReplacingFile out(m_dir.filePath(relative));
        QVERIFY(!out.open());
        QCOMPARE(out.errorString(), reason);
        // After a failed open() the other calls must stay harmless: they report failure, and the
        // reason read afterwards is still that of open(), not one caused by writing to a file that
        // was never there.
        QVERIFY(!out.write("x"));
        QCOMPARE(out.commit(1), ReplacingFile::WriteFailed);
        QCOMPARE(out.errorString(), reason);
        QCOMPARE(entries(m_dir.path()), QStringList{"plain"});
        QCOMPARE(readFile(m_dir.filePath("plain")), QByteArray("a regular file"));
    }

    void specialTargets()
    {
        // A missing name counts as replaceable, since a save may create a new file. What is
        // refused is a name holding something other than a regular file.
        QVERIFY(ReplacingFile::isReplaceable(m_dir.filePath("missing")));
        QVERIFY(writeFile(m_dir.filePath("plain"), "x"));
        QVERIFY(ReplacingFile::isReplaceable(m_dir.filePath("plain")));
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QVERIFY(!ReplacingFile::isReplaceable(m_dir.filePath("folder")));
#ifdef Q_OS_UNIX
        // On Linux this is a device node. A rename onto such a name would put a regular file in
        // the place of the device, which is why the check goes by the kind of file and not by
        // whether it can be written.
        QVERIFY(!ReplacingFile::isReplaceable("/dev/full"));
#endif
    }

    void folderTargetIsNotReplaced()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("field.lgp"));
        QVERIFY(writeFile(m_dir.filePath("field.lgp/inside"), "kept"));
        ReplacingFile out(m_dir.filePath("field.lgp"));
        // Opening and writing succeed, since they concern only the temporary file. The folder is
        // refused at the commit, with ReplaceFailed rather than WriteFailed because the new
        // contents themselves were complete.
        QVERIFY(out.open());
        QVERIFY(out.write("abc"));
        QCOMPARE(out.commit(3), ReplacingFile::ReplaceFailed);
        QCOMPARE(out.errorString(), QStringLiteral("ce n'est pas un fichier ordinaire"));
        QCOMPARE(readFile(m_dir.filePath("field.lgp/inside")), QByteArray("kept"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    // A file whose mode forbids writing is not replaced, even where the system would let the rename
    // through (the folder is writable, and root may write anything), directly or through a link.
    void readOnlyTargetIsNotReplaced_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the file") << false;
        QTest::newRow("a link to it") << true;
    }
    void readOnlyTargetIsNotReplaced()
    {
        QFETCH(bool, throughLink);
        const QString file = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(file, "old"));
        // No write flag is given to anyone, so the refusal must come from the mode itself.
        // Removing or renaming an entry depends on the folder's rights on Unix, so the system
        // alone would not stop the replacement.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        if (throughLink)
            QVERIFY(QFile::link(file, m_dir.filePath("link.lgp")));
        // resolve() turns the link into the file it leads to, so both rows hand the writer the
        // same target and the read-only mode is seen through the link.
        const QString target = ReplacingFile::resolve(m_dir.filePath(throughLink ? "link.lgp" : "field.lgp"));
        QCOMPARE(ReplacingFile::whyNotReplaceable(target), QStringLiteral("le fichier est en lecture seule"));
        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        QCOMPARE(out.commit(3), ReplacingFile::ReplaceFailed);
        QCOMPARE(out.errorString(), QStringLiteral("le fichier est en lecture seule"));
        QCOMPARE(readFile(file), QByteArray("old"));
        // One name more with the link, which must survive along with the file; a temporary file
        // left behind would make the count 3 or 2.
        QCOMPARE(entries(m_dir.path()).size(), throughLink ? 2 : 1);
        // Write permission is given back so that cleanup() can delete the file on systems that
        // refuse to remove a read-only one.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

#ifdef Q_OS_LINUX
    // A write cut short by the file-size limit must not reach the target, whether the write itself
    // or only the flush notices.
    void writeCutShort_data()
    {
        // Both sizes are past the limit of 1024 bytes set below. The smaller may sit in a buffer
        // until it is flushed, while the larger has to reach the disk during the write itself.
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 5000;
        QTest::newRow("beyond buffer") << 300000;
    }
    void writeCutShort()
    {
        QFETCH(int, size);
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));

        // While the limit holds, results are only gathered in locals. They are checked after
        // restore(), since the test's own output may go to a file and must not run into the limit.
        FileSizeLimit limit(1024);
        QVERIFY(limit.isSet());
        ReplacingFile::Result result;
        QString reason;
        {
            ReplacingFile out(target);
            const bool opened = out.open();
            // The return value is ignored on purpose: depending on the size, the failure may show
            // here or only at the flush. The commit must report it in both cases, and that is what
            // is checked.
            out.write(QByteArray(size, 'n'));
            result = out.commit(size);
            reason = out.errorString();
            limit.restore();
            QVERIFY(opened);
        }
        QCOMPARE(result, ReplacingFile::WriteFailed);
        QCOMPARE(reason, QStringLiteral("File too large"));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }
#endif

    // A whole-file replacement tells a new file made but cut short by a full disk (2, cut short) from
    // one that could not be made (2), a target refused or replaced meanwhile, and a rename that fails
    // once the new file is complete (4): whatever the flag held before, it is that of this write.
    void replaceWholeTellsWhatFailed_data()
    {
        // "kind" selects the set-up made in the test, "code" the number returned, "cutShort" the
        // flag handed back through the last argument, and "detail" the exact message. Only the
        // cut-short row expects the flag to be true, although it shares code 2 with the files that
        // could not be made.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QString>("detail"); // %1 the target, %2 its folder
        QTest::newRow("written") << "written" << 0 << false << QString();
        QTest::newRow("not made") << "not made" << 2 << false << "Dossier : %2\nRaison : No such file or directory";
        // The name fits the folder, that of the new file beside it does not.
        QTest::newRow("name too long for the new file")
            << "long name" << 2 << false << "Dossier : %2\nRaison : File name too long";
        QTest::newRow("refused") << "folder" << 4 << false
                                 << "Fichier : %1\nRaison : ce n'est pas un fichier ordinaire";
        QTest::newRow("replaced meanwhile")
            << "replaced" << 4 << false
            << "Fichier : %1\nRaison : le fichier a été remplacé entre-temps (par un lien, un dossier ou un autre "
               "fichier)";
#ifdef Q_OS_LINUX
        QTest::newRow("cut short") << "cut short" << 2 << true << "Fichier : %1\nRaison : File too large";
        QTest::newRow("not renamed") << "mounted" << 4 << false << "Fichier : %1\nRaison : Device or resource busy";
#endif
    }
    void replaceWholeTellsWhatFailed()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(bool, cutShort);
        QFETCH(QString, detail);
        QString target = m_dir.filePath("field.dat");
        // The long name has 240 + 4 = 244 characters, within the usual limit of 255. The temporary
        // file adds ".corvanetemp." and six characters, 19 in all, which gives 263 and is too
        // long, so the target could exist but the file beside it cannot be made.
        if (kind == "not made")
            target = m_dir.filePath("missing/field.dat");
        else if (kind == "long name")
            target = m_dir.filePath(QString(240, 'f') + ".dat");
        else if (kind == "folder")
            QVERIFY(QDir(m_dir.path()).mkdir("field.dat"));
        else
            QVERIFY(writeFile(target, "old"));
        FileEntry required;
        if (kind == "replaced") {
            // Made before the file listed goes, the other file cannot get its inode back.
            required = FileEntry::at(target);
            // The other file has the same contents as the listed one, so only its identity can
            // give it away. The old file is removed before the rename because QFile::rename()
            // refuses a name already taken.
            QVERIFY(writeFile(m_dir.filePath("other"), "old"));
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::rename(m_dir.filePath("other"), target));
        }
        // Declared at function level so that the mount lasts until the last check. Linux refuses
        // to rename over a mount point, so the new file gets written in full and only the final
        // step fails.
        std::unique_ptr<BindMount> mount;
        if (kind == "mounted") {
            QVERIFY(writeFile(m_dir.filePath("mounted"), "old"));
            mount = std::make_unique<BindMount>(m_dir.filePath("mounted"), target);
            if (!mount->isMounted())
                QSKIP("This process may not mount a file.");
        }
        // Taken once the set-up is done, so that helper files such as "mounted" count as expected
        // and only what the replacement leaves behind makes a difference.
        const QStringList before = entries(m_dir.path());
        const QByteArray bytes(5000, 'n');
        QString said;
        // Set the other way first: the call says it anew.
        bool told = !cutShort;
        quint8 result;
        {
#ifdef Q_OS_LINUX
            // The limit lives in the inner block with the call alone, and is gone before the
            // results are compared. The 5000 bytes are well past its 1024.
            std::unique_ptr<FileSizeLimit> limit(kind == "cut short" ? new FileSizeLimit(1024) : nullptr);
            QVERIFY(!limit || limit->isSet());
#endif
            result = ReplacingFile::replaceWhole(target, bytes, said, kind == "replaced" ? &required : nullptr, &told);
        }
        QCOMPARE(int(result), code);
        QCOMPARE(told, cutShort);
        if (code == 0) {
            QCOMPARE(readFile(target), bytes);
            return;
        }
        // The markers are replaced by name because QString::arg() fills the lowest marker present:
        // a message holding only %2 would get the target instead of its folder. For
        // "missing/field.dat" the folder named is the missing one itself.
        QCOMPARE(said, QString(detail)
                           .replace(QLatin1String("%1"), target)
                           .replace(QLatin1String("%2"), QFileInfo(target).absolutePath()));
        QCOMPARE(entries(m_dir.path()), before);
        // In the three kinds left out, the target is a folder or was never made, so there are no
        // old contents to compare. For the mounted file, the "old" read here is that of the file
        // mounted over the target.
        if (kind != "folder" && kind != "not made" && kind != "long name")
            QCOMPARE(readFile(target), QByteArray("old"));
    }

    void committedSaveRemovesOldLeftovers_data()
    {
        QTest::addColumn<bool>("commits");
        QTest::newRow("committed") << true;
        QTest::newRow("failed") << false;
    }
    void committedSaveRemovesOldLeftovers()
    {
        // Files left by earlier saves of field.lgp, and look-alikes that are not ours to remove.
        QFETCH(bool, commits);
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        // Eleven minutes in the past. Of the names matching the pattern for this target, only
        // "Fresh1" keeps its present time, so age alone separates it from the two stale ones.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-11 * 60);
        // The pattern is the target's name, ".corvanetemp." and six characters. Each look-alike
        // below breaks it in one way: eight characters, no suffix, another target, another word in
        // the middle, or a letter before the name.
        const QStringList stale{"field.lgp.corvanetemp.aB3xY9", "field.lgp.corvanetemp.000000"};
        const QStringList kept{"field.lgp.corvanetemp.Fresh1",   // written now: a save still running
                               "field.lgp.corvanetemp.toolong1", // not our pattern
                               "field.lgp.corvanetemp",          "other.lgp.corvanetemp.aB3xY9",
                               "field.lgp.othertemp.aB3xY9",     "xfield.lgp.corvanetemp.aB3xY9"};
        for (const QString &name : stale + kept) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Flushed before the time is set, since bytes written to the disk afterwards would
            // give the file a new modification time and make it look fresh.
            QVERIFY(file.write("partial") == 7 && file.flush());
            if (name != kept.first())
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }

        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        // Three bytes are written, so announcing 4 makes the commit fail. In that case only the
        // writer's own temporary file goes; the stale ones stay until a save succeeds.
        QCOMPARE(out.commit(commits ? 3 : 4), commits ? ReplacingFile::Committed : ReplacingFile::WriteFailed);
        QStringList expected = kept + QStringList{"field.lgp"};
        if (!commits)
            expected += stale;
        // The lists are compared item by item, so the names must be in the sorted order that the
        // listing has.
        expected.sort();
        QCOMPARE(entries(m_dir.path()), expected);
    }

#ifdef Q_OS_UNIX
    // A target that must still be a given file, or still be free: the new file takes the name while
    // it holds that file or nothing, and anything else put there since is left as it is, a link and
    // what it leads to included.
    void requiredTarget_data()
    {
        // "same" leaves the target alone, and "gone" leaves its name empty. An empty name is
        // accepted even where a file was required, as nothing can be lost by taking it.
        QTest::addColumn<bool>("existed");  // the target was a file when required, else a free name
        QTest::addColumn<QString>("since"); // what the target's name holds at the commit
        QTest::addColumn<bool>("committed");
        QTest::newRow("the same file") << true << "same" << true;
        QTest::newRow("gone") << true << "gone" << true;
        QTest::newRow("symbolic link to another file") << true << "symbolic link" << false;
        QTest::newRow("symbolic link to the file moved away") << true << "moved" << false;
        QTest::newRow("hard link to another file") << true << "hard link" << false;
        QTest::newRow("another file") << true << "another file" << false;
        QTest::newRow("folder") << true << "folder" << false;
        QTest::newRow("free name, still free") << false << "gone" << true;
        QTest::newRow("free name, taken") << false << "another file" << false;
        QTest::newRow("free name, symbolic link") << false << "symbolic link" << false;
    }
    void requiredTarget()
    {
        QFETCH(bool, existed);
        QFETCH(QString, since);
        QFETCH(bool, committed);
        const QString target = m_dir.filePath("FIELD.DAT");
        const QString other = m_dir.filePath("OTHER.DAT");
        const QString moved = m_dir.filePath("moved");
        QVERIFY(writeFile(other, "other"));
        if (existed)
            QVERIFY(writeFile(target, "old"));
        // Recorded before anything changes and handed to the writer before open(). What is done to
        // the name afterwards plays the part of another program acting during the save.
        const FileEntry required = FileEntry::at(target);
        QCOMPARE(required.kind, existed ? FileEntry::File : FileEntry::Missing);

        ReplacingFile out(target);
        out.requireTarget(required);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        // The link leads to the very file that was required, so a check that follows links would
        // accept it. The name itself now holds a link, and that must be enough to refuse.
        if (since == "moved") {
            QVERIFY(QFile::rename(target, moved));
            QVERIFY(QFile::link(moved, target));
        } else if (since == "another file") {
            QVERIFY(writeFile(m_dir.filePath("copy"), "copy"));
            // std::rename() replaces an existing target on Unix, which QFile::rename() would
            // refuse. The copy also exists while the old file still does, so it cannot be given
            // the inode just freed and pass for the same file.
            QVERIFY(std::rename(QFile::encodeName(m_dir.filePath("copy")).constData(),
                                QFile::encodeName(target).constData()) == 0);
        } else if (since != "same") {
            // The result is not checked because in the rows that start with a free name there is
            // nothing to remove.
            QFile::remove(target);
            if (since == "symbolic link")
                QVERIFY(QFile::link(other, target));
            else if (since == "hard link")
                QVERIFY(ArchiveFixture::hardLink(other, target));
            else if (since == "folder")
                QVERIFY(QDir(m_dir.path()).mkdir("FIELD.DAT"));
        }
        // The state just before the commit is the reference for a refusal: same kind, same inode,
        // same bytes and same names afterwards.
        const FileEntry before = FileEntry::at(target);
        const QByteArray bytes = readFile(target);
        // The temporary file goes either way.
        QStringList files = entries(m_dir.path());
        // The writer is already open, so its temporary file is in the listing and has to be taken
        // out to get the names expected once it is gone.
        files.removeIf([](const QString &name) { return name.contains(".corvanetemp."); });

        QCOMPARE(out.commit(3), committed ? ReplacingFile::Committed : ReplacingFile::ReplaceFailed);
        const FileEntry after = FileEntry::at(target);
        if (committed) {
            QCOMPARE(after.kind, FileEntry::File);
            QCOMPARE(readFile(target), QByteArray("new"));
        } else {
            QCOMPARE(after.kind, before.kind);
            QCOMPARE(after.inode, before.inode);
            QCOMPARE(readFile(target), bytes);
            QCOMPARE(entries(m_dir.path()), files);
        }
        // In the link rows the target's name leads to this file, so writing through the name
        // instead of replacing the entry would show up here.
        QCOMPARE(readFile(other), QByteArray("other"));
        if (since == "moved")
            QCOMPARE(readFile(moved), QByteArray("old"));
    }

    // An entry is told by what the name itself holds; a handle by the file it reads.
    void fileEntries()
    {
        const QString file = m_dir.filePath("a.DAT");
        QVERIFY(writeFile(file, "a"));
        QVERIFY(QFile::link(file, m_dir.filePath("link.DAT")));
        QVERIFY(ArchiveFixture::hardLink(file, m_dir.filePath("hard.DAT")));
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        const FileEntry entry = FileEntry::at(file);
        QCOMPARE(entry.kind, FileEntry::File);
        QVERIFY(entry.isSameFile(FileEntry::at(m_dir.path() + "/./a.DAT")));
        QVERIFY(entry.isSameFile(FileEntry::at(m_dir.filePath("hard.DAT"))));
        // The name holds a link, so its entry is neither a regular file nor missing, even though
        // the link leads to one. The hard link above is the opposite case: a second name for the
        // same inode, and so the same file.
        QCOMPARE(FileEntry::at(m_dir.filePath("link.DAT")).kind, FileEntry::Other);
        QCOMPARE(FileEntry::at(m_dir.filePath("folder")).kind, FileEntry::Other);
        QCOMPARE(FileEntry::at(m_dir.filePath("missing")).kind, FileEntry::Missing);
        QCOMPARE(FileEntry::at(QString()).kind, FileEntry::Missing);
        // Two entries without a file are not the same file, so a comparison of two missing names
        // can never pass for a match.
        QVERIFY(!FileEntry().isSameFile(FileEntry()));
        QFile throughLink(m_dir.filePath("link.DAT"));
        QVERIFY(throughLink.open(QIODevice::ReadOnly));
        // The handle was opened through the link but reads the file behind it, so it matches the
        // entry of the file, while the entry of the link's own name does not.
        QVERIFY(entry.isSameFile(FileEntry::ofHandle(throughLink.handle())));
        QCOMPARE(FileEntry::ofHandle(-1).kind, FileEntry::Missing);
    }
#endif

    void sameFile()
    {
        const QString a = m_dir.filePath("a.lgp");
        QVERIFY(writeFile(a, "a"));
        // Same contents as the first file, so that a comparison by bytes instead of identity would
        // wrongly match them.
        QVERIFY(writeFile(m_dir.filePath("b.lgp"), "a"));
        QVERIFY(ReplacingFile::sameFile(a, a));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.path() + "/./a.lgp"));
        // The folder must exist, because the system looks up "sub" before it goes back through
        // "..".
        QVERIFY(QDir(m_dir.path()).mkdir("sub"));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.path() + "/sub/../a.lgp"));
        QVERIFY(!ReplacingFile::sameFile(a, m_dir.filePath("b.lgp")));
        QVERIFY(!ReplacingFile::sameFile(a, m_dir.filePath("missing.lgp")));
        QVERIFY(!ReplacingFile::sameFile(QString(), a));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(a, m_dir.filePath("link.lgp")));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.filePath("link.lgp")));
        // A link resolves to the canonical path, which may differ from the path built here if the
        // temporary directory itself lies behind a link. A path that is not a link comes back as
        // given.
        QCOMPARE(ReplacingFile::resolve(m_dir.filePath("link.lgp")), QFileInfo(a).canonicalFilePath());
        QCOMPARE(ReplacingFile::resolve(a), a);
#endif
    }

#ifdef Q_OS_LINUX
    // One folder mounted on a second path is one folder: its entries are the same entries there,
    // though the canonical paths differ.
    void sameEntryThroughAMount()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("field"));
        const QString own = m_dir.filePath("field/md1stin.dat");
        QVERIFY(writeFile(own, "a"));
        BindMount mount(m_dir.filePath("field"), m_dir.filePath("bound"));
        if (!mount.isMounted())
            QSKIP("This process may not mount a folder.");
        const QString bound = m_dir.filePath("bound/md1stin.dat");
        // Checks the premise: if the canonical paths were equal, comparing them would be enough
        // and the lines below would prove nothing.
        QVERIFY(QFileInfo(bound).canonicalFilePath() != QFileInfo(own).canonicalFilePath());
        QVERIFY(ReplacingFile::sameFile(m_dir.filePath("field"), m_dir.filePath("bound")));
        QVERIFY(ReplacingFile::sameEntry(own, bound));
        // Neither file exists, so no inode can be compared: the match has to come from the two
        // folders being one and the names being equal. The next line shows that names differing
        // only in case are not equal.
        QVERIFY(ReplacingFile::sameEntry(m_dir.filePath("field/new.dat"), m_dir.filePath("bound/new.dat")));
        QVERIFY(!ReplacingFile::sameEntry(own, m_dir.filePath("bound/MD1STIN.DAT")));
        QVERIFY(!ReplacingFile::sameEntry(own, m_dir.filePath("elsewhere/md1stin.dat")));
    }
#endif

private:
    // Made with the test object and shared by all the tests; the directory itself is deleted when
    // the object goes.
    QTemporaryDir m_dir;
};

// Starts a core application without a GUI. The moc file has to be included below because a class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ReplacingFile)
#include "tst_ReplacingFile.moc"

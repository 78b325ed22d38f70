#include "archive/ReplacingFile.h"
#include "support/ArchiveFixture.h"
#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ArchiveFixture::entries;
using ArchiveFixture::readFile;
using ArchiveFixture::writeFile;

class tst_ReplacingFile : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        for (const QString &name : entries(m_dir.path()))
            QFileInfo(m_dir.filePath(name)).isDir() ? QDir(m_dir.filePath(name)).removeRecursively()
                                                    : QFile::remove(m_dir.filePath(name));
    }

    void replacesExistingFile()
    {
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old contents"));
        QVERIFY(
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        const QFileDevice::Permissions before = QFileInfo(target).permissions();

        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        QBuffer source;
        source.setData("..tail..");
        QVERIFY(source.open(QIODevice::ReadOnly));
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
        QVERIFY(out.write("abcdef"));
        QCOMPARE(out.commit(7), ReplacingFile::WriteFailed);
        QCOMPARE(out.errorString(), QStringLiteral("le fichier n'a pas pu être écrit en entier"));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
    }

    void droppedWithoutCommit()
    {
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
    void finishedWaitsForCommit()
    {
        QFETCH(bool, committed);
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));
        {
            ReplacingFile out(target);
            QVERIFY(out.open());
            QVERIFY(out.write("new contents"));
            QVERIFY(out.finish(12));
            QVERIFY(!out.write("more"));
            QCOMPARE(readFile(target), QByteArray("old"));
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
        QVERIFY(!out.finish(7));
        QCOMPARE(entries(m_dir.path()), QStringList{"field.lgp"});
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
        QVERIFY(!out.copyFrom(&source, 2, 10));
        QVERIFY(out.readFailed());
        QVERIFY(!out.writeFailed());
    }

    // The system's reason is kept, the first one: what followed adds nothing.
    void noTemporaryFile_data()
    {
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
        QVERIFY(writeFile(m_dir.filePath("plain"), "a regular file"));
        ReplacingFile out(m_dir.filePath(relative));
        QVERIFY(!out.open());
        QCOMPARE(out.errorString(), reason);
        QVERIFY(!out.write("x"));
        QCOMPARE(out.commit(1), ReplacingFile::WriteFailed);
        QCOMPARE(out.errorString(), reason);
        QCOMPARE(entries(m_dir.path()), QStringList{"plain"});
        QCOMPARE(readFile(m_dir.filePath("plain")), QByteArray("a regular file"));
    }

    void specialTargets()
    {
        QVERIFY(ReplacingFile::isReplaceable(m_dir.filePath("missing")));
        QVERIFY(writeFile(m_dir.filePath("plain"), "x"));
        QVERIFY(ReplacingFile::isReplaceable(m_dir.filePath("plain")));
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QVERIFY(!ReplacingFile::isReplaceable(m_dir.filePath("folder")));
#ifdef Q_OS_UNIX
        QVERIFY(!ReplacingFile::isReplaceable("/dev/full"));
#endif
    }

    void folderTargetIsNotReplaced()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("field.lgp"));
        QVERIFY(writeFile(m_dir.filePath("field.lgp/inside"), "kept"));
        ReplacingFile out(m_dir.filePath("field.lgp"));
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
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        if (throughLink)
            QVERIFY(QFile::link(file, m_dir.filePath("link.lgp")));
        const QString target = ReplacingFile::resolve(m_dir.filePath(throughLink ? "link.lgp" : "field.lgp"));
        QCOMPARE(ReplacingFile::whyNotReplaceable(target), QStringLiteral("le fichier est en lecture seule"));
        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        QCOMPARE(out.commit(3), ReplacingFile::ReplaceFailed);
        QCOMPARE(out.errorString(), QStringLiteral("le fichier est en lecture seule"));
        QCOMPARE(readFile(file), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()).size(), throughLink ? 2 : 1);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

#ifdef Q_OS_LINUX
    // A write cut short by the file-size limit must not reach the target, whether the write itself
    // or only the flush notices.
    void writeCutShort_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 5000;
        QTest::newRow("beyond buffer") << 300000;
    }
    void writeCutShort()
    {
        QFETCH(int, size);
        const QString target = m_dir.filePath("field.lgp");
        QVERIFY(writeFile(target, "old"));

        FileSizeLimit limit(1024);
        QVERIFY(limit.isSet());
        ReplacingFile::Result result;
        QString reason;
        {
            ReplacingFile out(target);
            const bool opened = out.open();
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
        const QDateTime old = QDateTime::currentDateTime().addSecs(-11 * 60);
        const QStringList stale{"field.lgp.corvanetemp.aB3xY9", "field.lgp.corvanetemp.000000"};
        const QStringList kept{"field.lgp.corvanetemp.Fresh1",   // written now: a save still running
                               "field.lgp.corvanetemp.toolong1", // not our pattern
                               "field.lgp.corvanetemp",          "other.lgp.corvanetemp.aB3xY9",
                               "field.lgp.othertemp.aB3xY9",     "xfield.lgp.corvanetemp.aB3xY9"};
        for (const QString &name : stale + kept) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("partial") == 7 && file.flush());
            if (name != kept.first())
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }

        ReplacingFile out(target);
        QVERIFY(out.open());
        QVERIFY(out.write("new"));
        QCOMPARE(out.commit(commits ? 3 : 4), commits ? ReplacingFile::Committed : ReplacingFile::WriteFailed);
        QStringList expected = kept + QStringList{"field.lgp"};
        if (!commits)
            expected += stale;
        expected.sort();
        QCOMPARE(entries(m_dir.path()), expected);
    }

    void sameFile()
    {
        const QString a = m_dir.filePath("a.lgp");
        QVERIFY(writeFile(a, "a"));
        QVERIFY(writeFile(m_dir.filePath("b.lgp"), "a"));
        QVERIFY(ReplacingFile::sameFile(a, a));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.path() + "/./a.lgp"));
        QVERIFY(QDir(m_dir.path()).mkdir("sub"));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.path() + "/sub/../a.lgp"));
        QVERIFY(!ReplacingFile::sameFile(a, m_dir.filePath("b.lgp")));
        QVERIFY(!ReplacingFile::sameFile(a, m_dir.filePath("missing.lgp")));
        QVERIFY(!ReplacingFile::sameFile(QString(), a));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(a, m_dir.filePath("link.lgp")));
        QVERIFY(ReplacingFile::sameFile(a, m_dir.filePath("link.lgp")));
        QCOMPARE(ReplacingFile::resolve(m_dir.filePath("link.lgp")), QFileInfo(a).canonicalFilePath());
        QCOMPARE(ReplacingFile::resolve(a), a);
#endif
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_ReplacingFile)
#include "tst_ReplacingFile.moc"

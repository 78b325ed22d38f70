/*
 * Checks on real files in a temporary folder when an existing file may be replaced, and what a
 * whole-file write leaves behind. The rows carry a "kind" string whose words steer the setup:
 * which file, mode, owner, link or mount stands in the folder before FileRights is asked. An empty
 * reason means the file may be replaced; otherwise the French sentence, or the system's own error
 * text, has to match exactly. init() and cleanup() give each row a fresh folder, so rows can reuse
 * the same names.
 */
#include "data/FileRights.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using ArchiveFixture::entries;
using ArchiveFixture::readFile;
using ArchiveFixture::writeFile;

namespace {
const QString readOnly = QStringLiteral("le fichier est en lecture seule");
const QString notPlain = QStringLiteral("ce n'est pas un fichier ordinaire");
const QString readOnlyForYou =
    QStringLiteral("le fichier est en lecture seule pour vous : ses droits ne vous permettent pas de l'écrire");
const QString othersInSticky = QStringLiteral("le dossier ne laisse remplacer un fichier que par son propriétaire, "
                                              "et ce fichier appartient à un autre utilisateur");
// Read rights without any write right. setPermissions() replaces the whole set rather than adding
// to it, so applying this is what makes a file read-only.
constexpr QFileDevice::Permissions readable =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions writable = QFileDevice::WriteOwner | QFileDevice::WriteUser;

#ifdef Q_OS_UNIX
// Goes to chmod() because QFileDevice::Permissions has no flag for the sticky bit in 01777.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
#endif
} // namespace

class tst_FileRights : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // What keeps a file from being replaced, whoever runs the program: a read-only file is kept
    // from root too, whom the system would let write it.
    void whyNotReplaceable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << "missing" << QString();
        QTest::newRow("plain file") << "plain" << QString();
        QTest::newRow("read-only file") << "read-only" << readOnly;
        QTest::newRow("read-only file through a link") << "link to read-only" << readOnly;
        QTest::newRow("link to a plain file") << "link to plain" << QString();
        QTest::newRow("folder") << "folder" << notPlain;
#ifdef Q_OS_UNIX
        QTest::newRow("device") << "device" << notPlain;
        QTest::newRow("own file in a sticky folder") << "sticky, own" << QString();
#endif
    }
    void whyNotReplaceable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QString target = path("file");
        if (kind != "missing" && kind != "folder" && kind != "device")
            QVERIFY(writeFile(target, "bytes"));
        // The mode is changed on the file itself, before target is redirected to the link below,
        // so "link to read-only" checks that the answer concerns the file the link leads to.
        if (kind.contains("read-only"))
            QVERIFY(QFile::setPermissions(target, readable));
        if (kind.startsWith("link")) {
            QVERIFY(QFile::link(target, path("link")));
            target = path("link");
        }
        if (kind == "folder")
            QVERIFY(QDir(m_dir->path()).mkdir("file"));
#ifdef Q_OS_UNIX
        // Making a device node takes privileges, so the row borrows one that the system provides.
        if (kind == "device")
            target = QStringLiteral("/dev/full");
        // 01777 lets everyone create files in the folder, but a file there can be replaced only by
        // its owner or the folder's. The test owns both, so no reason is expected.
        if (kind.startsWith("sticky"))
            QVERIFY(setMode(m_dir->path(), 01777));
#endif
        QCOMPARE(FileRights::whyNotReplaceable(target), expected);
    }

#ifdef Q_OS_LINUX
    // For a user whom rights do stop, a file they may not write, and in a folder that lets only a
    // file's owner replace it, another user's file, are refused before anything is written.
    void whyNotReplaceableForAnotherUser_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another user's file, writable for all, sticky folder") << "sticky, other's" << othersInSticky;
        QTest::newRow("own file, sticky folder") << "sticky, own" << QString();
        QTest::newRow("another user's file, writable for its owner") << "other's" << readOnlyForYou;
        QTest::newRow("read-only own file") << "read-only, own" << readOnly;
    }
    void whyNotReplaceableForAnotherUser()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QString missing;
        if (!OtherUser::available(&missing))
            QSKIP(qPrintable(missing));
        const QString target = path("file");
        QVERIFY(writeFile(target, "bytes"));
        // The folder is open to everyone in all rows, so its plain rights do not stop the other
        // user. What decides is the sticky bit, the file's owner and the file's mode.
        QVERIFY(setMode(m_dir->path(), kind.startsWith("sticky") ? 01777 : 0777));
        if (kind.contains("own"))
            QVERIFY(OtherUser::give(target));
        // 0666 leaves the sticky folder as the one obstacle. 0644 on a file that was not handed
        // over denies the other user the write. 0444 denies it to the owner as well, which gives
        // the general reason and not the "pour vous" one.
        QVERIFY(setMode(target, kind == "sticky, other's" ? 0666 : kind.startsWith("read-only") ? 0444 : 0644));
        const std::optional<QByteArray> said =
            OtherUser::run([&] { return FileRights::whyNotReplaceable(target).toUtf8(); });
        // An optional without a value has to be told apart from an empty reason, which is the
        // valid answer for a replaceable file.
        QVERIFY(said);
        QCOMPARE(QString::fromUtf8(*said), expected);
    }
#endif

    void writeWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("new file") << "new" << int(FileRights::Written) << QString();
        QTest::newRow("file replaced") << "plain" << int(FileRights::Written) << QString();
        QTest::newRow("read-only file") << "read-only" << int(FileRights::NotOpened) << readOnly;
        QTest::newRow("folder") << "folder" << int(FileRights::NotOpened) << notPlain;
        // Here the reason is the system's error text, the one for ENOTDIR. The rows below expect
        // those for EFBIG and EBUSY.
        QTest::newRow("parent is a file") << "in a file" << int(FileRights::NotOpened) << "Not a directory";
#ifdef Q_OS_LINUX
        QTest::newRow("write cut short") << "cut short" << int(FileRights::NotWritten) << "File too large";
        // Written whole, the new file cannot take the place of a file mounted there: no new file was
        // made there, and nothing was cut short.
        QTest::newRow("rename refused") << "mounted" << int(FileRights::NotOpened) << "Device or resource busy";
#endif
    }
    void writeWhole()
    {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(QString, reason);
        QString target = path("file");
        // 5000 bytes go well past the limit of 1024 set for "cut short", so that write breaks off
        // part-way.
        const QByteArray bytes(5000, 'n');
        if (kind == "plain" || kind == "read-only" || kind == "cut short" || kind == "mounted")
            QVERIFY(writeFile(target, "old bytes"));
        // Declared outside the inner block so that the mount outlasts the write and the checks. It
        // is destroyed on return, before cleanup() removes the folder.
        std::unique_ptr<BindMount> mount;
        if (kind == "mounted") {
            // The mounted file holds the same old bytes as the one it covers, so the last content
            // check reads the same through either.
            QVERIFY(writeFile(path("mounted"), "old bytes"));
            mount = std::make_unique<BindMount>(path("mounted"), target);
            if (!mount->isMounted())
                QSKIP("This process may not mount a file.");
        }
        if (kind == "read-only")
            QVERIFY(QFile::setPermissions(target, readable));
        if (kind == "folder")
            QVERIFY(QDir(m_dir->path()).mkdir("file"));
        if (kind == "in a file") {
            QVERIFY(writeFile(target, "old bytes"));
            target = path("file/inside");
        }
        // Taken after the setup, so that anything a failed write leaves behind, such as a
        // temporary file, shows as a difference.
        const QStringList before = entries(m_dir->path());
        // A marker that shows whether a successful write leaves the caller's string alone instead
        // of emptying it.
        QString said = QStringLiteral("untouched");
        FileRights::WriteResult written;
        {
#ifdef Q_OS_LINUX
            // Lives just for the inner block, so the checks after it read and print without the
            // limit.
            std::unique_ptr<FileSizeLimit> limit(kind == "cut short" ? new FileSizeLimit(1024) : nullptr);
            QVERIFY(!limit || limit->isSet());
#endif
            written = FileRights::writeWhole(target, bytes, &said);
        }
        QCOMPARE(int(written), result);
        if (written == FileRights::Written) {
            QCOMPARE(said, QStringLiteral("untouched"));
            QCOMPARE(readFile(target), bytes);
            QCOMPARE(entries(m_dir->path()), QStringList{"file"});
            return;
        }
        QCOMPARE(said, reason);
        QCOMPARE(entries(m_dir->path()), before);
        if (kind != "folder")
            QCOMPARE(readFile(path("file")), QByteArray("old bytes"));
        // Windows does not delete read-only files, so the write right is given back before
        // cleanup().
        QFile::setPermissions(path("file"), readable | writable);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_FileRights)
#include "tst_FileRights.moc"

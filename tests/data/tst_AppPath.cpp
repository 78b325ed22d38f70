/*
 * Checks that AppPath::dir() follows a TempAppDir while one exists, and that findNoCase returns
 * the spelling found on disk, or an empty string when no name matches.
 */
#include "data/AppPath.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QtTest>

class tst_AppPath : public QObject
{
    Q_OBJECT
private slots:
    void redirect()
    {
        {
            // The inner block ends the redirection, so the second check sees the real directory
            // again.
            TempAppDir dir;
            QCOMPARE(AppPath::dir(), dir.path());
        }
        QCOMPARE(AppPath::dir(), QCoreApplication::applicationDirPath());
    }

    void findNoCase_data()
    {
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringList{"MD1STIN.DAT"} << "MD1STIN.DAT" << "MD1STIN.DAT";
        QTest::newRow("lower on disk") << QStringList{"md1stin.dat"} << "MD1STIN.DAT" << "md1stin.dat";
        QTest::newRow("mixed") << QStringList{"Md1Stin.Dat"} << "MD1STIN.DAT" << "Md1Stin.Dat";
        // Needs a file system that keeps names differing in case apart, since both files must
        // exist together.
        QTest::newRow("exact wins") << QStringList{"md1stin.dat", "MD1STIN.DAT"} << "MD1STIN.DAT" << "MD1STIN.DAT";
        QTest::newRow("absent") << QStringList{"OTHER.DAT"} << "MD1STIN.DAT" << "";
        QTest::newRow("empty name") << QStringList{"OTHER.DAT"} << "" << "";
    }
    void findNoCase()
    {
        QFETCH(QStringList, onDisk);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        QTemporaryDir tmp;
        for (const QString &name : onDisk) {
            // Opening for writing is enough to create the file, which closes at the end of the
            // iteration.
            QFile f(tmp.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(AppPath::findNoCase(QDir(tmp.path()), asked), found);
    }
};

QTEST_GUILESS_MAIN(tst_AppPath)
#include "tst_AppPath.moc"

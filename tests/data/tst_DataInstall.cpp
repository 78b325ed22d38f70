/*
 * Checks how the data and application folders of the game's install are read from the settings
 * store, brought into one clean form and then remembered. A test writes the entries, reads them
 * back through Data and compares the results. The remembered paths are static members of Data, so
 * they outlive a test and are cleared before each one. The store has to be redirected to the
 * temporary folder before the first entry is written.
 */
#include "data/Data.h"
#include "support/GameInstall.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The game's install entries, as the settings store of this platform holds them. The tests keep
// them in a config folder of their own.
class tst_DataInstall : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;

    // Replaces the install entries; a null value leaves the key out.
    static void writeInstall(const QString &dataPath, const QString &appPath)
    {
        // QCOMPARE returns only from this helper: a failed write marks the test as failed, but the
        // caller's remaining lines still run.
        QCOMPARE(GameInstall::write(dataPath, appPath), QSettings::NoError);
    }
    static void forgetInstall()
    {
        // Null marks a path as not read yet, so the next call goes to the store. An empty,
        // non-null string counts as a remembered answer.
        Data::ff7DataPathCache = QString();
        Data::ff7AppPathCache = QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QScopedPointer<QSettings> settings(GameInstall::settings());
        // If the store lies outside the temporary folder, initTestCase fails and no test function
        // runs, so the user's real entries are not replaced by test paths.
        QVERIFY2(settings->fileName().startsWith(m_config.path()), qPrintable(settings->fileName()));
    }
    void init()
    {
        forgetInstall();
    }
    void cleanupTestCase()
    {
        writeInstall(QString(), QString());
        forgetInstall();
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absent") << QString() << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "/games/ff7/data" << "/games/ff7/data/";
        QTest::newRow("trailing slash") << "/games/ff7/data/" << "/games/ff7/data/";
        QTest::newRow("trailing slashes") << "/games/ff7/data///" << "/games/ff7/data/";
        QTest::newRow("backslashes") << "C:\\Games\\FF7\\data\\" << "C:/Games/FF7/data/";
        QTest::newRow("mixed separators") << "C:\\Games/FF7\\\\data" << "C:/Games/FF7/data/";
        // The doubled slash collapses, the lone dots drop out and "old/.." cancels itself, which
        // leaves /games/ff7/data plus the closing slash.
        QTest::newRow("dot and dot-dot") << "/games//ff7/./old/../data/." << "/games/ff7/data/";
        QTest::newRow("windows dot-dot") << "C:\\Program Files\\Square Soft, Inc.\\FF7\\..\\Final Fantasy VII\\"
                                         << "C:/Program Files/Square Soft, Inc./Final Fantasy VII/";
        // A root already ends in its slash, so no second one may be added.
        QTest::newRow("unix root") << "/" << "/";
        QTest::newRow("drive root") << "C:\\" << "C:/";
        QTest::newRow("relative") << "ff7\\data" << "ff7/data/";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/jeux/ff7 é/data") << QString::fromUtf8("/jeux/ff7 é/data/");
    }
    // Both folders are cleaned alike.
    void cleaning()
    {
        QFETCH(QString, stored);
        QFETCH(QString, folder);
        writeInstall(stored, stored);
        QCOMPARE(Data::ff7DataPath(), folder);
        QCOMPARE(Data::ff7AppPath(), folder);
        // QCOMPARE takes a null and an empty string as equal, so the "absent" row needs this check
        // to show that the result is not null.
        QVERIFY(!Data::ff7DataPath().isNull());
        QVERIFY(!Data::ff7AppPath().isNull());
    }

    void readOnce()
    {
        writeInstall(QStringLiteral("/first/data"), QStringLiteral("/first/app"));
        QCOMPARE(Data::ff7DataPath(), QStringLiteral("/first/data/"));
        QCOMPARE(Data::ff7AppPath(), QStringLiteral("/first/app/"));

        writeInstall(QStringLiteral("/second/data"), QStringLiteral("/second/app"));
        QCOMPARE(Data::ff7DataPath(), QStringLiteral("/first/data/"));
        QCOMPARE(Data::ff7AppPath(), QStringLiteral("/first/app/"));
        // The same string each time, not a fresh copy.
        QCOMPARE(&Data::ff7DataPath(), &Data::ff7DataPathCache);

        // Clearing the remembered paths is what makes the second entries visible.
        forgetInstall();
        QCOMPARE(Data::ff7DataPath(), QStringLiteral("/second/data/"));
    }

    // No install found is remembered too: the store is not read again.
    void emptyReadOnce()
    {
        writeInstall(QString(), QString());
        QCOMPARE(Data::ff7DataPath(), QString());
        QCOMPARE(Data::ff7AppPath(), QString());
        writeInstall(QStringLiteral("/late/data"), QStringLiteral("/late/app"));
        QCOMPARE(Data::ff7DataPath(), QString());
        QCOMPARE(Data::ff7AppPath(), QString());
    }

    // Each folder is looked up on its own.
    void dataWithoutApp()
    {
        writeInstall(QStringLiteral("C:\\FF7\\data"), QString());
        QCOMPARE(Data::ff7DataPath(), QStringLiteral("C:/FF7/data/"));
        QCOMPARE(Data::ff7AppPath(), QString());

        // The first half left an empty application path remembered; without this call the new
        // entry would not be seen.
        forgetInstall();
        writeInstall(QString(), QStringLiteral("C:\\FF7"));
        QCOMPARE(Data::ff7AppPath(), QStringLiteral("C:/FF7/"));
        QCOMPARE(Data::ff7DataPath(), QString());
    }
};

QTEST_GUILESS_MAIN(tst_DataInstall)
#include "tst_DataInstall.moc"

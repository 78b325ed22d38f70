/*
 * Checks the static Config store: where its file lies, its keys and defaults, how values survive
 * closing and reopening, and how the "jp_txt" setting drives the text codec. Every test runs
 * between init(), which opens a store in a fresh temporary directory, and cleanup(), which closes
 * it. Tests of persistence call Config::remove() and then Config::set(), so that the values have
 * to come back from the file.
 */
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <stdexcept>

class tst_Config : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The directory has to exist before Config::set(), because the settings path is taken from
        // the application directory.
        m_dir = new TempAppDir;
        Config::set();
    }
    void cleanup()
    {
        // The store is closed while its directory still exists, since closing writes out pending
        // values. Some tests have closed it already, so a repeated remove() must do no harm.
        Config::remove();
        delete m_dir;
        m_dir = nullptr;
    }

    void fileBesideExecutable()
    {
        QCOMPARE(Config::path(), m_dir->filePath("Corvane.ini"));
        Config::setValue(Config::lang, "fr");
        // Writes the change to disk, so that the checks below do not depend on when the store
        // would save by itself.
        Config::flush();
        QVERIFY(QFile::exists(m_dir->filePath("Corvane.ini")));
        // A separate QSettings reads the file without going through Config, which shows that the
        // key is stored under its plain name and outside any group.
        QSettings raw(m_dir->filePath("Corvane.ini"), QSettings::IniFormat);
        QCOMPARE(raw.value("lang").toString(), QString("fr"));
        QVERIFY(raw.childGroups().isEmpty());
    }

    void keysAreTheTwentyFour()
    {
        const QStringList keys = Config::keys();
        QCOMPARE(keys.size(), 24);
        // A set drops repeats, so equal sizes prove that the keys are distinct.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 24);
        // QSettings treats a slash as a group separator, so a key containing one would break the
        // flat layout checked above.
        for (const QString &key : keys)
            QVERIFY2(!key.contains('/'), qPrintable(key));
    }

    void defaultsWithoutFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("OpenGL") << "OpenGL" << QVariant(true);
        QTest::newRow("dispUnusedText") << "dispUnusedText" << QVariant(true);
        QTest::newRow("grpToolbarVisible") << "grpToolbarVisible" << QVariant(true);
        QTest::newRow("scriptToolbarVisible") << "scriptToolbarVisible" << QVariant(true);
        QTest::newRow("jp_txt") << "jp_txt" << QVariant(false);
        QTest::newRow("findWithCaseSensitive") << "findWithCaseSensitive" << QVariant(false);
        QTest::newRow("findWithRegExp") << "findWithRegExp" << QVariant(false);
        QTest::newRow("dontOptimizeTexts") << "dontOptimizeTexts" << QVariant(false);
        QTest::newRow("recentSearch") << "recentSearch" << QVariant(QStringList());
        QTest::newRow("kernel2Path") << "kernel2Path" << QVariant(QString());
        QTest::newRow("windowState") << "windowState" << QVariant(QByteArray());
        // This default depends on the machine, so it is computed at run time.
        QTest::newRow("lang") << "lang" << QVariant(QLocale::system().name());
    }
    void defaultsWithoutFile()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // With a file present, the values could come from there and the defaults would go
        // untested.
        QVERIFY(!QFile::exists(Config::path()));
        QVERIFY(Config::keys().contains(key));
        const QVariant read = Config::value(key, Config::defaultValue(key));
        // The type of the expected value selects the conversion. Paths and the language end up in
        // the string comparison.
        switch (expected.typeId()) {
        case QMetaType::Bool:
            QCOMPARE(read.toBool(), expected.toBool());
            break;
        case QMetaType::QStringList:
            QCOMPARE(read.toStringList(), expected.toStringList());
            break;
        case QMetaType::QByteArray:
            QCOMPARE(read.toByteArray(), expected.toByteArray());
            break;
        default:
            QCOMPARE(read.toString(), expected.toString());
        }
    }

    void colourDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("expected");
        // The layout is 0xAARRGGBB: here alpha 0xff, red 0, green 0x58 and blue 0xb0.
        QTest::newRow("top left") << "windowColorTopLeft" << 0xff0058b0u;
        QTest::newRow("top right") << "windowColorTopRight" << 0xff000050u;
        QTest::newRow("bottom left") << "windowColorBottomLeft" << 0xff000080u;
        QTest::newRow("bottom right") << "windowColorBottomRight" << 0xff000020u;
    }
    void colourDefaults()
    {
        QFETCH(QString, key);
        QFETCH(uint, expected);
        QCOMPARE(Config::defaultValue(key).toUInt(), expected);
        // Nothing is stored yet, so colorValue() has to hand back its fallback unchanged.
        QCOMPARE(Config::colorValue(key, Config::defaultValue(key).toUInt()), QRgb(expected));
    }

    // A colour with alpha above 0x7F must keep its 32 bits through the file.
    void colourRoundTrip_data()
    {
        QTest::addColumn<uint>("colour");
        QTest::newRow("default top left") << 0xff0058b0u;
        QTest::newRow("all bits") << 0xffffffffu;
        // Read as a signed 32-bit number this is -2147483647, whereas the next row is the largest
        // value that still fits the signed range.
        QTest::newRow("half alpha") << 0x80000001u;
        QTest::newRow("below sign bit") << 0x7fffffffu;
        QTest::newRow("zero") << 0u;
    }
    void colourRoundTrip()
    {
        QFETCH(uint, colour);
        Config::setColorValue(Config::windowColorTopLeft, colour);
        Config::remove(); // write it out and read it back from the file
        Config::set();
        // The fallback equals none of the rows, so a colour that failed to load cannot pass for
        // the stored one.
        QCOMPARE(uint(Config::colorValue(Config::windowColorTopLeft, 0x12345678u)), colour);
        QCOMPARE(Config::value(Config::windowColorTopLeft).toUInt(), colour);
    }

    void unreadableColourGivesDefault()
    {
        // The key exists but its text is no number, and this must give the fallback, not 0.
        Config::setValue(Config::windowColorTopRight, "not a colour");
        QCOMPARE(Config::colorValue(Config::windowColorTopRight, Config::windowColorTopRightDefault),
                 Config::windowColorTopRightDefault);
    }

    void secondSetKeepsUnsavedChanges()
    {
        Config::setValue(Config::currentField, "md1stin");
        // The store is already open and the new value has not been flushed. Opening it afresh here
        // would lose the change.
        Config::set();
        QCOMPARE(Config::value(Config::currentField).toString(), QString("md1stin"));
    }

    void valuesPersistAcrossObjects()
    {
        const QStringList recent{"a", "b"};
        Config::setValue(Config::recentSearch, recent);
        // The length is given because the data contains a NUL, at which a plain literal would end.
        Config::setValue(Config::windowGeometry, QByteArray("\x01\x00\xff", 3));
        Config::setValue(Config::OpenGL, false);
        Config::remove();
        Config::set();
        QCOMPARE(Config::value(Config::recentSearch).toStringList(), recent);
        QCOMPARE(Config::value(Config::windowGeometry).toByteArray(), QByteArray("\x01\x00\xff", 3));
        // The fallback is the opposite of the stored value, so a lost key would read as true.
        QCOMPARE(Config::value(Config::OpenGL, true).toBool(), false);
    }

    void readBeforeSetDoesNotCrash()
    {
        Config::remove();
        QCOMPARE(Config::value(Config::OpenGL, true).toBool(), true);
    }

    void jpTxtScopeRestores_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<bool>("after");
        // An invalid QVariant means that the key is not written at all, and the final read then
        // returns its false fallback.
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
    }
    void jpTxtScopeRestores()
    {
        QFETCH(QVariant, before);
        QFETCH(bool, after);
        if (before.isValid())
            Config::setValue(Config::jp_txt, before);
        {
            JpTxtScope scope;
            // The fallback is true, so reading false proves that the scope put its own value in
            // place.
            QCOMPARE(Config::value(Config::jp_txt, true).toBool(), false);
            {
                // The inner scope must give back the outer scope's false, not the value from
                // before both.
                JpTxtScope inner(true);
                QCOMPARE(Config::value(Config::jp_txt).toBool(), true);
            }
            QCOMPARE(Config::value(Config::jp_txt, true).toBool(), false);
        }
        QCOMPARE(Config::value(Config::jp_txt, false).toBool(), after);
    }

    void jpTxtScopeRestoresOnException()
    {
        Config::setValue(Config::jp_txt, true);
        try {
            // Unwinding destroys the scope before the handler runs, so the old value is back by
            // the time it is checked.
            JpTxtScope scope;
            throw std::runtime_error("conversion failed");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(Config::value(Config::jp_txt, false).toBool(), true);
    }

    // The text codec reads no setting: the tables it uses follow "jp_txt" because the settings
    // hand it the value each time it is read, changed, found in a file opened or synced from disk.
    void textModeFollowsTheSetting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("changed") << "changed";
        QTest::newRow("opened") << "opened";
        QTest::newRow("synced") << "synced";
        QTest::newRow("scope") << "scope";
    }
    void textModeFollowsTheSetting()
    {
        QFETCH(QString, how);
        // 0x21 is "A" in the western table and a kana in the Japanese one.
        const FF7Text text(QByteArray("\x21"));
        const QString western = QStringLiteral("A");
        QCOMPARE(text.getText(), western);
        if (how == "changed") {
            Config::setValue(Config::jp_txt, true);
        } else if (how == "opened" || how == "synced") {
            // For "opened" the store is closed before the file is edited and then opened by set().
            // For "synced" it stays open, and flush() has to pick up the outside edit.
            if (how == "opened")
                Config::remove();
            {
                // The block destroys raw, which writes the file before Config reads it.
                QSettings raw(Config::path(), QSettings::IniFormat);
                raw.setValue(Config::jp_txt, true);
            }
            if (how == "opened")
                Config::set();
            else
                Config::flush();
        } else {
            JpTxtScope scope(true);
            QVERIFY(text.getText() != western);
        }
        // In the scope case the setting has been restored by now, so the Japanese table is
        // expected in the other three cases.
        if (how != "scope") {
            QVERIFY(FF7Text::japaneseDefault());
            QVERIFY(text.getText() != western);
        }
        Config::setValue(Config::jp_txt, false);
        QCOMPARE(text.getText(), western);
        // Closing the file leaves the default tables.
        Config::setValue(Config::jp_txt, true);
        // "jp_txt" is still true in the file at this point, so the western result comes from
        // closing and not from the setting.
        Config::remove();
        QCOMPARE(text.getText(), western);
    }

private:
    TempAppDir *m_dir = nullptr;
};

QTEST_GUILESS_MAIN(tst_Config)
#include "tst_Config.moc"

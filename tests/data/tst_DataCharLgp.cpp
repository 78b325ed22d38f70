/*
 * Checks the two indexes kept for char.lgp. charlgp_loadListPos() maps lower-case entry names to
 * offsets, and loadAnimList() uses those offsets to read a bone count for each animation from the
 * archive that charlgp_path() names. The indexes are static and a filled one is not rebuilt, so
 * init() and cleanup() empty both. Events run during a build, so several tests use a timer to look
 * at the indexes, start a nested build or clear them halfway through.
 */
#include "data/Config.h"
#include "data/Data.h"
#include "support/GameInstall.h"
#include "support/LgpBuilder.h"
#include "support/TempAppDir.h"

#include <QTimer>
#include <QtEndian>
#include <QtTest>

namespace {
// Fixes the byte order as little-endian, whatever the host uses.
QByteArray u32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The data of an animation entry: two words, then the bone count at byte 8.
QByteArray animation(quint32 bones)
{
    // The 24-byte entry header comes before this data, so the bone count lies 24 + 8 = 32 bytes
    // after the entry's offset.
    return u32(1) + u32(2) + u32(bones) + QByteArray("frames");
}

QHash<QString, int> hashOf(const QList<QPair<QString, int>> &pairs)
{
    QHash<QString, int> hash;
    for (const auto &pair : pairs)
        hash.insert(pair.first, pair.second);
    return hash;
}

// A message handler is a plain function and cannot capture variables, so the counter and the
// handler to forward to are globals.
int g_debugMessages = 0;
QtMessageHandler g_previousHandler = nullptr;
void countDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug messages are counted and swallowed; other types go on to the previous handler.
    if (type == QtDebugMsg)
        ++g_debugMessages;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

class tst_DataCharLgp : public QObject
{
    Q_OBJECT
private:
    // Replaced for every test, whereas m_config below lives as long as the test object.
    QScopedPointer<TempAppDir> m_appDir;
    QTemporaryDir m_config;

    QString writeLgp(const LgpBuilder &lgp, const QString &name = QStringLiteral("char.lgp"))
    {
        const QString path = m_appDir->filePath(name);
        // A failed write gives an empty path, on which the open in loadPositions() then fails.
        if (!lgp.writeTo(path))
            return QString();
        return path;
    }
    static void setInstallDataPath(const QString &dataPath)
    {
        GameInstall::write(dataPath);
        // The data path is cached in a static member. Without this reset a test would go on using
        // the install path of an earlier one.
        Data::ff7DataPathCache = QString();
    }
    void loadPositions(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file closes when this helper returns, so the index can rely on nothing but the
        // offsets it copied.
        Data::charlgp_loadListPos(&file);
    }

private slots:
    void initTestCase()
    {
        // Has to come before the first init(), which already writes an install path.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void init()
    {
        m_appDir.reset(new TempAppDir);
        // No test here calls Config::set(), so Config::setValue() has to work on a store closed by
        // this call.
        Config::remove();
        setInstallDataPath(QString());
        // A filled index is kept by the loaders, so entries left from an earlier test would hide
        // the archive of the next one.
        Data::charlgpPositions.clear();
        Data::charlgpAnimations.clear();
    }
    void cleanup()
    {
        Config::remove();
        // Released here because the reset() in init() creates the new directory before it destroys
        // an old one, and the two redirections would overlap.
        m_appDir.reset();
        Data::charlgpPositions.clear();
        Data::charlgpAnimations.clear();
        Data::ff7DataPathCache = QString();
    }

    void path_data()
    {
        QTest::addColumn<QString>("charPath");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("expected");
        // The setting is returned exactly as written, and the next row shows that the file need
        // not exist.
        QTest::newRow("setting wins") << "/somewhere/CHAR.LGP" << "/games/ff7/data" << "/somewhere/CHAR.LGP";
        QTest::newRow("setting, no file, no install") << "not a file" << QString() << "not a file";
        // Backslashes become slashes, the trailing one does not lead to a double slash, and
        // "field/char.lgp" is appended.
        QTest::newRow("install") << "" << "C:\\FF7\\data\\" << "C:/FF7/data/field/char.lgp";
        QTest::newRow("nothing") << "" << QString() << "";
    }
    void path()
    {
        QFETCH(QString, charPath);
        QFETCH(QString, dataPath);
        QFETCH(QString, expected);
        setInstallDataPath(dataPath);
        // Some rows store an empty string, which has to count as no setting, so that the install
        // path is used.
        Config::setValue(QLatin1String(Config::charPath), charPath);
        QCOMPARE(Data::charlgp_path(), expected);
    }

    // The setting is read at every call.
    void pathFollowsSetting()
    {
        Config::setValue(QLatin1String(Config::charPath), QStringLiteral("/a/char.lgp"));
        QCOMPARE(Data::charlgp_path(), QStringLiteral("/a/char.lgp"));
        Config::setValue(QLatin1String(Config::charPath), QStringLiteral("/b/char.lgp"));
        QCOMPARE(Data::charlgp_path(), QStringLiteral("/b/char.lgp"));
    }

    void positions()
    {
        LgpBuilder lgp;
        lgp.addEntry("AAFE.HRC", "skeleton");
        lgp.addEntry("aafe.a", "animation");
        lgp.addEntry("Aaaa.rsd", "resources");
        // Fills the 20-byte name field, so the key must be read without a terminator.
        lgp.addEntry("abcdefghijklmnop.tex", "twenty characters");
        // The offset does not fit a signed int and is kept with the same bits as -2147483632.
        lgp.addRawRecord("big.p", 0x80000010u);
        loadPositions(writeLgp(lgp));
        // Compares the whole hash, so an unexpected extra key fails as well as a wrong offset.
        QCOMPARE(Data::charlgpPositions,
                 hashOf({{"aafe.hrc", int(lgp.offsetOf(0))},
                         {"aafe.a", int(lgp.offsetOf(1))},
                         {"aaaa.rsd", int(lgp.offsetOf(2))},
                         {"abcdefghijklmnop.tex", int(lgp.offsetOf(3))},
                         {"big.p", qint32(0x80000010u)}}));
    }

    // Names that differ only in case make one key, holding the later offset.
    void caseDuplicates()
    {
        LgpBuilder lgp;
        lgp.addEntry("ABCD.A", "first");
        lgp.addEntry("other.hrc", "x");
        lgp.addEntry("abcd.a", "second");
        loadPositions(writeLgp(lgp));
        QCOMPARE(Data::charlgpPositions.size(), 2);
        QCOMPARE(Data::charlgpPositions.value(QStringLiteral("abcd.a")), int(lgp.offsetOf(2)));
    }

    void emptyNameEndsScan()
    {
        LgpBuilder lgp;
        lgp.addEntry("one.hrc", "1");
        lgp.addEntry("two.a", "2");
        // The explicit length keeps the text after the NUL. The name still decodes as empty and
        // ends the scan, so "four.a" behind it is not indexed although its record is intact.
        lgp.addEntry(QByteArray("\0three.a", 8), "3");
        lgp.addEntry("four.a", "4");
        loadPositions(writeLgp(lgp));
        QCOMPARE(Data::charlgpPositions.size(), 2);
        QVERIFY(Data::charlgpPositions.contains(QStringLiteral("two.a")));
        QVERIFY(!Data::charlgpPositions.contains(QStringLiteral("four.a")));
    }

    // Damaged counts and short tables read only the whole records that are there.
    void hostileTable_data()
    {
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<int>("cutAt"); // -1: whole file
        QTest::addColumn<int>("keys");
        QTest::newRow("zero") << 0 << -1 << 0;
        QTest::newRow("negative") << -1 << -1 << 0;
        QTest::newRow("most negative") << qint32(0x80000000) << -1 << 0;
        // Cut to the 97 bytes of the table, so that entry data cannot be read as further records.
        QTest::newRow("huge") << qint32(0x7fffffff) << 16 + 27 * 3 << 3;
        QTest::newRow("fewer than written") << 2 << -1 << 2;
        // The third record has 23 of its 27 bytes: the whole name, but one byte too few for the
        // offset.
        QTest::newRow("cut inside record 3") << 3 << 16 + 27 * 2 + 23 << 2;
        // 14 bytes hold just two of the four count bytes.
        QTest::newRow("cut inside the count") << 3 << 14 << 0;
        QTest::newRow("empty file") << 3 << 0 << 0;
    }
    void hostileTable()
    {
        QFETCH(qint32, stored);
        QFETCH(int, cutAt);
        QFETCH(int, keys);
        LgpBuilder lgp;
        lgp.addEntry("a.hrc", "1");
        lgp.addEntry("b.a", "2");
        lgp.addEntry("c.p", "3");
        lgp.setStoredCount(stored);
        QByteArray bytes = lgp.build();
        if (cutAt >= 0)
            bytes.truncate(cutAt);
        const QString path = m_appDir->filePath(QStringLiteral("char.lgp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
        // Closing writes out buffered bytes before the file is opened again for reading.
        out.close();

        loadPositions(path);
        QCOMPARE(Data::charlgpPositions.size(), keys);
        const QStringList names{"a.hrc", "b.a", "c.p"};
        for (int i = 0; i < keys; ++i)
            QCOMPARE(Data::charlgpPositions.value(names.at(i), -1), int(lgp.offsetOf(i)));
    }

    // A filled index is kept, whatever archive the next call is given: no seek, no read.
    void filledIndexKept()
    {
        LgpBuilder first;
        first.addEntry("first.hrc", "1");
        LgpBuilder second;
        second.addEntry("second.hrc", "2");
        loadPositions(writeLgp(first, QStringLiteral("first.lgp")));
        QCOMPARE(Data::charlgpPositions.keys(), QStringList{"first.hrc"});

        QFile other(writeLgp(second, QStringLiteral("second.lgp")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        Data::charlgp_loadListPos(&other);
        // The second archive holds a different name, and the position still at 0 shows that the
        // filled index was recognised before the device was touched.
        QCOMPARE(other.pos(), qint64(0));
        QCOMPARE(Data::charlgpPositions.keys(), QStringList{"first.hrc"});
    }

    // An index left empty (first name empty) is read again by the next call.
    void emptyIndexReadAgain()
    {
        LgpBuilder blank;
        // The empty first name stops the scan at once. The resulting empty index looks the same as
        // one not built yet.
        blank.addEntry(QByteArray(), "1");
        loadPositions(writeLgp(blank, QStringLiteral("blank.lgp")));
        QVERIFY(Data::charlgpPositions.isEmpty());

        LgpBuilder lgp;
        lgp.addEntry("model.hrc", "1");
        loadPositions(writeLgp(lgp));
        QCOMPARE(Data::charlgpPositions.keys(), QStringList{"model.hrc"});

        // A null device must leave the filled index as it is.
        Data::charlgp_loadListPos(nullptr);
        QCOMPARE(Data::charlgpPositions.size(), 1);
    }

    // Events run while the table is read; whatever they do sees no index or the whole one, and a call
    // made from them builds the index as well.
    void positionsReentrant()
    {
        LgpBuilder lgp;
        for (int i = 0; i < 20; ++i)
            lgp.addEntry(QByteArray("m") + QByteArray::number(i) + ".hrc", "x");
        const QString path = writeLgp(lgp);

        QList<int> seen;
        int reentered = 0;
        QTimer timer;
        // An interval of zero makes the timer fire whenever events are processed, which samples
        // the index between steps of the scan.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] {
            seen.append(int(Data::charlgpPositions.size()));
            // Well into the scan, so that an index filled in place would show half built.
            if (++reentered == 5) {
                // The nested call opens its own file, so it does not move the read position of the
                // scan it interrupts.
                QFile again(path);
                if (again.open(QIODevice::ReadOnly))
                    Data::charlgp_loadListPos(&again);
                // The fifth tick adds two samples: index 4 from before the nested call and index 5
                // from after it.
                seen.append(int(Data::charlgpPositions.size()));
            }
        });
        timer.start();
        loadPositions(path);
        timer.stop();

        // More than five ticks show that the outer scan went on after the nested call had
        // finished.
        QVERIFY(reentered > 5);
        for (int size : seen)
            QVERIFY2(size == 0 || size == 20, qPrintable(QString::number(size)));
        // Five ticks into the scan the shared index is still empty, so names are collected
        // elsewhere and published together. The nested call then delivers all 20 at once.
        QCOMPARE(seen.at(4), 0);
        QCOMPARE(seen.at(5), 20);
        QCOMPARE(Data::charlgpPositions.size(), 20);
    }

    // Emptying the indexes while one is being filled (events run between entries) leaves both empty:
    // what the running fill read belongs to the char.lgp named before.
    void clearDuringFill_data()
    {
        QTest::addColumn<bool>("animationIndex");
        QTest::newRow("positions") << false;
        QTest::newRow("animations") << true;
    }
    void clearDuringFill()
    {
        QFETCH(bool, animationIndex);
        LgpBuilder lgp;
        for (int i = 0; i < 20; ++i)
            lgp.addEntry(QByteArray("m") + QByteArray::number(i) + ".a", animation(quint32(i)));
        Config::setValue(QLatin1String(Config::charPath), writeLgp(lgp));
        // The animation build walks the positions, so they are filled before the timer starts.
        // Otherwise there would be nothing to walk, and no tick would fall into the build.
        if (animationIndex)
            loadPositions(Data::charlgp_path());

        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] {
            // With 20 entries the fifth tick falls in the middle of the fill.
            if (++ticks == 5)
                Data::charlgp_clear();
        });
        timer.start();
        if (animationIndex) {
            // Besides hiding the message, this makes the test fail if the build does not write it.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\d+ $")));
            Data::loadAnimList();
        } else {
            loadPositions(Data::charlgp_path());
        }
        timer.stop();

        // Proves that the clear took place while the fill was running. Otherwise the empty indexes
        // below would say nothing about it.
        QVERIFY(ticks >= 5);
        QVERIFY(Data::charlgpPositions.isEmpty());
        QVERIFY(Data::charlgpAnimations.isEmpty());
        // The next reader builds the index again.
        loadPositions(Data::charlgp_path());
        QCOMPARE(Data::charlgpPositions.size(), 20);
    }

    void animations()
    {
        LgpBuilder lgp;
        // These four entries and "anim.ab" also carry bone counts. They must not appear in the
        // result, because the index takes names ending in ".a" alone.
        lgp.addEntry("aafe.hrc", animation(99));
        lgp.addEntry("aafe.rsd", animation(98));
        lgp.addEntry("aafe.p", animation(97));
        lgp.addEntry("aafe.tex", animation(96));
        lgp.addEntry("aafe.a", animation(20));
        lgp.addEntry("BIG.A", animation(256));
        lgp.addEntry("anim.ab", animation(5));
        // The count is read as signed, so four 0xff bytes give -1 and the entry is still stored.
        lgp.addEntry("negative.a", animation(0xffffffffu));
        lgp.addEntry("tiny.a", "12345678ab"); // the count would run past the data, into the next entry
        lgp.addEntry("last.a", "1234567890"); // the count would run past the end of the file
        Config::setValue(QLatin1String(Config::charPath), writeLgp(lgp));
        loadPositions(Data::charlgp_path());
        // Ten positions go in, but four animations come out: five names have another ending and
        // "last.a" has too few bytes.
        QCOMPARE(Data::charlgpPositions.size(), 10);

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\d+ $")));
        Data::loadAnimList();
        // The expected count for "tiny.a" is read from the archive itself, since it mixes the last
        // two data bytes, "ab", with the first two bytes of the next entry.
        const QByteArray bytes = lgp.build();
        QCOMPARE(Data::charlgpAnimations,
                 hashOf({{"aafe.a", 20},
                         {"big.a", 256},
                         {"negative.a", -1},
                         {"tiny.a", qFromLittleEndian<qint32>(bytes.constData() + lgp.dataOffsetOf(8) + 8)}}));
    }

    void animationBytes_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("bones");
        QTest::newRow("20") << QByteArray("\x14\0\0\0", 4) << 20;
        // The set bit lies in the second byte, so reading one byte would give 0 and reading
        // big-endian would give 65536.
        QTest::newRow("256") << QByteArray("\0\x01\0\0", 4) << 256;
    }
    // The bone count stands 32 bytes after the entry's offset.
    void animationBytes()
    {
        QFETCH(QByteArray, word);
        QFETCH(int, bones);
        const QString path = m_appDir->filePath(QStringLiteral("char.lgp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The word starts at byte 1032, which is the offset 1000 inserted below plus 32. The 0x55
        // filler turns a read from any earlier place into a wrong number.
        out.write(QByteArray(1032, '\x55') + word);
        out.close();
        Config::setValue(QLatin1String(Config::charPath), path);
        // The file has no table, so the position is entered by hand.
        Data::charlgpPositions.insert(QStringLiteral("x.a"), 1000);

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\d+ $")));
        Data::loadAnimList();
        QCOMPARE(Data::charlgpAnimations, hashOf({{"x.a", bones}}));
    }

    // Offsets that no seek can reach, or that leave fewer than 4 bytes, store nothing.
    void animationUnreadable_data()
    {
        QTest::addColumn<int>("offset");
        // The count would start at -33 + 32 = -1, just before the file.
        QTest::newRow("before the file") << -33;
        QTest::newRow("most negative") << int(0x80000000u);
        // Offset 65 leads to byte 97 of 100, one byte short of a full count.
        QTest::newRow("three bytes left") << 100 - 32 - 3;
        QTest::newRow("at the end") << 100 - 32;
        QTest::newRow("past the end") << 5000;
    }
    void animationUnreadable()
    {
        QFETCH(int, offset);
        const QString path = m_appDir->filePath(QStringLiteral("char.lgp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(100, '\x07'));
        out.close();
        Config::setValue(QLatin1String(Config::charPath), path);
        Data::charlgpPositions.insert(QStringLiteral("bad.a"), offset);
        // The valid entry reads four 0x07 bytes at position 32. It shows that an unreadable
        // neighbour is skipped without ending the walk, in whatever order the hash yields the two.
        Data::charlgpPositions.insert(QStringLiteral("good.a"), 0);

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\d+ $")));
        Data::loadAnimList();
        QCOMPARE(Data::charlgpAnimations, hashOf({{"good.a", 0x07070707}}));
    }

    // A build that finds nothing writes its message and leaves the index empty, so the next call
    // builds again; a filled index is answered without a message.
    void buildOnce_data()
    {
        QTest::addColumn<QString>("charPath");
        QTest::addColumn<bool>("withPositions");
        QTest::addColumn<int>("keys");
        QTest::newRow("no path") << "" << true << 0;
        QTest::newRow("missing file") << "missing.lgp" << true << 0;
        // The archive is there, but with no positions the build has nothing to read.
        QTest::newRow("no position") << "char.lgp" << false << 0;
        QTest::newRow("filled") << "char.lgp" << true << 1;
    }
    void buildOnce()
    {
        QFETCH(QString, charPath);
        QFETCH(bool, withPositions);
        QFETCH(int, keys);
        LgpBuilder lgp;
        lgp.addEntry("one.a", animation(3));
        writeLgp(lgp);
        // In the "no path" row the setting stays absent, and init() wrote an empty install path,
        // so charlgp_path() has nothing to return.
        if (!charPath.isEmpty())
            Config::setValue(QLatin1String(Config::charPath), m_appDir->filePath(charPath));
        if (withPositions)
            Data::charlgpPositions.insert(QStringLiteral("one.a"), int(lgp.offsetOf(0)));

        g_debugMessages = 0;
        g_previousHandler = qInstallMessageHandler(countDebug);
        Data::loadAnimList();
        // Messages and keys are noted after the first call, so that the second call can be judged
        // separately.
        const int first = g_debugMessages;
        const int firstKeys = int(Data::charlgpAnimations.size());
        Data::loadAnimList();
        const int second = g_debugMessages - first;
        // Restored before the checks, so that their output takes the normal way.
        qInstallMessageHandler(g_previousHandler);

        QCOMPARE(first, 1);
        QCOMPARE(firstKeys, keys);
        QCOMPARE(int(Data::charlgpAnimations.size()), keys);
        // A filled index makes the second call silent, while an empty one makes it build and
        // report again.
        QCOMPARE(second, keys ? 0 : 1);
    }

    // The walk runs on its own copy of the positions and publishes the whole index at the end.
    void animationsReentrant()
    {
        LgpBuilder lgp;
        // Each bone count equals the number in its name, so the last loop can detect counts
        // attached to the wrong entry.
        for (int i = 0; i < 10; ++i)
            lgp.addEntry(QByteArray("a") + QByteArray::number(i) + ".a", animation(quint32(i)));
        Config::setValue(QLatin1String(Config::charPath), writeLgp(lgp));
        loadPositions(Data::charlgp_path());

        QList<int> seen;
        int fired = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] {
            seen.append(int(Data::charlgpAnimations.size()));
            if (++fired == 5) {
                // The nested build runs to its end and publishes ten entries while the outer one
                // is still under way.
                Data::loadAnimList();
                seen.append(int(Data::charlgpAnimations.size()));
                // Clearing the positions directly does not discard the running build, which works
                // on its copy. Data::charlgp_clear() does discard it, as clearDuringFill checks.
                Data::charlgpPositions.clear(); // as the settings dialog does
            }
        });
        g_debugMessages = 0;
        g_previousHandler = qInstallMessageHandler(countDebug);
        timer.start();
        Data::loadAnimList();
        timer.stop();
        qInstallMessageHandler(g_previousHandler);

        QVERIFY(fired > 5);
        // The nested and the outer build each report once.
        QCOMPARE(g_debugMessages, 2);
        for (int size : seen)
            QVERIFY2(size == 0 || size == 10, qPrintable(QString::number(size)));
        // Sample 4 is taken before the nested build and sample 5 right after it, so the size goes
        // from 0 to 10 with no partial state.
        QCOMPARE(seen.at(4), 0);
        QCOMPARE(seen.at(5), 10);
        QCOMPARE(Data::charlgpAnimations.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(Data::charlgpAnimations.value(QStringLiteral("a%1.a").arg(i), -1), i);
    }
};

QTEST_GUILESS_MAIN(tst_DataCharLgp)
#include "tst_DataCharLgp.moc"

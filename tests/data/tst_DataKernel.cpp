/*
 * Checks how Data::load() finds kernel2.bin, unpacks it and fills five static name lists, and how
 * Data::fillNames() decodes one section of names. The tests build the file in memory, write it to
 * a temporary folder, point the configuration or the install entry at it, and compare the return
 * code and the lists. Configuration, lists and the remembered install path are shared by all
 * tests, so init() and cleanup() reset them around each one.
 */
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "support/GameInstall.h"
#include "support/Kernel2Builder.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QtEndian>
#include <QtTest>

using namespace Kernel2Builder;

namespace {
// Fixes the byte order whatever the host uses: u16(2) gives the bytes 02 00.
QByteArray u16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

QByteArray u32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The order carries meaning: list i is filled from section 10 + i and belongs to bit i of the
// "replaced" column in codes().
QList<QStringList *> lists()
{
    return {&Data::itemNames, &Data::weaponNames, &Data::armorNames, &Data::accessoryNames, &Data::materiaNames};
}

// Put in each list before a test, so that a list left alone differs from one replaced by nothing.
const QStringList earlier{QStringLiteral("earlier")};
} // namespace

class tst_DataKernel : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<TempAppDir> m_appDir;
    QTemporaryDir m_config;

    // Returns the full path, or a null string when the file can't be opened or fully written. The
    // folders are made first because QFile doesn't create them, and the file is closed on return,
    // so load() sees all the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_appDir->filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    // The install path is read once and then remembered, so a new entry takes effect only after
    // the remembered one is cleared.
    static void setInstallDataPath(const QString &dataPath)
    {
        GameInstall::write(dataPath);
        Data::ff7DataPathCache = QString();
    }
    static void setKernel2Path(const QString &path) { Config::setValue(QLatin1String(Config::kernel2Path), path); }

private slots:
    // Has to come before init(), which already writes to the settings store.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init()
    {
        m_appDir.reset(new TempAppDir);
        Config::remove();
        // Drops an entry left by an earlier test such as installPath(); otherwise the "no path, no
        // install" row could find a folder.
        setInstallDataPath(QString());
        for (QStringList *list : lists())
            *list = earlier;
    }
    void cleanup()
    {
        Config::remove();
        m_appDir.reset();
        for (QStringList *list : lists())
            list->clear();
        Data::ff7DataPathCache = QString();
    }

    // The five sections hold 3, 1, 2, 0 and 4 names, all different counts, so lists filled from
    // the wrong section would show up.
    void allNames()
    {
        QList<QByteArray> sections = sectionsWithNames(15);
        sections[10] = nameSection({"Potion", "Hi-Potion", "Phoenix Down"});
        sections[11] = nameSection({"Buster Sword"});
        sections[12] = nameSection({"Bronze Bangle", "Iron Bangle"});
        // A section without names still replaces its list: "earlier" has to be gone afterwards.
        sections[13] = nameSection({});
        sections[14] = nameSection({"Fire", "Ice", "Lightning", "Earth"});
        setKernel2Path(writeFile(QStringLiteral("kernel2.bin"), kernel2(chain(sections))));

        QCOMPARE(Data::load(), 0);
        QCOMPARE(Data::itemNames, QStringList({"Potion", "Hi-Potion", "Phoenix Down"}));
        QCOMPARE(Data::weaponNames, QStringList({"Buster Sword"}));
        QCOMPARE(Data::armorNames, QStringList({"Bronze Bangle", "Iron Bangle"}));
        QCOMPARE(Data::accessoryNames, QStringList());
        QCOMPARE(Data::materiaNames, QStringList({"Fire", "Ice", "Lightning", "Earth"}));
        // The built-in lists come whatever kernel2.bin holds.
        QCOMPARE(Data::charNames.size(), 12);
        QCOMPARE(Data::movieNames.size(), 106);
    }

    // The names come from the game's bytes: 0x30 is "P" in the western table.
    void gameBytes()
    {
        QList<QByteArray> sections = sectionsWithNames(15);
        // One offset, 2, points just past itself to the name; 0xff ends it. The bytes are written
        // by hand, so the check doesn't depend on the encoding helper.
        sections[10] = u16(2) + QByteArray("\x30\x4f\x54\x49\x4f\x4e\xff", 7);
        setKernel2Path(writeFile(QStringLiteral("kernel2.bin"), kernel2(chain(sections))));
        QCOMPARE(Data::load(), 0);
        QCOMPARE(Data::itemNames, QStringList{"Potion"});
    }

    // Without "kernel2Path" the file is the one of the game's install.
    void installPath()
    {
        const QString path =
            writeFile(QStringLiteral("ff7/data/kernel/kernel2.bin"), kernel2(chain(sectionsWithNames(15))));
        QVERIFY(!path.isEmpty());
        // Names the data folder only; load() has to add kernel/kernel2.bin to it.
        setInstallDataPath(m_appDir->filePath(QStringLiteral("ff7/data")));
        setKernel2Path(QString());
        QCOMPARE(Data::load(), 0);
        QCOMPARE(Data::itemNames, QStringList({"S10 first", "S10 second"}));
        QCOMPARE(Data::materiaNames, QStringList({"S14 first", "S14 second"}));
    }

    // Each code, and which of the five lists it replaces (a bit per list, items first).
    void codes_data()
    {
        // Code 2 means no path, or a file whose size isn't the header value plus 4. Code 1 means
        // that the body ends before 15 whole sections were read; lists whose sections came earlier
        // are replaced all the same. A file that can't be opened gives 0 with the lists untouched,
        // so 0 alone doesn't prove that names were read.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("replaced");

        const QByteArray whole = kernel2(chain(sectionsWithNames(15)));
        QTest::newRow("no path, no install") << "nopath" << QByteArray() << 2 << 0;
        QTest::newRow("missing file") << "missing" << QByteArray() << 0 << 0;
        QTest::newRow("folder at the path") << "folder" << QByteArray() << 0 << 0;
        QTest::newRow("15 sections") << "file" << whole << 0 << 0x1f;
        QTest::newRow("20 sections") << "file" << kernel2(chain(sectionsWithNames(20))) << 0 << 0x1f;
        QTest::newRow("trailing bytes in the body")
            << "file" << kernel2(chain(sectionsWithNames(15)) + "xy") << 0 << 0x1f;
        QTest::newRow("empty file") << "file" << QByteArray() << 2 << 0;
        QTest::newRow("3 bytes") << "file" << QByteArray("\0\0\0", 3) << 2 << 0;
        QTest::newRow("header + 5") << "file" << whole + "x" << 2 << 0;
        QTest::newRow("header + 3") << "file" << whole.left(whole.size() - 1) << 2 << 0;
        // In 32 bits 0xffffffff + 4 wraps to 3, which is less than the file's 7 bytes, so a
        // wrapped sum must not pass as a fitting size.
        QTest::newRow("header 0xffffffff") << "file" << u32(0xffffffffu) + "abc" << 2 << 0;
        // The size agrees with the header here, so the file gets past that check and fails only
        // for its lack of sections.
        QTest::newRow("4 bytes, header 0") << "file" << u32(0) << 1 << 0;
        QTest::newRow("10 sections") << "file" << kernel2(chain(sectionsWithNames(10))) << 1 << 0;
        // Sections 0 to 11 are present, so only 10 and 11 carry names: bits 0 and 1, or 0x03.
        QTest::newRow("12 sections") << "file" << kernel2(chain(sectionsWithNames(12))) << 1 << 0x03;
        QTest::newRow("14 sections") << "file" << kernel2(chain(sectionsWithNames(14))) << 1 << 0x0f;
        QTest::newRow("length field cut") << "file" << kernel2(chain(sectionsWithNames(12)) + "\x05\0") << 1 << 0x03;

        QByteArray pastEnd = chain(sectionsWithNames(13));
        // The length says 10 but 5 bytes follow. The 13 whole sections before it still fill the
        // first three lists.
        pastEnd.append(u32(10) + "short");
        QTest::newRow("section past the body") << "file" << kernel2(pastEnd) << 1 << 0x07;
        QByteArray hugeLength = chain(sectionsWithNames(11));
        hugeLength.append(u32(0xffffffffu) + "abcd");
        QTest::newRow("length 0xffffffff") << "file" << kernel2(hugeLength) << 1 << 0x01;
        QByteArray hugeEarly = chain(sectionsWithNames(3));
        // Read as signed, this length is -4, which cancels the 4 bytes of its own field. A reader
        // that accepted it would stay at the same place and count the field again as further
        // sections.
        hugeEarly.append(u32(0xfffffffcu) + "abcd");
        QTest::newRow("huge length before the names") << "file" << kernel2(hugeEarly) << 1 << 0;
    }
    void codes()
    {
        // The "nopath" kind matches no branch below and runs with the state init() left: no
        // configured path and no install entry.
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, replaced);
        if (kind == QLatin1String("missing")) {
            setKernel2Path(m_appDir->filePath(QStringLiteral("nothing/kernel2.bin")));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(m_appDir->path()).mkdir(QStringLiteral("kernel2.bin")));
            setKernel2Path(m_appDir->filePath(QStringLiteral("kernel2.bin")));
        } else if (kind == QLatin1String("file")) {
            setKernel2Path(writeFile(QStringLiteral("kernel2.bin"), bytes));
        }

        QCOMPARE(Data::load(), code);
        const QList<QStringList *> names = lists();
        for (int i = 0; i < names.size(); ++i) {
            // With 0x03, lists 0 and 1 must hold the names of sections 10 and 11, and the other
            // three still "earlier".
            if (replaced & (1 << i)) {
                QCOMPARE(*names.at(i), QStringList({QStringLiteral("S%1 first").arg(10 + i),
                                                    QStringLiteral("S%1 second").arg(10 + i)}));
            } else {
                QCOMPARE(*names.at(i), earlier);
            }
        }
        // The key names must be complete on every outcome, the failing codes included.
        QCOMPARE(Data::keyNames.size(), 16);
    }

    // A section starts with a table of 16-bit offsets, counted from the section's start, and the
    // names follow, each ended by 0xff or by the end of the section. The table has no count of its
    // own: it ends where the lowest offset seen so far points.
    void fillNames_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("names");
        const QByteArray a = game(QStringLiteral("A"));
        const QByteArray bc = game(QStringLiteral("BC"));
        QTest::newRow("0 bytes") << QByteArray() << QStringList();
        QTest::newRow("1 byte") << QByteArray(1, '\0') << QStringList();
        QTest::newRow("2 bytes") << u16(0) << QStringList();
        QTest::newRow("first offset is the size") << u16(4) + a + char(0xFF) << QStringList();
        QTest::newRow("offset past the size") << u16(40) + a + char(0xFF) << QStringList();
        QTest::newRow("one name") << u16(2) + a + char(0xFF) << QStringList{"A"};
        QTest::newRow("no 0xff, runs to the end") << u16(2) + bc << QStringList{"BC"};
        QTest::newRow("empty name") << u16(4) + u16(4) + QByteArray(1, char(0xFF)) << QStringList{"", ""};
        // The table takes 6 bytes, so "A" starts at 6 and "BC" at 8; the third entry points to 6
        // again and repeats "A".
        QTest::newRow("shared offset") << u16(6) + u16(8) + u16(6) + a + char(0xFF) + bc + char(0xFF)
                                       << QStringList{"A", "BC", "A"};
        QTest::newRow("stops at the first bad offset")
            << u16(6) + u16(0xFFFF) + u16(6) + a + char(0xFF) << QStringList{"A"};
        // A name's own bytes are not offsets: here they would read as offset 3, inside the section.
        QTest::newRow("name bytes after the table") << u16(2) + game("# A") + char(0xFF) << QStringList{"# A"};
        // The second offset, 4, moves the table's end down from 8 to 4. Going by the first offset
        // alone, the bytes of "# A" would be read as a third entry.
        QTest::newRow("table ends at the lowest offset")
            << u16(8) + u16(4) + game("# A") + char(0xFF) + a + char(0xFF) << QStringList{"A", "# A"};
    }
    void fillNames()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, names);
        // fillNames() appends and leaves clearing to its caller, so the string already there must
        // stay in front.
        QStringList out{QStringLiteral("kept")};
        Data::fillNames(section, out);
        QCOMPARE(out, QStringList{"kept"} + names);
        // The setting is stored back even when nothing was read.
        QVERIFY(Config::value(QLatin1String(Config::jp_txt)).isValid());
        QCOMPARE(Config::value(QLatin1String(Config::jp_txt)).toBool(), false);
    }

    // The names are western text whatever "jp_txt" says, and "jp_txt" keeps its value.
    void westernNames()
    {
        Config::setValue(QLatin1String(Config::jp_txt), true);
        const QByteArray bytes = game(QStringLiteral("Potion"));
        QStringList out;
        // The setting is true at this point, yet the bytes must decode by the western table and
        // the setting must be true again afterwards.
        Data::fillNames(u16(2) + bytes + char(0xFF), out);
        QCOMPARE(out, QStringList{"Potion"});
        QCOMPARE(Config::value(QLatin1String(Config::jp_txt)).toBool(), true);
        // The Japanese tables read the same bytes otherwise.
        QVERIFY(FF7Text(bytes).getText(true) != QStringLiteral("Potion"));

        QList<QByteArray> sections = sectionsWithNames(15);
        sections[14] = u16(2) + bytes + char(0xFF);
        setKernel2Path(writeFile(QStringLiteral("kernel2.bin"), kernel2(chain(sections))));
        QCOMPARE(Data::load(), 0);
        QCOMPARE(Data::materiaNames, QStringList{"Potion"});
        QCOMPARE(Config::value(QLatin1String(Config::jp_txt)).toBool(), true);
    }

    // A body that decompresses to more than the limit is cut: the sections beyond are missing.
    void decompressLimit()
    {
        QList<QByteArray> sections = sectionsWithNames(15);
        // The filler sits before section 10, so the cut comes ahead of the names and no list is
        // replaced.
        sections[5] = QByteArray(1100000, 'z');
        setKernel2Path(writeFile(QStringLiteral("kernel2.bin"), kernel2(chain(sections))));
        QCOMPARE(Data::load(), 1);
        QCOMPARE(Data::itemNames, earlier);
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_DataKernel)
#include "tst_DataKernel.moc"

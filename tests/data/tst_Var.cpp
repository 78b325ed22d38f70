/*
 * Exercises the table of variable nicknames: a static map, Var::names, from bank and address to a
 * name, kept in vars.cfg as lines of the form bank|address|name. Loading writes the default file
 * if there is none, then fills the map; saving cleans the names, writes the file and updates the
 * map to match. Both return 0 for success and 1 for failure. The tests share the static map, so
 * init() and cleanup() empty it, and round trips clear it before loading again so that what is
 * compared comes from the file.
 */
#include "data/AppPath.h"
#include "data/Var.h"
#include "support/FileSizeLimit.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using NameMap = QMap<quint16, QString>;

namespace {
// An unreadable file and an empty one give the same empty array, so a test that expects no bytes
// has to check separately that the file exists, as saveEmptyMap() does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// save() ends lines the way the platform does, whereas the default file is written with CRLF
// everywhere. Expected contents are spelled with CRLF and pass through here: on Unix "1|1|ab\r\n"
// becomes "1|1|ab\n".
QByteArray platformLines(QByteArray crlf)
{
#ifdef Q_OS_WIN
    return crlf;
#else
    return crlf.replace("\r\n", "\n");
#endif
}
} // namespace

class tst_Var : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Var::names.clear();
        // Gives the test an application folder of its own. Var::path() then lies inside it, which
        // defaultFileWrittenWhenMissing() checks first.
        m_dir = new TempAppDir;
    }
    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
        Var::names.clear();
    }

    void defaultFileWrittenWhenMissing()
    {
        const QString path = m_dir->filePath("vars.cfg");
        QCOMPARE(Var::path(), path);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Var::load(), 0);

        const QByteArray written = readFile(path);
        QCOMPARE(written.size(), 700);
        QCOMPARE(written, Var::defaultFile());
        // 34 CRLF pairs and 34 line feeds together mean that no line feed stands without its
        // carriage return.
        QCOMPARE(written.count("\r\n"), 34);
        QCOMPARE(written.count('\n'), 34);
        QVERIFY(written.startsWith("1|3|$AerisLovePoints\r\n"));
        QVERIFY(written.endsWith("\r\n13|92|$LastVincent\r\n"));

        // 34 lines give 34 entries, so every default line is accepted and no two share a key.
        QCOMPARE(Var::names.size(), 34);
        QCOMPARE(Var::name(2, 0), QString("$GameMoment"));
        // Seven addresses carry the same name, so a nickname does not identify a single variable.
        for (int address = 64; address <= 70; ++address)
            QCOMPARE(Var::name(1, quint8(address)), QString("$KeyItems"));
        QCOMPARE(Var::name(13, 92), QString("$LastVincent"));
        // QMap sorts by key and the bank is the high byte, so the first and last lines of the file
        // are also the lowest and highest keys.
        QCOMPARE(Var::names.firstKey(), Var::key(1, 3));
        QCOMPARE(Var::names.lastKey(), Var::key(13, 92));
    }

    void existingFileNotReplaced()
    {
        QVERIFY(writeFile(Var::path(), "5|6|$Mine\r\n"));
        QCOMPARE(Var::load(), 0);
        // The outer parentheses keep commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(Var::names, (NameMap{{Var::key(5, 6), "$Mine"}}));
        QCOMPARE(readFile(Var::path()), QByteArray("5|6|$Mine\r\n"));
    }

    // The rows keep two kinds of bad line apart. A line with a bank outside 1 to 15 or an address
    // outside 0 to 255 is skipped, and loading goes on with code 0. A line that is not three parts
    // starting with two numbers stops the load with code 1: entries before it stay in the map,
    // lines after it are not read.
    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<NameMap>("expected");

        QTest::newRow("empty file") << QByteArray() << 0 << NameMap{};
        QTest::newRow("LF line ends") << QByteArray("1|2|a\n3|4|b\n") << 0
                                      << NameMap{{Var::key(1, 2), "a"}, {Var::key(3, 4), "b"}};
        QTest::newRow("out of range skipped")
            << QByteArray("0|1|bank0\r\n16|1|bank16\r\n1|256|addr256\r\n1|-1|neg\r\n15|255|last\r\n") << 0
            << NameMap{{Var::key(15, 255), "last"}};
        QTest::newRow("two parts stop") << QByteArray("1|2|a\r\n1|3\r\n1|4|c\r\n") << 1
                                        << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("four parts stop") << QByteArray("1|2|a\r\n1|3|b|c\r\n1|4|c\r\n") << 1
                                         << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("letter bank stops")
            << QByteArray("1|2|a\r\nx|3|b\r\n1|4|c\r\n") << 1 << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("letter address stops")
            << QByteArray("1|2|a\r\n1|y|b\r\n") << 1 << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("blank line stops")
            << QByteArray("1|2|a\r\n\r\n1|4|c\r\n") << 1 << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("spaces simplified")
            << QByteArray("1|2|   two    words  \r\n") << 0 << NameMap{{Var::key(1, 2), "two words"}};
        QTest::newRow("cut to 50") << "1|2|" + QByteArray(60, 'x') + "\r\n"
                                   << 0 << NameMap{{Var::key(1, 2), QString(50, 'x')}};
        // The cut comes before the spaces are simplified: the first 50 characters are 48 x and two
        // spaces, and trimming leaves 48. The other way round, one space and one y would have
        // survived.
        QTest::newRow("cut then simplified") << "1|2|" + QByteArray(48, 'x') + "  yyyy\r\n"
                                             << 0 << NameMap{{Var::key(1, 2), QString(48, 'x')}};
        // 49 x and the y make exactly 50 characters, so the nickname keeps its last letter.
        QTest::newRow("line end counts in the 50") << "1|2|" + QByteArray(49, 'x') + "y\r\n"
                                                   << 0 << NameMap{{Var::key(1, 2), QString(49, 'x') + "y"}};
        QTest::newRow("later wins") << QByteArray("1|2|first\r\n1|2|second\r\n") << 0
                                    << NameMap{{Var::key(1, 2), "second"}};
        QTest::newRow("last line without line end")
            << QByteArray("1|2|a\r\n1|3|b") << 0 << NameMap{{Var::key(1, 2), "a"}, {Var::key(1, 3), "b"}};
        // Compare the next row: an empty name followed by a line end removes the entry, whereas a
        // file that stops right after the separator is a failed load.
        QTest::newRow("last line ends in separator")
            << QByteArray("1|2|a\r\n1|3|") << 1 << NameMap{{Var::key(1, 2), "a"}};
        QTest::newRow("empty nickname removes")
            << QByteArray("1|2|a\r\n1|3|b\r\n1|2|\r\n") << 0 << NameMap{{Var::key(1, 3), "b"}};
        QTest::newRow("blank nickname removes") << QByteArray("1|2|a\r\n1|2|   \r\n") << 0 << NameMap{};
        QTest::newRow("utf-8") << QByteArray("1|2|caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\r\n") << 0
                               << NameMap{{Var::key(1, 2), QString::fromUtf8("café 日本")}};
        // A lone 0xE9 is not valid UTF-8, so that line is read one byte to a character. The next
        // line is valid UTF-8 and is read as such: the choice is made line by line, not for the
        // whole file.
        QTest::newRow("8-bit line") << QByteArray("1|2|caf\xe9\r\n1|3|\xc3\xa9\r\n") << 0
                                    << NameMap{{Var::key(1, 2), QString::fromUtf8("café")},
                                               {Var::key(1, 3), QString::fromUtf8("é")}};
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(NameMap, expected);
        QVERIFY(writeFile(Var::path(), content));
        QCOMPARE(Var::load(), code);
        QCOMPARE(Var::names, expected);
    }

    void loadFailsWhenFileIsADirectory()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("vars.cfg"));
        QCOMPARE(Var::load(), 1);
        QVERIFY(Var::names.isEmpty());
    }

    void loadFailsWhenFolderCannotHoldTheFile()
    {
        QVERIFY(writeFile(m_dir->filePath("plain"), "x"));
        // The application folder is now a plain file, so vars.cfg can be neither found in it nor
        // created there as a default.
        AppPath::setDirForTests(m_dir->filePath("plain"));
        QCOMPARE(Var::load(), 1);
        QVERIFY(Var::names.isEmpty());
    }

    void saveDefaultEntries()
    {
        QCOMPARE(Var::load(), 0);
        const NameMap loaded = Var::names;
        QCOMPARE(Var::save(loaded), 0);
        // Equal bytes apart from the line ends mean that the default file already lists its
        // entries in key order, the order in which save() writes the map.
        QCOMPARE(readFile(Var::path()), platformLines(Var::defaultFile()));
        QCOMPARE(Var::names, loaded);
        Var::names.clear();
        QCOMPARE(Var::load(), 0);
        QCOMPARE(Var::names, loaded);
    }

    void saveRoundTrip()
    {
        const NameMap names{{Var::key(1, 0), QString::fromUtf8("Épée de l'été")},
                            {Var::key(15, 255), QString::fromUtf8("日本語の名前")},
                            {Var::key(2, 7), QString::fromUtf8("emoji \xF0\x9F\x98\x80")},
                            {Var::key(3, 3), "  kept as typed  "}};
        QCOMPARE(Var::save(names), 0);
        // The map keeps the name as given, outer spaces included. It is the next load that
        // simplifies them, so until then memory differs from what the file will give.
        QCOMPARE(Var::names, names);
        QVERIFY(readFile(Var::path()).contains("15|255|" + QString::fromUtf8("日本語の名前").toUtf8()));
        Var::names.clear();
        QCOMPARE(Var::load(), 0);
        NameMap expected = names;
        expected[Var::key(3, 3)] = "kept as typed"; // the reader simplifies
        QCOMPARE(Var::names, expected);
    }

    void saveCleansWhatTheFormatCannotHold()
    {
        // Cleaning drops each separator and turns CR and LF into one space apiece, so
        // "line\r\nbreak" gets two spaces. Names left empty or blank, here "", "|" and " \n ", are
        // not stored, which fits the reader, where an empty name means removal.
        const NameMap names{{Var::key(1, 1), "a|b"}, {Var::key(1, 2), "line\r\nbreak"}, {Var::key(1, 3), ""},
                            {Var::key(1, 4), "|"},   {Var::key(1, 5), " \n "},          {Var::key(1, 6), "plain"}};
        QCOMPARE(Var::save(names), 0);
        const NameMap kept{{Var::key(1, 1), "ab"}, {Var::key(1, 2), "line  break"}, {Var::key(1, 6), "plain"}};
        QCOMPARE(Var::names, kept);
        QCOMPARE(readFile(Var::path()), platformLines("1|1|ab\r\n1|2|line  break\r\n1|6|plain\r\n"));
        Var::names.clear();
        QCOMPARE(Var::load(), 0);
        // Loading simplifies on top of that, so the two spaces become one.
        QCOMPARE(Var::names,
                 (NameMap{{Var::key(1, 1), "ab"}, {Var::key(1, 2), "line break"}, {Var::key(1, 6), "plain"}}));
    }

    void saveEmptyMap()
    {
        // Loads the 34 default entries first, so that saving an empty map has something to remove
        // from both memory and file.
        QCOMPARE(Var::load(), 0);
        QCOMPARE(Var::save(NameMap{}), 0);
        QVERIFY(Var::names.isEmpty());
        QVERIFY(QFile::exists(Var::path()));
        QCOMPARE(readFile(Var::path()), QByteArray());
        QCOMPARE(Var::load(), 0); // an empty file is not replaced by the default one
        QVERIFY(Var::names.isEmpty());
    }

    void saveFailsParentIsAFile()
    {
        // Set by hand, so that a failed save can be seen to leave the map in memory as it was.
        Var::names = NameMap{{Var::key(1, 1), "before"}};
        QVERIFY(writeFile(m_dir->filePath("plain"), "x"));
        AppPath::setDirForTests(m_dir->filePath("plain"));
        QString reason;
        QCOMPARE(Var::save(NameMap{{Var::key(2, 2), "after"}}, &reason), 1);
        QCOMPARE(reason, QStringLiteral("Not a directory"));
        QCOMPARE(Var::names, (NameMap{{Var::key(1, 1), "before"}}));
        QCOMPARE(readFile(m_dir->filePath("plain")), QByteArray("x"));
    }

    void saveFailsTargetIsADirectory()
    {
        Var::names = NameMap{{Var::key(1, 1), "before"}};
        QVERIFY(QDir(m_dir->path()).mkdir("vars.cfg"));
        QVERIFY(writeFile(m_dir->filePath("vars.cfg/inside"), "kept"));
        QString reason;
        QCOMPARE(Var::save(NameMap{{Var::key(2, 2), "after"}}, &reason), 1);
        QCOMPARE(reason, QStringLiteral("ce n'est pas un fichier ordinaire"));
        QCOMPARE(Var::names, (NameMap{{Var::key(1, 1), "before"}}));
        QCOMPARE(readFile(m_dir->filePath("vars.cfg/inside")), QByteArray("kept"));
        // Hidden entries are listed too, since a leftover temporary file could have a name that
        // begins with a dot.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"vars.cfg"});
    }

    // A file whose mode forbids writing is kept, whoever runs the program (root could write it).
    void saveRefusesAReadOnlyFile()
    {
        const QByteArray old("1|1|old\r\n");
        QVERIFY(writeFile(Var::path(), old));
        QVERIFY(QFile::setPermissions(Var::path(), QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(Var::load() == 0);
        QString reason;
        QCOMPARE(Var::save(NameMap{{Var::key(2, 2), "after"}}, &reason), 1);
        QCOMPARE(reason, QStringLiteral("le fichier est en lecture seule"));
        QCOMPARE(readFile(Var::path()), old);
        QCOMPARE(Var::names, (NameMap{{Var::key(1, 1), "old"}}));
        // Gives the write right back before the folder is removed, because Windows does not delete
        // read-only files.
        QVERIFY(QFile::setPermissions(Var::path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

#ifdef Q_OS_LINUX
    // A write that fails part-way (here the file-size limit) leaves the old file as it was.
    void saveFailsMidWrite()
    {
        const QByteArray old("1|1|old\r\n");
        QVERIFY(writeFile(Var::path(), old));
        QVERIFY(Var::load() == 0);
        const NameMap before = Var::names;

        NameMap big;
        // 256 names of 40 characters make more than 11000 bytes. The first line takes at least 45
        // and the second crosses the limit of 64, so the write breaks off early.
        for (int address = 0; address < 256; ++address)
            big.insert(Var::key(1, quint8(address)), QString(40, 'n'));

        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        QString reason;
        const int code = Var::save(big, &reason);
        // The limit is lifted before the result is judged, so that the checks and whatever they
        // print run without it.
        limit.restore();

        QCOMPARE(code, 1);
        QCOMPARE(reason, QStringLiteral("File too large"));
        QCOMPARE(readFile(Var::path()), old);
        QCOMPARE(Var::names, before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vars.cfg"});
    }
#endif

    void accessors()
    {
        QVERIFY(!Var::exists(4, 5));
        QCOMPARE(Var::name(4, 5), QString());
        // Asking for an absent entry or deleting it must not create one. The map is still empty
        // afterwards, which a lookup through QMap's non-const operator[] would break.
        Var::del(4, 5);
        QVERIFY(Var::names.isEmpty());

        Var::set(4, 5, "$Nick");
        QVERIFY(Var::exists(4, 5));
        QCOMPARE(Var::name(4, 5), QString("$Nick"));
        // The key holds the bank in the high byte and the address in the low one: 4 and 5 give
        // 0x0405.
        QCOMPARE(Var::get().value(0x0405), QString("$Nick"));
        Var::set(4, 5, "$Other");
        QCOMPARE(Var::names.size(), 1);
        QCOMPARE(Var::name(4, 5), QString("$Other"));

        // Setting an empty name deletes the entry, the same rule as for an empty nickname in the
        // file.
        Var::set(4, 5, QString());
        QVERIFY(!Var::exists(4, 5));

        Var::set(4, 6, "x");
        Var::del(4, 6);
        QVERIFY(Var::names.isEmpty());
    }

private:
    // Owned by the test object: made by init() and deleted by cleanup(), which QtTest also runs
    // after a test that failed.
    TempAppDir *m_dir = nullptr;
};

QTEST_GUILESS_MAIN(tst_Var)
#include "tst_Var.moc"

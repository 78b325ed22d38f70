/*
 * Checks how a field archive lists, reads and guards its sources: an LGP archive, a folder of DAT
 * files, a single DAT file and a disc image. Each test builds its source inside a temporary
 * folder, lists it into rows, then compares the rows, return codes and bytes read back with what
 * went in. Listing records names and positions; a field's content is read later, when it is asked
 * for. The listing also fills the global name table in Data, so tests share that state as well as
 * the folder member, and both are reset between runs. A source opened by hand is closed before its
 * entries are read.
 */
#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/DiscImageBuilder.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace ArchiveFixture;

namespace {
// Packs the names as a count followed by a fixed 32 bytes per name, zero-padded and cut if longer.
// Six names thus give a count of 6 and 6 * 32 = 192 bytes of names.
QByteArray maplist(const QStringList &names)
{
    QByteArray out = FieldFileBuilder::le16(quint16(names.size()));
    for (const QString &name : names)
        out += name.toLatin1().leftJustified(32, '\0', true);
    return out;
}

// Keeps the order of the rows, so a test can check the order of the listing as well as its
// content.
QStringList rowNames(const QList<FieldListRow> &rows)
{
    QStringList names;
    for (const FieldListRow &row : rows)
        names << row.name;
    return names;
}
} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data,
// which supply the rows for the slot of the same name. A test with rows is run once per row, with
// init and cleanup around each run.
class tst_FieldArchive : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // A new folder for each run means files left by one row cannot show up in the listing of the
    // next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    // Runs after the test function has returned, so its local archives are already destroyed when
    // the folder is deleted. The name table is global and would otherwise carry one test's names
    // into the next.
    void cleanup()
    {
        m_dir.reset();
        Data::fieldNames.clear();
    }

    // Each row gives a source path and the kind, name and folder part expected from it. The paths
    // need not exist: apart from disc images, the kind is settled by the directory flag and the
    // text of the path.
    void kinds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chemin");
        QTest::newRow("lgp") << "D:/jeu/champs.lgp" << false << "lgp"
                             << "champs.lgp"
                             << "D:/jeu/";
        QTest::newRow("DAT") << "D:/psx/MD1STIN.DAT" << false << "dat"
                             << "MD1STIN.DAT"
                             << "D:/psx/";
        QTest::newRow("dat") << "md1stin.dat" << false << "dat"
                             << "md1stin.dat"
                             << "";
        // Without an extension the source counts as an LGP archive, the fallback for whatever is
        // neither a DAT file, a folder nor a disc image.
        QTest::newRow("no dot") << "D:/jeu/champs" << false << "lgp"
                                << "champs"
                                << "D:/jeu/";
        QTest::newRow("dot at end") << "D:/jeu/champs." << false << "lgp"
                                    << "champs."
                                    << "D:/jeu/";
        // The dot belongs to the folder, so it must not be taken as the start of the file's
        // extension.
        QTest::newRow("dot in folder") << "D:/jeux.pc/champs" << false << "lgp"
                                       << "champs"
                                       << "D:/jeux.pc/";
        // A forward slash is what separates folder from name; with backslashes the whole text
        // stays in the name and the folder part is empty.
        QTest::newRow("backslashes") << "D:\\jeu\\a.lgp" << false << "lgp"
                                     << "D:\\jeu\\a.lgp"
                                     << "";
        QTest::newRow("folder") << "D:/psx/FIELD" << true << "dir"
                                << ""
                                << "D:/psx/FIELD/";
        // The directory flag wins over the extension, so a folder named like an image is not
        // opened as one.
        QTest::newRow("folder named .iso") << "D:/psx/disc.iso" << true << "dir"
                                           << ""
                                           << "D:/psx/disc.iso/";
        // A path ending in .iso or .bin, in either case, has to open as an image. When it cannot,
        // the archive has no source at all rather than falling back to LGP.
        QTest::newRow("missing iso") << "D:/nothing/disc.ISO" << false << "none"
                                     << ""
                                     << "";
        QTest::newRow("missing bin") << "D:/nothing/disc.Bin" << false << "none"
                                     << ""
                                     << "";
    }
    void kinds()
    {
        QFETCH(QString, source);
        QFETCH(bool, isDirectory);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, chemin);
        FieldArchive archive(source, isDirectory);
        QCOMPARE(archive.isLgp(), kind == "lgp");
        QCOMPARE(archive.isDatFile(), kind == "dat");
        QCOMPARE(archive.isDirectory(), kind == "dir");
        QCOMPARE(archive.isIso(), false);
        // Without a usable source the path is dropped too, so path() comes back empty instead of
        // repeating what was asked for.
        QCOMPARE(archive.path(), kind == "none" ? QString() : source);
        QCOMPARE(archive.name(), name);
        QCOMPARE(archive.chemin(), chemin);
        QCOMPARE(archive.size(), 0);
        // Nothing is listed yet, and an empty list counts as fully opened.
        QVERIFY(archive.isAllOpened());
        QList<FieldListRow> rows;
        if (kind == "none") {
            // With no source, listing answers 3, the code for no field found, and saving answers
            // 6.
            QCOMPARE(archive.open(rows), quint8(3));
            QCOMPARE(archive.save(), quint8(6));
        }
        // A default-constructed archive must behave like one whose image could not be opened.
        FieldArchive empty;
        QVERIFY(!empty.isLgp() && !empty.isDirectory() && !empty.isDatFile() && !empty.isIso());
        QCOMPARE(empty.open(rows), quint8(3));
        QCOMPARE(empty.save(), quint8(6));
        QVERIFY(rows.isEmpty());
    }

    // Covers what makes an entry a field: the name in the entry's own header has no dot, and the
    // stored length equals the data size minus 4. Rows follow the position in the file, not the
    // order of the table.
    void listLgp()
    {
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("zz_first", pcField(2));
        // The table calls this entry "mapdata" while its header says "MAPLIST". md1stin stands at
        // place 5 of its six names, which becomes the field's id.
        lgp.addEntry("mapdata", "MAPLIST", maplist({"dummy", "a", "b", "c", "d", "md1stin"})); // by its header
        lgp.addEntry("md1stin.tut", tutFile({"x"}));
        lgp.addEntry("mapdata", "MAPLIST2", pcField(1));        // header name is what lists
        // The length says 9 but 3 bytes follow it, so the entry is left out of the rows.
        lgp.addEntry("broken", QByteArray("\x09\0\0\0abc", 7)); // length is not its size + 4
        lgp.addEntry("noted.dat", pcField(1));                  // dotted, not a tutorial: ignored
        // The alias is a second table record pointing at entry 0. Rows take the header's name, so
        // md1stin appears twice and "again" not at all.
        lgp.addAlias("again", 0);                               // one entry, listed per record
        // Lays out entry 1 before entry 0, which makes table order and file order differ.
        lgp.setEntryOrder({1, 0, 2, 3, 4, 5, 6});
        QVERIFY(lgp.writeTo(path("field.lgp")));

        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        // In ascending offset: zz_first was laid out first.
        QCOMPARE(rowNames(rows), QStringList({"zz_first", "md1stin", "md1stin", "MAPLIST2"}));
        QCOMPARE(archive->size(), 4);
        QCOMPARE(Data::fieldNames.size(), 6);
        // Ids are padded to three characters, hence two spaces before the 5. A name missing from
        // the map list shows "~" instead.
        QCOMPARE(rows.at(1).idText, QString("  5"));
        QCOMPARE(rows.at(0).idText, QString("~"));
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).index, i);
            QCOMPARE(archive->field(i, false)->getName(), rows.at(i).name);
            // Passing false returns the field object without reading it; listing alone must leave
            // the fields unopened.
            QVERIFY(!archive->field(i, false)->isOpen());
        }
        // A field's position is the offset of its entry's header, not of its data, and row 0 is
        // builder entry 1 because that one was laid out first.
        QCOMPARE(archive->field(0, false)->getPosition(), lgp.offsetOf(1));
        QCOMPARE(archive->field(1, false)->getPosition(), lgp.offsetOf(0));
        // The aliased record shares the offset of the row before it.
        QCOMPARE(archive->field(2, false)->getPosition(), lgp.offsetOf(0));
        QCOMPARE(archive->field(3, false)->getPosition(), lgp.offsetOf(4));
        // With two rows of the same name the lower index is returned. The search respects case, so
        // the upper-case spelling finds nothing.
        QCOMPARE(archive->indexOfField("md1stin"), 1);
        QCOMPARE(archive->indexOfField("MD1STIN"), -1);
        QVERIFY(archive->getTut("md1stin"));
    }

    // A name listed twice takes its first place; a place past 999 is written whole.
    void idsFromALongMaplist()
    {
        QStringList names;
        for (int i = 0; i < 1002; ++i)
            names.append(QString("f%1").arg(i));
        // "twice" stands at places 3 and 700, and "late" at 1001, the last of the 1002 places.
        names[3] = "twice";
        names[700] = "twice";
        names[1001] = "late";
        LgpBuilder lgp;
        lgp.addEntry("twice", pcField(1));
        lgp.addEntry("late", pcField(1));
        lgp.addEntry("f5", pcField(1));
        lgp.addEntry("f1002", pcField(1));
        lgp.addEntry("maplist", maplist(names));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        QVERIFY(listed(path("field.lgp"), false, rows));
        // The repeated name keeps both its places in the table; dropping one would shift the ids
        // of the names after it.
        QCOMPARE(Data::fieldNames.size(), 1002);
        QCOMPARE(rowNames(rows), QStringList({"twice", "late", "f5", "f1002"}));
        QStringList ids;
        for (const FieldListRow &row : rows)
            ids.append(row.idText);
        // "twice" takes 3, not 700; "late" needs four characters and is not cut to three; f1002 is
        // one past the last generated name, f1001, so it has no id.
        QCOMPARE(ids, QStringList({"  3", "1001", "  5", "~"}));
    }

    // With no map list in the archive, the name table falls back to a built-in list of 787 names.
    void builtInNamesWithoutMaplist()
    {
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("qa", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        QVERIFY(listed(path("field.lgp"), false, rows));
        QCOMPARE(Data::fieldNames.size(), 787);
        QCOMPARE(rows.at(1).idText, QString(" 88")); // the PC name of field 88
        // The expected id is looked up in the same table instead of being written out, so this
        // checks how the id is formatted and matched, not which number it is.
        const int id = int(Data::fieldNames.indexOf("md1stin"));
        QCOMPARE(rows.at(0).idText, QString("%1").arg(id, 3));
    }

    // Code 2 stands for an archive whose header or table cannot be read, 3 for a readable one that
    // holds no field, and 0 for at least one field listed.
    void lgpCodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("fields");
        QTest::newRow("shorter than 16 bytes") << QByteArray("\0\0SQUARE", 8) << 2 << 0;
        // Two zero bytes, ten letters and a four-byte count make exactly 16 bytes: a complete
        // header that announces no entry.
        QTest::newRow("count 0") << QByteArray("\0\0SQUARESOFT\0\0\0\0", 16) << 2 << 0;
        // Here the count announces one record, but the file ends where the table should begin.
        QTest::newRow("count 1, 16 bytes") << QByteArray("\0\0SQUARESOFT\1\0\0\0", 16) << 2 << 0;
        {
            // The archive holds one real record while its header claims 1000, so the table would
            // run past the end of the file.
            LgpBuilder lgp;
            lgp.addEntry("a", pcField(1));
            lgp.setStoredCount(1000);
            QTest::newRow("table past the end") << lgp.build() << 2 << 0;
        }
        {
            // The archive itself is well formed, but a dot in a name keeps the entry from being a
            // field, so the answer is 3 rather than 2.
            LgpBuilder lgp;
            lgp.addEntry("a.tut", tutFile({"x"}));
            lgp.addEntry("b.hrc", "skeleton");
            QTest::newRow("all dotted") << lgp.build() << 3 << 0;
        }
        {
            LgpBuilder lgp;
            // The first four bytes are text; read as a length they do not match the size of the
            // entry.
            lgp.addEntry("a", "not a field");
            QTest::newRow("no field entry") << lgp.build() << 3 << 0;
        }
        {
            // A header past the end of the file, and an entry whose data runs past it.
            auto make = [](quint32 cut) {
                LgpBuilder lgp;
                lgp.addEntry("a", pcField(1));
                // An offset of 2^30 lies far beyond this small file, so not even the entry's
                // header can be read.
                lgp.addRawRecord("past", 1u << 30);
                lgp.addRawRecord("cut", cut);
                return lgp.build();
            };
            // The value of the last record's offset does not change the size of the archive. A
            // first build therefore gives the size, and the second points "cut" exactly at the
            // end, where the row appends one more header.
            const quint32 cut = quint32(make(0).size());
            // The appended entry announces 100 bytes but has just the 4 that hold 96. Since 96 + 4
            // = 100, its lengths agree, and only the missing data rules it out. Entry "a" is still
            // listed, so the result is code 0 with one field.
            QTest::newRow("damaged entries passed over")
                << make(cut) + LgpBuilder::nameField("cut") + FieldFileBuilder::le32(100) + FieldFileBuilder::le32(96)
                << 0 << 1;
        }
    }
    void lgpCodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, fields);
        QVERIFY(writeFile(path("field.lgp"), bytes));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows, quint8(code));
        QVERIFY(archive);
        QCOMPARE(int(rows.size()), fields);
        QCOMPARE(archive->size(), fields);
    }

    // A missing archive file gives 1, for a file that cannot be opened, while a missing folder
    // looks like one without fields and gives 3.
    void missingLgp()
    {
        QList<FieldListRow> rows;
        QVERIFY(listed(path("missing.lgp"), false, rows, 1));
        QVERIFY(listed(path("missing"), true, rows, 3));
        QVERIFY(rows.isEmpty());
    }

    // A listing that ends with 3 still keeps the tutorials it came across.
    void tutorialsStayAfterNothingFound()
    {
        LgpBuilder lgp;
        lgp.addEntry("town.tut", tutFile({"x"}));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        FieldArchive archive(path("field.lgp"), false);
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(3));
        // Even after a failed listing the archive file is open, and reading the tutorial has to
        // open it again, so the close must come first.
        archive.close();
        // "town1" has no entry of its own; "town.tut" serves it because its base name begins the
        // field's name.
        QVERIFY(archive.getTut("town1"));
    }

    // Progress is thinned out on longer listings. The numbers fit a step of the field count
    // divided by 50, rounded down: 50 fields give a step of 1, while 100 and 149 give a step of 2.
    void progress_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("emitted");
        QTest::newRow("50") << 50 << 50;
        QTest::newRow("100") << 100 << 50;
        // Counting from 0 in steps of 2, the entries 0, 2, up to 148 make 75 signals.
        QTest::newRow("149") << 149 << 75;
    }
    void progress()
    {
        QFETCH(int, fields);
        QFETCH(int, emitted);
        LgpBuilder lgp;
        const QByteArray data = pcField(1);
        for (int i = 0; i < fields; ++i)
            lgp.addEntry("f" + QByteArray::number(i), data);
        QVERIFY(lgp.writeTo(path("field.lgp")));
        FieldArchive archive(path("field.lgp"), false);
        // The spies must be attached before open, since the signals are sent while it runs.
        QSignalSpy last(&archive, &FieldArchive::lastPos);
        QSignalSpy progress(&archive, &FieldArchive::progress);
        QSignalSpy saving(&archive, &FieldArchive::nbFilesChanged);
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(0));
        QCOMPARE(last.size(), 1);
        // For an LGP archive, progress is measured in file offsets: the end mark is the offset of
        // the last entry, and the first step is that of the first entry.
        QCOMPARE(last.at(0).at(0).toUInt(), lgp.offsetOf(fields - 1));
        QCOMPARE(int(progress.size()), emitted);
        QCOMPARE(progress.at(0).at(0).toUInt(), lgp.offsetOf(0));
        // This signal belongs to saving, so a listing must not send it.
        QCOMPARE(saving.size(), 0);
    }

    // Another program cuts the archive short while it is listed: the entries past the new end read
    // as damaged and are passed over, the editor goes on.
    void cutShortWhileListed()
    {
        LgpBuilder lgp;
        const QByteArray data = pcField(1);
        for (int i = 0; i < 120; ++i)
            lgp.addEntry("f" + QByteArray::number(i), data);
        QVERIFY(lgp.writeTo(path("field.lgp")));
        // The cut falls right after the data of entry 0, leaving that entry whole and removing the
        // other 119.
        const qint64 end = lgp.dataOffsetOf(0) + data.size();
        FieldArchive archive(path("field.lgp"), false);
        bool cut = false;
        // Sender and receiver live in the same thread, so the lambda runs inside open, at the
        // first progress signal. The flag keeps later signals from cutting again once the resize
        // has worked.
        connect(&archive, &FieldArchive::progress, this, [&] {
            if (!cut)
                cut = QFile::resize(path("field.lgp"), end);
        });
        QList<FieldListRow> rows;
        // One field is left, which is enough for the listing to count as a success.
        QCOMPARE(archive.open(rows), quint8(0));
        QVERIFY(cut);
        QCOMPARE(rowNames(rows), QStringList{QStringLiteral("f0")});
    }

    // In a folder, plain files ending in .dat in any case are fields. Text files, subfolders and
    // symbolic links are passed over, whatever their names end in.
    void listFolder()
    {
        QVERIFY(writeFile(path("md1stin.dat"), datField(1)));
        // The world map's file is listed here, although a disc image leaves it out.
        QVERIFY(writeFile(path("WM0.DAT"), datField(1)));
        QVERIFY(writeFile(path("Other.Dat"), datField(2)));
        QVERIFY(writeFile(path("notes.txt"), "x"));
        QVERIFY(QDir(m_dir->path()).mkdir("sub.DAT"));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(path("md1stin.dat"), path("link.DAT")));
#endif
        FieldArchive archive(m_dir->path(), true);
        QSignalSpy last(&archive, &FieldArchive::lastPos);
        QSignalSpy progress(&archive, &FieldArchive::progress);
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(0));
        QStringList names = rowNames(rows);
        // The order in which a folder's files are listed is not part of the test, so the names are
        // sorted first.
        names.sort();
        QCOMPARE(names, QStringList({"md1stin", "other", "wm0"}));
        QCOMPARE(last.size(), 1);
        // Progress in a folder counts files instead of offsets, with one signal for each of the
        // three.
        QCOMPARE(last.at(0).at(0).toInt(), 3);
        QCOMPARE(progress.size(), 3);
        QCOMPARE(Data::fieldNames.size(), 787);
        // Place 88 holds "q_1" for DAT sources; an LGP archive without a map list has "qa" there.
        // The kind of source decides which spelling the table holds.
        QCOMPARE(Data::fieldNames.at(88), QString("q_1"));
        for (int i = 0; i < rows.size(); ++i) {
            Field *field = archive.field(i, false);
            // The row shows the name in lower case, while the field keeps the spelling of its file
            // so that it can find it again.
            QCOMPARE(field->getName().toLower(), rows.at(i).name);
            // Offsets mean nothing for separate files, so each field's position is 0.
            QCOMPARE(field->getPosition(), 0u);
            // Each field reads the file it was listed from, whatever its case.
            QVERIFY(archive.field(i));
            QVERIFY(field->isOpen());
        }
        const int other = archive.indexOfField("Other");
        QVERIFY(other >= 0);
        // The content with seed 2 was written to Other.Dat alone, which proves that the right file
        // was read.
        QCOMPARE(archive.getFieldData(archive.field(other, false), false), datField(2));
        QCOMPARE(archive.getLgpData(0), QByteArray());
    }

#ifdef Q_OS_LINUX
    // Two files whose names differ only in case are two fields, each read from its own file.
    void folderCaseTwins()
    {
        // The two files get different contents, so reading the wrong twin would show.
        QVERIFY(writeFile(path("md1stin.dat"), datField(1)));
        QVERIFY(writeFile(path("MD1STIN.DAT"), datField(3)));
        QList<FieldListRow> rows;
        auto archive = listed(m_dir->path(), true, rows);
        QVERIFY(archive);
        QCOMPARE(rowNames(rows), QStringList({"md1stin", "md1stin"}));
        // The rows look the same, and the case-sensitive search is what tells the two fields
        // apart.
        const int lower = archive->indexOfField("md1stin");
        const int upper = archive->indexOfField("MD1STIN");
        QVERIFY(lower >= 0 && upper >= 0 && lower != upper);
        QCOMPARE(archive->getFieldData(archive->field(lower, false), false), datField(1));
        QCOMPARE(archive->getFieldData(archive->field(upper, false), false), datField(3));
    }
#endif

    // A field's MIM and BSX files are looked up beside its DAT file by base name, without regard
    // to case.
    void companions()
    {
        QVERIFY(QDir(m_dir->path()).mkdir("psx"));
        const QByteArray mim = FieldFileBuilder::stored(QByteArray(300, 'm'));
        const QByteArray bsx = FieldFileBuilder::stored(QByteArray(30, 'b'));
        QVERIFY(writeFile(path("psx/md1stin.dat"), datField(1)));
        QVERIFY(writeFile(path("psx/Md1Stin.mim"), mim));
        QVERIFY(writeFile(path("psx/MD1STIN.BSX"), bsx));

        QList<FieldListRow> rows;
        auto folder = listed(path("psx"), true, rows);
        QVERIFY(folder);
        Field *field = folder->field(0, false);
        // With false the bytes come back as stored, length included; by default they are
        // decompressed, here to 300 bytes.
        QCOMPARE(folder->getFileMim(field, false), mim);
        QCOMPARE(folder->getFileMim(field), QByteArray(300, 'm'));
        QCOMPARE(folder->getFileBsx(field), QByteArray(30, 'b'));

        rows.clear();
        // A single DAT file finds its companions in the same way, through the folder it lies in.
        auto single = listed(path("psx/md1stin.dat"), false, rows);
        QVERIFY(single);
        QCOMPARE(rowNames(rows), QStringList{"md1stin"});
        QCOMPARE(single->getFileMim(single->field(0, false)), QByteArray(300, 'm'));

        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        rows.clear();
        auto pc = listed(path("field.lgp"), false, rows);
        QVERIFY(pc);
        // An LGP source has no such companions, so both requests give empty bytes.
        QCOMPARE(pc->getFileMim(pc->field(0, false)), QByteArray());
        QCOMPARE(pc->getFileBsx(pc->field(0, false)), QByteArray());
    }

    // The files of a folder, or of a single DAT file, that a write must not replace nor add a twin
    // of: every name the source would list or read as one of its DAT, MIM or BSX files, compared
    // without case as the listing and the lookups compare them, and every link to them. The field's
    // own DAT file, under its own name, may take that field.
    void sourceFiles_data()
    {
        QTest::addColumn<bool>("folder"); // the lower-case folder, or its md1stin.dat alone
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("own");     // md1stin is the field written
        QTest::addColumn<QString>("link"); // "hard" or "symbolic": `typed` is made a link to `to`; "chain":
                                           // the first of 100 symbolic links, each to the next, the last to `to`
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("source");
        const QString none;
        QTest::newRow("own DAT") << true << "field/md1stin.dat" << true << none << none << false;
        QTest::newRow("own DAT, other spelling of the folder")
            << true << "out/../field/./md1stin.dat" << true << none << none << false;
        // The path is the same as in the first row, but the write is not for md1stin, so replacing
        // the file would destroy another field.
        QTest::newRow("own DAT, for another write") << true << "field/md1stin.dat" << false << none << none << true;
        // Just the exact spelling is the field's own. An upper-case twin would be listed as a
        // second field, so it is protected even for md1stin itself.
        QTest::newRow("own DAT in upper case") << true << "field/MD1STIN.DAT" << true << none << none << true;
        QTest::newRow("own DAT in mixed case") << true << "field/Md1stin.Dat" << true << none << none << true;
        QTest::newRow("other field's DAT in upper case") << true << "field/MD1_1.DAT" << true << none << none << true;
        QTest::newRow("other field's DAT in upper case, other spelling")
            << true << "field/../field/MD1_1.DAT" << false << none << none << true;
        QTest::newRow("background in upper case") << true << "field/MD1STIN.MIM" << true << none << none << true;
        // The file does not exist, yet once written it would be read as the background of md1_1.
        QTest::newRow("background a field does not have yet")
            << true << "field/MD1_1.MIM" << false << none << none << true;
        QTest::newRow("BSX file a field does not have yet")
            << true << "field/md1stin.bsx" << true << none << none << true;
        // No listed field has this name, so the new file shadows nothing.
        QTest::newRow("new field") << true << "field/NEW.DAT" << true << none << none << false;
        QTest::newRow("other kind of file") << true << "field/md1stin.png" << true << none << none << false;
        // The same name outside the source folder is free, because neither the listing nor the
        // lookups go there.
        QTest::newRow("another folder") << true << "out/MD1STIN.DAT" << true << none << none << false;
        QTest::newRow("DAT file") << false << "field/md1stin.dat" << true << none << none << false;
        QTest::newRow("DAT file's background in upper case")
            << false << "field/MD1STIN.MIM" << true << none << none << true;
        QTest::newRow("DAT file's BSX file it does not have yet")
            << false << "field/Md1Stin.Bsx" << false << none << none << true;
        // A single DAT file reads no other DAT file of its folder.
        QTest::newRow("DAT file in upper case") << false << "field/MD1STIN.DAT" << true << none << none << false;
        QTest::newRow("other DAT file beside it") << false << "field/md1_1.dat" << true << none << none << false;
#ifdef Q_OS_UNIX
        // Own or not, a link counts as a source file: the exemption covers the field's own name in
        // the folder, not other paths to the same file.
        QTest::newRow("hard link to own DAT") << true << "out/hard.DAT" << true << "hard"
                                              << "field/md1stin.dat" << true;
        QTest::newRow("symbolic link to own DAT") << true << "out/link.DAT" << true << "symbolic"
                                                  << "field/md1stin.dat" << true;
        // The link leads to a name that does not exist yet, but writing through it would create a
        // twin of md1_1.dat.
        QTest::newRow("symbolic link to a twin yet to be") << true << "out/link.DAT" << true << "symbolic"
                                                           << "field/MD1_1.DAT" << true;
        QTest::newRow("folder reached through a link") << true << "linked/MD1_1.DAT" << true << "symbolic folder"
                                                       << "field" << true;
        // Here the link is to the folder, and the last part of the path is still the plain file
        // under its own name, so the exemption holds.
        QTest::newRow("own DAT, folder reached through a link")
            << true << "linked/md1stin.dat" << true << "symbolic folder"
            << "field" << false;
        QTest::newRow("hard link to the DAT file") << false << "out/hard.dat" << true << "hard"
                                                   << "field/md1stin.dat" << true;
        QTest::newRow("symbolic link to the DAT file") << false << "out/link.dat" << true << "symbolic"
                                                       << "field/md1stin.dat" << true;
        // Further than the system resolves a name, but not than a write follows the links.
        QTest::newRow("long chain of links to another field's DAT") << true << "out/chain.DAT" << true << "chain"
                                                                    << "field/md1_1.dat" << true;
        // Neither the chain nor its end can be resolved by the system, so the links have to be
        // followed one by one down to the name they lead to.
        QTest::newRow("long chain of links to a twin yet to be") << true << "out/chain.DAT" << true << "chain"
                                                                 << "field/MD1_1.DAT" << true;
#endif
#ifdef Q_OS_LINUX
        // The same folder mounted on another path: its names are told by the folder's identity, not
        // by the text of its canonical path.
        QTest::newRow("own DAT, folder mounted elsewhere") << true << "bound/md1stin.dat" << true << "bind"
                                                           << "field" << false;
        // Reaching the folder by another path changes nothing in the rules: the file is its
        // field's own, but not another field's.
        QTest::newRow("own DAT, folder mounted elsewhere, for another write")
            << true << "bound/md1stin.dat" << false << "bind"
            << "field" << true;
        QTest::newRow("own DAT in upper case, folder mounted elsewhere")
            << true << "bound/MD1STIN.DAT" << true << "bind"
            << "field" << true;
        QTest::newRow("background in another case, folder mounted elsewhere")
            << true << "bound/md1stin.MIM" << true << "bind"
            << "field" << true;
        QTest::newRow("background a field does not have yet, folder mounted elsewhere")
            << true << "bound/MD1_1.MIM" << false << "bind"
            << "field" << true;
        QTest::newRow("other field's DAT, folder mounted elsewhere") << true << "bound/md1_1.dat" << true << "bind"
                                                                     << "field" << true;
        QTest::newRow("new field, folder mounted elsewhere") << true << "bound/NEW.DAT" << true << "bind"
                                                             << "field" << false;
        QTest::newRow("DAT file itself, folder mounted elsewhere") << false << "bound/md1stin.dat" << true << "bind"
                                                                   << "field" << false;
        QTest::newRow("DAT file's background in upper case, folder mounted elsewhere")
            << false << "bound/MD1STIN.MIM" << true << "bind"
            << "field" << true;
#endif
    }
    // Sets up the link or mount named by the row, lists the source, then asks whether writing to
    // the typed path would touch it.
    void sourceFiles()
    {
        QFETCH(bool, folder);
        QFETCH(QString, typed);
        QFETCH(bool, own);
        QFETCH(QString, link);
        QFETCH(QString, to);
        QFETCH(bool, source);
        QVERIFY(writeLowerCaseFolder(path("field")));
        QVERIFY(QDir().mkpath(path("out")));
        // Declared before the archive, the mount outlives it, and it is gone by the time cleanup
        // deletes the folder below it.
        std::unique_ptr<BindMount> mount;
        if (link == QLatin1String("bind")) {
            // The first part of the typed path is the mount point: "bound/md1stin.dat" shows the
            // folder "field" under "bound".
            mount = std::make_unique<BindMount>(path(to), path(typed.section(QLatin1Char('/'), 0, 0)));
            if (!mount->isMounted())
                QSKIP("This process may not mount a folder.");
        } else if (link == QLatin1String("hard")) {
            QVERIFY(hardLink(path(to), path(typed)));
        } else if (link == QLatin1String("symbolic")) {
            QVERIFY(QFile::link(path(to), path(typed)));
        } else if (link == QLatin1String("symbolic folder")) {
            QVERIFY(QFile::link(path(to), path(typed.section(QLatin1Char('/'), 0, 0))));
        } else if (link == QLatin1String("chain")) {
            // The chain is built from its end backwards: link .99 leads to the target, .98 to .99,
            // down to .1, and the typed path leads to .1. That makes 99 + 1 = 100 links.
            QString next = path(to);
            for (int i = 99; i > 0; --i) {
                const QString link = path(typed) + QStringLiteral(".%1").arg(i);
                QVERIFY(QFile::link(next, link));
                next = link;
            }
            QVERIFY(QFile::link(next, path(typed)));
        }
        // Taken once the links are in place, so that later differences can come from the question
        // alone.
        const QStringList before = entries(path("field"));
        auto archive = folder ? listed(path("field"), true) : listed(path("field/md1stin.dat"));
        QVERIFY(archive);
        Field *field = archive->field(archive->indexOfField("md1stin"), false);
        QVERIFY(field);
        // A null field stands for a write on behalf of something other than md1stin, which leaves
        // no name exempt.
        QCOMPARE(archive->isSourceFile(path(typed), own ? field : nullptr), source);
        // Asking writes nothing.
        QCOMPARE(entries(path("field")), before);
    }

    // An open field's own name in a folder is judged by the bytes it holds, whichever file holds
    // them: the file listed written over in place by another program, or another file of other
    // bytes put there, is no longer the field's own and counts as a file of the source; a copy of
    // its bytes put back, or nothing at all, is still its own.
    void ownNameJudgedByItsBytes_data()
    {
        // Names what happens to the listed file after the field has been opened, and whether its
        // name still belongs to the field afterwards.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("own");
        QTest::newRow("as listed") << "none" << true;
        QTest::newRow("written over in place with other bytes") << "in place" << false;
        QTest::newRow("made again with other bytes") << "made again" << false;
        QTest::newRow("a copy of its bytes put back") << "copy put back" << true;
        QTest::newRow("gone") << "gone" << true;
#ifdef Q_OS_UNIX
        // A link is no plain file of the folder's, whatever the file it leads to holds.
        QTest::newRow("a link to another file of its bytes") << "link to a copy" << false;
#endif
    }
    // Opens the field first, changes the file behind its back, then asks both questions, which
    // must give opposite answers for this path.
    void ownNameJudgedByItsBytes()
    {
        QFETCH(QString, change);
        QFETCH(bool, own);
        QVERIFY(writeLowerCaseFolder(path("field")));
        QVERIFY(QDir().mkpath(path("out")));
        auto archive = listed(path("field"), true);
        QVERIFY(archive);
        // Without the false argument the field is read here, so it holds bytes to compare the file
        // with later.
        Field *field = archive->field(archive->indexOfField("md1stin"));
        QVERIFY(field && field->isOpen());
        const QString file = path("field/md1stin.dat");
        // Kept from before the change: the bytes serve for the copies, and the file entry shows
        // whether the file is still the same one.
        const QByteArray read = readFile(file);
        const FileEntry listedEntry = FileEntry::at(file);
        if (change == QLatin1String("in place")) {
            QVERIFY(writeFile(file, datField(3)));
            // Same file, other bytes: the identity alone would wrongly say that nothing changed.
            QVERIFY(FileEntry::at(file).isSameFile(listedEntry));
        } else if (change == QLatin1String("made again") || change == QLatin1String("copy put back")) {
            // Made beside it first, the new file cannot get the listed file's inode back.
            const QString copy = path("field/copy");
            QVERIFY(writeFile(copy, change == QLatin1String("made again") ? datField(3) : read));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::rename(copy, file));
            // Makes sure that the file really is another one, so the row with equal bytes proves
            // that content counts and not identity.
            QVERIFY(!FileEntry::at(file).isSameFile(listedEntry));
        } else if (change == QLatin1String("gone")) {
            QVERIFY(QFile::remove(file));
        } else if (change == QLatin1String("link to a copy")) {
            const QString copy = path("out/copy.dat");
            QVERIFY(writeFile(copy, read));
            QVERIFY(replaceByLink(file, copy));
        }
        QCOMPARE(archive->isOwnDatFile(file, field), own);
        QCOMPARE(archive->isSourceFile(file, field), !own);
        // Under another spelling of its folder, the same.
        QCOMPARE(archive->isOwnDatFile(path("out/../field/md1stin.dat"), field), own);
        QCOMPARE(archive->isSourceFile(path("field/./md1stin.dat"), field), !own);
    }

    // Lists a whole image and reads from it, then checks that saving to it, in place or elsewhere,
    // is refused.
    void discImage()
    {
        const QByteArray mim = FieldFileBuilder::stored(QByteArray(3000, 'm'));
        // Three names test the filter: the world map, a lower-case name and a folder, marked by
        // its slash. The seeds differ, so the later read shows which file was taken.
        QVERIFY(writeFile(path("disc.bin"), ArchiveFixture::discImage({{"WM0.DAT;1", datField(1)},
                                                                       {"md1stin.dat;1", datField(2)},
                                                                       {"MD1STIN.DAT;1", datField(3)},
                                                                       {"MD1STIN.MIM;1", mim},
                                                                       {"SUB.DAT/", QByteArray()}})));
        FieldArchive archive(path("disc.bin"), false);
        // The image is recognised by the constructor, before any listing.
        QVERIFY(archive.isIso());
        QVERIFY(!archive.isLgp() && !archive.isDirectory() && !archive.isDatFile());
        QCOMPARE(archive.path(), path("disc.bin"));
        QCOMPARE(archive.name(), QString("disc.bin"));
        QCOMPARE(archive.chemin(), m_dir->path() + "/");
        QSignalSpy last(&archive, &FieldArchive::lastPos);
        QSignalSpy progress(&archive, &FieldArchive::progress);
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(0));
        archive.close();
        // Only upper-case DAT files other than the world map's; every child counts in the progress.
        QCOMPARE(rowNames(rows), QStringList{"md1stin"});
        QCOMPARE(last.size(), 1);
        // Five entries were added here; an ISO 9660 folder also starts with a record for itself
        // and one for its parent, which brings the children to 7.
        QCOMPARE(last.at(0).at(0).toInt(), 7);
        QCOMPARE(progress.size(), 7);
        QCOMPARE(Data::fieldNames.at(88), QString("q_1"));
        Field *field = archive.field(0, false);
        QCOMPARE(field->getName(), QString("MD1STIN"));
        // Seed 3 belongs to the upper-case file; seed 2 would mean that the lower-case one had
        // been picked.
        QCOMPARE(archive.getFieldData(field, false), datField(3));
        QCOMPARE(archive.getFileMim(field), QByteArray(3000, 'm'));
        QCOMPARE(archive.getFileBsx(field), QByteArray());
        QVERIFY(archive.field(0));
        QVERIFY(!archive.getTut("md1stin"));
        QCOMPARE(archive.getLgpData(0), QByteArray());
        // Code 6 is the same answer as for an archive without a source. The folder listing below
        // confirms that neither call left a file behind.
        QCOMPARE(archive.save(), quint8(6));
        QCOMPARE(archive.save(path("elsewhere.bin")), quint8(6));
        QCOMPARE(entries(m_dir->path()), QStringList{"disc.bin"});
        // The image stays open between operations.
        rows.clear();
        QCOMPARE(archive.open(rows), quint8(0));
        QVERIFY(archive.field(0));
    }

    // Tells three failures apart: an image without the field folder gives 4, a field folder
    // without usable fields gives 3, and a file that is no image is not a source.
    void discWithoutFieldFolder()
    {
        QVERIFY(writeFile(path("disc.iso"), ArchiveFixture::discImage({{"MD1STIN.DAT;1", datField(1)}}, false)));
        FieldArchive archive(path("disc.iso"), false);
        QVERIFY(archive.isIso());
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(4));
        QVERIFY(rows.isEmpty());
        QCOMPARE(archive.size(), 0);

        // The folder exists this time, but the world map's file does not count as a field on a
        // disc.
        QVERIFY(writeFile(path("empty.iso"), ArchiveFixture::discImage({{"WM0.DAT;1", datField(1)}})));
        FieldArchive onlyWorldMap(path("empty.iso"), false);
        QCOMPARE(onlyWorldMap.open(rows), quint8(3));

        // Not an image: no source at all.
        QVERIFY(writeFile(path("bad.iso"), QByteArray(2352 * 20, '\0')));
        FieldArchive bad(path("bad.iso"), false);
        QVERIFY(!bad.isIso() && !bad.isLgp());
        QCOMPARE(bad.path(), QString());
        QCOMPARE(bad.open(rows), quint8(3));
    }

    // An image mastered by a real tool from a folder, as the game's discs are.
    void masteredDisc()
    {
        const QString tool = DiscImageBuilder::findTool("genisoimage");
        if (tool.isEmpty())
            QSKIP("genisoimage is not installed");
        QVERIFY(QDir(m_dir->path()).mkpath("tree/FIELD"));
        QVERIFY(writeFile(path("tree/FIELD/MD1STIN.DAT"), datField(2)));
        QVERIFY(writeFile(path("tree/FIELD/NRTHMK.DAT"), datField(1)));
        QVERIFY(writeFile(path("tree/FIELD/WM0.DAT"), datField(1)));
        QString errors;
        QVERIFY2(DiscImageBuilder::masterRaw("genisoimage", path("tree"), path("disc.bin"), {}, &errors),
                 qPrintable(errors));
        QList<FieldListRow> rows;
        auto archive = listed(path("disc.bin"), false, rows);
        QVERIFY(archive);
        QStringList names = rowNames(rows);
        names.sort();
        QCOMPARE(names, QStringList({"md1stin", "nrthmk"}));
        const int index = archive->indexOfField("MD1STIN");
        // MD1STIN was written with seed 2 and the other two files with seed 1, so reading a
        // neighbour's data would show.
        QCOMPARE(archive->getFieldData(archive->field(index, false), false), datField(2));
        QVERIFY(archive->field(index));
    }

    // A single DAT file gives exactly one row, named after the file without its extension,
    // whatever that name is.
    void singleDatIsTheField()
    {
        QVERIFY(writeFile(path("any.dat"), datField(2)));
        QList<FieldListRow> rows;
        FieldArchive archive(path("any.dat"), false);
        QSignalSpy progress(&archive, &FieldArchive::progress);
        QCOMPARE(archive.open(rows), quint8(0));
        archive.close();
        // There is nothing to step through, so no progress is reported.
        QCOMPARE(progress.size(), 0);
        Field *field = archive.field(0, false);
        QCOMPARE(field->getName(), QString("any"));
        QCOMPARE(archive.getFieldData(field, false), datField(2));
        QVERIFY(archive.field(0));
        // A missing single DAT file still lists its field; reading it fails.
        rows.clear();
        FieldArchive missing(path("gone.DAT"), false);
        // Listing does not touch the file, so a missing one shows up when its field is first read.
        QCOMPARE(missing.open(rows), quint8(0));
        QCOMPARE(rowNames(rows), QStringList{"gone"});
        QVERIFY(!missing.field(0));
    }

    // Stored data begins with a four-byte length that must equal the number of bytes after it. The
    // rows try one byte either side of that, data too short to hold a length, and both extremes of
    // the length itself.
    void storedLengthCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        const QByteArray good = FieldFileBuilder::stored("field bytes");
        QTest::newRow("exact") << good << true;
        QTest::newRow("one byte short") << good.left(good.size() - 1) << false;
        QTest::newRow("one byte more") << good + "x" << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("three bytes") << QByteArray("\0\0\0", 3) << false;
        // Four zero bytes announce no data and none follows, so 0 + 4 = 4 matches the size.
        QTest::newRow("size 0") << QByteArray(4, '\0') << true;
        // In 32 bits, 0xffffffff + 4 wraps round to 3. The sum must not be allowed to pass a check
        // against the 4 bytes present.
        QTest::newRow("huge size") << QByteArray("\xff\xff\xff\xff", 4) << false;
    }
    // Puts the same bytes in a DAT file and in an LGP entry, since the folder finds out on reading
    // what the LGP archive finds out on listing.
    void storedLengthCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QVERIFY(writeFile(path("MD1STIN.DAT"), bytes));
        LgpBuilder lgp;
        lgp.addEntry("md1stin", bytes);
        lgp.addEntry("ok", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));

        QList<FieldListRow> rows;
        auto folder = listed(m_dir->path(), true, rows);
        QVERIFY(folder);
        Field *field = folder->field(0, false);
        QCOMPARE(folder->getFieldData(field, false), valid ? bytes : QByteArray());
        // The decoder gets the data without its four-byte length. For a bad length nothing must
        // reach it, and the result is empty.
        const QByteArray decoded = valid ? QByteArray(LZS::decompress(bytes.mid(4), LZS::WHOLE_FILE)) : QByteArray();
        QCOMPARE(folder->getFieldData(field, true), decoded);
        QCOMPARE(folder->getFileMim(field), QByteArray());
        if (!valid) {
            // Asking for the field fails, and the object fetched earlier must remain unopened.
            QVERIFY(!folder->field(0));
            QVERIFY(!field->isOpen());
        }

        rows.clear();
        auto pc = listed(path("field.lgp"), false, rows);
        QVERIFY(pc);
        // A bad entry is not even listed; a good one reads back as stored.
        QCOMPARE(pc->indexOfField("md1stin") >= 0, valid);
        // The row of "ok" depends on whether the entry before it was listed, so it is looked up by
        // name.
        QCOMPARE(pc->getFieldData(pc->field(pc->indexOfField("ok"), false), false), pcField(1));
    }

    // Both results are held at once and compared after the second read. If they shared a buffer,
    // the 700 bytes of "b" would overwrite the 500 of "a".
    void decompressedResultsAreOwnCopies()
    {
        const QByteArray a = FieldFileBuilder::stored(QByteArray(500, 'a'));
        const QByteArray b = FieldFileBuilder::stored(QByteArray(700, 'b'));
        LgpBuilder lgp;
        lgp.addEntry("a", a);
        lgp.addEntry("b", b);
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        const QByteArray first = archive->getFieldData(archive->field(0, false));
        const QByteArray second = archive->getFieldData(archive->field(1, false));
        QCOMPARE(first, QByteArray(500, 'a'));
        QCOMPARE(second, QByteArray(700, 'b'));
    }

    // Indexes outside the list give null, and an open field is served from memory.
    void fieldLookup()
    {
        LgpBuilder lgp;
        lgp.addEntry("good", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        QVERIFY(!archive->field(-1));
        // With one field listed, index 1 is the first one past the end.
        QVERIFY(!archive->field(1));
        QVERIFY(!archive->isAllOpened());
        Field *good = archive->field(0);
        QVERIFY(good && good->isOpen());
        QVERIFY(archive->isAllOpened());
        // Already open: nothing is read again, even with the file gone.
        QVERIFY(QFile::remove(path("field.lgp")));
        QCOMPARE(archive->openField(good), qint8(0));
        // Reading the entry directly gives nothing, which confirms that the success above did not
        // come from the file.
        QCOMPARE(archive->getLgpData(good->getPosition()), QByteArray());
    }

    void failedOpenIsRetried()
    {
        LgpBuilder lgp;
        lgp.addEntry("f", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        // While the file is away, reading fails and nothing is kept.
        QVERIFY(QFile::rename(path("field.lgp"), path("moved.lgp")));
        // A failed read gives null, but the field stays in the list and can still be fetched with
        // false.
        QVERIFY(!archive->field(0));
        QVERIFY(!archive->field(0, false)->isOpen());
        QVERIFY(QFile::rename(path("moved.lgp"), path("field.lgp")));
        // The same archive is used without listing again, so the earlier failure must not have
        // been remembered.
        QVERIFY(archive->field(0));
    }

    // A script section that fails after its first groups were read: each failed request leaves the
    // field with nothing read, however often the field list, a search or a census asks for it.
    void failedOpenKeepsNothing()
    {
        const QByteArray ret(1, '\0');
        // Two groups, "a" and "b", each with a script of one zero byte, and one text. Group "a" is
        // readable, so some content has been parsed before the error is met.
        QByteArray section =
            FieldFileBuilder::section1({{"a", {ret}}, {"b", {ret}}}, {FieldFileBuilder::le16(0) + '\xFF'});
        // Group "b"'s slot 5 points past the section.
        FieldFileBuilder::setU16(section, 32 + 16 + 64 + 2 * 5, 0xFFF0);
        LgpBuilder lgp;
        lgp.addEntry("f", FieldFileBuilder::stored(FieldFileBuilder::pc({section})));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        // Repeating the request shows whether leftovers pile up; scripts kept from each failed try
        // would make the count grow.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QVERIFY(!archive->field(0));
            Field *field = archive->field(0, false);
            QVERIFY(!field->isOpen());
            QCOMPARE(field->grpScripts.size(), 0);
            QCOMPARE(field->getNbTexts(), 0);
        }
    }

    // Reads entries by offset, without listing first, and tries offsets and lengths that leave the
    // file.
    void lgpDataBounds()
    {
        LgpBuilder lgp;
        lgp.addEntry("a", "abc");
        lgp.addEntry("b", "");
        QByteArray bytes = lgp.build();
        QVERIFY(writeFile(path("field.lgp"), bytes));
        FieldArchive archive(path("field.lgp"), false);
        QCOMPARE(archive.getLgpData(lgp.offsetOf(0)), QByteArray("abc"));
        QCOMPARE(archive.getLgpData(lgp.offsetOf(1)), QByteArray());
        // An entry's header takes 24 bytes, 20 for the name and 4 for the length, so the 10 bytes
        // left cannot hold one.
        QCOMPARE(archive.getLgpData(quint32(bytes.size()) - 10), QByteArray());
        // Adding the 24-byte header to this offset in 32 bits would wrap round to 8, which looks
        // like a valid place near the start of the file.
        QCOMPARE(archive.getLgpData(0xFFFFFFF0u), QByteArray());
        // A length that runs past the end reads as nothing.
        FieldFileBuilder::setU32(bytes, int(lgp.offsetOf(0)) + 20, 1000);
        QVERIFY(writeFile(path("field.lgp"), bytes));
        QCOMPARE(archive.getLgpData(lgp.offsetOf(0)), QByteArray());
        // An archive file left open makes every read fail.
        QList<FieldListRow> rows;
        // Not closed on purpose: although no field is found here, open leaves the file open, and
        // the next read tries to open it again.
        archive.open(rows);
        // Qt prints this warning when an open device is opened again. The test fails if the
        // message does not come, so the line also checks why the read gave nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already open"));
        QCOMPARE(archive.getLgpData(lgp.offsetOf(1)), QByteArray());
        archive.close();
    }

    // A tutorial serves the fields whose name begins with its base name, compared without case,
    // and it is loaded once and then shared.
    void tutorials()
    {
        LgpBuilder lgp;
        lgp.addEntry("town1", pcField(1));
        lgp.addEntry("town2", pcField(1));
        lgp.addEntry("TOWN2B", pcField(1));
        lgp.addEntry("town.tut", tutFile({"shared"}));
        lgp.addEntry("ab.tut", "");
        lgp.addEntry("abc.tut", tutFile({"abc"}));
        lgp.addEntry("Ab.TUT", "short");
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);

        TutData *town = archive->getTut("town1");
        QVERIFY(town);
        // Pointers are compared, not contents: fields with the same tutorial must get the same
        // object, so that an edit made through one is seen by the other.
        QCOMPARE(archive->getTut("town2"), town);
        QCOMPARE(archive->getTut("TOWN2B"), town);
        QCOMPARE(archive->getTut("town1"), town);
        QCOMPARE(town->size(), 1);
        QCOMPARE(town->data(0), QByteArray("shared"));
        QVERIFY(!archive->getTut("other"));

        // "Ab" sorts before "ab" and "abc": its 5 bytes make a tutorial file with no entries.
        TutData *ab = archive->getTut("abcd");
        QVERIFY(ab);
        QCOMPARE(ab->size(), 0);
        // "ABX" begins with "ab" but not with "abc", and gets the object already loaded for
        // "abcd".
        QCOMPARE(archive->getTut("ABX"), ab);

        // Listing again drops the loaded tutorials.
        rows.clear();
        // From here on town and ab may no longer be used, because the objects they point to
        // belonged to the previous listing.
        QCOMPARE(archive->open(rows), quint8(0));
        archive->close();
        QVERIFY(archive->getTut("town1"));

        rows.clear();
        QVERIFY(writeFile(path("MD1STIN.DAT"), datField(1)));
        auto folder = listed(m_dir->path(), true, rows);
        QVERIFY(folder);
        // Tutorials are entries of an LGP archive; a folder source has none to offer, even with
        // that archive lying in it.
        QVERIFY(!folder->getTut("town1"));
    }

    // Three entries match "abcd" by prefix, and ".tut" matches because its base name is empty. The
    // two without data are passed over, so the search goes on to abc.tut.
    void tutorialPrefixFallsBack()
    {
        LgpBuilder lgp;
        lgp.addEntry("abcd", pcField(1));
        lgp.addEntry("ab.tut", "");
        lgp.addEntry("abc.tut", tutFile({"abc"}));
        lgp.addEntry(".tut", "");
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        TutData *tut = archive->getTut("abcd");
        QVERIFY(tut);
        QCOMPARE(tut->data(0), QByteArray("abc"));
    }

    // Data holds a pointer to texts owned by a field. Listing again or destroying the archive
    // frees the fields, so both must clear it, or the rest of the program would follow a dangling
    // pointer.
    void sharedPointersAreReset()
    {
        LgpBuilder lgp;
        lgp.addEntry("f", pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QList<FieldListRow> rows;
        auto archive = listed(path("field.lgp"), false, rows);
        QVERIFY(archive);
        Field *field = archive->field(0);
        QVERIFY(field);
        // Stands in for a field being shown in the editor, with a group list and a model selected.
        Data::currentTexts = field->getTexts();
        Data::currentGrpScriptNames = QStringList{"group"};
        Data::currentModelID = 2;
        rows.clear();
        QCOMPARE(archive->open(rows), quint8(0));
        archive->close();
        QVERIFY(!Data::currentTexts);
        QVERIFY(Data::currentGrpScriptNames.isEmpty());
        QCOMPARE(Data::currentModelID, -1);

        // Set again because the new listing cleared it; this time the destructor has to do the
        // clearing.
        Data::currentTexts = archive->field(0)->getTexts();
        archive.reset();
        QVERIFY(!Data::currentTexts);
    }

    // Listing lets events run; an open, save or close asked for meanwhile is refused.
    void busyRefusesReentry()
    {
        LgpBuilder lgp;
        for (int i = 0; i < 3; ++i)
            lgp.addEntry("f" + QByteArray::number(i), pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        FieldArchive archive(path("field.lgp"), false);
        // Starting at -1 makes a callback that never ran differ from each code that open or save
        // can return.
        int nestedOpen = -1;
        int nestedSave = -1;
        bool sawBusy = false;
        // A zero timer fires once events are processed, and no event loop runs here, so the
        // callback can only run from within open.
        QTimer::singleShot(0, &archive, [&]() {
            sawBusy = archive.isBusy();
            QList<FieldListRow> nested;
            nestedOpen = archive.open(nested);
            nestedSave = archive.save();
            // This close has no result to check. The full count of three fields below shows that
            // it did not cut the listing off.
            archive.close();
        });
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(0));
        QVERIFY(sawBusy);
        // Code 1 is the refusal, and the outer listing still ends with 0.
        QCOMPARE(nestedOpen, 1);
        QCOMPARE(nestedSave, 1);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(archive.size(), 3);
        // The busy state ends with open itself, although the file stays open until the close that
        // follows.
        QVERIFY(!archive.isBusy());
        archive.close();
    }

private:
    // Null outside the span from init to cleanup, so path() may be called in between and not
    // before or after.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs on a core application without a display, which is still enough for the timers and signals
// used here. The moc output is included below because a class with Q_OBJECT defined in a .cpp file
// needs its generated code in the same file.
QTEST_GUILESS_MAIN(tst_FieldArchive)
#include "tst_FieldArchive.moc"

#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/SaveMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace ArchiveFixture;
using namespace SaveMessages;

// The source of the fields written anew by another program (a packer, a mod installer) while it is
// open: every row reads and saves only its own entry or file, and nothing the other program wrote is
// lost without the user being told.
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// An archive of PC fields given by name and number of script groups (which tell them apart), in
// this order of records, laid out in `order` (record order when empty).
LgpBuilder fields(const QList<QPair<QByteArray, int>> &named, const QList<int> &order = {})
{
    LgpBuilder lgp;
    for (const auto &field : named)
        lgp.addEntry(field.first, pcField(field.second));
    if (!order.isEmpty())
        lgp.setEntryOrder(order);
    return lgp;
}

// The PC field of a stored entry: its number of groups and of texts, -1 when it does not open.
QPair<int, int> fieldOf(const QByteArray &stored)
{
    Field field(0, QStringLiteral("f"));
    if (field.open(stored) != 0)
        return {-1, -1};
    return {int(field.grpScripts.size()), field.getNbTexts()};
}

#ifdef Q_OS_UNIX
// Writes `bytes`, of the file's own size, into the file in place and puts its data time back to the
// nanosecond, as a tool that keeps times does: the file, its size, its data time and its names stay
// as they were, and only the change time tells of the write. False when that can't be done.
bool writtenWithItsTimePutBack(const QString &file, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat before;
    if (::stat(name.constData(), &before) != 0 || qint64(before.st_size) != bytes.size() ||
        !otherProgramWrites(file, bytes, false))
        return false;
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // The system moves the change time by steps of its clock: set again until it has moved.
    struct stat now;
    do {
        if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0 || ::stat(name.constData(), &now) != 0)
            return false;
    } while (now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           now.st_nlink == before.st_nlink && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}
#endif

} // namespace

class tst_FieldArchiveRewritten : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir->filePath(name); }

    quint8 save(FieldArchive &archive, const QString &target = QString())
    {
        const quint8 code = archive.save(target.isNull() ? QString() : path(target));
        archive.close();
        return code;
    }

    // The groups of the field shown for the row `name`, -1 when it is shown with nothing.
    static int groupsShown(FieldArchive &archive, const QString &name)
    {
        const Field *field = archive.showField(archive.indexOfField(name));
        return field ? int(field->grpScripts.size()) : -1;
    }

    // Shows the row `name` and adds a text to it, as an edit does.
    static Field *edit(FieldArchive &archive, const QString &name) { return editField(archive, name, 1); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        hideDebugOutput();
    }
    void cleanup()
    {
        showDebugOutput();
        m_dir.reset();
    }

    // Another program repacks [md1stin, aa, bb] as [md1stin, bb, aa] (bb now where aa was listed),
    // or swaps the names of aa and bb in place, in the table and the headers. Row aa, never shown,
    // reads the entry named aa, and its edit goes there alone.
    void rowReadsOnlyItsOwnEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("aaGroups"); // of the entry named aa once changed
        for (const bool inPlace : {true, false}) {
            const char *how = inPlace ? "written over" : "renamed over";
            QTest::addRow("repacked in another order, %s", how) << "reordered" << inPlace << 2;
            QTest::addRow("names swapped, %s", how) << "swapped" << inPlace << 3;
        }
    }
    void rowReadsOnlyItsOwnEntry()
    {
        QFETCH(QString, change);
        QFETCH(bool, inPlace);
        QFETCH(int, aaGroups);
        const QString file = path("field.lgp");
        QVERIFY(fields({{"md1stin", 1}, {"aa", 2}, {"bb", 3}}).writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        QCOMPARE(groupsShown(*archive, "md1stin"), 1);
        const LgpBuilder changed = change == "reordered" ? fields({{"md1stin", 1}, {"aa", 2}, {"bb", 3}}, {0, 2, 1})
                                                         : fields({{"md1stin", 1}, {"bb", 2}, {"aa", 3}});
        QVERIFY(otherProgramWrites(file, changed.build(), !inPlace));

        QCOMPARE(groupsShown(*archive, "aa"), aaGroups);
        QVERIFY(archive->readError().isEmpty());
        QVERIFY(edit(*archive, "aa"));
        QCOMPARE(save(*archive), quint8(0));
        const QByteArray saved = readFile(file);
        QCOMPARE(fieldOf(lgpEntry(saved, "aa")), qMakePair(aaGroups, 1));
        QCOMPARE(fieldOf(lgpEntry(saved, "bb")), qMakePair(5 - aaGroups, 0));
        QCOMPARE(lgpEntry(saved, "md1stin"), pcField(1));
    }

    // Two records of one name whose entries' headers tell them apart (the rows one and two, both of
    // the record "table"), repacked by another program in the other order: each entry now lies
    // where the other was listed. Row two, never shown, reads the entry of its own header, and the
    // edit of row one, made before, goes into its own entry, never into the one now at its offset.
    void recordOfTwoEntriesFollowsItsHeader()
    {
        const QString file = path("field.lgp");
        const QByteArray one = pcField(2, "bytes of one");
        const QByteArray two = pcField(2, "bytes of two");
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("table", "one", one);
        lgp.addEntry("table", "two", two);
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        QVERIFY(edit(*archive, "one"));
        const quint32 oneAt = lgp.offsetOf(1);
        const quint32 twoAt = lgp.offsetOf(2);
        lgp.setEntryOrder({0, 2, 1});
        QCOMPARE(lgp.offsetOf(2), oneAt);
        QCOMPARE(lgp.offsetOf(1), twoAt);
        QVERIFY(otherProgramWrites(file, lgp.build(), false));

        Field *shown = archive->showField(archive->indexOfField("two"));
        QVERIFY(shown);
        QCOMPARE(archive->getFieldData(shown, false), two);
        QVERIFY(archive->readError().isEmpty());
        QCOMPARE(save(*archive), quint8(0));
        QVERIFY(archive->errorString().isEmpty());
        const QByteArray saved = readFile(file);
        QCOMPARE(lgpEntryNames(saved), QByteArrayList({"md1stin", "table/two", "table/one"}));
        QCOMPARE(fieldOf(lgpEntry(saved, "table/one")), qMakePair(2, 1));
        QCOMPARE(lgpEntry(saved, "table/two"), two);
    }

    // Row aa shown and edited, then the names swapped in place: no byte moved, so only the name
    // tells that the entry the game loads as aa holds other bytes now. Refused, nothing written.
    void editBeforeTheNamesSwappedIsRefused()
    {
        const QString file = path("field.lgp");
        QVERIFY(fields({{"md1stin", 1}, {"aa", 2}, {"bb", 3}}).writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *aa = edit(*archive, "aa");
        QVERIFY(aa);
        const QByteArray swapped = fields({{"md1stin", 1}, {"bb", 2}, {"aa", 3}}).build();
        QVERIFY(writeFile(file, swapped));

        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(archive->errorString(), entryChanged("aa", file));
        QCOMPARE(readFile(file), swapped);
        QVERIFY(aa->isModified());
        // Its sections are still those it was read with.
        QCOMPARE(archive->getFieldData(aa, false), pcField(2));
    }

    // A repack puts field md1_1 where md1.tut was listed: the tutorial file is read from its own
    // entry, and its edit goes there, md1_1 untouched.
    void tutorialFileReadOnlyFromItsOwnEntry_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written over") << true;
        QTest::newRow("renamed over") << false;
    }
    void tutorialFileReadOnlyFromItsOwnEntry()
    {
        QFETCH(bool, inPlace);
        const QString file = path("field.lgp");
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("md1.tut", tutFile({"one", "two"}));
        lgp.addEntry("md1_1", pcField(2));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        lgp.setEntryOrder({0, 2, 1});
        QVERIFY(lgp.offsetOf(2) < lgp.offsetOf(1));
        QVERIFY(otherProgramWrites(file, lgp.build(), !inPlace));

        TutData *tut = archive->getTut("md1_1");
        QVERIFY(tut);
        QCOMPARE(tut->size(), 2);
        QCOMPARE(tut->data(0), QByteArray("one"));
        tut->setData(0, "ONE");
        QCOMPARE(save(*archive), quint8(0));
        const QByteArray saved = readFile(file);
        QCOMPARE(lgpEntry(saved, "md1_1"), pcField(2));
        QCOMPARE(lgpEntry(saved, "md1.tut"), tutFile({"ONE", "two"}));
    }

    // The entry is gone, or two entries now bear its names and neither is where it was listed: the
    // row is shown with nothing and the user is told to reopen the archive. The same for a
    // tutorial file.
    void rowGoneIsToldAndNothingShown_data()
    {
        QTest::addColumn<bool>("twice");
        QTest::newRow("removed") << false;
        QTest::newRow("two entries of its names") << true;
    }
    void rowGoneIsToldAndNothingShown()
    {
        QFETCH(bool, twice);
        const QString file = path("field.lgp");
        LgpBuilder lgp = fields({{"md1stin", 1}, {"aa", 2}, {"bb", 3}});
        lgp.addEntry("md1.tut", tutFile({"one"}));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        LgpBuilder changed = fields({{"md1stin", 1}, {"bb", 3}});
        if (twice) {
            changed.addEntry("aa", pcField(2));
            changed.addEntry("aa", pcField(2));
            changed.addEntry("md1.tut", tutFile({"one"}));
            changed.addEntry("md1.tut", tutFile({"two"}));
        }
        QVERIFY(writeFile(file, changed.build()));

        QCOMPARE(groupsShown(*archive, "aa"), -1);
        QCOMPARE(archive->readError(), goneWhenRead("l'écran aa", file));
        QCOMPARE(archive->getTut("md1stin"), nullptr);
        QCOMPARE(archive->readError(), goneWhenRead("le fichier de tutoriels md1.tut", file));
        // The others still read their own entries.
        QCOMPARE(groupsShown(*archive, "bb"), 3);
        QVERIFY(archive->readError().isEmpty());
    }

    // A field shown, then another, and its entry (or, in a folder, its file) then written by another
    // program with bytes of another size or of the same size. Shown again, the field keeps the
    // scripts it was read with, and its sections and exports, which read its bytes, get nothing of
    // the other program's: the read says why.
    void fieldShownAgainAfterItsBytesWereRewritten_data()
    {
        QTest::addColumn<bool>("folder"); // else an LGP archive
        QTest::addColumn<QByteArray>("rewrittenAs");
        QTest::newRow("lgp, another size") << false << QByteArray("aa rewritten at another size");
        QTest::newRow("lgp, the same size") << false << QByteArray("aa as cp'd");
        QTest::newRow("folder, the same size") << true << QByteArray("aa as cp'd");
    }
    void fieldShownAgainAfterItsBytesWereRewritten()
    {
        QFETCH(bool, folder);
        QFETCH(QByteArray, rewrittenAs);
        const QByteArray read = "aa as read";
        const QString file = path(folder ? "AA.DAT" : "field.lgp");
        auto lgp = [](const QByteArray &aa) {
            LgpBuilder built;
            built.addEntry("aa", pcField(2, aa));
            built.addEntry("bb", pcField(3));
            return built.build();
        };
        if (folder)
            QVERIFY(writeFile(file, datField(2, read)) && writeFile(path("BB.DAT"), datField(3)));
        else
            QVERIFY(writeFile(file, lgp(read)));
        auto archive = listed(folder ? m_dir->path() : file, folder);
        QVERIFY(archive);
        const QString aa = folder ? QStringLiteral("AA") : QStringLiteral("aa");
        const QString bb = folder ? QStringLiteral("BB") : QStringLiteral("bb");
        QCOMPARE(groupsShown(*archive, aa), 2);
        QCOMPARE(groupsShown(*archive, bb), 3);
        const QByteArray other = folder ? datField(2, rewrittenAs) : lgp(rewrittenAs);
        QCOMPARE(other.size() == readFile(file).size(), rewrittenAs.size() == read.size());
        QVERIFY(writeFile(file, other));

        Field *field = archive->showField(archive->indexOfField(aa));
        QVERIFY(field);
        QCOMPARE(int(field->grpScripts.size()), 2);
        const QString why = folder ? fileChangedWhenRead(file, aa) : entryChangedWhenRead(aa, file);
        for (const bool unpacked : {true, false}) {
            QCOMPARE(archive->getFieldData(field, unpacked), QByteArray());
            QCOMPARE(archive->readError(), why);
        }
    }

    // [md1stin, aa, bb, cc] with md1stin edited; another program grows aa, by exactly bb's entry
    // (so that bb then starts where cc was listed) or by a few bytes. The save carries the growth
    // over, and after it every row opens its own entry of the file written, tutorial files
    // included, in place or under another name.
    void everyRowOpensItsOwnEntryAfterASave_data()
    {
        QTest::addColumn<bool>("byBbsEntry");
        QTest::addColumn<QString>("target");
        for (const bool exact : {true, false}) {
            const char *growth = exact ? "aa grown by bb's entry" : "aa grown by a few bytes";
            QTest::addRow("%s, in place", growth) << exact << QString();
            QTest::addRow("%s, under another name", growth) << exact << "copy.lgp";
        }
    }
    void everyRowOpensItsOwnEntryAfterASave()
    {
        QFETCH(bool, byBbsEntry);
        QFETCH(QString, target);
        const QString file = path("field.lgp");
        const QByteArray bb = pcField(3);
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("aa", pcField(2));
        lgp.addEntry("bb", bb);
        lgp.addEntry("cc", pcField(4));
        lgp.addEntry("md1.tut", tutFile({"one"}));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        QVERIFY(edit(*archive, "md1stin"));
        const QByteArray grown =
            byBbsEntry ? grownPcField(2, 24 + bb.size()) : pcField(2, "a few bytes");
        QVERIFY(!grown.isEmpty());
        LgpBuilder changed;
        changed.addEntry("md1stin", pcField(1));
        changed.addEntry("aa", grown);
        changed.addEntry("bb", bb);
        changed.addEntry("cc", pcField(4));
        changed.addEntry("md1.tut", tutFile({"one"}));
        QCOMPARE(changed.offsetOf(2) == lgp.offsetOf(3), byBbsEntry);
        QVERIFY(writeFile(file, changed.build()));

        QCOMPARE(save(*archive, target), quint8(0));
        const QString written = target.isNull() ? file : path(target);
        QCOMPARE(lgpEntry(readFile(written), "aa"), grown);
        for (const auto &[name, groups] : QList<QPair<QString, int>>{{"cc", 4}, {"bb", 3}, {"aa", 2}})
            QCOMPARE(groupsShown(*archive, name), groups);
        TutData *tut = archive->getTut("md1stin");
        QVERIFY(tut);
        QCOMPARE(tut->data(0), QByteArray("one"));
        QVERIFY(edit(*archive, "cc"));
        QCOMPARE(save(*archive), quint8(0));
        const QByteArray saved = readFile(written);
        QCOMPARE(fieldOf(lgpEntry(saved, "cc")), qMakePair(4, 1));
        QCOMPARE(lgpEntry(saved, "bb"), bb);
    }

    // What another program changed in entries that the user did not edit goes into the saved archive
    // with the edit.
    void otherEntriesChangesAreCarriedOver_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("an unedited entry grown before the edited one") << "grown";
        QTest::newRow("a new entry appended") << "appended";
        QTest::newRow("entries reordered, no byte changed") << "reordered";
        QTest::newRow("a tutorial file grown before the edited entry") << "tutorial";
    }
    void otherEntriesChangesAreCarriedOver()
    {
        QFETCH(QString, change);
        const QString file = path("field.lgp");
        auto build = [](const QByteArray &first, const QByteArray &tutorials) {
            LgpBuilder lgp;
            lgp.addEntry("lat.tut", tutorials);
            lgp.addEntry("first", first);
            lgp.addEntry("edited", pcField(2));
            lgp.addEntry("later", pcField(3));
            return lgp;
        };
        QVERIFY(build(pcField(1), tutFile({"one"})).writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        TutData *tut = archive->getTut("later");
        QVERIFY(tut && tut->data(0) == "one");
        QVERIFY(edit(*archive, "edited"));
        const QByteArray grownField = pcField(1, "grown by the other program");
        const QByteArray grownTutorials = tutFile({"one", "added by the other program"});
        LgpBuilder changed = build(change == "grown" ? grownField : pcField(1),
                                   change == "tutorial" ? grownTutorials : tutFile({"one"}));
        if (change == "appended")
            changed.addEntry("extra", pcField(4));
        if (change == "reordered")
            changed.setEntryOrder({3, 2, 1, 0});
        QVERIFY(writeFile(file, changed.build()));

        QCOMPARE(save(*archive), quint8(0));
        QVERIFY(archive->errorString().isEmpty());
        const QByteArray saved = readFile(file);
        QCOMPARE(fieldOf(lgpEntry(saved, "edited")), qMakePair(2, 1));
        QCOMPARE(lgpEntry(saved, "first"), change == "grown" ? grownField : pcField(1));
        QCOMPARE(lgpEntry(saved, "later"), pcField(3));
        QCOMPARE(lgpEntry(saved, "lat.tut"), change == "tutorial" ? grownTutorials : tutFile({"one"}));
        QCOMPARE(lgpEntry(saved, "extra"), change == "appended" ? pcField(4) : QByteArray("<none>"));
        // Nothing else was edited, and the save leaves nothing of its own behind.
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
    }

    // The edited field's entry gone, or two of its names and neither where it was listed: nothing
    // can tell where the edit goes. Refused, nothing written, every mark kept; the edited tutorial
    // file the same.
    void editWhoseEntryIsLostIsRefused_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("twice");
        QTest::newRow("field, removed") << "field" << false;
        QTest::newRow("field, two entries of its names") << "field" << true;
        QTest::newRow("tutorial file, removed") << "tutorial" << false;
    }
    void editWhoseEntryIsLostIsRefused()
    {
        QFETCH(QString, edited);
        QFETCH(bool, twice);
        const QString file = path("field.lgp");
        LgpBuilder lgp = fields({{"md1stin", 1}, {"aa", 2}});
        lgp.addEntry("md1.tut", tutFile({"one"}));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *field = edit(*archive, edited == "field" ? "aa" : "md1stin");
        QVERIFY(field);
        TutData *tut = archive->getTut("md1stin");
        QVERIFY(tut);
        if (edited == "tutorial")
            tut->setData(0, "ONE");
        LgpBuilder changed = fields({{"md1stin", 1}});
        if (edited == "field") {
            changed.addEntry("md1.tut", tutFile({"one"}));
            if (twice) {
                changed.addEntry("aa", pcField(2));
                changed.addEntry("aa", pcField(2));
            }
        } else {
            changed.addEntry("aa", pcField(2));
        }
        const QByteArray bytes = changed.build();
        QVERIFY(writeFile(file, bytes));

        QCOMPARE(save(*archive), quint8(5));
        // The tutorial edit is in no export of md1stin.
        QCOMPARE(archive->errorString(), edited == "field"
                                             ? goneWhenSaved(QStringLiteral("l'écran aa"), file)
                                             : goneWhenSaved(QStringLiteral("le fichier de tutoriels md1.tut"), file,
                                                             {{"md1stin"}, {"md1.tut"}}));
        QCOMPARE(readFile(file), bytes);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
        QCOMPARE(tut->isModified(), edited == "tutorial");
    }

    // Another program renames a record in the table only, the entry's header left as it was (aa
    // made cc, md1.tut made md2.tut): the game now loads that entry by the new name alone. The row
    // of the old name has no entry any more: read, it is told gone; edited before, its edit is
    // refused rather than saved into the entry of the new name.
    void recordRenamedInTheTableOnly_data()
    {
        QTest::addColumn<QString>("renamed");
        QTest::addColumn<bool>("editedBefore");
        for (const char *renamed : {"field", "tutorial"}) {
            QTest::addRow("%s, read after", renamed) << renamed << false;
            QTest::addRow("%s, edited before", renamed) << renamed << true;
        }
    }
    void recordRenamedInTheTableOnly()
    {
        QFETCH(QString, renamed);
        QFETCH(bool, editedBefore);
        const bool field = renamed == QLatin1String("field");
        const QString file = path("field.lgp");
        LgpBuilder lgp = fields({{"md1stin", 1}, {"aa", 2}});
        lgp.addEntry("md1.tut", tutFile({"one"}));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *aa = editedBefore && field ? edit(*archive, "aa") : nullptr;
        TutData *tut = editedBefore && !field ? archive->getTut("md1stin") : nullptr;
        QVERIFY(!editedBefore || aa || tut);
        if (tut)
            tut->setData(0, "ONE");
        LgpBuilder changed = fields({{"md1stin", 1}});
        if (field) {
            changed.addEntry("cc", "aa", pcField(2));
            changed.addEntry("md1.tut", tutFile({"one"}));
        } else {
            changed.addEntry("aa", pcField(2));
            changed.addEntry("md2.tut", "md1.tut", tutFile({"one"}));
        }
        const QByteArray bytes = changed.build();
        QCOMPARE(bytes.size(), lgp.build().size());
        QVERIFY(writeFile(file, bytes));
        const QString what = field ? QStringLiteral("l'écran aa") : QStringLiteral("le fichier de tutoriels md1.tut");

        if (!editedBefore) {
            if (field)
                QCOMPARE(groupsShown(*archive, "aa"), -1);
            else
                QCOMPARE(archive->getTut("md1stin"), nullptr);
            QCOMPARE(archive->readError(), goneWhenRead(what, file));
            return;
        }
        QCOMPARE(save(*archive), quint8(5));
        // An edited tutorial file is one that no export keeps: the message says so.
        const Edits edits = field ? Edits() : Edits{{}, {QStringLiteral("md1.tut")}};
        QCOMPARE(archive->errorString(), goneWhenSaved(what, file, edits));
        QCOMPARE(readFile(file), bytes);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(aa ? aa->isModified() : tut->isModified());
    }

    // A tutorial file edited while another program wrote other tutorials into it: saved, the other
    // program's would be lost. Refused as an edited field is, naming the archive and the file.
    void tutorialFileChangedSinceOpened_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("in place") << QString();
        QTest::newRow("under another name") << "copy.lgp";
    }
    void tutorialFileChangedSinceOpened()
    {
        QFETCH(QString, target);
        const QString file = path("field.lgp");
        auto build = [](const QList<QByteArray> &tutorials) {
            LgpBuilder lgp;
            lgp.addEntry("md1_1", pcField(1));
            lgp.addEntry("md1.tut", tutFile(tutorials));
            return lgp.build();
        };
        QVERIFY(writeFile(file, build({"one", "two"})));
        auto archive = listed(file);
        QVERIFY(archive);
        TutData *tut = archive->getTut("md1_1");
        QVERIFY(tut);
        tut->setData(0, "ONE");
        const QByteArray other = build({"one", "TWO"});
        QVERIFY(writeFile(file, other));

        QCOMPARE(save(*archive, target), quint8(5));
        // No field is edited, and no export holds the tutorials.
        QCOMPARE(archive->errorString(), tutorialChanged("md1.tut", file, {{}, {"md1.tut"}}));
        QCOMPARE(readFile(file), other);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(tut->isModified());
        QCOMPARE(tut->data(0), QByteArray("ONE"));
    }

    // A tutorial file read and edited, then moved by another program's repack (a field now where it
    // was listed), or saved once and edited again (moved by that save, another record of its name
    // beside it): the save finds it where it lies now and stands on the bytes it holds now, those it
    // was read from or the save wrote. Saved, with no refusal.
    void tutorialFileSavedAfterItMoved_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("moved by a repack") << "repacked";
        QTest::newRow("saved once before") << "saved";
        QTest::newRow("moved by a save before, its name repeated") << "saved, name repeated";
    }
    void tutorialFileSavedAfterItMoved()
    {
        QFETCH(QString, before);
        const bool repacked = before == QLatin1String("repacked");
        const bool repeated = before == QLatin1String("saved, name repeated");
        const QString file = path("field.lgp");
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        // The record listed for a name is its last one.
        if (repeated)
            lgp.addEntry("md1.tut", tutFile({"twin"}));
        lgp.addEntry("md1.tut", tutFile({"one", "two"}));
        lgp.addEntry("md1_1", pcField(2));
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        TutData *tut = archive->getTut("md1_1");
        QVERIFY(tut);
        QCOMPARE(tut->data(0), QByteArray("one"));
        tut->setData(0, "ONE");
        Field *field = repeated ? edit(*archive, "md1stin") : nullptr;
        QVERIFY(!repeated || field);
        if (repacked) {
            const quint32 listedAt = lgp.offsetOf(1);
            lgp.setEntryOrder({0, 2, 1});
            QCOMPARE(lgp.offsetOf(2), listedAt);
            QVERIFY(otherProgramWrites(file, lgp.build(), false));
        } else {
            QCOMPARE(save(*archive), quint8(0));
            // The edit of the field before it moved the tutorial file.
            QVERIFY(!repeated || readFile(file).size() != lgp.build().size());
            tut->setData(1, "TWO longer");
        }

        QCOMPARE(save(*archive), quint8(0));
        QVERIFY(archive->errorString().isEmpty());
        QVERIFY(!tut->isModified());
        const QByteArray saved = readFile(file);
        QCOMPARE(lgpEntry(saved, "md1_1"), pcField(2));
        const QByteArray expected = tutFile({"ONE", repacked ? "two" : "TWO longer"});
        if (!repeated) {
            QCOMPARE(lgpEntry(saved, "md1.tut"), expected);
            QCOMPARE(lgpEntry(saved, "md1stin"), pcField(1));
            return;
        }
        auto reread = listed(file);
        QVERIFY(reread);
        TutData *again = reread->getTut("md1_1");
        QVERIFY(again);
        QCOMPARE(tutFile({again->data(0), again->data(1)}), expected);
        QVERIFY(saved.contains(tutFile({"twin"})));
        QCOMPARE(fieldOf(lgpEntry(saved, "md1stin")), qMakePair(1, 1));
    }

    // Another program writes the archive while the save copies it (the copy lets events run): the
    // new file would hold a mix of both, or drop the other program's bytes. Refused once the copy is
    // done, before the new file takes the archive's place; nothing saved, every mark kept.
    void writeDuringTheSaveIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("inPlace"); // how the other program writes
        QTest::newRow("copied over in place") << QString() << true;
        QTest::newRow("renamed over") << QString() << false;
        QTest::newRow("copied over in place, saved under another name") << "copy.lgp" << true;
        // Nothing was written to the file read, and no file of the other program's is replaced.
        QTest::newRow("renamed over, saved under another name") << "copy.lgp" << false;
    }
    void writeDuringTheSaveIsRefused()
    {
        QFETCH(QString, target);
        QFETCH(bool, inPlace);
        const QString file = path("field.lgp");
        auto build = [](const QByteArray &last) {
            LgpBuilder lgp;
            lgp.addEntry("md1stin", pcField(1));
            lgp.addEntry("md1_1", pcField(2));
            lgp.addEntry("md1_2", pcField(3, last));
            return lgp.build();
        };
        QVERIFY(writeFile(file, build("as read")));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *field = edit(*archive, "md1stin");
        QVERIFY(field);
        // Of the same size: every read of the copy still succeeds.
        const QByteArray other = build("as cp'd");
        QCOMPARE(other.size(), readFile(file).size());
        bool written = false;
        connect(archive.get(), &FieldArchive::progress, this, [&] {
            if (!written)
                written = otherProgramWrites(file, other, !inPlace);
        });

        const bool saved = !target.isNull() && !inPlace;
        QCOMPARE(save(*archive, target), quint8(saved ? 0 : 5));
        QVERIFY(written);
        QCOMPARE(readFile(file), other);
        if (saved) {
            QCOMPARE(fieldOf(lgpEntry(readFile(path(target)), "md1stin")), qMakePair(1, 1));
            QCOMPARE(lgpEntry(readFile(path(target)), "md1_2"), pcField(3, "as read"));
            return;
        }
        QCOMPARE(archive->errorString(), changedWhileSaving(file));
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
    }

    // In a folder, a file written by another program while the save replaces the others: it keeps
    // what the other program wrote, and the user is told which fields were saved.
    void folderFileWrittenDuringTheSave()
    {
        QVERIFY(writeFile(path("AA.DAT"), datField(1)));
        QVERIFY(writeFile(path("BB.DAT"), datField(2)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        Field *aa = edit(*archive, "AA");
        Field *bb = edit(*archive, "BB");
        QVERIFY(aa && bb);
        const QByteArray other = datField(3);
        QString writtenOver;
        QString saved;
        connect(archive.get(), &FieldArchive::progress, this, [&] {
            if (!writtenOver.isEmpty())
                return;
            // The first file has just taken its place: the other one is written over.
            saved = readFile(path("AA.DAT")) == datField(1) ? QStringLiteral("BB") : QStringLiteral("AA");
            writtenOver = saved == QLatin1String("AA") ? QStringLiteral("BB") : QStringLiteral("AA");
            QVERIFY(writeFile(path(writtenOver + ".DAT"), other));
        });

        QCOMPARE(save(*archive), quint8(5));
        QVERIFY(!writtenOver.isEmpty());
        QCOMPARE(archive->errorString(),
                 QStringLiteral("Le fichier %1 de l'écran %2 n'a pas pu être remplacé.\nRaison : un autre programme a "
                                "écrit dans le fichier entre-temps\nÉcrans enregistrés : %3. Les autres écrans "
                                "modifiés ne l'ont pas été.")
                     .arg(native(path(writtenOver + ".DAT")), writtenOver, saved));
        QCOMPARE(readFile(path(writtenOver + ".DAT")), other);
        QCOMPARE(entries(m_dir->path()), QStringList({"AA.DAT", "BB.DAT"}));
        QVERIFY((writtenOver == QLatin1String("AA") ? aa : bb)->isModified());
    }

#ifdef Q_OS_UNIX
    // Another program writes, while the save runs, bytes of the same size into the file the save is
    // to replace, in place, and puts its old data time back (a tool that keeps times): only the
    // change time, which no program can set back, tells of the write. The new file does not take
    // its place: what the other program wrote stays, and the edit keeps its mark.
    void writeWithItsTimePutBackDuringTheSave_data()
    {
        QTest::addColumn<bool>("folder"); // else an LGP archive saved in place
        QTest::newRow("lgp") << false;
        QTest::newRow("folder") << true;
    }
    void writeWithItsTimePutBackDuringTheSave()
    {
        QFETCH(bool, folder);
        const QString file = path("field.lgp");
        auto lgp = [](const QByteArray &last) {
            LgpBuilder built;
            built.addEntry("md1stin", pcField(1));
            built.addEntry("md1_1", pcField(2, last));
            return built.build();
        };
        if (folder)
            QVERIFY(writeFile(path("AA.DAT"), datField(1, "aa as read")) &&
                    writeFile(path("BB.DAT"), datField(1, "bb as read")));
        else
            QVERIFY(writeFile(file, lgp("as read")));
        auto archive = listed(folder ? m_dir->path() : file, folder);
        QVERIFY(archive);
        QList<Field *> edited;
        for (const QString &name : folder ? QStringList{"AA", "BB"} : QStringList{"md1stin"}) {
            edited.append(edit(*archive, name));
            QVERIFY(edited.last());
        }
        // In a folder the save replaces one file after the other: the file not replaced yet is
        // written, once the first has taken its place.
        QString written;
        QString saved;
        QByteArray other;
        connect(archive.get(), &FieldArchive::progress, this, [&] {
            if (!written.isEmpty())
                return;
            if (folder) {
                saved =
                    readFile(path("AA.DAT")) == datField(1, "aa as read") ? QStringLiteral("BB") : QStringLiteral("AA");
                written = path((saved == QLatin1String("AA") ? QStringLiteral("BB") : QStringLiteral("AA")) + ".DAT");
                other = datField(1, "xx as cp'd");
            } else {
                written = file;
                other = lgp("as cp'd");
            }
            QVERIFY(writtenWithItsTimePutBack(written, other));
        });

        QCOMPARE(save(*archive), quint8(5));
        QVERIFY(!written.isEmpty());
        QCOMPARE(readFile(written), other);
        if (!folder) {
            QCOMPARE(archive->errorString(), changedWhileSaving(file));
            QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
            QVERIFY(edited.first()->isModified());
            return;
        }
        const QString writtenName = QFileInfo(written).completeBaseName();
        QCOMPARE(archive->errorString(),
                 QStringLiteral("Le fichier %1 de l'écran %2 n'a pas pu être remplacé.\nRaison : un autre programme a "
                                "écrit dans le fichier entre-temps\nÉcrans enregistrés : %3. Les autres écrans "
                                "modifiés ne l'ont pas été.")
                     .arg(native(written), writtenName, saved));
        QCOMPARE(entries(m_dir->path()), QStringList({"AA.DAT", "BB.DAT"}));
        QVERIFY(edited.at(writtenName == QLatin1String("AA") ? 0 : 1)->isModified());
    }
#endif

    // A file emptied (": > FILE"), cut short or lengthened since it was opened holds other bytes than
    // those read, whatever they are: refused as changed since it was opened, saying how it changed.
    // An LGP archive cut inside an entry, its table whole, says which entry the end of the file cuts.
    void emptiedOrCutSinceOpened_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // Kept of the file, from its start; -1 for half, -2 for bytes appended, -3 for another archive.
        QTest::addColumn<int>("size");
        for (const char *source : {"folder", "dat"}) {
            QTest::addRow("%s, emptied", source) << source << QString() << 0;
            QTest::addRow("%s, cut short", source) << source << QString() << -1;
            QTest::addRow("%s, lengthened", source) << source << QString() << -2;
        }
        QTest::newRow("dat saved under another name, emptied") << "dat" << "OUT.DAT" << 0;
        QTest::newRow("dat saved under another name, cut short") << "dat" << "OUT.DAT" << -1;
        QTest::newRow("dat saved under another name, lengthened") << "dat" << "OUT.DAT" << -2;
        QTest::newRow("lgp, emptied") << "lgp" << QString() << 0;
        QTest::newRow("lgp, cut inside its table") << "lgp" << QString() << 30;
        QTest::newRow("lgp, cut inside an entry") << "lgp" << QString() << -1;
        QTest::newRow("lgp saved under another name, cut inside an entry") << "lgp" << "copy.lgp" << -1;
        // Longer than it was, its table rewritten: an entry added, which the end of the file cuts.
        QTest::newRow("lgp rewritten longer, cut inside its new entry") << "lgp" << QString() << -3;
    }
    void emptiedOrCutSinceOpened()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, size);
        const bool lgp = source == QLatin1String("lgp");
        const bool folder = source == QLatin1String("folder");
        const QString file = path(lgp ? "field.lgp" : "FLD1.DAT");
        const LgpBuilder lgpFile = fields({{"fld1", 1}, {"fld2", 2}});
        QVERIFY(lgp ? lgpFile.writeTo(file) : writeFile(file, datField(1)));
        auto archive = listed(folder ? m_dir->path() : file, folder);
        QVERIFY(archive);
        Field *field = edit(*archive, lgp ? "fld1" : "FLD1");
        QVERIFY(field);
        const qint64 kept = size >= 0 ? size : QFileInfo(file).size() / 2;
        const LgpBuilder rewritten = fields({{"fld1", 1}, {"fld2", 2}, {"fld3", 3}});
        const QByteArray longer = rewritten.build().left(rewritten.dataOffsetOf(2) + 10);
        if (size == -3) {
            QVERIFY(longer.size() > QFileInfo(file).size());
            QVERIFY(writeFile(file, longer));
        } else if (size == -2) {
            QVERIFY(appendFile(file, "appended by another program"));
        } else {
            QVERIFY(QFile::resize(file, kept));
        }
        const QByteArray changed = readFile(file);

        QCOMPARE(save(*archive, target), quint8(5));
        if (size == -3) {
            QCOMPARE(archive->errorString(), entryCutSinceOpened("fld3", file, false));
        } else if (lgp && size < 0) {
            // The first entry that runs past the end of the file.
            const QString cut = lgpFile.dataOffsetOf(0) + pcField(1).size() > kept ? "fld1" : "fld2";
            QCOMPARE(archive->errorString(), entryCutSinceOpened(cut, file, true));
        } else if (lgp) {
            QCOMPARE(archive->errorString(), tableChanged(file));
        } else {
            const FileChange how = size == 0    ? FileChange::Emptied
                                   : size == -1 ? FileChange::CutShort
                                                : FileChange::Lengthened;
            QCOMPARE(archive->errorString(), fileChanged(file, folder, "FLD1", how));
        }
        QCOMPARE(readFile(file), changed);
        QCOMPARE(entries(m_dir->path()), QStringList{QFileInfo(file).fileName()});
        QVERIFY(field->isModified());
    }

    // A field never read before whose file or entry another program cut short, lengthened, emptied,
    // took away, cut with the archive's end, or wrote bytes into that hold no field. Its row shows
    // nothing, and the read names the field and its file and tells why; the other rows still read.
    // A field never read of a disc image is told so too.
    void fieldNeverReadThatDoesNotReadIsTold_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("change");
        const char *changes[] = {"cut short",      "appended to",    "emptied",
                                 "data cut short", "header damaged", "section damaged"};
        for (const char *source : {"folder", "dat", "lgp"}) {
            for (const char *change : changes)
                QTest::addRow("%s, %s", source, change) << source << change;
        }
        QTest::newRow("folder, removed") << QStringLiteral("folder") << QStringLiteral("removed");
        QTest::newRow("lgp, cut by the end of the archive")
            << QStringLiteral("lgp") << QStringLiteral("cut by the archive end");
        QTest::newRow("disc, cut short") << QStringLiteral("disc") << QStringLiteral("cut short");
        QTest::newRow("disc, section damaged") << QStringLiteral("disc") << QStringLiteral("section damaged");
    }
    void fieldNeverReadThatDoesNotReadIsTold()
    {
        QFETCH(QString, source);
        QFETCH(QString, change);
        const bool lgp = source == QLatin1String("lgp");
        const bool disc = source == QLatin1String("disc");
        // The field "aa" (3 groups) beside md1stin (2 groups), except in a single DAT file.
        const QByteArray good = lgp ? pcField(3) : datField(3);
        const QByteArray raw = LZS::decompressAll(good.mid(4));
        const int section = lgp ? 46 : 28;
        QByteArray written; // what the other program writes as aa's stored file, when it writes one
        if (change == QLatin1String("data cut short")) {
            written = FieldFileBuilder::stored(raw.left(40));
        } else if (change == QLatin1String("header damaged")) {
            QByteArray bad = raw;
            // The script section would end before it holds its own header.
            if (lgp)
                FieldFileBuilder::setU32(bad, 10, section + 4);
            else
                FieldFileBuilder::setU32(bad, 4, FieldFileBuilder::u32(bad, 0));
            written = FieldFileBuilder::stored(bad);
        } else if (change == QLatin1String("section damaged")) {
            QByteArray bad = raw;
            bad[section + 2] = char(0xFF); // 255 groups, whose tables overrun the section
            written = FieldFileBuilder::stored(bad);
        }
        const qint64 announced = good.size() - 4;
        QString why;
        if (change == QLatin1String("cut short"))
            why = cutShort(announced, good.size() / 2 - 4, lgp);
        else if (change == QLatin1String("appended to"))
            why = longer(announced, announced + 5, lgp);
        else if (change == QLatin1String("emptied"))
            why = emptied(lgp);
        else if (change == QLatin1String("removed"))
            why = fileGone();
        else if (change == QLatin1String("cut by the archive end"))
            why = cutByTheArchiveEnd(good.size(), good.size() / 2);
        else if (change == QLatin1String("data cut short"))
            why = dataCutShort();
        else if (change == QLatin1String("header damaged"))
            why = headerDamaged();
        else
            why = sectionDamaged();

        QString file;
        QString name = QStringLiteral("AA");
        std::unique_ptr<FieldArchive> archive;
        QString expected;
        if (lgp) {
            file = path("field.lgp");
            LgpBuilder listedLgp;
            listedLgp.addEntry("md1stin", pcField(2));
            const int aa = listedLgp.addEntry("aa", good);
            QVERIFY(listedLgp.writeTo(file));
            archive = listed(file);
            QVERIFY(archive);
            name = QStringLiteral("aa");
            QByteArray entry = written;
            if (change == QLatin1String("cut short"))
                entry = good.left(good.size() / 2);
            else if (change == QLatin1String("appended to"))
                entry = good + "12345";
            else if (change == QLatin1String("emptied"))
                entry = QByteArray();
            if (change == QLatin1String("cut by the archive end")) {
                QVERIFY(QFile::resize(file, listedLgp.dataOffsetOf(aa) + good.size() / 2));
            } else {
                LgpBuilder changed;
                changed.addEntry("md1stin", pcField(2));
                changed.addEntry("aa", entry);
                QVERIFY(otherProgramWrites(file, changed.build(), false));
            }
            expected = entryUnread(file, name, why);
        } else if (disc) {
            // Read-only: the disc was made so.
            file = path("disc.bin");
            const QByteArray aa = change == QLatin1String("cut short") ? good.left(good.size() / 2) : written;
            QVERIFY(writeFile(file, discImage({{"MD1STIN.DAT;1", datField(2)}, {"AA.DAT;1", aa}})));
            archive = listed(file);
            QVERIFY(archive);
            expected = discFileUnread(file, name, why);
        } else {
            const bool folder = source == QLatin1String("folder");
            if (folder)
                QVERIFY(writeFile(path("MD1STIN.DAT"), datField(2)));
            file = path("AA.DAT");
            QVERIFY(writeFile(file, good));
            archive = listed(folder ? m_dir->path() : file, folder);
            QVERIFY(archive);
            if (change == QLatin1String("cut short")) {
                QVERIFY(QFile::resize(file, good.size() / 2));
            } else if (change == QLatin1String("appended to")) {
                QFile appended(file);
                QVERIFY(appended.open(QIODevice::Append) && appended.write("12345") == 5);
            } else if (change == QLatin1String("emptied")) {
                QVERIFY(writeFile(file, QByteArray()));
            } else if (change == QLatin1String("removed")) {
                QVERIFY(QFile::remove(file));
            } else {
                QVERIFY(otherProgramWrites(file, written, false));
            }
            expected = fileUnread(file, name, why);
        }

        const int id = archive->indexOfField(name);
        QVERIFY(id >= 0);
        QCOMPARE(archive->showField(id), nullptr);
        QCOMPARE(archive->readError(), expected);
        QVERIFY(!archive->field(id, false)->isOpen());
        // Read again, it is told again.
        QCOMPARE(archive->field(id), nullptr);
        QCOMPARE(archive->readError(), expected);
        if (archive->size() > 1) {
            QCOMPARE(groupsShown(*archive, lgp ? "md1stin" : "MD1STIN"), 2);
            QVERIFY(archive->readError().isEmpty());
        }
    }

    // The single DAT file open, its field shown but not edited, written over by another program (in
    // place, or by a new file renamed over it), then saved under another name: the new file would
    // hold the other program's bytes, not those the window shows. Refused as a file changed since
    // it was opened; no new file is made.
    void uneditedDatFileSavedAsAfterItWasRewritten_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("written over in place") << false;
        QTest::newRow("renamed over") << true;
    }
    void uneditedDatFileSavedAsAfterItWasRewritten()
    {
        QFETCH(bool, renamed);
        const QString file = path("FLD1.DAT");
        QVERIFY(writeFile(file, datField(1, "as read")));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *field = archive->showField(0);
        QVERIFY(field && !field->isModified());
        const QByteArray other = datField(1, "as cp'd");
        QVERIFY(otherProgramWrites(file, other, renamed));

        QCOMPARE(save(*archive, "OUT.DAT"), quint8(5));
        QCOMPARE(archive->errorString(), fileChanged(file, false, "FLD1"));
        QCOMPARE(readFile(file), other);
        QCOMPARE(entries(m_dir->path()), QStringList{"FLD1.DAT"});
        QCOMPARE(archive->path(), file);
    }

    // Another program rewrites the archive's table at the same size so that it no longer reads (no
    // record any more, or an entry placed over the table): the save is refused as for an archive
    // changed since it was opened, not as for a table that could never be rewritten.
    void tableRewrittenAtTheSameSize_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("its count made zero") << "count";
        QTest::newRow("an entry placed over the table") << "offset";
    }
    void tableRewrittenAtTheSameSize()
    {
        QFETCH(QString, change);
        const QString file = path("field.lgp");
        const LgpBuilder lgp = fields({{"fld1", 1}, {"fld2", 2}});
        QVERIFY(lgp.writeTo(file));
        auto archive = listed(file);
        QVERIFY(archive);
        Field *field = edit(*archive, "fld1");
        QVERIFY(field);
        QByteArray bytes = lgp.build();
        if (change == QLatin1String("count"))
            FieldFileBuilder::setU32(bytes, 12, 0);
        else // the second record's offset
            FieldFileBuilder::setU32(bytes, 16 + 27 + 20, 16);
        QVERIFY(otherProgramWrites(file, bytes, false));

        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(archive->errorString(), tableChanged(file));
        QCOMPARE(readFile(file), bytes);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
    }

    // An archive whose last entry the end of the file cuts, already when it was opened (a partial
    // copy, a packer stopped while it wrote): that entry is left out of the list, and a save, which
    // could neither copy it nor leave it out, is refused naming the archive and the entry. Nothing is
    // written and the marks stay; the fields listed still read and export.
    void archiveCutWhenOpened_data()
    {
        QTest::addColumn<QString>("cutIn"); // where the end of the file falls in the last entry
        QTest::addColumn<QString>("target");
        for (const QString &target : {QString(), QStringLiteral("copy.lgp")}) {
            const char *how = target.isNull() ? "in place" : "under another name";
            QTest::addRow("a field's data, %s", how) << "field data" << target;
            QTest::addRow("a field's header, %s", how) << "field header" << target;
            QTest::addRow("a tutorial file's data, %s", how) << "tutorial data" << target;
        }
    }
    void archiveCutWhenOpened()
    {
        QFETCH(QString, cutIn);
        QFETCH(QString, target);
        const QString file = path("field.lgp");
        LgpBuilder lgp = fields({{"md1stin", 1}, {"md1_1", 2}});
        const bool tutorial = cutIn.startsWith("tutorial");
        if (tutorial)
            lgp.addEntry("md1.tut", tutFile({"one", "two"}));
        else
            lgp.addEntry("md1_2", pcField(3));
        const qint64 cutAt = cutIn.endsWith("header") ? lgp.offsetOf(2) + 10 : lgp.dataOffsetOf(2) + 6;
        QVERIFY(writeFile(file, lgp.build().left(cutAt)));
        QList<FieldListRow> rows;
        auto archive = listed(file, false, rows);
        QVERIFY(archive);
        QStringList names;
        for (const FieldListRow &row : std::as_const(rows))
            names << row.name;
        QCOMPARE(names, QStringList({"md1stin", "md1_1"}));
        Field *field = edit(*archive, "md1_1");
        QVERIFY(field);
        const QByteArray before = readFile(file);

        QCOMPARE(save(*archive, target), quint8(5));
        QCOMPARE(archive->errorString(), entryCutWhenOpened(tutorial ? "md1.tut" : "md1_2", file));
        QCOMPARE(readFile(file), before);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
        QCOMPARE(archive->getFieldData(field, false), pcField(2));
        QCOMPARE(groupsShown(*archive, "md1stin"), 1);
    }

    // A field opened, not shown nor edited, keeps only what proves its bytes: read again once
    // another program changed its DAT file, it gives nothing, and the user is told how the file
    // changed.
    void fieldReadAgainTellsHowItsFileChanged_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("change"); // a SaveMessages::FileChange
        for (const bool folder : {true, false}) {
            const char *source = folder ? "folder" : "dat";
            QTest::addRow("%s, other bytes", source) << folder << int(FileChange::OtherBytes);
            QTest::addRow("%s, emptied", source) << folder << int(FileChange::Emptied);
            QTest::addRow("%s, cut short", source) << folder << int(FileChange::CutShort);
            QTest::addRow("%s, lengthened", source) << folder << int(FileChange::Lengthened);
        }
        QTest::newRow("folder, removed") << true << int(FileChange::Removed);
        QTest::newRow("folder, a folder put in its place") << true << int(FileChange::NotAFile);
    }
    void fieldReadAgainTellsHowItsFileChanged()
    {
        QFETCH(bool, folder);
        QFETCH(int, change);
        const auto how = FileChange(change);
        const QString file = path("FLD1.DAT");
        QVERIFY(writeFile(file, datField(1)));
        auto archive = listed(folder ? m_dir->path() : file, folder);
        QVERIFY(archive);
        Field *field = archive->field(0);
        QVERIFY(field && field->isOpen());
        const qint64 size = QFileInfo(file).size();
        switch (how) {
        case FileChange::OtherBytes: {
            QByteArray other = readFile(file);
            other[other.size() - 1] = char(other.at(other.size() - 1) ^ 0x5A);
            QVERIFY(writeFile(file, other));
            break;
        }
        case FileChange::Emptied:
            QVERIFY(QFile::resize(file, 0));
            break;
        case FileChange::CutShort:
            QVERIFY(QFile::resize(file, size / 2));
            break;
        case FileChange::Lengthened:
            QVERIFY(appendFile(file, "appended by another program"));
            break;
        case FileChange::Removed:
            QVERIFY(QFile::remove(file));
            break;
        case FileChange::NotAFile:
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            break;
        }

        QCOMPARE(archive->getFieldData(field, false), QByteArray());
        QCOMPARE(archive->readError(), fileChangedWhenRead(file, "FLD1", how));
    }

    // Every refusal whose way out is the field export says, when the save holds edits of the
    // archive's tutorial files, which edits that export keeps and that no export keeps those of the
    // tutorial files, named: they are lost once the archive is closed or reopened. With edits of
    // fields alone the message is as it was, and a refusal for one field's entry tells to export
    // every edited field once others are edited too. Nothing is written, every mark stays.
    void refusalSaysWhatTheExportKeeps_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("fields"); // edited, in the archive's order
        QTest::addColumn<bool>("tutorials");     // peak.tut edited
        const QStringList peak{"peak33"}, both{"md1stin", "peak33"};
        QTest::newRow("tutorial file changed, a field and its tutorials") << "tutorial changed" << peak << true;
        QTest::newRow("tutorial file changed, its tutorials alone") << "tutorial changed" << QStringList() << true;
        QTest::newRow("tutorial file changed, two fields and tutorials") << "tutorial changed" << both << true;
        QTest::newRow("entry changed, that field alone") << "entry changed" << peak << false;
        QTest::newRow("entry changed, that field and tutorials") << "entry changed" << peak << true;
        QTest::newRow("entry changed, another field edited too") << "entry changed" << both << false;
        QTest::newRow("entry changed, another field and tutorials") << "entry changed" << both << true;
        QTest::newRow("entry lost, the field and tutorials") << "entry lost" << QStringList{"md1stin"} << true;
        QTest::newRow("table changed, a field and tutorials") << "table changed" << peak << true;
        QTest::newRow("table refused, a field and tutorials") << "table refused" << peak << true;
        QTest::newRow("cut when opened, a field alone") << "cut when opened" << peak << false;
        QTest::newRow("cut when opened, a field and tutorials") << "cut when opened" << peak << true;
        QTest::newRow("cut when opened, tutorials alone") << "cut when opened" << QStringList() << true;
        QTest::newRow("cut since opened, a field and tutorials") << "cut since opened" << peak << true;
        QTest::newRow("written during the save, a field and tutorials") << "written during" << peak << true;
    }
    void refusalSaysWhatTheExportKeeps()
    {
        QFETCH(QString, refusal);
        QFETCH(QStringList, fields);
        QFETCH(bool, tutorials);
        const QString file = path("field.lgp");
        auto build = [](const QByteArray &peak33, const QByteArray &peakTut, bool withMd1stin = true,
                        const QByteArray &zz = pcField(4, "zz as read")) {
            LgpBuilder lgp;
            if (withMd1stin)
                lgp.addEntry("md1stin", pcField(1));
            lgp.addEntry("peak33", peak33);
            lgp.addEntry("peak.tut", peakTut);
            lgp.addEntry("zz", zz);
            return lgp;
        };
        const QByteArray peak33 = pcField(2, "background as read");
        const QByteArray peakTut = tutFile({"one", "two"});
        LgpBuilder lgp = build(peak33, peakTut);
        if (refusal == "table refused") {
            for (int i = 0; i < 997; ++i)
                lgp.addEntry("f" + QByteArray::number(i), QByteArray());
        }
        // Within the last entry, zz.
        const qint64 cutAt = lgp.dataOffsetOf(3) + 6;
        QVERIFY(writeFile(file, refusal == "cut when opened" ? lgp.build().left(cutAt) : lgp.build()));
        auto archive = listed(file);
        QVERIFY(archive);
        QList<Field *> edited;
        for (const QString &name : std::as_const(fields))
            edited << edit(*archive, name);
        QVERIFY(!edited.contains(nullptr));
        TutData *tut = archive->getTut("peak33");
        QVERIFY(tut);
        if (tutorials)
            tut->setData(0, "ONE");

        bool written = false;
        if (refusal == "tutorial changed") {
            QVERIFY(writeFile(file, build(peak33, tutFile({"one", "TWO"})).build()));
        } else if (refusal == "entry changed") {
            const QByteArray other = pcField(2, "background changed");
            QCOMPARE(other.size(), peak33.size());
            QVERIFY(writeFile(file, build(other, peakTut).build()));
        } else if (refusal == "entry lost") {
            QVERIFY(writeFile(file, build(peak33, peakTut, false).build()));
        } else if (refusal == "table changed") {
            QVERIFY(QFile::resize(file, 30));
        } else if (refusal == "cut since opened") {
            QVERIFY(QFile::resize(file, cutAt));
        } else if (refusal == "written during") {
            // Of the same size: every read of the copy still succeeds.
            const QByteArray other = build(peak33, peakTut, true, pcField(4, "zz as cp'd")).build();
            QCOMPARE(other.size(), lgp.build().size());
            connect(archive.get(), &FieldArchive::progress, this, [&, other] {
                if (!written)
                    written = otherProgramWrites(file, other, false);
            });
        }
        const QByteArray before = readFile(file);

        QCOMPARE(save(*archive), quint8(5));
        const Edits edits{fields, tutorials ? QStringList{"peak.tut"} : QStringList()};
        QString expected;
        if (refusal == "tutorial changed")
            expected = tutorialChanged("peak.tut", file, edits);
        else if (refusal == "entry changed")
            expected = entryChanged("peak33", file, edits);
        else if (refusal == "entry lost")
            expected = goneWhenSaved("l'écran md1stin", file, edits);
        else if (refusal == "table changed")
            expected = tableChanged(file, edits);
        else if (refusal == "table refused")
            expected = tableRefused(edits);
        else if (refusal == "cut when opened")
            expected = entryCutWhenOpened("zz", file, edits);
        else if (refusal == "cut since opened")
            expected = entryCutSinceOpened("zz", file, true, edits);
        else
            expected = changedWhileSaving(file, edits);
        QCOMPARE(archive->errorString(), expected);
        QCOMPARE(written, refusal == "written during");
        if (!written)
            QCOMPARE(readFile(file), before);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        for (const Field *field : std::as_const(edited))
            QVERIFY(field->isModified());
        QCOMPARE(tut->isModified(), tutorials);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_FieldArchiveRewritten)
#include "tst_FieldArchiveRewritten.moc"

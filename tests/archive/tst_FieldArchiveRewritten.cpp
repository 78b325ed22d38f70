#include "archive/FieldArchive.h"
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

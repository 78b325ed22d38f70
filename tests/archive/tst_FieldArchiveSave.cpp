#include "archive/FieldArchive.h"
#include "archive/ReplacingFile.h"
#include "codec/FF7Text.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "support/ArchiveFixture.h"
#include "support/BindMount.h"
#include "support/FieldFileBuilder.h"
#include "support/FileSizeLimit.h"
#include "support/LgpBuilder.h"
#include "support/OtherUser.h"
#include "support/SaveMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ArchiveFixture;

namespace {
quint32 tocOffset(const QByteArray &lgp, int record)
{
    return FieldFileBuilder::u32(lgp, 16 + 27 * record + 20);
}

QByteArray entryData(const QByteArray &lgp, int record)
{
    const quint32 offset = tocOffset(lgp, record);
    return lgp.mid(offset + 24, FieldFileBuilder::u32(lgp, int(offset) + 20));
}

// The field entry of record 1 grows or shrinks by being saved; the others stay as they are.
enum Record { First, Edited, Later, LaterTut, Maplist };

LgpBuilder sampleLgp(const QByteArray &edited, const QByteArray &first = pcField(2))
{
    LgpBuilder lgp;
    lgp.addEntry("first", first);
    lgp.addEntry("edited", edited);
    lgp.addEntry("later", pcField(3));
    lgp.addEntry("lat.tut", tutFile({"tutorial one", "tutorial two"}));
    lgp.addEntry("maplist", FieldFileBuilder::le16(0));
    lgp.setExtra(Later, "\x0e\x01\x02");
    lgp.setBetweenTables(QByteArray(40, '\x07'));
    lgp.setTrailer("FINAL FANTASY7");
    return lgp;
}

const QString emptiedFirstTutorial =
    QStringLiteral("Le premier tutoriel est vide : dans un écran sans texte, il ne peut pas être enregistré ainsi.");

const QString nothingSaved = QStringLiteral("Aucun écran n'a été enregistré.");
const QString readOnly = QStringLiteral("le fichier est en lecture seule");
const QString notPlain = QStringLiteral("ce n'est pas un fichier ordinaire");

// What a save that stopped at a file tells the user: that file (or the folder that could not take
// the new one), the reason, and that nothing was written.
QString fileFailure(const QString &file, const QString &reason)
{
    return QStringLiteral("Fichier : %1\nRaison : %2\n").arg(QDir::toNativeSeparators(file), reason) + nothingSaved;
}
QString folderFailure(const QString &folder, const QString &reason)
{
    return QStringLiteral("Dossier : %1\nRaison : %2\n").arg(QDir::toNativeSeparators(folder), reason) + nothingSaved;
}
// The same for a field's own file.
QString fieldFailure(const QString &name, const QString &file, const QString &reason)
{
    return QStringLiteral("Écran concerné : %1 (%2)\nRaison : %3\n").arg(name, QDir::toNativeSeparators(file), reason) +
           nothingSaved;
}

#ifdef Q_OS_UNIX
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
#endif

constexpr QFileDevice::Permissions readable =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// What a field refused by its format tells the user.
QString fieldRefused(const QString &name, const QString &reason)
{
    return QStringLiteral("L'écran %1 ne peut pas être enregistré :\n%2\n\nAucun écran n'a été enregistré. "
                          "Corrigez celui-ci (ou annulez ses changements), puis enregistrez de nouveau.")
        .arg(name, reason);
}

// What a folder save tells of a field whose file was replaced since the folder was listed.
QString replacedSinceListed(const QString &name, const QString &file)
{
    return QStringLiteral("Le fichier %1 de l'écran %2 n'est plus celui que le dossier contenait à son ouverture : "
                          "il a été remplacé depuis (par un lien, un dossier ou un autre fichier), et l'écran n'est "
                          "jamais écrit ailleurs que dans son propre fichier.\n\nAucun écran n'a été enregistré. "
                          "Remettez le fichier d'origine à sa place, ou exportez les écrans modifiés un par un "
                          "(« Exporter... »).")
        .arg(file, name);
}

} // namespace

class tst_FieldArchiveSave : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir->filePath(name); }

    quint8 save(FieldArchive &archive, const QString &target = QString())
    {
        const quint8 code = archive.save(target);
        archive.close();
        return code;
    }

    static Field *edit(FieldArchive &archive, const QString &name, int newTexts = 0)
    {
        return editField(archive, name, newTexts);
    }
    // Gives `field` 200 texts, which make its file larger than it was.
    static void grow(Field *field)
    {
        for (int i = 0; i < 200; ++i) {
            field->insertText(0);
            field->getText(0)->setText(QStringLiteral("Texte %1, assez long pour grossir le fichier").arg(i));
        }
    }
    // Opens the archive of `kind` ("lgp": field.lgp of sampleLgp(), its field "edited"; "dat": the
    // single DAT file FLD.DAT; "folder": the folder of FLD.DAT and OTHER.DAT), and returns the file
    // that its edited field is read from in `file` and that field in `field`, edited and grown.
    std::unique_ptr<FieldArchive> openEdited(const QString &kind, QString &file, Field *&field)
    {
        const bool lgp = kind == QLatin1String("lgp");
        file = path(lgp ? QStringLiteral("field.lgp") : QStringLiteral("FLD.DAT"));
        const bool written = lgp ? sampleLgp(pcField(1)).writeTo(file) : writeFile(file, datField(1));
        if (kind == QLatin1String("folder") && !writeFile(path("OTHER.DAT"), datField(2)))
            return nullptr;
        auto archive =
            written ? listed(kind == QLatin1String("folder") ? m_dir->path() : file, kind == QLatin1String("folder"))
                    : nullptr;
        field = archive ? edit(*archive, lgp ? QStringLiteral("edited") : QStringLiteral("FLD")) : nullptr;
        if (field)
            grow(field);
        return field ? std::move(archive) : nullptr;
    }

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

    void unchangedIsIdentical_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("inPlace");
        QList<QPair<QString, QByteArray>> sources;
        sources << qMakePair(QString("sample"), sampleLgp(pcField(1)).build());
        {
            LgpBuilder lgp;
            lgp.addEntry("b", pcField(1));
            lgp.addEntry("a", pcField(2));
            lgp.addEntry("a.tut", tutFile({"t"}));
            lgp.setEntryOrder({2, 1, 0});
            sources << qMakePair(QString("entries out of table order"), lgp.build());
        }
        {
            LgpBuilder lgp;
            lgp.addEntry("same", pcField(1));
            lgp.addEntry("same", pcField(2));
            lgp.addAlias("alias", 0);
            lgp.addEntry("table", "header", pcField(3));
            sources << qMakePair(QString("repeated names and shared offsets"), lgp.build());
        }
        for (const auto &source : std::as_const(sources)) {
            QTest::newRow(qPrintable(source.first + ", in place")) << source.second << true;
            QTest::newRow(qPrintable(source.first + ", other name")) << source.second << false;
        }
    }
    void unchangedIsIdentical()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, inPlace);
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        // Fields read and tutorials loaded, but nothing changed.
        for (int i = 0; i < archive->size(); ++i)
            QVERIFY(archive->field(i));
        archive->getTut("a");
        archive->getTut("lat");
        QCOMPARE(save(*archive, inPlace ? QString() : path("copy.lgp")), quint8(0));
        QCOMPARE(readFile(path(inPlace ? "field.lgp" : "copy.lgp")), source);
        QCOMPARE(readFile(path("field.lgp")), source);
        QCOMPARE(entries(m_dir->path()), inPlace ? QStringList{"field.lgp"} : QStringList({"copy.lgp", "field.lgp"}));
    }

    void gapsAreDropped()
    {
        LgpBuilder lgp = sampleLgp(pcField(1));
        lgp.setGapAfter(First, QByteArray(100, 'g'));
        const QByteArray source = lgp.build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QCOMPARE(save(*archive), quint8(0));

        const QByteArray result = readFile(path("field.lgp"));
        QCOMPARE(result.size(), source.size() - 100);
        QCOMPARE(tocOffset(result, First), tocOffset(source, First));
        for (int record : {Edited, Later, LaterTut, Maplist}) {
            QCOMPARE(tocOffset(result, record), tocOffset(source, record) - 100);
            QCOMPARE(entryData(result, record), entryData(source, record));
        }
        QVERIFY(result.endsWith("FINAL FANTASY7"));
        // Fields and tutorials not read before the save are found where they now lie.
        QCOMPARE(archive->getFieldData(archive->field(2, false), false), pcField(3));
        QVERIFY(archive->field(2));
        TutData *tut = archive->getTut("later");
        QVERIFY(tut);
        QCOMPARE(tut->data(1), QByteArray("tutorial two"));
    }

    void modifiedField_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("newTexts");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("direction");
        // Packed tight by the program's encoder, then given more texts: it grows.
        QTest::newRow("grows, in place") << packedPcField(1, QByteArray(64, 'x')) << 20 << true << 1;
        QTest::newRow("grows, other name") << packedPcField(1, QByteArray(64, 'x')) << 20 << false << 1;
        // Stored as plain literals, packed by the save: it shrinks.
        QTest::newRow("shrinks, in place") << pcField(1, QByteArray(4000, '\0')) << 0 << true << -1;
        QTest::newRow("shrinks, other name") << pcField(1, QByteArray(4000, '\0')) << 0 << false << -1;
    }
    void modifiedField()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, newTexts);
        QFETCH(bool, inPlace);
        QFETCH(int, direction);
        const QByteArray source = sampleLgp(stored).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", newTexts));
        TutData *tut = archive->getTut("lat");
        QVERIFY(tut && !tut->isModified());
        const quint32 laterPosition = archive->field(2, false)->getPosition();

        const QString target = inPlace ? path("field.lgp") : path("saved.lgp");
        QCOMPARE(save(*archive, inPlace ? QString() : target), quint8(0));
        const QByteArray result = readFile(target);
        const qint64 delta = qint64(entryData(result, Edited).size()) - stored.size();
        QVERIFY2(direction > 0 ? delta > 0 : delta < 0, qPrintable(QString::number(delta)));
        QCOMPARE(result.size(), source.size() + delta);
        QCOMPARE(result.left(tocOffset(source, Edited)).mid(16 + 5 * 27),
                 source.left(tocOffset(source, Edited)).mid(16 + 5 * 27));
        for (int record : {Later, LaterTut, Maplist}) {
            QCOMPARE(qint64(tocOffset(result, record)), tocOffset(source, record) + delta);
            QCOMPARE(entryData(result, record), entryData(source, record));
        }
        QCOMPARE(result.mid(16 + 27 * Later + 24, 3), QByteArray("\x0e\x01\x02"));
        QVERIFY(result.endsWith("FINAL FANTASY7"));

        // The saved field reads back with its change.
        auto reread = listed(target);
        QVERIFY(reread);
        QCOMPARE(reread->size(), 3);
        Field *edited = reread->field(1);
        QVERIFY(edited);
        QCOMPARE(edited->getNbTexts(), newTexts);

        // Either way the archive goes on with the file just written, whose layout the positions
        // follow; a save under another name leaves the old file as it was.
        QCOMPARE(qint64(archive->field(2, false)->getPosition()), laterPosition + delta);
        QCOMPARE(archive->getFieldData(archive->field(2, false), false), pcField(3));
        QCOMPARE(QFileInfo(archive->path()).fileName(), QFileInfo(target).fileName());
        if (!inPlace)
            QCOMPARE(readFile(path("field.lgp")), source);
    }

    // After a save under another name, a later save (in place) goes to the new file and keeps the
    // edits of both; the old file never receives a part of them.
    void laterSaveGoesToTheNewFile()
    {
        const QByteArray source = sampleLgp(pcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        const int editedTexts = archive->field(archive->indexOfField("edited"))->getNbTexts();
        const int firstTexts = archive->field(archive->indexOfField("first"))->getNbTexts();
        QVERIFY(edit(*archive, "edited", 2));
        QCOMPARE(save(*archive, path("copy.lgp")), quint8(0));
        QVERIFY(edit(*archive, "first", 3));
        QCOMPARE(save(*archive, QString()), quint8(0));
        QCOMPARE(readFile(path("field.lgp")), source);
        auto reread = listed(path("copy.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(reread->indexOfField("edited"))->getNbTexts(), editedTexts + 2);
        QCOMPARE(reread->field(reread->indexOfField("first"))->getNbTexts(), firstTexts + 3);
        QCOMPARE(reread->getFieldData(reread->field(2, false), false), pcField(3));
    }

    void modifiedTutorial()
    {
        // The tutorial entry is last in the archive, right before the trailing bytes.
        LgpBuilder lgp = sampleLgp(pcField(1));
        lgp.setEntryOrder({First, Later, Maplist, Edited, LaterTut});
        const QByteArray source = lgp.build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        TutData *tut = archive->getTut("later");
        QVERIFY(tut);
        tut->setData(0, "changed");
        QVERIFY(tut->isModified());
        QVERIFY(edit(*archive, "edited", 3));

        QCOMPARE(save(*archive), quint8(0));
        const QByteArray result = readFile(path("field.lgp"));
        const QByteArray expected = tutFile({"changed", "tutorial two"});
        QCOMPARE(entryData(result, LaterTut), expected);
        QVERIFY(result.endsWith(expected + "FINAL FANTASY7"));
        QVERIFY(!result.contains("tutorial one"));
        QVERIFY(!tut->isModified());
        // Loaded before the save: kept in memory with its change.
        QCOMPARE(archive->getTut("later"), tut);
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->getTut("lat")->data(0), QByteArray("changed"));
    }

    // A tutorial file's offsets are u16: an entry grown past what they reach would push the next
    // ones out of the table, so the save is refused and every file stays as it was.
    void tutorialFileTooLong_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("in place") << QString();
        QTest::newRow("other name") << QStringLiteral("saved.lgp");
    }
    void tutorialFileTooLong()
    {
        QFETCH(QString, target);
        const QByteArray source = sampleLgp(pcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        TutData *tut = archive->getTut("later");
        QVERIFY(tut);
        tut->setData(0, "AKAO" + QByteArray(0xFFFF, '\x01'));
        QVERIFY(edit(*archive, "edited", 1));

        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(5));
        QCOMPARE(readFile(path("field.lgp")), source);
        QVERIFY(!QFile::exists(path("saved.lgp")));
        QVERIFY(tut->isModified());
        QCOMPARE(tut->data(1), QByteArray("tutorial two"));

        // Within the limit it saves, the entry after it kept.
        tut->setData(0, "AKAO" + QByteArray(0xFFFF - 18 - 5, '\x01'));
        QCOMPARE(save(*archive), quint8(0));
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        TutData *saved = reread->getTut("lat");
        QVERIFY(saved);
        QCOMPARE(saved->size(), 2);
        QCOMPARE(saved->data(0), tut->data(0));
        QCOMPARE(saved->data(1), QByteArray("tutorial two"));
    }

    void tutorialsNotLoadedFollowTheSave()
    {
        const QByteArray source = sampleLgp(packedPcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", 10));
        QCOMPARE(save(*archive), quint8(0));
        QVERIFY(tocOffset(readFile(path("field.lgp")), LaterTut) != tocOffset(source, LaterTut));
        TutData *tut = archive->getTut("lat");
        QVERIFY(tut);
        QCOMPARE(tut->data(0), QByteArray("tutorial one"));
    }

    // Two records name one entry: the edit of either field is written once, and both records get
    // the entry's new offset.
    void sharedOffsets()
    {
        LgpBuilder lgp;
        lgp.addEntry("a", packedPcField(1));
        lgp.addEntry("b", pcField(2));
        lgp.addAlias("a", 0);
        QVERIFY(lgp.writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QCOMPARE(archive->size(), 3);
        Field *second = archive->field(1);
        QVERIFY(second && second->getName() == "a");
        second->insertText(0);
        second->setModified(true);
        QCOMPARE(save(*archive), quint8(0));

        const QByteArray result = readFile(path("field.lgp"));
        QCOMPARE(tocOffset(result, 0), tocOffset(result, 2));
        QVERIFY(tocOffset(result, 0) != 0);
        QCOMPARE(archive->field(0, false)->getPosition(), archive->field(1, false)->getPosition());
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(0)->getNbTexts(), 1);
        QCOMPARE(reread->field(1)->getNbTexts(), 1);
        QCOMPARE(reread->getFieldData(reread->field(2, false), false), pcField(2));

        // Both records' fields edited: one edit would be lost, so nothing is written.
        Field *first = archive->field(0);
        QVERIFY(first);
        first->setModified(true);
        second->insertText(0);
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(readFile(path("field.lgp")), result);
    }

    // A tutorial record pointing at a field's entry: an edit of the tutorial would replace the field
    // with tutorial bytes, so that the field would no longer be listed; nothing is written.
    void tutorialOverAField()
    {
        LgpBuilder lgp;
        lgp.addEntry("md1stin", pcField(1));
        lgp.addEntry("md1_1", pcField(2));
        lgp.addAlias("md1.tut", 1);
        QVERIFY(lgp.writeTo(path("field.lgp")));
        const QByteArray source = readFile(path("field.lgp"));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QCOMPARE(archive->size(), 2);
        TutData *tut = archive->getTut("md1stin");
        QVERIFY(tut);
        tut->setModified(true);
        QCOMPARE(save(*archive, path("saved.lgp")), quint8(5));
        QCOMPARE(readFile(path("field.lgp")), source);
        QVERIFY(!QFile::exists(path("saved.lgp")));

        // The field's own edit still saves; the record sharing its entry reads the new bytes.
        tut->setModified(false);
        QVERIFY(edit(*archive, "md1_1", 1));
        QCOMPARE(save(*archive), quint8(0));
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->size(), 2);
        QCOMPARE(reread->field(1)->getNbTexts(), 1);
    }

    // Entries are told apart by offset, not by name: the second of two fields with one name keeps
    // its edit, and a header name that differs from its table name changes nothing.
    void repeatedNames()
    {
        LgpBuilder lgp;
        lgp.addEntry("same", pcField(1));
        lgp.addEntry("same", packedPcField(2));
        lgp.addEntry("table", "header", packedPcField(3));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        const QByteArray source = readFile(path("field.lgp"));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        Field *second = archive->field(1);
        Field *third = archive->field(2);
        QVERIFY(second && third);
        QCOMPARE(third->getName(), QString("header"));
        second->insertText(0);
        second->setModified(true);
        third->insertText(0);
        third->insertText(0);
        third->setModified(true);
        QCOMPARE(save(*archive), quint8(0));

        const QByteArray result = readFile(path("field.lgp"));
        QCOMPARE(entryData(result, 0), pcField(1));
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(0)->getNbTexts(), 0);
        QCOMPARE(reread->field(1)->getNbTexts(), 1);
        QCOMPARE(reread->field(2)->getNbTexts(), 2);
        QVERIFY(source != result);
    }

    // Every refusal of an LGP save names what it stopped at and why: one field or tutorial file
    // blocks the save of all the others, so the user must be able to find it. Nothing is written and
    // every mark stays.
    void refusalSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field without texts, first tutorial emptied")
            << "emptied" << fieldRefused(QStringLiteral("notexts"), emptiedFirstTutorial);
        QTest::newRow("tutorial file too long")
            << "tutorials"
            << QStringLiteral("Le fichier de tutoriels lat.tut ne peut pas être enregistré :\nses tutoriels sont trop "
                              "longs, sa table ne peut désigner un tutoriel que dans les 65535 premiers octets du "
                              "fichier.\n\nAucun écran n'a été enregistré. Raccourcissez ces tutoriels "
                              "(« Tutoriels/Sons... » d'un écran dont le nom commence par lat), puis enregistrez de "
                              "nouveau.");
        QTest::newRow("two fields of one entry")
            << "shared"
            << QStringLiteral("Les changements de a, a portent sur une même entrée de l'archive : ils ne peuvent pas "
                              "être enregistrés ensemble.\n\nAucun écran n'a été enregistré. Annulez les changements "
                              "de l'un d'eux, puis enregistrez de nouveau.");
        QTest::newRow("tutorial file over a field")
            << "tutorial over field"
            << QStringLiteral("Le fichier de tutoriels md1.tut occupe la même entrée de l'archive que l'écran md1_1 : "
                              "l'enregistrer retirerait cet écran de l'archive.\n\nAucun écran n'a été enregistré. "
                              "Annulez les changements de ces tutoriels, puis enregistrez de nouveau.");
        QTest::newRow("table refused")
            << "table"
            << QStringLiteral("La table des fichiers de l'archive n'est pas acceptée (aucun fichier, plus de 1000, ou "
                              "une table qui recouvre les données) : l'archive ne peut pas être réécrite.\n\nAucun "
                              "écran n'a été enregistré. Les écrans modifiés peuvent encore être exportés un par un "
                              "(« Exporter... »).");
    }
    void refusalSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        LgpBuilder lgp;
        if (kind == "shared") {
            lgp.addEntry("a", packedPcField(1));
            lgp.addEntry("b", pcField(2));
            lgp.addAlias("a", 0);
        } else if (kind == "tutorial over field") {
            lgp.addEntry("md1stin", pcField(1));
            lgp.addEntry("md1_1", pcField(2));
            lgp.addAlias("md1.tut", 1);
        } else if (kind == "table") {
            for (int i = 0; i < 1001; ++i)
                lgp.addEntry("f" + QByteArray::number(i), i < 3 ? pcField(1) : QByteArray());
        } else {
            lgp = sampleLgp(pcField(1));
            lgp.addEntry("notexts", pcFieldWithTutorials());
        }
        const QByteArray source = lgp.build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);

        QList<Field *> edited;
        TutData *tut = nullptr;
        if (kind == "shared") {
            edited << archive->field(0) << archive->field(1);
            QVERIFY(!edited.contains(nullptr));
            for (Field *field : std::as_const(edited))
                field->setModified(true);
        } else if (kind == "tutorial over field") {
            tut = archive->getTut("md1stin");
            QVERIFY(tut);
            tut->setModified(true);
        } else if (kind == "table") {
            edited << edit(*archive, "f1");
        } else {
            // Another field edited as well: it is not saved either.
            edited << edit(*archive, "edited", 1);
            if (kind == "emptied") {
                edited << archive->field(archive->indexOfField("notexts"));
                QVERIFY(emptyFirstTutorial(*archive, edited.last()));
            } else {
                tut = archive->getTut("later");
                QVERIFY(tut);
                tut->setData(0, "AKAO" + QByteArray(0xFFFF, '\x01'));
            }
        }
        QVERIFY(!edited.contains(nullptr));

        for (const QString &target : {QString(), path("saved.lgp")}) {
            QCOMPARE(int(save(*archive, target)), 5);
            QCOMPARE(archive->errorString(), expected);
            QCOMPARE(readFile(path("field.lgp")), source);
            QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
            for (Field *field : std::as_const(edited))
                QVERIFY(field->isModified());
            if (tut)
                QVERIFY(tut->isModified());
        }
    }

    // A failure at one field (its entry gone since the archive was read) names that field.
    // A refusal names what it stopped at: here the edited field, whose entry another program took
    // out of the archive.
    void failureNamesTheField()
    {
        LgpBuilder lgp = sampleLgp(pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", 1));
        LgpBuilder without;
        without.addEntry("first", pcField(2));
        without.addEntry("later", pcField(3));
        QVERIFY(without.writeTo(path("field.lgp")));
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(archive->errorString(), SaveMessages::goneWhenSaved(QStringLiteral("l'écran edited"), path("field.lgp")));
        // A later save that succeeds has nothing to tell.
        QVERIFY(lgp.writeTo(path("field.lgp")));
        QCOMPARE(save(*archive), quint8(0));
        QCOMPARE(archive->errorString(), QString());
    }

    void refusedAndUntouched_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("signalled");
        {
            LgpBuilder lgp;
            for (int i = 0; i < 1001; ++i)
                lgp.addEntry("f" + QByteArray::number(i), i < 3 ? pcField(1) : QByteArray());
            QTest::newRow("1001 records") << lgp.build() << 5 << false;
        }
        {
            LgpBuilder lgp = sampleLgp(pcField(1));
            lgp.addRawRecord("inside", 30);
            QTest::newRow("offset inside the table") << lgp.build() << 5 << false;
        }
        {
            LgpBuilder lgp = sampleLgp(pcField(1));
            lgp.setEntryOrder({First, Edited, Later, Maplist, LaterTut});
            QByteArray bytes = lgp.build();
            // The last entry claims more data than the file holds.
            FieldFileBuilder::setU32(bytes, int(lgp.offsetOf(LaterTut)) + 20, 5000);
            QTest::newRow("entry past the end") << bytes << 5 << false;
        }
    }
    void refusedAndUntouched()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, code);
        QFETCH(bool, signalled);
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        Field *field = archive->field(1);
        QVERIFY(field);
        field->insertText(0);
        field->setModified(true);
        const quint32 position = archive->field(2, false)->getPosition();
        QSignalSpy maximum(archive.get(), &FieldArchive::nbFilesChanged);
        QCOMPARE(int(save(*archive)), code);
        QCOMPARE(maximum.isEmpty(), !signalled);
        QCOMPARE(readFile(path("field.lgp")), source);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QCOMPARE(archive->field(2, false)->getPosition(), position);
        QVERIFY(field->isModified());
    }

    // The file changed on disk after the field was read: its entry no longer holds a field file,
    // which is a change since it was opened like any other.
    void changedOnDisk()
    {
        LgpBuilder lgp = sampleLgp(pcField(1));
        QVERIFY(lgp.writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", 1));
        QByteArray changed = lgp.build();
        FieldFileBuilder::setU32(changed, int(lgp.dataOffsetOf(Edited)), 1);
        QVERIFY(writeFile(path("field.lgp"), changed));
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(archive->errorString(), SaveMessages::entryChanged(QStringLiteral("edited"), path("field.lgp")));
        QCOMPARE(readFile(path("field.lgp")), changed);

        // Its entry gone altogether: the edit has nowhere to go and is not dropped.
        LgpBuilder without;
        without.addEntry("first", pcField(2));
        QVERIFY(without.writeTo(path("field.lgp")));
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(readFile(path("field.lgp")), without.build());
    }

    // An edited field's entry that holds other bytes since the field was read (the archive written
    // anew by another program, its layout the same) is not rebuilt, in place or under another name:
    // its scripts would go onto the other bytes' sections. Refused, nothing written, marks kept.
    void lgpEntryChangedSinceOpened_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("in place") << QString();
        QTest::newRow("other name") << "copy.lgp";
    }
    void lgpEntryChangedSinceOpened()
    {
        QFETCH(QString, target);
        const QByteArray read = pcField(1, "background as read");
        QVERIFY(sampleLgp(read).writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        Field *field = edit(*archive, "edited", 2);
        QVERIFY(field);
        TutData *tut = archive->getTut("lat");
        tut->setData(1, "changed");
        const quint32 position = archive->field(2, false)->getPosition();
        const QByteArray changed = sampleLgp(pcField(1, "background changed")).build();
        QCOMPARE(changed.size(), sampleLgp(read).build().size());
        QVERIFY(writeFile(path("field.lgp"), changed));

        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(5));
        // The tutorials edited too are in no export.
        QCOMPARE(archive->errorString(),
                 QStringLiteral("L'entrée de l'écran edited dans l'archive %1 a changé depuis son ouverture : un "
                                "autre programme y a écrit d'autres octets, et l'écran n'est jamais reconstruit que "
                                "sur ceux qu'il a lus.\n\nAucun écran n'a été enregistré. Exportez l'écran "
                                "(« Exporter... ») pour garder ses changements, ou rouvrez l'archive pour repartir de "
                                "ce qu'elle contient maintenant. L'export de l'écran edited garde ses changements, "
                                "mais aucun export ne garde ceux des tutoriels de lat.tut : ils seront perdus si "
                                "l'archive est fermée ou rouverte.")
                     .arg(path("field.lgp")));
        QCOMPARE(readFile(path("field.lgp")), changed);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
        QVERIFY(tut->isModified());
        QCOMPARE(archive->field(2, false)->getPosition(), position);
        // The field's sections are still those it was read with.
        QCOMPARE(archive->getFieldData(field, false), read);
    }

    // An entry that the user did not edit, open or not, goes into the saved archive as the archive
    // holds it now, changed since it was read or not.
    void lgpUneditedEntryChangedIsCarriedOver()
    {
        QVERIFY(sampleLgp(pcField(1), pcField(2, "first as read")).writeTo(path("field.lgp")));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(archive->field(archive->indexOfField("first")));
        QVERIFY(edit(*archive, "edited", 2));
        const QByteArray first = pcField(2, "first changed");
        const LgpBuilder changed = sampleLgp(pcField(1), first);
        QVERIFY(changed.writeTo(path("field.lgp")));

        QCOMPARE(save(*archive), quint8(0));
        const QByteArray result = readFile(path("field.lgp"));
        QCOMPARE(entryData(result, First), first);
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(reread->indexOfField("edited"))->getNbTexts(), 2);
    }

    void progress()
    {
        const QByteArray source = sampleLgp(pcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited"));
        QSignalSpy maximum(archive.get(), &FieldArchive::nbFilesChanged);
        QSignalSpy values(archive.get(), &FieldArchive::progress);
        QCOMPARE(save(*archive), quint8(0));
        QCOMPARE(maximum.size(), 1);
        QCOMPARE(maximum.at(0).at(0).toInt(), 7);
        QList<int> got;
        for (const QList<QVariant> &args : std::as_const(values))
            got << args.at(0).toInt();
        QCOMPARE(got, QList<int>({0, 1, 2, 3, 4, 5, 7}));
    }

    // Each failure names the file (or the folder that could not take the new file) and says why.
    void failureLeavesEverything_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("place"); // the folder or file named, under the test's folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing/saved.lgp" << 2 << "missing/"
                                        << "No such file or directory";
        QTest::newRow("parent is a file") << "plain/saved.lgp" << 2 << "plain/"
                                          << "Not a directory";
        QTest::newRow("folder as target") << "folder" << 4 << "folder" << notPlain;
#ifdef Q_OS_UNIX
        QTest::newRow("device as target") << "/dev/full" << 4 << "/dev/full" << notPlain;
#endif
    }
    void failureLeavesEverything()
    {
        QFETCH(QString, target);
        QFETCH(int, code);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QVERIFY(writeFile(path("plain"), "a regular file"));
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        const QByteArray source = sampleLgp(packedPcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        Field *field = edit(*archive, "edited", 5);
        QVERIFY(field);
        TutData *tut = archive->getTut("lat");
        tut->setData(1, "changed");
        const quint32 position = archive->field(2, false)->getPosition();

        QCOMPARE(int(save(*archive, target.startsWith('/') ? target : path(target))), code);
        // No new file could be made there: nothing was cut short.
        QVERIFY(!archive->writeCutShort());
        const QString named = place.startsWith('/') ? place : path(place);
        QCOMPARE(archive->errorString(),
                 named.endsWith('/') ? folderFailure(named.chopped(1), reason) : fileFailure(named, reason));
        QCOMPARE(readFile(path("field.lgp")), source);
        QCOMPARE(entries(m_dir->path()), QStringList({"field.lgp", "folder", "plain"}));
        QVERIFY(entries(path("folder")).isEmpty());
        QCOMPARE(readFile(path("plain")), QByteArray("a regular file"));
        QVERIFY(tut->isModified());
        QVERIFY(field->isModified());
        QCOMPARE(archive->field(2, false)->getPosition(), position);
        // Nothing was lost: the same save succeeds once the target is fine.
        QCOMPARE(save(*archive), quint8(0));
        auto reread = listed(path("field.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(1)->getNbTexts(), 5);
        QCOMPARE(reread->getTut("lat")->data(1), QByteArray("changed"));
    }

#ifdef Q_OS_LINUX
    // A write cut short (here by the file-size limit) leaves the archive as it was.
    void writeCutShort()
    {
        QByteArray noise(6000, Qt::Uninitialized);
        QRandomGenerator random(42);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        const QByteArray source = sampleLgp(packedPcField(1, noise)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        Field *field = edit(*archive, "edited", 2);
        QVERIFY(field);
        const quint32 position = archive->field(2, false)->getPosition();

        QVERIFY(source.size() > 6000);
        FileSizeLimit limit(source.size() / 2);
        QVERIFY(limit.isSet());
        const quint8 code = archive->save();
        limit.restore();
        archive->close();

        QCOMPARE(code, quint8(2));
        QVERIFY(archive->writeCutShort());
        QCOMPARE(archive->errorString(), fileFailure(path("field.lgp"), "File too large"));
        QCOMPARE(readFile(path("field.lgp")), source);
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QCOMPARE(archive->field(2, false)->getPosition(), position);
    }
#endif

#ifdef Q_OS_LINUX
    // writeCutShort() tells of the last save alone: a save whose new file could not be made says so
    // after one that was cut short by a full disk (here the file-size limit), and the other way round.
    void writeCutShortTellsTheLastSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cutShortFirst");
        for (const char *kind : {"lgp", "dat", "folder"}) {
            QTest::addRow("%s, cut short, then not made", kind) << kind << true;
            QTest::addRow("%s, not made, then cut short", kind) << kind << false;
        }
    }
    void writeCutShortTellsTheLastSave()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cutShortFirst);
        QString file;
        Field *field = nullptr;
        auto archive = openEdited(kind, file, field);
        QVERIFY(archive);
        const QByteArray before = readFile(file);
        const bool folder = kind == QLatin1String("folder");
        // Cut short: in a folder in place, else under another name. Not made: into a folder that is
        // not there (in a folder, the field's own file written while the folder is gone).
        const QString copy =
            path(kind == QLatin1String("lgp") ? QStringLiteral("copy.lgp") : QStringLiteral("COPY.DAT"));
        const auto cutShort = [&] {
            FileSizeLimit limit(before.size());
            return limit.isSet() ? save(*archive, folder ? QString() : copy) : quint8(0);
        };
        const auto notMade = [&] {
            if (!folder)
                return save(*archive, path("missing/") + QFileInfo(copy).fileName());
            if (!QFile::rename(m_dir->path(), m_dir->path() + QStringLiteral(".away")))
                return quint8(0);
            const quint8 code = archive->replaceDatFile(field, QByteArray(8, 'n'));
            QFile::rename(m_dir->path() + QStringLiteral(".away"), m_dir->path());
            return code;
        };
        for (const bool cut : {cutShortFirst, !cutShortFirst}) {
            QCOMPARE(cut ? cutShort() : notMade(), quint8(2));
            QCOMPARE(archive->writeCutShort(), cut);
        }
        QCOMPARE(readFile(file), before);
        QVERIFY(field->isModified());
    }

    // A new file written whole that cannot be renamed over its target (a file mounted there) fails
    // as a file that could not be replaced (4), not as a write cut short, and says why; nothing is
    // written and the marks stay.
    void renameRefusedIsNoWriteCutShort_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target"); // of a save-as, under the test's folder; null in place
        QTest::addColumn<bool>("replaceDatFile");
        QTest::newRow("lgp") << "lgp" << QString() << false;
        QTest::newRow("lgp save-as") << "lgp"
                                     << "copy.lgp" << false;
        QTest::newRow("dat") << "dat" << QString() << false;
        QTest::newRow("dat save-as") << "dat"
                                     << "COPY.DAT" << false;
        QTest::newRow("folder") << "folder" << QString() << false;
        QTest::newRow("folder, own file written") << "folder" << QString() << true;
    }
    void renameRefusedIsNoWriteCutShort()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(bool, replaceDatFile);
        QString file;
        Field *field = nullptr;
        auto archive = openEdited(kind, file, field);
        QVERIFY(archive);
        const QByteArray before = readFile(file);
        // A copy of what is there mounted on the file replaced: it reads the same, and no rename
        // may take its place.
        const QString replaced = target.isNull() ? file : path(target);
        if (!target.isNull())
            QVERIFY(writeFile(replaced, "older"));
        const QByteArray replacedBytes = readFile(replaced);
        QVERIFY(QDir(m_dir->path()).mkdir("away"));
        QVERIFY(writeFile(path("away/mounted"), replacedBytes));
        BindMount mount(path("away/mounted"), replaced);
        if (!mount.isMounted())
            QSKIP("This process may not mount a file.");
        const QStringList files = entries(m_dir->path());

        const quint8 code = replaceDatFile ? archive->replaceDatFile(field, archive->getFieldData(field, false))
                                           : save(*archive, target.isNull() ? QString() : replaced);
        QCOMPARE(code, quint8(4));
        QVERIFY(!archive->writeCutShort());
        const QString reason = QStringLiteral("Device or resource busy");
        QString expected;
        if (replaceDatFile)
            expected = QStringLiteral("Fichier : %1\nRaison : %2").arg(replaced, reason);
        else if (kind != QLatin1String("lgp") && target.isNull())
            expected = QStringLiteral("Le fichier %1 de l'écran FLD n'a pas pu être remplacé.\nRaison : %2\n")
                           .arg(replaced, reason) +
                       nothingSaved;
        else
            expected = fileFailure(replaced, reason);
        QCOMPARE(archive->errorString(), expected);
        QCOMPARE(readFile(file), before);
        QCOMPARE(readFile(replaced), replacedBytes);
        QCOMPARE(entries(m_dir->path()), files);
        QVERIFY(field->isModified());
    }
#endif

    // The file a save reads the fields from is gone, or is no file any more: the save says which
    // file and why, and writes nothing.
    void sourceUnreadableSaysWhy_data()
    {
        QTest::addColumn<bool>("lgp");
        QTest::addColumn<QString>("target"); // null: in place
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<QString>("reason");
        QTest::newRow("lgp, in place") << true << QString() << false << "No such file or directory";
        QTest::newRow("lgp, other name") << true << "saved.lgp" << false << "No such file or directory";
        QTest::newRow("lgp, a folder in its place") << true << QString() << true << "file to open is a directory";
        QTest::newRow("dat, in place") << false << QString() << false << "No such file or directory";
        QTest::newRow("dat, other name") << false << "saved.dat" << false << "No such file or directory";
    }
    void sourceUnreadableSaysWhy()
    {
        QFETCH(bool, lgp);
        QFETCH(QString, target);
        QFETCH(bool, folderInItsPlace);
        QFETCH(QString, reason);
        const QString own = path(lgp ? "field.lgp" : "md1stin.dat");
        QVERIFY(writeFile(own, lgp ? sampleLgp(pcField(1)).build() : datField(1)));
        auto archive = listed(own);
        QVERIFY(archive);
        Field *field = edit(*archive, lgp ? "edited" : "md1stin", 1);
        QVERIFY(field);
        QVERIFY(QFile::remove(own));
        if (folderInItsPlace)
            QVERIFY(QDir(m_dir->path()).mkdir(QFileInfo(own).fileName()));

        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(1));
        // A single DAT file saved in place goes the way of a folder's fields: its field is named.
        QCOMPARE(archive->errorString(),
                 !lgp && target.isNull() ? fieldFailure("md1stin", own, reason) : fileFailure(own, reason));
        QCOMPARE(entries(m_dir->path()), folderInItsPlace ? QStringList{QFileInfo(own).fileName()} : QStringList());
        QVERIFY(field->isModified());
    }

    // The archive cut short on disk while the save copies it: the save names the archive and says
    // why, leaves no new file and keeps the marks.
    void sourceCutDuringTheSaveSaysWhy()
    {
        const QString own = path("field.lgp");
        // Larger than what a read brings in at once, so that what follows the edited field is read
        // once the archive is cut.
        LgpBuilder lgp = sampleLgp(pcField(1));
        lgp.addEntry("large", QByteArray(1 << 20, '\x05'));
        QVERIFY(writeFile(own, lgp.build()));
        auto archive = listed(own);
        QVERIFY(archive);
        Field *field = edit(*archive, "edited", 1);
        QVERIFY(field);
        bool cut = false;
        connect(archive.get(), &FieldArchive::progress, this, [&] {
            if (!cut)
                cut = QFile::resize(own, 200);
        });
        QCOMPARE(save(*archive), quint8(3));
        QVERIFY(cut);
        QCOMPARE(archive->errorString(),
                 fileFailure(own, "l'archive a changé sur le disque pendant l'enregistrement : elle est plus courte "
                                  "que sa table ne l'indique"));
        QCOMPARE(entries(m_dir->path()), QStringList{"field.lgp"});
        QVERIFY(field->isModified());
    }

    // A file whose mode forbids writing is not replaced by a save, in place or under another name,
    // although the folder would let the rename through (and root may write anything): the save says
    // which file and that it is read-only, and writes nothing. In a folder, no other field is
    // written either. Once the file may be written, the same save succeeds.
    void readOnlyFileIsNotReplaced_data()
    {
        QTest::addColumn<QString>("source");   // "lgp", "dat" or "folder"
        QTest::addColumn<QString>("target");   // null: in place
        QTest::addColumn<QString>("readOnly"); // the file made read-only
        QTest::addColumn<QString>("link");     // a link to it, the name saved to
        QTest::newRow("lgp, in place") << "lgp" << QString() << "field.lgp" << QString();
        QTest::newRow("lgp, other name") << "lgp"
                                         << "saved.lgp"
                                         << "saved.lgp" << QString();
#ifdef Q_OS_UNIX
        QTest::newRow("lgp, other name through a link") << "lgp"
                                                        << "link.lgp"
                                                        << "saved.lgp"
                                                        << "link.lgp";
#endif
        QTest::newRow("dat, in place") << "dat" << QString() << "md1stin.dat" << QString();
        QTest::newRow("dat, other name") << "dat"
                                         << "saved.dat"
                                         << "saved.dat" << QString();
        QTest::newRow("folder, the second of two edited fields") << "folder" << QString() << "SECOND.DAT" << QString();
    }
    void readOnlyFileIsNotReplaced()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, readOnly);
        QFETCH(QString, link);
        QString opened;
        if (source == "lgp") {
            opened = path("field.lgp");
            QVERIFY(writeFile(opened, sampleLgp(pcField(1)).build()));
        } else if (source == "dat") {
            opened = path("md1stin.dat");
            QVERIFY(writeFile(opened, datField(1)));
        } else {
            opened = m_dir->path();
            QVERIFY(writeFile(path("FIRST.DAT"), datField(1)));
            QVERIFY(writeFile(path("SECOND.DAT"), datField(2)));
        }
        if (!QFileInfo::exists(path(readOnly)))
            QVERIFY(writeFile(path(readOnly), "kept"));
#ifdef Q_OS_UNIX
        if (!link.isEmpty())
            QVERIFY(QFile::link(path(readOnly), path(link)));
#endif
        QVERIFY(QFile::setPermissions(path(readOnly), readable));
        QMap<QString, QByteArray> before;
        for (const QString &name : entries(m_dir->path()))
            before.insert(name, readFile(path(name)));

        auto archive = listed(opened, source == "folder");
        QVERIFY(archive);
        QList<Field *> fields;
        if (source == "lgp")
            fields << edit(*archive, "edited", 1);
        else if (source == "dat")
            fields << edit(*archive, "md1stin", 1);
        else
            fields << edit(*archive, "FIRST", 1) << edit(*archive, "SECOND", 1);
        QVERIFY(!fields.contains(nullptr));
        const QString saved = target.isNull() ? QString() : path(target);

        QCOMPARE(save(*archive, saved), quint8(4));
        // A DAT file saved in place, as a folder's fields, is told by its field.
        const QString field = source == "folder" ? "SECOND" : "md1stin";
        QCOMPARE(archive->errorString(), source == "lgp" || !target.isNull()
                                             ? fileFailure(path(readOnly), ::readOnly)
                                             : fieldFailure(field, path(readOnly), ::readOnly));
        QCOMPARE(entries(m_dir->path()), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(readFile(path(it.key())), it.value());
        for (Field *field : std::as_const(fields))
            QVERIFY(field->isModified());

        QVERIFY(QFile::setPermissions(path(readOnly), readable | QFileDevice::WriteOwner | QFileDevice::WriteUser));
        QCOMPARE(save(*archive, saved), quint8(0));
        QVERIFY(readFile(path(readOnly)) != before.value(readOnly));
    }

#ifdef Q_OS_LINUX
    // Run as a user whom rights do stop: a folder save finds, before it renames any file, every one
    // that it may not replace (in a folder that lets only a file's owner replace it, another user's
    // file; a file the user may not write), so that none is written; a folder that takes no new file
    // is named with the system's reason.
    void folderRightsAsAnotherUser_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("secondMode"); // SECOND.DAT stays root's; -1: not edited
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sticky folder, another user's file writable for all")
            << 01777 << 0666 << 4 << "SECOND"
            << "le dossier ne laisse remplacer un fichier que par son propriétaire, et ce fichier appartient à un "
               "autre utilisateur";
        QTest::newRow("another user's file, writable for its owner")
            << 0777 << 0644 << 4 << "SECOND"
            << "le fichier est en lecture seule pour vous : ses droits ne vous permettent pas de l'écrire";
        QTest::newRow("folder that takes no new file") << 0755 << -1 << 2 << "FIRST"
                                                       << "Permission denied";
    }
    void folderRightsAsAnotherUser()
    {
        QFETCH(int, folderMode);
        QFETCH(int, secondMode);
        QFETCH(int, code);
        QFETCH(QString, field);
        QFETCH(QString, reason);
        QString missing;
        if (!OtherUser::available(&missing))
            QSKIP(qPrintable(missing));
        const QString folder = path("field");
        QVERIFY(QDir(m_dir->path()).mkdir("field"));
        QVERIFY(setMode(m_dir->path(), 0755));
        QVERIFY(writeFile(folder + "/FIRST.DAT", datField(1)));
        QVERIFY(writeFile(folder + "/SECOND.DAT", datField(2)));
        QVERIFY(OtherUser::give(folder + "/FIRST.DAT"));
        QVERIFY(setMode(folder + "/SECOND.DAT", mode_t(secondMode < 0 ? 0644 : secondMode)));
        QVERIFY(setMode(folder, mode_t(folderMode)));

        const std::optional<QByteArray> said = OtherUser::run([&] {
            auto archive = listed(folder, true);
            if (!archive || !edit(*archive, "FIRST", 1) || (secondMode >= 0 && !edit(*archive, "SECOND", 1)))
                return QByteArray("not edited");
            const quint8 saved = save(*archive);
            return QByteArray::number(saved) + '\n' + archive->errorString().toUtf8();
        });
        QVERIFY(said);
        QCOMPARE(QString::fromUtf8(*said),
                 QString::number(code) + '\n' + fieldFailure(field, folder + "/" + field + ".DAT", reason));
        QCOMPARE(readFile(folder + "/FIRST.DAT"), datField(1));
        QCOMPARE(readFile(folder + "/SECOND.DAT"), datField(2));
        QCOMPARE(entries(folder), QStringList({"FIRST.DAT", "SECOND.DAT"}));
    }
#endif

    void replacesExistingTarget()
    {
        const QByteArray source = sampleLgp(pcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
        QVERIFY(writeFile(path("saved.lgp"), "an older file"));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", 1));
        QCOMPARE(save(*archive, path("saved.lgp")), quint8(0));
        QCOMPARE(readFile(path("field.lgp")), source);
        auto reread = listed(path("saved.lgp"));
        QVERIFY(reread);
        QCOMPARE(reread->field(1)->getNbTexts(), 1);
    }

    // The archive's own file under another spelling (or through a symbolic link) is a save in place:
    // the positions follow the new layout.
    void inPlaceByIdentity_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("dot segment") << "./field.lgp";
        QTest::newRow("parent segment") << "sub/../field.lgp";
#ifdef Q_OS_UNIX
        QTest::newRow("symbolic link") << "link.lgp";
#endif
    }
    void inPlaceByIdentity()
    {
        QFETCH(QString, spelling);
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
        const QByteArray source = sampleLgp(packedPcField(1)).build();
        QVERIFY(writeFile(path("field.lgp"), source));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(path("field.lgp"), path("link.lgp")));
#endif
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited", 8));
        const quint32 position = archive->field(2, false)->getPosition();
        QCOMPARE(save(*archive, m_dir->path() + "/" + spelling), quint8(0));
        const QByteArray result = readFile(path("field.lgp"));
        QVERIFY(result != source);
        QCOMPARE(archive->field(2, false)->getPosition(), tocOffset(result, Later));
        QVERIFY(archive->field(2, false)->getPosition() != position);
        QVERIFY(archive->field(2));
#ifdef Q_OS_UNIX
        QVERIFY(QFileInfo(path("link.lgp")).isSymLink());
#endif
    }

#ifdef Q_OS_UNIX
    // Another name of the archive's file (a hard link) is another file: the save goes there, as new
    // bytes under that name, and the file the archive was opened on keeps its old ones. The archive
    // goes on with the file written, as after any save under another name; the fields read from it.
    void hardLinkTakesTheSave_data()
    {
        QTest::addColumn<bool>("lgp");
        QTest::newRow("lgp archive") << true;
        QTest::newRow("single DAT file") << false;
    }
    void hardLinkTakesTheSave()
    {
        QFETCH(bool, lgp);
        const QString own = path(lgp ? "field.lgp" : "md1stin.dat");
        const QString other = path(lgp ? "hard.lgp" : "hard.dat");
        const QByteArray source = lgp ? sampleLgp(packedPcField(1)).build() : datField(1);
        QVERIFY(writeFile(own, source));
        QVERIFY(hardLink(own, other));
        auto archive = listed(own);
        QVERIFY(archive);
        Field *field = edit(*archive, lgp ? "edited" : "md1stin", 8);
        QVERIFY(field);
        QCOMPARE(save(*archive, other), quint8(0));
        QCOMPARE(readFile(own), source);
        QVERIFY(readFile(other) != source);
        QCOMPARE(archive->path(), other);
        auto reread = listed(other);
        QVERIFY(reread);
        QCOMPARE(reread->field(lgp ? 1 : 0)->getNbTexts(), 8);
        if (lgp) {
            // Fields not read yet come from where they lie in the new file.
            QCOMPARE(archive->field(2, false)->getPosition(), tocOffset(readFile(other), Later));
            QVERIFY(archive->field(2));
        }
    }
#endif

    void busyRefusesReentry()
    {
        QVERIFY(writeFile(path("field.lgp"), sampleLgp(pcField(1)).build()));
        auto archive = listed(path("field.lgp"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "edited"));
        int nestedSave = -1;
        int nestedOpen = -1;
        QTimer::singleShot(0, archive.get(), [&]() {
            QList<FieldListRow> rows;
            nestedOpen = archive->open(rows);
            nestedSave = archive->save();
            archive->close();
        });
        QCOMPARE(save(*archive), quint8(0));
        QCOMPARE(nestedSave, 1);
        QCOMPARE(nestedOpen, 1);
        QCOMPARE(archive->size(), 3);
    }

    void discOrNothing()
    {
        FieldArchive none;
        QCOMPARE(none.save(), quint8(6));
        FieldArchive disc(path("missing.iso"), false);
        QCOMPARE(disc.save(), quint8(6));
    }

    // ---- PlayStation ----

    void folderNothingModified()
    {
        QVERIFY(writeFile(path("A.DAT"), datField(1)));
        QVERIFY(writeFile(path("b.dat"), datField(2)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        QVERIFY(archive->field(0) && archive->field(1));
        const QDateTime before = QFileInfo(path("A.DAT")).lastModified();
        QSignalSpy maximum(archive.get(), &FieldArchive::nbFilesChanged);
        QSignalSpy values(archive.get(), &FieldArchive::progress);
        QCOMPARE(save(*archive), quint8(0));
        QCOMPARE(maximum.size(), 1);
        QCOMPARE(maximum.at(0).at(0).toInt(), 2);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(1).at(0).toInt(), 1);
        QCOMPARE(readFile(path("A.DAT")), datField(1));
        QCOMPARE(readFile(path("b.dat")), datField(2));
        QCOMPARE(QFileInfo(path("A.DAT")).lastModified(), before);
    }

    void folderModified()
    {
        QVERIFY(writeFile(path("md1stin.dat"), datField(1)));
        QVERIFY(writeFile(path("OTHER.DAT"), datField(2)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        QVERIFY(edit(*archive, "md1stin", 2));
        QCOMPARE(save(*archive), quint8(0));
        // Rewritten under its own name, whatever its case; the other file is left alone.
        QCOMPARE(entries(m_dir->path()), QStringList({"OTHER.DAT", "md1stin.dat"}));
        QVERIFY(readFile(path("md1stin.dat")) != datField(1));
        QCOMPARE(readFile(path("OTHER.DAT")), datField(2));
        auto reread = listed(m_dir->path(), true);
        QVERIFY(reread);
        QCOMPARE(reread->field(reread->indexOfField("md1stin"))->getNbTexts(), 2);
    }

    void folderFailures()
    {
        QVERIFY(writeFile(path("A.DAT"), datField(1)));
        QVERIFY(writeFile(path("B.DAT"), datField(2)));
        QVERIFY(writeFile(path("C.DAT"), datField(3)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        QList<Field *> fields;
        for (const char *name : {"A", "B", "C"})
            fields << edit(*archive, name, 1);
        QVERIFY(!fields.contains(nullptr));

        // A DAT file damaged since it was read is not decoded nor replaced: it changed since.
        QVERIFY(writeFile(path("B.DAT"), datField(2) + "x"));
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(readFile(path("B.DAT")), datField(2) + "x");
        QVERIFY(writeFile(path("B.DAT"), datField(2)));

        // One that is gone can't be read: nothing is marked saved.
        QVERIFY(QFile::remove(path("C.DAT")));
        TutData *tut = fields.at(2)->getTut();
        tut->setModified(true);
        QCOMPARE(save(*archive), quint8(1));
        QVERIFY(tut->isModified());
        QCOMPARE(entries(m_dir->path()), QStringList({"A.DAT", "B.DAT"}));
    }

    // Every edited field of a folder is checked before any file is written: one that is refused,
    // gone or damaged, even the last, leaves every file and every mark as they were, and is named.
    void folderFailureWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << "refused" << 5 << fieldRefused(QStringLiteral("THIRD"), emptiedFirstTutorial);
        QTest::newRow("gone") << "gone" << 1
                              << QStringLiteral(
                                     "Écran concerné : THIRD (%1)\nRaison : No such file or directory\nAucun "
                                     "écran n'a été enregistré.");
        // FIRST and SECOND edited as well: all of them are to be exported.
        QTest::newRow("damaged") << "damaged" << 5
                                 << SaveMessages::fileChanged(QStringLiteral("%1"), true, QStringLiteral("THIRD"),
                                                              SaveMessages::FileChange::Lengthened, true);
    }
    void folderFailureWritesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QVERIFY(writeFile(path("FIRST.DAT"), datField(1)));
        QVERIFY(writeFile(path("SECOND.DAT"), datField(2)));
        QVERIFY(writeFile(path("THIRD.DAT"), datFieldWithTutorials()));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        QList<Field *> fields;
        for (const char *name : {"FIRST", "SECOND"})
            fields << edit(*archive, name, 1);
        fields << archive->field(archive->indexOfField("THIRD"));
        QVERIFY(!fields.contains(nullptr));
        TutData *firstTut = fields.first()->getTut();
        firstTut->setModified(true);
        QCOMPARE(fields.last()->getName(), QStringLiteral("THIRD"));
        if (kind == "refused") {
            QVERIFY(emptyFirstTutorial(*archive, fields.last()));
        } else {
            fields.last()->setModified(true);
            if (kind == "gone")
                QVERIFY(QFile::remove(path("THIRD.DAT")));
            else
                QVERIFY(writeFile(path("THIRD.DAT"), datFieldWithTutorials() + "x"));
        }
        const QByteArray third = readFile(path("THIRD.DAT"));

        QCOMPARE(int(save(*archive)), code);
        QCOMPARE(archive->errorString(), expected.contains("%1") ? expected.arg(path("THIRD.DAT")) : expected);
        QCOMPARE(readFile(path("FIRST.DAT")), datField(1));
        QCOMPARE(readFile(path("SECOND.DAT")), datField(2));
        QCOMPARE(readFile(path("THIRD.DAT")), third);
        QCOMPARE(entries(m_dir->path()).size(), kind == "gone" ? 2 : 3);
        for (Field *field : std::as_const(fields))
            QVERIFY(field->isModified());
        QVERIFY(firstTut->isModified());
    }

    // A file that can no longer be replaced once the others were (here turned into a folder as the
    // first file takes its place): the fields written are saved, the others keep their marks, and
    // the user is told which are which.
    void folderFailingMidwaySavesWhatWasWritten()
    {
        QVERIFY(writeFile(path("FIRST.DAT"), datField(1)));
        QVERIFY(writeFile(path("SECOND.DAT"), datField(2)));
        QVERIFY(writeFile(path("THIRD.DAT"), datField(3)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        QList<Field *> fields;
        for (const char *name : {"FIRST", "SECOND", "THIRD"})
            fields << edit(*archive, name, 1);
        QVERIFY(!fields.contains(nullptr));
        TutData *firstTut = fields.first()->getTut();
        firstTut->setModified(true);
        connect(archive.get(), &FieldArchive::progress, this, [this](int value) {
            if (value == 0 && QFile::remove(path("SECOND.DAT")))
                QDir(m_dir->path()).mkdir("SECOND.DAT");
        });

        QCOMPARE(save(*archive), quint8(4));
        QCOMPARE(archive->errorString(),
                 QStringLiteral("Le fichier %1 de l'écran SECOND n'a pas pu être remplacé.\nRaison : ce n'est pas un "
                                "fichier ordinaire\nÉcrans enregistrés : FIRST. Les autres écrans modifiés ne l'ont "
                                "pas été.")
                     .arg(path("SECOND.DAT")));
        QVERIFY(readFile(path("FIRST.DAT")) != datField(1));
        QVERIFY(!fields.at(0)->isModified());
        QVERIFY(!firstTut->isModified());
        QVERIFY(fields.at(1)->isModified());
        QVERIFY(fields.at(2)->isModified());
        QCOMPARE(readFile(path("THIRD.DAT")), datField(3));
        QCOMPARE(entries(m_dir->path()), QStringList({"FIRST.DAT", "SECOND.DAT", "THIRD.DAT"}));
        auto reread = listed(m_dir->path(), true);
        QVERIFY(reread);
        QCOMPARE(reread->field(reread->indexOfField("FIRST"))->getNbTexts(), 1);
    }

    // A single DAT file refused by its format says why, and is left as it was.
    void singleDatRefusalSaysWhy_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("in place") << QString();
        QTest::newRow("other name") << "other.dat";
    }
    void singleDatRefusalSaysWhy()
    {
        QFETCH(QString, target);
        QVERIFY(writeFile(path("notexts.dat"), datFieldWithTutorials()));
        auto archive = listed(path("notexts.dat"));
        QVERIFY(archive);
        Field *field = archive->field(0);
        QVERIFY(emptyFirstTutorial(*archive, field));
        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(5));
        QCOMPARE(archive->errorString(), fieldRefused(QStringLiteral("notexts"), emptiedFirstTutorial));
        QCOMPARE(readFile(path("notexts.dat")), datFieldWithTutorials());
        QCOMPARE(entries(m_dir->path()), QStringList{"notexts.dat"});
        QVERIFY(field->isModified());
    }

#ifdef Q_OS_UNIX
    // An edited field's DAT file that another program wrote other bytes into since the field was
    // read, however it did (over the file in place; as a new file under its name, which may get the
    // same inode back; of the same size and time even), is not rebuilt: the edited scripts would go
    // onto another field's sections. The save is refused, says why and what to do, writes nothing,
    // and every mark stays.
    void fileChangedSinceOpened_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("target"); // of a single DAT file's save, null in place
        for (const bool folder : {true, false}) {
            const char *source = folder ? "folder" : "single DAT";
            QTest::addRow("%s, written over in place", source) << folder << "in place" << QString();
            QTest::addRow("%s, removed and made again", source) << folder << "made again" << QString();
            QTest::addRow("%s, same size and time", source) << folder << "time set back" << QString();
        }
        QTest::newRow("single DAT, written over, saved under another name") << false << "in place"
                                                                            << "OUT.DAT";
    }
    void fileChangedSinceOpened()
    {
        QFETCH(bool, folder);
        QFETCH(QString, change);
        QFETCH(QString, target);
        const QByteArray read = datField(1, "walkmesh of FLD1");
        const QByteArray other = datField(1, "walkmesh of FLD4");
        QCOMPARE(other.size(), read.size());
        const QString file = path("FLD1.DAT");
        QVERIFY(writeFile(file, read));
        QVERIFY(writeFile(path("FLD4.DAT"), other));
        auto archive = listed(folder ? m_dir->path() : file, folder);
        QVERIFY(archive);
        Field *field = edit(*archive, "FLD1", 2);
        QVERIFY(field);
        TutData *tut = field->getTut();
        tut->setModified(true);
        // In a folder another edited field, whose file is as it was read, is not written either.
        Field *untouched = folder ? edit(*archive, "FLD4", 1) : nullptr;
        QVERIFY(!folder || untouched);

        const FileEntry before = FileEntry::at(file);
        const QDateTime time = QFileInfo(file).lastModified();
        if (change == "made again") {
            QVERIFY(QFile::remove(file));
            QVERIFY(writeFile(file, other));
        } else {
            QVERIFY(writeFile(file, other));
            QVERIFY(FileEntry::at(file).isSameFile(before));
        }
        if (change == "time set back") {
            QFile again(file);
            QVERIFY(again.open(QIODevice::ReadWrite));
            QVERIFY(again.setFileTime(time, QFileDevice::FileModificationTime));
            again.close();
            QCOMPARE(QFileInfo(file).lastModified(), time);
        }
        const QStringList files = entries(m_dir->path());

        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(5));
        // Whatever inode the file has now, its bytes tell.
        // In a folder, the edit of FLD4 is to be exported too.
        QCOMPARE(archive->errorString(), SaveMessages::fileChanged(file, folder, QStringLiteral("FLD1"),
                                                                   SaveMessages::FileChange::OtherBytes, folder));
        QCOMPARE(readFile(file), other);
        QCOMPARE(readFile(path("FLD4.DAT")), other);
        QCOMPARE(entries(m_dir->path()), files);
        QVERIFY(field->isModified());
        QVERIFY(tut->isModified());
        QVERIFY(!untouched || untouched->isModified());
        // The field's sections are still those it was read with.
        QCOMPARE(archive->getFieldData(field, false), read);
    }
#endif

#ifdef Q_OS_LINUX
    // A field whose DAT file is gone is never written into another file found by its name: its case
    // twin, another field's, or a link left out of the listing to another field's file. The save
    // fails as for any file gone, the other file untouched.
    void folderNeverTakesAnotherFileForAGoneOne_data()
    {
        QTest::addColumn<QString>("other");  // another field's file, listed
        QTest::addColumn<QString>("linked"); // a link to it put where the gone file was, in another case
        QTest::newRow("case twin") << "MD1STIN.DAT" << QString();
        QTest::newRow("link to another field's file") << "MD1_1.DAT"
                                                      << "MD1STIN.DAT";
    }
    void folderNeverTakesAnotherFileForAGoneOne()
    {
        QFETCH(QString, other);
        QFETCH(QString, linked);
        QVERIFY(writeFile(path("md1stin.dat"), datField(1)));
        QVERIFY(writeFile(path(other), datField(3)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        Field *lower = edit(*archive, "md1stin", 1);
        QVERIFY(lower);
        QVERIFY(archive->field(archive->indexOfField(QFileInfo(other).baseName())));
        QVERIFY(QFile::remove(path("md1stin.dat")));
        QStringList files{other};
        if (!linked.isEmpty()) {
            QVERIFY(QFile::link(path(other), path(linked)));
            files << linked;
            files.sort();
        }
        // Its sections are still read from the bytes it was opened on, never from the other file.
        QCOMPARE(archive->getFieldData(lower, false), datField(1));
        QCOMPARE(save(*archive), quint8(1));
        QCOMPARE(readFile(path(other)), datField(3));
        QCOMPARE(entries(m_dir->path()), files);
        QVERIFY(lower->isModified());
    }
#endif

#ifdef Q_OS_UNIX
    // A folder field's file is written only under its own name, while that name holds a plain file
    // with the bytes the field was read from. SECOND.DAT replaced, while the folder is open, by a
    // link to FIRST.DAT (or to SECOND's own file moved away), a hard link to FIRST.DAT, a folder or
    // another file of other bytes is neither written through nor replaced, and nothing else is
    // written either: the save is refused, says why, and every edit keeps its mark. Another file of
    // SECOND's own bytes (a copy put back) is SECOND's file, and the save replaces it.
    void folderWritesOnlyTheListedFiles_data()
    {
        QTest::addColumn<QString>("replacement"); // what SECOND.DAT becomes
        QTest::addColumn<bool>("firstEdited");
        QTest::addColumn<QString>("outcome"); // "replaced", "shorter", "longer" (the refusals) or "saved"
        for (const bool firstEdited : {true, false}) {
            const char *edits = firstEdited ? "both edited" : "SECOND edited";
            QTest::addRow("symbolic link to FIRST, %s", edits) << "symbolic link" << firstEdited << "replaced";
            QTest::addRow("hard link to FIRST, %s", edits) << "hard link" << firstEdited << "shorter";
        }
        QTest::newRow("symbolic link to its own file moved away") << "moved" << true << "replaced";
        QTest::newRow("folder") << "folder" << true << "replaced";
        QTest::newRow("another file of other bytes") << "other bytes" << true << "longer";
        QTest::newRow("another file of its own bytes") << "own bytes" << true << "saved";
    }
    void folderWritesOnlyTheListedFiles()
    {
        QFETCH(QString, replacement);
        QFETCH(bool, firstEdited);
        QFETCH(QString, outcome);
        QVERIFY(writeFile(path("FIRST.DAT"), datField(1)));
        QVERIFY(writeFile(path("SECOND.DAT"), datField(2)));
        QVERIFY(QDir(m_dir->path()).mkdir("away"));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        Field *first = firstEdited ? edit(*archive, "FIRST", 1) : archive->field(archive->indexOfField("FIRST"));
        Field *second = edit(*archive, "SECOND", 1);
        QVERIFY(first && second);

        const QString own = path("SECOND.DAT");
        if (replacement == "moved") {
            QVERIFY(QFile::rename(own, path("away/SECOND.DAT")));
            QVERIFY(QFile::link(path("away/SECOND.DAT"), own));
        } else if (replacement == "own bytes" || replacement == "other bytes") {
            QVERIFY(writeFile(path("away/copy"), datField(replacement == "own bytes" ? 2 : 3)));
            QVERIFY(std::rename(QFile::encodeName(path("away/copy")).constData(), QFile::encodeName(own).constData()) ==
                    0);
        } else {
            QVERIFY(QFile::remove(own));
            if (replacement == "symbolic link")
                QVERIFY(QFile::link(path("FIRST.DAT"), own));
            else if (replacement == "hard link")
                QVERIFY(hardLink(path("FIRST.DAT"), own));
            else
                QVERIFY(QDir(m_dir->path()).mkdir("SECOND.DAT"));
        }
        const QStringList files = entries(m_dir->path());
        const QByteArray secondBytes = readFile(own);

        if (outcome == "saved") {
            QCOMPARE(save(*archive), quint8(0));
            QCOMPARE(readFile(path("FIRST.DAT")), firstEdited ? archive->getFieldData(first, false) : datField(1));
            QVERIFY(readFile(own) != secondBytes);
            QCOMPARE(readFile(own), archive->getFieldData(second, false));
            // The file written is the field's own from now on.
            QCOMPARE(save(*archive), quint8(0));
            return;
        }
        QCOMPARE(save(*archive), quint8(5));
        QCOMPARE(archive->errorString(),
                 outcome == "replaced"
                     ? replacedSinceListed(QStringLiteral("SECOND"), own)
                     : SaveMessages::fileChanged(own, true, QStringLiteral("SECOND"),
                                                 outcome == "shorter" ? SaveMessages::FileChange::CutShort
                                                                      : SaveMessages::FileChange::Lengthened,
                                                 firstEdited));
        QCOMPARE(readFile(path("FIRST.DAT")), datField(1));
        QCOMPARE(readFile(own), secondBytes);
        QCOMPARE(QFileInfo(own).isSymLink(), replacement == "symbolic link" || replacement == "moved");
        QCOMPARE(entries(m_dir->path()), files);
        QCOMPARE(entries(path("away")).size(), replacement == "moved" ? 1 : 0);
        QCOMPARE(first->isModified(), firstEdited);
        QVERIFY(second->isModified());
    }

    // The file listed is looked for again as each new file takes its place: a file replaced by a
    // link to the file just written is left as it is, and its field keeps its mark while the one
    // written is saved; a file gone by then is written as a new plain file under its name.
    void folderRenameFindsTheListedFile_data()
    {
        QTest::addColumn<QString>("change"); // what becomes of the later file once the earlier is in
        QTest::newRow("symbolic link to the file written") << "symbolic link";
        QTest::newRow("gone") << "gone";
    }
    void folderRenameFindsTheListedFile()
    {
        QFETCH(QString, change);
        QVERIFY(writeFile(path("FIRST.DAT"), datField(1)));
        QVERIFY(writeFile(path("SECOND.DAT"), datField(2)));
        auto archive = listed(m_dir->path(), true);
        QVERIFY(archive);
        Field *first = edit(*archive, "FIRST", 1);
        Field *second = edit(*archive, "SECOND", 2);
        QVERIFY(first && second);
        // The listing's order is the file system's: the field written first is the one listed first.
        const int earlyIndex = std::min(archive->indexOfField("FIRST"), archive->indexOfField("SECOND"));
        Field *early = archive->field(earlyIndex, false);
        Field *late = early == first ? second : first;
        const QString earlyFile = path(early->getName() + ".DAT");
        const QString lateFile = path(late->getName() + ".DAT");
        bool changed = false;
        connect(archive.get(), &FieldArchive::progress, this, [&](int value) {
            if (value != earlyIndex || changed)
                return;
            changed = true;
            QVERIFY(QFile::remove(lateFile));
            if (change == "symbolic link")
                QVERIFY(QFile::link(earlyFile, lateFile));
        });

        const quint8 code = save(*archive);
        QVERIFY(changed);
        QVERIFY(readFile(earlyFile) != datField(early == first ? 1 : 2));
        Field reread(early->getName());
        QCOMPARE(int(reread.openDat(readFile(earlyFile))), 0);
        QCOMPARE(reread.getNbTexts(), early == first ? 1 : 2);
        if (change == "gone") {
            QCOMPARE(code, quint8(0));
            QVERIFY(!QFileInfo(lateFile).isSymLink());
            Field lateRead(late->getName());
            QCOMPARE(int(lateRead.openDat(readFile(lateFile))), 0);
            QCOMPARE(lateRead.getNbTexts(), late == first ? 1 : 2);
        } else {
            // Refused as another program's doing: no question of rights.
            QCOMPARE(code, quint8(5));
            QCOMPARE(archive->errorString(),
                     QStringLiteral("Le fichier %1 de l'écran %2 n'a pas pu être remplacé.\nRaison : le fichier a été "
                                    "remplacé entre-temps (par un lien, un dossier ou un autre fichier)\nÉcrans "
                                    "enregistrés : %3. Les autres écrans modifiés ne l'ont pas été.")
                         .arg(lateFile, late->getName(), early->getName()));
            QVERIFY(QFileInfo(lateFile).isSymLink());
            QVERIFY(!early->isModified());
            QVERIFY(late->isModified());
        }
        QCOMPARE(entries(m_dir->path()), QStringList({"FIRST.DAT", "SECOND.DAT"}));
    }

    // A save records the files (or entries) it wrote, and their bytes, as the fields' own: the next
    // save, in place, writes them again with both edits.
    void savesTwice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target"); // of the first save, null in place
        QTest::newRow("folder") << "folder" << QString();
        QTest::newRow("single DAT") << "dat" << QString();
        QTest::newRow("single DAT, first under another name") << "dat"
                                                              << "OTHER.DAT";
        QTest::newRow("lgp") << "lgp" << QString();
    }
    void savesTwice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        const bool lgp = kind == "lgp";
        const QString name = lgp ? QStringLiteral("edited") : QStringLiteral("FIRST");
        const QString source = lgp ? path("field.lgp") : path("FIRST.DAT");
        QVERIFY(lgp ? sampleLgp(pcField(1)).writeTo(source) : writeFile(source, datField(1)));
        auto archive = listed(kind == "folder" ? m_dir->path() : source, kind == "folder");
        QVERIFY(archive);
        QVERIFY(edit(*archive, name, 1));
        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(0));
        Field *field = edit(*archive, name, 1);
        QVERIFY(field);
        QCOMPARE(save(*archive), quint8(0));
        const QString written = target.isNull() ? source : path(target);
        auto reread = listed(kind == "folder" ? m_dir->path() : written, kind == "folder");
        QVERIFY(reread);
        // A single DAT file's one field is named after the file it is read from.
        Field *saved = reread->field(lgp ? reread->indexOfField(name) : 0);
        QVERIFY(saved);
        QCOMPARE(saved->getNbTexts(), 2);
    }
#endif

    void singleDat_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("modified");
        QTest::newRow("in place") << QString() << true;
        QTest::newRow("other name") << "other.dat" << true;
        QTest::newRow("other name, unmodified") << "other.dat" << false;
        QTest::newRow("own file, other spelling") << "./md1stin.dat" << true;
    }
    void singleDat()
    {
        QFETCH(QString, target);
        QFETCH(bool, modified);
        const QByteArray source = datField(1);
        QVERIFY(writeFile(path("md1stin.dat"), source));
        auto archive = listed(path("md1stin.dat"));
        QVERIFY(archive);
        if (modified)
            QVERIFY(edit(*archive, "md1stin", 3));
        QCOMPARE(save(*archive, target.isNull() ? QString() : path(target)), quint8(0));
        const bool elsewhere = !target.isNull() && !target.contains("md1stin");
        const QString written = elsewhere ? path(target) : path("md1stin.dat");
        QCOMPARE(readFile(path("md1stin.dat")) == source, elsewhere);
        // The archive goes on with the file written.
        QCOMPARE(QFileInfo(archive->path()).canonicalFilePath(), QFileInfo(written).canonicalFilePath());
        if (!modified)
            QCOMPARE(readFile(written), source);
        auto reread = listed(written);
        QVERIFY(reread);
        QCOMPARE(reread->field(0)->getNbTexts(), modified ? 3 : 0);
        QCOMPARE(entries(m_dir->path()).size(), elsewhere ? 2 : 1);
    }

    void singleDatFailure()
    {
        const QByteArray source = datField(1);
        QVERIFY(writeFile(path("md1stin.dat"), source));
        auto archive = listed(path("md1stin.dat"));
        QVERIFY(archive);
        QVERIFY(edit(*archive, "md1stin", 1));
        QCOMPARE(save(*archive, path("missing/out.dat")), quint8(2));
        QVERIFY(!archive->writeCutShort());
        QCOMPARE(archive->errorString(), folderFailure(path("missing"), "No such file or directory"));
#ifdef Q_OS_UNIX
        QCOMPARE(save(*archive, "/dev/full"), quint8(4));
        QCOMPARE(archive->errorString(), fileFailure("/dev/full", notPlain));
#endif
        QCOMPARE(readFile(path("md1stin.dat")), source);
        QCOMPARE(entries(m_dir->path()), QStringList{"md1stin.dat"});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(tst_FieldArchiveSave)
#include "tst_FieldArchiveSave.moc"

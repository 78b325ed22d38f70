/*
 * Checks how a field is read, edited, searched and rebuilt, first for its script and text section
 * alone, then for whole PC and DAT files. Fixtures build a section, wrap it in a container, and
 * storedOf compresses that behind a 4-byte length. Opening takes the stored bytes whole; saving
 * takes the old compressed bytes without the length, hence the mid(4) calls, and rebuilds from
 * them, so unedited parts can be compared byte for byte. The import and export tests add temporary
 * files, result codes and the state left after a failure.
 */
#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Data.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/ModelLoaderData.h"
#include "model/Script.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"
#include "support/BindMount.h"
#include "support/FieldFileBuilder.h"
#include "support/FieldFixtures.h"
#include "support/FileSizeLimit.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <tuple>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace FieldFileBuilder;
using namespace FieldFixtures;

namespace {

// WriteOnly empties a file that exists already, so a second call replaces the content. The result
// is false when the file cannot be opened or takes fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a comparison with non-empty content also proves
// that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a field holds, to compare a field before and after an operation.
QByteArray snapshot(Field &field)
{
    // Texts and scripts go in as hex with a mark after each one. An empty slot still leaves its
    // comma, so content that moved from one slot to the next changes the result.
    QByteArray s = field.getAuthor().toLatin1() + '|' + QByteArray::number(field.getScale()) + '|';
    for (const GrpScript *g : field.grpScripts) {
        s += g->getName().toLatin1() + ':';
        for (int slot = 0; slot < 32; ++slot)
            s += g->toByteArray(quint8(slot)).toHex() + ',';
    }
    for (int i = 0; i < field.getNbTexts(); ++i)
        s += field.getText(i)->getData().toHex() + ';';
    return s;
}

// The sample section with two tutorial blocks whose table names the second stored block first:
// the one stored first lies before it, where the texts are read up to.
const QList<QByteArray> outOfOrderBlocks{QByteArray("\x11\x11", 2), "AKAO\x01\x02\x03"};
QByteArray sectionWithBlocksOutOfOrder()
{
    QByteArray s = section1(sampleEntities(), sampleTexts(), outOfOrderBlocks);
    // The block table comes after the 32-byte header and the 8-byte group names, here three, with
    // one 32-bit offset per block.
    const int table = 32 + 8 * 3;
    // Both offsets are read before either is written, otherwise the second write would store the
    // first block's new value.
    const quint32 first = u32(s, table), second = u32(s, table + 4);
    setU32(s, table, second);
    setU32(s, table + 4, first);
    return s;
}

} // namespace

class tst_Field : public QObject
{
    Q_OBJECT
private slots:
    // ---- script and text section

    void section1RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::newRow("sample") << section1(sampleEntities(), sampleTexts());
        QTest::newRow("no entity, no text") << section1({}, {});
        QTest::newRow("one empty text") << section1(sampleEntities(), {QByteArray()});
        QTest::newRow("blocks") << section1(sampleEntities(), sampleTexts(), {"AKAO\x01\x02", QByteArray("\x11", 1)});
        QTest::newRow("model groups") << section1({{"a", {pc(1) + ret() + ret()}}, {"b", {pc(2) + ret() + ret()}}},
                                                  sampleTexts(), {}, 2);
        QTest::newRow("empty last entity")
            << section1({{"a", {ret() + ret(), message(0) + ret()}}, {"empty", {}}}, {"\x21"});
        QTest::newRow("scale") << section1(sampleEntities(), sampleTexts(), {}, -1, 0xBEEF);
    }
    void section1RoundTrip()
    {
        QFETCH(QByteArray, section);
        // openSection1 takes the position of the section in larger data. 46 is where it starts in
        // a PC container, after a 42-byte header and a 4-byte length; the filler is not zero, so
        // reading from the wrong start does not pass for empty data.
        QByteArray data = QByteArray(46, '\x33') + section;
        Field field("testfld");
        QCOMPARE(field.openSection1(data, 46), qint8(0));
        QVERIFY(field.isOpen());
        // A group has 32 slots in the file but 33 scripts in memory, because slot 0 is divided in
        // two.
        for (const GrpScript *g : field.grpScripts)
            QCOMPARE(g->size(), 33);
        // saveSection1 gets the old section alone, without the bytes in front of it. With no edit
        // made, the rebuilt section must equal it to the last byte.
        QCOMPARE(field.saveSection1(section), section);
    }

    void section1Content()
    {
        Field field("testfld");
        QCOMPARE(field.openSection1(section1(sampleEntities(), sampleTexts()), 0), qint8(0));
        QCOMPARE(field.getAuthor(), QString("author"));
        QCOMPARE(field.getScale(), quint16(512));
        QCOMPARE(field.grpScripts.size(), 3);
        QCOMPARE(field.grpScripts.at(2)->getName(), QString("8charsXY"));
        // Slot 0 is divided after its first RET: script 0 is what comes up to it and script 1 the
        // rest. From script 2 on, script n is slot n - 1, so script 32 is the last slot, 31. Calls
        // to getScript count in scripts and calls to toByteArray in slots.
        const GrpScript *cloud = field.grpScripts.at(1);
        QCOMPARE(cloud->getScript(0)->toByteArray(), pc(0) + ret());
        QCOMPARE(cloud->getScript(1)->toByteArray(), ret());
        QCOMPARE(cloud->getScript(2)->toByteArray(), message(2) + ret());
        QCOMPARE(cloud->getScript(4)->toByteArray(), message(1) + ret());
        QCOMPARE(field.grpScripts.at(2)->getScript(32)->toByteArray(), message(0) + ret());
        QCOMPARE(field.getNbTexts(), 3);
        QCOMPARE(field.getText(0)->getData(), sampleTexts().at(0));
        // An empty text keeps its entry, since dropping it would renumber the texts after it and
        // change what the messages show.
        QVERIFY(field.getText(1)->getData().isEmpty());
    }

    void section1EmptyEntities()
    {
        // Entity 1 starts where entity 0's last script starts: it reads as empty and entity 0's
        // last script runs on to entity 2.
        QByteArray s =
            section1({{"a", {ret() + ret(), message(0)}}, {"b", {message(1)}}, {"c", {message(2) + ret()}}}, {});
        // The pointers follow the header and the names: 64 bytes per group, one 16-bit offset for
        // each of 32 slots.
        const int pointers = 32 + 8 * 3;
        const quint16 slot1OfA = u16(s, pointers + 2);
        // All of the second group's pointers take the value of the first group's slot 1. No slot
        // of the second group then has a length, and its former bytes fall to the script before
        // them.
        for (int k = 0; k < 32; ++k)
            setU16(s, pointers + 64 + 2 * k, slot1OfA);
        Field field;
        QCOMPARE(field.openSection1(s, 0), qint8(0));
        QCOMPARE(field.grpScripts.size(), 3);
        // Script 2 is slot 1. It has no RET of its own to stop it: its end is set by the next
        // group that has scripts, so it takes the message of the emptied group too.
        QCOMPARE(field.grpScripts.at(0)->getScript(2)->toByteArray(), message(0) + message(1));
        for (int i = 0; i < 33; ++i)
            QVERIFY(field.grpScripts.at(1)->getScript(quint8(i))->isEmpty());
        QCOMPARE(field.grpScripts.at(2)->getScript(0)->toByteArray(), message(2) + ret());
    }

    void damagedSection1_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("cut");
        // offset -1: no patch; cut: bytes removed from the end.
        QTest::newRow("header cut") << -1 << 0 << 0u << 0x7FFF;
        QTest::newRow("text offset past the end") << 4 << 2 << 0xFFF0u << 0;
        // 40 lies among the group names, which run from 32 to 32 + 3 * 8 = 56, so the texts would
        // start before the script pointers.
        QTest::newRow("text offset inside the tables") << 4 << 2 << 40u << 0;
        // 200 groups would need 32 + 200 * 72 = 14432 bytes for names and pointers alone, which
        // the section does not have.
        QTest::newRow("too many entities") << 2 << 1 << 200u << 0;
        QTest::newRow("too many blocks") << 6 << 2 << 0xFFFFu << 0;
        // Patches slot 1 of the first group: its pointer is the second 16-bit value after the
        // names.
        QTest::newRow("script pointer past the end") << 32 + 3 * 8 + 2 << 2 << 0xFFF0u << 0;
        QTest::newRow("text count huge") << -2 << 2 << 0u << 0;
        QTest::newRow("text offset past the area") << -3 << 2 << 0x7000u << 0;
        QTest::newRow("cut inside the texts") << -1 << 0 << 0u << 9;
    }
    void damagedSection1()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(quint32, value);
        QFETCH(int, cut);
        QByteArray s = section1(sampleEntities(), sampleTexts());
        const int textPos = u16(s, 4);
        // -2 and -3 name the first two text offsets. Their place depends on the built section, so
        // it is worked out here from the text position stored at byte 4; a row cannot give it as a
        // number.
        if (offset == -2)
            offset = textPos + 2; // first text offset
        if (offset == -3)
            offset = textPos + 4; // second text offset
        if (offset >= 0) {
            if (size == 1)
                s[offset] = char(value);
            else
                setU16(s, offset, quint16(value));
        }
        // The largest cut is longer than the section and is limited to its size, which leaves no
        // bytes at all.
        s.chop(qMin<qsizetype>(cut, s.size()));
        // The section is read from a copy of exactly its bytes, so that any read past them shows.
        const QByteArray exact(s.constData(), s.size());
        Field field;
        QCOMPARE(field.openSection1(exact, 0), qint8(-1));
        QVERIFY(!field.isOpen());
    }

    void section1BlockOffsetChecked_data()
    {
        QTest::addColumn<qint64>("firstBlock");
        QTest::newRow("before the texts") << qint64(10);
        QTest::newRow("past the end") << qint64(0x10000);
    }
    void section1BlockOffsetChecked()
    {
        QFETCH(qint64, firstBlock);
        QByteArray s = section1(sampleEntities(), sampleTexts(), {"AKAO"});
        // Overwrites the first entry of the block table, which is at byte 56 with three groups. 10
        // would put a block inside the header, and 0x10000 is beyond the section's end; both
        // refuse the whole section.
        setU32(s, 32 + 3 * 8, quint32(firstBlock));
        Field field;
        QCOMPARE(field.openSection1(s, 0), qint8(-1));
    }

    void section1OverlappingScriptsAreDamage()
    {
        // Pointers going back and forth over the same scripts: each group reads them fifteen times
        // over. With 255 groups a 64 KiB section would give some 250 MB of scripts to parse; here
        // two groups make more script bytes than the section holds, and the section is damaged.
        QByteArray s = section1({{"a", {ret()}}, {"b", {ret()}}}, {});
        const int pointers = 32 + 8 * 2, scripts = pointers + 64 * 2;
        const QByteArray body(600, '\x5F');
        // Keeps the header and tables, then adds 600 script bytes and a text area that says it has
        // no text. The text position in the header is moved to match, so that only the script
        // pointers are at odds.
        s = s.left(scripts) + body + le16(0);
        setU16(s, 4, quint16(scripts + body.size()));
        for (int e = 0; e < 2; ++e) {
            // Even slots start at the scripts and odd ones 600 bytes further on, so each even slot
            // reads the same 600 bytes. That makes 15 * 600 = 9000 bytes per group and 18000 for
            // both, out of a section of 778.
            for (int k = 0; k < 30; ++k)
                setU16(s, pointers + 64 * e + 2 * k, quint16(k % 2 ? scripts + 600 : scripts));
            setU16(s, pointers + 64 * e + 60, quint16(scripts - 1));
            setU16(s, pointers + 64 * e + 62, quint16(scripts - 1));
        }
        Field field;
        QCOMPARE(field.openSection1(s, 0), qint8(-1));
        QVERIFY(!field.isOpen());
    }

    void textsPastPosition65535()
    {
        // Script bytes long enough to put the texts near the end of the 16-bit range: their
        // position is taken as it is, never wrapped.
        QByteArray longScript = ret() + QByteArray(65400, '\0');
        // Header and tables take 32 + 8 + 64 = 104 bytes and the scripts over 65400. The texts
        // still start within 16 bits in the section, but the 46 bytes in front push their position
        // in the data past 65535.
        const QByteArray s = section1({{"long", {longScript}}}, {"\x21", "\x22\x23"});
        QVERIFY(u16(s, 4) > 65400);
        const QByteArray data = QByteArray(46, '\0') + s;
        Field field("testfld");
        QCOMPARE(field.openSection1(data, 46), qint8(0));
        QCOMPARE(field.getNbTexts(), 2);
        QCOMPARE(field.getText(1)->getData(), QByteArray("\x22\x23"));
        QCOMPARE(field.saveSection1(s), s);
    }

    void saveRefusesWhatTheFormatCannotHold_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("scriptBytes");
        QTest::addColumn<int>("textBytes");
        // The group count is stored in one byte, so 255 is its largest value; script and text
        // positions are 16-bit. Each row goes past one of these and leaves the others within
        // range.
        QTest::newRow("256 groups") << 256 << 0 << 0;
        QTest::newRow("scripts past 65535") << 1 << 66000 << 0;
        QTest::newRow("text past 65535") << 1 << 0 << 66000;
    }
    void saveRefusesWhatTheFormatCannotHold()
    {
        QFETCH(int, groups);
        QFETCH(int, scriptBytes);
        QFETCH(int, textBytes);
        const QByteArray old = section1({}, {});
        Field field("testfld");
        QCOMPARE(field.openSection1(old, 0), qint8(0));
        for (int i = 0; i < groups; ++i)
            field.insertGrpScript(0);
        // Two scripts, each within a script's own limit.
        for (quint8 script : {2, 3}) {
            // A message is 3 bytes, so 66000 / 6 = 11000 of them make 33000 bytes in each of the
            // two scripts. Together they pass 65535 while neither does on its own.
            if (scriptBytes)
                QCOMPARE(field.grpScripts.at(0)->getScript(script)->insertCommandes(
                             0, QList<QByteArray>(scriptBytes / 6, message(0))),
                         Script::EditOk);
        }
        if (textBytes) {
            // Two texts are needed: it is the start of the second one that no longer fits in 16
            // bits once the first has 66000 characters.
            QVERIFY(field.insertText(0));
            QVERIFY(field.insertText(1));
            field.getText(0)->setText(QString(textBytes, 'a'));
        }
        // An empty result is how a refusal is reported, with the reason in errorString. A caller
        // must test for it before writing anything out.
        QVERIFY(field.saveSection1(old).isEmpty());
        QVERIFY(!field.errorString().isEmpty());
    }

    void groupWithEmptySlot0_data()
    {
        QTest::addColumn<bool>("otherSlots");
        QTest::newRow("scripts in other slots") << true;
        QTest::newRow("no script at all") << false;
    }
    void groupWithEmptySlot0()
    {
        // Slot 0 empty (init and main emptied) in the first group: its scripts and the next
        // group's must read back where they were.
        QFETCH(bool, otherSlots);
        const QByteArray old = section1({}, {});
        Field field("testfld");
        QCOMPARE(field.openSection1(old, 0), qint8(0));
        field.insertGrpScript(0);
        field.insertGrpScript(1);
        GrpScript *first = field.grpScripts.at(0);
        // A new group holds one RET in script 0 and one in script 1. Removing both leaves slot 0
        // without a byte.
        QCOMPARE(first->getScript(0)->delCommande(0), Script::EditOk);
        QCOMPARE(first->getScript(1)->delCommande(0), Script::EditOk);
        if (otherSlots)
            QCOMPARE(first->getScript(3)->insertCommande(0, message(4)), Script::EditOk);
        QCOMPARE(field.grpScripts.at(1)->getScript(2)->insertCommande(0, message(5)), Script::EditOk);
        const QByteArray saved = field.saveSection1(old);
        QVERIFY(!saved.isEmpty());

        Field back;
        QCOMPARE(back.openSection1(saved, 0), qint8(0));
        QCOMPARE(back.grpScripts.size(), 2);
        // Script 3 went in and slot 2 comes out. Slot 1 between them stays empty, and the second
        // group must still start with its own two RETs.
        QCOMPARE(back.grpScripts.at(0)->toByteArray(2), otherSlots ? message(4) : QByteArray());
        QCOMPARE(back.grpScripts.at(0)->toByteArray(1), QByteArray());
        QCOMPARE(back.grpScripts.at(1)->toByteArray(0), ret() + ret());
        QCOMPARE(back.grpScripts.at(1)->toByteArray(1), message(5));
    }

    void emptyGroupsRoundTrip_data()
    {
        // Four groups, each either with scripts in several slots or with all 32 slots empty. A
        // leading empty group before groups with scripts has no layout of its own (its pointers
        // are those of the next group's first script), so the first group is empty only when all are.
        QTest::addColumn<bool>("dat");
        QTest::addColumn<int>("emptyMask");
        for (const bool dat : {false, true}) {
            for (int mask = 0; mask < 16; ++mask) {
                // Keeps the masks whose first group has scripts, eight of them, and 15 where none
                // has: nine rows for each container.
                if ((mask & 1) && mask != 15)
                    continue;
                QByteArray name = dat ? "DAT, empty:" : "PC, empty:";
                for (int g = 0; g < 4; ++g)
                    if (mask & (1 << g))
                        name += ' ' + QByteArray::number(g);
                QTest::newRow(name.constData()) << dat << mask;
            }
        }
    }
    void emptyGroupsRoundTrip()
    {
        QFETCH(bool, dat);
        QFETCH(int, emptyMask);
        QList<Entity> entities;
        for (int g = 0; g < 4; ++g) {
            Entity e{"grp" + QByteArray::number(g), {}};
            // The third slot is left empty on purpose, so an empty slot between filled ones is
            // covered too.
            if (!(emptyMask & (1 << g)))
                e.slotBytes = {ret() + message(quint8(g)) + ret(), message(1) + ret(), {}, pc(quint8(g)) + ret()};
            entities.append(e);
        }
        const QByteArray s1 = section1(entities, sampleTexts());
        const QByteArray container = dat ? datContainer(s1) : pcContainer(s1);
        // The whole path is taken, from compressed file to rebuilt container, so the comparison
        // also covers the offsets of the sections that come after the scripts.
        const QByteArray stored = storedOf(container);
        Field field(7, "testfld");
        QCOMPARE(dat ? field.openDat(stored) : field.open(stored), qint8(0));
        QCOMPARE(field.grpScripts.size(), 4);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(field.grpScripts.at(g)->toByteArray(0).isEmpty(), bool(emptyMask & (1 << g)));
        QCOMPARE(dat ? field.saveDat(stored.mid(4), false) : field.save(stored.mid(4), false), container);

        // Moving a group down and back up changes nothing either.
        QVERIFY(field.moveGrpScript(1, true));
        QVERIFY(field.moveGrpScript(2, false));
        QCOMPARE(dat ? field.saveDat(stored.mid(4), false) : field.save(stored.mid(4), false), container);
    }

    void groupWithOneSlot_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("first group") << 0;
        QTest::newRow("middle group") << 1;
        QTest::newRow("last group") << 2;
    }
    void groupWithOneSlot()
    {
        // A group whose only script is in slot 5 reads back with it there, among groups with scripts.
        QFETCH(int, position);
        const QByteArray old = section1({}, {});
        Field field("testfld");
        QCOMPARE(field.openSection1(old, 0), qint8(0));
        for (int g = 0; g < 3; ++g)
            field.insertGrpScript(g);
        GrpScript *lone = field.grpScripts.at(position);
        QCOMPARE(lone->getScript(0)->delCommande(0), Script::EditOk);
        QCOMPARE(lone->getScript(1)->delCommande(0), Script::EditOk);
        // Script 6 is slot 5. Both of the new group's RETs were removed first, so this is the only
        // slot that has bytes.
        QCOMPARE(lone->getScript(6)->insertCommandes(0, {message(9), ret()}), Script::EditOk);
        const QByteArray saved = field.saveSection1(old);
        QVERIFY(!saved.isEmpty());

        Field back;
        QCOMPARE(back.openSection1(saved, 0), qint8(0));
        QCOMPARE(back.grpScripts.size(), 3);
        for (int g = 0; g < 3; ++g) {
            const GrpScript *group = back.grpScripts.at(g);
            QCOMPARE(group->toByteArray(5), g == position ? message(9) + ret() : QByteArray());
            // The lone group went in with an empty slot 0 and reads back with a single RET there.
            // The other groups keep the two RETs they were created with.
            QCOMPARE(group->toByteArray(0), g == position ? ret() : ret() + ret());
            for (int slot = 1; slot < 32; ++slot) {
                if (slot != 5)
                    QCOMPARE(group->toByteArray(quint8(slot)), QByteArray());
            }
        }
    }

    void groupCopiedBetweenFields()
    {
        // Scripts read from a section keep its bytes as they were read: a copy of a group in another
        // field shares them until either side is edited, and outlives the field it came from.
        auto source = std::make_unique<Field>("testfld");
        QCOMPARE(source->openSection1(section1(sampleEntities(), sampleTexts()), 0), qint8(0));
        Field target("other");
        QCOMPARE(target.openSection1(section1({}, {}), 0), qint8(0));
        const GrpScript *cloud = source->grpScripts.at(1);
        QList<QByteArray> read;
        // Takes the bytes as reference before either side is edited. They are separate byte
        // arrays, so they stay valid after the source field is gone.
        for (int slot = 0; slot < 32; ++slot)
            read.append(cloud->toByteArray(quint8(slot)));
        target.insertGrpScript(0, source->grpScripts.at(1));
        GrpScript *copy = target.grpScripts.at(0);

        // The source's text ids shift in its own bytes only; the copy's edit stays in the copy.
        source->grpScripts.at(1)->shiftTextIds(0, 1);
        // Ids above 0 went up by one, so the message of text 2 in slot 1 now names text 3. The
        // loop further down expects the old id in the copy.
        QCOMPARE(cloud->toByteArray(1), message(3) + ret());
        // Inserting into slot 0 gives the copy bytes of its own for that slot; the line below
        // checks that the source did not gain the extra RET.
        QCOMPARE(copy->getScript(0)->insertCommande(0, ret()), Script::EditOk);
        QCOMPARE(cloud->toByteArray(0), read.at(0));
        // Destroys the source and its groups. From here on cloud points to nothing that exists and
        // only the copy may be used.
        source.reset();

        QCOMPARE(copy->toByteArray(0), ret() + read.at(0));
        for (int slot = 1; slot < 32; ++slot)
            QCOMPARE(copy->toByteArray(quint8(slot)), read.at(slot));
        const QByteArray saved = target.saveSection1(section1({}, {}));
        Field back;
        QCOMPARE(back.openSection1(saved, 0), qint8(0));
        QCOMPARE(back.grpScripts.at(0)->toByteArray(3), read.at(3));
    }

    void searchThenEditInPlace()
    {
        // A search reads the scripts as the section gave them; editing what it found, then searching
        // again, finds the edited opcode.
        Field field("testfld");
        QCOMPARE(field.openSection1(section1(sampleEntities(), sampleTexts()), 0), qint8(0));
        int group = 0, script = 0, opcode = 0;
        QVERIFY(field.searchOpcode(0x40, group, script, opcode));
        // The group, script and opcode variables are both start and result. The script is counted
        // from 0 to 32, so it can be given to getScript as it is.
        QCOMPARE(QList<int>({group, script, opcode}), QList<int>({0, 1, 0}));
        Script *found = field.grpScripts.at(group)->getScript(quint8(script));
        // The new command is one byte shorter than the message it replaces, so what follows in the
        // script moves. The searches below must work on the edited script and not on the bytes
        // first read.
        QCOMPARE(found->setCommande(opcode, QByteArray::fromHex("4301")), Script::EditOk);
        // A search begins at the place given, so the three values are reset to look again from the
        // start of the field.
        group = script = opcode = 0;
        QVERIFY(field.searchOpcode(0x43, group, script, opcode));
        QCOMPARE(QList<int>({group, script, opcode}), QList<int>({0, 1, 0}));
        QCOMPARE(found->getCommande(quint16(opcode))->toByteArray(), QByteArray::fromHex("4301"));
        group = script = opcode = 0;
        QVERIFY(field.searchOpcode(0x40, group, script, opcode));
        // The first message is gone, so the same search now stops one script later, in script 2.
        QCOMPARE(QList<int>({group, script, opcode}), QList<int>({0, 2, 0}));
    }

    void tutorialBlocksFollowTheirEdits()
    {
        const QList<QByteArray> blocks{QByteArray("\x11", 1), "AKAO\x01\x02\x03"};
        const QByteArray s = section1(sampleEntities(), sampleTexts(), blocks);
        Field field("testfld");
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        // Tutorials not edited: the old blocks move with the longer texts.
        field.getText(0)->setText("Hello world");
        // getTut() was not opened before this save, so the count, table and blocks come from the
        // old section passed in. The first text grew, which means the block offsets have to move
        // with it.
        QByteArray saved = field.saveSection1(s);
        TutData moved;
        // TutData reads a whole container, so the saved section is wrapped in one first.
        QVERIFY(moved.open(pcContainer(saved), false));
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.data(0), blocks.at(0));
        QCOMPARE(moved.data(1), blocks.at(1));
        // Tutorials edited: the new count, table and blocks.
        QVERIFY(field.getTut()->open(pcContainer(s), false));
        // Once the tutorials are open and edited, they replace the old blocks. One block is added
        // to two, and the old second block moves to index 2.
        QVERIFY(field.getTut()->insertTut(0));
        saved = field.saveSection1(s);
        // The number of blocks is the 16-bit value at byte 6 of the header; it must agree with the
        // table, whose size depends on it.
        QCOMPARE(u16(saved, 6), quint16(3));
        const QByteArray file = pcContainer(saved);
        TutData tut;
        QVERIFY(tut.open(file, false));
        QCOMPARE(tut.size(), 3);
        QCOMPARE(tut.data(2), blocks.at(1));
        Field reread;
        // Reads the result again as a field: a longer block table shifts the scripts and texts,
        // and all of their offsets have to follow.
        QCOMPARE(reread.openSection1(file, 46), qint8(0));
        QCOMPARE(reread.getText(0)->getData(), field.getText(0)->getData());
        QCOMPARE(reread.grpScripts.size(), 3);
    }

    void emptiedFirstTutorialWithoutTexts()
    {
        // With no text, the texts run to the block the table names first: an emptied first entry,
        // which can only point past the blocks, would hand them to the texts and the saved section
        // would no longer read. Such a section is not written.
        const QList<QByteArray> blocks{QByteArray("\x02\x03\x11", 3), "AKAO\x01\x02\x03"};
        const QByteArray s = section1(sampleEntities(), {}, blocks);
        Field field("testfld");
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        QCOMPARE(field.getNbTexts(), 0);
        QVERIFY(field.getTut()->open(pcContainer(s), false));
        // Gives the first tutorial an empty text and so empties its block, while the field itself
        // still has no text at all.
        field.getTut()->parseText(0, QString());
        QVERIFY(field.saveSection1(s).isEmpty());
        QCOMPARE(field.errorString(),
                 QStringLiteral("Le premier tutoriel est vide : dans un écran sans texte, il ne peut pas être "
                                "enregistré ainsi."));
        // Emptied elsewhere, it is saved and reads back.
        QVERIFY(field.getTut()->open(pcContainer(s), false));
        // The single word gives one byte, 0x11, which is enough for the first entry to have a
        // place of its own. The second entry may then be empty and still counts, so the size stays
        // 2.
        field.getTut()->parseText(0, QStringLiteral("{FINISH}"));
        field.getTut()->setData(1, QByteArray());
        const QByteArray saved = field.saveSection1(s);
        QVERIFY2(!saved.isEmpty(), qPrintable(field.errorString()));
        Field reread("testfld");
        QCOMPARE(reread.openSection1(pcContainer(saved), 46), qint8(0));
        QCOMPARE(reread.getNbTexts(), 0);
        TutData tut;
        QVERIFY(tut.open(pcContainer(saved), false));
        QCOMPARE(tut.size(), 2);
        QCOMPARE(tut.data(0), QByteArray("\x11", 1));
        QVERIFY(tut.data(1).isEmpty());
    }

    void tutorialBlocksStoredOutOfOrderMoveTogether()
    {
        // The table names the second stored block first. Unedited, both blocks move with the texts
        // and keep their bytes: the one stored before the first named must not be left behind.
        const QList<QByteArray> &blocks = outOfOrderBlocks;
        const QByteArray s = sectionWithBlocksOutOfOrder();
        Field field("testfld");
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        field.getText(0)->setText("Hello world");
        const QByteArray saved = field.saveSection1(s);
        TutData moved;
        QVERIFY(moved.open(pcContainer(saved), false));
        QCOMPARE(moved.size(), 2);
        // The entries keep the order of the table, not the order in the file: entry 0 is still the
        // block that was stored second.
        QCOMPARE(moved.data(0), blocks.at(1));
        QCOMPARE(moved.data(1), blocks.at(0));
        Field reread;
        QCOMPARE(reread.openSection1(pcContainer(saved), 46), qint8(0));
        QCOMPARE(reread.getText(0)->getData(), field.getText(0)->getData());
    }

    void blockStoredBeforeTheOneNamedFirstIsKeptOnce()
    {
        // Unedited texts, and the block stored first lies before the one the table names first, in
        // what reads as the text area: it is kept with the blocks only, so saves do not grow.
        const QList<QByteArray> &blocks = outOfOrderBlocks;
        const QByteArray s = sectionWithBlocksOutOfOrder();
        Field field("testfld");
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        const QByteArray saved = field.saveSection1(s);
        // Nothing was edited, so the size must not change. A block kept both as part of the text
        // area and as a block would make the section longer by its own length.
        QCOMPARE(saved.size(), s.size());
        Field reread("testfld");
        QCOMPARE(reread.openSection1(pcContainer(saved), 46), qint8(0));
        // Saving what was just saved gives the same bytes, so repeated saves settle instead of
        // growing.
        QCOMPARE(reread.saveSection1(saved), saved);
        TutData moved;
        QVERIFY(moved.open(pcContainer(saved), false));
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.data(0), blocks.at(1));
        QCOMPARE(moved.data(1), blocks.at(0));
    }

    void blockStoredBeforeTheTexts_data()
    {
        QTest::addColumn<QList<QByteArray>>("texts");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no text") << QList<QByteArray>() << false;
        QTest::newRow("texts") << sampleTexts() << true;
    }
    void blockStoredBeforeTheTexts()
    {
        // The table's second entry points into the scripts, below the texts and the block named
        // first. The bytes kept from there on come before that block in a saved section: after a
        // text they are cut off by its end mark, but with no text they would read as texts.
        QFETCH(QList<QByteArray>, texts);
        QFETCH(bool, saved);
        const QList<QByteArray> blocks{"AKAO\x01\x02\x03", QByteArray("\x11", 1)};
        QByteArray s = section1(sampleEntities(), texts, blocks);
        const int table = 32 + 8 * 3;
        // 32 + 72 * 3 + 4 * 2 = 256 is the first script byte: the header, then 72 bytes of name
        // and pointers per group, then the two-entry block table.
        setU32(s, table + 4, quint32(32 + 72 * 3 + 4 * 2));
        Field field("testfld");
        // The section opens in both rows; the misplaced entry matters only when it is saved.
        QCOMPARE(field.openSection1(QByteArray(46, '\0') + s, 46), qint8(0));
        QCOMPARE(field.getNbTexts(), int(texts.size()));
        const QByteArray section = field.saveSection1(s);
        QCOMPARE(!section.isEmpty(), saved);
        if (!saved) {
            QCOMPARE(field.errorString(), QStringLiteral("La section des scripts est endommagée."));
            return;
        }
        Field reread("testfld");
        // Both the number of texts and their bytes are compared, since bytes placed in front of
        // the first block could otherwise be read as one more text or as the tail of the last.
        QCOMPARE(reread.openSection1(pcContainer(section), 46), qint8(0));
        QCOMPARE(reread.getNbTexts(), int(texts.size()));
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(reread.getText(i)->getData(), texts.at(i));
        TutData before, after;
        QVERIFY(before.open(pcContainer(s), false));
        QVERIFY(after.open(pcContainer(section), false));
        QCOMPARE(after.data(0), before.data(0));
    }

    void headerNames()
    {
        // The name is too long and in capitals. It is stored in lower case, cut to seven
        // characters and closed with a NUL, and the author is cut to seven in the same way.
        Field field("MD1STIN-LONGNAME");
        const QByteArray s = section1(sampleEntities(), sampleTexts());
        QCOMPARE(field.openSection1(s, 0), qint8(0));
        field.setAuthor("Someone Else");
        field.grpScripts.at(0)->setName("twelve chars");
        const QByteArray saved = field.saveSection1(s);
        QCOMPARE(saved.mid(16, 8), QByteArray("Someone\0", 8));
        QCOMPARE(saved.mid(24, 8), QByteArray("md1stin\0", 8));
        // Group names may fill their eight bytes without a closing NUL, unlike the author and the
        // field name.
        QCOMPARE(saved.mid(32, 8), QByteArray("twelve c"));
        // Header bytes that the field does not manage, 0 to 1 and 10 to 15, are taken over from
        // the old section.
        QCOMPARE(saved.left(2), s.left(2));
        QCOMPARE(saved.mid(10, 6), s.mid(10, 6));
    }

    void headerBytesKeptUnlessEdited_data()
    {
        QTest::addColumn<QByteArray>("storedAuthor");
        QTest::addColumn<QByteArray>("storedName");
        QTest::addColumn<QString>("newAuthor"); // null: left as read
        QTest::addColumn<QByteArray>("savedAuthor");
        QTest::addColumn<QByteArray>("savedName");
        QTest::newRow("8-character author") << QByteArray("EightChr") << QByteArray("md1stin\0", 8) << QString()
                                            << QByteArray("EightChr") << QByteArray("md1stin\0", 8);
        QTest::newRow("bytes after the NUL") << QByteArray("Ab\0xyz\0\0", 8) << QByteArray("md1stin\0", 8) << QString()
                                             << QByteArray("Ab\0xyz\0\0", 8) << QByteArray("md1stin\0", 8);
        // This stored name fills the eight bytes and agrees with the start of the field's name, so
        // it stays although a new one would be cut to seven characters.
        QTest::newRow("8-character name") << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("md1stin-") << QString()
                                          << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("md1stin-");
        // Only an edit makes the author follow the rule of seven characters and a NUL; the stored
        // eight characters would otherwise have come back unchanged.
        QTest::newRow("edited author") << QByteArray("EightChr") << QByteArray("md1stin\0", 8)
                                       << QStringLiteral("EightChr2") << QByteArray("EightCh\0", 8)
                                       << QByteArray("md1stin\0", 8);
        // A stored name is kept only if it matches the field's name in lower case. With capitals,
        // or with another field's name in the next row, it is written anew.
        QTest::newRow("stored name of another case")
            << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("MD1STIN\0", 8) << QString()
            << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("md1stin\0", 8);
        QTest::newRow("stored name of another field")
            << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("other\0\0\0", 8) << QString()
            << QByteArray("Ab\0\0\0\0\0\0", 8) << QByteArray("md1stin\0", 8);
    }

    void headerBytesKeptUnlessEdited()
    {
        QFETCH(QByteArray, storedAuthor);
        QFETCH(QByteArray, storedName);
        QFETCH(QString, newAuthor);
        QFETCH(QByteArray, savedAuthor);
        QFETCH(QByteArray, savedName);
        Field field("MD1STIN-LONGNAME");
        QByteArray s = section1(sampleEntities(), sampleTexts());
        // Replaces eight bytes by eight, at 16 for the author and at 24 for the name, so no offset
        // in the section changes.
        s.replace(16, 8, storedAuthor);
        s.replace(24, 8, storedName);
        QCOMPARE(field.openSection1(s, 0), qint8(0));
        // A null string means no edit. The test is for null and not for empty, so a row could also
        // set an empty author.
        if (!newAuthor.isNull())
            field.setAuthor(newAuthor);
        const QByteArray saved = field.saveSection1(s);
        QCOMPARE(saved.mid(16, 8), savedAuthor);
        QCOMPARE(saved.mid(24, 8), savedName);
        if (newAuthor.isNull())
            QCOMPARE(field.getAuthor(), QString::fromLatin1(storedAuthor.constData())); // up to the NUL
    }

    // ---- texts and groups

    void insertAndDeleteTexts()
    {
        Field field;
        QCOMPARE(field.openSection1(section1(sampleEntities(), sampleTexts()), 0), qint8(0));
        QVERIFY(field.insertText(0));
        QVERIFY(field.isModified());
        // The texts in use were 0, 1 and 2. A text inserted at the front moves each reference up
        // by one, so the messages still show the same texts.
        QCOMPARE(field.listUsedTexts(), (QSet<quint8>{1, 2, 3}));
        field.deleteText(0);
        field.deleteText(0);
        // The first deletion brings the references back to 0, 1 and 2. The second lowers those
        // above 0, so 1 becomes 0 and 2 becomes 1, while the message that named the deleted text
        // keeps id 0 and now shows the text that took its place.
        QCOMPARE(field.listUsedTexts(), (QSet<quint8>{0, 1}));
        field.setModified(false);
        // An index past the last text is ignored and does not mark the field as modified.
        field.deleteText(99);
        QVERIFY(!field.isModified());
    }

    void insertTextRefusedPastId255()
    {
        Field field;
        const QList<QByteArray> texts(256, "\x21");
        // The script names text 255, the largest id that fits in a command's single byte.
        QCOMPARE(field.openSection1(section1({{"a", {message(255) + ret() + message(3) + ret()}}}, texts), 0),
                 qint8(0));
        const QByteArray before = snapshot(field);
        // Inserting at 0 or at 255 would move reference 255 to 256, which wraps to 0 and names
        // another text. The refusal must come before any reference is shifted, so message 3 is
        // compared too.
        QVERIFY(!field.insertText(0));
        QVERIFY(!field.insertText(255));
        QCOMPARE(snapshot(field), before);
        QVERIFY(!field.isModified());
        QCOMPARE(field.getNbTexts(), 256);
        // After the last referenced text nothing moves.
        QVERIFY(field.insertText(256));
    }

    void groupEdits()
    {
        Field field;
        // Groups can be added to a field that was never opened.
        field.insertGrpScript(0);
        field.insertGrpScript(1);
        field.grpScripts.at(0)->setName("first");
        // False moves up and true moves down. The first group cannot go up, the last cannot go
        // down, and index 5 does not exist; these calls answer false and keep the order.
        QVERIFY(!field.moveGrpScript(0, false));
        QVERIFY(!field.moveGrpScript(1, true));
        QVERIFY(!field.moveGrpScript(5, true));
        QVERIFY(field.moveGrpScript(0, true));
        QCOMPARE(field.grpScripts.at(1)->getName(), QString("first"));

        GrpScript unnamed;
        QCOMPARE(unnamed.getScript(2)->insertCommande(0, message(1)), Script::EditOk);
        // The group is copied: the original lives on the stack, and the field deletes the groups
        // it holds.
        field.insertGrpScript(2, &unnamed);
        // A group without a name receives a default one when it is inserted, looked up through
        // translation, so the test asks for it in the same way.
        QCOMPARE(field.grpScripts.at(2)->getName(), QCoreApplication::translate("QObject", "Sans nom"));
        QCOMPARE(field.grpScripts.at(2)->size(), 33);
        QCOMPARE(field.grpScripts.at(2)->toByteArray(1), message(1));

        // removeGrpScript takes the group out without freeing it, so the pointer is saved first
        // and deleted by the caller. deleteGrpScript frees the group as well, and ignores an index
        // that does not exist, such as 7.
        GrpScript *cut = field.grpScripts.at(0);
        field.removeGrpScript(0);
        QCOMPARE(field.grpScripts.size(), 2);
        delete cut;
        field.deleteGrpScript(7);
        field.deleteGrpScript(0);
        QCOMPARE(field.grpScripts.size(), 1);
    }

    void modelIds()
    {
        Field field;
        QCOMPARE(field.openSection1(section1({{"m0", {pc(1) + ret() + ret()}},
                                              {"none", {ret() + ret()}},
                                              {"m1", {pc(2) + ret() + ret()}},
                                              {"m2", {pc(3) + ret() + ret()}}},
                                             {}, {}, 3),
                                    0),
                 qint8(0));
        // Model ids count the groups that hold a PC command, in group order. The second group has
        // none and gets -1, so the fourth group is model 2; the argument given to pc() plays no
        // part.
        QCOMPARE(field.getModelID(0), 0);
        QCOMPARE(field.getModelID(1), -1);
        QCOMPARE(field.getModelID(3), 2);
        // No model list was read here, so the name lookups return an empty string even for an id
        // that exists.
        QCOMPARE(field.getHrcName(-1), QString());
        QCOMPARE(field.getAName(0, 0), QString());
    }

    void positionAndSaved()
    {
        Field ps("ps");
        // A field created without a position ignores the call and stays at 0; one created with a
        // position takes the new one.
        ps.setPosition(100);
        QCOMPARE(ps.getPosition(), quint32(0));
        Field lgp(40, "pc");
        lgp.setPosition(100);
        QCOMPARE(lgp.getPosition(), quint32(100));

        lgp.getEncounter()->setModified(true);
        lgp.getTut()->setModified(true);
        lgp.getInfo()->setModified(true);
        lgp.setModified(true);
        // Clears the marks of the encounter, tutorial and information data, but not the field's
        // own, which the caller has to clear separately.
        lgp.setSaved();
        QVERIFY(!lgp.getEncounter()->isModified());
        QVERIFY(!lgp.getTut()->isModified());
        QVERIFY(!lgp.getInfo()->isModified());
        QVERIFY(lgp.isModified());
    }

    void searches()
    {
        Field field;
        QCOMPARE(field.openSection1(section1(sampleEntities(), sampleTexts()), 0), qint8(0));
        // A start before the first group is taken as the beginning of the field.
        int g = -3, s = 0, c = 0;
        QVERIFY(field.searchOpcode(0x40, g, s, c));
        QCOMPARE(g, 0);
        QCOMPARE(s, 1);
        QCOMPARE(c, 0);
        // Going backwards, a start past the end is brought back to the last group and script, so
        // the first hit is the message in slot 31 of the last group.
        g = 99;
        s = 99;
        c = 0;
        QVERIFY(field.searchOpcodeP(0x40, g, s, c));
        QCOMPARE(g, 2);
        QCOMPARE(s, 32);
        // Nothing comes before script 0 of group 2, so the search crosses into group 1 and finds
        // its PC command.
        g = 2;
        s = 0;
        c = 0;
        QVERIFY(field.searchOpcodeP(0xA0, g, s, c));
        QCOMPARE(g, 1);
        g = 0;
        s = c = 0;
        QVERIFY(!field.searchOpcode(0xE0, g, s, c));
        // A failed forward search leaves the group one past the last, 3 for three groups, and a
        // failed backward one leaves -1. Reusing the value as an index without testing the result
        // would read outside the list.
        QCOMPARE(g, 3);

        Field none;
        g = 5;
        QVERIFY(!none.searchOpcodeP(0, g, s, c));
        QCOMPARE(g, -1);

        g = s = c = 0;
        QVERIFY(field.searchText(QRegularExpression("Hi"), g, s, c));
        // Text search needs the texts of this field to resolve message ids, so it publishes them
        // through a global. That pointer is cleared below so the next test does not start with it.
        QCOMPARE(Data::currentTexts, field.getTexts());
        Data::currentTexts = nullptr;
    }

    void publishedPointersForgotten()
    {
        auto *field = new Field(10, "pc");
        Data::currentTexts = field->getTexts();
        Data::currentHrcNames = &field->getModelLoader()->hrcNames;
        Data::currentAnimNames = &field->getModelLoader()->animNames;
        // The three globals point inside the field and its model loader. Deleting the field has to
        // reset them, or whoever reads them next would follow pointers to freed memory.
        delete field;
        QVERIFY(Data::currentTexts == nullptr);
        QVERIFY(Data::currentHrcNames == nullptr);
        QVERIFY(Data::currentAnimNames == nullptr);
    }

    // ---- containers

    void pcRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("container");
        QTest::newRow("sample") << pcContainer();
        QTest::newRow("blocks") << pcContainer(section1(sampleEntities(), sampleTexts(), {"AKAO\x05"}));
        QTest::newRow("no text") << pcContainer(section1(sampleEntities(), {}));
    }
    void pcRoundTrip()
    {
        QFETCH(QByteArray, container);
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        // With false, save returns the container uncompressed; with true, it returns the
        // compressed file with its 4-byte length in front, ready to be stored.
        QCOMPARE(field.save(stored.mid(4), false), container);
        // This holds because storedOf and the save give the same compression for the same bytes.
        // For a file packed in another way only the content can be compared, as below.
        QCOMPARE(field.save(stored.mid(4), true), stored);
        // A file compressed by another encoder comes back with the same content.
        const QByteArray literal = FieldFileBuilder::stored(container);
        Field other(100, "testfld");
        QCOMPARE(other.open(literal), qint8(0));
        QCOMPARE(other.save(literal.mid(4), false), container);
    }

    void datRoundTrip()
    {
        const QByteArray container = datContainer();
        const QByteArray stored = storedOf(container);
        Field field("testfld");
        QCOMPARE(field.openDat(stored), qint8(0));
        QCOMPARE(field.grpScripts.size(), 3);
        // saveDat follows the same convention as save: the old bytes without their length go in,
        // and the flag says whether the result is compressed.
        QCOMPARE(field.saveDat(stored.mid(4), false), container);
        QCOMPARE(field.saveDat(stored.mid(4), true), stored);
    }

    void scriptEditKeepsOtherSections()
    {
        const QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        QCOMPARE(field.grpScripts.at(1)->getScript(2)->insertCommande(0, message(0)), Script::EditOk);
        const QByteArray saved = field.save(stored.mid(4), false);
        // Up to byte 10 the header must not change, since section 1 still starts in the same
        // place. The offset of section 2, at byte 10, is the first to move.
        QCOMPARE(saved.left(10), container.left(10));
        for (int k = 2; k <= 9; ++k)
            QCOMPARE(pcContent(saved, k), pcContent(container, k));
        // One inserted message is 3 bytes, so section 2 starts 3 bytes later.
        QCOMPARE(u32(saved, 10), u32(container, 10) + 3);
        Field back(100, "testfld");
        QCOMPARE(back.open(storedOf(saved)), qint8(0));
        QCOMPARE(back.grpScripts.at(1)->toByteArray(1), message(0) + message(2) + ret());

        const QByteArray dat = datContainer();
        Field ps("testfld");
        QCOMPARE(ps.openDat(storedOf(dat)), qint8(0));
        QCOMPARE(ps.grpScripts.at(1)->getScript(2)->insertCommande(0, message(0)), Script::EditOk);
        const QByteArray savedDat = ps.saveDat(storedOf(dat).mid(4), false);
        // A DAT header holds addresses, not file offsets: that of section 1 is the base and stays,
        // while the six after it move by the same 3 bytes.
        QCOMPARE(u32(savedDat, 0), u32(dat, 0));
        for (int k = 2; k <= 7; ++k) {
            QCOMPARE(u32(savedDat, 4 * (k - 1)), u32(dat, 4 * (k - 1)) + 3);
            QCOMPARE(datSection(savedDat, k), datSection(dat, k));
        }
    }

    void modifiedSectionsWritten()
    {
        const QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        EncounterData *enc = field.getEncounter();
        // The sub-objects read the decompressed container and not the stored file. Opening them is
        // up to the caller, as Field::open reads only the scripts and texts.
        QVERIFY(enc->open(container));
        EncounterTable table = *enc->table(1);
        table.rate = 99;
        enc->setTable(1, table);
        WalkmeshData *walk = field.getWalkmesh();
        QVERIFY(walk->open(container, true));
        // The mark is enough to have the camera written, even with no value changed. The walkmesh
        // has a mark of its own that stays off, so section 5 is copied from the old file.
        walk->setCameraModified(true);
        // Asking for the model loader does not read it, and an unread part must be taken from the
        // old file instead of being written out empty.
        QVERIFY(!field.getModelLoader()->isOpen());
        const QByteArray saved = field.save(stored.mid(4), false);
        QCOMPARE(pcContent(saved, 7), enc->save());
        QVERIFY(pcContent(saved, 7) != pcContent(container, 7));
        QCOMPARE(pcContent(saved, 2), camera()); // the camera record alone
        for (int k : {1, 3, 4, 5, 6, 8, 9})
            QCOMPARE(pcContent(saved, k), pcContent(container, k));
    }

    void quickOpenReadsOnlyTheScriptSection()
    {
        const QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        // Refers to the result buffer that LZS reuses, so after an open its size tells how much
        // was actually decompressed.
        const QByteArray &shared = LZS::decompress(QByteArray(), 0);
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        QVERIFY(shared.size() >= qint64(u32(container, 10)));
        // Decompression stops after the step that reaches the wanted size. One back-reference
        // copies up to 18 bytes, so at most 17 can lie beyond it.
        QVERIFY(shared.size() <= qint64(u32(container, 10)) + 17);
        QVERIFY(shared.size() < container.size() - 3000);

        const QByteArray dat = datContainer();
        Field ps("testfld");
        QCOMPARE(ps.openDat(storedOf(dat)), qint8(0));
        // The difference of the two addresses is the length of section 1, and adding the 28-byte
        // header of seven addresses gives its end in the file.
        const qint64 end1 = qint64(u32(dat, 4)) - u32(dat, 0) + 28;
        QVERIFY(shared.size() >= end1 && shared.size() <= end1 + 17);
    }

    void quickOpenFailures_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("dat");
        // The stored length must match the compressed data exactly, so being one short is enough
        // to refuse the file.
        QByteArray shortLength = storedOf(pcContainer());
        setU32(shortLength, 0, u32(shortLength, 0) - 1);
        QTest::newRow("length one less") << shortLength << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A PC file needs 14 bytes for the offset of section 2 to be there, at bytes 10 to 13; a
        // DAT file needs the 8 bytes of its first two addresses.
        QTest::newRow("pc shorter than 14") << storedOf(QByteArray(13, '\0')) << false;
        QTest::newRow("dat shorter than 8") << storedOf(QByteArray(7, '\0')) << true;
        QByteArray badOffset = pcContainer();
        setU32(badOffset, 10, 0xFFFFFFF0);
        QTest::newRow("section 2 far away") << storedOf(badOffset.left(300)) << false;
        QByteArray datBack = datContainer();
        // Section 1 would have a length of -4.
        setU32(datBack, 4, u32(datBack, 0) - 4);
        QTest::newRow("dat section 2 before section 1") << storedOf(datBack) << true;
    }
    void quickOpenFailures()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, dat);
        Field field(100, "testfld");
        QCOMPARE(dat ? field.openDat(stored) : field.open(stored), qint8(-1));
        QVERIFY(!field.isOpen());
    }

    void saveRefusesDamagedOffsets_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<quint32>("value");
        // Section 1's content begins at 46, so 44 would give it a negative length.
        QTest::newRow("section 2 before section 1's content") << 10 << 44u;
        // Byte 22 holds the offset of section 5, which would now come before section 4.
        QTest::newRow("sections out of order") << 22 << 60u;
        QTest::newRow("section 9 past the data") << 38 << 0x00FFFFFFu;
    }
    void saveRefusesDamagedOffsets()
    {
        QFETCH(int, offset);
        QFETCH(quint32, value);
        QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        // The field is opened from the sound file and only the data handed to save is damaged,
        // because save reads the section offsets again for itself.
        QCOMPARE(field.open(stored), qint8(0));
        setU32(container, offset, value);
        QVERIFY(field.save(storedOf(container).mid(4), true).isEmpty());
        QVERIFY(!field.errorString().isEmpty());

        QByteArray dat = datContainer();
        Field ps("testfld");
        QCOMPARE(ps.openDat(storedOf(dat)), qint8(0));
        // Puts section 4 one byte before section 3, the smallest break in the order of the
        // addresses.
        setU32(dat, 12, u32(dat, 8) - 1);
        QVERIFY(ps.saveDat(storedOf(dat).mid(4), true).isEmpty());
    }

    void fieldPastTheWholeFileLimitIsSavedWhole()
    {
        QByteArray background;
        for (int i = 0; i < 1100000; ++i)
            background += char(i * 7 % 251);
        const QByteArray container =
            FieldFileBuilder::pc({section1(sampleEntities(), sampleTexts()), camera(), modelList("AAAA"),
                                  QByteArray(16, '\0'), walkmesh(1), QByteArray(), encounters(1), info(1), background});
        // Makes sure the test data is still above the limit; if the limit were raised, the test
        // would stop covering the larger case without this check.
        QVERIFY(container.size() > LZS::WHOLE_FILE);
        const QByteArray stored = storedOf(container);
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        // Opening read only the first part of the file, so this save has to decompress the rest in
        // full, the last section included.
        QCOMPARE(field.save(stored.mid(4), false), container);
    }

    // ---- import and export

    void importKinds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("dat");
        QTest::addColumn<QByteArray>("imported");
        // Differs from the field's own section in the number of groups, the group name, the texts
        // and the scale, so each of them shows which file it came from.
        const QByteArray other = section1({{"other", {ret() + ret(), message(0) + ret()}}}, {"\x30\x31"}, {}, -1, 77);
        const QByteArray pcFile = pcContainer(other, 9), datFile = datContainer(other, 9);
        QTest::newRow(".dec") << "field.dec" << pcFile << false << pcFile;
        QTest::newRow(".lzs") << "field.lzs" << storedOf(pcFile) << false << pcFile;
        // The extension decides how the file is read, whatever its case. The last row shows that
        // an unknown one is read like .dec, as an uncompressed PC container.
        QTest::newRow(".DAT") << "FIELD.DAT" << storedOf(datFile) << true << datFile;
        QTest::newRow(".dat") << "field.dat" << storedOf(datFile) << true << datFile;
        QTest::newRow("other name") << "field.bin" << pcFile << false << pcFile;
    }
    void importKinds()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, file);
        QFETCH(bool, dat);
        QFETCH(QByteArray, imported);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QVERIFY(writeFile(path, file));

        const QByteArray container = dat ? datContainer() : pcContainer();
        const QByteArray stored = storedOf(container);
        Field field(dat ? 0 : 100, "testfld");
        QCOMPARE(dat ? field.openDat(stored) : field.open(stored), qint8(0));
        // The parts are passed by reference, which is why a variable is needed. After a full
        // import they are unchanged.
        int parts = 0x7F;
        QCOMPARE(field.importer(path, parts), qint8(0));
        QCOMPARE(parts, 0x7F);
        QCOMPARE(field.grpScripts.size(), 1);
        QCOMPARE(field.grpScripts.at(0)->getName(), QString("other"));
        QCOMPARE(field.getScale(), quint16(77));
        QCOMPARE(field.getNbTexts(), 1);
        // The imported parts have to be marked as modified, because a save takes unmarked ones
        // from the old file.
        QVERIFY(field.getEncounter()->isModified());
        QVERIFY(field.getTut()->isModified());
        QVERIFY(field.getInfo()->isModified());
        QVERIFY(field.getWalkmesh()->isCameraModified());
        QVERIFY(field.getWalkmesh()->isWalkmeshModified());
        // The model list is taken in the PC rows only.
        QCOMPARE(field.getModelLoader()->isModified(), !dat);

        // The saved field holds the imported sections.
        if (dat) {
            const QByteArray saved = field.saveDat(stored.mid(4), false);
            for (int k : {2, 4, 5, 6})
                QCOMPARE(datSection(saved, k), datSection(imported, k));
            // The background tiles, section 3 of a DAT file, are not imported and stay those of
            // the old container.
            QCOMPARE(datSection(saved, 3), datSection(container, 3));
        } else {
            const QByteArray saved = field.save(stored.mid(4), false);
            for (int k : {3, 5, 7, 8})
                QCOMPARE(pcContent(saved, k), pcContent(imported, k));
            // Only the first camera record, 38 bytes, is taken over, even if the imported section
            // is longer. The PC background in section 9 remains the field's own.
            QCOMPARE(pcContent(saved, 2), pcContent(imported, 2).left(38));
            QCOMPARE(pcContent(saved, 9), pcContent(container, 9));
        }
    }

    void importIntoReadWalkmesh()
    {
        // The field had read its own walkmesh and camera: the import still replaces them.
        const QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        QByteArray otherFile =
            FieldFileBuilder::pc({section1({}, {}), QByteArray(38, '\x44'), modelList("BBBB"), QByteArray(),
                                  walkmesh(5), QByteArray(), encounters(3), info(3), QByteArray()});
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("other.dec"), otherFile));
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        // Reads the field's own data first, so the import meets an object that is already open and
        // must overwrite it.
        QVERIFY(field.getWalkmesh()->open(container, true));
        int parts = Field::ImportCamera;
        QCOMPARE(field.importer(dir.filePath("other.dec"), parts), qint8(0));
        QVERIFY(field.getWalkmesh()->isCameraModified());
        // Camera and walkmesh share one object but are imported separately, so the mark of the
        // part not asked for must stay off.
        QVERIFY(!field.getWalkmesh()->isWalkmeshModified());
        QByteArray saved = field.save(stored.mid(4), false);
        QCOMPARE(pcContent(saved, 2), QByteArray(38, '\x44'));
        QCOMPARE(pcContent(saved, 5), pcContent(container, 5));

        // A second import into the same field adds the walkmesh. The triangles are counted as well
        // as the saved bytes, to show that the data in memory was replaced too.
        parts = Field::ImportWalkmesh;
        QCOMPARE(field.importer(dir.filePath("other.dec"), parts), qint8(0));
        saved = field.save(stored.mid(4), false);
        QCOMPARE(pcContent(saved, 5), walkmesh(5));
        QCOMPARE(field.getWalkmesh()->triangles.size(), 5);
    }

    void cameraImportLeavesUnreadWalkmeshUnread()
    {
        // Only the camera is taken: the walkmesh the field reads afterwards is its own.
        const QByteArray container = pcContainer();
        const QByteArray stored = storedOf(container);
        const QByteArray otherFile =
            FieldFileBuilder::pc({section1({}, {}), QByteArray(38, '\x44'), modelList("BBBB"), QByteArray(),
                                  walkmesh(5), QByteArray(), encounters(3), info(3), QByteArray()});
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("other.dec"), otherFile));
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        int parts = Field::ImportCamera;
        QCOMPARE(field.importer(dir.filePath("other.dec"), parts), qint8(0));
        QVERIFY(!field.getWalkmesh()->isWalkmeshOpen());

        // The open comes after the import and must fill in only the part still missing: three
        // triangles from the field's own file, while the imported camera stays.
        QVERIFY(field.getWalkmesh()->open(container, true));
        QCOMPARE(field.getWalkmesh()->triangles.size(), 3);
        QCOMPARE(field.getWalkmesh()->saveCamera(), QByteArray(38, '\x44'));
        // Forces the walkmesh to be written from memory. Without the mark the save would copy the
        // old section and prove nothing about what was read.
        field.getWalkmesh()->setWalkmeshModified(true);
        const QByteArray saved = field.save(stored.mid(4), false);
        QCOMPARE(pcContent(saved, 2), QByteArray(38, '\x44'));
        QCOMPARE(pcContent(saved, 5), pcContent(container, 5));
    }

    void pcFieldKeepsFullInfoSizeAfterDatImport()
    {
        // The DAT file's information section is shorter than a PC one: the PC field still writes
        // all 740 bytes, the imported ones first.
        QTemporaryDir dir;
        const QByteArray datFile = datContainer(section1({}, {}), 9);
        // Confirms the difference that the test depends on. The 740 - 700 = 40 bytes that the DAT
        // section lacks are filled with zeros.
        QCOMPARE(datSection(datFile, 5).size(), 700);
        QVERIFY(writeFile(dir.filePath("other.dat"), storedOf(datFile)));
        const QByteArray stored = storedOf(pcContainer());
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        int parts = Field::ImportInfo;
        QCOMPARE(field.importer(dir.filePath("other.dat"), parts), qint8(0));
        const QByteArray saved = field.save(stored.mid(4), false);
        QCOMPARE(pcContent(saved, 8), datSection(datFile, 5) + QByteArray(40, '\0'));
    }

    void importModelListOnlyIntoLgpFields()
    {
        QTemporaryDir dir;
        const QByteArray otherFile =
            FieldFileBuilder::pc({section1({}, {}), camera(), modelList("BBBB"), QByteArray(), walkmesh(1),
                                  QByteArray(), encounters(3), info(3), QByteArray()});
        QVERIFY(writeFile(dir.filePath("other.dec"), otherFile));
        Field ps("testfld");
        QCOMPARE(ps.openDat(storedOf(datContainer())), qint8(0));
        int parts = Field::ImportModels;
        // The import succeeds although the one part asked for does not apply to this field; the
        // model list is skipped and stays unread.
        QCOMPARE(ps.importer(dir.filePath("other.dec"), parts), qint8(0));
        QVERIFY(!ps.getModelLoader()->isOpen());

        Field pcField(100, "testfld");
        QCOMPARE(pcField.open(storedOf(pcContainer())), qint8(0));
        QCOMPARE(pcField.importer(dir.filePath("other.dec"), parts), qint8(0));
        // The imported names are available at once, before any save.
        QCOMPARE(pcField.getHrcName(0), QString("BBBB"));
        const QByteArray saved = pcField.save(storedOf(pcContainer()).mid(4), false);
        QCOMPARE(pcContent(saved, 3), modelList("BBBB"));
    }

    // An imported model list comes from another file: none of its models is compared with the record
    // of the field's own list that stands at its place, so the saved list is the one imported.
    void importedModelListIsNotMatchedWithTheOldOne()
    {
        // Both lists have a model AAAA in first place, but this one carries extra bytes after the
        // NUL and a further value of 0x5555. Matching the two records would bring those into the
        // saved list.
        const QByteArray own = modelList({{QByteArray("AAAA\0jnk", 8), 7}}, 0x5555);
        const QByteArray imported = modelList({{"AAAA", 8}});
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("other.dec"),
                          FieldFileBuilder::pc({section1({}, {}), camera(), imported, QByteArray(), walkmesh(1),
                                                QByteArray(), encounters(3), info(3), QByteArray()})));
        const QByteArray stored = storedOf(FieldFileBuilder::pc(
            {section1(sampleEntities(), sampleTexts()), camera(2), own, QByteArray(512, '\1'), walkmesh(3)}));
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        int parts = Field::ImportModels;
        QCOMPARE(field.importer(dir.filePath("other.dec"), parts), qint8(0));
        QCOMPARE(pcContent(field.save(stored.mid(4), false), 3), imported);
    }

    // Once saved, the models of an edited list stand where they were written: a model moved, saved,
    // then edited keeps the bytes of what the edit left.
    void modelListMovedSavedThenEdited()
    {
        // Bytes follow the NUL in this name. They are not part of the name as read, so they
        // survive only if the save finds the record they came from.
        const QByteArray odd("ODD\0junk", 8);
        const QByteArray stored = storedOf(
            FieldFileBuilder::pc({section1(sampleEntities(), sampleTexts()), camera(2),
                                  modelList({{odd, 7}, {"AAAA", 9}}, 0x5555), QByteArray(512, '\1'), walkmesh(3)}));
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        ModelLoaderData *models = field.getModelLoader();
        QVERIFY(models->open(LZS::decompressAll(stored.mid(4)), "testfld"));
        // The model data lies in parallel lists with one entry per model. Moving a model means
        // moving its entry in every one of them, the origins included, or the records would mix
        // two models.
        for (auto *list : {&models->hrcNames, &models->modelNames})
            list->swapItemsAt(0, 1);
        models->animNames.swapItemsAt(0, 1);
        models->modelValues.swapItemsAt(0, 1);
        models->modelScales.swapItemsAt(0, 1);
        models->lightColors.swapItemsAt(0, 1);
        models->modelOrigins.swapItemsAt(0, 1);
        models->animOrigins.swapItemsAt(0, 1);
        models->setModified(true);
        field.setModified(true);
        const QByteArray saved = storedOf(field.save(stored.mid(4), false));
        // The odd bytes moved with their model to second place, which shows that the record is
        // found by its origin and not by its position.
        QCOMPARE(pcContent(LZS::decompressAll(saved.mid(4)), 3), modelList({{"AAAA", 9}, {odd, 7}}, 0x5555));
        // Tells the list that its present order is now the one in the file. The next save is given
        // the file just written, so records must be looked for at their new places.
        field.setSaved();
        models->modelValues[1] = 8;
        QCOMPARE(pcContent(field.save(saved.mid(4), false), 3), modelList({{"AAAA", 9}, {odd, 8}}, 0x5555));
    }

    void importFailures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("code");
        // Code 1 means the file could not be read, 2 that it could not be unpacked, and 3 that a
        // requested part could not be understood.
        QTest::newRow("missing file") << "" << QByteArray() << 0x01 << 1;
        QByteArray shortLength = storedOf(pcContainer());
        setU32(shortLength, 0, u32(shortLength, 0) - 1);
        QTest::newRow("lzs length one less") << "f.lzs" << shortLength << 0x01 << 2;
        QTest::newRow("dat shorter than its length") << "F.DAT" << QByteArray("\x01\x02", 2) << 0x01 << 2;
        const QByteArray badEncounters =
            FieldFileBuilder::pc({section1({{"x", {ret() + ret()}}}, {}), camera(), QByteArray(), QByteArray(),
                                  walkmesh(1), QByteArray(), encounters(1).left(40), info(1), QByteArray()});
        // The scripts of this file are readable and its encounters have only 40 bytes of 48.
        // Scripts applied before the encounters are checked would leave the field half imported.
        QTest::newRow("encounters unreadable after scripts") << "f.dec" << badEncounters << 0x21 << 3;
        QTest::newRow("walkmesh unreadable")
            << "f.dec" << FieldFileBuilder::pc({section1({}, {}), camera(), QByteArray(), QByteArray(), walkmesh(1)})
            << 0x4C << 3;
        QTest::newRow("scripts unreadable") << "f.dec" << QByteArray(100, '\x01') << 0x23 << 3;
        QTest::newRow("camera too short")
            << "f.dec"
            << FieldFileBuilder::pc({section1({}, {}), camera().left(30), QByteArray(), QByteArray(), walkmesh(1),
                                     QByteArray(), encounters(1), info(1)})
            << 0x24 << 3;
    }
    void importFailures()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, file);
        QFETCH(int, parts);
        QFETCH(int, code);
        QTemporaryDir dir;
        QString path = dir.filePath("missing.dec");
        // An empty name leaves the path on a file that was never written.
        if (!fileName.isEmpty()) {
            path = dir.filePath(fileName);
            QVERIFY(writeFile(path, file));
        }
        const QByteArray container = pcContainer();
        Field field(100, "testfld");
        QCOMPARE(field.open(storedOf(container)), qint8(0));
        // The encounter data is opened beforehand so that its content can be compared too; the
        // other parts are checked through their marks.
        QVERIFY(field.getEncounter()->open(container));
        const QByteArray before = snapshot(field);
        const QByteArray encounterBefore = field.getEncounter()->save();
        QCOMPARE(field.importer(path, parts), qint8(code));
        // An import is all or nothing: after a failure the scripts, texts, author and scale are as
        // before, and the save below still gives the original container.
        QCOMPARE(snapshot(field), before);
        QVERIFY(field.isOpen());
        QCOMPARE(field.getEncounter()->save(), encounterBefore);
        QVERIFY(!field.getEncounter()->isModified());
        QVERIFY(!field.getTut()->isModified());
        QVERIFY(!field.getWalkmesh()->isCameraModified() && !field.getWalkmesh()->isWalkmeshModified());
        QVERIFY(!field.getInfo()->isModified());
        QVERIFY(field.save(storedOf(container).mid(4), false) == container);
    }

    void importTooLarge()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath("big.dec"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, which gives a file of one byte over ten
        // million quickly. It is refused with the code for an unreadable file.
        QVERIFY(big.resize(10000001));
        big.close();
        Field field(100, "testfld");
        QCOMPARE(field.open(storedOf(pcContainer())), qint8(0));
        int parts = 0x01;
        QCOMPARE(field.importer(big.fileName(), parts), qint8(1));
        QCOMPARE(field.grpScripts.size(), 3);
    }

    void exportKinds_data()
    {
        QTest::addColumn<int>("kind"); // 0 .dec, 1 .lzs, 2 .DAT
        QTest::newRow(".dec") << 0;
        QTest::newRow(".lzs") << 1;
        QTest::newRow(".DAT") << 2;
    }
    void exportKinds()
    {
        QFETCH(int, kind);
        const QByteArray container = kind == 2 ? datContainer() : pcContainer();
        const QByteArray stored = storedOf(container);
        Field field(kind == 2 ? 0 : 100, "testfld");
        QCOMPARE(kind == 2 ? field.openDat(stored) : field.open(stored), qint8(0));
        field.getText(0)->setText("Exported");
        // Clears the mark with the edit still in place. The export must write the edited text all
        // the same, and must not turn the mark on again.
        field.setModified(false);
        QTemporaryDir dir;
        const QString path = dir.filePath("out");
        // A file already stands at the target, so the export has to replace it and not just create
        // one.
        QVERIFY(writeFile(path, "old content"));
        const qint8 code = kind == 2 ? field.exporterDat(path, stored) : field.exporter(path, stored, kind == 1);
        QCOMPARE(code, qint8(0));
        const QByteArray written = readFile(path);
        QCOMPARE(written, kind == 2 ? field.saveDat(stored.mid(4), true) : field.save(stored.mid(4), kind == 1));
        QVERIFY(!field.isModified());
        // What was written opens with the edit.
        Field back(kind == 2 ? 0 : 100, "testfld");
        // A .dec export is uncompressed, so it is compressed here before it can be opened as a
        // field.
        const QByteArray backStored = kind == 0 ? storedOf(written) : written;
        QCOMPARE(kind == 2 ? back.openDat(backStored) : back.open(backStored), qint8(0));
        QCOMPARE(back.getText(0)->getData(), field.getText(0)->getData());
        // Only the target is left in the folder: a working file used during the export must be
        // gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out"});
    }

    void exportFailures()
    {
        QTemporaryDir dir;
        const QByteArray stored = storedOf(pcContainer());
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));

        const QString empty = dir.filePath("empty.lzs");
        // With no stored data there is nothing to rebuild, so the call stops before creating the
        // file.
        QCOMPARE(field.exporter(empty, QByteArray(), true), qint8(1));
        QCOMPARE(field.exporterDat(empty, QByteArray()), qint8(1));
        QVERIFY(!QFile::exists(empty));

        // Beneath a regular file, onto a folder and onto a read-only file (which root could write):
        // nothing is written, and the failure names the file and says why.
        const auto told = [](const QString &path, const char *reason) {
            return QStringLiteral("Fichier : %1\nRaison : %2").arg(QDir::toNativeSeparators(path), reason);
        };
        QVERIFY(writeFile(dir.filePath("plain"), "x"));
        QCOMPARE(field.exporter(dir.filePath("plain/out.lzs"), stored, true), qint8(3));
        // The reason is the system's own message here, while the folder and the read-only file
        // below get a message from the program.
        QCOMPARE(field.errorString(), told(dir.filePath("plain/out.lzs"), "Not a directory"));
        QVERIFY(QDir().mkdir(dir.filePath("folder")));
        QCOMPARE(field.exporter(dir.filePath("folder"), stored, false), qint8(3));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        QCOMPARE(field.errorString(), told(dir.filePath("folder"), "ce n'est pas un fichier ordinaire"));
        const QString readOnly = dir.filePath("read-only.DAT");
        QVERIFY(writeFile(readOnly, "keep"));
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(field.exporterDat(readOnly, storedOf(datContainer())), qint8(3));
        QCOMPARE(field.errorString(), told(readOnly, "le fichier est en lecture seule"));
        QCOMPARE(readFile(readOnly), QByteArray("keep"));

        // A stored file that cannot be rebuilt leaves the target as it was.
        const QString target = dir.filePath("target.lzs");
        QVERIFY(writeFile(target, "keep"));
        // The target is fine but the old field has no usable sections, which gives code 2 for a
        // failed rebuild and not 3 for a failed write.
        QCOMPARE(field.exporter(target, storedOf(QByteArray(20, '\0')), true), qint8(2));
        QCOMPARE(readFile(target), QByteArray("keep"));
        QCOMPARE(field.exporterDat(target, storedOf(QByteArray(10, '\0'))), qint8(2));
        QCOMPARE(readFile(target), QByteArray("keep"));
    }

#ifdef Q_OS_LINUX
    // A write cut short (here by the file-size limit) is a failure: the old file stays as it was.
    void exportFailsMidWrite()
    {
        QTemporaryDir dir;
        const QByteArray stored = storedOf(pcContainer());
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        const QString target = dir.filePath("target.dec");
        QVERIFY(writeFile(target, "keep"));

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error the export can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the limit
        // again without special rights.
        small.rlim_cur = 64;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        // The codes are stored and compared only after the limit is restored: a failed check
        // leaves the function at once and would keep the limit and the signal setting for the
        // tests that follow.
        const qint8 code = field.exporter(target, stored, false);
        const qint8 codeDat = field.exporterDat(target, storedOf(datContainer()));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(code, qint8(3));
        QCOMPARE(codeDat, qint8(3));
        QCOMPARE(field.errorString(), QStringLiteral("Fichier : %1\nRaison : File too large").arg(target));
        QCOMPARE(readFile(target), QByteArray("keep"));
        // Hidden files are listed too, so a partly written working file left behind would be
        // noticed whatever its name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.dec"});
    }

    // Whether an export's new file was made and its write cut short is told of the last export alone,
    // whatever the one before it did: a new file that could not be made, or made but not renamed over
    // a file mounted where it goes, is no write cut short.
    void exportWrittenInPartTellsTheLastExport_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("cut short, then not made") << "cut short"
                                                  << "not made";
        QTest::newRow("cut short, then not renamed") << "cut short"
                                                     << "not renamed";
        QTest::newRow("not made, then cut short") << "not made"
                                                  << "cut short";
        QTest::newRow("cut short, then written") << "cut short"
                                                 << "written";
    }
    void exportWrittenInPartTellsTheLastExport()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QTemporaryDir dir;
        const QByteArray stored = storedOf(pcContainer());
        Field field(100, "testfld");
        QCOMPARE(field.open(stored), qint8(0));
        QVERIFY(writeFile(dir.filePath("target.dec"), "keep"));
        QVERIFY(writeFile(dir.filePath("mounted"), "keep"));
        const auto exportAs = [&](const QString &kind) {
            // The limit and the mount last only as long as this call. Each export therefore starts
            // from normal conditions, and the checks between the two run without them.
            std::unique_ptr<FileSizeLimit> limit(kind == QLatin1String("cut short") ? new FileSizeLimit(64) : nullptr);
            std::unique_ptr<BindMount> mount;
            // With another file mounted on the target, the new file can be written in full but
            // cannot be renamed over it.
            if (kind == QLatin1String("not renamed"))
                mount = std::make_unique<BindMount>(dir.filePath("mounted"), dir.filePath("target.dec"));
            // -1 is not among the export's own codes, so a setup that failed cannot be mistaken
            // for an export that did.
            if ((limit && !limit->isSet()) || (mount && !mount->isMounted()))
                return qint8(-1);
            return field.exporter(kind == QLatin1String("not made") ? dir.filePath("missing/target.dec")
                                                                    : dir.filePath("target.dec"),
                                  stored, false);
        };
        QCOMPARE(exportAs(first), qint8(3));
        // Both failures give code 3; only exportWrittenInPart tells a write cut short from a file
        // that was never made.
        QCOMPARE(field.exportWrittenInPart(), first == QLatin1String("cut short"));
        const qint8 code = exportAs(then);
        // Only the second export ever needs the mount, which takes rights that a normal process
        // may lack, so the row is skipped there and not failed.
        if (code < 0)
            QSKIP("This process may not mount a file.");
        QCOMPARE(code, then == QLatin1String("written") ? qint8(0) : qint8(3));
        QCOMPARE(field.exportWrittenInPart(), then == QLatin1String("cut short"));
        if (then == QLatin1String("not renamed"))
            QCOMPARE(field.errorString(),
                     QStringLiteral("Fichier : %1\nRaison : Device or resource busy").arg(dir.filePath("target.dec")));
    }
#endif
};

// The tests need no window, so the guiless main is enough. The .moc file below is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Field)
#include "tst_Field.moc"

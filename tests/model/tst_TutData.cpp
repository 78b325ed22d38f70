/*
 * Tests how TutData reads, edits and saves the tutorial and sound blocks of a field's first
 * section and of a standalone tutorial file. Helpers build small inputs in memory, and a _data
 * slot pairs them with the results its test slot expects. Fields are opened with false and hold a
 * table of 32-bit offsets; tutorial files are opened with true and hold 16-bit slots. The script
 * tests turn bytes into text with parseScript and compile them back with parseText, so the two
 * must stay inverses. The character mode lives in the shared Config, so init() sets it back to
 * western before a test runs.
 */
#include "data/Config.h"
#include "model/TutData.h"
#include "support/FieldFileBuilder.h"
#include "support/TempAppDir.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace FieldFileBuilder;

namespace {

QByteArray hex(const char *bytes)
{
    return QByteArray::fromHex(bytes);
}

// Western codes of printable ASCII text.
QByteArray ascii(const char *text)
{
    // Codes sit 0x20 below ASCII: 'H' (0x48) becomes 0x28 and '{' (0x7b) becomes 0x5b, the value
    // seen in the escapes further down. Characters below 0x20 have no code here and would wrap to
    // high bytes.
    QByteArray out;
    for (const char *c = text; *c; ++c)
        out.append(char(*c - 0x20));
    return out;
}

// Wraps character codes as a text instruction: opener 0x10, the codes, end byte 0xFF. The codes
// must not contain 0xFF themselves, or the text would end early.
QByteArray textOp(const QByteArray &codes)
{
    return char(0x10) + codes + char(0xFF);
}

// A sound block of 26 bytes: the AKAO mark, id 1, length 0x0020 = 32, eight bytes, four bytes, a
// 16-bit value and the payload. The sound test expects these numbers in the parsed text. The
// stored length does not match the real size, so a reader that trusted it would run past the
// block.
const QByteArray Sound = QByteArray("AKAO") + hex("0100" "2000" "0102030405060708" "090a0b0c" "0600") + "data";

QList<QByteArray> sampleBlocks()
{
    // Block 0 is a pause of 0x012c = 300 followed by the finish code 0x11, block 1 is a sound, and
    // block 2 is a text followed by finish. Mixing the kinds shows that loading splits by offset
    // and not by content.
    return {hex("002c0111"), Sound, textOp(ascii("Hi")) + hex("11")};
}

QByteArray pcField(const QByteArray &section1)
{
    // Further sections follow the first one because its end is found from the offset of section 2.
    return pc({section1, "camera", "models"});
}

QByteArray datField(const QByteArray &section1)
{
    return dat({section1, "walkmesh"});
}

// Builds a tutorial file: the given offsets, then the body. Offsets count from the start of the
// file, so the first body byte is at 18, and {18, 23} makes entry 0 five bytes long.
QByteArray tutorialFile(const QList<quint16> &offsets, const QByteArray &body)
{
    QByteArray out;
    for (quint16 o : offsets)
        out += le16(o);
    // Unused slots are filled with 0xFFFF up to nine slots of two bytes. More than nine offsets
    // would push the body beyond 18.
    while (out.size() < 18)
        out += le16(0xFFFF);
    return out + body;
}

} // namespace

class tst_TutData : public QObject
{
    Q_OBJECT
private:
    // Held by pointer so that the directory exists from initTestCase to cleanupTestCase and not
    // for the whole life of the test object.
    std::unique_ptr<TempAppDir> appDir;

    // Compiling the text form of `bytes` gives `bytes` back.
    static QByteArray recompiled(const QByteArray &bytes)
    {
        QByteArray file = tutorialFile({18}, bytes);
        TutData tut(file, true);
        // The marker text makes a load failure show up as a mismatch in the caller, instead of
        // indexing an entry that does not exist. Empty input ends up here too, since a file that
        // is only a table has no entries.
        if (tut.size() != 1)
            return "(not read)";
        tut.parseText(0, tut.parseScript(0));
        return tut.data(0);
    }

private slots:
    void initTestCase() { appDir.reset(new TempAppDir); }
    void cleanupTestCase()
    {
        // The configuration is removed while the temporary directory still exists.
        Config::remove();
        appDir.reset();
    }
    // QtTest calls this before each test function and each data row, so the Japanese mode set by
    // textFormRoundTrip does not leak into other tests.
    void init() { Config::setValue(Config::jp_txt, false); }

    void openField_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");

        QTest::newRow("pc") << pcField(scriptSection(sampleBlocks(), 3)) << true << 3;
        QTest::newRow("dat") << datField(scriptSection(sampleBlocks(), 2)) << true << 3;
        QTest::newRow("no blocks") << pcField(scriptSection({}, 1)) << true << 0;

        // The 16-bit count at offset 6 claims 0x4000 blocks, whose table alone would take 65536
        // bytes.
        QByteArray tableTooLong = scriptSection(sampleBlocks(), 1);
        setU16(tableTooLong, 6, 0x4000);
        QTest::newRow("table past the section") << pcField(tableTooLong) << false << 0;
        // Byte 2 is the number of entities, and each takes 8 bytes ahead of the table. With 255 of
        // them the table would start at 32 + 2040, far outside this section.
        QByteArray manyEntities = scriptSection(sampleBlocks(), 1);
        manyEntities[2] = char(0xFF);
        QTest::newRow("entity names past the section") << datField(manyEntities) << false << 0;

        // Drops 32 bytes from the end and points section 2, whose offset is stored at 10, exactly
        // at the new end. An offset equal to the size must be refused, not only a larger one.
        QByteArray atEnd = pc({scriptSection(sampleBlocks())});
        atEnd.chop(8 * 4);
        setU32(atEnd, 10, quint32(atEnd.size()));
        QTest::newRow("section 2 at the data's end") << atEnd << false << 0;
        // Twenty bytes are fewer than the 32 that come before the entity data.
        QTest::newRow("header cut short") << pcField(QByteArray(20, '\0')) << false << 0;

        QByteArray before = datField(scriptSection(sampleBlocks()));
        setU32(before, 4, DatBase - 4); // section 2 starts before section 1
        QTest::newRow("dat section 2 before section 1") << before << false << 0;

        // The largest 32-bit offset also catches a bounds check that adds to it and wraps around.
        QByteArray wrapped = pcField(scriptSection(sampleBlocks()));
        setU32(wrapped, 10, 0xFFFFFFFF);
        QTest::newRow("pc section 2 past the data") << wrapped << false << 0;
    }
    void openField()
    {
        QFETCH(QByteArray, fieldData);
        QFETCH(bool, ok);
        QFETCH(int, count);
        TutData tut;
        QCOMPARE(tut.open(fieldData, false), ok);
        // A failed open must leave a fresh object closed, empty and unmodified, so the same four
        // checks serve good and bad input.
        QCOMPARE(tut.isOpen(), ok);
        QCOMPARE(tut.size(), count);
        QVERIFY(!tut.isModified());
    }

    void fieldRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("fieldData");
        QTest::newRow("pc") << pcField(scriptSection(sampleBlocks(), 3));
        QTest::newRow("dat") << datField(scriptSection(sampleBlocks(), 0));
    }
    void fieldRoundTrip()
    {
        QFETCH(QByteArray, fieldData);
        TutData tut(fieldData, false);
        QCOMPARE(tut.size(), 3);
        QCOMPARE(tut.data(0), sampleBlocks().at(0));
        QCOMPARE(tut.data(1), Sound);
        QCOMPARE(tut.data(2), sampleBlocks().at(2));

        // Cuts section 1 out by hand to compare it with what save() returns. A PC field starts
        // with two zero bytes and the section count 9; its section data begins at 46, after 6 + 9
        // * 4 header bytes and a 4-byte length. A DAT field has seven 4-byte pointers, hence 28,
        // and subtracting two pointers cancels their common base address.
        const QByteArray section = fieldData.startsWith(QByteArray("\0\0\x09\0\0\0", 6))
                                       ? fieldData.mid(46, u32(fieldData, 10) - 46)
                                       : fieldData.mid(28, u32(fieldData, 4) - u32(fieldData, 0));
        // The table follows the 32-byte header and 8 bytes per entity: with three entities it
        // starts at 32 + 24 = 56.
        const int table = 32 + 8 * quint8(section.at(2));
        const quint32 firstPos = u32(section, table);
        QByteArray toc;
        // save() returns the joined blocks and hands back the table through toc. Given the
        // original first position, both must match the source byte for byte; three entries of four
        // bytes make the 12 compared here.
        QCOMPARE(tut.save(toc, firstPos), section.mid(int(firstPos)));
        QCOMPARE(toc, section.mid(table, 12));
    }

    void fieldBlocksOutOfOrder()
    {
        // Block 0 stored after block 1, block 2 outside the section: ids keep their places and no
        // block takes another's bytes.
        QByteArray section(32, '\0');
        setU16(section, 6, 3);
        // The table ends at 32 + 3 * 4 = 44, so 1112 lies at 44 and 0a0b0c at 46. Block 1 ends
        // where block 0 starts, and block 0 runs to the end of the section.
        section += le32(46) + le32(44) + le32(0x7FFFFFFF);
        section += hex("1112") + hex("0a0b0c");
        TutData tut(pcField(section), false);
        QCOMPARE(tut.size(), 3);
        QCOMPARE(tut.data(0), hex("0a0b0c"));
        QCOMPARE(tut.data(1), hex("1112"));
        QVERIFY(tut.data(2).isEmpty());
    }

    void fieldEmptyEntryReadsBackEmpty()
    {
        // A tutorial emptied between two others is saved where it reads back empty, not at the next
        // entry's offset, which would make it that entry's copy.
        TutData tut(pcField(scriptSection({"x", "y", "z"})), false);
        tut.setData(1, QByteArray());
        QByteArray toc;
        const quint32 firstPos = 32 + 4 * 3;
        const QByteArray blocks = tut.save(toc, firstPos);
        QCOMPARE(blocks, QByteArray("xz"));
        // With firstPos 44, x is at 44 and z at 45. The empty entry gets 46, the end of all
        // blocks, where nothing is left to read.
        QCOMPARE(toc, le32(firstPos) + le32(firstPos + 2) + le32(firstPos + 1));
        QByteArray section(32, '\0');
        setU16(section, 6, 3);
        TutData again(pcField(section + toc + blocks), false);
        QCOMPARE(again.size(), 3);
        QCOMPARE(again.data(0), QByteArray("x"));
        QVERIFY(again.data(1).isEmpty());
        QCOMPARE(again.data(2), QByteArray("z"));
    }

    void fieldSlotsAtOneOffsetShareTheirBytes()
    {
        // 65535 slots naming the same 64 KiB block: one copy of it, not 4 GiB of copies.
        const QByteArray block(0x10000, '\x11');
        QByteArray section(32, '\0');
        setU16(section, 6, 0xFFFF);
        // The block starts right after the full table, at 32 + 262140 = 262172.
        const quint32 blockPos = 32 + 4 * 0xFFFF;
        for (int k = 0; k < 0xFFFF; ++k)
            section += le32(blockPos);
        TutData tut(pcField(section + block), false);
        QCOMPARE(tut.size(), 0xFFFF);
        QCOMPARE(tut.data(0), block);
        // isSharedWith compares the underlying buffers, so equal but separately copied bytes would
        // fail.
        QVERIFY(tut.data(0xFFFE).isSharedWith(tut.data(0)));
    }

    void failedOpenKeepsState()
    {
        TutData tut(pcField(scriptSection(sampleBlocks())), false);
        tut.setModified(true);
        // The ten-byte section is too short to open. The modified flag is set beforehand to prove
        // that a refused open clears neither the blocks nor the flag.
        QVERIFY(!tut.open(pcField(QByteArray(10, '\0')), false));
        QVERIFY(tut.isOpen());
        QVERIFY(tut.isModified());
        QCOMPARE(tut.size(), 3);
    }

    // The saved column is what save() must produce, which differs from the input where the input
    // is irregular. An entry runs to the next higher offset in use or to the end of the file, and
    // 0xFFFF marks an absent slot.
    void tutFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("entries");
        QTest::addColumn<QByteArray>("saved");

        const QByteArray body = QByteArray("AAAAABBBBBBBCCCCCCCCCC");
        const QByteArray plain = tutorialFile({18, 23, 30}, body);
        QTest::newRow("three") << plain << QList<QByteArray>{"AAAAA", "BBBBBBB", "CCCCCCCCCC"} << plain;

        // The absent slot does not end the entry before it: entry 0 runs from 18 to 30 and takes
        // twelve bytes.
        const QByteArray gap = tutorialFile({18, 0xFFFF, 30}, body);
        QTest::newRow("absent slot between") << gap << QList<QByteArray>{"AAAAABBBBBBB", "", "CCCCCCCCCC"} << gap;

        const QByteArray leadingGap = tutorialFile({0xFFFF, 18, 0xFFFF, 0xFFFF, 30}, body);
        QTest::newRow("absent first slots") << leadingGap
                                            << QList<QByteArray>{"", "AAAAABBBBBBB", "", "", "CCCCCCCCCC"}
                                            << leadingGap;

        // Entries keep their slot number, not their place in the file. Saving writes them in slot
        // order, so the ten C bytes come first and the second offset becomes 18 + 10 = 28.
        QTest::newRow("out of order") << tutorialFile({30, 18}, body)
                                      << QList<QByteArray>{"CCCCCCCCCC", "AAAAABBBBBBB"}
                                      << tutorialFile({18, 28}, QByteArray("CCCCCCCCCCAAAAABBBBBBB"));

        // An offset of 3 points into the table and is read as 18, which is also what gets saved.
        QTest::newRow("below the table") << tutorialFile({3, 23}, body) << QList<QByteArray>{"AAAAA", "BBBBBBBCCCCCCCCCC"}
                                         << tutorialFile({18, 23}, body);

        // An offset beyond the file gives an empty entry. It still holds its slot, is ignored when
        // entry 0 is measured, and is saved as 0xFFFF.
        QTest::newRow("past the data") << tutorialFile({18, 500, 23}, body)
                                       << QList<QByteArray>{"AAAAA", "", "BBBBBBBCCCCCCCCCC"}
                                       << tutorialFile({18, 0xFFFF, 23}, body);

        // Files without any body bytes still open, with no entries, and save as a table of nine
        // absent slots.
        QTest::newRow("table only") << tutorialFile({18, 18}, {}) << QList<QByteArray>{} << tutorialFile({}, {});
        QTest::newRow("shorter than its table") << QByteArray("\x12\x00\x12", 3) << QList<QByteArray>{}
                                                << tutorialFile({}, {});
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{} << tutorialFile({}, {});
    }
    void tutFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, entries);
        QFETCH(QByteArray, saved);
        TutData tut(file, true);
        QVERIFY(tut.isOpen());
        QCOMPARE(tut.size(), int(entries.size()));
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(tut.data(i), entries.at(i));
        QByteArray toc;
        // The position argument has no effect on a tutorial file: 0 is passed, yet the offsets
        // start at 18.
        const QByteArray joined = tut.save(toc, 0);
        QCOMPARE(toc + joined, saved);
    }

    void saveTables()
    {
        TutData tut(tutorialFile({18, 19}, QByteArray("AB")), true);
        tut.setData(0, "AAAAA");
        tut.setData(1, "BBBBBBB");
        QVERIFY(tut.insertTut(2));
        tut.setData(2, "CC");
        QByteArray toc;
        // Offsets are computed from the edited sizes: 18, then 18 + 5 = 23, then 23 + 7 = 30.
        QCOMPARE(tut.save(toc, 0), QByteArray("AAAAABBBBBBBCC"));
        QCOMPARE(toc, tutorialFile({18, 23, 30}, {}));

        TutData field(pcField(scriptSection({"x", "y"})), false);
        field.setData(0, "12345");
        field.setData(1, "1234567");
        // toc still holds the table saved above, so this also checks that save() replaces its
        // content and does not append. For a field the table counts from the position passed in.
        QCOMPARE(field.save(toc, 1000), QByteArray("123451234567"));
        QCOMPARE(toc, le32(1000) + le32(1005));
    }

    void editing()
    {
        TutData file(tutorialFile({18, 19, 20, 21, 22, 23, 24, 25, 26}, QByteArray("ABCDEFGHI")), true);
        QCOMPARE(file.size(), 9);
        // Nine entries fill a tutorial file's table. The refused insertion must not set the
        // modified flag.
        QVERIFY(!file.insertTut(0));
        QVERIFY(!file.isModified());
        // Index 9 is one past the last entry: the count stays at nine and the modified flag is
        // set.
        file.removeTut(9);
        QCOMPARE(file.size(), 9);
        QVERIFY(file.isModified());
        file.removeTut(0);
        QCOMPARE(file.data(0), QByteArray("B"));
        // A new entry holds just the finish code 0x11, so it is a complete script from the start.
        QVERIFY(file.insertTut(8));
        QCOMPARE(file.data(8), hex("11"));
        QCOMPARE(file.parseScript(8), QString("{FINISH}\n"));

        TutData field;
        QVERIFY(field.open(pcField(scriptSection(QList<QByteArray>(256, "x"))), false));
        QCOMPARE(field.size(), 256);
        // A field takes at most 256 entries.
        QVERIFY(!field.insertTut(3));
        field.removeTut(3);
        // After the removal there are 255 entries, so index 256 lies beyond the end and the new
        // entry lands at 255.
        QVERIFY(field.insertTut(256));
        QCOMPARE(field.data(255), hex("11"));
    }

    // An entry counts as sound if it starts with AKAO or KAO; anything shorter or different, even
    // an empty entry, counts as a tutorial.
    void isTut_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("tutorial");
        QTest::newRow("AKAO") << QByteArray("AKAOxx") << false;
        QTest::newRow("KAO") << QByteArray("KAOxx") << false;
        QTest::newRow("AKA") << QByteArray("AKA") << true;
        QTest::newRow("KA") << QByteArray("KA") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void isTut()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, tutorial);
        TutData tut(tutorialFile({18, 0xFFFF}, "x"), true);
        tut.setData(0, entry);
        QCOMPARE(tut.isTut(0), tutorial);
        QCOMPARE(tut.hasTut(), tutorial);
        // The file has one entry, because trailing absent slots are not counted. Indexes 1 and -1
        // are therefore out of range, and isTut answers true for them.
        QVERIFY(tut.isTut(1));
        QVERIFY(tut.isTut(-1));
    }

    void parseScript_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("pause and finish") << hex("002c0111") << "PAUSE(300)\n{FINISH}\n";
        QTest::newRow("buttons") << hex("02030f") << "[UP]\n[DOWN]\n[SELECT]\n";
        // Operands are little-endian 16-bit values: ffff is 65535 and 0100 is 1. The last ff
        // stands outside any text, so it reads as a no-op and not as an end byte.
        QTest::newRow("move") << hex("12ffff0100ff") << "MOVE(65535,1)\n{NOP}\n";
        QTest::newRow("other codes") << hex("01131afe") << "[01]\n[13]\n[1a]\n[fe]\n";
        QTest::newRow("text") << textOp(ascii("Hello")) << "Hello\n";
        QTest::newRow("text with a tag") << textOp(hex("ea") + ascii("!")) << "{CLOUD}!\n";
        QTest::newRow("line feed") << textOp(ascii("Up") + hex("e7") + ascii("Down")) << "Up{xe7}Down\n";
        QTest::newRow("pages") << textOp(ascii("A") + hex("e8") + ascii("B") + hex("e9") + ascii("C"))
                               << "A{xe8}B{xe9}C\n";
        // A brace that would read back as a tag is its own escape, so that the text shows as a line.
        QTest::newRow("text spelling a tag") << textOp(ascii("{CLOUD}")) << "{x5b}CLOUD}\n";
        QTest::newRow("text spelling a page break") << textOp(hex("e7") + ascii("{NEW PAGE}") + hex("e7"))
                                                    << "{xe7}{x5b}NEW PAGE}{xe7}\n";
        QTest::newRow("adjacent texts") << textOp(ascii("A")) + textOp(ascii("B")) << "A\nB\n";
        // An empty text would show as a blank line, which parseText skips, so its two bytes are
        // written out as codes.
        QTest::newRow("empty text") << textOp({}) << "[10]\n[ff]\n";
        // This text would show as the line {FINISH} and compile to the single byte 0x11. Writing
        // it byte by byte keeps it apart from the real finish code after it.
        QTest::newRow("text reading as an instruction") << textOp(ascii("{FINISH}")) + hex("11")
                                                        << "[10]\n[5b]\n[26]\n[29]\n[2e]\n[29]\n[33]\n[28]\n[5d]"
                                                           "\n[ff]\n{FINISH}\n";
        QTest::newRow("text without its end") << hex("0910") + ascii("ab") << "[OK]\n[10]\n[41]\n[42]\n";
        QTest::newRow("pause cut short") << hex("11002c") << "{FINISH}\n[00]\n[2c]\n";
        // MOVE needs four operand bytes and only three follow, so the opcode and the rest are
        // listed as single codes.
        QTest::newRow("move cut short") << hex("12010203") << "[12]\n[01]\n[02]\n[03]\n";
        QTest::newRow("empty entry") << QByteArray() << "";
    }
    void parseScript()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TutData tut(tutorialFile({18, 0xFFFF}, "x"), true);
        tut.setData(0, bytes);
        QCOMPARE(tut.parseScript(0), text);
        // The same rows are compiled back, so each expected text must also reproduce its bytes.
        tut.parseText(0, text);
        QCOMPARE(tut.data(0).toHex(), bytes.toHex());
    }

    void parseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Operands that cannot be read become 0, and the instruction keeps its full length so that
        // later bytes stay aligned. With no second number, both operands are 0.
        QTest::newRow("move with one number") << "MOVE(1)" << hex("1200000000");
        QTest::newRow("move with a letter") << "MOVE(10,a)" << hex("120a000000");
        QTest::newRow("move with three numbers") << "MOVE(1,2,3)" << hex("1201000200");
        // Values keep their low 16 bits: 65537 is 0x10001 and becomes 1, while -1 becomes 0xFFFF.
        QTest::newRow("move past 16 bits") << "MOVE(65537,-1)" << hex("120100ffff");
        QTest::newRow("pause not a number") << "PAUSE(x)" << hex("000000");
        // A bracketed code needs two hex digits; [zz] and [1] produce no bytes.
        QTest::newRow("bracketed hex") << "[1a]\n[13]\n[zz]\n[1]" << hex("1a13");
        QTest::newRow("nop and button, empty lines") << "\n{NOP}\n\n[UP]\n\n" << hex("ff02");
        QTest::newRow("case matters") << "{finish}" << textOp(hex("5b") + ascii("finish") + hex("5d"));
        // A typed line break ends the text and starts a new one, whereas {xe7} stays inside the
        // same text.
        QTest::newRow("typed line break") << "Up\nDown" << textOp(ascii("Up")) + textOp(ascii("Down"));
        QTest::newRow("escaped line break") << "Up{xe7}Down" << textOp(ascii("Up") + hex("e7") + ascii("Down"));
        QTest::newRow("empty") << "" << QByteArray();
    }
    void parseText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        TutData tut(tutorialFile({18}, "x"), true);
        tut.parseText(0, text);
        QVERIFY(tut.isModified());
        QCOMPARE(tut.data(0).toHex(), bytes.toHex());
    }

    // Whatever bytes an entry holds, its text form compiles back to them, in both character modes.
    void textFormRoundTrip_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::newRow("western") << false;
        QTest::newRow("japanese") << true;
    }
    void textFormRoundTrip()
    {
        QFETCH(bool, japanese);
        Config::setValue(Config::jp_txt, japanese);
        // Fixed seeds give the same byte sequences on each run, so a failure can be reproduced.
        QRandomGenerator random(japanese ? 7 : 3);
        // Biased towards instructions and text codes that matter: openers, line feeds, page codes,
        // the extension prefixes and the end byte.
        static const quint8 interesting[] = {0x00, 0x02, 0x09, 0x10, 0x10, 0x10, 0x11, 0x12, 0xFF, 0xFF, 0xE7,
                                             0xE8, 0xE9, 0xEA, 0xE0, 0xE1, 0xE2, 0xFA, 0xFE, 0xDD, 0xE2, 0x5B,
                                             0x5D, 0x3B, 0x3D, 0x58, 0x00, 0x13, 0xD2};
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int size = int(random.bounded(1, 40));
            for (int i = 0; i < size; ++i) {
                // About half the bytes come from the list, where repeated values are drawn more
                // often. Indexing by sizeof works because an element is one byte.
                bytes.append(random.bounded(2) ? char(interesting[random.bounded(int(sizeof interesting))])
                                               : char(random.bounded(256)));
            }
            // Such entries are read as sounds, and their text is a description that does not
            // compile back.
            if (bytes.startsWith("AKAO") || bytes.startsWith("KAO"))
                continue;
            const QByteArray back = recompiled(bytes);
            if (back != bytes) {
                TutData tut(tutorialFile({18}, bytes), true);
                qWarning() << "bytes" << bytes.toHex() << "text" << tut.parseScript(0);
            }
            QCOMPARE(back.toHex(), bytes.toHex());
        }
    }

    void sound()
    {
        // The second entry starts at 18 + 26 = 44 and holds just the four mark bytes.
        TutData tut(tutorialFile({18, quint16(18 + Sound.size())}, Sound + QByteArray("AKAO")), true);
        QVERIFY(!tut.isTut(0));
        QCOMPARE(tut.parseScript(0),
                 QString("totalLength=%1\nid=1\nlength=32\nnbCanaux=4\n0102030405060708\n090a0b0c\n").arg(Sound.size()));
        // A sound shorter than its header reads no byte past its end.
        QCOMPARE(tut.parseScript(1), QString("totalLength=4\nid=0\nlength=0\nnbCanaux=1\n\n\n"));
        // There are two entries, so index 2 is out of range and gives an empty string.
        QCOMPARE(tut.parseScript(2), QString());
    }
};

// The tests need no GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_TutData)
#include "tst_TutData.moc"

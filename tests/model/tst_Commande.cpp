/*
 * Checks one script command kept as raw bytes: its construction, number readers, bit fields, jump
 * target, searches and id shifts. Most tests write the command in hex with the opcode first, build
 * a Commande from it and compare one answer. Rows named "cut" drop trailing bytes, which fixes
 * what an incomplete command reports. Searches and listings only read, while the shift methods
 * change the stored bytes, so their tests read the command back after the call.
 */
#include "model/Commande.h"

#include <QtTest>

// Adjacent literals in the calls are joined by the compiler before this runs; they are split only
// to show the fields of a command.
static QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

class tst_Commande : public QObject
{
    Q_OBJECT
private slots:
    void construction()
    {
        Commande ret;
        QCOMPARE(ret.getOpcode(), quint8(0));
        QCOMPARE(ret.size(), 1);
        QCOMPARE(ret.toByteArray(), hex("00"));

        // No bytes at all still gives the one-byte command 00, so there is an opcode to read. The
        // position keeps 16 bits: 70000 - 65536 = 4464.
        Commande empty(QByteArray(), 70000);
        QCOMPARE(empty.getOpcode(), quint8(0));
        QCOMPARE(empty.toByteArray(), hex("00"));
        QCOMPARE(empty.getPos(), quint16(70000 & 0xFFFF));

        Commande c(hex("80102005"), 12);
        QCOMPARE(c.getOpcode(), quint8(0x80));
        QCOMPARE(c.getParams(), hex("102005"));
        QCOMPARE(c.size(), 4);
        // Replacing the bytes may change the length, here from four to one, and leaves the
        // position at 12.
        c.setCommande(hex("FF"));
        QCOMPARE(c.toByteArray(), hex("FF"));
        QCOMPARE(c.getPos(), quint16(12));
    }

    void readers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("uint16");
        QTest::addColumn<int>("toInt");
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("one byte") << hex("C8") << 0xC8 << 200;
        QTest::newRow("two bytes") << hex("3412") << 0x1234 << 0x1234;
        // Both readers take the low byte first. toUInt16 stops after two bytes, 56 34, while toInt
        // reads up to four and counts absent high bytes as 0.
        QTest::newRow("three bytes") << hex("563412") << 0x3456 << 0x123456;
        QTest::newRow("four bytes") << hex("FFFFFFFF") << 0xFFFF << -1;
    }
    void readers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, uint16);
        QFETCH(int, toInt);
        QCOMPARE(int(Commande::toUInt16(bytes)), uint16);
        QCOMPARE(Commande::toInt(bytes), toInt);
    }

    void subParam_data()
    {
        // Offset and count are in bits, counted from the top bit of the first byte after the
        // opcode. A field that spans whole bytes is then read low byte first, so bits 8 to 23 of
        // 00 34 12 give 0x1234.
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("value");
        QTest::newRow("high nibble") << hex("A3") << 0 << 4 << 0xA;
        QTest::newRow("low nibble") << hex("A3") << 4 << 4 << 0x3;
        QTest::newRow("16 bits") << hex("003412") << 8 << 16 << 0x1234;
        // Offset 11 skips the first byte and the top three bits of E5 (1110 0101), which leaves
        // 00101 = 5. The next row takes those top three bits, 111 = 7.
        QTest::newRow("low five bits") << hex("00E5") << 11 << 5 << 5;
        QTest::newRow("three bits") << hex("E5") << 0 << 3 << 7;
        QTest::newRow("24 bits") << hex("563412") << 0 << 24 << 0x123456;
        QTest::newRow("past the end") << hex("01") << 8 << 16 << 0;
        // Only the low byte of the 16-bit field is there; the absent high byte counts as 0 and the
        // result is 0x34, not 0.
        QTest::newRow("half past the end") << hex("0134") << 8 << 16 << 0x34;
    }
    void subParam()
    {
        QFETCH(QByteArray, params);
        QFETCH(int, offset);
        QFETCH(int, count);
        QFETCH(int, value);
        Commande c(QByteArray(1, '\x5F') + params, 0);
        QCOMPARE(c.subParam(offset, count), value);
    }

    void jumpPos_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("target");
        // The distance counts from the jump field itself, not from the command's start or end.
        // Here the field is byte 5, so 10 + 5 + 0xC8 = 215; IFSWL has it at byte 7, hence 100 + 7
        // + 0x1234 = 4767.
        QTest::newRow("IFUB unsigned") << hex("1400000000C8") << 10 << 215;
        QTest::newRow("IFSWL") << hex("17000000000000"
                                      "3412")
                               << 100 << 4767;
        QTest::newRow("IFUBL") << hex("150000000034"
                                      "12")
                               << 0 << 5 + 0x1234;
        QTest::newRow("IFKEY") << hex("30000005") << 3 << 11;
        QTest::newRow("IFMEMBQ") << hex("CC0009") << 1 << 12;
        // Targets are 16-bit like positions: 65500 + 5 + 255 = 65760 comes back as 224.
        QTest::newRow("wraps at 16 bits") << hex("1400000000FF") << 65500 << (65500 + 5 + 255) % 65536;
        // Unconditional jumps answer 0, the same as a command that does not jump, so callers
        // cannot use this method to follow them.
        QTest::newRow("JMPF is not reported") << hex("1005") << 0 << 0;
        QTest::newRow("JMPB is not reported") << hex("1205") << 10 << 0;
        QTest::newRow("MESSAGE") << hex("400102") << 0 << 0;
        QTest::newRow("cut IFUB reads 0") << hex("140102") << 4 << 9;
    }
    void jumpPos()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pos);
        QFETCH(int, target);
        QCOMPARE(int(Commande(bytes, pos).jumpPos()), target);
    }

    void isVoid()
    {
        for (int op = 0; op < 256; ++op) {
            // Tried over the whole opcode range with no parameter bytes: opcode 0 and the four
            // from 0x10 to 0x13 count as void.
            const bool expected = op == 0 || (op >= 0x10 && op <= 0x13);
            QCOMPARE(Commande(QByteArray(1, char(op)), 0).isVoid(), expected);
        }
    }

    void searchExec_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("script");
        QTest::addColumn<bool>("match");
        // The last byte packs two values and only its low five bits are the script: E2 is 111
        // 00010, so script 2 whatever the top three bits hold.
        QTest::newRow("REQ") << hex("0103E2") << 3 << 2 << true;
        QTest::newRow("REQSW") << hex("0203E2") << 3 << 2 << true;
        QTest::newRow("REQEW") << hex("030305") << 3 << 5 << true;
        QTest::newRow("other script") << hex("0103E2") << 3 << 3 << false;
        QTest::newRow("other group") << hex("0103E2") << 4 << 2 << false;
        QTest::newRow("PREQ never") << hex("0403E2") << 3 << 2 << false;
        QTest::newRow("PRQEW never") << hex("0603E2") << 3 << 2 << false;
        // Script 0 is asked for on purpose: the missing byte must not be taken as a 0 that
        // matches.
        QTest::newRow("cut REQ") << hex("0103") << 3 << 0 << false;
    }
    void searchExec()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, group);
        QFETCH(int, script);
        QFETCH(bool, match);
        QCOMPARE(Commande(bytes, 0).searchExec(quint8(group), quint8(script)), match);
    }

    void searchAllVars_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("ids");
        // An id is address * 16 + bank. The byte 10 gives bank 1 to the first address and bank 0
        // to the second: C8 is 200, so 200 * 16 + 1 = 3201, and 7 * 16 + 0 = 112.
        QTest::newRow("SETBYTE") << hex("8010C807") << QList<int>{3201, 112};
        QTest::newRow("IFUW") << hex("183205000600"
                                     "0000")
                              << QList<int>{5 * 16 + 3, 6 * 16 + 2};
        QTest::newRow("IFUWL same slots") << hex("193205000600"
                                                 "000000")
                                          << QList<int>{5 * 16 + 3, 6 * 16 + 2};
        // Only the low nibble of 51 names a bank here, so bank 5 must not show up in the list.
        QTest::newRow("INC! low nibble") << hex("7A5109") << QList<int>{9 * 16 + 1};
        // Six bank nibbles, 1 to 6, come first and pair in order with the operands 0a to 0f. Those
        // operands have mixed widths, two, two and one bytes, then the same again, so a wrong
        // width would shift the later addresses.
        QTest::newRow("SPLIT six slots") << hex("09123456"
                                                "0a000b000c0d000e000f00")
                                         << QList<int>{0x0a * 16 + 1, 0x0b * 16 + 2, 0x0c * 16 + 3,
                                                       0x0d * 16 + 4, 0x0e * 16 + 5, 0x0f * 16 + 6};
        QTest::newRow("ASK") << hex("48070001000003") << QList<int>{3 * 16 + 7};
        QTest::newRow("no slots") << hex("400102") << QList<int>{};
        // A slot whose address byte is cut off is left out instead of being read as address 0; the
        // slots before it are still listed.
        QTest::newRow("cut: second slot absent") << hex("801005") << QList<int>{5 * 16 + 1};
        QTest::newRow("cut: both slots absent") << hex("8010") << QList<int>{};
        QTest::newRow("only the opcode") << hex("80") << QList<int>{};
    }
    void searchAllVars()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, ids);
        QCOMPARE(Commande(bytes, 0).searchAllVars(), ids);
    }

    void searchVar_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("match");
        QTest::newRow("SETBYTE literal") << hex("10C807") << 1 << 200 << 7 << true;
        // 0x10000 lies outside the 16-bit range and matches any value, including a slot that is
        // read from another variable.
        QTest::newRow("SETBYTE any") << hex("10C807") << 1 << 200 << 0x10000 << true;
        QTest::newRow("SETBYTE other value") << hex("10C807") << 1 << 200 << 8 << false;
        QTest::newRow("SETBYTE source slot") << hex("10C807") << 0 << 7 << 0x10000 << true;
        QTest::newRow("SETBYTE other bank") << hex("10C807") << 2 << 200 << 0x10000 << false;
        // Bank 17 would become 1 if it were cut to a nibble, and would then match; it must find
        // nothing.
        QTest::newRow("bank past 15") << hex("10C807") << 17 << 200 << 0x10000 << false;
        QTest::newRow("SETWORD literal") << hex("10053412") << 1 << 5 << 0x1234 << true;
        // Other values are compared on their low 16 bits: 0x51234 becomes 0x1234.
        QTest::newRow("SETWORD masked value") << hex("10053412") << 1 << 5 << 0x51234 << true;
        // The bank byte 12 says the source is a variable in bank 2, so 34 12 is no literal and a
        // search for the value 0x1234 must not match it.
        QTest::newRow("SETWORD variable source") << hex("12053412") << 1 << 5 << 0x1234 << false;
        QTest::newRow("SETWORD variable source, any") << hex("12053412") << 1 << 5 << 0x10000 << true;
    }
    void searchVar()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bank);
        QFETCH(int, address);
        QFETCH(int, value);
        QFETCH(bool, match);
        // The rows leave the opcode out. It is picked from the start of the row's name, so a new
        // row must be named SETBYTE or SETWORD accordingly.
        const char op = QByteArray(QTest::currentDataTag()).startsWith("SETWORD") ? '\x81' : '\x80';
        QCOMPARE(Commande(QByteArray(1, op) + bytes, 0).searchVar(quint8(bank), quint8(address), value), match);
    }

    void textReferences_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index"); // where the text id is, -1 for none
        QTest::newRow("MESSAGE") << hex("400106") << 2;
        QTest::newRow("MPNAM") << hex("4306") << 1;
        QTest::newRow("ASK") << hex("4800010600") << 3;
        // SPECIAL carries a text id only with the sub-command FD; with F8 in the next row the same
        // byte 06 is left alone.
        QTest::newRow("SPECIAL rename") << hex("0FFD0106") << 3;
        QTest::newRow("SPECIAL other") << hex("0FF80106") << -1;
        QTest::newRow("cut MESSAGE") << hex("4001") << -1;
        // The bytes equal to 06 here are no text ids, so neither listing nor shifting may touch
        // them.
        QTest::newRow("WINDOW") << hex("500006000600") << -1;
    }
    void textReferences()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        Commande c(bytes, 0);
        QSet<quint8> texts;
        c.listUsedTexts(texts);
        QCOMPARE(texts, index < 0 ? QSet<quint8>{} : QSet<quint8>{quint8(bytes.at(index))});

        c.shiftTextIds(5, 1); // a stored 6 becomes 7
        QByteArray expected = bytes;
        if (index >= 0)
            expected[index] = 7;
        QCOMPARE(c.toByteArray(), expected);
        // The 7 left by the first call is above 6 and drops by two to 5. A row without a text
        // keeps its bytes through both calls.
        c.shiftTextIds(6, -2);
        if (index >= 0)
            expected[index] = 5;
        QCOMPARE(c.toByteArray(), expected);
    }

    void shiftIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("result");
        // Only ids strictly above the bound move. The result is stored in one byte, so 255 + 1
        // gives 0 and 1 - 2 gives 255.
        QTest::newRow("equal stays") << 5 << 5 << 1 << 5;
        QTest::newRow("above moves") << 6 << 5 << 1 << 7;
        QTest::newRow("wraps up") << 255 << 5 << 1 << 0;
        QTest::newRow("below stays") << 2 << 5 << -1 << 2;
        QTest::newRow("down") << 9 << 5 << -3 << 6;
        QTest::newRow("wraps down") << 1 << 0 << -2 << 255;
    }
    void shiftIds()
    {
        QFETCH(int, id);
        QFETCH(int, bound);
        QFETCH(int, steps);
        QFETCH(int, result);
        Commande text(QByteArray::fromHex("43") + char(id), 0);
        text.shiftTextIds(bound, steps);
        QCOMPARE(int(quint8(text.getParams().at(0))), result);
        text.shiftTutIds(bound, steps); // a text is no tutorial
        QCOMPARE(int(quint8(text.getParams().at(0))), result);

        // The same bounds apply to tutorial ids, through a separate method: shifting one kind must
        // leave the other kind's commands as they are.
        Commande tut(QByteArray::fromHex("21") + char(id), 0);
        tut.shiftTutIds(bound, steps);
        QCOMPARE(int(quint8(tut.getParams().at(0))), result);
        QSet<quint8> tuts;
        tut.listUsedTuts(tuts);
        QCOMPARE(tuts, QSet<quint8>{quint8(result)});
    }

    void listWindows()
    {
        QMultiMap<quint8, TextWindow> windows;
        QMultiMap<quint8, quint8> textWindows;
        // After the opcode come the window id, then x, y, width and height as 16-bit values, low
        // byte first: 0A00 is 10, F6FF is -10, 0001 is 256 and 4000 is 64.
        Commande(hex("50"
                     "02"
                     "0A00"
                     "F6FF"
                     "0001"
                     "4000"),
                 0)
            .listWindows(windows, textWindows);
        // Opcode 2F has the same layout as 50 and adds a second record for window 2, without
        // replacing the first.
        Commande(hex("2F"
                     "02"
                     "0100"
                     "0200"
                     "0300"
                     "0400"),
                 0)
            .listWindows(windows, textWindows);
        // Opcode 51 gives only a position, so just x and y are checked for window 3.
        Commande(hex("51"
                     "03"
                     "0500"
                     "0600"),
                 0)
            .listWindows(windows, textWindows);
        // A message is recorded under its text id with the window as value; windows 3 and 4 both
        // show text 9.
        Commande(hex("40"
                     "03"
                     "09"),
                 0)
            .listWindows(windows, textWindows);
        Commande(hex("40"
                     "04"
                     "09"),
                 0)
            .listWindows(windows, textWindows);
        // Cut opcodes record nothing.
        Commande(hex("50"
                     "02"
                     "0A00"
                     "F6FF"
                     "0001"
                     "40"),
                 0)
            .listWindows(windows, textWindows);
        Commande(hex("40"
                     "03"),
                 0)
            .listWindows(windows, textWindows);
        Commande(hex("5104050006"), 0).listWindows(windows, textWindows);

        QCOMPARE(windows.size(), 3);
        const QList<TextWindow> two = windows.values(2);
        QCOMPARE(two.size(), 2);
        // Most recent first.
        QCOMPARE(two.at(0).x, qint16(1));
        QCOMPARE(two.at(1).x, qint16(10));
        QCOMPARE(two.at(1).y, qint16(-10));
        QCOMPARE(two.at(1).w, quint16(256));
        QCOMPARE(two.at(1).h, quint16(64));
        QCOMPARE(two.at(1).mark, quint8(0));
        const TextWindow move = windows.value(3);
        QCOMPARE(move.x, qint16(5));
        QCOMPARE(move.y, qint16(6));
        // QMultiMap returns the values of one key from the most recently inserted on, hence 4
        // before 3.
        QCOMPARE(textWindows.values(9), (QList<quint8>{4, 3}));
        // Fixes the size of the structure: adding a member or changing its packing fails here.
        QCOMPARE(int(sizeof(TextWindow)), 22);
    }
};

QTEST_GUILESS_MAIN(tst_Commande)
#include "tst_Commande.moc"

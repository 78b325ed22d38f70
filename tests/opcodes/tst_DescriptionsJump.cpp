/*
 * Checks the French sentence Commande::toString() builds for jump and comparison opcodes. Table
 * rows hold raw bytes, the opcode's position and the expected text; the position goes to
 * compareRow() because a destination is that position plus or minus a stored distance. Other tests
 * cover operator names, the parts that go through translation, and variable nicknames kept in Var,
 * which is emptied before each test. The last test builds a Script and compares the destination
 * shown with the target's real position, before and after an insertion.
 */
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QRegularExpression>
#include <QtTest>

using namespace DescriptionTest;

// Unconditional and conditional jumps, and the comparison operators.
class tst_DescriptionsJump : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Data::fillBuiltInLists(); }
    // Runs before each data row too. Nicknames are shared state: the one nicknames() gives to
    // Var[1][200] would otherwise replace the "Var[1][200]" that rows above it expect.
    void init() { Var::get().clear(); }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("text");
        const QString go = "Aller à l'octet %1 du script";
        // Forward jumps count from the byte after the opcode id: 10 + 1 + 4 = 15. The sum must not
        // be cut to 16 bits, as the next row shows: 65535 + 1 + 255 = 65791.
        QTest::newRow("JMPF") << hex("1004") << 10 << go.arg(15);
        QTest::newRow("JMPF 255") << hex("10FF") << 65535 << go.arg(65791);
        QTest::newRow("JMPFL") << hex("11FF7F") << 10 << go.arg(32778);
        // The script follows a long forward jump with an unsigned distance: so does its description.
        QTest::newRow("JMPFL 8000") << hex("110080") << 10 << go.arg(32779);
        QTest::newRow("JMPFL FFFF") << hex("11FFFF") << 10 << go.arg(65546);
        // Backward jumps count from the opcode itself: 3 - 5 = -2. A destination before the script
        // is shown as a negative number, neither wrapped nor raised to 0.
        QTest::newRow("JMPB before the start") << hex("1205") << 3 << go.arg(-2);
        QTest::newRow("JMPB to 0") << hex("1203") << 3 << go.arg(0);
        QTest::newRow("JMPBL") << hex("132C01") << 300 << go.arg(0);
        QTest::newRow("JMPBL FFFF") << hex("13FFFF") << 10 << go.arg(-65525);

        const QString cond = "Si %1 (aller à l'octet %2 du script sinon)";
        // After the id come a bank byte, two operands, the operator and the distance. The distance
        // counts from its own place, 5 bytes past the id: 20 + 5 + 10 = 35.
        QTest::newRow("IFUB ==") << hex("14000503000A") << 20 << cond.arg("5 == 3").arg(35);
        QTest::newRow("IFUB bit on") << hex("14000503090A") << 20 << cond.arg("5 & (1<< 3)").arg(35);
        QTest::newRow("IFUB bit off") << hex("140005030A0A") << 20 << cond.arg("5 ^ (1<< 3)").arg(35);
        QTest::newRow("IFUB |") << hex("14000503080A") << 20 << cond.arg("5 | 3").arg(35);
        QTest::newRow("IFUB operator 11") << hex("140005030B0A") << 20 << cond.arg("5 11? 3").arg(35);
        QTest::newRow("IFUB operator 255") << hex("14000503FF0A") << 20 << cond.arg("5 255? 3").arg(35);
        // The bank byte 0x12 has one nibble per operand: the high one makes the left side
        // Var[1][200], the low one makes the right side Var[2][7]. A zero nibble leaves a plain
        // number.
        QTest::newRow("IFUB variables") << hex("1412C8070100") << 0 << cond.arg("Var[1][200] != Var[2][7]").arg(5);
        QTest::newRow("IFUBL") << hex("150005030210 01") << 20 << cond.arg("5 > 3").arg(297);
        // With 16-bit operands the distance sits 7 bytes in: 0 + 7 + 16 = 23. IFSW reads 0xFF9C as
        // signed, -100, where IFUW below reads the same bytes as 65436.
        QTest::newRow("IFSW") << hex("16009CFF64000310") << 0 << cond.arg("-100 < 100").arg(23);
        // A variable's address is the low byte of its operand: 0xFF0A gives 10, and the high byte
        // does not show.
        QTest::newRow("IFSW variables") << hex("16340AFF0BFF0400") << 0 << cond.arg("Var[3][10] >= Var[4][11]").arg(7);
        QTest::newRow("IFSWL") << hex("1700FFFF0080050001") << 4 << cond.arg("-1 <= -32768").arg(267);
        QTest::newRow("IFUW") << hex("18009CFF64000310") << 0 << cond.arg("65436 < 100").arg(23);
        QTest::newRow("IFUW variable") << hex("1810C8FF6400060A") << 0 << cond.arg("Var[1][200] & 100").arg(17);
        QTest::newRow("IFUWL past 16 bits") << hex("19000100020004FFFF") << 256 << cond.arg("1 >= 2").arg(65798);
        QTest::newRow("IFUWL bit test") << hex("190010000300090000") << 0 << cond.arg("16 & (1<< 3)").arg(7);

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut JMPF") << hex("10") << 7 << go.arg(8);
        QTest::newRow("cut JMPFL") << hex("1101") << 7 << go.arg(9);
        QTest::newRow("cut JMPBL") << hex("1301") << 7 << go.arg(6);
        QTest::newRow("cut IFUB") << hex("140102") << 0 << cond.arg("2 == Var[1][0]").arg(5);
        QTest::newRow("cut IFUBL") << hex("1500050300FF") << 0 << cond.arg("5 == 3").arg(260);
        QTest::newRow("cut IFSW") << hex("16009C") << 0 << cond.arg("156 == 0").arg(7);
        QTest::newRow("opcode alone") << hex("19") << 1 << cond.arg("0 == 0").arg(8);
    }
    void descriptions()
    {
        QFETCH(int, pos);
        compareRow(pos);
    }

    void operatorName()
    {
        // The index in this list is the operator value. The two bit tests end with an open
        // parenthesis, which the sentence closes after the right operand.
        const QStringList texts{"==", "!=", ">", "<", ">=", "<=", "&", "^", "|", "& (1<<", "^ (1<<"};
        for (int op = 0; op < 256; ++op)
            QCOMPARE(Commande::operatorName(quint8(op)), op < texts.size() ? texts.at(op) : QString("%1?").arg(op));
    }

    // The template, the operators and the closing parenthesis: only the template is translated.
    void translation()
    {
        MarkingTranslator translator;
        QCOMPARE(Commande(hex("1004"), 0).toString(), mark("Aller à l'octet %1 du script").arg(5));
        QCOMPARE(Commande(hex("14000503090A"), 20).toString(),
                 mark("Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)").arg("5", "3", "& (1<<", "35", ")"));
        // Operator 12 opens no parenthesis, so %5 gets an empty text; for the bit test above it
        // gets ")".
        QCOMPARE(Commande(hex("140005030C0A"), 20).toString(),
                 mark("Si %1 %3 %2%5 (aller à l'octet %4 du script sinon)").arg("5", "3", "12?", "35", ""));
    }

    void nicknames()
    {
        Var::set(1, 200, QStringLiteral("clé"));
        QCOMPARE(Commande(hex("1410C8070100"), 0).toString(),
                 QString("Si clé != 7 (aller à l'octet 5 du script sinon)"));
    }

    // A jump's description names the byte where the script lands, before and after an edit moves it.
    void agreesWithTheScript_data()
    {
        QTest::addColumn<QByteArray>("jump");
        QTest::addColumn<int>("fill");
        QTest::addColumn<bool>("backward");
        // fill has to bring the RET exactly to the destination: a 2-byte jump and one NOP put it
        // at 3, and the jump leads to 0 + 1 + 2 = 3.
        QTest::newRow("JMPF") << hex("1002") << 1 << false;
        QTest::newRow("JMPFL") << hex("110300") << 1 << false;
        QTest::newRow("JMPFL beyond 32767") << hex("110180") << 0x7FFF << false;
        QTest::newRow("JMPB") << hex("1203") << 3 << true;
        // In backward rows fill equals the distance, since the RET is itself one of the bytes
        // crossed. 0x8001 is past the signed 16-bit range, so a signed reading would fail here.
        QTest::newRow("JMPBL beyond 32767") << hex("130180") << 0x8001 << true;
        QTest::newRow("IFUB") << hex("1400000000"
                                     "02")
                              << 1 << false;
        QTest::newRow("IFUBL beyond 32767") << hex("1500000000"
                                                   "0180")
                                            << 0x7FFF << false;
        QTest::newRow("IFSW") << hex("16000000000000"
                                     "02")
                              << 1 << false;
        QTest::newRow("IFSWL") << hex("17000000000000"
                                      "0300")
                               << 1 << false;
        QTest::newRow("IFUW") << hex("18000000000000"
                                     "02")
                              << 1 << false;
        QTest::newRow("IFUWL beyond 32767") << hex("19000000000000"
                                                   "0180")
                                            << 0x7FFF << false;
        QTest::newRow("IFKEY") << hex("30000002") << 1 << false;
        QTest::newRow("IFKEYON") << hex("31000002") << 1 << false;
        QTest::newRow("IFKEYOFF") << hex("32000002") << 1 << false;
    }
    void agreesWithTheScript()
    {
        QFETCH(QByteArray, jump);
        QFETCH(int, fill);
        QFETCH(bool, backward);
        // Forward: the jump, `fill` one-byte NOPs, then the RET it lands on. Backward: the RET, the
        // NOPs that make up the distance, then the jump.
        const QByteArray nops(backward ? fill - 1 : fill, '\x5F');
        const QByteArray bytes = backward ? QByteArray(1, '\0') + nops + jump : jump + nops + QByteArray(1, '\0');
        Script script(bytes);
        const int jumpIndex = backward ? script.size() - 1 : 0;
        const int targetIndex = backward ? 0 : script.size() - 1;
        QCOMPARE(described(script, jumpIndex), qint64(script.posOfCommande(targetIndex)));

        // One more byte between the jump and its target.
        QCOMPARE(script.insertCommande(1, hex("5F")), Script::EditOk);
        // Index 1 lies between jump and target in both directions. The insertion moves the last
        // opcode's index up by one, so it is computed again; the opcode at index 0 stays there.
        const int newJump = backward ? script.size() - 1 : 0;
        const int newTarget = backward ? 0 : script.size() - 1;
        QCOMPARE(described(script, newJump), qint64(script.posOfCommande(newTarget)));
        // Confirms that the index still leads to the RET, id 0, so the positions compared above
        // belong to the intended target.
        QCOMPARE(int(quint8(script.getCommande(quint16(newTarget))->getOpcode())), 0);
    }

private:
    // The destination shown for the opcode at `index`, placed where the script places it.
    static qint64 described(const Script &script, int index)
    {
        Commande copy(script.getCommande(quint16(index))->toByteArray(), script.posOfCommande(index));
        const QRegularExpressionMatch match = QRegularExpression("octet (-?\\d+) du script").match(copy.toString());
        // When no destination is found, this value lies far below the positions in these scripts,
        // so the caller's comparison fails instead of matching by chance.
        return match.hasMatch() ? match.captured(1).toLongLong() : -1000000;
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsJump)
#include "tst_DescriptionsJump.moc"

/*
 * Checks the text that describe() gives for raw command bytes with opcodes 0x78 to 0x9B. Each
 * function ending in _data fills a table, and its partner runs once per row: texts() compares
 * plain text, translated() text with translation marks. Nicknames live in the shared Var::get()
 * store, so the tests that set them rely on init() to start from an empty one. The other tests
 * compare the older opcodes with their twins and check commands cut short.
 */
#include "data/Var.h"
#include "support/DescriptionTest.h"

#include <QtTest>

using namespace DescriptionTest;

// Variable arithmetic and bit operations (0x78-0x9B).
class tst_DescriptionsVariables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }
    // Qt Test calls this before each test function and each data row, so a nickname set for
    // Var[1][5] in one test cannot replace the plain form that texts() expects.
    void init() { Var::get().clear(); }

    // Every template once: a 1-byte source "12 05 07" (Var[2][7] into Var[1][5]), a 2-byte source
    // "10 05 34 12" (the literal 4660) and a single operand "01 05" (Var[1][5]).
    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The first parameter byte holds two banks: in 0x12 the high nibble 1 goes with the
        // destination address 05, the low nibble 2 with the source address 07.
        QTest::newRow("MINUS!") << hex("78 12 05 07") << "Var[1][5] = Var[1][5] - Var[2][7] (8 bits)";
        // Source bank 0 makes the source a literal, stored low byte first: 34 12 is 0x1234, or
        // 4660.
        QTest::newRow("MINUS2!") << hex("79 10 05 34 12") << "Var[1][5] = Var[1][5] - 4660 (16 bits)";
        QTest::newRow("INC!") << hex("7A 01 05") << "Var[1][5] = Var[1][5] + 1 (8 bits)";
        QTest::newRow("INC2!") << hex("7B 01 05") << "Var[1][5] = Var[1][5] + 1 (16 bits)";
        QTest::newRow("DEC!") << hex("7C 01 05") << "Var[1][5] = Var[1][5] - 1 (8 bits)";
        QTest::newRow("DEC2!") << hex("7D 01 05") << "Var[1][5] = Var[1][5] - 1 (16 bits)";
        QTest::newRow("TLKON on") << hex("7E 00") << "Activer la possibilité de parler à l'objet 3D";
        QTest::newRow("TLKON off") << hex("7E 01") << "Désactiver la possibilité de parler à l'objet 3D";
        // FF gives the same word as 01: the choice is between zero and non-zero.
        QTest::newRow("TLKON off FF") << hex("7E FF") << "Désactiver la possibilité de parler à l'objet 3D";
        QTest::newRow("RDMSD") << hex("7F 00 2A") << "Seed Random Generator : 42";
        // Only the low nibble selects the bank: 30 still gives the literal 0x2A = 42, while 03
        // gives Var[3][42].
        QTest::newRow("RDMSD high nibble unread") << hex("7F 30 2A") << "Seed Random Generator : 42";
        QTest::newRow("RDMSD variable") << hex("7F 03 2A") << "Seed Random Generator : Var[3][42]";
        QTest::newRow("SETBYTE") << hex("80 12 05 07") << "Var[1][5] = Var[2][7] (8 bits)";
        QTest::newRow("SETBYTE literal") << hex("80 10 05 07") << "Var[1][5] = 7 (8 bits)";
        // A destination cannot be a literal, so bank 0 gives "?" and not the number 5.
        QTest::newRow("SETBYTE destination bank 0") << hex("80 02 05 07") << "? = Var[2][7] (8 bits)";
        QTest::newRow("SETWORD") << hex("81 10 05 34 12") << "Var[1][5] = 4660 (16 bits)";
        // A variable source takes its address from the first of its two bytes, 0x34 = 52; the 12
        // after it does not reach the text.
        QTest::newRow("SETWORD variable reads one byte") << hex("81 12 05 34 12") << "Var[1][5] = Var[2][52] (16 bits)";
        QTest::newRow("BITON") << hex("82 12 05 07") << "Mettre le bit Var[2][7] à 1 dans Var[1][5]";
        QTest::newRow("BITON literal") << hex("82 10 05 03") << "Mettre le bit 3 à 1 dans Var[1][5]";
        QTest::newRow("BITOFF") << hex("83 12 05 07") << "Mettre le bit Var[2][7] à 0 dans Var[1][5]";
        QTest::newRow("BITXOR") << hex("84 12 05 07") << "Inverser la valeur du bit Var[2][7] dans Var[1][5]";
        QTest::newRow("PLUS") << hex("85 12 05 07") << "Var[1][5] = Var[1][5] + Var[2][7] (8 bits)";
        QTest::newRow("PLUS2") << hex("86 10 05 34 12") << "Var[1][5] = Var[1][5] + 4660 (16 bits)";
        QTest::newRow("MINUS") << hex("87 12 05 07") << "Var[1][5] = Var[1][5] - Var[2][7] (8 bits)";
        QTest::newRow("MINUS2") << hex("88 10 05 34 12") << "Var[1][5] = Var[1][5] - 4660 (16 bits)";
        QTest::newRow("MUL") << hex("89 12 05 07") << "Var[1][5] = Var[1][5] * Var[2][7] (8 bits)";
        QTest::newRow("MUL2") << hex("8A 10 05 34 12") << "Var[1][5] = Var[1][5] * 4660 (16 bits)";
        QTest::newRow("DIV") << hex("8B 12 05 07") << "Var[1][5] = Var[1][5] / Var[2][7] (8 bits)";
        QTest::newRow("DIV2") << hex("8C 10 05 34 12") << "Var[1][5] = Var[1][5] / 4660 (16 bits)";
        QTest::newRow("MOD") << hex("8D 12 05 07") << "Var[1][5] = Var[1][5] mod Var[2][7] (8 bits)";
        QTest::newRow("MOD2") << hex("8E 10 05 34 12") << "Var[1][5] = Var[1][5] mod 4660 (16 bits)";
        QTest::newRow("AND") << hex("8F 12 05 07") << "Var[1][5] = Var[1][5] & Var[2][7] (8 bits)";
        QTest::newRow("AND2") << hex("90 10 05 34 12") << "Var[1][5] = Var[1][5] & 4660 (16 bits)";
        QTest::newRow("OR") << hex("91 12 05 07") << "Var[1][5] = Var[1][5] | Var[2][7] (8 bits)";
        QTest::newRow("OR2") << hex("92 10 05 34 12") << "Var[1][5] = Var[1][5] | 4660 (16 bits)";
        QTest::newRow("XOR") << hex("93 12 05 07") << "Var[1][5] = Var[1][5] ^ Var[2][7] (8 bits)";
        QTest::newRow("XOR2") << hex("94 10 05 34 12") << "Var[1][5] = Var[1][5] ^ 4660 (16 bits)";
        QTest::newRow("INC") << hex("95 01 05") << "Var[1][5] = Var[1][5] + 1 (8 bits)";
        // With a single operand the bank is the low nibble. It is 0 in 10, so both mentions of the
        // operand become "?".
        QTest::newRow("INC high nibble unread") << hex("95 10 05") << "? = ? + 1 (8 bits)";
        QTest::newRow("INC2") << hex("96 01 05") << "Var[1][5] = Var[1][5] + 1 (16 bits)";
        QTest::newRow("DEC") << hex("97 01 05") << "Var[1][5] = Var[1][5] - 1 (8 bits)";
        QTest::newRow("DEC2") << hex("98 01 05") << "Var[1][5] = Var[1][5] - 1 (16 bits)";
        QTest::newRow("RANDOM") << hex("99 F2 09") << "Affecter une valeur aléatoire à Var[2][9] (8 bits)";
        QTest::newRow("LBYTE") << hex("9A 12 05 07") << "Var[1][5] = Var[2][7] & 0xFF (low byte)";
        QTest::newRow("HBYTE keeps the whole literal")
            << hex("9B 10 05 34 12") << "Var[1][5] = (4660 >> 8) & 0xFF (high byte)";
    }
    void texts() { compareRow(); }

    void nickname()
    {
        Var::set(1, 5, QStringLiteral("$Gils"));
        Var::set(0, 5, QStringLiteral("$Zero"));
        // Nicknames belong to a bank and an address together: Var[1][5] is replaced, Var[2][5]
        // keeps its plain form.
        QCOMPARE(describe(hex("86 12 05 05 00")), QString("$Gils = $Gils + Var[2][5] (16 bits)"));
        // A nickname wins over the "?" that bank 0 gives without one.
        QCOMPARE(describe(hex("97 00 05")), QString("$Zero = $Zero - 1 (8 bits)"));
    }

    // Values are filled one after the other: a nickname holding a placeholder takes the next value,
    // and the template's own %2 is left as it is.
    void nicknameWithPlaceholder()
    {
        Var::set(1, 5, QStringLiteral("a%1"));
        // "%1 = %2 (8 bits)" first becomes "a%1 = %2 (8 bits)"; the literal 7 then fills the
        // lowest placeholder left, which is the nickname's own %1.
        QCOMPARE(describe(hex("80 10 05 07")), QString("a7 = %2 (8 bits)"));
    }

    // The older opcodes 0x78-0x7D read exactly as their later twins.
    void twins_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("MINUS") << 0x78 << 0x87;
        QTest::newRow("MINUS2") << 0x79 << 0x88;
        QTest::newRow("INC") << 0x7A << 0x95;
        QTest::newRow("INC2") << 0x7B << 0x96;
        QTest::newRow("DEC") << 0x7C << 0x97;
        QTest::newRow("DEC2") << 0x7D << 0x98;
    }
    void twins()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        // Four bytes are enough for the 16-bit forms; the shorter ones get the same surplus on
        // both sides. The bank bytes cover two variables, bank 0 twice, and bank 15 on either
        // side.
        for (const char *params : {"12 05 07 01", "00 FF FF FF", "F0 01 02 03", "0F 09 08 07"}) {
            QCOMPARE(describe(QByteArray(1, char(first)) + hex(params)),
                     describe(QByteArray(1, char(second)) + hex(params)));
        }
    }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("operation") << hex("80 10 05 07") << "⟨Var[1][5] = 7 (8 bits)⟩";
        QTest::newRow("one operand") << hex("7A 00 05") << "⟨? = ? + 1 (8 bits)⟩";
        // The marks are nested because the word is translated by itself, then put into the
        // translated sentence.
        QTest::newRow("TLKON word") << hex("7E 01") << "⟨⟨Désactiver⟩ la possibilité de parler à l'objet 3D⟩";
        QTest::newRow("RDMSD") << hex("7F 00 2A") << "⟨Seed Random Generator : 42⟩";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        // The result is empty when the whole range passes; otherwise it becomes the failure
        // message.
        const QString problem = checkFullAndShortened(0x78, 0x9B);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsVariables)
#include "tst_DescriptionsVariables.moc"

/*
 * Checks the text of opcode 0x9C, which joins two bytes into a 16-bit value, and of the three
 * opcodes after it, which show only their mnemonic. The rows follow the bank nibbles of 0x9C
 * through literals, variables and unread bits, then repeat a few cases with translation marks. The
 * formula is only spelled out, not computed: 6 and 7 stay visible in it although they would join
 * to 1798.
 */
#include "support/DescriptionTest.h"

#include <QtTest>

using namespace DescriptionTest;

// The byte join and the three mnemonic-only opcodes after it (0x9C-0x9F).
class tst_DescriptionsByteJoin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("literals") << hex("9C 10 00 05 06 07") << "Var[1][5] = (6 & 0xFF) | ((7 & 0xFF) << 8)";
        // In 12 34 the nibble 1 is the destination's bank, 2 the low byte's and 4 the high byte's;
        // the 3 goes unused. The addresses 05 06 07 follow in the same order.
        QTest::newRow("variables") << hex("9C 12 34 05 06 07")
                                   << "Var[1][5] = (Var[2][6] & 0xFF) | ((Var[4][7] & 0xFF) << 8)";
        QTest::newRow("high nibble of the second bank byte unread")
            << hex("9C 10 F0 05 06 07") << "Var[1][5] = (6 & 0xFF) | ((7 & 0xFF) << 8)";
        QTest::newRow("high byte variable")
            << hex("9C 10 0F 05 06 07") << "Var[1][5] = (6 & 0xFF) | ((Var[15][7] & 0xFF) << 8)";
        // Bank 0 is a literal for a source but has no meaning as a destination, so the left side
        // becomes "?".
        QTest::newRow("destination bank 0")
            << hex("9C 0F 00 05 06 07") << "? = (Var[15][6] & 0xFF) | ((7 & 0xFF) << 8)";
        QTest::newRow("SETX") << hex("9D 01 02 03 04 05 06") << "SETX";
        QTest::newRow("SETX without parameters") << hex("9D") << "SETX";
        QTest::newRow("GETX") << hex("9E FF FF FF FF FF FF") << "GETX";
        QTest::newRow("SEARCHX") << hex("9F 00 00 00 00 00 00 00 00 00 00") << "SEARCHX";
        QTest::newRow("SEARCHX cut") << hex("9F 01") << "SEARCHX";
    }
    void texts() { compareRow(); }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The formula is marked as one piece, so its variable names and numbers carry no marks of
        // their own.
        QTest::newRow("join") << hex("9C 10 00 05 06 07") << "⟨Var[1][5] = (6 & 0xFF) | ((7 & 0xFF) << 8)⟩";
        QTest::newRow("SETX") << hex("9D") << "⟨SETX⟩";
        QTest::newRow("GETX") << hex("9E 00") << "⟨GETX⟩";
        QTest::newRow("SEARCHX") << hex("9F") << "⟨SEARCHX⟩";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        const QString problem = checkFullAndShortened(0x9C, 0x9F);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Only the first bank byte is present. Its nibbles still choose banks 1 and 2, the missing
        // second bank byte reads 0 and makes the high part a literal, and all addresses and values
        // become 0.
        QCOMPARE(describe(hex("9C 12")), QString("Var[1][0] = (Var[2][0] & 0xFF) | ((0 & 0xFF) << 8)"));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsByteJoin)
#include "tst_DescriptionsByteJoin.moc"

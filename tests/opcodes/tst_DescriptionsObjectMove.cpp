/*
 * Checks the French descriptions of opcodes 0xB2-0xC7 with the same kind of tables as the other
 * description tests: raw bytes in, expected text out, once plain and once with ⟨⟩ around
 * translated pieces. Many rows exist to pin how bank nibbles are read: bank 0 makes an operand a
 * literal, another bank makes it Var[bank][address]. A destination has no literal form, so bank 0
 * prints "?" there. The final slot sweeps the full range, including 0xBA-0xBC, which have no rows
 * here.
 */
#include "support/DescriptionTest.h"

#include <QtTest>

using namespace DescriptionTest;

// 3D object speeds, directions, position queries, jumps, ladders, offsets and distances (0xB2-0xC7).
class tst_DescriptionsObjectMove : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 00 01 is little-endian, so the value is 0x0100 = 256.
        QTest::newRow("MSPED two bytes") << hex("B2 00 00 01")
                                         << "Configurer la vitesse des déplacements de l'objet 3D : 256";
        // The bank sits in the low nibble. 0xF0 therefore still means a literal, and the F must be
        // ignored.
        QTest::newRow("MSPED high nibble unread")
            << hex("B2 F0 00 01") << "Configurer la vitesse des déplacements de l'objet 3D : 256";
        // With bank 3 the operand shrinks to its first byte, 07, as the address; the 01 that
        // follows is not shown.
        QTest::newRow("MSPED variable") << hex("B2 03 07 01")
                                        << "Configurer la vitesse des déplacements de l'objet 3D : Var[3][7]";
        // 0x30 has a zero low nibble, so 0x40 is the literal 64; in the next row 0x03 makes the
        // same byte an address.
        QTest::newRow("DIR literal") << hex("B3 30 40") << "Mettre l'objet 3D dans la direction : 64";
        QTest::newRow("DIR variable") << hex("B3 03 40") << "Mettre l'objet 3D dans la direction : Var[3][64]";
        // After the bank byte come direction, turns and speed, then a byte the text labels only
        // "?".
        QTest::newRow("TURNGEN") << hex("B4 00 80 02 10 05") << "Rotation (direction=128, nbTours=2, vitesse=16, ?=5)";
        QTest::newRow("TURN") << hex("B5 00 80 02 10 05")
                              << "Rotation inversée (direction=128, nbTours=2, vitesse=16, ?=5)";
        QTest::newRow("TURNGEN variable")
            << hex("B4 01 80 02 10 05") << "Rotation (direction=Var[1][128], nbTours=2, vitesse=16, ?=5)";
        QTest::newRow("DIRA") << hex("B6 02") << "Mettre l'objet 3D en direction du groupe tifa (n°2)";
        QTest::newRow("GETDIR") << hex("B7 01 00 09") << "Stocker dans Var[1][9] la direction du groupe dir (n°0)";
        // The destination bank is the low nibble, here 0, so the target prints as "?" and not as a
        // number. The 1 in the high nibble is ignored.
        QTest::newRow("GETDIR bank 0") << hex("B7 10 00 09") << "Stocker dans ? la direction du groupe dir (n°0)";
        // X takes the high nibble and Y the low one. The group byte precedes both addresses,
        // although the text names it last.
        QTest::newRow("GETAXY") << hex("B8 12 01 03 04")
                                << "Stocker dans Var[1][3] et Var[2][4] la position X et Y du groupe cloud (n°1)";
        QTest::newRow("GETAI") << hex("B9 02 02 08") << "Stocker dans Var[2][8] le polygone id du groupe tifa (n°2)";
        QTest::newRow("ASPED") << hex("BD 00 00 01") << "Configurer la vitesse des animations de l'objet 3D : 256";
        QTest::newRow("ASPED variable") << hex("BD 52 07 01")
                                        << "Configurer la vitesse des animations de l'objet 3D : Var[2][7]";
        // An opcode with no description gives a bare "?".
        QTest::newRow("undefined 0xBE") << hex("BE") << "?";
        QTest::newRow("CC") << hex("BF 01") << "Prendre le contrôle du groupe cloud (n°1)";
        QTest::newRow("CC unnamed group") << hex("BF FF") << "Prendre le contrôle du groupe ? (n°255)";
        // Two fields with the same FF FF bytes: the polygon id is unsigned (65535) and the height
        // signed (-1).
        QTest::newRow("JUMP signed height") << hex("C0 00 00 01 00 02 00 FF FF FF FF")
                                            << "Faire sauter un personnage (X=1, Y=2, polygone id=65535, hauteur=-1)";
        QTest::newRow("JUMP variables")
            << hex("C0 00 12 01 00 02 00 03 00 04 00")
            << "Faire sauter un personnage (X=1, Y=2, polygone id=Var[1][3], hauteur=Var[2][4])";
        // Four nibbles supply the banks in the order X, Y, Z, polygon id, and the addresses are
        // single bytes after the group: 0x12 0x34 with 0A 0B 0C 0D gives Var[1][10] up to
        // Var[4][13].
        QTest::newRow("AXYZI")
            << hex("C1 12 34 02 0A 0B 0C 0D")
            << "Stocker la position du groupe tifa (n°2) dans des variables (Var[1][10]=X, Var[2][11]=Y, "
               "Var[3][12]=Z, Var[4][13]=polygone id)";
        // The four trailing bytes are sense, animation, direction and speed. The sentence mentions
        // the animation first, so distinct values 5 to 8 are used to expose a swapped pair.
        QTest::newRow("LADER")
            << hex("C2 00 00 FF FF 02 00 03 00 04 00 05 06 07 08")
            << "Monter une échelle avec l'animation 6 (X=-1, Y=2, Z=3, polygone id=4, sens=5, direction=7, vitesse=8)";
        QTest::newRow("LADER variables")
            << hex("C2 12 34 01 00 02 00 03 00 04 00 05 06 07 08")
            << "Monter une échelle avec l'animation 6 (X=Var[1][1], Y=Var[2][2], Z=Var[3][3], polygone id=Var[4][4], "
               "sens=5, direction=7, vitesse=8)";
        // The movement byte lies between the bank bytes and the 16-bit values. 2C 01 is 0x012C =
        // 300.
        QTest::newRow("OFST") << hex("C3 00 00 01 FE FF 02 00 03 00 2C 01")
                              << "Offset Object (mouvement=1, X=-2, Y=2, Z=3, vitesse=300)";
        QTest::newRow("OFST variables")
            << hex("C3 12 34 01 05 00 06 00 07 00 08 00")
            << "Offset Object (mouvement=1, X=Var[1][5], Y=Var[2][6], Z=Var[3][7], vitesse=Var[4][8])";
        QTest::newRow("OFSTW") << hex("C4") << "Attendre la fin de l'exécution de l'Offset Object pour continuer";
        QTest::newRow("TALKR") << hex("C5 30 40") << "Modifier la distance nécessaire pour parler avec l'objet 3D : 64";
        QTest::newRow("TALKR variable") << hex("C5 02 40")
                                        << "Modifier la distance nécessaire pour parler avec l'objet 3D : Var[2][64]";
        QTest::newRow("SLIDR") << hex("C6 30 40") << "Modifier la distance nécessaire pour toucher l'objet 3D : 64";
        QTest::newRow("SLIDR variable") << hex("C6 02 40")
                                        << "Modifier la distance nécessaire pour toucher l'objet 3D : Var[2][64]";
        // The flag is inverted: 0 enables contact and a non-zero value (5 here, 1 in the
        // translated table) disables it.
        QTest::newRow("SOLID on") << hex("C7 00") << "Activer la possibilité de toucher l'objet 3D";
        QTest::newRow("SOLID off") << hex("C7 05") << "Désactiver la possibilité de toucher l'objet 3D";
    }
    void texts() { compareRow(); }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("SOLID word") << hex("C7 01") << "⟨⟨Désactiver⟩ la possibilité de toucher l'objet 3D⟩";
        QTest::newRow("group") << hex("B6 00") << "⟨Mettre l'objet 3D en direction du groupe dir⟨ (n°0)⟩⟩";
        // The "?" of a missing destination is inserted unmarked, unlike the "?" of an unnamed
        // group, which is part of a translated piece.
        QTest::newRow("variables") << hex("B9 00 02 08") << "⟨Stocker dans ? le polygone id du groupe tifa⟨ (n°2)⟩⟩";
        QTest::newRow("undefined") << hex("BE") << "?";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        // The helper returns a description of the failure, or an empty string, so the message
        // reaches the test log through QVERIFY2.
        const QString problem = checkFullAndShortened(0xB2, 0xC7);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsObjectMove)
#include "tst_DescriptionsObjectMove.moc"

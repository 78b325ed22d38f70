/*
 * Checks the text of opcodes 0x60 to 0x77: field jumps, camera moves, fades, battles, party
 * queries and additions. Rows give raw bytes and the expected French sentence, compared plain by
 * texts() and with translation marks by translated(). Many come in pairs that differ in a bank
 * nibble, to pin down which nibble selects which operand. Field and group names come from
 * setUpNames(), which runs once, so the expected names depend on the order of its lists.
 */
#include "support/DescriptionTest.h"

#include <QtTest>

using namespace DescriptionTest;

// Field jumps, camera, fades and battles (0x60-0x77).
class tst_DescriptionsFieldJump : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // X and Y are signed but the polygon id is not, so the same bytes FF FF read -1 in one
        // place and 65535 in the other.
        QTest::newRow("MAPJUMP signed coordinates")
            << hex("60 00 00 FF FF 0A 00 FF FF C8")
            << "Aller à l'écran md1stin (n°0) (X=-1, Y=10, polygone id=65535, direction=200)";
        // Covers both limits of the signed range, 00 80 being -32768 and FF 7F being 32767, with a
        // field id that has no name.
        QTest::newRow("MAPJUMP unnamed field") << hex("60 03 00 00 80 FF 7F 00 00 00")
                                               << "Aller à l'écran n°3 (X=-32768, Y=32767, polygone id=0, direction=0)";
        QTest::newRow("SCRLO") << hex("61 05") << "SCRLO";
        QTest::newRow("SCRLC") << hex("62 01 02 03 04") << "SCRLC";
        // The low nibble of the bank byte covers the speed, which comes before the group: 20 00 is
        // address 32 and 02 the group. In the next row F0 has low nibble 0, so 2C 01 is the
        // literal 300.
        QTest::newRow("SCRLA speed variable")
            << hex("63 01 20 00 02 05") << "Centrer sur le groupe tifa (n°2) (vitesse=Var[1][32], type=5)";
        QTest::newRow("SCRLA high nibble unread")
            << hex("63 F0 2C 01 07 00") << "Centrer sur le groupe ? (n°7) (vitesse=300, type=0)";
        // Each coordinate has its own nibble, high for X and low for Y, so one can be a literal
        // and the other a variable.
        QTest::newRow("SCR2D") << hex("64 01 FF FF 05 00") << "Centrer sur zone (X=-1, Y=Var[1][5])";
        QTest::newRow("SCRCC") << hex("65") << "Centrer sur le personnage jouable";
        // The second bank byte is 10, whose low nibble 0 makes the speed a literal. Reading the
        // high nibble instead would give Var[1][44]. X is a variable, so of its bytes 00 80 only
        // the 00 counts.
        QTest::newRow("SCR2DC speed bank is the low nibble")
            << hex("66 20 10 00 80 05 00 2C 01") << "Centrer sur zone (X=Var[2][0], Y=5, vitesse=300)";
        QTest::newRow("SCR2DL speed bank is the low nibble")
            << hex("68 20 10 00 80 05 00 2C 01") << "Centrer sur zone (X=Var[2][0], Y=5, vitesse=300)";
        QTest::newRow("SCR2DC speed variable")
            << hex("66 00 01 00 80 FF FF 2C 01") << "Centrer sur zone (X=-32768, Y=-1, vitesse=Var[1][44])";
        QTest::newRow("SCR2DL speed variable")
            << hex("68 00 01 00 80 FF FF 2C 01") << "Centrer sur zone (X=-32768, Y=-1, vitesse=Var[1][44])";
        QTest::newRow("SCRLW") << hex("67") << "Attendre la fin du dernier centrage pour continuer";
        QTest::newRow("MPDSP") << hex("69 FF") << "MPDSP : 255";
        QTest::newRow("VWOFT") << hex("6A 00 FE FF 03 00 09") << "Centrer sur Zone (?=-2, ?=3, ?=9)";
        QTest::newRow("VWOFT variables") << hex("6A 12 04 00 05 00 09")
                                         << "Centrer sur Zone (?=Var[1][4], ?=Var[2][5], ?=9)";
        // Red and green use the high and low nibbles of the first bank byte, and blue the low
        // nibble of the second. Speed, type and adjust are always shown as plain numbers in these
        // rows.
        QTest::newRow("FADE variables")
            << hex("6B 10 01 05 06 07 08 09 0A")
            << "Voiler l'écran avec la couleur RVB(Var[1][5], 6, Var[1][7]) (vitesse=8, type=9, adjust=10)";
        // F0 has low nibble 0, so blue stays the literal 64.
        QTest::newRow("FADE high nibble of the second bank byte unread")
            << hex("6B 00 F0 FF 80 40 01 02 03")
            << "Voiler l'écran avec la couleur RVB(255, 128, 64) (vitesse=1, type=2, adjust=3)";
        QTest::newRow("FADEW") << hex("6C") << "Attendre la fin du voilage de l'écran pour continuer";
        QTest::newRow("IDLCK off") << hex("6D 05 00 01") << "Désactiver le polygone n°5";
        // Any non-zero byte disables the polygon; only 0 enables it.
        QTest::newRow("IDLCK off any value") << hex("6D 05 00 FF") << "Désactiver le polygone n°5";
        QTest::newRow("IDLCK on") << hex("6D 05 00 00") << "Activer le polygone n°5";
        QTest::newRow("IDLCK unsigned id") << hex("6D FF FF 00") << "Activer le polygone n°65535";
        // F3 has low nibble 3, which is the destination's bank. With 30 in the next row the bank
        // is 0 and the text has only "?" for the destination.
        QTest::newRow("LSTMP") << hex("6E F3 09") << "Stocker l'id du décor précédent dans Var[3][9]";
        QTest::newRow("LSTMP bank 0") << hex("6E 30 09") << "Stocker l'id du décor précédent dans ?";
        QTest::newRow("SCRLP") << hex("6F 00 0F 00 02 01")
                               << "Centrer sur le personnage n°2 de l'équipe actuelle (vitesse=15 img, type=1)";
        QTest::newRow("SCRLP speed variable")
            << hex("6F 04 0F 00 02 01")
            << "Centrer sur le personnage n°2 de l'équipe actuelle (vitesse=Var[4][15] img, type=1)";
        // E8 03 is 0x03E8, or 1000. As a variable the address is E8 alone, hence Var[2][232].
        QTest::newRow("BATTLE") << hex("70 00 E8 03") << "Commencer le combat n°1000";
        QTest::newRow("BATTLE variable") << hex("70 02 E8 03") << "Commencer le combat n°Var[2][232]";
        // Zero switches random battles on and one switches them off.
        QTest::newRow("BTLON on") << hex("71 00") << "Activer les combats aléatoires";
        QTest::newRow("BTLON off") << hex("71 01") << "Désactiver les combats aléatoires";
        QTest::newRow("BTLMD") << hex("72 01 02") << "BTLMD";
        QTest::newRow("PGTDR")
            << hex("73 F1 02 07")
            << "Obtenir la direction du personnage n°2 de l'équipe actuelle et la stocker dans Var[1][7]";
        QTest::newRow("GETPC") << hex("74 05 01 03")
                               << "Obtenir l'id du personnage n°1 de l'équipe actuelle et le stocker dans Var[5][3]";
        QTest::newRow("GETPC bank 0") << hex("74 50 01 03")
                                      << "Obtenir l'id du personnage n°1 de l'équipe actuelle et le stocker dans ?";
        // Four destinations take four banks, nibble by nibble from 12 34: X in 1, Y in 2, Z in 3
        // and the id in 4.
        QTest::newRow("PXYZI")
            << hex("75 12 34 00 0A 0B 0C 0D")
            << "Obtenir les coordonnées du personnage n°0 de l'équipe actuelle (stocker : X dans Var[1][10], Y dans "
               "Var[2][11], Z dans Var[3][12] et l'id dans Var[4][13])";
        QTest::newRow("PLUS!") << hex("76 10 03 05") << "Var[1][3] = Var[1][3] + 5 (8 bits)";
        QTest::newRow("PLUS! variable") << hex("76 12 03 05") << "Var[1][3] = Var[1][3] + Var[2][5] (8 bits)";
        // 05 01 is the 16-bit literal 0x0105, or 261. With a variable bank the next row takes only
        // 05 as the address.
        QTest::newRow("PLUS2!") << hex("77 10 03 05 01") << "Var[1][3] = Var[1][3] + 261 (16 bits)";
        QTest::newRow("PLUS2! variable reads one byte")
            << hex("77 12 03 05 01") << "Var[1][3] = Var[1][3] + Var[2][5] (16 bits)";
    }
    void texts() { compareRow(40); }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // A known name stays outside the marks while its " (n°1)" suffix is translated separately;
        // the next row shows the fallback "n°9" marked as a whole.
        QTest::newRow("field name") << hex("60 01 00 01 00 02 00 03 00 04")
                                    << "⟨Aller à l'écran md1_1⟨ (n°1)⟩ (X=1, Y=2, polygone id=3, direction=4)⟩";
        QTest::newRow("field number") << hex("60 09 00 00 00 00 00 00 00 00")
                                      << "⟨Aller à l'écran ⟨n°9⟩ (X=0, Y=0, polygone id=0, direction=0)⟩";
        QTest::newRow("group") << hex("63 00 00 00 01 00")
                               << "⟨Centrer sur le groupe cloud⟨ (n°1)⟩ (vitesse=0, type=0)⟩";
        QTest::newRow("SCRLO") << hex("61 00") << "⟨SCRLO⟩";
        QTest::newRow("SCRLC") << hex("62") << "⟨SCRLC⟩";
        QTest::newRow("BTLMD") << hex("72 00 00") << "⟨BTLMD⟩";
        QTest::newRow("MPDSP") << hex("69 03") << "⟨MPDSP : 3⟩";
        QTest::newRow("IDLCK word") << hex("6D 05 00 01") << "⟨⟨Désactiver⟩ le polygone n°5⟩";
        QTest::newRow("BTLON word") << hex("71 00") << "⟨⟨Activer⟩ les combats aléatoires⟩";
        QTest::newRow("variables untranslated") << hex("76 10 03 05") << "⟨Var[1][3] = Var[1][3] + 5 (8 bits)⟩";
        // The "?" of a bank 0 destination carries no mark of its own, only that of the sentence.
        QTest::newRow("unnamed variable") << hex("6E 00 09") << "⟨Stocker l'id du décor précédent dans ?⟩";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        // Runs the shared check on whole and cut commands for the entire range; the returned text
        // is empty on success and explains the problem otherwise.
        const QString problem = checkFullAndShortened(0x60, 0x77);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsFieldJump)
#include "tst_DescriptionsFieldJump.moc"

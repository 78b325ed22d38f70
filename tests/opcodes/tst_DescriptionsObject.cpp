/*
 * Table-driven Qt Test checks of the French descriptions given for opcodes 0xA0-0xB1 and
 * 0xBA-0xBC. A _data slot supplies rows of raw opcode bytes and expected text, and the slot of the
 * same name without the suffix hands the current row to a DescriptionTest helper. One table holds
 * plain text; the other puts ⟨⟩ around the pieces that go through translation, nested where a
 * translated word sits inside a translated sentence. A last slot sweeps the opcode ranges. The
 * character and group names in the expected texts rely on setUpNames() having run first.
 */
#include "support/DescriptionTest.h"

#include <QtTest>

using namespace DescriptionTest;

// 3D object identity, animations, visibility, placement and movement (0xA0-0xB1, and the second
// set of animation commands 0xBA-0xBC).
class tst_DescriptionsObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        // Columns must be declared before the first row, and a row has to stream its values in the
        // same order and types. Qt Test turns the plain string literals into QString from UTF-8,
        // which the accented texts depend on.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("PC first") << hex("A0 00") << "L'objet 3D est jouable et c'est Clad";
        QTest::newRow("PC last name") << hex("A0 0B") << "L'objet 3D est jouable et c'est Chocobo";
        // 0x0B (11) is the last id with a name of its own. The ids 12 and 99, on both ends of the
        // gap, print as the number followed by "?".
        QTest::newRow("PC past the list") << hex("A0 0C") << "L'objet 3D est jouable et c'est 12?";
        QTest::newRow("PC 99") << hex("A0 63") << "L'objet 3D est jouable et c'est 99?";
        // From 100 the name is Chocobo again, checked at both ends (100 and 253), while 254 and
        // 255 mean an empty slot.
        QTest::newRow("PC 100") << hex("A0 64") << "L'objet 3D est jouable et c'est Chocobo";
        QTest::newRow("PC 253") << hex("A0 FD") << "L'objet 3D est jouable et c'est Chocobo";
        QTest::newRow("PC 254") << hex("A0 FE") << "L'objet 3D est jouable et c'est (Vide)";
        QTest::newRow("PC 255") << hex("A0 FF") << "L'objet 3D est jouable et c'est (Vide)";
        // 0xC8 has its top bit set: it must print as 200, not as -56.
        QTest::newRow("CHAR unsigned") << hex("A1 C8") << "Ce groupe est un objet 3D (id=200)";
        QTest::newRow("DFANM") << hex("A2 03 10") << "Joue l'animation 3 de l'objet 3D (vitesse=16)";
        QTest::newRow("ANIM!1") << hex("AF 03 10") << "Joue l'animation 3 de l'objet 3D (vitesse=16)";
        QTest::newRow("ANIM!2") << hex("BA FF 10") << "Joue l'animation 255 de l'objet 3D (vitesse=16)";
        QTest::newRow("ANIME1") << hex("A3 03 10")
                                << "Joue l'animation 3 de l'objet 3D et retourne à l'état précédent (vitesse=16)";
        QTest::newRow("ANIME2") << hex("AE 03 10")
                                << "Joue l'animation 3 de l'objet 3D et retourne à l'état précédent (vitesse=16)";
        // Zero hides; 1 and 0xFF both show, so the byte is tested for non-zero rather than
        // compared with 1.
        QTest::newRow("VISI hide") << hex("A4 00") << "Cacher l'objet 3D";
        QTest::newRow("VISI show") << hex("A4 01") << "Afficher l'objet 3D";
        QTest::newRow("VISI show FF") << hex("A4 FF") << "Afficher l'objet 3D";
        // Two bank bytes come first, then four little-endian 16-bit values. FF FF is -1 as X but
        // 65535 as the polygon id, so the two fields need different signedness.
        QTest::newRow("XYZI signed coordinates, unsigned polygon")
            << hex("A5 00 00 FF FF 02 00 03 00 FF FF") << "Place l'objet 3D (X=-1, Y=2, Z=3, polygone id=65535)";
        // The low nibble of the first bank byte belongs to Y. With bank 5, only the low byte of 07
        // 09 is used as the address, giving Var[5][7]; the 09 is dropped.
        QTest::newRow("XYZI Y variable") << hex("A5 05 00 01 00 07 09 03 00 04 00")
                                         << "Place l'objet 3D (X=1, Y=Var[5][7], Z=3, polygone id=4)";
        // In the second bank byte the high nibble goes with Z and the low one with the polygon id:
        // 0x12 gives banks 1 and 2.
        QTest::newRow("XYZI second bank byte") << hex("A5 00 12 01 00 02 00 03 00 04 00")
                                               << "Place l'objet 3D (X=1, Y=2, Z=Var[1][3], polygone id=Var[2][4])";
        QTest::newRow("XYI") << hex("A6 00 00 01 00 02 00 FF FF") << "Place l'objet 3D (X=1, Y=2, polygone id=65535)";
        // There is no Z here, so the polygon id takes the high nibble of the second bank byte. The
        // 0xF in the low nibble must not turn anything into a variable.
        QTest::newRow("XYI low nibble unread")
            << hex("A6 00 0F 01 00 02 00 FF FF") << "Place l'objet 3D (X=1, Y=2, polygone id=65535)";
        QTest::newRow("XYI polygon variable")
            << hex("A6 00 30 01 00 02 00 09 00") << "Place l'objet 3D (X=1, Y=2, polygone id=Var[3][9])";
        QTest::newRow("XYZ") << hex("A7 00 01 01 00 02 00 FE FF") << "Place l'objet 3D (X=1, Y=2, Z=-2)";
        // The same FE FF that reads as -2 when the bank is 0 becomes address 254 once the bank is
        // 7, because an address is one unsigned byte.
        QTest::newRow("XYZ Z variable") << hex("A7 00 70 01 00 02 00 FE FF")
                                        << "Place l'objet 3D (X=1, Y=2, Z=Var[7][254])";
        QTest::newRow("MOVE") << hex("A8 00 05 00 FB FF") << "Déplace l'objet 3D (X=5, Y=-5)";
        QTest::newRow("MOVE variables") << hex("A8 21 05 00 FB FF")
                                        << "Déplace l'objet 3D (X=Var[2][5], Y=Var[1][251])";
        QTest::newRow("CMOVE") << hex("A9 00 05 00 FB FF") << "Déplace l'objet 3D sans animation (X=5, Y=-5)";
        QTest::newRow("FMOVE") << hex("AD 00 05 00 FB FF") << "Déplace l'objet 3D sans animation (X=5, Y=-5)";
        QTest::newRow("MOVA") << hex("AA 01") << "Déplace l'objet 3D vers le groupe cloud (n°1)";
        QTest::newRow("MOVA unnamed group") << hex("AA 03") << "Déplace l'objet 3D vers le groupe ? (n°3)";
        // The bytes are group, sense, speed. Senses 1 and 2 give "inverse", while 0 and 3 give
        // "normal", so neither a zero test nor a parity test would pass these four rows.
        QTest::newRow("TURA reverse")
            << hex("AB 02 01 10")
            << "Rotation de l'objet 3D vers le groupe tifa (n°2) (vitesse=16, SensRotation=inverse)";
        QTest::newRow("TURA 2 reverse")
            << hex("AB 00 02 05")
            << "Rotation de l'objet 3D vers le groupe dir (n°0) (vitesse=5, SensRotation=inverse)";
        QTest::newRow("TURA 0 normal")
            << hex("AB 00 00 05") << "Rotation de l'objet 3D vers le groupe dir (n°0) (vitesse=5, SensRotation=normal)";
        QTest::newRow("TURA 3 normal")
            << hex("AB 00 03 05") << "Rotation de l'objet 3D vers le groupe dir (n°0) (vitesse=5, SensRotation=normal)";
        QTest::newRow("ANIMW") << hex("AC") << "Attendre que l'animation soit terminée pour continuer";
        QTest::newRow("CANIM1")
            << hex("B0 01 02 03 04")
            << "Joue partiellement l'animation 1 de l'objet 3D et retourne à l'état précédent (première img=2, "
               "dernière img=3, vitesse=4)";
        QTest::newRow("CANIM2")
            << hex("BB 01 02 03 04")
            << "Joue partiellement l'animation 1 de l'objet 3D et retourne à l'état précédent (première img=2, "
               "dernière img=3, vitesse=4)";
        QTest::newRow("CANM!1")
            << hex("B1 01 02 03 04")
            << "Joue partiellement l'animation 1 de l'objet 3D (première img=2, dernière img=3, vitesse=4)";
        QTest::newRow("CANM!2")
            << hex("BC 01 02 03 FF")
            << "Joue partiellement l'animation 1 de l'objet 3D (première img=2, dernière img=3, vitesse=255)";
    }
    void texts() { compareRow(); }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("VISI word") << hex("A4 00") << "⟨⟨Cacher⟩ l'objet 3D⟩";
        // "(Vide)" is a translated piece of its own, whereas character names and the "12?" form
        // are inserted as they are.
        QTest::newRow("empty character") << hex("A0 FE") << "⟨L'objet 3D est jouable et c'est ⟨(Vide)⟩⟩";
        QTest::newRow("numbered character") << hex("A0 0C") << "⟨L'objet 3D est jouable et c'est 12?⟩";
        QTest::newRow("named character") << hex("A0 00") << "⟨L'objet 3D est jouable et c'est Clad⟩";
        // The group name stays outside the inner marks: only the " (n°2)" suffix is translated,
        // and the sense word separately.
        QTest::newRow("group and sense")
            << hex("AB 02 01 10")
            << "⟨Rotation de l'objet 3D vers le groupe tifa⟨ (n°2)⟩ (vitesse=16, SensRotation=⟨inverse⟩)⟩";
        // Without a name, the "?" and the number form a single translated piece, unlike the named
        // case above.
        QTest::newRow("unnamed group") << hex("AA 05") << "⟨Déplace l'objet 3D vers le groupe ⟨? (n°5)⟩⟩";
        QTest::newRow("placement") << hex("A6 00 00 01 00 02 00 03 00")
                                   << "⟨Place l'objet 3D (X=1, Y=2, polygone id=3)⟩";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        // An empty string means no problem. The second range runs only if the first was clean, so
        // a message from the first is not overwritten.
        QString problem = checkFullAndShortened(0xA0, 0xB1);
        if (problem.isEmpty())
            problem = checkFullAndShortened(0xBA, 0xBC);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

// The guiless main needs no display. Since the Q_OBJECT class lives in a .cpp, the .moc include
// after it is required for the test to link.
QTEST_GUILESS_MAIN(tst_DescriptionsObject)
#include "tst_DescriptionsObject.moc"

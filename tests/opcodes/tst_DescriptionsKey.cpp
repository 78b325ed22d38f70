/*
 * Compares the sentences of Commande::toString() with expected French texts for opcodes that test
 * keys, lock movement, turn objects, set up number windows and change gils or HP/MP. Rows carry
 * bytes, position and text to compareRow(); the position matters for the key tests, which show a
 * jump destination. The helpers keyNames() and windowNumDisplayName() are also called directly for
 * values without a name. The key names live in the shared list Data::keyNames, filled once at the
 * start, before a translator exists.
 */
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>

using namespace DescriptionTest;

// Key tests, movement lock, turning to a party member, window numbers, count-down, gils and HP/MP.
class tst_DescriptionsKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Data::fillBuiltInLists(); }
    void init() { Var::get().clear(); }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("text");
        // The key mask is stored low byte first: 21 00 is 0x0021, so bits 0 and 5 pick the two
        // names. The distance counts from its own byte, 3 past the id: 10 + 3 + 5 = 18.
        QTest::newRow("IFKEY")
            << hex("30210005") << 10
            << "Si appuie sur la touche [CAMERA|L2] ou [OK|ROND] (aller à l'octet 18 du script sinon)";
        QTest::newRow("IFKEY, no key") << hex("30000000") << 10
                                       << "Si appuie sur la touche  (aller à l'octet 13 du script sinon)";
        QTest::newRow("IFKEY, every key")
            << hex("30FFFF00") << 0
            << "Si appuie sur la touche [CAMERA|L2] ou [CIBLE|R2] ou [PAGE HAUT|L1] ou [PAGE BAS|R1] ou "
               "[MENU|TRIANGLE] ou [OK|ROND] ou [ANNULER|CROIX] ou [CHANGER|CARRE] ou [ASSISTER|SELECT] ou [???] ou "
               "[???] ou [DEMARRER|START] ou [HAUT] ou [DROITE] ou [BAS] ou [GAUCHE] (aller à l'octet 3 du script "
               "sinon)";
        QTest::newRow("IFKEYON") << hex("31008001") << 0
                                 << "Si appuie sur la touche [GAUCHE] une fois (aller à l'octet 4 du script sinon)";
        QTest::newRow("IFKEYOFF past 16 bits")
            << hex("32001064") << 65500
            << "Si relache la touche [HAUT] pour la première fois (aller à l'octet 65603 du script sinon)";
        QTest::newRow("UC on") << hex("3300") << 0 << "Activer les déplacements du personnage jouable";
        QTest::newRow("UC off") << hex("3301") << 0 << "Désactiver les déplacements du personnage jouable";
        // FF acts like 01: zero allows movement and a non-zero byte forbids it.
        QTest::newRow("UC FF") << hex("33FF") << 0 << "Désactiver les déplacements du personnage jouable";
        QTest::newRow("PDIRA") << hex("3402") << 0
                               << "Tourner instantanément l'objet 3D vers le membre de l'équipe n°2";
        QTest::newRow("PTURA")
            << hex("35011002") << 0
            << "Tourner l'objet 3D vers le membre de l'équipe n°1 (Vitesse=16, SensRotation=inverse)";
        // Sense 3 reads as normal, like 0 in the cut row at the end; 1 and 2 read as inverse.
        QTest::newRow("PTURA, sense 3") << hex("35011003") << 0
                                        << "Tourner l'objet 3D vers le membre de l'équipe n°1 (Vitesse=16, "
                                           "SensRotation=normal)";
        QTest::newRow("WSPCL") << hex("3601020A14") << 0 << "Affichage numérique dans fenêtre n°1 (gauche=10, haut=20)";
        QTest::newRow("WSPCL empty") << hex("3600000000") << 0 << "(vide) dans fenêtre n°0 (gauche=0, haut=0)";
        QTest::newRow("WSPCL clock") << hex("3603010000") << 0 << "Horloge dans fenêtre n°3 (gauche=0, haut=0)";
        QTest::newRow("WSPCL 7") << hex("3600070000") << 0 << "7? dans fenêtre n°0 (gauche=0, haut=0)";
        // With a bank byte of 0 the four value bytes form one number, low byte first: 39 30 00 00
        // is 0x3039, or 12345.
        QTest::newRow("WNUMB") << hex("3700033930000005") << 0
                               << "Affecter 12345 dans la fenêtre n°3 et afficher 5 chiffres";
        QTest::newRow("WNUMB, variables")
            << hex("3712030A000B0008") << 0
            << "Affecter Var[1][10] + Var[2][11] * 65536  dans la fenêtre n°3 et afficher 8 chiffres";
        QTest::newRow("STTIM") << hex("380000010203") << 0 << "Affecter une valeur au compte à rebours (H=1, M=2, S=3)";
        // Two bank bytes supply three nibbles: 1 for hours, 2 for minutes and 3 for seconds. The
        // fourth, F, has no effect on the text.
        QTest::newRow("STTIM, variables")
            << hex("38123F010203") << 0
            << "Affecter une valeur au compte à rebours (H=Var[1][1], M=Var[2][2], S=Var[3][3])";
        QTest::newRow("GOLDu") << hex("390010270000") << 0 << "Ajouter 10000 gils à l'équipe";
        QTest::newRow("GOLDu, 32 bits") << hex("3900FFFFFFFF") << 0 << "Ajouter 4294967295 gils à l'équipe";
        // One non-zero nibble is enough to split the amount into 16-bit halves, even if the other
        // half is a plain 0. The high nibble of the bank byte goes with the low half, the low
        // nibble with the high half, which is shown multiplied by 65536. The two spaces before
        // "gils" are part of the expected text.
        QTest::newRow("GOLDd") << hex("3A1005000000") << 0 << "Retirer Var[1][5] + 0 * 65536  gils à l'équipe";
        QTest::newRow("GOLDd, high half")
            << hex("3A0105000700") << 0 << "Retirer 5 + Var[1][7] * 65536  gils à l'équipe";
        QTest::newRow("CHGLD") << hex("3B120708") << 0 << "Copier le nombre de Gils dans Var[1][7] et Var[2][8]";
        // Elsewhere bank 0 means a plain number, but a result cannot be stored in a number, so
        // both destinations show as "?".
        QTest::newRow("CHGLD, bank 0") << hex("3B000708") << 0 << "Copier le nombre de Gils dans ? et ?";
        QTest::newRow("HMPMAX1") << hex("3C") << 0 << "Redonne les HP/MP aux membres de l'équipe";
        QTest::newRow("HMPMAX2") << hex("3D") << 0 << "Redonne les HP/MP aux membres de l'équipe";
        QTest::newRow("MHMMX") << hex("3E") << 0 << "Redonne les HP/MP à tous et soigne les troubles de statut";
        QTest::newRow("HMPMAX3") << hex("3F") << 0 << "Redonne les HP/MP aux membres de l'équipe";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut IFKEY") << hex("3020") << 4
                                   << "Si appuie sur la touche [OK|ROND] (aller à l'octet 7 du "
                                      "script sinon)";
        // Bank byte 01 makes the high half a variable whose address is missing, hence Var[1][0].
        // The low half keeps its one byte, 255, and the digit count falls to 0.
        QTest::newRow("cut WNUMB") << hex("370103FF") << 0
                                   << "Affecter 255 + Var[1][0] * 65536  dans la fenêtre n°3 et afficher 0 chiffres";
        QTest::newRow("cut GOLDu") << hex("3900E8") << 0 << "Ajouter 232 gils à l'équipe";
        QTest::newRow("cut PTURA")
            << hex("35") << 0 << "Tourner l'objet 3D vers le membre de l'équipe n°0 (Vitesse=0, SensRotation=normal)";
    }
    void descriptions()
    {
        QFETCH(int, pos);
        compareRow(pos);
    }

    void keyNames()
    {
        QCOMPARE(Commande::keyNames(0), QString());
        QCOMPARE(Commande::keyNames(0x0600), QString("[???] ou [???]"));
        // A key list that lost entries names the bits it lacks by their number.
        const QStringList saved = Data::keyNames;
        // Names remain for bits 0 and 1. The mask 0x8003 also sets bit 15, which is past the end
        // of the list and shows as 15.
        Data::keyNames = saved.mid(0, 2);
        QCOMPARE(Commande::keyNames(0x8003), QString("[CAMERA|L2] ou [CIBLE|R2] ou 15"));
        Data::keyNames.clear();
        QCOMPARE(Commande::keyNames(0x0005), QString("0 ou 2"));
        // The list is shared with the other tests: translation() below needs [CAMERA|L2] and
        // [CIBLE|R2] in it.
        Data::keyNames = saved;
    }

    void windowNumDisplayName()
    {
        QCOMPARE(Commande::windowNumDisplayName(0), QString("(vide)"));
        QCOMPARE(Commande::windowNumDisplayName(1), QString("Horloge"));
        QCOMPARE(Commande::windowNumDisplayName(2), QString("Affichage numérique"));
        QCOMPARE(Commande::windowNumDisplayName(3), QString("3?"));
        QCOMPARE(Commande::windowNumDisplayName(255), QString("255?"));
    }

    void translation()
    {
        MarkingTranslator translator;
        // The key names were translated when their list was filled; " ou " is translated here.
        QCOMPARE(Commande(hex("30030000"), 0).toString(),
                 mark("Si appuie sur la touche %1 (aller à l'octet %2 du script sinon)")
                     .arg("[CAMERA|L2]" + mark(" ou ") + "[CIBLE|R2]")
                     .arg(3));
        QCOMPARE(Commande(hex("3300"), 0).toString(),
                 mark("%1 les déplacements du personnage jouable").arg(mark("Activer")));
        QCOMPARE(Commande(hex("3309"), 0).toString(),
                 mark("%1 les déplacements du personnage jouable").arg(mark("Désactiver")));
        // The template calls the window %1 although the display name, %2, comes first in the
        // sentence. The arg() calls follow the numbering, not the reading order.
        QCOMPARE(Commande(hex("3600010000"), 0).toString(),
                 mark("%2 dans fenêtre n°%1 (gauche=%3, haut=%4)").arg(0).arg(mark("Horloge")).arg(0).arg(0));
        // A display type without a name gives its number and "?", with no mark from the
        // translator, unlike the name Horloge above.
        QCOMPARE(Commande(hex("3600090000"), 0).toString(),
                 mark("%2 dans fenêtre n°%1 (gauche=%3, haut=%4)").arg(0).arg("9?").arg(0).arg(0));
        QCOMPARE(Commande(hex("35000001"), 0).toString(),
                 mark("Tourner l'objet 3D vers le membre de l'équipe n°%1 (Vitesse=%2, SensRotation=%3)")
                     .arg(0)
                     .arg(0)
                     .arg(mark("inverse")));
        QCOMPARE(Commande(hex("3D"), 0).toString(), mark("Redonne les HP/MP aux membres de l'équipe"));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsKey)
#include "tst_DescriptionsKey.moc"

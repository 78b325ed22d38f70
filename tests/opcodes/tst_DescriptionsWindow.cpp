/*
 * Checks the texts of the window opcodes 0x50 to 0x57, except 0x56's neighbours in other tests, by
 * comparing whole commands in hex with full sentences. descriptions() runs the table through
 * compareRow(), while the later tests call the name helpers of Commande directly or read commands
 * under a MarkingTranslator. Together they fix how numbers are read, how values without a name are
 * shown and which parts are translated. The nickname store is shared, so init() empties it before
 * each row.
 */
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>

using namespace DescriptionTest;

// Dialog windows: creation, moves, decoration, reset, closing, lines and colours.
class tst_DescriptionsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { Var::get().clear(); }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // After the window number 01 come four 16-bit values, low byte first: 1000 = 16, 2000 =
        // 32, 0001 = 256, 4800 = 72.
        QTest::newRow("WINDOW") << hex("50011000200000014800")
                                << "Créer la fenêtre n°1 (X=16, Y=32, largeur=256, hauteur=72)";
        QTest::newRow("WINDOW, unsigned")
            << hex("50FFFFFFFEFF0080FFFF") << "Créer la fenêtre n°255 (X=65535, Y=65534, largeur=32768, hauteur=65535)";
        // Positions read as unsigned: F6FF is 0xFFF6 = 65526, not -10.
        QTest::newRow("WMOVE") << hex("5100F6FF0A00") << "Déplacer la fenêtre n°0 (X=65526, Y=10)";
        // The bytes are window 2, mode 1 and the closing flag 0, which allows closing.
        QTest::newRow("WMODE")
            << hex("52020100")
            << "Décoration de la fenêtre n°2 : Pas de fond, ni de bordure (autoriser la fermeture de "
               "la fenêtre par le joueur)";
        QTest::newRow("WMODE, locked") << hex("52000001")
                                       << "Décoration de la fenêtre n°0 : Normale (empêcher la fermeture de la fenêtre "
                                          "par le joueur)";
        // The flag FF reads like 01 above: a non-zero value prevents closing.
        QTest::newRow("WMODE, translucent") << hex("520102FF")
                                            << "Décoration de la fenêtre n°1 : Fond semi-transparent (empêcher la "
                                               "fermeture de la fenêtre par le joueur)";
        // A mode without a name shows its number with a question mark, so an odd script stays
        // readable.
        QTest::newRow("WMODE 3")
            << hex("52000300")
            << "Décoration de la fenêtre n°0 : 3? (autoriser la fermeture de la fenêtre par le joueur)";
        QTest::newRow("WREST") << hex("5303") << "Remettre la fenêtre n°3 à zéro";
        QTest::newRow("WCLSE") << hex("5404") << "Fermer la fenêtre n°4";
        QTest::newRow("WROW") << hex("550104") << "Configurer le nombre de lignes de texte à 4 dans la fenêtre n°1";
        // Two bank bytes come first, then the corner 02 and the three components FF 80 00.
        QTest::newRow("SWCOL") << hex("57000002FF8000")
                               << "Changer la couleur du côté haut droit des fenêtres : RVB(255, 128, 0)";
        QTest::newRow("SWCOL top left") << hex("57000000010203")
                                        << "Changer la couleur du côté haut gauche des fenêtres : RVB(1, 2, 3)";
        QTest::newRow("SWCOL bottom left")
            << hex("57000001010203") << "Changer la couleur du côté bas gauche des fenêtres : RVB(1, 2, 3)";
        QTest::newRow("SWCOL bottom right")
            << hex("57000003010203") << "Changer la couleur du côté bas droit des fenêtres : RVB(1, 2, 3)";
        QTest::newRow("SWCOL corner 4") << hex("57000004010203")
                                        << "Changer la couleur du côté 4? des fenêtres : RVB(1, 2, 3)";
        // The four nibbles of 12 34 are the banks of the four bytes that follow, in order: 1 for
        // the corner, then 2, 3 and 4 for the components.
        QTest::newRow("GWCOL")
            << hex("56123401050607")
            << "Obtenir la couleur du côté Var[1][1] des fenêtres et en stocker les composantes dans "
               "Var[2][5] (R), Var[3][6] (V) et Var[4][7] (B)";
        // With bank 0 the corner 3 gets its name, while the components stay plain numbers.
        QTest::newRow("GWCOL, literals") << hex("56000003050607")
                                         << "Obtenir la couleur du côté bas droit des fenêtres et en stocker les "
                                            "composantes dans 5 (R), 6 (V) et 7 (B)";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut WINDOW") << hex("50011000") << "Créer la fenêtre n°1 (X=16, Y=0, largeur=0, hauteur=0)";
        // Only the low byte of X is left: F6 with a missing high byte of 0 gives 246, against
        // 65526 for the whole command.
        QTest::newRow("cut WMOVE") << hex("5100F6") << "Déplacer la fenêtre n°0 (X=246, Y=0)";
        QTest::newRow("cut WMODE") << hex("52")
                                   << "Décoration de la fenêtre n°0 : Normale (autoriser la fermeture de la "
                                      "fenêtre par le joueur)";
        // The bank byte 10 survives, so the corner is a variable, and its missing address reads as
        // 0.
        QTest::newRow("cut SWCOL") << hex("5710") << "Changer la couleur du côté Var[1][0] des fenêtres : RVB(0, 0, 0)";
    }
    void descriptions() { compareRow(); }

    void cornerAndModeNames()
    {
        QCOMPARE(Commande::windowCornerName(1, 0), QString("bas gauche"));
        QCOMPARE(Commande::windowCornerName(255, 0), QString("255?"));
        // The second argument is the bank: any but 0 turns the value into an address, so 2 is no
        // longer a corner.
        QCOMPARE(Commande::windowCornerName(2, 7), QString("Var[7][2]"));
        Var::set(7, 2, QStringLiteral("coin"));
        QCOMPARE(Commande::windowCornerName(2, 7), QString("coin"));
        QCOMPARE(Commande::windowModeName(255), QString("255?"));
    }

    void translation()
    {
        // Texts are marked while this object lives, so it must exist before the toString() calls
        // below.
        MarkingTranslator translator;
        // The mode and the verb carry marks of their own inside the marked sentence, since each is
        // translated separately. The flag 02 also prevents closing.
        QCOMPARE(Commande(hex("52020102"), 0).toString(),
                 mark("Décoration de la fenêtre n°%1 : %2 (%3 la fermeture de la fenêtre par le joueur)")
                     .arg(2)
                     .arg(mark("Pas de fond, ni de bordure"))
                     .arg(mark("empêcher")));
        // The fallback "4?" has no marks: it is built from the number and not translated.
        QCOMPARE(Commande(hex("52000400"), 0).toString(),
                 mark("Décoration de la fenêtre n°%1 : %2 (%3 la fermeture de la fenêtre par le joueur)")
                     .arg(0)
                     .arg("4?")
                     .arg(mark("autoriser")));
        // The four-argument arg() fills its placeholders in one pass, so inserted text is not
        // searched for further ones.
        QCOMPARE(Commande(hex("57000000010203"), 0).toString(),
                 mark("Changer la couleur du côté %1 des fenêtres : RVB(%2, %3, %4)")
                     .arg(mark("haut gauche"), "1", "2", "3"));
        QCOMPARE(Commande(hex("57000009010203"), 0).toString(),
                 mark("Changer la couleur du côté %1 des fenêtres : RVB(%2, %3, %4)").arg("9?", "1", "2", "3"));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsWindow)
#include "tst_DescriptionsWindow.moc"

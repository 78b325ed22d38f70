/*
 * Compares the sentences for mini-games, battle modes, waits, screen colours, graphic filters,
 * background layers and window sizes with expected French texts. Rows give bytes and text to
 * compareRow(), and Commande::miniGameName() is also called directly. The mini-game sentence names
 * the field to return to, so each test starts with a two-name list in the shared Data::fieldNames,
 * emptied at the end. Much of the table concerns how operands are read: signed or unsigned, number
 * or variable, bit mask, or absent.
 */
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>

using namespace DescriptionTest;

// Mini-games, battle modes, waits, screen veil, blinking, graphic filters, background layers and
// window resizing.
class tst_DescriptionsMiniGame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Data::fillBuiltInLists(); }
    void init()
    {
        Var::get().clear();
        // Fields 0 and 1 have a name and higher numbers have none, which gives the rows both
        // forms: "md1stin (n°1)" and "n°5".
        Data::fieldNames = QStringList{"startmap", "md1stin"};
    }
    void cleanupTestCase() { Data::fieldNames.clear(); }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Placeholders follow the reading order here. The template checked in translation()
        // numbers them differently, with the game as %5.
        const QString minigame =
            "Lancer un mini-jeu : %1 (Après le jeu aller à l'écran %2 (X=%3, Y=%4, polygone id=%5))";
        // After the id come the field, X, Y and the polygon as 16-bit values, low byte first, then
        // the parameter and, last, the game type. X and Y are signed, so F6 FF is -10; the polygon
        // is unsigned, so FF FF is 65535.
        QTest::newRow("MINIGAME") << hex("20"
                                         "0100"
                                         "F6FF"
                                         "0A00"
                                         "FFFF"
                                         "00"
                                         "03")
                                  << minigame.arg("Fort Condor (paramètre 0)", "md1stin (n°1)", "-10", "10", "65535");
        QTest::newRow("MINIGAME, unknown type and field") << hex("20"
                                                                 "0500"
                                                                 "0100"
                                                                 "0200"
                                                                 "0300"
                                                                 "02"
                                                                 "09")
                                                          << minigame.arg("9? (paramètre 2)", "n°5", "1", "2", "3");
        QTest::newRow("MINIGAME, snowboard") << hex("20"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "FF"
                                                    "06")
                                             << minigame.arg("Descente en snowboard -mode Gold Saucer- (paramètre 255)",
                                                             "startmap (n°0)", "0", "0", "0");
        QTest::newRow("TUTOR") << hex("2107") << "Lancer le tutoriel n°7";
        QTest::newRow("BTMD2, no mode") << hex("2200000000") << "Mode de combat : ";
        // The four bytes form a 32-bit mask, low byte first: 06 00 80 00 is 0x00800006. Its bits
        // 1, 2 and 23 are listed from the lowest up.
        QTest::newRow("BTMD2") << hex("2206008000")
                               << "Mode de combat : Compte à rebours, Attaque préventive, Désactiver Game Over";
        // The mask is 0x80000011, bits 0, 4 and 31. A bit without a name shows its number, and bit
        // 31 checks that the top of the mask is read.
        QTest::newRow("BTMD2, unnamed bits") << hex("2211000080") << "Mode de combat : 0?, 4?, 31?";
        QTest::newRow("BTMD2, named bits")
            << hex("22E8010000")
            << "Mode de combat : Impossible de fuir, Ne pas jouer Fanfare, Active la battle arena, Ne pas afficher "
               "d'écran de récompense, Les personnages ne font pas leur animation de victoire";
        QTest::newRow("BTRLD") << hex("23F302") << "Stocker le résultat du dernier combat dans Var[3][2]";
        // The bank is the low nibble, 0 here, so there is no variable to store into. The 1 in the
        // high nibble is ignored.
        QTest::newRow("BTRLD, bank 0") << hex("231002") << "Stocker le résultat du dernier combat dans ?";
        QTest::newRow("WAIT") << hex("24E803") << "Attendre 1000 img";
        QTest::newRow("WAIT FFFF") << hex("24FFFF") << "Attendre 65535 img";
        QTest::newRow("NFADE") << hex("25000000FF800000FF") << "Voiler l'écran avec la couleur RVB(255, 128, 0)";
        QTest::newRow("NFADE, red variable")
            << hex("25100000FF800000FF") << "Voiler l'écran avec la couleur RVB(Var[1][255], 128, 0)";
        // The nibbles 0, F and 0 give red 7, green Var[15][8] and blue 9. The fourth nibble, F,
        // and the bytes 11, EE and DD leave no trace in the sentence.
        QTest::newRow("NFADE, unused nibble and bytes")
            << hex("250F0F11070809EEDD") << "Voiler l'écran avec la couleur RVB(7, Var[15][8], 9)";
        QTest::newRow("BLINK ON") << hex("2600") << "L'objet 3D cligne des yeux : ON";
        QTest::newRow("BLINK OFF") << hex("2601") << "L'objet 3D cligne des yeux : OFF";
        QTest::newRow("BLINK FF") << hex("26FF") << "L'objet 3D cligne des yeux : OFF";
        QTest::newRow("BGMOVIE ON") << hex("2700") << "BGMOVIE : ON";
        QTest::newRow("BGMOVIE OFF") << hex("27FF") << "BGMOVIE : OFF";
        const QString kawai = "Filtre graphique sur l'objet 3D - ";
        QTest::newRow("KAWAI, no byte") << hex("28") << kawai + "Err.";
        // A length without a filter id gives "Err.". The missing id is not read as 0, which would
        // wrongly announce EYETX.
        QTest::newRow("KAWAI, length only") << hex("2803") << kawai + "Err.";
        QTest::newRow("KAWAI EYETX") << hex("280300") << kawai + "EYETX";
        // The absent argument is not taken as 0 either: the result is Activer, while a 0 that is
        // present, in the next row, gives Désactiver.
        QTest::newRow("KAWAI transparency, no argument") << hex("280301") << kawai + "Activer transparence";
        QTest::newRow("KAWAI transparency off") << hex("28040100") << kawai + "Désactiver transparence";
        QTest::newRow("KAWAI transparency on") << hex("28040105") << kawai + "Activer transparence";
        QTest::newRow("KAWAI AMBNT") << hex("2809020102030405") << kawai + "AMBNT";
        QTest::newRow("KAWAI LIGHT") << hex("280306") << kawai + "LIGHT";
        QTest::newRow("KAWAI SBOBJ") << hex("28030A") << kawai + "SBOBJ";
        QTest::newRow("KAWAI SHINE") << hex("28030D") << kawai + "SHINE";
        QTest::newRow("KAWAI RESET") << hex("2803FF") << kawai + "RESET";
        QTest::newRow("KAWAI 3") << hex("280303") << kawai + "3?";
        // Filter ids without a name are written in lower-case hexadecimal, 1f and not 31, whereas
        // unnamed games and battle modes use decimal.
        QTest::newRow("KAWAI 1F") << hex("28031F") << kawai + "1f?";
        QTest::newRow("KAWIW") << hex("29") << "Attendre la fin de l'exécution du filtre graphique";
        QTest::newRow("PMOVA") << hex("2A02") << "Déplacer l'objet 3D vers le membre n°2 de l'équipe";
        QTest::newRow("SLIP ON") << hex("2B00") << "SLIP : ON";
        QTest::newRow("SLIP OFF") << hex("2B01") << "SLIP : OFF";
        // The low nibble of the bank byte decides: 0x10 leaves Z a number, while 0x01, two rows
        // below, makes it Var[1][5].
        QTest::newRow("BGPDH literal") << hex("2C10030500") << "Déplacer la couche 3 du décor (Z=5)";
        QTest::newRow("BGPDH negative") << hex("2C0003FBFF") << "Déplacer la couche 3 du décor (Z=-5)";
        QTest::newRow("BGPDH variable") << hex("2C01030500") << "Déplacer la couche 3 du décor (Z=Var[1][5])";
        QTest::newRow("BGSCR") << hex("2D0002FFFF0001")
                               << "Animer la couche 2 du décor (horizontalement=-1, verticalement=256)";
        // The high nibble serves the horizontal value and the low one the vertical. Addresses keep
        // the low byte, so 00 01 gives address 0, though the same bytes are the number 256 in the
        // row above.
        QTest::newRow("BGSCR variables")
            << hex("2D5602FFFF0001")
            << "Animer la couche 2 du décor (horizontalement=Var[5][255], verticalement=Var[6][0])";
        QTest::newRow("WCLS") << hex("2E03") << "WCLS (fenêtre n°3)";
        // Window coordinates are unsigned, unlike those of the mini-game: FF FF is 65535 and not
        // -1.
        QTest::newRow("WSIZW") << hex("2F01FFFF10004001E800")
                               << "Redimensionner fenêtre n°1 (X=65535, Y=16, largeur=320, hauteur=232)";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut MINIGAME") << hex("200100F6")
                                      << minigame.arg("Course de moto (paramètre 0)", "md1stin (n°1)", "246", "0", "0");
        QTest::newRow("cut BTMD2") << hex("2202") << "Mode de combat : Compte à rebours";
        QTest::newRow("cut WSIZW") << hex("2F0102") << "Redimensionner fenêtre n°1 (X=2, Y=0, largeur=0, hauteur=0)";
        QTest::newRow("cut BGSCR") << hex("2D11")
                                   << "Animer la couche 0 du décor (horizontalement=Var[1][0], "
                                      "verticalement=Var[1][0])";
    }
    void descriptions() { compareRow(); }

    void miniGameName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Course de moto (paramètre 4)";
        QTest::newRow("1") << 1 << "Course de chocobo (paramètre 4)";
        QTest::newRow("2") << 2 << "Descente en snowboard -mode normal- (paramètre 4)";
        QTest::newRow("3") << 3 << "Fort Condor (paramètre 4)";
        QTest::newRow("4") << 4 << "Sous-marin (paramètre 4)";
        QTest::newRow("5") << 5 << "Speed Square (paramètre 4)";
        QTest::newRow("6") << 6 << "Descente en snowboard -mode Gold Saucer- (paramètre 4)";
        QTest::newRow("7") << 7 << "7? (paramètre 4)";
        QTest::newRow("255") << 255 << "255? (paramètre 4)";
    }
    void miniGameName()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(Commande::miniGameName(quint8(type), 4), text);
    }

    void translation()
    {
        MarkingTranslator translator;
        // The mask 0x01000006 sets bits 1, 2 and 24. Named modes are translated one by one and
        // joined with a plain ", "; the unnamed 24? gets no mark of its own.
        QCOMPARE(
            Commande(hex("2206000001"), 0).toString(),
            mark("Mode de combat : %1").arg(mark("Compte à rebours") + ", " + mark("Attaque préventive") + ", 24?"));
        QCOMPARE(Commande(hex("2600"), 0).toString(), mark("L'objet 3D cligne des yeux : %1").arg(mark("ON")));
        QCOMPARE(Commande(hex("2B02"), 0).toString(), mark("SLIP : %1").arg(mark("OFF")));
        const QString kawai = mark("Filtre graphique sur l'objet 3D - ");
        QCOMPARE(Commande(hex("28"), 0).toString(), kawai + mark("Err."));
        QCOMPARE(Commande(hex("28040100"), 0).toString(), kawai + mark("%1 transparence").arg(mark("Désactiver")));
        // Filter names such as EYETX and hexadecimal ids such as 20? are not translated, while the
        // opening words and "Err." are.
        QCOMPARE(Commande(hex("280300"), 0).toString(), kawai + "EYETX");
        QCOMPARE(Commande(hex("280320"), 0).toString(), kawai + "20?");
        QCOMPARE(Commande::miniGameName(3, 1), mark("Fort Condor (paramètre %1)").arg(1));
        // An unnamed game still has a word to translate, "paramètre", so its template goes through
        // the translator.
        QCOMPARE(Commande::miniGameName(8, 1), mark("%1? (paramètre %2)").arg(8).arg(1));
        // Field 2 is the first number past the two names set by init(), which brings in the
        // translated "n°%1". The game is the last arg() because it is %5, although it comes first
        // in the sentence.
        QCOMPARE(Commande(hex("200200000000000000000000"), 0).toString(),
                 mark("Lancer un mini-jeu : %5 (Après le jeu aller à l'écran %1 (X=%2, Y=%3, polygone id=%4))")
                     .arg(mark("n°%1").arg(2))
                     .arg(0)
                     .arg(0)
                     .arg(0)
                     .arg(mark("Course de moto (paramètre %1)").arg(0)));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsMiniGame)
#include "tst_DescriptionsMiniGame.moc"

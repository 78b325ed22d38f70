/*
 * Checks the French text of opcodes 0xDF to 0xFF, which deal with background states, palettes,
 * music, sounds and movies. Each row pairs raw bytes with the expected text, and the shared
 * compareRow() and compareRowMarked() do the comparison, plain or with translated parts in ⟨ ⟩.
 * The rows aim at the choice of bank nibble, since a wrong nibble would turn a literal into a
 * variable or the reverse. movieName() alters a global list and restores it, because later rows
 * expect its names.
 */
#include "data/Data.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>

using namespace DescriptionTest;

// Background parameters, palettes, music and sounds, movies and game over (0xDF-0xFF).
class tst_DescriptionsBackgroundSound : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test; the names stay in place for all the rows, as there is no
    // init() to reset them.
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The first parameter byte holds two banks: the high nibble belongs to the background
        // parameter (05) and the low nibble to the state (02). The text names them in the opposite
        // order to the bytes.
        QTest::newRow("BGON") << hex("E0 00 05 02") << "Afficher l'état n°2 du paramètre n°5";
        QTest::newRow("BGOFF") << hex("E1 00 05 02") << "Cacher l'état n°2 du paramètre n°5";
        QTest::newRow("BGON parameter variable")
            << hex("E0 10 05 02") << "Afficher l'état n°2 du paramètre n°Var[1][5]";
        QTest::newRow("BGON state variable") << hex("E0 01 05 02") << "Afficher l'état n°Var[1][2] du paramètre n°5";
        // With a single operand the bank is the low nibble. Here 10 has low nibble 0, so 05 is a
        // literal; 01 in the next row makes it Var[1][5].
        QTest::newRow("BGROL high nibble unread") << hex("E2 10 05") << "Afficher l'état suivant du paramètre n°5";
        QTest::newRow("BGROL variable") << hex("E2 01 05") << "Afficher l'état suivant du paramètre n°Var[1][5]";
        QTest::newRow("BGROL2") << hex("E3 10 05") << "Afficher l'état précédent du paramètre n°5";
        QTest::newRow("BGROL2 variable") << hex("E3 01 05") << "Afficher l'état précédent du paramètre n°Var[1][5]";
        QTest::newRow("BGCLR") << hex("E4 10 05") << "Cacher paramètre n°5";
        QTest::newRow("BGCLR variable") << hex("E4 01 05") << "Cacher paramètre n°Var[1][5]";
        QTest::newRow("MPPAL") << hex("DF 01 02 03 04 05 06 07 08 09 0A") << "MPPAL";
        QTest::newRow("STPAL") << hex("E5 01 02 03 04") << "STPAL";
        QTest::newRow("LDPAL") << hex("E6 01 02 03 04") << "LDPAL";
        QTest::newRow("CPPAL") << hex("E7 01 02 03 04") << "CPPAL";
        QTest::newRow("RTPAL") << hex("E8 01 02 03 04 05 06") << "RTPAL";
        QTest::newRow("ADPAL") << hex("E9") << "ADPAL";
        // The FF bytes sit where nothing is read for the text, so a change in their use would show
        // up here.
        QTest::newRow("MPPAL2") << hex("EA FF 00 00 FF FF 10 20 30 FF") << "MPPAL2 (R=16, V=32, B=48)";
        QTest::newRow("MPPAL2 low nibble of the third byte unread")
            << hex("EA FF 00 0F FF FF 10 20 30 FF") << "MPPAL2 (R=16, V=32, B=48)";
        // The banks for R and V are the two nibbles of 12, and the bank for B is the high nibble
        // of 30. The colour bytes 10 20 30 then become addresses 16, 32 and 48.
        QTest::newRow("MPPAL2 variables")
            << hex("EA 00 12 30 00 00 10 20 30 00") << "MPPAL2 (R=Var[1][16], V=Var[2][32], B=Var[3][48])";
        QTest::newRow("STPLS") << hex("EB 01 02 03 04") << "STPLS";
        QTest::newRow("LDPLS") << hex("EC 01 02 03 04") << "LDPLS";
        QTest::newRow("CPPAL2") << hex("ED 01 02 03 04 05 06 07") << "CPPAL2";
        QTest::newRow("RTPAL2") << hex("EE 01 02 03 04 05 06 07") << "RTPAL2";
        QTest::newRow("ADPAL2") << hex("EF 01") << "ADPAL2";
        QTest::newRow("MUSIC unsigned") << hex("F0 FF") << "Jouer musique n°255";
        // The number is little-endian, 34 12 being 0x1234 or 4660. As a variable, two rows down,
        // only 34 counts and gives address 52.
        QTest::newRow("SOUND") << hex("F1 00 34 12 40") << "Jouer son n°4660 (position=64/127)";
        // The position is printed as stored: C8 gives 200 and is not clamped to the 127 shown
        // after the slash.
        QTest::newRow("SOUND position past 127") << hex("F1 00 34 12 C8") << "Jouer son n°4660 (position=200/127)";
        QTest::newRow("SOUND number variable") << hex("F1 20 34 12 40") << "Jouer son n°Var[2][52] (position=64/127)";
        QTest::newRow("SOUND position variable")
            << hex("F1 02 34 12 40") << "Jouer son n°4660 (position=Var[2][64]/127)";
        QTest::newRow("AKAO") << hex("F2 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D") << "AKAO";
        QTest::newRow("MUSVT") << hex("F3 07") << "MUSVT (musique n°7)";
        QTest::newRow("MUSVM") << hex("F4 07") << "MUSVM (musique n°7)";
        QTest::newRow("MULCK unlock") << hex("F5 00") << "Déverrouiller musique";
        QTest::newRow("MULCK lock") << hex("F5 01") << "Verrouiller musique";
        QTest::newRow("BMUSC") << hex("F6 0A") << "Choisir musique n°10 comme musique de combat";
        QTest::newRow("CHMPH") << hex("F7 01 02 03") << "CHMPH";
        QTest::newRow("PMVIE first") << hex("F8 00") << "Choisir prochaine cinématique : fship2";
        // 5F is 95, an index inside the list whose name is empty; it falls back to the number just
        // like 6A (106), the first index past the end.
        QTest::newRow("PMVIE empty entry") << hex("F8 5F") << "Choisir prochaine cinématique : n°95";
        QTest::newRow("PMVIE last") << hex("F8 69") << "Choisir prochaine cinématique : Ending2";
        QTest::newRow("PMVIE past the list") << hex("F8 6A") << "Choisir prochaine cinématique : n°106";
        QTest::newRow("PMVIE 255") << hex("F8 FF") << "Choisir prochaine cinématique : n°255";
        QTest::newRow("MOVIE") << hex("F9") << "Jouer la cinématique choisie";
        QTest::newRow("MVIEF") << hex("FA 03 07") << "Stocker Movie frame dans Var[3][7]";
        // The bank is the low nibble, so 30 means bank 0, which has no name and reads "?".
        QTest::newRow("MVIEF bank 0") << hex("FA 30 07") << "Stocker Movie frame dans ?";
        // The flag is inverted compared with what one might expect: 0 is ON and 1 is OFF.
        QTest::newRow("MVCAM on") << hex("FB 00") << "Camera Movie : ON";
        QTest::newRow("MVCAM off") << hex("FB 01") << "Camera Movie : OFF";
        QTest::newRow("FMUSC") << hex("FC 01") << "FMUSC";
        QTest::newRow("CMUSC") << hex("FD 01 02 03 04 05") << "CMUSC";
        // The low nibble again selects the destination bank: 01 names Var[1][9], while 10 leaves
        // bank 0 and "?".
        QTest::newRow("CHMST") << hex("FE 01 09") << "Si la musique est jouée mettre Var[1][9] à 1";
        QTest::newRow("CHMST bank 0") << hex("FE 10 09") << "Si la musique est jouée mettre ? à 1";
        QTest::newRow("GAMEOVER") << hex("FF") << "Game Over";
    }
    void texts() { compareRow(); }

    void movieName()
    {
        // Keeps a copy of the global list, which is emptied further down. It must be put back
        // because the "movie name" row of translated() runs later and expects fship2.
        const QStringList kept = Data::movieNames;
        QCOMPARE(Commande::movieName(0), QString("fship2"));
        QCOMPARE(Commande::movieName(95), QString("n°95"));
        // The list size is the first index with no entry, so this checks the upper bound without
        // writing the number down. The cast holds as long as the list has at most 255 entries.
        QCOMPARE(Commande::movieName(quint8(kept.size())), QString("n°%1").arg(kept.size()));
        {
            // The braces end the translator's life before the unmarked checks below. Within them a
            // real movie name stays as it is, while the number fallback is marked.
            MarkingTranslator translation;
            QCOMPARE(Commande::movieName(0), QString("fship2"));
            QCOMPARE(Commande::movieName(200), QString("⟨n°200⟩"));
        }
        Data::movieNames.clear();
        for (int id : {0, 1, 105, 255})
            QCOMPARE(Commande::movieName(quint8(id)), QString("n°%1").arg(id));
        Data::movieNames = kept;
    }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Nested marks show two translations: the verb is translated first, then inserted into a
        // sentence that is translated as well.
        QTest::newRow("MULCK word") << hex("F5 00") << "⟨⟨Déverrouiller⟩ musique⟩";
        QTest::newRow("MVCAM word") << hex("FB 01") << "⟨Camera Movie : ⟨OFF⟩⟩";
        QTest::newRow("movie name") << hex("F8 00") << "⟨Choisir prochaine cinématique : fship2⟩";
        QTest::newRow("movie number") << hex("F8 6A") << "⟨Choisir prochaine cinématique : ⟨n°106⟩⟩";
        QTest::newRow("sound") << hex("F1 00 34 12 40") << "⟨Jouer son n°4660 (position=64/127)⟩";
        // The last parameter byte is left out, which does not matter because the colours are the
        // three bytes before it.
        QTest::newRow("MPPAL2") << hex("EA 00 00 00 00 00 01 02 03") << "⟨MPPAL2 (R=1, V=2, B=3)⟩";
        QTest::newRow("state") << hex("E0 00 05 02") << "⟨Afficher l'état n°2 du paramètre n°5⟩";
        for (const char *mnemonic :
             {"DF MPPAL", "E5 STPAL", "E6 LDPAL", "E7 CPPAL", "E8 RTPAL", "E9 ADPAL", "EB STPLS", "EC LDPLS",
              "ED CPPAL2", "EE RTPAL2", "EF ADPAL2", "F2 AKAO", "F7 CHMPH", "FC FMUSC", "FD CMUSC"}) {
            // Each entry packs the opcode and its text: for "DF MPPAL", left(2) is the hex byte DF
            // and mid(3) the mnemonic after the space. The commands have no parameter bytes at
            // all.
            const QByteArray row(mnemonic);
            QTest::newRow(row.constData())
                << hex(row.left(2).constData()) << QString("⟨%1⟩").arg(QString::fromLatin1(row.mid(3)));
        }
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        // The helper returns a description of what went wrong, or an empty string when the whole
        // opcode range passes, so the failure message carries the details.
        const QString problem = checkFullAndShortened(0xDF, 0xFF);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsBackgroundSound)
#include "tst_DescriptionsBackgroundSound.moc"

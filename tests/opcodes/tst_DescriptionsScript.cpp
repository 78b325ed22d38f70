/*
 * Checks the French descriptions of script requests, party split and join, party saving, disc
 * change and the SPECIAL sub-commands. This class builds its own surroundings instead of calling
 * setUpNames(): an application directory, the built-in lists and two texts are made once, while
 * variable names, group names and the current text list are set again before every test. That lets
 * single tests alter this global state freely. Descriptions are compared as plain text and with
 * marks around the translated pieces, and two further slots cover missing names, variable
 * nicknames and placeholder substitution.
 */
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/TempAppDir.h"

#include <QtTest>
#include <memory>

using namespace DescriptionTest;

// Script requests, party line-up, disc change and SPECIAL.
class tst_DescriptionsScript : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The directory is created before the Data calls here and released last in
        // cleanupTestCase(), so that the work in between takes place while it exists.
        appDir.reset(new TempAppDir);
        Data::fillBuiltInLists();
        hello.reset(new FF7Text(QStringLiteral("Bonjour")));
        second.reset(new FF7Text(QStringLiteral("Au revoir")));
        // The index in this list is the text id used by SPECIAL FD: 0 is "Bonjour", 1 is "Au
        // revoir". The list holds bare pointers; hello and second own the objects.
        texts = {hello.get(), second.get()};
    }
    void cleanupTestCase()
    {
        Data::resetCurrentField();
        Config::remove();
        appDir.reset();
    }
    void init()
    {
        // Qt Test calls init() before each test function and each data row. The nickname and the
        // changed group names left by one test are thereby undone before the next.
        Var::get().clear();
        Data::currentGrpScriptNames = QStringList{"dir", "cloud", "tifa"};
        // Data receives the address of the member list, so this object has to outlive the
        // descriptions that look texts up.
        Data::currentTexts = &texts;
    }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Of the three request forms, the plain one adds this ending, the EW one adds the waiting
        // ending, and the SW one adds neither.
        const QString onlyIfIdle = " - Seulement si le script n'est pas déjà en cours d'exécution";
        const QString waits = " - Attend la fin de l'exécution pour continuer";

        // The last byte packs two fields: the top three bits are the priority and the low five the
        // script. 0xE5 is 111 00101, so priority 7 and script 5. The "+" binds tighter than "<<",
        // so the ending is joined before the text is streamed.
        QTest::newRow("REQ") << hex("0102E5")
                             << "Exécuter le script n°5 du groupe tifa (n°2) (priorité 7/6)" + onlyIfIdle;
        QTest::newRow("REQSW") << hex("020121") << "Exécuter le script n°1 du groupe cloud (n°1) (priorité 1/6)";
        QTest::newRow("REQEW, unknown group")
            << hex("03091F") << "Exécuter le script n°31 du groupe externe ? (n°9) (priorité 0/6)" + waits;
        QTest::newRow("PREQ") << hex("040321")
                              << "Exécuter le script n°1 du groupe lié au personnage n°3 de l'équipe (priorité 1/6)" +
                                     onlyIfIdle;
        // The first operand is a party member number rather than a group, printed without a range
        // check: 0xFF gives 255. 0xE0 is priority 7, script 0.
        QTest::newRow("PRQSW") << hex("05FFE0")
                               << "Exécuter le script n°0 du groupe lié au personnage n°255 de l'équipe (priorité 7/6)";
        QTest::newRow("PRQEW") << hex("06001F")
                               << "Exécuter le script n°31 du groupe lié au personnage n°0 de l'équipe (priorité 0/6)" +
                                      waits;
        QTest::newRow("RETTO") << hex("0745") << "Return et exécuter le script n°5 du groupe appelant (priorité 2/6)";
        QTest::newRow("RETTO, all bits") << hex("07FF")
                                         << "Return et exécuter le script n°31 du groupe appelant (priorité 7/6)";
        QTest::newRow("JOIN") << hex("08FA")
                              << "Rassembler les membres de l'équipe dans le personnage jouable (vitesse=250)";
        // Three bank bytes, then X, Y and direction for each of two characters, and one speed
        // byte. X and Y are signed 16-bit (9C FF is -100, 2C 01 is 300), the directions single
        // bytes.
        QTest::newRow("SPLIT") << hex("09000000"
                                      "9CFF"
                                      "2C01"
                                      "40"
                                      "6400"
                                      "C800"
                                      "80"
                                      "05")
                               << "Faire sortir les membres de l'équipe à partir du personnage jouable (perso 1 : "
                                  "X=-100, Y=300, dir=64 ; perso 2 : X=100, Y=200, dir=128) (vitesse 5)";
        // The six nibbles F, 1, 2, 3, 4, 5 serve the operands in order. A 16-bit operand still
        // takes two bytes but gives only its low one as address: 0A 0B becomes Var[15][10]. The
        // speed has no bank, so 0x14 is 20.
        QTest::newRow("SPLIT, six variables")
            << hex("09F12345"
                   "0A0B"
                   "0C0D"
                   "0E"
                   "0F10"
                   "1112"
                   "13"
                   "14")
            << "Faire sortir les membres de l'équipe à partir du personnage jouable (perso 1 : X=Var[15][10], "
               "Y=Var[1][12], dir=Var[2][14] ; perso 2 : X=Var[3][15], Y=Var[4][17], dir=Var[5][19]) (vitesse 20)";
        QTest::newRow("SPTYE") << hex("0A0000010203") << "Sauvegarder les membres de l'équipe : 1 | 2 | 3";
        QTest::newRow("SPTYE, low nibble of the second bank byte unused")
            << hex("0A000F010203") << "Sauvegarder les membres de l'équipe : 1 | 2 | 3";
        QTest::newRow("GTPYE, variables")
            << hex("0B1230040506") << "Récupérer les membres de l'équipe : Var[1][4] | Var[2][5] | Var[3][6]";
        QTest::newRow("DSKCG") << hex("0E02") << "Demander le CD 2";

        QTest::newRow("SPECIAL F5 00") << hex("0FF500") << "SPECIAL - Afficher le curseur main";
        QTest::newRow("SPECIAL F5 02") << hex("0FF502") << "SPECIAL - Ne pas afficher le curseur main";
        QTest::newRow("SPECIAL F6") << hex("0FF603") << "SPECIAL - PNAME - Désactiver le menu de droite (3)";
        QTest::newRow("SPECIAL F7") << hex("0FF7C8") << "SPECIAL - GMSPD | 200 |";
        // The operands print in reverse: the second byte, 5, is the speed in brackets and the
        // first, 1, stands between the bars.
        QTest::newRow("SPECIAL F8") << hex("0FF80105") << "SPECIAL - Modifier la vitesse des messages (5) | 1 |";
        QTest::newRow("SPECIAL F9") << hex("0FF9")
                                    << "SPECIAL - Remplir le menu matéria de toutes les matérias en quantité maximum";
        QTest::newRow("SPECIAL FA") << hex("0FFA")
                                    << "SPECIAL - Remplir l'inventaire par tous les objets en quantité maximum";
        QTest::newRow("SPECIAL FB 00") << hex("0FFB00") << "SPECIAL - Activer les combats";
        QTest::newRow("SPECIAL FB 01") << hex("0FFB01") << "SPECIAL - Désactiver les combats";
        QTest::newRow("SPECIAL FB FF") << hex("0FFBFF") << "SPECIAL - Désactiver les combats";
        QTest::newRow("SPECIAL FC 00") << hex("0FFC00") << "SPECIAL - Activer les cinématiques";
        QTest::newRow("SPECIAL FC 01") << hex("0FFC01") << "SPECIAL - Désactiver les cinématiques";
        // Character 2, then text 1. A text that is found is put in quotes; in the next row id 7 is
        // beyond the two texts and the replacement has no quotes.
        QTest::newRow("SPECIAL FD") << hex("0FFD0201") << "SPECIAL - Changer le nom de Tifa par le texte \"Au revoir\"";
        QTest::newRow("SPECIAL FD, no such text")
            << hex("0FFD0B07") << "SPECIAL - Changer le nom de Chocobo par le texte (Pas de texte)";
        QTest::newRow("SPECIAL FE") << hex("0FFE")
                                    << "SPECIAL - Met le temps à 0, débloque le menu \"PHS\" et \"Sauvegarder\". "
                                       "Nouvelle équipe : Clad | (Vide) | (Vide)";
        QTest::newRow("SPECIAL FF") << hex("0FFF") << "SPECIAL - Supprimer tous les objets de l'inventaire";
        // Unknown sub-commands print in lower-case hexadecimal without padding, so 0x00 gives
        // "0?". Unknown characters, by contrast, print in decimal.
        QTest::newRow("SPECIAL 3C") << hex("0F3C") << "SPECIAL - 3c?";
        QTest::newRow("SPECIAL F4") << hex("0FF4") << "SPECIAL - f4?";
        QTest::newRow("SPECIAL 00") << hex("0F00") << "SPECIAL - 0?";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut REQ") << hex("01")
                                 << "Exécuter le script n°0 du groupe dir (n°0) (priorité 0/6)" + onlyIfIdle;
        // The cut falls in the middle of X. Its low byte 9C is kept and the missing high byte is
        // 0, giving 0x009C = 156 where the complete opcode above has -100.
        QTest::newRow("cut SPLIT") << hex("090000009C")
                                   << "Faire sortir les membres de l'équipe à partir du personnage jouable (perso 1 : "
                                      "X=156, Y=0, dir=0 ; perso 2 : X=0, Y=0, dir=0) (vitesse 0)";
        QTest::newRow("cut SPECIAL") << hex("0F") << "SPECIAL - 0?";
        QTest::newRow("cut SPECIAL F8") << hex("0FF8") << "SPECIAL - Modifier la vitesse des messages (0) | 0 |";
        // Character 0 and text 0 are both valid, so the cut opcode reads like a complete one.
        QTest::newRow("cut SPECIAL FD") << hex("0FFD") << "SPECIAL - Changer le nom de Clad par le texte \"Bonjour\"";
    }
    void descriptions() { compareRow(); }

    void groupNamesAndNicknames()
    {
        // With an empty list even group 0 has no name and falls back to "?".
        Data::currentGrpScriptNames.clear();
        QCOMPARE(Commande(hex("020021"), 0).toString(),
                 QString("Exécuter le script n°1 du groupe ? (n°0) (priorité 1/6)"));
        // Bank nibbles 0, 2, 0 make the second member Var[2][14]. The nickname replaces that whole
        // form, while the literal zeros on both sides stay numbers.
        Var::set(2, 14, QStringLiteral("direction"));
        QCOMPARE(Commande(hex("0B0200000E00"), 0).toString(),
                 QString("Récupérer les membres de l'équipe : 0 | direction | 0"));
    }

    // Which pieces of a description go through the translation.
    void translation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // No marks are expected: "Return" is not translated.
        QTest::newRow("RET") << hex("00") << "Return";
        // Successive arg() calls fill the lowest remaining number, so the values go in as group,
        // priority, script even though the script comes first in the sentence. The group suffix is
        // filled before being inserted, so its own %1 cannot clash.
        QTest::newRow("REQSW") << hex("020145")
                               << mark("Exécuter le script n°%3 du groupe %1 (priorité %2/6)")
                                      .arg("cloud" + mark(" (n°%1)").arg(1))
                                      .arg(2)
                                      .arg(5);
        // The three-value arg() fills the placeholders in one pass. "Var[1][1]" carries no marks,
        // being an untranslated value.
        QTest::newRow("SPTYE") << hex("0A1000010203")
                               << mark("Sauvegarder les membres de l'équipe : %1 | %2 | %3").arg("Var[1][1]", "2", "3");
        // The prefix is a translated piece of its own, followed by the sub-command's sentence, in
        // which the varying word is translated again.
        QTest::newRow("SPECIAL F5") << hex("0FF501")
                                    << mark("SPECIAL - ") + mark("%1 le curseur main").arg(mark("Ne pas afficher"));
        QTest::newRow("SPECIAL FB") << hex("0FFB00")
                                    << mark("SPECIAL - ") + mark("%1 les combats").arg(mark("Activer"));
        QTest::newRow("SPECIAL FC") << hex("0FFC01")
                                    << mark("SPECIAL - ") + mark("%1 les cinématiques").arg(mark("Désactiver"));
        QTest::newRow("SPECIAL FD") << hex("0FFDFF05")
                                    << mark("SPECIAL - ") + mark("Changer le nom de %1 par le texte %2")
                                                                .arg(mark("(Vide)"), mark("(Pas de texte)"));
        QTest::newRow("SPECIAL FF") << hex("0FFF")
                                    << mark("SPECIAL - ") + mark("Supprimer tous les objets de l'inventaire");
        // The fallback is appended raw; "10?" is 0x10 in hexadecimal.
        QTest::newRow("SPECIAL unnamed") << hex("0F10") << mark("SPECIAL - ") + "10?";
    }
    void translation() { compareRowMarked(); }

    // A value that itself holds a placeholder takes a later fill, as a one-value substitution does.
    void placeholderInAName()
    {
        // The name fills %1 first and brings in a second %3. When the script number 5 is filled
        // last, it replaces both, so the name reads "a5b". Filling all values in one pass would
        // leave "a%3b" and fail here.
        Data::currentGrpScriptNames = QStringList{"a%3b"};
        QCOMPARE(Commande(hex("020045"), 0).toString(),
                 QString("Exécuter le script n°5 du groupe a5b (n°0) (priorité 2/6)"));
    }

private:
    // Members are destroyed in reverse order: the pointer list goes before the texts it refers to,
    // and the directory last.
    std::unique_ptr<TempAppDir> appDir;
    std::unique_ptr<FF7Text> hello, second;
    QList<FF7Text *> texts;
};

QTEST_GUILESS_MAIN(tst_DescriptionsScript)
#include "tst_DescriptionsScript.moc"

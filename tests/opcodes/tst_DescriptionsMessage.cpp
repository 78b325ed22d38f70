/*
 * Checks the sentences for opcodes that show texts, ask questions, fill window variables, open
 * menus and change HP or MP. An opcode stores a text number, which is looked up through the shared
 * pointer Data::currentTexts; the tests aim it at five texts of their own, and one test sets it to
 * null. Rows need no position, as these sentences name no jump destination. Menu wordings are also
 * checked directly through Commande::menuName(), for numbers with and without a wording.
 */
#include "codec/FF7Text.h"
#include "data/Config.h"
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"
#include "support/TempAppDir.h"

#include <QtTest>
#include <memory>

using namespace DescriptionTest;

// Dialog texts and questions, window values, menus, battle table and HP/MP changes.
class tst_DescriptionsMessage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        appDir.reset(new TempAppDir);
        Data::fillBuiltInLists();
        // The order fixes the text numbers used in the rows: 0 is "Zéro" and 4 is "Quatre".
        for (const char *text : {"Zéro", "Un", "Deux", "Trois", "Quatre"})
            owned.emplace_back(new FF7Text(QString::fromUtf8(text)));
        for (const auto &text : owned)
            texts.append(text.get());
    }
    void cleanupTestCase()
    {
        Data::resetCurrentField();
        // The configuration is removed while the temporary directory still exists; the directory
        // goes last.
        Config::remove();
        appDir.reset();
    }
    void init()
    {
        Var::get().clear();
        // Set again before each test, because noTextsShown() leaves the pointer null.
        Data::currentTexts = &texts;
    }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("MESSAGE") << hex("400204") << "Afficher message \"Quatre\" dans la fenêtre n°2";
        // The five texts are numbered 0 to 4, so 5 is the first number past the end. The
        // replacement wording has no quotes, unlike a real text.
        QTest::newRow("MESSAGE, past the texts")
            << hex("400205") << "Afficher message (Pas de texte) dans la fenêtre n°2";
        QTest::newRow("MPARA") << hex("410001027B") << "Affecter 123 à la variable n°2 dans la fenêtre n°1";
        // In the bank byte 0x32 the low nibble, 2, belongs to the value. The high nibble changes
        // nothing here: window and variable number stay plain.
        QTest::newRow("MPARA, variable") << hex("4132010207")
                                         << "Affecter Var[2][7] à la variable n°2 dans la fenêtre n°1";
        QTest::newRow("MPRA2") << hex("42000102393000") << "Affecter 12345 à la variable n°2 dans la fenêtre n°1";
        // As an address the operand 0xFF39 keeps its low byte, 0x39 = 57. As a number it is taken
        // whole, as with 12345 in the row above.
        QTest::newRow("MPRA2, variable") << hex("4204010239FF")
                                         << "Affecter Var[4][57] à la variable n°2 dans la fenêtre n°1";
        QTest::newRow("MPNAM") << hex("4301") << "Afficher \"Un\" dans le menu";
        QTest::newRow("MPu") << hex("450002E803") << "Augmenter de 1000 MPs le membre n°2 de l'équipe";
        QTest::newRow("MPd") << hex("4700010A00") << "Diminuer de 10 MPs le membre n°1 de l'équipe";
        QTest::newRow("HPu") << hex("4D0002E803") << "Augmenter de 1000 HPs le membre n°2 de l'équipe";
        QTest::newRow("HPu, variable") << hex("4DF102E803") << "Augmenter de Var[1][232] HPs le membre n°2 de l'équipe";
        QTest::newRow("HPd") << hex("4F00FFFFFF") << "Diminuer de 65535 HPs le membre n°255 de l'équipe";
        // The bank in the second byte belongs to the last one, 0x10 = 16: together they say where
        // the answer goes, not where the text comes from.
        QTest::newRow("ASK") << hex("48010103000210")
                             << "Poser question \"Trois\" dans la fenêtre n°1 (et mettre la réponse sélectionnée dans "
                                "Var[1][16]) première ligne=0, dernière ligne=2";
        // The low nibble of F0 is 0, so there is no variable to receive the answer and "?" is
        // shown. The F is ignored.
        QTest::newRow("ASK, bank 0") << hex("48F00009010210")
                                     << "Poser question (Pas de texte) dans la fenêtre n°0 (et mettre la réponse "
                                        "sélectionnée dans ?) première ligne=1, dernière ligne=2";
        QTest::newRow("MENU shop") << hex("490008 03") << "Afficher menu magasin n°3";
        QTest::newRow("MENU 0") << hex("49000007") << "Afficher menu 0? (paramètre 7)";
        QTest::newRow("MENU 26") << hex("49001A07") << "Afficher menu 26? (paramètre 7)";
        QTest::newRow("MENU 255") << hex("4900FF00") << "Afficher menu 255? (paramètre 0)";
        QTest::newRow("MENU rename") << hex("49000602") << "Afficher menu Changer nom de Tifa";
        QTest::newRow("MENU rename, nobody") << hex("490006FF") << "Afficher menu Changer nom de (Vide)";
        QTest::newRow("MENU clear materia") << hex("49001105") << "Afficher menu Effacer la Matéria de Youfie";
        // The value of a variable is not known here, so its name stands where the shop number
        // would be, or the character's name in the next row.
        QTest::newRow("MENU shop, variable") << hex("49030809") << "Afficher menu magasin n°Var[3][9]";
        QTest::newRow("MENU rename, variable") << hex("49030609") << "Afficher menu Changer nom de Var[3][9]";
        QTest::newRow("MENU2 allow") << hex("4A00") << "Permettre l'accès aux menus";
        QTest::newRow("MENU2 forbid") << hex("4A01") << "Interdire l'accès aux menus";
        QTest::newRow("MENU2 FF") << hex("4AFF") << "Interdire l'accès aux menus";
        QTest::newRow("BTLTB") << hex("4BC8") << "Choisir la battle table : 200";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut MESSAGE") << hex("4003") << "Afficher message \"Zéro\" dans la fenêtre n°3";
        QTest::newRow("cut MPRA2") << hex("4200010239") << "Affecter 57 à la variable n°2 dans la fenêtre n°1";
        QTest::newRow("cut ASK") << hex("4801")
                                 << "Poser question \"Zéro\" dans la fenêtre n°0 (et mettre la réponse "
                                    "sélectionnée dans Var[1][0]) première ligne=0, dernière ligne=0";
        QTest::newRow("cut MENU") << hex("4900") << "Afficher menu 0? (paramètre 0)";
        // The missing parameter reads as 0, which is a character number in its own right: the
        // result is Clad, not (Vide).
        QTest::newRow("cut MENU rename") << hex("490006") << "Afficher menu Changer nom de Clad";
    }
    void descriptions() { compareRow(); }

    void noTextsShown()
    {
        // A null list has to give the same wording as a text number past the end, without being
        // read.
        Data::currentTexts = nullptr;
        QCOMPARE(Commande(hex("400000"), 0).toString(), QString("Afficher message (Pas de texte) dans la fenêtre n°0"));
        QCOMPARE(Commande(hex("4300"), 0).toString(), QString("Afficher (Pas de texte) dans le menu"));
    }

    void menuName_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("text");
        // With parameter 4, menus 6 and 17 turn the number into a character name and 8 uses it as
        // a shop number; the others append it unchanged. Clad in 18 and 19 is fixed text and does
        // not come from the parameter.
        const QList<QPair<int, QString>> rows{
            {1, "Fermer le programme (paramètre 4)"},
            {2, "Encount Error (paramètre 4)"},
            {5, "Crédits de ff7 (paramètre 4)"},
            {6, "Changer nom de Red XIII"},
            {7, "Changer l'équipe (paramètre 4)"},
            {8, "magasin n°4"},
            {9, "principal (paramètre 4)"},
            {12, "course de moto (paramètre 4)"},
            {14, "Sauvegarde (paramètre 4)"},
            {15, "Effacer toutes les matérias (paramètre 4)"},
            {16, "Rétablir toutes les matérias (paramètre 4)"},
            {17, "Effacer la Matéria de Red XIII"},
            {18, "Effacer les matérias de Clad (paramètre 4)"},
            {19, "Rétablir les matérias de Clad (paramètre 4)"},
            {20, "? (paramètre 4)"},
            {21, "HPs à 1 (paramètre 4)"},
            {22, "? (paramètre 4)"},
            {23, "maitre ? (paramètre 4)"},
            {24, "? (paramètre 4)"},
            {25, "? (paramètre 4)"},
        };
        for (const auto &row : rows)
            QTest::addRow("%d", row.first) << row.first << row.second;
        // These numbers have no wording. Together with the table above they cover 0 to 26 once
        // each, then two higher values. Entries such as 20 in the table show "?" without a number,
        // so they must not fall into this group.
        for (int menu : {0, 3, 4, 10, 11, 13, 26, 100, 255})
            QTest::addRow("%d", menu) << menu << QString("%1? (paramètre 4)").arg(menu);
    }
    void menuName()
    {
        QFETCH(int, menu);
        QFETCH(QString, text);
        QCOMPARE(Commande::menuName(quint8(menu), QStringLiteral("4")), text);
    }

    void translation()
    {
        MarkingTranslator translator;
        // The replacement wording is translated by itself and then placed in the sentence, so it
        // carries a mark inside the outer one.
        QCOMPARE(Commande(hex("400209"), 0).toString(),
                 mark("Afficher message %2 dans la fenêtre n°%1").arg(2).arg(mark("(Pas de texte)")));
        QCOMPARE(Commande(hex("4A00"), 0).toString(), mark("%1 l'accès aux menus").arg(mark("Permettre")));
        QCOMPARE(Commande(hex("4A01"), 0).toString(), mark("%1 l'accès aux menus").arg(mark("Interdire")));
        // The menu part is translated and given its 3 before it enters the outer sentence, which
        // is a second translated template.
        QCOMPARE(Commande(hex("49000803"), 0).toString(), mark("Afficher menu %1").arg(mark("magasin n°%1").arg(3)));
        QCOMPARE(Commande(hex("49000307"), 0).toString(),
                 mark("Afficher menu %1").arg(mark("%1? (paramètre %2)").arg(3).arg(7)));
        QCOMPARE(Commande(hex("4D0002E803"), 0).toString(),
                 mark("Augmenter de %2 HPs le membre n°%1 de l'équipe").arg(2).arg(1000));
    }

private:
    std::unique_ptr<TempAppDir> appDir;
    // Owns the texts. The list below holds plain pointers to them, and Data::currentTexts points
    // to that list, so these objects must live as long as descriptions are built.
    std::vector<std::unique_ptr<FF7Text>> owned;
    QList<FF7Text *> texts;
};

QTEST_GUILESS_MAIN(tst_DescriptionsMessage)
#include "tst_DescriptionsMessage.moc"

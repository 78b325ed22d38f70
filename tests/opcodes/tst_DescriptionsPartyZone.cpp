/*
 * Checks the French descriptions of opcodes 0xC8-0xDE, covering party, zone, trigonometry, field
 * loading and rotation commands. The plain table carries an extra position column, because the two
 * party tests print an absolute jump target computed from where the opcode stands. A separate slot
 * parses a small script and confirms that those printed targets match the real positions of its
 * commands. The marked table and the range sweep work without a position; the sweep slot ends with
 * one explicit check of a cut opcode.
 */
#include "model/Script.h"
#include "support/DescriptionTest.h"

#include <QRegularExpression>
#include <QtTest>

using namespace DescriptionTest;

// Party and PHS roster, zones, sine and cosine, distances, field loading and 3D object rotation
// and animation (0xC8-0xDE).
class tst_DescriptionsPartyZone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpNames(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Position of the opcode in its script. It matters to the 0xCB and 0xCC rows; the others
        // pass 0.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("text");
        QTest::newRow("PRTYP") << hex("C8 00") << 0 << "Ajouter Clad à l'équipe actuelle";
        QTest::newRow("PRTYP empty") << hex("C8 FF") << 0 << "Ajouter (Vide) à l'équipe actuelle";
        QTest::newRow("PRTYM") << hex("C9 02") << 0 << "Retirer Tifa de l'équipe actuelle";
        QTest::newRow("PRTYE") << hex("CA 00 01 02") << 0 << "Nouvelle équipe : Clad | Barret | Tifa";
        // The fallbacks apply to each of the three slots separately: 0x0C has no name and prints
        // its number, 0xFE and 0xFF are both empty.
        QTest::newRow("PRTYE fallbacks") << hex("CA 0C FE FF") << 0 << "Nouvelle équipe : 12? | (Vide) | (Vide)";
        // The target is position + 2 + jump, the 2 being the offset of the jump byte inside the
        // opcode: 100 + 2 + 10 = 112.
        QTest::newRow("IFPRTYQ") << hex("CB 00 0A") << 100
                                 << "Si Clad est dans l'équipe actuelle (aller à l'octet 112 sinon)";
        // The jump byte is unsigned: 100 + 2 + 255 = 357. Read as -1 it would point backwards, to
        // 101.
        QTest::newRow("IFPRTYQ unsigned jump")
            << hex("CB 00 FF") << 100 << "Si Clad est dans l'équipe actuelle (aller à l'octet 357 sinon)";
        // 65500 + 2 + 200 = 65702 lies above 65535, so the sum has to be made in a type wider than
        // 16 bits.
        QTest::newRow("IFPRTYQ no 16-bit wrap")
            << hex("CB 00 C8") << 65500 << "Si Clad est dans l'équipe actuelle (aller à l'octet 65702 sinon)";
        QTest::newRow("IFMEMBQ") << hex("CC 03 0A") << 100 << "Si Aeris existe (aller à l'octet 112 sinon)";
        QTest::newRow("IFMEMBQ unsigned jump")
            << hex("CC 03 FF") << 100 << "Si Aeris existe (aller à l'octet 357 sinon)";
        QTest::newRow("IFMEMBQ no 16-bit wrap")
            << hex("CC 03 C8") << 65500 << "Si Aeris existe (aller à l'octet 65702 sinon)";
        // The state byte comes before the character byte, the reverse of the sentence. Any of the
        // non-zero states tried here (1 and 2) means "existe".
        QTest::newRow("MMBud gone") << hex("CD 00 01") << 0 << "Barret n'existe plus";
        QTest::newRow("MMBud exists") << hex("CD 01 01") << 0 << "Barret existe";
        QTest::newRow("MMBud exists 2") << hex("CD 02 0B") << 0 << "Chocobo existe";
        QTest::newRow("MMBLK") << hex("CE 04") << 0 << "Bloque Red XIII dans le menu PHS";
        QTest::newRow("MMBUK") << hex("CF 05") << 0 << "Débloque Youfie dans le menu PHS";
        // This opcode has no bank bytes; the six signed 16-bit coordinates start right after it.
        // 00 80 is 0x8000, the lowest value, -32768.
        QTest::newRow("LINE signed") << hex("D0 FF FF 00 80 01 00 02 00 03 00 04 00") << 0
                                     << "Définit la zone (X1=-1, Y1=-32768, Z1=1, X2=2, Y2=3, Z2=4)";
        QTest::newRow("LINON erase") << hex("D1 00") << 0 << "Effacer la zone";
        QTest::newRow("LINON draw") << hex("D1 02") << 0 << "Tracer la zone";
        QTest::newRow("MPJPO allow") << hex("D2 00") << 0 << "Autoriser les changements de décor par le joueur";
        QTest::newRow("MPJPO forbid") << hex("D2 01") << 0 << "Empêcher les changements de décor par le joueur";
        // Unlike 0xD0, three bank bytes come first, one nibble per coordinate. 0x10 makes X1 a
        // variable and leaves Y1 a literal, so FE FF is still -2.
        QTest::newRow("SLINE first variable") << hex("D3 10 00 00 07 00 FE FF 01 00 02 00 03 00 04 00") << 0
                                              << "Redimensionner la zone (X1=Var[1][7], Y1=-2, Z1=1, X2=2, Y2=3, Z2=4)";
        QTest::newRow("SLINE variables")
            << hex("D3 12 34 56 01 00 02 00 03 00 04 00 05 00 06 00") << 0
            << "Redimensionner la zone (X1=Var[1][1], Y1=Var[2][2], Z1=Var[3][3], X2=Var[4][4], Y2=Var[5][5], "
               "Z2=Var[6][6])";
        // The result bank is the low nibble of the second bank byte and its address is the last
        // byte, after three 16-bit operands: 0x01 and 09 give Var[1][9].
        QTest::newRow("SIN") << hex("D4 00 01 00 01 02 00 03 00 09") << 0 << "Var[1][9] = Sinus(256) 2 3";
        // 0x12 0x30 gives banks 1, 2 and 3 to the operands and 0 to the result, which then prints
        // as "?".
        QTest::newRow("SIN variables, result bank 0")
            << hex("D4 12 30 05 00 06 00 07 00 09") << 0 << "? = Sinus(Var[1][5]) Var[2][6] Var[3][7]";
        QTest::newRow("COS") << hex("D5 00 01 00 01 02 00 03 00 09") << 0 << "Var[1][9] = Cosinus(256) 2 3";
        QTest::newRow("TLKR2 high nibble unread")
            << hex("D6 F0 00 01") << 0 << "Modifier la distance nécessaire pour parler avec l'objet 3D : 256";
        QTest::newRow("TLKR2 variable") << hex("D6 03 05 01") << 0
                                        << "Modifier la distance nécessaire pour parler avec l'objet 3D : Var[3][5]";
        QTest::newRow("SLDR2 high nibble unread")
            << hex("D7 F0 00 01") << 0 << "Modifier la distance nécessaire pour toucher l'objet 3D : 256";
        QTest::newRow("SLDR2 variable") << hex("D7 03 05 01") << 0
                                        << "Modifier la distance nécessaire pour toucher l'objet 3D : Var[3][5]";
        QTest::newRow("PMJMP") << hex("D8 02 00") << 0 << "Commencer à charger l'écran md1_2 (n°2)";
        // E8 03 is 0x03E8 = 1000. With no field name for it, the text uses "n°1000" alone instead
        // of a name followed by the number in brackets.
        QTest::newRow("PMJMP unnamed field") << hex("D8 E8 03") << 0 << "Commencer à charger l'écran n°1000";
        QTest::newRow("PMJMP2") << hex("D9") << 0 << "PMJMP2";
        // The fourteen operand bytes do not appear in the text.
        QTest::newRow("AKAO2") << hex("DA 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E") << 0 << "AKAO2";
        QTest::newRow("FCFIX on") << hex("DB 00") << 0 << "Activer rotation";
        QTest::newRow("FCFIX off") << hex("DB 07") << 0 << "Désactiver rotation";
        // The bytes are animation, speed, state. State 0 is standing and 1 walking; 2 and 0xFF
        // both fall into running.
        QTest::newRow("CCANM stand") << hex("DC 01 02 00") << 0
                                     << "Jouer animation n°1 pour 'rester immobile' (vitesse=2)";
        QTest::newRow("CCANM walk") << hex("DC 01 02 01") << 0 << "Jouer animation n°1 pour 'marcher' (vitesse=2)";
        QTest::newRow("CCANM run") << hex("DC 01 02 02") << 0 << "Jouer animation n°1 pour 'courir' (vitesse=2)";
        QTest::newRow("CCANM run FF") << hex("DC 01 02 FF") << 0 << "Jouer animation n°1 pour 'courir' (vitesse=2)";
        QTest::newRow("ANIMB") << hex("DD") << 0 << "Stoppe l'animation de l'objet 3D";
        QTest::newRow("TURNW") << hex("DE") << 0 << "Attendre que la rotation soit terminée pour continuer";
    }
    void texts()
    {
        // The name given to QFETCH must match the column name. The position is passed on so that
        // jump targets are counted from it.
        QFETCH(int, pos);
        compareRow(pos);
    }

    // The "else" target named by a party test is the position of the opcode the script lands on.
    void targetAgreesWithScript()
    {
        // Splits into five commands at bytes 0, 3, 5, 6 and 9. The member test at 0 jumps to 0 + 2
        // + 3 = 5, command 2; the party test at 6 jumps to 6 + 2 + 1 = 9, command 4.
        const Script script(hex("CC 01 03 A1 05 00 CB 00 01 00"));
        QCOMPARE(script.size(), 5);
        Commande *ifMember = script.getCommande(0);
        QVERIFY(ifMember->toString().endsWith(QString("octet %1 sinon)").arg(script.posOfCommande(2))));
        QCOMPARE(int(ifMember->jumpPos()), script.posOfCommande(2));
        Commande *ifParty = script.getCommande(3);
        // The text counts from the command's stored position, so it is set before toString().
        // Counted from 0 the target would read 3 instead of 9.
        ifParty->setPos(quint16(script.posOfCommande(3)));
        QVERIFY(ifParty->toString().endsWith(QString("octet %1 sinon)").arg(script.posOfCommande(4))));
    }

    void translated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("MMBud word") << hex("CD 00 01") << "⟨Barret ⟨n'existe plus⟩⟩";
        QTest::newRow("LINON word") << hex("D1 01") << "⟨⟨Tracer⟩ la zone⟩";
        QTest::newRow("MPJPO word") << hex("D2 00") << "⟨⟨Autoriser⟩ les changements de décor par le joueur⟩";
        QTest::newRow("FCFIX word") << hex("DB 00") << "⟨⟨Activer⟩ rotation⟩";
        QTest::newRow("CCANM word") << hex("DC 01 02 01") << "⟨Jouer animation n°1 pour '⟨marcher⟩' (vitesse=2)⟩";
        QTest::newRow("PMJMP2") << hex("D9") << "⟨PMJMP2⟩";
        // Given without its operands on purpose short: the text does not depend on them.
        QTest::newRow("AKAO2") << hex("DA") << "⟨AKAO2⟩";
        QTest::newRow("field") << hex("D8 02 00") << "⟨Commencer à charger l'écran md1_2⟨ (n°2)⟩⟩";
        // Three cases in one row: a name goes in as is, "(Vide)" is translated separately, and
        // 0x20 prints as the untranslated "32?".
        QTest::newRow("party") << hex("CA 00 FF 20") << "⟨Nouvelle équipe : Clad | ⟨(Vide)⟩ | 32?⟩";
        QTest::newRow("sine") << hex("D4 00 00 01 00 02 00 03 00 04") << "⟨? = Sinus(1) 2 3⟩";
    }
    void translated() { compareRowMarked(); }

    void truncated()
    {
        const QString problem = checkFullAndShortened(0xC8, 0xDE);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The missing character and jump bytes read as 0, hence the first name, Clad, and the
        // target 10 + 2 + 0 = 12.
        QCOMPARE(describe(hex("CB"), 10), QString("Si Clad est dans l'équipe actuelle (aller à l'octet 12 sinon)"));
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsPartyZone)
#include "tst_DescriptionsPartyZone.moc"

#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>

using namespace DescriptionTest;

// Items and materia of the inventory, screen shake and the no-op.
class tst_DescriptionsInventory : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Var::get().clear();
        // The sizes set the ranges tested below: ids 0 to 127 are items, 128 to 255 weapons, 256
        // to 287 armor and 288 to 319 accessories. Materia has its own ids, 0 to 90.
        Data::itemNames = numbered("item", 128);
        Data::weaponNames = numbered("weapon", 128);
        Data::armorNames = numbered("armor", 32);
        Data::accessoryNames = numbered("accessory", 32);
        Data::materiaNames = numbered("materia", 91);
    }
    void cleanupTestCase()
    {
        for (QStringList *names :
             {&Data::itemNames, &Data::weaponNames, &Data::armorNames, &Data::accessoryNames, &Data::materiaNames})
            names->clear();
    }

    void descriptions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("STITM") << hex("5800050002") << "Ajouter 2 objet(s) item5 dans l'inventaire";
        // The item's bank is the high nibble and the count's bank the low one. A variable item
        // uses only the first of its two id bytes, so 10 01 is address 16.
        QTest::newRow("STITM, item variable")
            << hex("5820100102") << "Ajouter 2 objet(s) n°Var[2][16] dans l'inventaire";
        QTest::newRow("STITM, count variable")
            << hex("5803800009") << "Ajouter Var[3][9] objet(s) weapon0 dans l'inventaire";
        // 20 01 is 0x0120, or 288, the first accessory.
        QTest::newRow("DLITM") << hex("5900200163") << "Supprimer 99 objet(s) accessory0 dans l'inventaire";
        // The low nibble is the bank of the destination, whose address is the last byte; FF 00 is
        // 255, the last weapon.
        QTest::newRow("CKITM") << hex("5A01FF0007") << "Var[1][7] = quantité d'objets weapon127 dans l'inventaire";
        QTest::newRow("CKITM, bank 0") << hex("5A00000107") << "? = quantité d'objets armor0 dans l'inventaire";
        // The AP value takes three bytes, lowest first: 10 27 00 is 0x002710, or 10000.
        QTest::newRow("SMTRA") << hex("5B0000051027 00") << "Ajouter la matéria materia5 dans l'inventaire (AP=10000)";
        // Four nibbles in 01 12 give the banks in order: 0 for the materia, then 1, 1 and 2 for
        // the AP bytes. Three separate banks mean three variables instead of one number.
        QTest::newRow("SMTRA, AP variables")
            << hex("5B0112050102 03")
            << "Ajouter la matéria materia5 dans l'inventaire (AP=Var[1][1] et Var[1][2] et Var[2][3])";
        QTest::newRow("SMTRA, materia variable")
            << hex("5B1000050102 03") << "Ajouter la matéria n°Var[1][5] dans l'inventaire (AP=197121)";
        // 5B is 91, one past the last materia, so the number is shown.
        QTest::newRow("DMTRA") << hex("5C0000 5B FFFFFF 03")
                               << "Supprimer 3 matéria(s) n°91 dans l'inventaire (AP=16777215)";
        // All the bank nibbles are 15, yet the count stays 4: it has no bank of its own.
        QTest::newRow("DMTRA, count always literal")
            << hex("5CFFFF 00 010203 04")
            << "Supprimer 4 matéria(s) n°Var[15][0] dans l'inventaire (AP=Var[15][1] et Var[15][2] et Var[15][3])";
        QTest::newRow("CMTRA") << hex("5D000000 07 102700 09 0A")
                               << "? = quantité de matéria materia7 dans l'inventaire (AP=10000, ?\?\?=9)";
        // The destination's bank is the low nibble of the third bank byte, F2, and its address the
        // last byte, 0A.
        QTest::newRow("CMTRA, destination bank")
            << hex("5D0000F2 07 102700 09 0A")
            << "Var[2][10] = quantité de matéria materia7 dans l'inventaire (AP=10000, ?\?\?=9)";
        QTest::newRow("CMTRA, high nibble of the destination byte unused")
            << hex("5D0000F0 07 102700 09 0A")
            << "? = quantité de matéria materia7 dans l'inventaire (AP=10000, ?\?\?=9)";
        QTest::newRow("SHAKE") << hex("5E00000300000408")
                               << "Secouer l'écran (nbOscillations=3, Amplitude=4, vitesse=8)";
        // The FF bytes replace those that were 0 in the row above and the text stays the same, so
        // only the third, sixth and seventh parameter bytes matter.
        QTest::newRow("SHAKE, unused bytes")
            << hex("5EFFFF03FFFF0408") << "Secouer l'écran (nbOscillations=3, Amplitude=4, vitesse=8)";
        QTest::newRow("NOP") << hex("5F") << "Ne rien faire...";

        // The last opcode of a script may be cut: its missing bytes read as 0.
        QTest::newRow("cut STITM") << hex("580080") << "Ajouter 0 objet(s) weapon0 dans l'inventaire";
        // The bank bytes survive the cut, so the AP parts are still variables, all at address 0.
        QTest::newRow("cut SMTRA") << hex("5B0112")
                                   << "Ajouter la matéria materia0 dans l'inventaire (AP=Var[1][0] et "
                                      "Var[1][0] et Var[2][0])";
        QTest::newRow("cut CMTRA") << hex("5D") << "? = quantité de matéria materia0 dans l'inventaire (AP=0, ?\?\?=0)";
        QTest::newRow("cut SHAKE") << hex("5E000002") << "Secouer l'écran (nbOscillations=2, Amplitude=0, vitesse=0)";
    }
    void descriptions() { compareRow(); }

    // One id space over four lists; ids past a list, or past 319, read as the whole id.
    void itemName_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "item0";
        QTest::newRow("127") << 127 << "item127";
        QTest::newRow("128") << 128 << "weapon0";
        QTest::newRow("255") << 255 << "weapon127";
        QTest::newRow("256") << 256 << "armor0";
        QTest::newRow("287") << 287 << "armor31";
        QTest::newRow("288") << 288 << "accessory0";
        QTest::newRow("319") << 319 << "accessory31";
        QTest::newRow("320") << 320 << "n°320";
        QTest::newRow("65535") << 65535 << "n°65535";
    }
    void itemName()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        // Splits the id into two bytes, low byte first, as the opcodes store it; bank 0 makes it a
        // literal.
        QByteArray bytes(2, '\0');
        bytes[0] = char(id & 0xFF);
        bytes[1] = char(id >> 8);
        QCOMPARE(Commande::itemName(bytes, 0), text);
    }

    void shortAndEmptyLists()
    {
        Data::armorNames = numbered("armor", 20);
        // 18 01 is 280, index 24 in an armor list of 20. The lookup gives the number and does not
        // run on into the accessories, which still start at 288.
        QCOMPARE(Commande::itemName(hex("1801"), 0), QString("n°280"));
        QCOMPARE(Commande::itemName(hex("1301"), 0), QString("armor19"));
        Data::itemNames[5] = QString();
        // An empty name inside a list is used as it is, leaving two spaces; only an index past the
        // end gives a number.
        QCOMPARE(Commande(hex("5800050002"), 0).toString(), QString("Ajouter 2 objet(s)  dans l'inventaire"));
        QCOMPARE(Commande::materiaName(hex("5B"), 0), QString("n°91"));
        QCOMPARE(Commande::materiaName(hex("5A"), 0), QString("materia90"));

        // No kernel2.bin read: every id is a number.
        for (QStringList *names :
             {&Data::itemNames, &Data::weaponNames, &Data::armorNames, &Data::accessoryNames, &Data::materiaNames})
            names->clear();
        QCOMPARE(Commande(hex("5800050002"), 0).toString(), QString("Ajouter 2 objet(s) n°5 dans l'inventaire"));
        QCOMPARE(Commande(hex("5B000000000000"), 0).toString(),
                 QString("Ajouter la matéria n°0 dans l'inventaire (AP=0)"));
        QCOMPARE(Commande::itemName(QByteArray(), 0), QString("n°0"));
        // A variable needs no list: with no bytes its address is 0, and bank 3 still shows in the
        // name.
        QCOMPARE(Commande::materiaName(QByteArray(), 3), QString("n°Var[3][0]"));
    }

    void nicknames()
    {
        // The nickname takes the place of "Var[2][16]" but keeps the "n°" before it, since the
        // item is still only known by a variable.
        Var::set(2, 16, QStringLiteral("objet choisi"));
        QCOMPARE(Commande(hex("5820100102"), 0).toString(),
                 QString("Ajouter 2 objet(s) n°objet choisi dans l'inventaire"));
    }

    void translation()
    {
        MarkingTranslator translator;
        // The template is marked before its values go in, so "item5" and "2" stay unmarked. %1 is
        // the item and %2 the count, although the count comes first in the sentence.
        QCOMPARE(Commande(hex("5800050002"), 0).toString(),
                 mark("Ajouter %2 objet(s) %1 dans l'inventaire").arg("item5", "2"));
        // 40 01 is 320, past the last accessory; the number fallback is a translated text of its
        // own, hence a mark inside the mark.
        QCOMPARE(Commande(hex("5800400102"), 0).toString(),
                 mark("Ajouter %2 objet(s) %1 dans l'inventaire").arg(mark("n°%1").arg(320), "2"));
        // The first AP bank is 0 while the other two are 1, so the first part is a plain "?" and
        // the joining " et " is marked each time.
        QCOMPARE(Commande(hex("5B1011050102 03"), 0).toString(),
                 mark("Ajouter la matéria %1 dans l'inventaire (AP=%2)")
                     .arg(mark("n°%1").arg("Var[1][5]"))
                     .arg("?" + mark(" et ") + "Var[1][2]" + mark(" et ") + "Var[1][3]"));
        QCOMPARE(Commande(hex("5F"), 0).toString(), mark("Ne rien faire..."));
    }

private:
    // Names end in their index, from 0 to count - 1, so an expected text such as "armor19" also
    // proves the offset within the list.
    static QStringList numbered(const QString &stem, int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(stem + QString::number(i));
        return names;
    }
};

QTEST_GUILESS_MAIN(tst_DescriptionsInventory)
#include "tst_DescriptionsInventory.moc"

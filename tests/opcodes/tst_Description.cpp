/*
 * Checks the building blocks that turn opcode bytes into text: reading parameters, naming
 * variables, characters, maps, groups and texts, and telling literals from variables. Many tests
 * call static functions of Commande with raw bytes and bank numbers, while others build a whole
 * command and read its toString(). Nicknames, field and group names and the current texts are
 * global state, so init() empties them before each test, and a test that needs names sets them
 * itself. For an operand, bank 0 means a literal and any other bank a variable. MarkingTranslator
 * makes the translated parts of a result visible.
 */
#include "codec/FF7Text.h"
#include "data/Data.h"
#include "data/Var.h"
#include "model/Commande.h"
#include "opcodes/Description.h"
#include "opcodes/OpcodeNames.h"
#include "support/DescriptionTest.h"
#include "support/MarkingTranslator.h"

#include <QtTest>
#include <optional>

using DescriptionTest::hex;
using DescriptionTest::mark;

namespace {

// These values give a bare "?" whatever bytes follow, and the same "?" while a translator is
// active, so that text does not go through translation.
const QList<int> undefinedOpcodes{0x0C, 0x0D, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x44, 0x46, 0x4C, 0x4E, 0xBE};
// The text of these opcodes is just their opcodeNames entry: parameter bytes leave no trace in it,
// but the name does go through translation.
const QList<int> mnemonicOnly{0x61, 0x62, 0x72, 0x9D, 0x9E, 0x9F, 0xD9, 0xDA, 0xDF, 0xE5, 0xE6, 0xE7,
                              0xE8, 0xE9, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF7, 0xFC, 0xFD};

} // namespace

// Qt Test calls the private slots in declaration order, and a slot named after another with
// "_data" appended supplies the rows for it.
class tst_Description : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so nicknames and
    // names set by one test do not reach the next. Data::charNames is not reset here, which is why
    // characterName() clears it itself.
    void init()
    {
        Var::get().clear();
        Data::fieldNames.clear();
        Data::currentGrpScriptNames.clear();
        // textName() points this at a list on its own stack. A failed QCOMPARE returns from that
        // test early, so the reset here also drops a pointer that would otherwise dangle.
        Data::currentTexts = nullptr;
    }

    void fixedTexts_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::newRow("source texts") << false;
        QTest::newRow("with a translation") << true;
    }
    void fixedTexts()
    {
        QFETCH(bool, translated);
        // The optional lets one body serve both rows: emplace() builds the translator only when
        // asked for, and it then lives until the function returns.
        std::optional<MarkingTranslator> translator;
        if (translated)
            translator.emplace();
        // Tries 0, 7 and 14 parameter bytes, to show that the length has no influence on these
        // texts.
        for (int params = 0; params < 20; params += 7) {
            for (int op : undefinedOpcodes)
                QCOMPARE(Commande(QByteArray(1, char(op)) + QByteArray(params, '\x01'), 0).toString(), QString("?"));
            // "Return" is expected unmarked in both rows, unlike the mnemonics below.
            QCOMPARE(Commande(QByteArray(1, '\0') + QByteArray(params, '\x01'), 0).toString(), QString("Return"));
            for (int op : mnemonicOnly) {
                const QString name = opcodeNames[op];
                QCOMPARE(Commande(QByteArray(1, char(op)) + QByteArray(params, '\x7F'), 5).toString(),
                         translated ? mark(name) : name);
            }
        }
    }

    void everyOpcodeHasAText()
    {
        // Every opcode value and every parameter count gives a text, never reading past the bytes.
        for (int op = 0; op < 256; ++op) {
            for (int params = 0; params <= 20; ++params) {
                // With 0xFF each bank nibble is 15, so operands take the variable branch; the zero
                // bytes below give bank 0 and take the literal branch.
                Commande c(QByteArray(1, char(op)) + QByteArray(params, '\xFF'), 65535);
                QVERIFY(!c.toString().isEmpty());
                Commande zero(QByteArray(1, char(op)) + QByteArray(params, '\0'), 0);
                QVERIFY(!zero.toString().isEmpty());
            }
        }
    }

    void helpers()
    {
        // Offsets count from the byte after the opcode, so offset 0 is A3 and offset 2 is the last
        // byte, 7F.
        Commande c(hex("80"
                       "A3"
                       "FF"
                       "7F"),
                   0);
        QCOMPARE(Description::bankHigh(c, 0), quint8(0xA));
        QCOMPARE(Description::bankLow(c, 0), quint8(0x3));
        QCOMPARE(Description::u8(c, 1), quint8(0xFF));
        QCOMPARE(Description::s8(c, 1), qint8(-1));
        QCOMPARE(Description::u16(c, 1), quint16(0x7FFF));
        QCOMPARE(Description::s16(c, 0), qint16(-93));   // A3 FF
        QCOMPARE(Description::u16(c, 2), quint16(0x7F)); // the missing byte reads 0
        QCOMPARE(Description::u8(c, 3), quint8(0));
        // Four bytes are wanted and three exist: A3 FF 7F plus a 0 for the missing top byte,
        // lowest first, give 0x007FFFA3.
        QCOMPARE(Description::u32(c, 0), quint32(0x7FFFA3));
        // A slice is cut to the bytes present instead of being padded, unlike the number readers
        // above: four asked for, two returned.
        QCOMPARE(Description::slice(c, 1, 4), hex("FF7F"));
        QVERIFY(Description::slice(c, 9, 2).isEmpty());
    }

    void varName()
    {
        // varName() takes the address first and the bank second, while Var::set() takes the bank
        // first. Bank 0 reads "?" unless that address has a nickname.
        QCOMPARE(Commande::varName(12, 3), QString("Var[3][12]"));
        QCOMPARE(Commande::varName(7, 5), QString("Var[5][7]"));
        QCOMPARE(Commande::varName(200, 0), QString("?"));
        Var::set(5, 7, QStringLiteral("$Seven"));
        Var::set(0, 200, QStringLiteral("$Zero"));
        Var::set(2, 0, QString());
        QCOMPARE(Commande::varName(7, 5), QString("$Seven"));
        QCOMPARE(Commande::varName(200, 0), QString("$Zero"));
        QCOMPARE(Commande::varName(0, 2), QString("Var[2][0]")); // an empty nickname is none
    }

    void operands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("banks");
        QTest::addColumn<QString>("text");
        QTest::newRow("byte literal") << "value" << hex("C8") << QList<int>{0} << "200";
        QTest::newRow("word literal") << "value" << hex("C8FF") << QList<int>{0} << "65480";
        QTest::newRow("empty literal") << "value" << QByteArray() << QList<int>{0} << "0";
        // A variable's address is the first byte alone, so the 09 is ignored although a literal
        // would read both bytes.
        QTest::newRow("variable reads one byte") << "value" << hex("0709") << QList<int>{5} << "Var[5][7]";
        QTest::newRow("variable at 0") << "value" << QByteArray() << QList<int>{4} << "Var[4][0]";
        QTest::newRow("signed") << "signed" << hex("C8FF") << QList<int>{0} << "-56";
        QTest::newRow("signed min") << "signed" << hex("0080") << QList<int>{0} << "-32768";
        // The sign comes from bit 15 of the 16-bit value. C8 alone is padded to 0x00C8 and stays
        // 200, while C8 FF is 0xFFC8, or -56.
        QTest::newRow("signed cut") << "signed" << hex("C8") << QList<int>{0} << "200";
        QTest::newRow("signed variable") << "signed" << hex("C8FF") << QList<int>{1} << "Var[1][200]";
        QTest::newRow("32 literal") << "32" << hex("00000100") << QList<int>{0, 0} << "65536";
        QTest::newRow("32 full") << "32" << hex("FFFFFFFF") << QList<int>{0, 0} << "4294967295";
        // The low and high halves have their own banks. 05 00 is the low half and 02 00 the high
        // one, hence the factor 65536; the trailing space belongs to the expected text.
        QTest::newRow("32 low variable") << "32" << hex("05000200") << QList<int>{1, 0} << "Var[1][5] + 2 * 65536 ";
        QTest::newRow("32 high variable") << "32" << hex("05000200") << QList<int>{0, 3} << "5 + Var[3][2] * 65536 ";
        QTest::newRow("32 cut") << "32" << hex("0500") << QList<int>{0, 3} << "5 + Var[3][0] * 65536 ";
        QTest::newRow("24 literal") << "24" << hex("FFFFFF") << QList<int>{0, 0, 0} << "16777215";
        // One non-zero bank is enough to switch from a single number to three variables, and the
        // bytes whose bank is 0 then read "?".
        QTest::newRow("24 variables") << "24" << hex("010203") << QList<int>{1, 0, 0} << "Var[1][1] et ? et ?";
        QTest::newRow("24 cut") << "24" << hex("01") << QList<int>{1, 2, 3} << "Var[1][1] et Var[2][0] et Var[3][0]";
    }
    void operands()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, banks);
        QFETCH(QString, text);
        QString result;
        // A row must list as many banks as its kind uses: one for "value" and "signed", two for
        // "32", three for the rest. A kind not tested for falls through to the 24-bit case.
        if (kind == "value")
            result = Commande::varOrValue(bytes, quint8(banks.at(0)));
        else if (kind == "signed")
            result = Commande::varOrSigned16(bytes, quint8(banks.at(0)));
        else if (kind == "32")
            result = Commande::varOrValue32(bytes, quint8(banks.at(0)), quint8(banks.at(1)));
        else
            result = Commande::varOrValue24(bytes, quint8(banks.at(0)), quint8(banks.at(1)), quint8(banks.at(2)));
        QCOMPARE(result, text);
    }

    void characterName()
    {
        // Without a list, ids read as number plus "?", but 255 is still the empty slot. Once the
        // list is filled, 100 to 253 are tested at both ends as "Chocobo" and 254 joins 255 as
        // empty.
        Data::charNames.clear();
        QCOMPARE(Commande::characterName(0), QString("0?"));
        QCOMPARE(Commande::characterName(150), QString("150?"));
        QCOMPARE(Commande::characterName(255), QString("(Vide)"));
        Data::fillBuiltInLists();
        QCOMPARE(Commande::characterName(0), QString("Clad"));
        QCOMPARE(Commande::characterName(11), QString("Chocobo"));
        QCOMPARE(Commande::characterName(12), QString("12?"));
        QCOMPARE(Commande::characterName(99), QString("99?"));
        QCOMPARE(Commande::characterName(100), QString("Chocobo"));
        QCOMPARE(Commande::characterName(253), QString("Chocobo"));
        QCOMPARE(Commande::characterName(254), QString("(Vide)"));
        QCOMPARE(Commande::characterName(255), QString("(Vide)"));
    }

    void names()
    {
        QCOMPARE(Commande::mapName(hex("0100")), QString("n°1"));
        Data::fieldNames = QStringList{"startmap", "md1stin"};
        QCOMPARE(Commande::mapName(hex("0100")), QString("md1stin (n°1)"));
        QCOMPARE(Commande::mapName(hex("0200")), QString("n°2"));
        // Ids are little-endian: 00 01 is 256, and missing bytes count as 0, which names the first
        // field.
        QCOMPARE(Commande::mapName(hex("0001")), QString("n°256"));
        QCOMPARE(Commande::mapName(QByteArray()), QString("startmap (n°0)"));

        QCOMPARE(Commande::groupName(0), QString("? (n°0)"));
        Data::currentGrpScriptNames = QStringList{"dir", "cloud"};
        QCOMPARE(Commande::groupName(1), QString("cloud (n°1)"));
        QCOMPARE(Commande::groupName(2), QString("? (n°2)"));

        // Only 1 and 2 of the four values tested read "inverse"; 3 goes back to "normal".
        QCOMPARE(Commande::rotationName(0), QString("normal"));
        QCOMPARE(Commande::rotationName(1), QString("inverse"));
        QCOMPARE(Commande::rotationName(2), QString("inverse"));
        QCOMPARE(Commande::rotationName(3), QString("normal"));
    }

    void textName()
    {
        QCOMPARE(Commande::textName(0), QString("(Pas de texte)"));
        FF7Text empty{QByteArray()};
        FF7Text hello{QStringLiteral("Hello  world ")};
        QList<FF7Text *> texts{&empty, &hello};
        Data::currentTexts = &texts;
        // An existing but empty text gives two quotes, which keeps it apart from an id with no
        // text.
        QCOMPARE(Commande::textName(0), QString("\"\""));
        QCOMPARE(Commande::textName(1), QStringLiteral("\"") + hello.getShortText() + QStringLiteral("\""));
        // The short form folds the double space into one and drops the trailing one.
        QCOMPARE(Commande::textName(1), QString("\"Hello world\""));
        QCOMPARE(Commande::textName(2), QString("(Pas de texte)"));
        Data::currentTexts = nullptr;
    }

    void rawParamsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("SETBYTE") << hex("80102005") << "16,32,5";
        QTest::newRow("no parameter") << hex("00") << "";
        // The byte after opcode 28 is its length and is skipped: 04 01 00 lists only 1 and 0.
        QTest::newRow("KAWAI leaves its length out") << hex("28040100") << "1,0";
        QTest::newRow("KAWAI length only") << hex("2802") << "";
        QTest::newRow("high bytes unsigned") << hex("24FF80") << "255,128";
    }
    void rawParamsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Commande::rawParamsText(Commande(bytes, 0)), text);
    }

    void translatedFormatters()
    {
        // Only words are marked. Variable names, the "?" of bank 0 and the number fallback of a
        // character stay plain, and each " et " is translated on its own.
        MarkingTranslator translator;
        QCOMPARE(Commande::varName(1, 0), QString("?"));
        QCOMPARE(Commande::varName(1, 2), QString("Var[2][1]"));
        QCOMPARE(Commande::varOrValue24(hex("010203"), 1, 1, 1),
                 "Var[1][1]" + mark(" et ") + "Var[1][2]" + mark(" et ") + "Var[1][3]");
        QCOMPARE(Commande::rotationName(1), mark("inverse"));
        QCOMPARE(Commande::groupName(4), mark("? (n°4)"));
        QCOMPARE(Commande::textName(4), mark("(Pas de texte)"));
        QCOMPARE(Commande::characterName(255), mark("(Vide)"));
        QCOMPARE(Commande::characterName(50), QString("50?"));
    }
};

// Creates a main() with a QCoreApplication, so no display is needed. The .moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Description)
#include "tst_Description.moc"

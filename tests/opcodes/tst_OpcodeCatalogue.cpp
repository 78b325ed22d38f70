/*
 * Pins down the catalogue of commands offered by category: its names, counts, order, values and
 * default bytes. A value is the opcode in the low byte, with the sub-operation in the high byte
 * for 0x0F and 0x28; opcodeOf(), valueOf() and defaultBytes() convert between this value and
 * command bytes. The tests walk the entries of each category, where separators stand among the
 * real entries and have to be skipped or counted apart. Script::commandLength() serves as the
 * reference for the size of the default commands.
 */
#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/OpcodeCatalogue.h"

#include <QSet>
#include <QtTest>

class tst_OpcodeCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void categories_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("separators");
        // One row per category, in index order. Entries and separators are counted apart; the
        // entries add up to the 267 that values() expects, so a new entry changes both places.
        const struct
        {
            const char *name;
            int entries;
            int separators;
        } rows[] = {
            {"Structures de contrôle", 25, 5},
            {"Opérations mathématiques", 41, 1},
            {"Fenêtres et messages", 18, 3},
            {"Équipe et inventaire", 25, 2},
            {"Objets 3D et animations", 72, 9},
            {"Zones", 4, 0},
            {"Background", 19, 1},
            {"Transitions et caméra", 14, 3},
            {"Audio et vidéo", 17, 2},
            {"Modules", 28, 0},
            {"Inconnu", 4, 0},
        };
        for (int i = 0; i < 11; ++i)
            QTest::addRow("%d", i) << i << QString::fromUtf8(rows[i].name) << rows[i].entries << rows[i].separators;
    }
    void categories()
    {
        QFETCH(int, category);
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(int, separators);
        QCOMPARE(QString::fromUtf8(OpcodeCatalogue::categoryName(category)), name);
        int e = 0, s = 0;
        // Starting with true makes a separator in first place fail like a doubled one.
        bool previousSeparator = true;
        for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(category)) {
            if (entry.isSeparator()) {
                ++s;
                // A separator stands between two groups of entries, never first or doubled.
                QVERIFY(!previousSeparator);
            } else {
                ++e;
                QVERIFY(entry.label[0] != '\0');
            }
            previousSeparator = entry.isSeparator();
        }
        // Fails on a separator in last place, and also on an empty category, where the starting
        // value is still true.
        QVERIFY(!previousSeparator);
        QCOMPARE(e, entries);
        QCOMPARE(s, separators);
    }

    void outsideCategories()
    {
        // 11 is the first index past the end. An unknown category gives an empty list and a null
        // name, so callers must test the name before converting it.
        for (int category : {-1, 11, 1000}) {
            QVERIFY(OpcodeCatalogue::entries(category).isEmpty());
            QVERIFY(OpcodeCatalogue::categoryName(category) == nullptr);
        }
    }

    // Every value once; every defined opcode offered, SPECIAL and KAWAI by their sub-operations.
    void values()
    {
        QSet<int> seen;
        int total = 0;
        for (int c = 0; c < OpcodeCatalogue::CategoryCount; ++c) {
            for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(c)) {
                if (entry.isSeparator())
                    continue;
                ++total;
                QVERIFY2(!seen.contains(entry.value), qPrintable(QString::number(entry.value, 16)));
                seen.insert(entry.value);
                QVERIFY(entry.value >= 0 && entry.value <= 0xFFFF);
                const quint8 op = OpcodeCatalogue::opcodeOf(entry.value);
                // Other opcodes have no sub-operation, so their value must be the opcode itself
                // with a high byte of 0.
                if (op != 0x0F && op != 0x28)
                    QCOMPARE(entry.value, int(op));
            }
        }
        // From 256 opcodes, 13 are undefined and 2 are replaced by sub-operations, which leaves
        // 241; adding 11 for SPECIAL and 14 + 1 for KAWAI gives 267.
        QCOMPARE(total, 267);

        const QSet<int> undefined{0x0C, 0x0D, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x44, 0x46, 0x4C, 0x4E, 0xBE};
        QSet<int> expected;
        for (int op = 0; op < 256; ++op) {
            if (!undefined.contains(op) && op != 0x0F && op != 0x28)
                expected.insert(op);
        }
        // The sub-operation goes into the high byte: 0xF5 * 256 + 0x0F is 0xF50F.
        for (int sub = 0xF5; sub <= 0xFF; ++sub)
            expected.insert(sub * 256 + 0x0F);
        // Sub-operation 0 gives 0x0028, the same number as the bare opcode, so 0x28 does appear
        // among the values.
        for (int sub = 0x00; sub <= 0x0D; ++sub)
            expected.insert(sub * 256 + 0x28);
        expected.insert(0xFF * 256 + 0x28);
        QCOMPARE(seen, expected);
    }

    void order()
    {
        // Separators stay in this list, so the positions below count them too.
        auto values = [](int category) {
            QList<int> list;
            for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(category))
                list.append(entry.value);
            return list;
        };
        const int sep = OpcodeCatalogue::Separator;
        QCOMPARE(values(0).mid(0, 7), (QList<int>{0x00, 0x07, sep, 0x01, 0x02, 0x03, sep}));
        QCOMPARE(values(1).mid(0, 6), (QList<int>{0x80, 0x81, 0x76, 0x85, 0x77, 0x86}));
        // 41 entries and one separator.
        QCOMPARE(values(1).size(), 42);
        QCOMPARE(values(1).at(33), sep);
        QCOMPARE(values(1).at(41), 0xD5);
        QCOMPARE(values(3).mid(19, 5), (QList<int>{0xCA, 0xC8, 0xC9, 0x0A, 0x0B}));
        // Position 5 is the entry 0x03 in the list above, with the separator at position 2
        // counted.
        QCOMPARE(QString::fromUtf8(OpcodeCatalogue::entries(0).at(5).label), QStringLiteral("Exécuter un script"));
        QCOMPARE(QString::fromUtf8(OpcodeCatalogue::entries(0).at(16).label),
                 QStringLiteral("Si...alors (8 bits, saut court)"));
        QCOMPARE(OpcodeCatalogue::entries(4).at(48).value, 0x28);
        QCOMPARE(OpcodeCatalogue::entries(9).at(17).value, 0xF50F);
    }

    void valueOf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("value");
        QTest::newRow("RET") << QByteArray::fromHex("00") << 0x00;
        QTest::newRow("MESSAGE") << QByteArray::fromHex("400102") << 0x40;
        // SPECIAL has its sub-operation right after the opcode: 0F F8 gives 0xF80F.
        QTest::newRow("SPECIAL") << QByteArray::fromHex("0FF801") << 0xF80F;
        QTest::newRow("SPECIAL without sub") << QByteArray::fromHex("0F") << 0x0F;
        // KAWAI has its length in the second byte and the sub-operation in the third, so 28 04 0D
        // gives 0x0D28 and the 04 is left out.
        QTest::newRow("KAWAI") << QByteArray::fromHex("28040D07") << 0x0D28;
        // Without a third byte only the opcode is left, which equals the value of sub-operation 0.
        QTest::newRow("KAWAI short") << QByteArray::fromHex("2803") << 0x28;
        QTest::newRow("undefined") << QByteArray::fromHex("1A") << 0x1A;
    }
    void valueOf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, value);
        QCOMPARE(OpcodeCatalogue::valueOf(Commande(bytes, 0)), value);
    }

    // The defaults of each entry are a whole command as the script parser would cut it.
    void defaultBytes()
    {
        // The length byte 03 counts the opcode, itself and the sub-operation.
        QCOMPARE(OpcodeCatalogue::defaultBytes(0x0D28), QByteArray::fromHex("28030D"));
        QCOMPARE(OpcodeCatalogue::defaultBytes(0xF80F), QByteArray::fromHex("0FF80000"));
        QCOMPARE(OpcodeCatalogue::defaultBytes(0xFE0F), QByteArray::fromHex("0FFE"));
        QCOMPARE(OpcodeCatalogue::defaultBytes(0xF50F), QByteArray::fromHex("0FF500"));
        QCOMPARE(OpcodeCatalogue::defaultBytes(0x00), QByteArray::fromHex("00"));
        QCOMPARE(OpcodeCatalogue::defaultBytes(0x5F), QByteArray::fromHex("5F"));
        for (int c = 0; c < OpcodeCatalogue::CategoryCount; ++c) {
            for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(c)) {
                if (entry.isSeparator())
                    continue;
                const QByteArray bytes = OpcodeCatalogue::defaultBytes(entry.value);
                // A default of another size would make the parser take bytes of the next command
                // or leave some over.
                QCOMPARE(bytes.size(), Script::commandLength(bytes));
                // The round trip shows that the sub-operation was put where valueOf() looks for
                // it.
                QCOMPARE(OpcodeCatalogue::valueOf(Commande(bytes, 0)), entry.value);
            }
        }
    }

    void initForbiddenOpcodes()
    {
        const QList<quint8> forbidden = OpcodeCatalogue::initForbiddenOpcodes();
        QCOMPARE(forbidden.size(), 28);
        QVERIFY(std::is_sorted(forbidden.cbegin(), forbidden.cend()));
        // The sort check lets equal neighbours pass; the size of the set rules out duplicates.
        QCOMPARE(QSet<quint8>(forbidden.cbegin(), forbidden.cend()).size(), 28);
        QCOMPARE(forbidden.first(), quint8(0x08));
        QCOMPARE(forbidden.last(), quint8(0xC2));
        QVERIFY(forbidden.contains(0x40));
        QVERIFY(!forbidden.contains(0x00));
        QVERIFY(!forbidden.contains(0x0F));
        QVERIFY(!forbidden.contains(0x28));
        // Each of them is an entry of the catalogue that can be refused.
        QSet<int> offered;
        for (int c = 0; c < OpcodeCatalogue::CategoryCount; ++c) {
            for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(c))
                offered.insert(entry.value);
        }
        for (quint8 op : forbidden)
            QVERIFY(offered.contains(op));
    }
};

QTEST_GUILESS_MAIN(tst_OpcodeCatalogue)
#include "tst_OpcodeCatalogue.moc"

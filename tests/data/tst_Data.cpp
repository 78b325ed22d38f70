/*
 * Checks the static lists in Data: built-in names, field names and the pointers to the current
 * field's lists. These members outlive each test, so the first test must see them untouched, while
 * later ones fill or set what they need. Field names come either from the built-in list, with
 * replacements for the PC, or from a maplist, which openMaplist takes over as a whole or refuses
 * as a whole.
 */
#include "data/Data.h"

#include <QtEndian>
#include <QtTest>

namespace {
// Builds a little-endian 16-bit count followed by one 32-byte slot per name. Longer names are cut
// and shorter ones padded with NUL, so two names give 2 + 64 = 66 bytes.
QByteArray maplist(const QList<QByteArray> &names)
{
    QByteArray data(2, '\0');
    qToLittleEndian<quint16>(quint16(names.size()), data.data());
    for (const QByteArray &name : names) {
        QByteArray slot = name.left(32);
        slot.append(QByteArray(32 - slot.size(), '\0'));
        data.append(slot);
    }
    return data;
}
} // namespace

class tst_Data : public QObject
{
    Q_OBJECT
private slots:
    // Runs first: nothing has filled the lists yet.
    void builtInListsStartEmpty()
    {
        // Qt Test runs slots in the order of declaration. Placed after a test that calls
        // fillBuiltInLists(), these checks would fail.
        QVERIFY(Data::charNames.isEmpty());
        QVERIFY(Data::operators.isEmpty());
        QVERIFY(Data::keyNames.isEmpty());
        QVERIFY(Data::movieNames.isEmpty());
        QVERIFY(Data::currentTexts == nullptr);
        QVERIFY(Data::currentHrcNames == nullptr);
        QVERIFY(Data::currentAnimNames == nullptr);
        QCOMPARE(Data::currentModelID, -1);
        QVERIFY(Data::ff7DataPathCache.isNull());
        QVERIFY(Data::ff7AppPathCache.isNull());
    }

    void builtInListsFilledOnce()
    {
        // The second pass would double the sizes if filling appended to a list that already has
        // content.
        for (int run = 0; run < 2; ++run) {
            Data::fillBuiltInLists();
            QCOMPARE(Data::charNames.size(), 12);
            QCOMPARE(Data::operators.size(), 11);
            QCOMPARE(Data::keyNames.size(), 16);
            QCOMPARE(Data::movieNames.size(), 106);
        }
    }

    void filledListIsLeftAlone()
    {
        Data::fillBuiltInLists();
        const QStringList saved = Data::operators;
        // A single entry is enough for the list to count as filled.
        Data::operators = QStringList{"x"};
        Data::fillBuiltInLists();
        QCOMPARE(Data::operators, QStringList{"x"});
        // Later tests read the same static list, so the real content is put back.
        Data::operators = saved;
    }

    void characterNames()
    {
        Data::fillBuiltInLists();
        QCOMPARE(Data::charNames.first(), QString("Clad"));
        QCOMPARE(Data::charNames.at(4), QString("Red XIII"));
        QCOMPARE(Data::charNames.at(9), QString("Jeune Clad"));
        QCOMPARE(Data::charNames.last(), QString("Chocobo"));
    }

    void operators()
    {
        Data::fillBuiltInLists();
        QCOMPARE(Data::operators.first(), QString("=="));
        QCOMPARE(Data::operators.at(6), QString("&"));
        QCOMPARE(Data::operators.at(8), QString("|"));
        // The last two operators end in an open parenthesis, which is part of the stored text.
        QCOMPARE(Data::operators.at(9), QString("& (1<<"));
        QCOMPARE(Data::operators.last(), QString("^ (1<<"));
    }

    void keyNames()
    {
        Data::fillBuiltInLists();
        QCOMPARE(Data::keyNames.first(), QString("[CAMERA|L2]"));
        QCOMPARE(Data::keyNames.at(8), QString("[ASSISTER|SELECT]"));
        // Positions 9 and 10 hold the same text, so a key is identified by its index and not by
        // its name.
        QCOMPARE(Data::keyNames.at(9), QString("[???]"));
        QCOMPARE(Data::keyNames.at(10), QString("[???]"));
        QCOMPARE(Data::keyNames.at(11), QString("[DEMARRER|START]"));
        QCOMPARE(Data::keyNames.last(), QString("[GAUCHE]"));
    }

    void movieNames()
    {
        Data::fillBuiltInLists();
        const QStringList &movies = Data::movieNames;
        QCOMPARE(movies.first(), QString("fship2"));
        QCOMPARE(movies.at(9), QString("gold6"));
        QCOMPARE(movies.at(10), QString("gold5"));
        QCOMPARE(movies.at(76), QString("white2"));
        QCOMPARE(movies.at(94), QString("canon"));
        // The blank entry keeps its place: without it the names from 96 on would move down by one.
        // It must be an empty string, not a null one.
        QVERIFY(movies.at(95).isEmpty());
        QVERIFY(!movies.at(95).isNull());
        QCOMPARE(movies.at(96), QString("last4_2"));
        QCOMPARE(movies.at(104), QString("white2"));
        QCOMPARE(movies.last(), QString("Ending2"));
        // "white2" stands at 76 and at 104, so a name does not lead back to one number. The 106
        // entries therefore make 105 distinct strings, the blank one included.
        QCOMPARE(movies.count("white2"), 2);
        QCOMPARE(QSet<QString>(movies.begin(), movies.end()).size(), 105);
    }

    void resetCurrentField()
    {
        QList<FF7Text *> texts;
        QStringList hrc{"aaaa"};
        QList<QStringList> anims{{"aaab"}};
        // Data receives the addresses of local lists here, and they must be gone before the lists
        // leave scope. The group script names are held by value and have to be emptied instead.
        Data::currentTexts = &texts;
        Data::currentHrcNames = &hrc;
        Data::currentAnimNames = &anims;
        Data::currentGrpScriptNames = QStringList{"dir", "cloud"};
        Data::currentModelID = 3;
        Data::resetCurrentField();
        QVERIFY(Data::currentTexts == nullptr);
        QVERIFY(Data::currentHrcNames == nullptr);
        QVERIFY(Data::currentAnimNames == nullptr);
        QVERIFY(Data::currentGrpScriptNames.isEmpty());
        QCOMPARE(Data::currentModelID, -1);
    }

    // A field going away clears only the publications that point into it.
    void forgetOnlyOwnLists()
    {
        // All the lists are empty, and so equal in content. The forget functions can tell them
        // apart by address alone.
        QList<FF7Text *> shown, other;
        QStringList hrc, otherHrc;
        QList<QStringList> anims, otherAnims;
        Data::currentTexts = &shown;
        Data::currentHrcNames = &hrc;
        Data::currentAnimNames = &anims;

        Data::forgetCurrentTexts(&other);
        Data::forgetCurrentModels(&otherHrc, &otherAnims);
        QVERIFY(Data::currentTexts == &shown);
        QVERIFY(Data::currentHrcNames == &hrc);
        QVERIFY(Data::currentAnimNames == &anims);

        Data::forgetCurrentTexts(&shown);
        Data::forgetCurrentModels(&hrc, &anims);
        QVERIFY(Data::currentTexts == nullptr);
        QVERIFY(Data::currentHrcNames == nullptr);
        QVERIFY(Data::currentAnimNames == nullptr);
    }

    void builtInFieldNames()
    {
        const QStringList &names = Data::builtInFieldNames();
        // Ids run from 0 to 786. The set comparison below rules out a repeated name, which would
        // make a search by name ambiguous.
        QCOMPARE(names.size(), 787);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 787);
        static const QRegularExpression shape("^[a-z0-9_]{1,8}$");
        for (const QString &name : names)
            QVERIFY2(shape.match(name).hasMatch(), qPrintable(name));
        QCOMPARE(names.at(0), QString("dummy"));
        QCOMPARE(names.at(1), QString("wm0"));
        QCOMPARE(names.at(65), QString("startmap"));
        QCOMPARE(names.at(116), QString("md1stin"));
        QCOMPARE(names.at(259), QString("blin67_3"));
        QCOMPARE(names.at(786), QString("ztruck"));
    }

    void fillFieldNames_data()
    {
        QTest::addColumn<bool>("pc");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // The rows pair ids whose name depends on the platform, such as 88 with "qa" on PC and
        // "q_1" otherwise. Ids 0 and 786 cover both ends of the list.
        QTest::newRow("pc 88") << true << 88 << "qa";
        QTest::newRow("pc 92") << true << 92 << "qe";
        QTest::newRow("pc 153") << true << 153 << "min71";
        QTest::newRow("pc 164") << true << 164 << "sbwy4_1";
        QTest::newRow("pc 175") << true << 175 << "min51_2";
        QTest::newRow("pc 586") << true << 586 << "tower5";
        QTest::newRow("pc 735") << true << 735 << "sbwy4_22";
        QTest::newRow("pc 0") << true << 0 << "dummy";
        QTest::newRow("pc 786") << true << 786 << "ztruck";
        QTest::newRow("ps 88") << false << 88 << "q_1";
        QTest::newRow("ps 153") << false << 153 << "7min1";
        QTest::newRow("ps 164") << false << 164 << "4sbwy_1";
        QTest::newRow("ps 586") << false << 586 << "5tower";
        QTest::newRow("ps 735") << false << 735 << "4sbwy_22";
    }
    void fillFieldNames()
    {
        QFETCH(bool, pc);
        QFETCH(int, id);
        QFETCH(QString, name);
        // Leftover names must be replaced: appending would give 789 entries.
        Data::fieldNames = QStringList{"left", "over"};
        Data::fillFieldNames(pc);
        QCOMPARE(Data::fieldNames.size(), 787);
        QCOMPARE(Data::fieldNames.at(id), name);
    }

    // The PC list differs from the built-in one at exactly the 16 ids of the replacement table, and
    // every replaced entry held the name it replaces.
    void pcReplacements()
    {
        const auto &pc = Data::pcFieldNames();
        QCOMPARE(pc.size(), 16);
        Data::fillFieldNames(true);
        const QStringList &builtIn = Data::builtInFieldNames();
        int differing = 0;
        // The comparison adds 1 for each differing id. The total catches changes outside the
        // table, and the loop below catches a wrong id or name inside it.
        for (int i = 0; i < builtIn.size(); ++i)
            differing += Data::fieldNames.at(i) != builtIn.at(i);
        QCOMPARE(differing, 16);
        // Listed in the order of the replacement table, so index i refers to the same replacement
        // in both.
        const QStringList expectedOld{"q_1",     "q_2",     "q_3",     "q_4",     "q_5",     "7min1",
                                      "4sbwy_1", "4sbwy_2", "4sbwy_3", "4sbwy_4", "4sbwy_5", "4sbwy_6",
                                      "5min1_1", "5min1_2", "5tower",  "4sbwy_22"};
        for (int i = 0; i < pc.size(); ++i) {
            QCOMPARE(builtIn.at(pc.at(i).first), expectedOld.at(i));
            QCOMPARE(Data::fieldNames.at(pc.at(i).first), pc.at(i).second);
        }
    }

    void openMaplist()
    {
        Data::fieldNames = QStringList{"old"};
        // The 32 letters fill a slot without a terminator. Outer blanks are removed and inner runs
        // shrink to one space, while a name of blanks stays in the list as an empty string, so
        // that later ids do not shift.
        Data::openMaplist(maplist({"md1stin", QByteArray(32, 'a'), "  two   words \t", "   ", "nrthmk\0junk"}));
        QCOMPARE(Data::fieldNames, (QStringList{"md1stin", QString(32, 'a'), "two words", "", "nrthmk"}));
    }

    void openMaplistLatin1()
    {
        // Byte 0xE9 is é in Latin-1 but not a valid character by itself in UTF-8.
        Data::openMaplist(maplist({"caf\xe9"}));
        QCOMPARE(Data::fieldNames, QStringList{QString::fromUtf8("café")});
    }

    void openMaplistEmptyCount()
    {
        Data::fieldNames = QStringList{"old"};
        // A count of zero with nothing behind it is valid, so the old names are replaced by an
        // empty list. Refused data leaves them in place.
        Data::openMaplist(QByteArray(2, '\0'));
        QVERIFY(Data::fieldNames.isEmpty());
    }

    void openMaplistInvalid_data()
    {
        // Valid data is exactly 2 + 32 * count bytes long. Two names need 66 bytes, so 65 and 67
        // are both refused, and three bytes are one too many for a count of 0.
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray(1, '\0');
        QTest::newRow("three bytes") << QByteArray(3, '\0');
        QTest::newRow("one byte short") << maplist({"a", "b"}).chopped(1);
        QTest::newRow("one byte over") << maplist({"a", "b"}) + QByteArray(1, '\0');
        QByteArray huge = maplist({"a"});
        // The count now asks for 2 + 65535 * 32 = 2097122 bytes, while the data has 34.
        qToLittleEndian<quint16>(0xFFFF, huge.data());
        QTest::newRow("count too large") << huge;
    }
    void openMaplistInvalid()
    {
        QFETCH(QByteArray, data);
        // Two names that occur in no row show that refused data changes nothing, neither clearing
        // the list nor filling part of it.
        Data::fieldNames = QStringList{"kept", "as is"};
        Data::openMaplist(data);
        QCOMPARE(Data::fieldNames, (QStringList{"kept", "as is"}));
    }
};

QTEST_GUILESS_MAIN(tst_Data)
#include "tst_Data.moc"

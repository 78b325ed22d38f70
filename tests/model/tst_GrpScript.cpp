/*
 * Builds script groups from raw bytecode written as hex and checks how the group cuts those bytes
 * into scripts, names and classifies itself, and searches them. Two numberings meet here: a slot
 * is what toByteArray takes, a list index is what getScript takes. Slot 0 holds list indexes 0
 * (init) and 1 (main) joined together, and slot n from 1 up is list index n + 1. The group helper
 * fills all 32 slots, while tests about splitting or short groups call addScript themselves. The
 * groups are changed in place, so the order of the checks inside a test matters.
 */
#include "data/Data.h"
#include "model/GrpScript.h"
#include "model/Script.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped literal gives
// shorter bytes and no error. Many callers write one command per source line and let the compiler
// join the pieces.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A group whose init script holds `init`, main script `main`, and slots 1..31 the given bytes.
GrpScript *group(const QByteArray &init, const QByteArray &main = hex("00"), const QList<QByteArray> &rest = {})
{
    // The caller owns the returned group; the tests put it in a std::unique_ptr at once.
    auto *g = new GrpScript(QStringLiteral("grp"));
    // The first call with true cuts the joined bytes into two list entries. The cut falls where
    // the init script ends, so `init` has to finish with its own 00, or the start of `main` would
    // be taken into the init part.
    g->addScript(init + main, true);
    // Slots without bytes are added empty, so the group has 2 + 31 = 33 list entries however short
    // `rest` is. Slot i takes rest[i - 1].
    for (int i = 1; i < 32; ++i)
        g->addScript(i - 1 < rest.size() ? rest.at(i - 1) : QByteArray(), true);
    return g;
}

} // namespace

class tst_GrpScript : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs initTestCase once before the first test function, so the built-in lists are
    // filled for every test and data row below.
    void initTestCase() { Data::fillBuiltInLists(); }

    // A group made without a name comes complete: init and main hold one RET each, which slot 0
    // gives back as 0000, and slots 1 to 31 are empty. Slot 32 does not exist and reads as empty
    // bytes instead of failing.
    void defaultGroup()
    {
        GrpScript g;
        QCOMPARE(g.size(), 33);
        QCOMPARE(g.toByteArray(0), hex("0000"));
        for (int slot = 1; slot < 32; ++slot)
            QVERIFY(g.toByteArray(quint8(slot)).isEmpty());
        QVERIFY(g.toByteArray(32).isEmpty());
        QCOMPARE(g.getTypeID(), 0);
        QCOMPARE(g.getType(), QString());
        QCOMPARE(g.getTypeColor(), QColor(0, 0, 0));
        QCOMPARE(g.getScriptName(0), QString("S0 - Init"));
        QCOMPARE(g.getScriptName(1), QString("S0 - Main"));
        // An untyped group numbers its scripts by slot, one less than the list index: index 2 is
        // Script 1 and index 32 is Script 31.
        for (int id = 2; id < 33; ++id)
            QCOMPARE(g.getScriptName(quint8(id)), QStringLiteral("Script %1").arg(id - 1));
        QCOMPARE(g.getName(), QString());
        // getName gives the name as it is, even empty; getRealName puts a placeholder in place of
        // an empty one.
        QCOMPARE(g.getRealName(), QString("Sans nom"));
        g.setName(QStringLiteral("cloud"));
        QCOMPARE(g.getRealName(), QString("cloud"));
        // The valid list indexes are 0 to 32, so 33 is the first that gives a null pointer.
        QVERIFY(g.getScript(33) == nullptr);
        QCOMPARE(g.getScript(0)->toByteArray(), hex("00"));
        QCOMPARE(g.getScript(1)->toByteArray(), hex("00"));
    }

    // Covers how addScript fills the list. A group built with a name starts with no entries,
    // unlike the default one, and the first call decides whether slot 0 becomes two entries or
    // one.
    void splitting()
    {
        GrpScript empty(QStringLiteral("e"));
        QCOMPARE(empty.size(), 0);
        QVERIFY(empty.getScript(0) == nullptr);
        QCOMPARE(empty.getTypeID(), 0);
        // Even empty bytes make two entries on the first split, so that main keeps list index 1
        // and the following slots keep theirs.
        empty.addScript(QByteArray(), true);
        QCOMPARE(empty.size(), 2);
        QVERIFY(empty.getScript(0)->isEmpty());
        QVERIFY(empty.getScript(1)->isEmpty());
        QVERIFY(empty.toByteArray(0).isEmpty());
        // Only the first call splits.
        empty.addScript(hex("0000"), true);
        QCOMPARE(empty.size(), 3);
        QCOMPARE(empty.getScript(2)->size(), 2);

        GrpScript g(QStringLiteral("g"));
        // The init part does not end at the first 00. Command 14 takes six bytes, and its last
        // one, 02 at offset 5, is a jump to offset 7, past the RET at offset 6. The init script
        // therefore runs to the second RET and main starts at offset 8 with 5F.
        const QByteArray slot0 = hex("1400000000020000"
                                     "5F00");
        g.addScript(slot0, true);
        QCOMPARE(g.getScript(0)->toByteArray(), hex("1400000000020000"));
        QCOMPARE(g.getScript(1)->toByteArray(), hex("5F00"));
        QCOMPARE(g.toByteArray(0), slot0);

        // With false the same bytes stay in one entry, so slot 0 still reads back whole although
        // the list has no index 1.
        GrpScript copy(g.getRealName());
        copy.addScript(slot0, false);
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy.toByteArray(0), slot0); // no main part: the whole slot is the init
        QVERIFY(copy.toByteArray(1).isEmpty());

        GrpScript fresh(QStringLiteral("f"));
        // Without arguments the first call also makes the init and main pair, and the next one
        // adds a single entry.
        fresh.addScript();
        QCOMPARE(fresh.size(), 2);
        fresh.addScript();
        QCOMPARE(fresh.size(), 3);
    }

    // Slot 0 is init and main joined again. The third item of the list is slot 3 and therefore
    // list index 4, and the empty slot 2 before it must keep its place or the numbers after it
    // would shift.
    void slotBytes()
    {
        std::unique_ptr<GrpScript> g(group(hex("5F00"), hex("2400FF00"), {hex("00"), QByteArray(), hex("5F5F00")}));
        QCOMPARE(g->size(), 33);
        QCOMPARE(g->toByteArray(0), hex("5F00"
                                        "2400FF00"));
        QCOMPARE(g->toByteArray(1), hex("00"));
        QVERIFY(g->toByteArray(2).isEmpty());
        QCOMPARE(g->toByteArray(3), hex("5F5F00"));
        QCOMPARE(g->getScript(4)->toByteArray(), hex("5F5F00"));
    }

    void emptyInitKeepsTheMainPart()
    {
        // With its init part emptied, slot 0 still reads back as an init part and the same main part.
        GrpScript g;
        // Main becomes 5F00. It has to differ from a bare RET, or a main part lost on the way
        // could not be told from a kept one.
        QCOMPARE(g.getScript(1)->insertCommande(0, hex("5F")), Script::EditOk);
        QCOMPARE(g.getScript(0)->delCommande(0), Script::EditOk);
        // If slot 0 were written as just 5F00, the split on reading would take those bytes as the
        // init part and leave main empty. isVoid is asked of the reread init instead of isEmpty,
        // since that part may hold a lone RET.
        const QByteArray slot0 = g.toByteArray(0);
        GrpScript back(QStringLiteral("b"));
        back.addScript(slot0, true);
        QCOMPARE(back.getScript(1)->toByteArray(), hex("5F00"));
        QVERIFY(back.getScript(0)->isVoid());
    }

    // Each row gives an init and a main script with the type, label and colour expected of the
    // group. The types are 1 for a model, 2 for a line, 3 for an animation, 4 for a main group and
    // 0 for none of these.
    void classification_data()
    {
        QTest::addColumn<QByteArray>("init");
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // Opcode A0 makes the group a model, and its operand picks the label. Operand 255 gives
        // the general label, and a number without a name, such as 40, is shown as "40?".
        QTest::newRow("PC 5") << hex("A005"
                                     "00")
                              << hex("00") << 1 << "Youfie" << QColor(0, 102, 204);
        QTest::newRow("PC 255") << hex("A0FF"
                                       "00")
                                << hex("00") << 1 << "Objet 3D" << QColor(0, 102, 204);
        QTest::newRow("PC 40") << hex("A028"
                                      "00")
                               << hex("00") << 1 << "40?" << QColor(0, 102, 204);
        QTest::newRow("PC 254") << hex("A0FE"
                                       "00")
                                << hex("00") << 1 << "(Vide)" << QColor(0, 102, 204);
        // The script ends right after the opcode A0, so the operand is missing. It counts as 0 and
        // gives the label of character 0.
        QTest::newRow("cut PC reads 0") << hex("5FA0") << QByteArray() << 1 << "Clad" << QColor(0, 102, 204);
        // A1 alone makes a model without a known character, hence the general label. The LINE
        // after it no longer changes the type.
        QTest::newRow("CHAR then LINE") << hex("A101"
                                               "D0000000000000000000000000"
                                               "00")
                                        << hex("00") << 1 << "Objet 3D" << QColor(0, 102, 204);
        // A PC command after the CHAR leaves the type at 1 but supplies the label: operand 03.
        QTest::newRow("CHAR then PC") << hex("A101"
                                             "A003"
                                             "00")
                                      << hex("00") << 1 << "Aeris" << QColor(0, 102, 204);
        QTest::newRow("LINE") << hex("D0000000000000000000000000"
                                     "00")
                              << hex("00") << 2 << "Zone" << QColor(0, 204, 102);
        // The same PC command does nothing here, because the LINE before it has already settled
        // the type.
        QTest::newRow("LINE then PC") << hex("D0000000000000000000000000"
                                             "A003"
                                             "00")
                                      << hex("00") << 2 << "Zone" << QColor(0, 204, 102);
        QTest::newRow("BGON then MPNAM") << hex("E0000102"
                                                "4301"
                                                "00")
                                         << hex("00") << 3 << "Animation" << QColor(204, 102, 0);
        QTest::newRow("BGCLR") << hex("E40001"
                                      "00")
                               << hex("00") << 3 << "Animation" << QColor(204, 102, 0);
        QTest::newRow("BGPDH") << hex("2C0002000000"
                                      "00")
                               << hex("00") << 3 << "Animation" << QColor(204, 102, 0);
        // Holds the same two commands as the "BGON then MPNAM" row in the other order and gets
        // type 4 instead of 3: the first of them in the script decides.
        QTest::newRow("MPNAM then BGON") << hex("4301"
                                                "E0000102"
                                                "00")
                                         << hex("00") << 4 << "Main" << QColor(102, 0, 204);
        // Main holds commands that would give type 4 or 1 in the init part, yet the group stays
        // untyped, as only list index 0 is looked at.
        QTest::newRow("only in main") << hex("5F00")
                                      << hex("4301"
                                             "A005"
                                             "00")
                                      << 0 << "" << QColor(0, 0, 0);
        QTest::newRow("after the RET") << hex("00") << hex("00") << 0 << "" << QColor(0, 0, 0);
    }
    void classification()
    {
        QFETCH(QByteArray, init);
        QFETCH(QByteArray, main);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        GrpScript g(QStringLiteral("g"));
        // Both parts are added with false so that they reach list indexes 0 and 1 exactly as
        // written. A split would look for the end of the init script, which the cut PC row does
        // not have.
        g.addScript(init, false);
        g.addScript(main, false);
        QCOMPARE(g.getTypeID(), type);
        QCOMPARE(g.getType(), text);
        QCOMPARE(g.getTypeColor(), color);
        QCOMPARE(g.getTypeColor().alpha(), 255);
    }

    // The type has to follow edits made directly on the init script, which do not go through the
    // group. A type worked out once and kept would still say 0 after the insertion.
    void classificationFollowsEdits()
    {
        GrpScript g;
        QCOMPARE(g.getTypeID(), 0);
        QCOMPARE(g.getScript(0)->insertCommande(0, hex("A002")), Script::EditOk);
        QCOMPARE(g.getTypeID(), 1);
        QCOMPARE(g.getType(), QString("Tifa"));
        QCOMPARE(g.getScript(0)->setCommande(0, hex("D0000000000000000000000000")), Script::EditOk);
        QCOMPARE(g.getTypeID(), 2);
    }

    // The type found in the init script also picks the script names: a model and a line name some
    // of their slots by what triggers them, and the rest fall back to "Script n".
    void scriptNames_data()
    {
        QTest::addColumn<QByteArray>("init");
        QTest::addColumn<QStringList>("names"); // list indexes 0 to 8
        QTest::newRow("model") << hex("A0FF00")
                               << QStringList{"S0 - Init", "S0 - Main", "S1 - Parler", "S2 - Toucher", "Script 3",
                                              "Script 4",  "Script 5",  "Script 6",    "Script 7"};
        QTest::newRow("line") << hex("D000000000000000000000000000")
                              << QStringList{"S0 - Init",  "S0 - Main",     "S1 - [OK]",   "S2 - Bouger", "S3 - Bouger",
                                             "S4 - Aller", "S5 - Aller 1x", "S6 - Partir", "Script 7"};
        QTest::newRow("main") << hex("430100")
                              << QStringList{"S0 - Init", "S0 - Main", "Script 1", "Script 2", "Script 3",
                                             "Script 4",  "Script 5",  "Script 6", "Script 7"};
    }
    void scriptNames()
    {
        QFETCH(QByteArray, init);
        QFETCH(QStringList, names);
        std::unique_ptr<GrpScript> g(group(init));
        for (int id = 0; id < names.size(); ++id)
            QCOMPARE(g->getScriptName(quint8(id)), names.at(id));
        // The name is worked out from the number alone, so even list index 255, far beyond the 33
        // entries, gets one.
        QCOMPARE(g->getScriptName(32), QString("Script 31"));
        QCOMPARE(g->getScriptName(255), QString("Script 254"));
    }

    void bgParams()
    {
        // BGON with literal operands: parameter 3, states 1 and 2; state 9 gives no bit; a BGON with a
        // variable operand or in the main script counts for nothing.
        std::unique_ptr<GrpScript> g(group(hex("E0000301"
                                               "E0000302"
                                               "E0000709"
                                               "E0100405"
                                               "00"),
                                           hex("E0000506"
                                               "00")));
        QHash<quint8, quint8> states;
        // Bit 4 is set beforehand to show that getBgParams adds to what the caller passes. States
        // 1 and 2 add 1 << 1 and 1 << 2, so 0x10 becomes 0x10 | 0x02 | 0x04 = 0x16.
        states[3] = 0x10;
        g->getBgParams(states);
        QCOMPARE(states.value(3), quint8(0x16));
        // State 9 does not fit the eight bits, but the parameter itself is still entered, with the
        // value 0. Parameters 4 and 5 get no entry at all.
        QVERIFY(states.contains(7));
        QCOMPARE(states.value(7), quint8(0));
        QVERIFY(!states.contains(4));
        QVERIFY(!states.contains(5));
        QCOMPARE(states.size(), 2);

        // A group without scripts leaves the hash as it was.
        GrpScript none(QStringLiteral("n"));
        none.getBgParams(states);
        QCOMPARE(states.size(), 2);
    }

    void bgMove()
    {
        // Layer 2 depth, layer 3 depth then overwritten, layer 1 ignored; scrolls of layers 2 and 3;
        // a variable operand is ignored.
        std::unique_ptr<GrpScript> g(group(hex("2C00021027"
                                               "00"),
                                           hex("2C0003FFFF"
                                               "2C00010500"
                                               "00"),
                                           {hex("2C00036400"
                                                "2D0002FEFF0300"
                                                "2D000307000800"
                                                "2C10020900"
                                                "2D00040100020000")}));
        // Index 0 stands for layer 2 and index 1 for layer 3. The value -7 occurs in none of the
        // commands, so an element that still holds it was not written.
        qint16 z[2] = {-7, -7}, x[2] = {-7, -7}, y[2] = {-7, -7};
        g->getBgMove(z);
        // The operand bytes 10 27 are little-endian: 0x2710 = 10000. The later command 2C10020900
        // would have made it 9 if its variable operand were read as a number.
        QCOMPARE(z[0], qint16(10000));
        // Main sets layer 3 to FFFF, which is -1, and slot 1 then sets it to 0x0064 = 100. Scripts
        // are read in list order and the last literal value stays.
        QCOMPARE(z[1], qint16(100));
        QCOMPARE(x[0], qint16(-7));
        g->getBgMove(z, x, y);
        // FEFF is 0xFFFE, read as signed: -2. The scroll of layer 4 at the end of the slot has no
        // element in the arrays and must not write past them.
        QCOMPARE(x[0], qint16(-2));
        QCOMPARE(y[0], qint16(3));
        QCOMPARE(x[1], qint16(7));
        QCOMPARE(y[1], qint16(8));

        // The single entry of this group sets a depth for layer 2, yet the array keeps both of its
        // values.
        qint16 untouched[2] = {5, 6};
        GrpScript one(QStringLiteral("o"));
        one.addScript(hex("2C00021027"), false);
        one.getBgMove(untouched);
        QCOMPARE(untouched[0], qint16(5));
        QCOMPARE(untouched[1], qint16(6));
    }

    // The searches take the start position in script and opcode and return the hit in the same two
    // variables. In E2 the low five bits are the script, 0xE2 & 0x1F = 2, and the upper three the
    // priority 7, which the search does not ask for.
    void searches()
    {
        // REQ of group 3 script 2 in list index 0 (opcode 1) and in list index 4 (opcode 0).
        std::unique_ptr<GrpScript> g(group(hex("5F"
                                               "0103E2"
                                               "00"),
                                           hex("00"),
                                           {QByteArray(), hex("4301"),
                                            hex("0103E2"
                                                "00")}));
        // A script number below 0 is accepted and the search starts at the first script.
        int script = -5, opcode = 0;
        QVERIFY(g->searchExec(3, 2, script, opcode));
        QCOMPARE(script, 0);
        QCOMPARE(opcode, 1);
        // The hit itself is where the next search would start, so the caller must step over it or
        // find it again.
        ++opcode;
        QVERIFY(g->searchExec(3, 2, script, opcode));
        QCOMPARE(script, 4);
        QCOMPARE(opcode, 0);
        ++opcode;
        QVERIFY(!g->searchExec(3, 2, script, opcode));
        // A forward search that finds nothing leaves script at the size of the list, one past the
        // last index.
        QCOMPARE(script, 33);

        // Both start values are far too high here; the backward search begins at the last command
        // instead of failing.
        script = 99;
        opcode = 500;
        QVERIFY(g->searchExecP(3, 2, script, opcode));
        QCOMPARE(script, 4);
        QCOMPARE(opcode, 0);
        // Opcode goes from 0 to -1, which sends the backward search into the scripts before this
        // one, each from its last command.
        --opcode;
        QVERIFY(g->searchExecP(3, 2, script, opcode));
        QCOMPARE(script, 0);
        QCOMPARE(opcode, 1);
        --opcode;
        QVERIFY(!g->searchExecP(3, 2, script, opcode));
        // A backward search without a hit ends at -1, the counterpart of 33 for the forward one.
        QCOMPARE(script, -1);

        script = 0;
        opcode = 0;
        QVERIFY(g->searchOpcode(0x43, script, opcode));
        QCOMPARE(script, 3);
        script = 32;
        opcode = 0;
        QVERIFY(g->searchOpcodeP(0x5F, script, opcode));
        QCOMPARE(script, 0);
        QCOMPARE(opcode, 0);

        // Command 80 has the bank byte 10, the target address C8 = 200 and the value 07. The upper
        // half of the bank byte is the target's bank 1; the lower half, 0, makes the 07 a literal.
        std::unique_ptr<GrpScript> vars(group(hex("00"), hex("8010C807"
                                                             "00")));
        script = 0;
        opcode = 0;
        QVERIFY(vars->searchVar(1, 200, 7, script, opcode));
        QCOMPARE(script, 1);
        script = 20;
        opcode = 0;
        // The value 0x10000 lies above any 16-bit value and still finds the command that writes 7,
        // so it stands for any value.
        QVERIFY(vars->searchVarP(1, 200, 0x10000, script, opcode));
        QCOMPARE(script, 1);
        QCOMPARE(opcode, 0);
        // Each number is address * 16 + bank: 200 * 16 + 1 = 3201 for the target. The literal 7 is
        // listed too, as bank 0: 7 * 16 + 0 = 112.
        QCOMPARE(vars->searchAllVars(), (QList<int>{3201, 112}));

        script = 0;
        opcode = 0;
        QVERIFY(!vars->searchText(QRegularExpression("x"), script, opcode));
        script = 40;
        QVERIFY(!vars->searchTextP(QRegularExpression("x"), script, opcode));
    }

    // The group passes these calls on to its scripts, so the commands are spread over init, main
    // and slot 1 to show that each is reached: texts 6, 2 and 7 in that order, and tutorial 3 in
    // slot 1.
    void forwarding()
    {
        std::unique_ptr<GrpScript> g(group(hex("4306"
                                               "00"),
                                           hex("400102"
                                               "00"),
                                           {hex("2103"
                                                "400107")}));
        QSet<quint8> texts, tuts;
        g->listUsedTexts(texts);
        g->listUsedTuts(tuts);
        QCOMPARE(texts, (QSet<quint8>{2, 6, 7}));
        QCOMPARE(tuts, QSet<quint8>{3});
        // Only numbers above the first argument move. Text 2 stays while 6 and 7 become 7 and 8,
        // and tutorial 3 stays because it is equal to the limit.
        g->shiftTextIds(2, 1);
        g->shiftTutIds(3, 1);
        // The list calls add to the sets they are given, so the old numbers have to go first.
        texts.clear();
        tuts.clear();
        g->listUsedTexts(texts);
        g->listUsedTuts(tuts);
        QCOMPARE(texts, (QSet<quint8>{2, 7, 8}));
        QCOMPARE(tuts, QSet<quint8>{3});
        QMultiMap<quint8, TextWindow> windows;
        QMultiMap<quint8, quint8> textWindows;
        g->listWindows(windows, textWindows);
        // The two commands 40 each open a text in a window; the map name command 43 uses text 6
        // without one.
        QCOMPARE(textWindows.size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_GrpScript)
#include "tst_GrpScript.moc"

#include "model/Script.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// An opcode of exactly `size` bytes that is no jump: WCLS (2), WAIT (3), or a KAWAI, which states its
// own length.
QByteArray filler(int size, char fill = 0)
{
    if (size == 1)
        return hex("5F");
    if (size == 2)
        return QByteArray(1, '\x2E') + fill;
    if (size == 3)
        return QByteArray(1, '\x24') + QByteArray(2, fill);
    return QByteArray(1, '\x28') + char(size) + QByteArray(size - 2, fill);
}

QList<QByteArray> commandBytes(const Script &script)
{
    QList<QByteArray> list;
    for (int i = 0; i < script.size(); ++i)
        list.append(script.getCommande(quint16(i))->toByteArray());
    return list;
}

QList<int> sizes(const Script &script)
{
    QList<int> list;
    for (int i = 0; i < script.size(); ++i)
        list.append(script.getCommande(quint16(i))->size());
    return list;
}

QByteArray join(const QList<QByteArray> &parts)
{
    QByteArray bytes;
    for (const QByteArray &p : parts)
        bytes.append(p);
    return bytes;
}

// Where a jump lands, counted in bytes from the start of its script; false for no jump.
bool jumpTarget(const QByteArray &bytes, int pos, int &target)
{
    Commande::JumpForm form;
    if (bytes.isEmpty() || !Commande::jumpForm(quint8(bytes.at(0)), form) || bytes.size() < 1 + form.field + form.width)
        return false;
    int value = quint8(bytes.at(1 + form.field));
    if (form.width == 2)
        value |= quint8(bytes.at(2 + form.field)) << 8;
    target = form.backward ? pos - value : pos + form.base + value;
    return true;
}

// The opcode index each jump of the script lands on (-1: no jump, size(): the end, -2: inside an opcode).
QList<int> landings(const Script &script)
{
    QList<int> starts;
    int pos = 0;
    for (int i = 0; i < script.size(); ++i) {
        starts.append(pos);
        pos += script.getCommande(quint16(i))->size();
    }
    starts.append(pos);
    QList<int> list;
    for (int i = 0; i < script.size(); ++i) {
        int target;
        if (!jumpTarget(script.getCommande(quint16(i))->toByteArray(), starts.at(i), target))
            list.append(-1);
        else
            list.append(starts.contains(target) ? int(starts.indexOf(target)) : -2);
    }
    return list;
}

} // namespace

class tst_Script : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("empty") << QByteArray() << QList<int>{};
        QTest::newRow("RET") << hex("00") << QList<int>{1};
        QTest::newRow("SPECIAL with two more") << hex("0FF8010200") << QList<int>{4, 1};
        QTest::newRow("SPECIAL with one more") << hex("0FF50100") << QList<int>{3, 1};
        QTest::newRow("SPECIAL plain") << hex("0FFE00") << QList<int>{2, 1};
        QTest::newRow("KAWAI") << hex("28050001020000") << QList<int>{5, 1, 1};
        QTest::newRow("KAWAI length 0") << hex("28000000") << QList<int>{2, 1, 1};
        QTest::newRow("KAWAI length 1") << hex("28015F00") << QList<int>{1, 3};
        QTest::newRow("KAWAI at the end") << hex("0028") << QList<int>{1, 1};
        QTest::newRow("cut IFUB") << hex("140102") << QList<int>{3};
        QTest::newRow("cut SPECIAL") << hex("000F") << QList<int>{1, 1};
        QTest::newRow("undefined opcodes are one byte") << hex("0C0D1A1B1C1D1E1F44464C4EBE") << QList<int>(13, 1);
        QTest::newRow("SPLIT and RET") << hex("09"
                                              "0000000000000000000000000000"
                                              "00")
                                       << QList<int>{15, 1};
        QTest::newRow("cut KAWAI") << hex("2809010203") << QList<int>{5};
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, sizes);
        Script script(bytes);
        QCOMPARE(::sizes(script), sizes);
        QCOMPARE(script.toByteArray(), bytes);
        QCOMPARE(script.isEmpty(), sizes.isEmpty());
        int pos = 0;
        for (int i = 0; i < script.size(); ++i) {
            QCOMPARE(int(script.getCommande(quint16(i))->getPos()), pos);
            QCOMPARE(script.posOfCommande(i), pos);
            pos += sizes.at(i);
        }
        QCOMPARE(script.posOfCommande(script.size() + 3), int(bytes.size()));
        QVERIFY(script.getCommande(quint16(script.size())) == nullptr);
    }

    void lengthTable()
    {
        // Every opcode parses to its own length and reads back whole.
        for (int op = 0; op < 256; ++op) {
            const int length = Script::commandLength(QByteArray(1, char(op)));
            QVERIFY2(length >= 1 && length <= 16, qPrintable(QString::number(op, 16)));
            QByteArray bytes(1, char(op));
            if (op == 0x28)
                bytes = hex("2806");
            bytes.resize(Script::commandLength(bytes), '\x01');
            if (op == 0x0F)
                bytes = hex("0FFD0102");
            Script script(bytes + hex("00"));
            QCOMPARE(script.size(), 2);
            QCOMPARE(script.toByteArray(), bytes + hex("00"));
        }
        QCOMPARE(Script::commandLength(hex("09")), 15);
        QCOMPARE(Script::commandLength(hex("D3")), 16);
        QCOMPARE(Script::commandLength(hex("F2")), 14);
    }

    void initLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("RET RET") << hex("0000") << 1;
        QTest::newRow("RETTO RET") << hex("070100") << 2;
        QTest::newRow("IFUB skips the RET") << hex("1400000000020000") << 8;
        QTest::newRow("IFUB lands on the RET") << hex("1400000000010000") << 7;
        QTest::newRow("JMPFL") << hex("110300000000") << 5;
        QTest::newRow("no RET") << hex("5F5F5F") << 3;
        QTest::newRow("jump past the end") << hex("10FF00") << 3;
        QTest::newRow("JMPB is stepped over") << hex("120000") << 3;
        QTest::newRow("IFKEY is stepped over") << hex("30000009"
                                                      "00"
                                                      "00")
                                               << 5;
        QTest::newRow("KAWAI length 0 advances") << hex("2800000000") << 3;
        QTest::newRow("cut last opcode") << hex("5F24") << 2;
    }
    void initLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QCOMPARE(Script::initLength(bytes), length);
    }

    void isVoid()
    {
        QVERIFY(Script().isVoid());
        QVERIFY(Script(hex("1000"
                           "1200"
                           "00"))
                    .isVoid());
        QVERIFY(!Script(hex("5F00")).isVoid());
    }

    // A JMPF with value v before a 10-byte insertion between it and its target.
    void forwardPromotion_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("jump");
        QTest::newRow("fits") << 240 << hex("10FA");
        QTest::newRow("long form") << 250 << hex("110501");
    }
    void forwardPromotion()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, jump);
        // JMPF, then enough bytes that the target is `value` bytes after the jump field, then RET.
        QList<QByteArray> parts{QByteArray(1, '\x10') + char(value), filler(value - 1), hex("00")};
        Script script(join(parts));
        QCOMPARE(script.size(), 3);
        QCOMPARE(script.insertCommande(1, filler(10)), Script::EditOk);
        QCOMPARE(script.getCommande(0)->toByteArray(), jump);
        // The promoted jump grew by one byte and still lands on the RET.
        QCOMPARE(landings(script), (QList<int>{3, -1, -1, -1}));
    }

    void promotionMovesOtherJumps()
    {
        // IFUB at 0 -> JMPB at 257; JMPF at 6 -> RET at 256; JMPB at 257 -> JMPF. Inserting 10 bytes
        // inside all three makes each one long, and each must count the bytes the others grew by.
        Script script(join({hex("1400000000FC"), hex("10F9"), filler(248), hex("00"), hex("12FB")}));
        QCOMPARE(landings(script), (QList<int>{4, 3, -1, -1, 1}));
        QCOMPARE(script.insertCommande(2, filler(10)), Script::EditOk);
        QCOMPARE(script.getCommande(0)->getOpcode(), quint8(0x15));
        QCOMPARE(script.getCommande(1)->getOpcode(), quint8(0x11));
        QCOMPARE(script.getCommande(5)->getOpcode(), quint8(0x13));
        QCOMPARE(landings(script), (QList<int>{5, 4, -1, -1, -1, 1}));
    }

    void promotionCascade()
    {
        // The IFUB still fits after the insertion, but the JMPF inside its block does not; the byte
        // the JMPF grows by pushes the IFUB to 256, so it grows too.
        Script script(join({hex("1400000000F9"), hex("10FA"), filler(246), hex("00"), filler(2), hex("00")}));
        QCOMPARE(landings(script), (QList<int>{3, 5, -1, -1, -1, -1}));
        QCOMPARE(script.insertCommande(2, filler(6)), Script::EditOk);
        QCOMPARE(script.getCommande(0)->toByteArray(), hex("15000000000101"));
        QCOMPARE(script.getCommande(1)->toByteArray(), hex("110101"));
        QCOMPARE(landings(script), (QList<int>{4, 6, -1, -1, -1, -1, -1}));
        QCOMPARE(commandBytes(Script(script.toByteArray())), commandBytes(script));
    }

    void noLongFormRefused()
    {
        // An IFKEY (no long form) with value 100 around a 200-byte insertion.
        const QByteArray bytes = join({hex("30000064"), filler(99), hex("00")});
        Script script(bytes);
        QCOMPARE(script.insertCommande(1, filler(200)), Script::EditJumpOutOfRange);
        QCOMPARE(script.toByteArray(), bytes);
        QCOMPARE(script.size(), 3);
    }

    void longFormOverflowRefused()
    {
        // A JMPFL already near its limit cannot take more.
        const QByteArray bytes = join({hex("11F0FF"), filler(255), hex("00")});
        Script script(bytes);
        QCOMPARE(script.insertCommande(1, filler(20)), Script::EditJumpOutOfRange);
        QCOMPARE(script.toByteArray(), bytes);
        // A JMPF lands on the JMPB after it, which lands on the JMPF: once swapped, the JMPF would
        // have to jump backwards.
        const QByteArray pair = join({hex("1001"), hex("1202")});
        Script back(pair);
        QCOMPARE(landings(back), (QList<int>{1, 0}));
        Script::EditResult result;
        QVERIFY(!back.moveCommande(0, true, &result));
        QCOMPARE(result, Script::EditJumpOutOfRange);
        QCOMPARE(back.toByteArray(), pair);
    }

    void sizeLimits()
    {
        Script script(hex("5F00"));
        QByteArray tooLong = QByteArray(1, '\x28') + QByteArray(255, 0);
        QCOMPARE(script.insertCommande(1, tooLong), Script::EditCommandTooLong);
        QCOMPARE(script.setCommande(0, tooLong), Script::EditCommandTooLong);
        auto *c = new Commande(tooLong, 0);
        QCOMPARE(script.insertCommande(quint16(0), c), Script::EditCommandTooLong);
        delete c; // still ours after a refusal
        QCOMPARE(script.toByteArray(), hex("5F00"));

        // A script grows to 65,535 bytes and no further.
        Script big;
        QList<QByteArray> run(257, filler(255));
        QCOMPARE(big.insertCommandes(0, run), Script::EditOk);
        QCOMPARE(big.toByteArray().size(), 257 * 255);
        QCOMPARE(big.insertCommande(0, filler(1)), Script::EditScriptTooLong);
        QCOMPARE(big.insertCommandes(0, {filler(200), filler(200)}), Script::EditScriptTooLong);
        QCOMPARE(big.setCommande(3, filler(2)), Script::EditOk);
        QCOMPARE(big.size(), 257);
    }

    void badLengthRefused()
    {
        Script script(hex("5F00"));
        // A cut IFUB would swallow the opcodes after it when the script is read back.
        QCOMPARE(script.insertCommande(0, hex("1401")), Script::EditBadLength);
        QCOMPARE(script.insertCommande(0, hex("5F5F")), Script::EditBadLength);
        QCOMPARE(script.setCommande(0, hex("80")), Script::EditBadLength);
        QCOMPARE(script.insertCommande(0, hex("2800"
                                              "0102")),
                 Script::EditBadLength);
        QCOMPARE(script.toByteArray(), hex("5F00"));
        // At the end a cut opcode reads back the same, as a parsed script's last one does.
        QCOMPARE(script.insertCommande(2, hex("1401")), Script::EditOk);
        QCOMPARE(script.insertCommande(3, hex("00")), Script::EditBadLength);
        QCOMPARE(script.moveCommande(2, false), false);
        QCOMPARE(script.delCommande(2), Script::EditOk);
        // Empty bytes are a RET.
        QCOMPARE(script.insertCommande(0, QByteArray()), Script::EditOk);
        QCOMPARE(script.toByteArray(), hex("005F00"));
    }

    // A (2 bytes), B (2 bytes), then a JMPB back to A.
    void backwardJump_data()
    {
        QTest::addColumn<int>("insertAt"); // -1: delete B instead
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lands");
        QTest::newRow("insert before B") << 1 << 7 << 0;
        QTest::newRow("insert before the JMPB") << 2 << 7 << 0;
        QTest::newRow("insert at the target") << 0 << 7 << 0; // the loop now starts at the new opcode
        QTest::newRow("insert after the JMPB") << 3 << 4 << 0;
        QTest::newRow("delete B") << -1 << 2 << 0;
    }
    void backwardJump()
    {
        QFETCH(int, insertAt);
        QFETCH(int, value);
        QFETCH(int, lands);
        Script script(join({filler(2, 'A'), filler(2, 'B'), hex("1204")}));
        if (insertAt >= 0)
            QCOMPARE(script.insertCommande(insertAt, filler(3)), Script::EditOk);
        else
            QCOMPARE(script.delCommande(1), Script::EditOk);
        const int jmpb = insertAt < 0 ? 1 : insertAt <= 2 ? 3 : 2;
        QCOMPARE(int(quint8(script.getCommande(quint16(jmpb))->getParams().at(0))), value);
        QCOMPARE(landings(script).at(jmpb), lands);
    }

    void editPointRules()
    {
        // A forward jump to the insertion point lands on the inserted opcode; after a removal it
        // lands on the opcode that followed; a replaced opcode keeps its jumps.
        Script script(join({hex("1003"), filler(2, 'A'), filler(2, 'B'), hex("00")}));
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.insertCommande(2, filler(5)), Script::EditOk);
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.getCommande(2)->size(), 5);
        QCOMPARE(script.delCommande(2), Script::EditOk);
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.getCommande(2)->toByteArray(), filler(2, 'B'));
        Commande *b = script.getCommande(2);
        QCOMPARE(script.setCommande(2, filler(9)), Script::EditOk);
        QCOMPARE(script.getCommande(2), b); // the same object
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.setCommande(1, filler(30)), Script::EditOk);
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.setCommande(1, filler(1)), Script::EditOk);
        QCOMPARE(landings(script).at(0), 2);
        QCOMPARE(script.toByteArray(), join({hex("1002"), filler(1), filler(9), hex("00")}));
    }

    void removeReturnsTheOpcode()
    {
        Script script(join({hex("1003"), filler(2, 'A'), filler(3), hex("00")}));
        Commande *a = script.getCommande(1);
        Script::EditResult result = Script::EditBadIndex;
        std::unique_ptr<Commande> removed(script.removeCommande(1, &result));
        QCOMPARE(result, Script::EditOk);
        QCOMPARE(removed.get(), a);
        QCOMPARE(script.toByteArray(), join({hex("1001"), filler(3), hex("00")}));
        QVERIFY(script.removeCommande(7, &result) == nullptr);
        QCOMPARE(result, Script::EditBadIndex);
        QCOMPARE(script.setCommande(3, hex("00")), Script::EditBadIndex);
        QCOMPARE(script.setCommande(-1, hex("00")), Script::EditBadIndex);
    }

    void insertTakesOwnership()
    {
        Script script(hex("00"));
        auto *c = new Commande(filler(3), 0);
        QCOMPARE(script.insertCommande(quint16(0), c), Script::EditOk);
        QCOMPARE(script.getCommande(0), c);
        // Past the end appends, as does a negative index taken on 16 bits.
        QCOMPARE(script.insertCommande(500, hex("5F")), Script::EditOk);
        QCOMPARE(script.insertCommande(-1, hex("5F")), Script::EditOk);
        QCOMPARE(script.toByteArray(), filler(3) + hex("005F5F"));
    }

    void moveLimits()
    {
        const QByteArray bytes = join({filler(2), filler(3), hex("00")});
        Script script(bytes);
        QVERIFY(!script.moveCommande(0, false));
        QVERIFY(!script.moveCommande(2, true));
        QVERIFY(!script.moveCommande(3, true));
        QVERIFY(!script.moveCommande(-1, true));
        QCOMPARE(script.toByteArray(), bytes);
        Commande *first = script.getCommande(0);
        QVERIFY(script.moveCommande(0, true));
        QCOMPARE(script.getCommande(1), first);
        QCOMPARE(script.toByteArray(), join({filler(3), filler(2), hex("00")}));
    }

    // JMPF, A (2 bytes), B (3 bytes), C, RET: moving A or B in either direction.
    void moveKeepsTargets_data()
    {
        QTest::addColumn<int>("target"); // index of the opcode the JMPF lands on
        QTest::addColumn<int>("index");  // opcode moved
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("expected"); // index the JMPF lands on afterwards
        QTest::addColumn<int>("value");
        // The jump skips both: swapping them keeps its value.
        QTest::newRow("skip both, A down") << 3 << 1 << true << 3 << 6;
        QTest::newRow("skip both, B up") << 3 << 2 << false << 3 << 6;
        // The jump lands on B: B follows the move, the jump follows B.
        QTest::newRow("on B, B up") << 2 << 2 << false << 1 << 1;
        QTest::newRow("on B, A down") << 2 << 1 << true << 1 << 1;
        // The jump lands on A.
        QTest::newRow("on A, A down") << 1 << 1 << true << 2 << 4;
        QTest::newRow("on A, B up") << 1 << 2 << false << 2 << 4;
        // The jump lands on C, which moves up past B.
        QTest::newRow("on C, C up") << 3 << 3 << false << 2 << 3;
        // The jump lands on the RET, past the pair moved.
        QTest::newRow("on RET, C up") << 4 << 3 << false << 4 << 7;
    }
    void moveKeepsTargets()
    {
        QFETCH(int, target);
        QFETCH(int, index);
        QFETCH(bool, down);
        QFETCH(int, expected);
        QFETCH(int, value);
        const QList<QByteArray> parts{QByteArray(), filler(2, 'A'), filler(3, 'B'), filler(1), hex("00")};
        int v = 1;
        for (int i = 1; i < target; ++i)
            v += parts.at(i).size();
        Script script(join({QByteArray(1, '\x10') + char(v), parts.at(1), parts.at(2), parts.at(3), parts.at(4)}));
        QCOMPARE(landings(script).at(0), target);
        Commande *moved = script.getCommande(quint16(index));
        QVERIFY(script.moveCommande(index, down));
        QCOMPARE(script.getCommande(quint16(down ? index + 1 : index - 1)), moved);
        QCOMPARE(landings(script).at(0), expected);
        QCOMPARE(int(quint8(script.getCommande(0)->getParams().at(0))), value);
    }

    void movedJumpsAdjust_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("down");
        QTest::newRow("forward jump down past an opcode")
            << QList<QByteArray>{hex("1004"), filler(3), filler(1), hex("00")} << 0 << true;
        QTest::newRow("forward jump up") << QList<QByteArray>{filler(3), hex("1001"), filler(1), hex("00")} << 1
                                         << false;
        QTest::newRow("backward jump down")
            << QList<QByteArray>{filler(2), hex("1202"), filler(5), hex("00")} << 1 << true;
        QTest::newRow("backward jump up")
            << QList<QByteArray>{filler(2), filler(5), hex("1207"), hex("00")} << 2 << false;
        QTest::newRow("IFUB over its own target")
            << QList<QByteArray>{hex("140000000005"), filler(4), filler(2), hex("00")} << 2 << false;
        QTest::newRow("two jumps swapped")
            << QList<QByteArray>{hex("1003"), hex("1001"), filler(1), hex("00")} << 0 << true;
        QTest::newRow("JMPB onto itself") << QList<QByteArray>{filler(4), hex("1200"), hex("00")} << 1 << false;
    }
    void movedJumpsAdjust()
    {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(int, index);
        QFETCH(bool, down);
        Script script(join(parts));
        // Landings as opcode objects, so that they can be followed through the move.
        QList<Commande *> objects;
        for (int i = 0; i < script.size(); ++i)
            objects.append(script.getCommande(quint16(i)));
        QList<Commande *> targets;
        for (int t : landings(script))
            targets.append(t >= 0 && t < objects.size() ? objects.at(t) : nullptr);
        QVERIFY(script.moveCommande(index, down));
        const QList<int> after = landings(script);
        for (int i = 0; i < objects.size(); ++i) {
            const int now = int(QList<Commande *>([&] {
                                    QList<Commande *> l;
                                    for (int k = 0; k < script.size(); ++k)
                                        l.append(script.getCommande(quint16(k)));
                                    return l;
                                }())
                                    .indexOf(objects.at(i)));
            if (targets.at(i) != nullptr)
                QCOMPARE(script.getCommande(quint16(after.at(now))), targets.at(i));
        }
    }

    void spliceRuns()
    {
        // A JMPF over the insertion point, a JMPB back over it, and a run with its own jump.
        Script script(join({hex("1005"), filler(2, 'A'), filler(2, 'B'), hex("00"), hex("1205")}));
        QCOMPARE(landings(script), (QList<int>{3, -1, -1, -1, 1}));
        const QList<QByteArray> run{hex("1001"), filler(1), filler(4)};
        QCOMPARE(script.insertCommandes(2, run), Script::EditOk);
        QCOMPARE(script.size(), 8);
        // The run's own jump keeps its value (it lands inside the run), the others shift once by 7.
        QCOMPARE(script.getCommande(2)->toByteArray(), hex("1001"));
        QCOMPARE(landings(script), (QList<int>{6, -1, 3, -1, -1, -1, -1, 1}));

        Script::EditResult result = Script::EditBadIndex;
        QList<Commande *> removed = script.removeCommandes(2, 3, &result);
        QCOMPARE(result, Script::EditOk);
        QCOMPARE(removed.size(), 3);
        QByteArray runBytes;
        for (Commande *c : removed)
            runBytes.append(c->toByteArray());
        qDeleteAll(removed);
        QCOMPARE(runBytes, join(run));
        QCOMPARE(script.toByteArray(), join({hex("1005"), filler(2, 'A'), filler(2, 'B'), hex("00"), hex("1205")}));

        // Removing a run that a jump lands in: the jump lands on what follows the run.
        QCOMPARE(script.delCommandes(1, 2), Script::EditOk);
        QCOMPARE(landings(script), (QList<int>{1, -1, 1}));
        QVERIFY(script.removeCommandes(1, 5, &result).isEmpty());
        QCOMPARE(result, Script::EditBadIndex);
        QCOMPARE(script.insertCommandes(-1, {hex("00")}), Script::EditBadIndex);
    }

    // A script read from bytes is searched in place until its opcodes are asked for; both ways
    // answer the same.
    void searches_data()
    {
        QTest::addColumn<bool>("unpacked");
        QTest::newRow("as read") << false;
        QTest::newRow("opcodes built") << true;
    }
    void searches()
    {
        QFETCH(bool, unpacked);
        // REQ 3/2, SETBYTE 1/200, RET, MESSAGE, REQ 3/2.
        Script script(join({hex("0103E2"), hex("8010C807"), hex("00"), hex("400102"), hex("0103E2")}));
        if (unpacked)
            QVERIFY(script.getCommande(0));
        int id = -5;
        QVERIFY(script.searchExec(3, 2, id));
        QCOMPARE(id, 0);
        ++id;
        QVERIFY(script.searchExec(3, 2, id));
        QCOMPARE(id, 4);
        ++id;
        QVERIFY(!script.searchExec(3, 2, id));
        QCOMPARE(id, 5);
        id = 9;
        QVERIFY(!script.searchOpcode(0x00, id));
        QCOMPARE(id, 9); // started past the end: untouched
        id = 1000;
        QVERIFY(script.searchOpcodeP(0x80, id));
        QCOMPARE(id, 1);
        id = 0;
        QVERIFY(!script.searchOpcodeP(0x40, id));
        QCOMPARE(id, -1);
        id = 0;
        QVERIFY(script.searchOpcode(0x100 + 0x40, id)); // low 8 bits
        QCOMPARE(id, 3);
        id = 4;
        QVERIFY(script.searchVarP(1, 200, 7, id));
        QCOMPARE(id, 1);
        id = 2;
        QVERIFY(!script.searchVar(1, 200, 0x10000, id));
        QCOMPARE(id, 5);
        id = 3;
        QVERIFY(script.searchExecP(3, 2, id));
        QCOMPARE(id, 0);

        Script empty;
        id = 0;
        QVERIFY(!empty.searchOpcodeP(0, id));
        QCOMPARE(id, -1);
    }

    void forwarding_data() { searches_data(); }
    void forwarding()
    {
        QFETCH(bool, unpacked);
        const QByteArray bytes = join({hex("400102"), hex("4305"), hex("2103"), hex("8010C807"), hex("00")});
        Script script(bytes);
        if (unpacked)
            QVERIFY(script.getCommande(0));
        const QByteArray before = script.toByteArray();
        QSet<quint8> texts, tuts;
        script.listUsedTexts(texts);
        script.listUsedTuts(tuts);
        QCOMPARE(texts, (QSet<quint8>{2, 5}));
        QCOMPARE(tuts, QSet<quint8>{3});
        script.shiftTextIds(2, 1);
        script.shiftTutIds(0, 2);
        texts.clear();
        tuts.clear();
        script.listUsedTexts(texts);
        script.listUsedTuts(tuts);
        QCOMPARE(texts, (QSet<quint8>{2, 6}));
        QCOMPARE(tuts, QSet<quint8>{5});
        QCOMPARE(script.searchAllVars(), (QList<int>{3201, 112}));
        QMultiMap<quint8, TextWindow> windows;
        QMultiMap<quint8, quint8> textWindows;
        script.listWindows(windows, textWindows);
        QCOMPARE(textWindows.value(2), quint8(1));
        // The ids were shifted in the script's own bytes: a copy taken before keeps the old ones.
        QCOMPARE(before, bytes);
        QCOMPARE(script.toByteArray(), join({hex("400102"), hex("4306"), hex("2105"), hex("8010C807"), hex("00")}));
    }

    // A search reads the bytes in place; an edit of what it found builds the opcodes from them. The
    // bytes handed out before the edit stay as they were.
    void editAfterSearch_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("found"); // where the search finds the SETBYTE after the edit
        const QByteArray message = hex("400102"), setbyte = hex("8010C807"), ret = hex("00"), wait = hex("240100");
        QTest::newRow("replace") << 0 << join({message, hex("8010C808"), ret}) << -1;
        QTest::newRow("insert before") << 1 << join({message, wait, setbyte, ret}) << 2;
        QTest::newRow("delete") << 2 << join({message, ret}) << -1;
        QTest::newRow("move up") << 3 << join({setbyte, message, ret}) << 0;
        QTest::newRow("shift text ids") << 4 << join({hex("400103"), setbyte, ret}) << 1;
    }
    void editAfterSearch()
    {
        QFETCH(int, edit);
        QFETCH(QByteArray, after);
        QFETCH(int, found);
        const QByteArray bytes = join({hex("400102"), hex("8010C807"), hex("00")});
        Script script(bytes);
        const QByteArray handedOut = script.toByteArray();
        int id = 0;
        QVERIFY(script.searchVar(1, 200, 7, id));
        QCOMPARE(id, 1);
        switch (edit) {
        case 0:
            QCOMPARE(script.setCommande(id, hex("8010C808")), Script::EditOk);
            break;
        case 1:
            QCOMPARE(script.insertCommande(id, hex("240100")), Script::EditOk);
            break;
        case 2:
            QCOMPARE(script.delCommande(quint16(id)), Script::EditOk);
            break;
        case 3:
            QVERIFY(script.moveCommande(id, false));
            break;
        default:
            script.shiftTextIds(1, 1);
            break;
        }
        QCOMPARE(script.toByteArray(), after);
        QCOMPARE(commandBytes(script).join(), after);
        QCOMPARE(handedOut, bytes);
        id = 0;
        QCOMPARE(script.searchVar(1, 200, 7, id), found >= 0);
        if (found >= 0)
            QCOMPARE(id, found);
    }

    // Random scripts with forward and backward jumps, random edits: after each edit every jump still
    // lands on the opcode it landed on (or on the one the edit rules give), and the bytes read back
    // as the same opcodes. A refused edit leaves everything as it was.
    void randomEdits()
    {
        for (quint32 seed = 1; seed <= 120; ++seed)
            randomRun(seed);
        qInfo("edits: %d done, %d refused", done, refused);
        QVERIFY(done > 10 * refused);
    }

private:
    int done = 0;
    int refused = 0;

    struct Node
    {
        Commande *object;
        Commande *target; // null: no jump; `end` marks the end of the script
    };
    Commande *const end = reinterpret_cast<Commande *>(quintptr(1));

    static QByteArray randomFiller(QRandomGenerator &rng)
    {
        // Mostly small opcodes, sometimes a big one, so that distances cross 255.
        const int size = rng.bounded(10) == 0 ? 100 + rng.bounded(156) : 1 + rng.bounded(12);
        return filler(size, char(rng.bounded(256)));
    }

    // A jump opcode with a zero distance; its value is worked out once the layout is known.
    static QByteArray randomJump(QRandomGenerator &rng, bool &backward)
    {
        static const char *forms[] = {"1000",
                                      "110000",
                                      "1200",
                                      "130000",
                                      "140000000000",
                                      "15000000000000",
                                      "1600000000000000",
                                      "170000000000000000",
                                      "1800000000000000",
                                      "190000000000000000",
                                      "30000000",
                                      "31000000",
                                      "32000000",
                                      "CB0000",
                                      "CC0000"};
        QByteArray jump = hex(forms[rng.bounded(int(sizeof(forms) / sizeof(forms[0])))]);
        backward = jump.at(0) == 0x12 || jump.at(0) == 0x13;
        return jump;
    }

    // Writes the distance from `pos` to `target`; false when it does not fit the field.
    static bool setDistance(QByteArray &jump, int pos, int target)
    {
        Commande::JumpForm form;
        Commande::jumpForm(quint8(jump.at(0)), form);
        const int value = form.backward ? pos - target : target - pos - form.base;
        if (value < 0 || value > (form.width == 1 ? 255 : 65535))
            return false;
        jump[1 + form.field] = char(value & 0xFF);
        if (form.width == 2)
            jump[2 + form.field] = char(value >> 8);
        return true;
    }

    // Opcode sizes of a script and the start of each (plus the end).
    static QList<int> starts(const QList<QByteArray> &parts)
    {
        QList<int> list;
        int pos = 0;
        for (const QByteArray &p : parts) {
            list.append(pos);
            pos += p.size();
        }
        list.append(pos);
        return list;
    }

    // Random opcodes whose jumps land on random opcodes; returns the opcode bytes and, for each,
    // the index it lands on (-1: no jump).
    static void randomOpcodes(QRandomGenerator &rng, int count, QList<int> &landsOn, QList<QByteArray> &parts)
    {
        parts.clear();
        landsOn.clear();
        for (int i = 0; i < count; ++i) {
            bool backward = false;
            if (rng.bounded(3) == 0) {
                parts.append(randomJump(rng, backward));
                landsOn.append(backward ? rng.bounded(i + 1) : i + 1 + rng.bounded(count - i));
            } else {
                parts.append(randomFiller(rng));
                landsOn.append(-1);
            }
        }
        // Jumps that cannot reach land on the next opcode (on themselves going backwards) instead,
        // which always fits.
        const QList<int> s = starts(parts);
        for (int i = 0; i < count; ++i) {
            if (landsOn.at(i) >= 0 && !setDistance(parts[i], s.at(i), s.at(landsOn.at(i)))) {
                landsOn[i] = landsOn.at(i) > i ? i + 1 : i;
                QVERIFY(setDistance(parts[i], s.at(i), s.at(landsOn.at(i))));
            }
        }
    }

    void check(const Script &script, const QList<Node> &nodes)
    {
        QCOMPARE(script.size(), nodes.size());
        QList<Commande *> objects;
        for (int i = 0; i < script.size(); ++i)
            objects.append(script.getCommande(quint16(i)));
        const QList<int> lands = landings(script);
        for (int i = 0; i < nodes.size(); ++i) {
            QCOMPARE(objects.at(i), nodes.at(i).object);
            if (nodes.at(i).target == nullptr) {
                QCOMPARE(lands.at(i), -1);
            } else if (nodes.at(i).target == end) {
                QCOMPARE(lands.at(i), script.size());
            } else {
                QVERIFY(lands.at(i) >= 0 && lands.at(i) < objects.size());
                QCOMPARE(objects.at(lands.at(i)), nodes.at(i).target);
            }
        }
        // The bytes read back as the same opcodes.
        Script again(script.toByteArray());
        QCOMPARE(commandBytes(again), commandBytes(script));
        QVERIFY(script.toByteArray().size() <= 65535);
    }

    void randomRun(quint32 seed)
    {
        QRandomGenerator rng(seed);
        QList<int> landsOn;
        QList<QByteArray> parts;
        randomOpcodes(rng, 2 + rng.bounded(30), landsOn, parts);
        if (QTest::currentTestFailed())
            return;
        Script script(join(parts));
        QCOMPARE(commandBytes(script), parts);

        QList<Node> nodes;
        for (int i = 0; i < script.size(); ++i)
            nodes.append({script.getCommande(quint16(i)), nullptr});
        for (int i = 0; i < nodes.size(); ++i) {
            if (landsOn.at(i) >= 0)
                nodes[i].target = landsOn.at(i) < nodes.size() ? nodes.at(landsOn.at(i)).object : end;
        }
        check(script, nodes);

        for (int step = 0; step < 60 && !QTest::currentTestFailed(); ++step) {
            const QByteArray before = script.toByteArray();
            const QList<Node> saved = nodes;
            const int n = script.size();
            Script::EditResult result = Script::EditOk;
            QList<Node> expected = nodes;
            // What a jump aimed at the opcode at `index` aims at once that opcode is gone.
            auto redirect = [&](Commande *from, Commande *to) {
                for (Node &node : expected) {
                    if (node.target == from)
                        node.target = to;
                }
            };
            auto atIndex = [&](const QList<Node> &list, int i) { return i < list.size() ? list.at(i).object : end; };

            const int kind = n == 0 ? 0 : rng.bounded(6);
            if (kind == 0 || kind == 5) {
                // Insert one opcode or a run; the run may hold a jump of its own.
                const int at = rng.bounded(n + 1);
                const int count = kind == 0 ? 1 : 1 + rng.bounded(4);
                QList<QByteArray> run;
                for (int k = 0; k < count; ++k)
                    run.append(randomFiller(rng));
                int jumpAt = -1;
                int jumpTo = -1;
                if (rng.bounded(2) == 0) {
                    // A jump inside the run, landing on another opcode of the run or on what follows it.
                    jumpAt = rng.bounded(count);
                    bool backward;
                    run[jumpAt] = randomJump(rng, backward);
                    jumpTo = backward ? rng.bounded(jumpAt + 1) : jumpAt + 1 + rng.bounded(count - jumpAt);
                    const QList<int> s = starts(run);
                    if (!setDistance(run[jumpAt], s.at(jumpAt), s.at(jumpTo))) {
                        jumpTo = jumpTo > jumpAt ? jumpAt + 1 : jumpAt;
                        QVERIFY(setDistance(run[jumpAt], s.at(jumpAt), s.at(jumpTo)));
                    }
                }
                // Jumps aimed at the insertion point land on the first new opcode.
                Commande *old = atIndex(nodes, at);
                result = count == 1 ? script.insertCommande(at, run.first()) : script.insertCommandes(at, run);
                if (result == Script::EditOk) {
                    for (int k = 0; k < count; ++k)
                        expected.insert(at + k, {script.getCommande(quint16(at + k)), nullptr});
                    redirect(old, expected.at(at).object);
                    if (jumpAt >= 0)
                        expected[at + jumpAt].target = atIndex(expected, at + jumpTo);
                }
            } else if (kind == 1) {
                // Remove one opcode or a run.
                const int at = rng.bounded(n);
                const int count = 1 + rng.bounded(qMin(3, n - at));
                QList<Commande *> gone;
                for (int k = 0; k < count; ++k)
                    gone.append(nodes.at(at + k).object);
                if (count == 1) {
                    Commande *c = script.removeCommande(quint16(at), &result);
                    QCOMPARE(c != nullptr, result == Script::EditOk);
                    if (c != nullptr)
                        QCOMPARE(c, gone.first());
                    delete c;
                } else {
                    result = script.delCommandes(at, count);
                }
                if (result == Script::EditOk) {
                    expected.remove(at, count);
                    for (Commande *g : gone)
                        redirect(g, atIndex(expected, at));
                }
            } else if (kind == 2) {
                // Replace an opcode by another of a random size.
                const int at = rng.bounded(n);
                result = script.setCommande(at, randomFiller(rng));
                if (result == Script::EditOk)
                    expected[at].target = nullptr;
            } else {
                const int at = rng.bounded(n);
                const bool down = rng.bounded(2) == 0;
                const bool ok = script.moveCommande(at, down, &result);
                QCOMPARE(ok, result == Script::EditOk);
                if (ok)
                    expected.swapItemsAt(at, down ? at + 1 : at - 1);
                else if (result == Script::EditBadIndex)
                    QVERIFY(down ? at == n - 1 : at == 0);
            }

            if (result == Script::EditOk) {
                ++done;
                nodes = expected;
            } else {
                ++refused;
                QCOMPARE(script.toByteArray(), before);
                nodes = saved;
            }
            check(script, nodes);
            if (QTest::currentTestFailed())
                qWarning("seed %u step %d kind %d result %d\nbefore %s\nafter  %s", seed, step, kind, int(result),
                         before.toHex(' ').constData(), script.toByteArray().toHex(' ').constData());
        }
    }
};

QTEST_GUILESS_MAIN(tst_Script)
#include "tst_Script.moc"

/*
 * Tests the searches of FieldArchive on small archives that are built in code and written to a
 * temporary directory. A position is four ids (field, group, script, opcode); a search takes them
 * by reference, starts there and leaves them on the match, so the data tables pair a start with an
 * expected end. The builders lgp(), positions() and kinds() supply the archives. The tests check
 * the matches, the names in passedOver(), the shared Data::currentTexts, and what happens when
 * events run in the middle of a pass. init() and cleanup() reset the directory and the shared Data
 * state around each run.
 */
#include "archive/FieldArchive.h"
#include "codec/FF7Text.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/Script.h"
#include "support/ArchiveFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ScriptSectionBuilder.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace FieldFileBuilder;

namespace {

// Opcodes of the fixtures. WAIT (0x24) is what the position tests look for; RET fills.
const QByteArray W = QByteArray::fromHex("240100");
// A single zero byte is a whole opcode, so R + W + R is three opcodes with the WAIT at opcode id
// 1. The explicit count is needed because a string literal would end at the zero.
const QByteArray R = QByteArray(1, '\0');

// Builds a MESSAGE opcode of three bytes: 0x40, a zero, then the index of the text in the field's
// own list. message(7) gives 40 00 07, which kinds() uses for a text that does not exist.
QByteArray message(quint8 text)
{
    return QByteArray::fromHex("4000") + char(text);
}

using ScriptSectionBuilder::gameText;
using ScriptSectionBuilder::sectionOf;
using ScriptSectionBuilder::Slots;

// The 740-byte information section: a name, then bytes that are zero unless `blank1` is set.
QByteArray infoSection(bool blank1)
{
    // The length 9 keeps the two zeros after the seven letters; the padding then adds 731 more,
    // for 740 bytes in all.
    QByteArray info = QByteArray("md1stin\0\0", 9).leftJustified(740, '\0');
    if (blank1)
        info[21] = '\x5A';
    // Byte 21 is the second of the four bytes that selfCheck() expects to be reported as blank1,
    // which is why the report reads 005a0000.
    return info;
}

// Builds a stored PC field of eight sections: the scripts and texts come first, the information
// section last, and the six between are empty. The searches need the first section; selfCheck()
// also needs the last.
QByteArray pcField(const QByteArray &s1, bool blank1 = false)
{
    return stored(pc({s1, {}, {}, {}, {}, {}, {}, infoSection(blank1)}));
}

// The PlayStation counterpart of pcField(), with the script section alone.
// retriesFieldsThatFailed() writes it as a loose DAT file.
QByteArray datField(const QByteArray &s1)
{
    return stored(dat({s1}));
}

// A stored file that opens as no field: it decompresses to fewer bytes than a header.
const QByteArray damaged = stored(QByteArray(10, '\0'));

// A place in an archive. The members are plain ints because the searches take them by reference
// and because starts such as -1 or 65535, outside the real ids, are part of what is tested. It
// must stay an aggregate: the tables and tests build it with braces in the order file, group,
// script, op.
struct Pos
{
    int file, group, script, op;
    bool operator==(const Pos &o) const
    {
        return file == o.file && group == o.group && script == o.script && op == o.op;
    }
};

// QCOMPARE finds this overload through the namespace of Pos and prints the four ids when a
// comparison fails. The returned array is heap memory that QtTest frees.
char *toString(const Pos &p)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(p.file).arg(p.group).arg(p.script).arg(p.op));
}

} // namespace

// Lets a Pos travel through the data tables with addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Pos)

class tst_FieldArchiveSearch : public QObject
{
    Q_OBJECT

    static inline QStringList s_messages;
    // A Qt message handler is a plain function pointer and carries no object, so both this
    // function and the list it fills are static. selfCheck() clears the list before it installs
    // the handler.
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message) { s_messages << message; }

    // Replaced by init() before each test function or data row and deleted by cleanup(), so no
    // file carries over from one row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // An LGP archive of these fields (name, stored file), listed and ready.
    std::unique_ptr<FieldArchive> lgp(const QList<QPair<QByteArray, QByteArray>> &fields)
    {
        // The archive is written under one fixed name, so a second call within the same test
        // replaces the file of the first. Ids are expected to follow the order of the list passed
        // in.
        LgpBuilder builder;
        for (const auto &field : fields)
            builder.addEntry(field.first, field.second);
        // QVERIFY returns without a value and cannot be used in a function that returns something.
        // Failures therefore come back as null, and callers check the result before using it.
        if (!builder.writeTo(path("field.lgp")))
            return nullptr;
        QList<FieldListRow> rows;
        auto archive = ArchiveFixture::listed(path("field.lgp"), false, rows);
        // A listing with fewer or more rows than fields would shift the ids the tests rely on, so
        // it counts as a failure too. The move is written out because an operand of the
        // conditional operator is not moved by itself.
        return archive && rows.size() == fields.size() ? std::move(archive) : nullptr;
    }

    // Five fields in id order; their names sort otherwise. Field 1 has no group, field 2 does not
    // open. The WAIT opcodes, in the order of their positions:
    //   A (0,0,2,1)  B (0,1,32,0)  C (3,0,0,0)  D (3,1,31,0)  E (4,0,1,0)  F (4,1,6,2)  G (4,1,32,1)
    // Field 3's last group ends on an empty script; field 4's last script ends on G.
    std::unique_ptr<FieldArchive> positions()
    {
        // Slot numbers are not script ids. Slot 0 is split after its first RET into scripts 0 and
        // 1, and slot n becomes script n + 1. So f0g0[1] is script 2, f0g1[31] is script 32, and
        // the WAIT behind the RET of f4g0[0] lands in script 1 as opcode 0.
        Slots f0g0(32), f0g1(32), f3g0(32), f3g1(32), f4g0(32), f4g1(32);
        f0g0[0] = R;
        f0g0[1] = R + W + R;
        f0g1[0] = R;
        f0g1[31] = W;
        f3g0[0] = W + R;
        f3g1[0] = R;
        // Slot 31 of this group stays empty, so script 32 has no opcode. A backward search that
        // enters field 3 at its end has to step over it to reach this WAIT in script 31.
        f3g1[30] = W + R;
        f4g0[0] = R + W;
        f4g1[0] = R;
        f4g1[5] = R + R + W;
        f4g1[31] = R + W;
        return lgp({{"delta", pcField(sectionOf({f0g0, f0g1}))},
                    {"alpha", pcField(sectionOf({}))},
                    {"echo", damaged},
                    {"charlie", pcField(sectionOf({f3g0, f3g1}))},
                    {"bravo", pcField(sectionOf({f4g0, f4g1}))}});
    }

    // The texts and opcodes of the kind tests. Field 0 shows its texts through MESSAGE, ASK, MPNAM
    // and SPECIAL; field 1's first MESSAGE names a text it does not have.
    std::unique_ptr<FieldArchive> kinds()
    {
        Slots k0(32), k1(32);
        // Shows text 0 from script 0, opcode 0. The three opcodes of the next slot become opcodes
        // 0, 1 and 2 of script 2 and show texts 1, 2 and 3: the text index is the fourth byte of
        // the ASK, the second of the MPNAM and the last of the SPECIAL.
        k0[0] = message(0) + R;
        k0[1] = QByteArray::fromHex("48000001000000") + QByteArray::fromHex("4302") + QByteArray::fromHex("0FFD0003");
        // Field 1 has one text, so index 7 is out of range. The search must pass over that opcode
        // without a match, which puts "Goodbye" at opcode 1 and not 0.
        k1[0] = message(7) + message(0) + R;
        // Six opcodes in script 2. The second byte of the first four holds two banks, target in
        // the high half and source in the low half, where source bank 0 means a literal: 80 10 0A
        // 05 sets var[1][10] to 5, while 80 1A 0A 05 copies var[10][5]. Words are stored low byte
        // first, so 05 01 is 0x0105.
        k1[1] = QByteArray::fromHex("80100A05") + QByteArray::fromHex("801A0A05") + QByteArray::fromHex("81100A0501") +
                QByteArray::fromHex("81100A0500") + QByteArray::fromHex("010225") + QByteArray::fromHex("020202");
        const QList<QByteArray> texts0 = {gameText("Hello world"), gameText("Cloud et Tifa\nau 7e ciel"),
                                          gameText("[x] a.b*c"), gameText("Élan")};
        return lgp(
            {{"kone", pcField(sectionOf({k0}, texts0))}, {"ktwo", pcField(sectionOf({k1}, {gameText("Goodbye")}))}});
    }

private slots:
    // QtTest runs this before each test function and each data row. Data::currentTexts is global,
    // so it starts from null here for the tests that compare it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        Data::currentTexts = nullptr;
    }
    // Runs after each row, also when the test failed. The archive a test held is gone by then, so
    // a text list left in Data::currentTexts could point into freed fields; the field names are
    // global as well and would otherwise pile up.
    void cleanup()
    {
        m_dir.reset();
        Data::fieldNames.clear();
        Data::currentTexts = nullptr;
    }

    // Starts for the forward search and where each must end. A start beyond a script, group or
    // field moves on to the next one, whose inner ids begin at 0. From {0, 5, 0, 0}, field 0 has
    // no group 5, field 1 has no group at all, field 2 does not open, and the search ends on {3,
    // 0, 0, 0}. Only field 2 is named as passed over, since field 1 could be read.
    void forward_data()
    {
        QTest::addColumn<Pos>("start");
        QTest::addColumn<bool>("found");
        QTest::addColumn<Pos>("end");
        QTest::addColumn<QStringList>("passedOver"); // the fields that do not open, met on the way
        QTest::newRow("the start itself") << Pos{0, 0, 2, 1} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("all -1: the first opcode") << Pos{-1, -1, -1, -1} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("-1 field keeps the inner ids") << Pos{-1, 1, 32, 0} << true << Pos{0, 1, 32, 0} << QStringList();
        QTest::newRow("next opcode, next group") << Pos{0, 0, 2, 2} << true << Pos{0, 1, 32, 0} << QStringList();
        QTest::newRow("opcode past the script") << Pos{0, 0, 2, 99} << true << Pos{0, 1, 32, 0} << QStringList();
        QTest::newRow("-1 script and opcode") << Pos{0, 1, -1, -1} << true << Pos{0, 1, 32, 0} << QStringList();
        QTest::newRow("script past the group") << Pos{0, 0, 40, 0} << true << Pos{0, 1, 32, 0} << QStringList();
        QTest::newRow("group past the field: no groups, no open")
            << Pos{0, 5, 0, 0} << true << Pos{3, 0, 0, 0} << QStringList{"echo"};
        QTest::newRow("after the field's last") << Pos{0, 1, 32, 1} << true << Pos{3, 0, 0, 0} << QStringList{"echo"};
        QTest::newRow("a field without groups") << Pos{1, 0, 0, 0} << true << Pos{3, 0, 0, 0} << QStringList{"echo"};
        QTest::newRow("a field that does not open")
            << Pos{2, 3, 3, 3} << true << Pos{3, 0, 0, 0} << QStringList{"echo"};
        QTest::newRow("first of the next field") << Pos{3, 0, 0, 1} << true << Pos{3, 1, 31, 0} << QStringList();
        QTest::newRow("into the last field") << Pos{3, 1, 31, 1} << true << Pos{4, 0, 1, 0} << QStringList();
        QTest::newRow("last opcode of the last field") << Pos{4, 1, 6, 3} << true << Pos{4, 1, 32, 1} << QStringList();
        // Running off the end leaves the field id at the archive's size, 5, with the inner ids at
        // 0. The two rows below start beyond that and must come back unchanged.
        QTest::newRow("after the last") << Pos{4, 1, 32, 2} << false << Pos{5, 0, 0, 0} << QStringList();
        QTest::newRow("field past the end: untouched") << Pos{5, 1, 2, 3} << false << Pos{5, 1, 2, 3} << QStringList();
        QTest::newRow("field far past the end") << Pos{70000, 7, 7, 7} << false << Pos{70000, 7, 7, 7} << QStringList();
    }
    void forward()
    {
        QFETCH(Pos, start);
        QFETCH(bool, found);
        QFETCH(Pos, end);
        QFETCH(QStringList, passedOver);
        auto archive = positions();
        QVERIFY(archive);
        // The search overwrites its arguments, so it works on a copy of the fetched start.
        Pos p = start;
        QCOMPARE(archive->searchOpcode(0x24, p.file, p.group, p.script, p.op), found);
        QCOMPARE(p, end);
        QCOMPARE(archive->passedOver(), passedOver);
        QVERIFY(!archive->isBusy());
    }

    // Starts for the backward search. Too large an id is brought down to the last valid one, so
    // 65535 stands for "from the end", while -1 means nothing is left at that level and the search
    // goes to the one before.
    void backward_data()
    {
        QTest::addColumn<Pos>("start");
        QTest::addColumn<bool>("found");
        QTest::addColumn<Pos>("end"); // file -1: only the field id is told
        QTest::addColumn<QStringList>("passedOver");
        QTest::newRow("the start itself") << Pos{4, 1, 6, 2} << true << Pos{4, 1, 6, 2} << QStringList();
        QTest::newRow("65535: the very last opcode")
            << Pos{4, 65535, 65535, 65535} << true << Pos{4, 1, 32, 1} << QStringList();
        QTest::newRow("field past the end: the last field")
            << Pos{9, 65535, 65535, 65535} << true << Pos{4, 1, 32, 1} << QStringList();
        // Only the field id is brought down, from 9 to 4. Group 0, script 0, opcode 0 are kept, so
        // the WAITs of field 4 all lie behind the start, and the first match is the last one of
        // field 3.
        QTest::newRow("field past the end keeps the inner ids")
            << Pos{9, 0, 0, 0} << true << Pos{3, 1, 31, 0} << QStringList();
        QTest::newRow("previous group, placed at its end")
            << Pos{4, 1, 6, 1} << true << Pos{4, 0, 1, 0} << QStringList();
        QTest::newRow("-1 opcode: previous field, last script empty")
            << Pos{4, 0, 1, -1} << true << Pos{3, 1, 31, 0} << QStringList();
        QTest::newRow("-1 opcode at the field's start, no open, no groups")
            << Pos{3, 0, 0, -1} << true << Pos{0, 1, 32, 0} << QStringList{"echo"};
        QTest::newRow("down to the first") << Pos{0, 1, 32, -1} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("opcode past the script") << Pos{0, 0, 2, 99} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("script past the group") << Pos{0, 1, 99, 0} << true << Pos{0, 1, 32, 0} << QStringList();
        // Group 99 becomes group 1, but script 0 is kept. If the script moved to the end of the
        // group as well, the WAIT in script 32 of group 1 would be found first, at {0, 1, 32, 0}.
        QTest::newRow("group past the field keeps script 0")
            << Pos{0, 99, 0, 0} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("-1 script: nothing left in the group")
            << Pos{0, 1, -1, 5} << true << Pos{0, 0, 2, 1} << QStringList();
        QTest::newRow("before the first") << Pos{0, 0, 2, 0} << false << Pos{-1, 0, 0, 0} << QStringList();
        QTest::newRow("-1 field: untouched") << Pos{-1, 3, 3, 3} << false << Pos{-1, 3, 3, 3} << QStringList();
    }
    void backward()
    {
        QFETCH(Pos, start);
        QFETCH(bool, found);
        QFETCH(Pos, end);
        QFETCH(QStringList, passedOver);
        auto archive = positions();
        QVERIFY(archive);
        Pos p = start;
        QCOMPARE(archive->searchOpcodeP(0x24, p.file, p.group, p.script, p.op), found);
        QCOMPARE(archive->passedOver(), passedOver);
        // When the search runs off the front, the field id must be -1 and the inner ids are left
        // open. A start whose field is already -1 has to come back whole, so that row takes the
        // full comparison.
        if (end.file < 0 && start.file >= 0)
            QCOMPARE(p.file, -1);
        else
            QCOMPARE(p, end);
        QVERIFY(!archive->isBusy());
    }

    void emptyArchive()
    {
        // With no fields, a negative field id is raised to 0, which is already past the end.
        // Backward, field 0 is past the end too and is brought down to the last id, size - 1 = -1.
        // The inner ids stay 1 in both cases because no field is entered.
        FieldArchive archive;
        Pos p{-3, 1, 1, 1};
        QVERIFY(!archive.searchOpcode(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{0, 1, 1, 1}));
        p = {0, 1, 1, 1};
        QVERIFY(!archive.searchOpcodeP(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{-1, 1, 1, 1}));
        QVERIFY(archive.searchAllVars().isEmpty());
    }

    // The search dialog's stepping and wrap-around: every match once per round, in id order.
    void dialogRounds()
    {
        auto archive = positions();
        QVERIFY(archive);
        const QList<Pos> all = {{0, 0, 2, 1}, {0, 1, 32, 0}, {3, 0, 0, 0}, {3, 1, 31, 0},
                                {4, 0, 1, 0}, {4, 1, 6, 2},  {4, 1, 32, 1}};

        // Two full rounds are collected. The second round ends on its seventh match, before
        // another wrap, so exactly one wrap is expected. The limit of three wraps ends the loop if
        // the search stops finding matches.
        QList<Pos> seen;
        int wraps = 0;
        Pos p{-1, -1, -1, -1};
        while (seen.size() < 2 * all.size() && wraps < 3) {
            // Stepping one opcode past the last match keeps the search from returning it again.
            // After a wrap the same step turns -1 into 0, and the field id of -1 still makes the
            // search begin at field 0.
            ++p.op;
            if (archive->searchOpcode(0x24, p.file, p.group, p.script, p.op)) {
                seen << p;
            } else {
                p = {-1, -1, -1, -1};
                ++wraps;
            }
        }
        QCOMPARE(seen, all + all);
        QCOMPARE(wraps, 1);
        QStringList names;
        // The first seven matches are one round. Only changes of name are recorded, so the three
        // names show that the fields are visited by id and not alphabetically, which would begin
        // with "bravo".
        for (int i = 0; i < all.size(); ++i)
            if (names.isEmpty() || names.last() != archive->field(seen.at(i).file)->getName())
                names << archive->field(seen.at(i).file)->getName();
        QCOMPARE(names, QStringList({"delta", "charlie", "bravo"}));

        // Backward, the dialog wraps to just behind the last opcode of the last field.
        const auto behindTheEnd = [&archive](Pos &p) {
            p.file = archive->size() - 1;
            const Field *last = archive->field(p.file);
            p.group = int(last->grpScripts.size()) - 1;
            p.script = last->grpScripts.at(p.group)->size() - 1;
            // The size of the script is one more than its last opcode id. The decrement at the top
            // of the loop then lands on the last opcode, which is itself a match here.
            p.op = last->grpScripts.at(p.group)->getScript(quint8(p.script))->size();
        };
        seen.clear();
        wraps = 0;
        behindTheEnd(p);
        while (seen.size() < 2 * all.size() && wraps < 3) {
            --p.op;
            if (archive->searchOpcodeP(0x24, p.file, p.group, p.script, p.op)) {
                seen << p;
            } else {
                behindTheEnd(p);
                ++wraps;
            }
        }
        QList<Pos> reversed(all.crbegin(), all.crend());
        QCOMPARE(seen, reversed + reversed);
        QCOMPARE(wraps, 1);
    }

    // A field that fails to open is tried again by the next search, and found once it opens.
    void retriesFieldsThatFailed()
    {
        // Slot 3 becomes script 4 and the WAIT follows one RET, so the match is expected at group
        // 0, script 4, opcode 1 in whichever field holds these bytes.
        Slots g(32);
        g[0] = R;
        g[3] = R + W;
        QVERIFY(QDir().mkpath(path("ps")));
        QFile a(path("ps/AAA.DAT")), b(path("ps/BBB.DAT"));
        QVERIFY(a.open(QIODevice::WriteOnly) && a.write(damaged) == damaged.size());
        a.close();
        const QByteArray good = datField(sectionOf({g}));
        QVERIFY(b.open(QIODevice::WriteOnly) && b.write(good) == good.size());
        b.close();

        FieldArchive archive(path("ps"), true);
        QList<FieldListRow> rows;
        QCOMPARE(archive.open(rows), quint8(0));
        QCOMPARE(archive.size(), 2);
        // The test does not assume which of the two files received id 0; it asks by name. Passing
        // false returns the field without trying to open it, so that looking does not change the
        // state under test.
        const int damagedId = archive.field(0, false)->getName() == "AAA" ? 0 : 1;
        const QString damagedPath = path("ps/" + archive.field(damagedId, false)->getName() + ".DAT");

        Pos p{0, 0, 0, 0};
        QVERIFY(archive.searchOpcode(0x24, p.file, p.group, p.script, p.op));
        // With two fields, 1 - damagedId is the id of the other one.
        QCOMPARE(p, (Pos{1 - damagedId, 0, 4, 1}));
        QVERIFY(!archive.field(damagedId, false)->isOpen());

        // The file is rewritten on disk while the archive keeps its list. The searches below
        // succeed only if the earlier failure was not remembered and the bytes are read again,
        // once in each direction.
        QFile repaired(damagedPath);
        QVERIFY(repaired.open(QIODevice::WriteOnly | QIODevice::Truncate) && repaired.write(good) == good.size());
        repaired.close();
        p = {damagedId, 0, 0, 0};
        QVERIFY(archive.searchOpcode(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{damagedId, 0, 4, 1}));
        p = {damagedId, 65535, 65535, 65535};
        QVERIFY(archive.searchOpcodeP(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{damagedId, 0, 4, 1}));
    }

    // One row per pattern, with the first opcode whose text matches. The syntax travels as an int
    // and is cast back to the enumeration in the test. A field id of -1 in the last column means
    // that nothing may be found.
    void textPatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("syntax");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<Pos>("end"); // file -1: nothing found
        const int fixed = int(FieldArchive::PatternSyntax::FixedString);
        const int wild = int(FieldArchive::PatternSyntax::Wildcard);
        const int rx = int(FieldArchive::PatternSyntax::RegExp);
        const Pos none{-1, 0, 0, 0};
        const Pos hello{0, 0, 0, 0}, cloud{0, 0, 2, 0}, brackets{0, 0, 2, 1}, elan{0, 0, 2, 2}, goodbye{1, 0, 0, 1};
        QTest::newRow("plain") << "world" << fixed << true << hello;
        QTest::newRow("plain, case kept") << "WORLD" << fixed << true << none;
        QTest::newRow("plain, any case") << "WORLD" << fixed << false << hello;
        QTest::newRow("plain, accented any case") << "élan" << fixed << false << elan;
        QTest::newRow("plain, accented case kept") << "élan" << fixed << true << none;
        QTest::newRow("plain takes operators literally") << "a.b*c" << fixed << true << brackets;
        QTest::newRow("plain dot is no joker") << "H.llo" << fixed << true << none;
        QTest::newRow("plain line feed") << "Tifa\nau" << fixed << true << cloud;
        QTest::newRow("empty: any shown text") << "" << fixed << true << hello;
        QTest::newRow("regexp") << "H.llo" << rx << true << hello;
        QTest::newRow("regexp dot crosses lines") << "Tifa.au" << rx << true << cloud;
        QTest::newRow("regexp escaped operators") << "a\\.b\\*c" << rx << true << brackets;
        QTest::newRow("regexp any case") << "^GOOD" << rx << false << goodbye;
        QTest::newRow("regexp anchored") << "^world" << rx << true << none;
        QTest::newRow("invalid regexp finds nothing") << "(" << rx << true << none;
        QTest::newRow("wildcard star crosses lines") << "Cloud*ciel" << wild << true << cloud;
        // The pattern may match inside a text: "o?ld" fits the "orld" of "Hello world". An
        // anchored wildcard would have to cover the whole text and would find nothing.
        QTest::newRow("wildcard is not anchored") << "o?ld" << wild << true << hello;
        QTest::newRow("wildcard question mark") << "w?rld" << wild << true << hello;
        QTest::newRow("wildcard set") << "[^a-z ]ello" << wild << true << hello;
        // A closing bracket directly after the opening one belongs to the set. "[]x]]" is thus the
        // set of ] and x followed by a literal ], and it matches the "x]" in "[x] a.b*c".
        QTest::newRow("wildcard set with bracket") << "[]x]]" << wild << true << brackets;
        QTest::newRow("wildcard dot is plain") << "a.b" << wild << true << brackets;
        QTest::newRow("wildcard dot is plain, not a joker") << "H.llo" << wild << true << none;
        // Without a closing bracket the opening one is an ordinary character, so "[x" matches the
        // start of "[x] a.b*c".
        QTest::newRow("wildcard unclosed set") << "[x" << wild << true << brackets;
        QTest::newRow("wildcard any case") << "GOOD*" << wild << false << goodbye;
    }
    void textPatterns()
    {
        QFETCH(QString, text);
        QFETCH(int, syntax);
        QFETCH(bool, caseSensitive);
        QFETCH(Pos, end);
        auto archive = kinds();
        QVERIFY(archive);
        // Checks first that the accented letter survives encoding into game text and back.
        // Otherwise the accent rows could fail, or find nothing as expected, for a reason
        // unrelated to the pattern.
        QCOMPARE(archive->field(0)->getText(3)->getText(), QStringLiteral("Élan"));
        const QRegularExpression expression = FieldArchive::searchPattern(
            text, FieldArchive::PatternSyntax(syntax), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        Pos p{-1, -1, -1, -1};
        const bool found = archive->searchText(expression, p.file, p.group, p.script, p.op);
        QCOMPARE(found, end.file >= 0);
        if (found) {
            QCOMPARE(p, end);
            QCOMPARE(Data::currentTexts, archive->field(p.file)->getTexts());
        }
    }

    // Nothing found: the text list shown before the search is shown again; found: the match's.
    void currentTextsPutBack()
    {
        auto archive = kinds();
        QVERIFY(archive);
        const QRegularExpression nowhere =
            FieldArchive::searchPattern("nowhere", FieldArchive::PatternSyntax::FixedString, Qt::CaseSensitive);
        const QRegularExpression goodbye =
            FieldArchive::searchPattern("Goodbye", FieldArchive::PatternSyntax::FixedString, Qt::CaseSensitive);
        QList<FF7Text *> *shown = archive->field(0)->getTexts();
        // Both a real list and null have to be put back, in each direction. The cast gives the two
        // elements the same pointer type, which the braced list needs.
        for (QList<FF7Text *> *before : {shown, static_cast<QList<FF7Text *> *>(nullptr)}) {
            Data::currentTexts = before;
            Pos p{0, 0, 0, 0};
            QVERIFY(!archive->searchText(nowhere, p.file, p.group, p.script, p.op));
            QCOMPARE(Data::currentTexts, before);
            p = {1, 65535, 65535, 65535};
            QVERIFY(!archive->searchTextP(nowhere, p.file, p.group, p.script, p.op));
            QCOMPARE(Data::currentTexts, before);
        }
        Data::currentTexts = shown;
        // Field 0's list is current before this search and the match lies in field 1, so the list
        // has to change. Starting from the end, the search reaches the MESSAGE of text 0 at opcode
        // 1 before the one naming text 7.
        Pos p{1, 65535, 65535, 65535};
        QVERIFY(archive->searchTextP(goodbye, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{1, 0, 0, 1}));
        QCOMPARE(Data::currentTexts, archive->field(1)->getTexts());
    }

    // A field none of whose texts matches is read for its texts alone: its scripts are never built.
    void textSearchLeavesUnmatchedFieldsUnopened_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("forward") << true;
        QTest::newRow("backward") << false;
    }
    void textSearchLeavesUnmatchedFieldsUnopened()
    {
        QFETCH(bool, forward);
        Slots a(32), b(32), c(32);
        a[0] = message(0) + R;
        b[0] = message(0) + R;
        c[0] = message(0) + R;
        auto archive = lgp({{"alpha", pcField(sectionOf({a}, {gameText("Hello")}))},
                            {"bravo", pcField(sectionOf({b}, {gameText("Goodbye")}))},
                            {"charlie", pcField(sectionOf({c}, {gameText("Hello again")}))}});
        QVERIFY(archive);
        const auto pattern = [](const char *text) {
            return FieldArchive::searchPattern(text, FieldArchive::PatternSyntax::FixedString, Qt::CaseSensitive);
        };
        // Reads the state with false as second argument; the default would open each field while
        // asking and make the check meaningless.
        const auto opened = [&archive] {
            QList<bool> list;
            for (int id = 0; id < archive->size(); ++id)
                list.append(archive->field(id, false)->isOpen());
            return list;
        };
        Pos p = forward ? Pos{0, 0, 0, 0} : Pos{2, 65535, 65535, 65535};
        QVERIFY(!(forward ? archive->searchText(pattern("nowhere"), p.file, p.group, p.script, p.op)
                          : archive->searchTextP(pattern("nowhere"), p.file, p.group, p.script, p.op)));
        QCOMPARE(opened(), QList<bool>({false, false, false}));
        // The middle field holds the only match, so each direction passes one unmatched field
        // first and never gets to the third. Only the middle one may end up open.
        p = forward ? Pos{0, 0, 0, 0} : Pos{2, 65535, 65535, 65535};
        QVERIFY(forward ? archive->searchText(pattern("Goodbye"), p.file, p.group, p.script, p.op)
                        : archive->searchTextP(pattern("Goodbye"), p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{1, 0, 0, 0}));
        QCOMPARE(opened(), QList<bool>({false, true, false}));
        QCOMPARE(Data::currentTexts, archive->field(1)->getTexts());
    }

    // Expected matches of each search kind in kinds(), in forward order. The columns a and b are
    // the bank and address, the group and script, or the opcode, depending on the kind; value is
    // used by "var" alone. 0x10000 lies above any 16-bit literal and means that each use of the
    // variable counts.
    void otherKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<Pos>>("matches");
        // Field 1, slot 1: var[1][10] = 5; var[1][10] = var[10][5]; var[1][10] = 0x0105 (a word);
        // var[1][10] = 5 (a word); REQ group 2, script byte 0x25; REQSW group 2, script 2.
        QTest::newRow("any value") << "var" << 1 << 10 << 0x10000
                                   << QList<Pos>{{1, 0, 2, 0}, {1, 0, 2, 1}, {1, 0, 2, 2}, {1, 0, 2, 3}};
        // Opcode 1 also holds the byte 5, but there it is the address of a variable in bank 10 and
        // not a literal. Opcode 3 matches because its word 05 00 is 5 as well.
        QTest::newRow("literal 5") << "var" << 1 << 10 << 5 << QList<Pos>{{1, 0, 2, 0}, {1, 0, 2, 3}};
        QTest::newRow("literal word") << "var" << 1 << 10 << 0x0105 << QList<Pos>{{1, 0, 2, 2}};
        QTest::newRow("source operand") << "var" << 0xA << 5 << 0x10000 << QList<Pos>{{1, 0, 2, 1}};
        // A request byte keeps the script in its low five bits: 0x25 & 0x1F = 5. Searching for
        // script 5 therefore finds it, while searching for 0x25 must not.
        QTest::newRow("exec low five bits") << "exec" << 2 << 5 << 0 << QList<Pos>{{1, 0, 2, 4}};
        QTest::newRow("exec whole byte is no script") << "exec" << 2 << 0x25 << 0 << QList<Pos>{};
        QTest::newRow("exec REQSW") << "exec" << 2 << 2 << 0 << QList<Pos>{{1, 0, 2, 5}};
        QTest::newRow("opcode") << "opcode" << 0x48 << 0 << 0 << QList<Pos>{{0, 0, 2, 0}};
        // The texts holding an "o": field 0's texts 0 and 1, field 1's text 0 (not its MESSAGE of text 7).
        QTest::newRow("text") << "text" << 0 << 0 << 0 << QList<Pos>{{0, 0, 0, 0}, {0, 0, 2, 0}, {1, 0, 0, 1}};
    }
    void otherKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, value);
        QFETCH(QList<Pos>, matches);
        auto archive = kinds();
        QVERIFY(archive);
        const QRegularExpression o("o");
        const auto step = [&](Pos &p, bool forward) {
            if (kind == "text")
                return forward ? archive->searchText(o, p.file, p.group, p.script, p.op)
                               : archive->searchTextP(o, p.file, p.group, p.script, p.op);
            if (kind == "var")
                return forward ? archive->searchVar(quint8(a), quint8(b), value, p.file, p.group, p.script, p.op)
                               : archive->searchVarP(quint8(a), quint8(b), value, p.file, p.group, p.script, p.op);
            if (kind == "exec")
                return forward ? archive->searchExec(quint8(a), quint8(b), p.file, p.group, p.script, p.op)
                               : archive->searchExecP(quint8(a), quint8(b), p.file, p.group, p.script, p.op);
            return forward ? archive->searchOpcode(quint8(a), p.file, p.group, p.script, p.op)
                           : archive->searchOpcodeP(quint8(a), p.file, p.group, p.script, p.op);
        };
        QList<Pos> seen;
        Pos p{-1, -1, -1, -1};
        // Starts at opcode 0 after the first increment and steps past each match. The loop ends
        // when the search returns false.
        for (++p.op; step(p, true); ++p.op)
            seen << p;
        QCOMPARE(seen, matches);
        seen.clear();
        p = {1, 65535, 65535, 65535};
        // Walks back from the end of field 1. A match at opcode 0 leaves -1 after the decrement,
        // which sends the search on to the previous script. Prepending restores forward order, so
        // both directions compare with the same list.
        for (; step(p, false); --p.op)
            seen.prepend(p);
        QCOMPARE(seen, matches);
    }

    // Every pass names the fields it could not read, in the order it met them: one whose bytes hold
    // no field, one whose entry another program took out of the archive since it was listed. A field
    // a text search passes over because none of its texts matches was read: it is not named. The
    // next pass names only those it met itself.
    void passesNameTheFieldsTheySkip_data()
    {
        // Each search kind runs in both directions. The census has one row because it takes no
        // start and no direction.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("forward");
        for (const char *kind : {"text", "var", "exec", "opcode"}) {
            QTest::addRow("%s forward", kind) << kind << true;
            QTest::addRow("%s backward", kind) << kind << false;
        }
        QTest::newRow("census") << "census" << true;
    }
    void passesNameTheFieldsTheySkip()
    {
        QFETCH(QString, kind);
        QFETCH(bool, forward);
        Slots s(32);
        s[0] = message(0) + R;
        const QByteArray hello = pcField(sectionOf({s}, {gameText("Hello")}));
        const QByteArray bye = pcField(sectionOf({s}, {gameText("Bye")}));
        QList<QPair<QByteArray, QByteArray>> listedFields = {
            {"one", hello}, {"broken", damaged}, {"lost", hello}, {"plain", bye}};
        auto archive = lgp(listedFields);
        QVERIFY(archive);
        LgpBuilder changed;
        for (const auto &field : std::as_const(listedFields)) {
            if (field.first != "lost")
                changed.addEntry(field.first, field.second);
        }
        // The archive was listed before this write and still has an entry for "lost", but the file
        // no longer holds it. That field can only fail when a pass tries to read it.
        QVERIFY(ArchiveFixture::otherProgramWrites(path("field.lgp"), changed.build(), false));

        const QRegularExpression nowhere("nowhere");
        // A pass over every field from `from`, finding nothing.
        const auto pass = [&](int from) {
            if (kind == "census")
                return !archive->searchAllVars().isEmpty();
            // Nothing in these fields matches what the passes look for, so each one runs to the
            // edge of the archive and meets all the fields from its start onward.
            Pos p = forward ? Pos{from, 0, 0, 0} : Pos{from, 65535, 65535, 65535};
            if (kind == "text")
                return forward ? archive->searchText(nowhere, p.file, p.group, p.script, p.op)
                               : archive->searchTextP(nowhere, p.file, p.group, p.script, p.op);
            if (kind == "var")
                return forward ? archive->searchVar(9, 9, 0x10000, p.file, p.group, p.script, p.op)
                               : archive->searchVarP(9, 9, 0x10000, p.file, p.group, p.script, p.op);
            if (kind == "exec")
                return forward ? archive->searchExec(9, 9, p.file, p.group, p.script, p.op)
                               : archive->searchExecP(9, 9, p.file, p.group, p.script, p.op);
            return forward ? archive->searchOpcode(0x99, p.file, p.group, p.script, p.op)
                           : archive->searchOpcodeP(0x99, p.file, p.group, p.script, p.op);
        };
        QVERIFY(!pass(forward ? 0 : 3));
        QCOMPARE(archive->passedOver(), forward ? QStringList({"broken", "lost"}) : QStringList({"lost", "broken"}));
        // The text search reads the texts of "plain", finds no match and leaves the field closed.
        // The other kinds have to open it to look at its opcodes.
        QCOMPARE(archive->field(3, false)->isOpen(), kind != "text");
        if (kind == "census")
            return;
        // The second pass starts on the last field in its direction, which is readable. The names
        // of the first pass must be gone, so the list is empty.
        QVERIFY(!pass(forward ? 3 : 0));
        QVERIFY(archive->passedOver().isEmpty());
    }

    // Every variable operand, field by field in id order, nothing merged; fields that do not open
    // give nothing.
    void census()
    {
        // The census codes an operand as (address << 4) | bank. A literal is reported as bank 0,
        // so the value 5 gives 5 << 4 = 80 and the literal 0 gives 0. var[1][128] gives 128 * 16 +
        // 1 = 2049.
        Slots e0(32), e1(32), e2(32);
        e0[0] = QByteArray::fromHex("80300A05") + R;     // var[3][10] = 5: (10 << 4) | 3, then the literal 5
        e0[1] = QByteArray::fromHex("1410C8000005") + R; // IFUB var[1][200] == 0
        e0[2] = QByteArray::fromHex("80300A05");
        e1[4] = QByteArray::fromHex("801380C8") + QByteArray::fromHex("80300A05"); // var[1][128] = var[3][200]
        e2[0] = R;
        auto archive = lgp({{"one", pcField(sectionOf({e0}))},
                            {"broken", damaged},
                            {"nogroup", pcField(sectionOf({}))},
                            {"two", pcField(sectionOf({e1, e2}))}});
        QVERIFY(archive);
        // Ten numbers, two for each of the five opcodes with operands. The pair for var[3][10] = 5
        // appears three times, since repeats are kept, and "broken" and "nogroup" add nothing.
        const QList<int> expected = {(10 << 4) | 3, 5 << 4,         (200 << 4) | 1, 0,     (10 << 4) | 3, 5 << 4,
                                     2049,          (200 << 4) | 3, (10 << 4) | 3,  5 << 4};
        QCOMPARE(archive->searchAllVars(), expected);
        QCOMPARE(archive->passedOver(), QStringList{"broken"});
        QVERIFY(!archive->isBusy());
        // The fields stay open: a second census gives the same.
        QVERIFY(archive->field(0, false)->isOpen());
        QCOMPARE(archive->searchAllVars(), expected);
    }

    // Open, save, close and other passes are refused while a pass runs its events, and a pass is
    // refused while an open runs.
    void busyRefusals()
    {
        auto archive = positions();
        QVERIFY(archive);
        int calls = 0;
        bool refusedSearch = false, refusedBackward = false, refusedCensus = false, busySeen = false;
        quint8 saveCode = 0, openCode = 0;
        Pos inner{0, 0, 0, 0};
        // The timer fires when the search runs its events, so this body executes inside the pass.
        // It captures locals by reference and only records results; the checks follow once the
        // search has returned.
        QTimer::singleShot(0, [&] {
            ++calls;
            busySeen = archive->isBusy();
            refusedSearch = !archive->searchOpcode(0x24, inner.file, inner.group, inner.script, inner.op);
            Pos q{4, 1, 6, 2};
            // A refused search must return false and also leave the position as it was. This start
            // is itself a match, so a search that did run would return true.
            refusedBackward = !archive->searchOpcodeP(0x24, q.file, q.group, q.script, q.op) && q == Pos{4, 1, 6, 2};
            refusedCensus = archive->searchAllVars().isEmpty();
            // The modified field gives save() something to write, and the opened, unmodified field
            // 4 is one that test() would close. Without them, a refusal could not be told from
            // having nothing to do.
            archive->field(3)->setModified(true);
            archive->field(4);
            saveCode = archive->save();
            QList<FieldListRow> rows;
            openCode = archive->open(rows);
            archive->test();
        });
        Pos p{0, 0, 0, 0};
        // The match lies in field 0, where the search starts, so calls being 1 shows that events
        // are run even before the first field is looked at.
        QVERIFY(archive->searchOpcode(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(calls, 1);
        QVERIFY(busySeen);
        QVERIFY(refusedSearch);
        QCOMPARE(inner, (Pos{0, 0, 0, 0}));
        QVERIFY(refusedBackward);
        QVERIFY(refusedCensus);
        QVERIFY(saveCode != 0);
        QVERIFY(openCode != 0);
        QCOMPARE(archive->size(), 5);
        QVERIFY(archive->field(4, false)->isOpen()); // test() closed nothing
        QVERIFY(!archive->isBusy());

        // A search that a listing's events would start is refused too.
        bool refusedDuringOpen = false;
        // Queued before open(), so it fires in the events that open() runs while listing. The
        // search starts at the first position and would find a WAIT if it were let through.
        QTimer::singleShot(0, [&] {
            Pos q{0, 0, 0, 0};
            refusedDuringOpen = !archive->searchOpcode(0x24, q.file, q.group, q.script, q.op) && q == Pos{0, 0, 0, 0};
        });
        QList<FieldListRow> rows;
        QCOMPARE(archive->open(rows), quint8(0));
        archive->close();
        QVERIFY(refusedDuringOpen);
        // After open() and close() a search is accepted again and still finds a match, so the
        // refusal ends with the pass and close() leaves the fields searchable.
        p = {-1, -1, -1, -1};
        QVERIFY(archive->searchOpcode(0x24, p.file, p.group, p.script, p.op));
    }

    // The archive deleted by an event that runs between two fields: the pass stops there.
    void archiveDeletedMidPass_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::newRow("forward") << "forward";
        QTest::newRow("backward") << "backward";
        QTest::newRow("text") << "text";
        QTest::newRow("census") << "census";
    }
    void archiveDeletedMidPass()
    {
        QFETCH(QString, pass);
        // Ownership is released because the timer below deletes the archive in the middle of a
        // call; a unique_ptr would delete it a second time. The QPointer turns null on deletion
        // and shows that it really happened.
        FieldArchive *archive = positions().release();
        QVERIFY(archive);
        QPointer<FieldArchive> watch(archive);
        // This list belongs to a field of the archive and dies with it. After the deletion the
        // global pointer must be null, also in the text pass, which otherwise puts back the list
        // shown before.
        Data::currentTexts = archive->field(0)->getTexts();
        int rounds = 0;
        // Deletes the archive in the events run before the second field.
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A zero interval fires each time events are processed. The first round comes before
            // the first field and the second before the next one, so the archive disappears while
            // the pass is under way.
            if (++rounds == 2) {
                delete archive;
                timer.stop();
            }
        });
        timer.start();
        // The backward pass starts in the last field, so that it too has another field to go to.
        // Opcode 0x99 and "nowhere" occur in none of them, so no match ends a pass before the
        // deletion.
        Pos p{pass == "backward" ? 4 : 0, 0, 0, 0};
        const QRegularExpression nowhere("nowhere");
        bool result = true;
        if (pass == "forward")
            result = archive->searchOpcode(0x99, p.file, p.group, p.script, p.op);
        else if (pass == "backward")
            result = archive->searchOpcodeP(0x99, p.file, p.group, p.script, p.op);
        else if (pass == "text")
            result = archive->searchText(nowhere, p.file, p.group, p.script, p.op);
        else
            result = !archive->searchAllVars().isEmpty();
        QVERIFY(!result);
        QVERIFY(watch.isNull());
        QCOMPARE(Data::currentTexts, static_cast<QList<FF7Text *> *>(nullptr));
    }

    // The self-check reports the information sections it reads and closes unmodified fields.
    void selfCheck()
    {
        Slots e(32);
        e[0] = W + R;
        auto archive = lgp({{"plain", pcField(sectionOf({e}))},
                            {"marked", pcField(sectionOf({e}), true)},
                            {"broken", damaged},
                            {"edited", pcField(sectionOf({e}), true)},
                            {"readbefore", pcField(sectionOf({e}), true)}});
        QVERIFY(archive);
        // Marks "edited" as modified, which must keep test() from closing it and so dropping its
        // scripts. Its information section has not been read yet and is still reported.
        archive->field(3)->setModified(true);
        MiscInfoData *readBefore = archive->field(4)->getInfo();
        // Opens the information section ahead of the self-check. This field has blank1 set as
        // well, yet only its name is expected in the messages, because test() reports only the
        // sections it reads itself.
        QVERIFY(readBefore->open(archive->getFieldData(archive->field(4), true), false));

        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        archive->test();
        // The previous handler comes back before any check, because a failing QCOMPARE returns at
        // once and would leave the capturing one installed for the tests that follow.
        qInstallMessageHandler(previous);
        // The names carry quotes because a QString streamed to the debug output is quoted.
        // "broken" is missing since it does not open.
        QCOMPARE(s_messages, QStringList({"\"plain\"", "\"marked\"", "blank1 \"005a0000\"", "\"edited\"",
                                          "blank1 \"005a0000\"", "\"readbefore\""}));

        QVERIFY(!archive->field(0, false)->isOpen());
        // Closing the field drops its scripts but leaves the information section open.
        QVERIFY(archive->field(0, false)->getInfo()->isOpen());
        QVERIFY(!archive->field(1, false)->isOpen());
        QVERIFY(archive->field(3, false)->isOpen());
        QVERIFY(archive->field(3, false)->isModified());
        QCOMPARE(archive->field(3, false)->grpScripts.size(), 1);
        QVERIFY(!archive->field(4, false)->isOpen());
        // A field it closed opens again on the next search.
        Pos p{0, 0, 0, 0};
        QVERIFY(archive->searchOpcode(0x24, p.file, p.group, p.script, p.op));
        QCOMPARE(p, (Pos{0, 0, 0, 0}));
    }
};

// Creates a QCoreApplication without a GUI. The timers in busyRefusals() and
// archiveDeletedMidPass() need its event handling to fire.
QTEST_GUILESS_MAIN(tst_FieldArchiveSearch)
#include "tst_FieldArchiveSearch.moc"

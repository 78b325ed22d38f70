/*
 * Checks that ParamCodec turns command bytes into rows and back without loss. The helpers build
 * the command forms with their head bytes, and roundTrip() sends bodies through decode and encode,
 * then row values through encode and decode. The other tests fix worked byte strings, row limits,
 * and what happens to oversized values, missing bytes and overlong KAWAI lists. Most lengths come
 * from Script::commandLength, so codec and script parser must agree on where a command ends.
 */
#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/OpcodeCatalogue.h"
#include "opcodes/ParamCodec.h"
#include "opcodes/ParamLayouts.h"
#include "opcodes/ParamTypes.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QList<int> valuesOf(const QList<ParamRow> &rows)
{
    QList<int> values;
    for (const ParamRow &row : rows)
        values.append(row.value);
    return values;
}

// One kind of command the editor can build: its entry value and its full length.
struct Form
{
    // Opcode in the low byte, sub-operation in the next: 0xF80F is opcode 0x0F with sub-operation
    // 0xF8.
    int value;
    int length;
    QString name;
};

// Gives 254 plain opcodes, 256 SPECIAL forms and 15 KAWAI forms, the last from five row counts
// with three sub-operations each.
QList<Form> allForms()
{
    QList<Form> forms;
    for (int op = 0; op < 256; ++op) {
        // These two have a length that depends on bytes after the opcode, so the loops below build
        // them.
        if (op == 0x0F || op == 0x28)
            continue;
        forms.append({op, Script::commandLength(QByteArray(1, char(op))), QStringLiteral("op %1").arg(op, 2, 16)});
    }
    for (int sub = 0; sub < 256; ++sub) {
        const QByteArray head = QByteArray::fromHex("0F") + QByteArray(1, char(sub));
        forms.append({sub * 256 + 0x0F, Script::commandLength(head), QStringLiteral("SPECIAL %1").arg(sub, 2, 16)});
    }
    for (int rows : {0, 1, 2, 7, ParamCodec::MaxKawaiRows})
        for (int sub : {0x00, 0x0D, 0xFF})
            forms.append({sub * 256 + 0x28, rows + 3, QStringLiteral("KAWAI %1 rows %2").arg(sub, 2, 16).arg(rows)});
    return forms;
}

// The head of a command of that form (opcode, then the bytes no row shows) followed by `params`.
QByteArray command(const Form &form, const QByteArray &body)
{
    const quint8 op = OpcodeCatalogue::opcodeOf(form.value);
    QByteArray bytes(1, char(op));
    if (op == 0x0F)
        bytes.append(char(OpcodeCatalogue::subOperationOf(form.value)));
    if (op == 0x28) {
        // KAWAI stores its whole length here, counting opcode, length byte and sub-operation: two
        // rows give 5.
        bytes.append(char(form.length));
        bytes.append(char(OpcodeCatalogue::subOperationOf(form.value)));
    }
    return bytes + body;
}

// Bytes left after the opcode and the head bytes counted by firstByteRow(). The result must fit
// what command() puts in front, or the built command would not have form.length bytes.
int bodySize(const Form &form)
{
    return form.length - 1 - ParamCodec::firstByteRow(OpcodeCatalogue::opcodeOf(form.value));
}

} // namespace

class tst_ParamCodec : public QObject
{
    Q_OBJECT
private slots:
    // Decoding a command into rows and packing the rows gives back the same bytes, for every
    // layout and every byte-row form: random bytes, each single bit, every field at its bounds.
    void roundTrip()
    {
        // The fixed seed repeats the same bodies on each run, so a failure can be reproduced.
        QRandomGenerator random(20240611);
        for (const Form &form : allForms()) {
            const quint8 op = OpcodeCatalogue::opcodeOf(form.value);
            const int n = bodySize(form);
            QList<QByteArray> bodies{QByteArray(n, '\0'), QByteArray(n, '\xFF')};
            for (int i = 0; i < 20; ++i) {
                QByteArray body(n, '\0');
                for (char &c : body)
                    c = char(random.bounded(256));
                bodies.append(body);
            }
            // The test on n skips bodies of 40 bytes or more altogether, since each byte adds
            // eight bodies. Bits go from the highest down: bit 9 sets 0x40 in byte 1.
            for (int bit = 0; bit < 8 * n && n < 40; ++bit) {
                QByteArray body(n, '\0');
                body[bit / 8] = char(0x80 >> (bit % 8));
                bodies.append(body);
            }
            for (const QByteArray &body : bodies) {
                const QByteArray bytes = command(form, body);
                const QList<ParamRow> rows = ParamCodec::decode(Commande(bytes, 0), op);
                // encode takes form.value, not op, because the sub-operation appears in no row.
                QVERIFY2(ParamCodec::encode(form.value, valuesOf(rows)) == bytes,
                         qPrintable(form.name + QLatin1Char(' ') + QString::fromLatin1(bytes.toHex())));
                for (const ParamRow &row : rows)
                    QVERIFY(row.value >= row.min && row.value <= row.max);
            }

            // Every field alone at its minimum and at its maximum, the others at 0; then all at once.
            const QList<int> layout = ParamLayouts::layout(op);
            QList<QList<int>> rowSets;
            QList<int> allMin, allMax;
            for (int i = 0; i < layout.size(); ++i) {
                for (bool max : {false, true}) {
                    QList<int> values(layout.size(), 0);
                    values[i] = max ? ParamTypes::maximum(layout.at(i)) : ParamTypes::minimum(layout.at(i));
                    rowSets.append(values);
                }
                allMin.append(ParamTypes::minimum(layout.at(i)));
                allMax.append(ParamTypes::maximum(layout.at(i)));
            }
            // Without a layout rowSets stays empty and the reverse check is skipped: an empty list
            // for a byte-row opcode such as 0x5E is padded with zeros, which decode to seven rows,
            // not none.
            if (!layout.isEmpty())
                rowSets << allMin << allMax;
            // The reverse trip, values to bytes to values, shows a field that loses its sign or
            // spills into a neighbour.
            for (const QList<int> &values : rowSets) {
                const QByteArray bytes = ParamCodec::encode(form.value, values);
                QCOMPARE(bytes.size(), form.length);
                QCOMPARE(valuesOf(ParamCodec::decode(Commande(bytes, 0), op)), values);
            }
        }
    }

    void examples_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("RET") << 0x00 << QByteArray::fromHex("00") << QList<int>{};
        // 0x62 is 011 00010 in binary: the three high bits give 3, the five low bits 2.
        QTest::newRow("REQ") << 0x01 << QByteArray::fromHex("010562") << QList<int>{5, 3, 2};
        QTest::newRow("banks") << 0x80 << QByteArray::fromHex("80120304") << QList<int>{1, 2, 3, 4};
        // Words are little-endian: FE FF is 0xFFFE, read as -2 here and as 65534 by opcode 0x18
        // below.
        QTest::newRow("signed") << 0x16 << QByteArray::fromHex("1600FEFFFEFF0000") << QList<int>{0, 0, -2, -2, 0, 0};
        QTest::newRow("unsigned") << 0x18 << QByteArray::fromHex("1800FEFFFEFF0000")
                                  << QList<int>{0, 0, 65534, 65534, 0, 0};
        QTest::newRow("signed bounds") << 0xA8 << QByteArray::fromHex("A8000080FF7F")
                                       << QList<int>{0, 0, -32768, 32767};
        // The first of the three colour bytes is the lowest: 10 20 30 becomes 0x302010.
        QTest::newRow("colour") << 0x25 << QByteArray::fromHex("250102031020300405")
                                << QList<int>{1, 2, 3, 0x302010, 4, 5};
        // Flags run from the highest bit of each byte down, so 0x80 sets row 0 and 0x01 in the
        // second byte sets row 15.
        QTest::newRow("flags") << 0x22 << QByteArray::fromHex("2280010000")
                               << (QList<int>{1} + QList<int>(14, 0) + QList<int>{1} + QList<int>(16, 0));
        QTest::newRow("IDLCK") << 0x6D << QByteArray::fromHex("6D340201") << QList<int>{0x0234, 1};
        QTest::newRow("SPECIAL F8") << 0xF80F << QByteArray::fromHex("0FF80102") << QList<int>{1, 2};
        QTest::newRow("SPECIAL F9") << 0xF90F << QByteArray::fromHex("0FF9") << QList<int>{};
        QTest::newRow("SPECIAL other") << 0x100F << QByteArray::fromHex("0F10") << QList<int>{};
        QTest::newRow("KAWAI") << 0x0D28 << QByteArray::fromHex("28050D0A0B") << QList<int>{10, 11};
        QTest::newRow("KAWAI empty") << 0x0D28 << QByteArray::fromHex("28030D") << QList<int>{};
        QTest::newRow("SHAKE") << 0x5E << QByteArray::fromHex("5E01020304050607") << QList<int>{1, 2, 3, 4, 5, 6, 7};
    }
    void examples()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, rows);
        // decode gets the opcode alone, while encode below needs the full value to write the
        // sub-operation.
        const QList<ParamRow> decoded = ParamCodec::decode(Commande(bytes, 0), value & 0xFF);
        QCOMPARE(valuesOf(decoded), rows);
        QCOMPARE(ParamCodec::encode(value, rows), bytes);
    }

    void rowRanges()
    {
        const QList<ParamRow> rows = ParamCodec::decode(Commande(QByteArray::fromHex("A800FBFF0000"), 0), 0xA8);
        // FB FF is 0xFFFB, so -5. The last number is the field code the layouts use: 24 for this
        // signed word, 41 for a half-byte, 0 for a plain byte.
        QCOMPARE(rows.at(2), (ParamRow{-5, -32768, 32767, 24}));
        QCOMPARE(rows.at(0), (ParamRow{0, 0, 15, 41}));
        const QList<ParamRow> bytes = ParamCodec::decode(Commande(QByteArray::fromHex("5EC8"), 0), 0x5E);
        QCOMPARE(bytes, (QList<ParamRow>{{200, 0, 255, 0}}));
    }

    // A value too wide for its field is cut to the field: it never reaches its neighbours.
    void masking_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QByteArray>("bytes");
        // 15 keeps its low three bits, 7, and 40 its low five, 8: 7 * 32 + 8 is 0xE8.
        QTest::newRow("priority and script") << 0x01 << QList<int>{5, 15, 40} << QByteArray::fromHex("0105E8");
        QTest::newRow("bank") << 0x80 << QList<int>{0x1F, 0x12, 300, -1} << QByteArray::fromHex("80F22CFF");
        QTest::newRow("flag") << 0x22 << (QList<int>{2, 3} + QList<int>(30, 0)) << QByteArray::fromHex("2240000000");
        QTest::newRow("word") << 0x81 << QList<int>{0, 0, 0, 0x12345} << QByteArray::fromHex("8100004523");
        // -70000 modulo 65536 is 61072, or 0xEE90, stored low byte first.
        QTest::newRow("negative word") << 0xA8 << QList<int>{0, 0, -70000, -1} << QByteArray::fromHex("A80090EEFFFF");
        QTest::newRow("colour") << 0x25 << QList<int>{0, 0, 0, 0x7F112233, 0, 0}
                                << QByteArray::fromHex("25000000332211"
                                                       "0000");
        // 263 is cut to 7 and -1 to 0xFF; the five rows not given are packed as 0.
        QTest::newRow("byte row") << 0x5E << QList<int>{256 + 7, -1} << QByteArray::fromHex("5E07FF0000000000");
        QTest::newRow("KAWAI row") << 0x0128 << QList<int>{0x1FF} << QByteArray::fromHex("280401FF");
    }
    void masking()
    {
        QFETCH(int, value);
        QFETCH(QList<int>, rows);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ParamCodec::encode(value, rows), bytes);
    }

    // A command cut short reads its missing bytes as 0 and packs back at its full length.
    void shortCommand()
    {
        const QList<ParamRow> typed = ParamCodec::decode(Commande(QByteArray::fromHex("A80012"), 0), 0xA8);
        QCOMPARE(valuesOf(typed), (QList<int>{0, 0, 0x12, 0}));
        QCOMPARE(ParamCodec::encode(0xA8, valuesOf(typed)), QByteArray::fromHex("A8001200"
                                                                                "0000"));
        // Byte rows differ from typed ones: a missing byte yields no row, and encode restores the
        // full eight bytes.
        const QList<ParamRow> bytes = ParamCodec::decode(Commande(QByteArray::fromHex("5E0102"), 0), 0x5E);
        QCOMPARE(valuesOf(bytes), (QList<int>{1, 2}));
        QCOMPARE(ParamCodec::encode(0x5E, valuesOf(bytes)), QByteArray::fromHex("5E01020000000000"));
        QCOMPARE(ParamCodec::encode(0xA8, {}), QByteArray::fromHex("A80000000000"));
    }

    void kawaiLimit()
    {
        // The length byte holds at most 255, so encode drops the rows past MaxKawaiRows.
        const QByteArray full = ParamCodec::encode(0x0228, QList<int>(ParamCodec::MaxKawaiRows + 5, 1));
        QCOMPARE(full.size(), 255);
        QCOMPARE(quint8(full.at(1)), quint8(255));
        QCOMPARE(Script::commandLength(full), 255);
    }

    // SPECIAL is as long as the script parser cuts it, for every sub-operation.
    void specialLengths()
    {
        for (int sub = 0; sub < 256; ++sub) {
            const QByteArray head = QByteArray::fromHex("0F") + QByteArray(1, char(sub));
            // The 2 stands for opcode and sub-operation, which specialExtra() leaves out.
            QCOMPARE(2 + ParamCodec::specialExtra(quint8(sub)), Script::commandLength(head));
        }
    }
};

QTEST_GUILESS_MAIN(tst_ParamCodec)
#include "tst_ParamCodec.moc"

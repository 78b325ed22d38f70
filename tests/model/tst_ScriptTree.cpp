#include "data/Data.h"
#include "data/Var.h"
#include "model/Script.h"
#include "model/ScriptTree.h"

#include <QImage>
#include <QtTest>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

// IFUB (6 bytes) whose jump byte is `jump`, then A and B (3 bytes each), then RET.
QByteArray ifBlock(int jump)
{
    return hex("14 00 00 00 00") + QByteArray(1, char(jump)) + hex("6E 00 01 6E 00 02 00");
}

} // namespace

// The lines of the opcode tree: nesting by if-blocks, jump targets that land inside an opcode,
// class colours, positions and their badges.
class tst_ScriptTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Data::fillBuiltInLists();
        Var::get().clear();
    }

    void nesting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("parents");
        QTest::addColumn<QList<int>>("marked");
        // The block ends at 11, inside B: the RET at 12 closes it and is marked.
        QTest::newRow("target inside B") << ifBlock(6) << QList<int>{-1, 0, 0, -1} << QList<int>{3};
        QTest::newRow("target on RET") << ifBlock(7) << QList<int>{-1, 0, 0, -1} << QList<int>{};
        QTest::newRow("target on A") << ifBlock(1) << QList<int>{-1, -1, -1, -1} << QList<int>{};
        QTest::newRow("target inside A") << ifBlock(2) << QList<int>{-1, 0, -1, -1} << QList<int>{2};
        QTest::newRow("target past the end") << ifBlock(200) << QList<int>{-1, 0, 0, 0} << QList<int>{};
        // Outer IFUB ends at 12, the inner one (at 6) at 17: both close at the RET at 18, marked.
        QTest::newRow("overlapping blocks") << hex("14 00 00 00 00 07  14 00 00 00 00 06  6E 00 01  6E 00 02  00")
                                            << QList<int>{-1, 0, 1, 1, -1} << QList<int>{4};
        // IFKEY (3 bytes, jump field at 2) and IFPRTYQ (3 bytes, jump field at 1) open blocks too.
        QTest::newRow("key test") << hex("30 00 00 02  6E 00 01  00") << QList<int>{-1, 0, -1} << QList<int>{2};
        QTest::newRow("party test") << hex("CB 00 04  6E 00 01  00") << QList<int>{-1, 0, -1} << QList<int>{};
        QTest::newRow("nested exactly") << hex("14 00 00 00 00 0D  14 00 00 00 00 04  6E 00 01  6E 00 02  00")
                                        << QList<int>{-1, 0, 1, 0, -1} << QList<int>{};
        // The unconditional jump JMPF opens no block.
        QTest::newRow("unconditional jump") << hex("10 03  6E 00 01  00") << QList<int>{-1, -1, -1} << QList<int>{};
    }
    void nesting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, parents);
        QFETCH(QList<int>, marked);
        Script script(bytes);
        const QList<ScriptTreeRow> rows = script.treeRows();
        QCOMPARE(rows.size(), parents.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).index, i);
            QCOMPARE(rows.at(i).commande, script.getCommande(quint16(i)));
            QCOMPARE(rows.at(i).parent, parents.at(i));
            QCOMPARE(rows.at(i).marked, marked.contains(i));
            QCOMPARE(int(rows.at(i).pos), script.posOfCommande(i));
            QCOMPARE(rows.at(i).text, script.getCommande(quint16(i))->toString());
        }
    }

    // Counted as the script counts its jumps: a block that ends past 65535 is not wrapped back
    // into the script, it stays open to the last line.
    void blockEndNotWrapped()
    {
        QByteArray bytes;
        for (int i = 0; i < 4366; ++i)
            bytes += hex("DA 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QCOMPARE(bytes.size(), 65490);
        bytes += hex("14 00 00 00 00 C8 00");
        Script script(bytes);
        const QList<ScriptTreeRow> rows = script.treeRows();
        QCOMPARE(rows.size(), 4368);
        QCOMPARE(int(rows.at(4366).pos), 65490);
        QCOMPARE(rows.last().parent, 4366);
        QVERIFY(!rows.last().marked);
    }

    void renumbersPositions()
    {
        Script script(hex("6E 00 01  10 05  00"));
        for (int i = 0; i < script.size(); ++i)
            script.getCommande(quint16(i))->setPos(999);
        const QList<ScriptTreeRow> rows = script.treeRows();
        QCOMPARE(script.getCommande(1)->getPos(), quint16(3));
        QCOMPARE(script.getCommande(2)->getPos(), quint16(5));
        // The jump's description is taken once its position is set: 3 + 1 + 5.
        QCOMPARE(rows.at(1).text, QString::fromUtf8("Aller à l'octet 9 du script"));
    }

    void colours_data()
    {
        QTest::addColumn<int>("opcode");
        QTest::addColumn<QColor>("colour");
        const QColor ifColour(0, 102, 204), request(204, 102, 0), jump(102, 204, 0), ret(102, 102, 102);
        for (int op : {0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x30, 0x31, 0x32, 0xCB, 0xCC})
            QTest::addRow("if %02X", op) << op << ifColour;
        for (int op = 0x01; op <= 0x07; ++op)
            QTest::addRow("request %02X", op) << op << request;
        for (int op = 0x10; op <= 0x13; ++op)
            QTest::addRow("jump %02X", op) << op << jump;
        QTest::newRow("RET") << 0x00 << ret;
        for (int op : {0x08, 0x0F, 0x1A, 0x33, 0x40, 0xCA, 0xCD, 0xFF})
            QTest::addRow("none %02X", op) << op << QColor();
    }
    void colours()
    {
        QFETCH(int, opcode);
        QFETCH(QColor, colour);
        QCOMPARE(ScriptTreeRow::classColor(quint8(opcode)), colour);
        Script script(QByteArray(1, char(opcode)));
        QCOMPARE(script.treeRows().first().foreground, colour);
    }

    void single()
    {
        Script script(hex("00"));
        const QList<ScriptTreeRow> rows = script.treeRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().text, QString("Return"));
        QCOMPARE(rows.first().foreground, QColor(102, 102, 102));
        QCOMPARE(rows.first().parent, -1);
        QVERIFY(!rows.first().marked);
        QVERIFY(Script().treeRows().isEmpty());
    }

    void expanded()
    {
        Script script(ifBlock(6));
        Commande stranger(hex("00"), 0);
        script.setExpandedItems({script.getCommande(0), &stranger});
        const QList<ScriptTreeRow> rows = script.treeRows();
        QVERIFY(rows.at(0).expanded);
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY(!rows.at(i).expanded);
    }

    // A shortened last opcode still opens its block, its missing jump bytes read as 0.
    void shortenedIf()
    {
        Script script(hex("6E 00 01  14 00"));
        const QList<ScriptTreeRow> rows = script.treeRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).pos, quint16(3));
        QCOMPARE(rows.at(1).parent, -1);
    }

    void badge_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("cells"); // the digit drawn in each of the four cells, blank for none
        QTest::newRow("0") << 0 << "   0";
        QTest::newRow("7") << 7 << "   7";
        QTest::newRow("42") << 42 << "  42";
        QTest::newRow("815") << 815 << " 815";
        QTest::newRow("1234") << 1234 << "1234";
        QTest::newRow("five digits keep the first four") << 65535 << "6553";
    }
    void badge()
    {
        QFETCH(int, number);
        QFETCH(QString, cells);
        // A strip whose cell d is filled with a colour of its own.
        QImage digits(50, 9, QImage::Format_ARGB32_Premultiplied);
        for (int d = 0; d < 10; ++d) {
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 5; ++x)
                    digits.setPixel(5 * d + x, y, qRgb(10 + 20 * d, 200, 50));
        }
        QImage badge(ScriptTreeRow::badgeWidth, ScriptTreeRow::badgeHeight, QImage::Format_ARGB32_Premultiplied);
        badge.fill(Qt::red);
        QCOMPARE(&Script::posNumber(number, digits, badge), &badge);
        QCOMPARE(badge.size(), QSize(26, 11));
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 26; ++x) {
                const int cell = (x - 1) / 6;
                const bool inCell = x >= 1 && (x - 1) % 6 < 5 && y >= 1 && y <= 9 && cell < 4;
                QRgb expected = 0; // transparent black
                if (inCell && cells.at(cell) != QLatin1Char(' '))
                    expected = qRgb(10 + 20 * cells.at(cell).digitValue(), 200, 50);
                QCOMPARE(badge.pixel(x, y), expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_ScriptTree)
#include "tst_ScriptTree.moc"

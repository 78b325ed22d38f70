/*
 * Checks which opcodes have a parameter layout and that each layout fits its command. coverage()
 * walks the fields with a running bit position and ends by comparing it with the length
 * Script::commandLength gives. withoutLayout() fixes the exact set of opcodes that have none, and
 * the data rows spell out some layouts code by code.
 */
#include "model/Script.h"
#include "opcodes/ParamLayouts.h"
#include "opcodes/ParamTypes.h"

#include <QtTest>

namespace {

// One byte is enough here: coverage() skips opcodes without a layout, among them 0x0F and 0x28,
// whose length depends on later bytes.
int opcodeLength(int opcode)
{
    return Script::commandLength(QByteArray(1, char(opcode)));
}

} // namespace

class tst_ParamLayouts : public QObject
{
    Q_OBJECT
private slots:
    // Each layout tiles exactly the parameter bytes of its opcode, as the script parser cuts them,
    // and no field crosses a byte it does not fill.
    void coverage()
    {
        int withLayout = 0;
        for (int op = 0; op < 256; ++op) {
            const QList<int> layout = ParamLayouts::layout(op);
            if (layout.isEmpty())
                continue;
            ++withLayout;
            const QString where = QStringLiteral("opcode 0x%1").arg(op, 2, 16, QLatin1Char('0'));
            int bits = 0;
            for (int i = 0; i < layout.size(); ++i) {
                const int code = layout.at(i);
                QVERIFY2(code >= 0 && code <= 47, qPrintable(where));
                const int w = ParamTypes::size(code);
                // Fields of a byte or more start on a byte boundary; narrower ones need their
                // first and last bit in the same byte. Five bits at position 3 end at 7 and pass,
                // while at position 4 they end at 8 and fail.
                if (w >= 8)
                    QVERIFY2(bits % 8 == 0, qPrintable(where));
                else
                    QVERIFY2(bits / 8 == (bits + w - 1) / 8, qPrintable(where));
                // The narrow codes come in the runs that fill whole bytes.
                if (code == ParamTypes::Priority)
                    QVERIFY2(bits % 8 == 0 && i + 1 < layout.size() && layout.at(i + 1) == ParamTypes::Script,
                             qPrintable(where));
                // Since each Bank needs a Bank before it unless it comes first, banks form one run
                // at the start.
                if (code == ParamTypes::Bank)
                    QVERIFY2(i == 0 || layout.at(i - 1) == ParamTypes::Bank, qPrintable(where));
                bits += w;
            }
            QVERIFY2(bits == 8 * (opcodeLength(op) - 1), qPrintable(where));
        }
        // 256 opcodes less the 57 listed in withoutLayout().
        QCOMPARE(withLayout, 199);
    }

    void withoutLayout()
    {
        const QList<int> none{0x00, 0x0C, 0x0D, 0x0F, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x28, 0x29, 0x3C, 0x3D, 0x3E,
                              0x3F, 0x44, 0x46, 0x4C, 0x4E, 0x5E, 0x5F, 0x61, 0x62, 0x65, 0x67, 0x6A, 0x6C, 0x72, 0x9D,
                              0x9E, 0x9F, 0xAC, 0xBE, 0xC4, 0xD9, 0xDA, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9,
                              0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF2, 0xF7, 0xF9, 0xFC, 0xFD, 0xFF};
        QCOMPARE(none.size(), 57);
        // Tests both ways: a listed opcode with a layout fails, and so does an unlisted one
        // without.
        for (int op = 0; op < 256; ++op)
            QCOMPARE(ParamLayouts::layout(op).isEmpty(), none.contains(op));
        for (int op : {256, 0x10F, -1, 0x7FFFFFFF})
            QVERIFY(ParamLayouts::layout(op).isEmpty());
    }

    void examples_data()
    {
        QTest::addColumn<int>("opcode");
        QTest::addColumn<QList<int>>("layout");
        // Code 3 fills a byte, 35 the high three bits of the next and 4 its low five: 16 bits for
        // two parameter bytes.
        QTest::newRow("REQ") << 0x01 << QList<int>{3, 35, 4};
        QTest::newRow("SPLIT") << 0x09 << QList<int>{41, 41, 41, 41, 41, 41, 24, 25, 32, 24, 25, 32, 33};
        QTest::newRow("BTMD2") << 0x22 << QList<int>(32, 46);
        QTest::newRow("NFADE") << 0x25 << QList<int>{0, 0, 0, 23, 0, 0};
        QTest::newRow("BGSCR") << 0x2D << QList<int>{41, 41, 10, 45, 45};
        // The polygon id first, as the description reads the bytes.
        QTest::newRow("IDLCK") << 0x6D << QList<int>{9, 47};
        QTest::newRow("CMTRA") << 0x5D << QList<int>{41, 41, 41, 41, 41, 41, 16, 43, 43, 43, 0, 42};
        QTest::newRow("LADER") << 0xC2 << QList<int>{41, 41, 41, 41, 24, 25, 26, 9, 43, 17, 32, 33};
        QTest::newRow("CHMST") << 0xFE << QList<int>{41, 41, 42};
    }
    void examples()
    {
        QFETCH(int, opcode);
        QFETCH(QList<int>, layout);
        QCOMPARE(ParamLayouts::layout(opcode), layout);
    }

    void independentCopies()
    {
        QList<int> first = ParamLayouts::layout(0x01);
        // Changing the returned list must not alter the layout that later calls get.
        first[0] = 99;
        first.append(7);
        QCOMPARE(ParamLayouts::layout(0x01), (QList<int>{3, 35, 4}));
    }
};

QTEST_GUILESS_MAIN(tst_ParamLayouts)
#include "tst_ParamLayouts.moc"

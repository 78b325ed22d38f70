/*
 * Checks the lookup table that gives a parameter code its width in bits, its sign, its French
 * label and its value range. One data-driven test compares all five answers for chosen codes,
 * including codes outside the table. A second test walks the codes from 1 to 47 and pins the
 * unusual widths and the number of signed codes, so that codes without a sample row are covered
 * too.
 */
#include "opcodes/ParamTypes.h"

#include <QtTest>

class tst_ParamTypes : public QObject
{
    Q_OBJECT
private slots:
    // The ranges follow from width and sign: n unsigned bits run from 0 to 2^n - 1, so 5 bits give
    // 31 and 24 bits give 16777215, while 16 signed bits run from -32768 to 32767.
    void lookups_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        // Code 0 gets the same answers as 48 and -1 below: it is outside the table, which starts
        // at 1.
        QTest::newRow("byte") << 0 << 8 << false << "???" << 0 << 255;
        QTest::newRow("screen") << 1 << 16 << false << "Écran" << 0 << 65535;
        QTest::newRow("script") << 4 << 5 << false << "Script" << 0 << 31;
        QTest::newRow("character") << 5 << 8 << false << "Personnage" << 0 << 255;
        QTest::newRow("item") << 15 << 16 << false << "Objet" << 0 << 65535;
        QTest::newRow("keys") << 22 << 16 << false << "Touche(s)" << 0 << 65535;
        QTest::newRow("colour") << 23 << 24 << false << "Couleur" << 0 << 16777215;
        QTest::newRow("x") << 24 << 16 << true << "Coordonnée X" << -32768 << 32767;
        QTest::newRow("y") << 25 << 16 << true << "Coordonnée Y" << -32768 << 32767;
        QTest::newRow("z") << 26 << 16 << true << "Coordonnée Z" << -32768 << 32767;
        QTest::newRow("width") << 27 << 16 << false << "Largeur" << 0 << 65535;
        QTest::newRow("priority") << 35 << 3 << false << "Priorité" << 0 << 7;
        QTest::newRow("bank") << 41 << 4 << false << "Bank" << 0 << 15;
        QTest::newRow("long") << 44 << 16 << false << "Entier long" << 0 << 65535;
        QTest::newRow("signed long") << 45 << 16 << true << "Entier long signé" << -32768 << 32767;
        QTest::newRow("flag") << 46 << 1 << false << "Flag" << 0 << 1;
        QTest::newRow("boolean") << 47 << 8 << false << "Booléen" << 0 << 255;
        QTest::newRow("past the table") << 48 << 8 << false << "???" << 0 << 255;
        QTest::newRow("negative") << -1 << 8 << false << "???" << 0 << 255;
    }
    void lookups()
    {
        QFETCH(int, code);
        QFETCH(int, bits);
        QFETCH(bool, isSigned);
        QFETCH(QString, label);
        QFETCH(int, min);
        QFETCH(int, max);
        QCOMPARE(ParamTypes::size(code), bits);
        QCOMPARE(ParamTypes::isSigned(code), isSigned);
        // Compared as decoded text, because labels such as Écran hold characters that take two
        // bytes in UTF-8.
        QCOMPARE(QString::fromUtf8(ParamTypes::label(code)), label);
        QCOMPARE(ParamTypes::minimum(code), min);
        QCOMPARE(ParamTypes::maximum(code), max);
    }

    // The widths other than a byte and a word are few; only four codes are signed, all 16-bit.
    void table()
    {
        QMap<int, int> odd;
        int signedCount = 0;
        for (int code = 1; code <= 47; ++code) {
            QVERIFY(QString::fromUtf8(ParamTypes::label(code)) != QStringLiteral("???"));
            const int w = ParamTypes::size(code);
            if (w != 8 && w != 16)
                odd.insert(code, w);
            if (ParamTypes::isSigned(code)) {
                ++signedCount;
                QCOMPARE(w, 16);
            }
        }
        QCOMPARE(odd, (QMap<int, int>{{4, 5}, {23, 24}, {35, 3}, {41, 4}, {46, 1}}));
        // These are 24, 25, 26 and 45, the signed rows of the lookup data.
        QCOMPARE(signedCount, 4);
    }
};

QTEST_GUILESS_MAIN(tst_ParamTypes)
#include "tst_ParamTypes.moc"

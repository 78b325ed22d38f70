/*
 * Checks the 256-entry opcodeNames table from three sides. A sweep over every opcode tests which
 * names are empty, their length, their letters and that they differ. A list of data rows pins
 * single spellings letter for letter, so tidying one such as GTPYE in the table fails here. A last
 * count watches the names that carry an exclamation mark.
 */
#include "opcodes/OpcodeNames.h"

#include <QSet>
#include <QtTest>

class tst_OpcodeNames : public QObject
{
    Q_OBJECT
private slots:
    void table()
    {
        const QSet<int> unnamed{0x0C, 0x0D, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x44, 0x46, 0x4C, 0x4E, 0xBE};
        QSet<QString> seen;
        for (int op = 0; op < 256; ++op) {
            const QString &name = opcodeNames[op];
            if (unnamed.contains(op)) {
                QVERIFY(name.isEmpty());
                // A null QString is empty too, so this demands a real empty string, not a
                // default-constructed one.
                QVERIFY(!name.isNull());
                continue;
            }
            QVERIFY2(name.size() >= 2 && name.size() <= 8, qPrintable(name));
            for (QChar ch : name)
                QVERIFY(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123!du").contains(ch));
            seen.insert(name);
        }
        // 256 opcodes less the 13 unnamed ones; two equal names would leave the set smaller.
        QCOMPARE(seen.size(), 243);
    }

    void entries_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("name");
        const QList<QPair<int, const char *>> rows{
            {0x00, "RET"},   {0xFF, "GAMEOVER"}, {0x20, "MINIGAME"}, {0x32, "IFKEYOFF"}, {0x33, "UC"},
            {0x91, "OR"},    {0xA0, "PC"},       {0xBF, "CC"},       {0x39, "GOLDu"},    {0x3A, "GOLDd"},
            {0x45, "MPu"},   {0x47, "MPd"},      {0x4D, "HPu"},      {0x4F, "HPd"},      {0xCD, "MMBud"},
            {0xCE, "MMBLK"}, {0xCF, "MMBUK"},    {0x76, "PLUS!"},    {0x7D, "DEC2!"},    {0x85, "PLUS"},
            {0x98, "DEC2"},  {0xAF, "ANIM!1"},   {0xB1, "CANM!1"},   {0xBA, "ANIM!2"},   {0xBC, "CANM!2"},
            {0x9C, "2BYTE"}, {0x3C, "HMPMAX1"},  {0x3D, "HMPMAX2"},  {0x3E, "MHMMX"},    {0x3F, "HMPMAX3"},
            {0x41, "MPARA"}, {0x42, "MPRA2"},    {0x0A, "SPTYE"},    {0x0B, "GTPYE"},    {0x2E, "WCLS"},
            {0x54, "WCLSE"}, {0xC2, "LADER"},    {0x0F, "SPECIAL"},  {0x28, "KAWAI"},    {0xEA, "MPPAL2"},
            {0xD3, "SLINE"}, {0x5F, "NOP"},      {0x80, "SETBYTE"},  {0xF8, "PMVIE"},
        };
        // The spelling is both row label and expected value, so a failure shows the wanted name.
        for (const auto &row : rows)
            QTest::newRow(row.second) << row.first << QString::fromLatin1(row.second);
    }
    void entries()
    {
        QFETCH(int, op);
        QFETCH(QString, name);
        QCOMPARE(opcodeNames[op], name);
    }

    void exclamationMarks()
    {
        int count = 0;
        // Counts names, not marks: one with two marks would still add 1.
        for (const QString &name : opcodeNames)
            count += name.contains(QLatin1Char('!')) ? 1 : 0;
        QCOMPARE(count, 12);
    }
};

QTEST_GUILESS_MAIN(tst_OpcodeNames)
#include "tst_OpcodeNames.moc"

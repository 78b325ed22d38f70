/*
 * Checks the dialog that edits the two encounter tables of a field's section. init() opens an
 * EncounterData on a known 48-byte section, 24 bytes per table, and creates the dialog on it. The
 * tests change the two table boxes, end the dialog by one of its buttons or otherwise, and compare
 * the bytes from save() with those they started from. OK is the one way out that may write to the
 * section.
 */
#include "model/EncounterData.h"
#include "section_ui/EncounterTableWidget.h"
#include "section_ui/EncounterWidget.h"
#include "support/FieldFileBuilder.h"
#include "support/ReleaseCheck.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Two tables with every bit the dialog does not show set: bits 1-7 of byte 0 and bytes 22-23.
QByteArray sampleSection()
{
    QByteArray s;
    for (int t = 0; t < 2; ++t) {
        // Byte 0 holds the flags and byte 1 the rate, 0x80. Ten little-endian words follow in
        // bytes 2 to 21, with the probability in the upper six bits and the id in the lower ten:
        // 0xFFFF is 63 and 1023, 0x0401 is 1 and 1.
        QByteArray table =
            QByteArray::fromHex("fe80") + FieldFileBuilder::le16(0xFFFF) + FieldFileBuilder::le16(0x0401);
        // Starts at 2 because the first two words are already written. The ids of table 1 are 100
        // higher, so swapped tables would be noticed: its word 2 holds probability 2 and id 102.
        for (int k = 2; k < 10; ++k)
            table += FieldFileBuilder::le16(quint16((k << 10) | (100 * t + k)));
        table += QByteArray::fromHex(t == 0 ? "a55a" : "3cc3");
        s += table;
    }
    s[0] = char(0xFF); // table 0 active, table 1 not
    return s;
}

std::unique_ptr<EncounterData> sectionOf(const QByteArray &bytes)
{
    auto data = std::make_unique<EncounterData>();
    // EncounterData reads its section from a whole field file, where it is the seventh of nine.
    // The short strings merely fill the other places.
    data->open(FieldFileBuilder::pc({"s1", "cam", "mod", "pal", "walk", "tile", bytes, "info", "back"}));
    return data;
}

} // namespace

class tst_EncounterWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<EncounterData> m_data;
    std::unique_ptr<EncounterWidget> m_dialog;

    // Goes by the title, which counts from 1, so that the order in which findChildren() returns
    // the boxes does not matter. Gives a null pointer when no title fits.
    EncounterTableWidget *box(int table) const
    {
        for (EncounterTableWidget *b : m_dialog->findChildren<EncounterTableWidget *>())
            if (b->title() == QStringLiteral("Rencontres %1").arg(table + 1))
                return b;
        return nullptr;
    }
    void pressOk() const { m_dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click(); }

private slots:
    void init()
    {
        m_data = sectionOf(sampleSection());
        QVERIFY(m_data->isOpen());
        m_dialog = std::make_unique<EncounterWidget>(m_data.get());
    }
    void cleanup()
    {
        // The dialog was given a bare pointer to the data, so it has to go first.
        m_dialog.reset();
        m_data.reset();
    }

    void opensOnTheTables()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Rencontres aléatoires"));
        QVERIFY(!(m_dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(box(0) && box(1));
        QVERIFY(box(0)->isChecked());
        QVERIFY(!box(1)->isChecked());
        QCOMPARE(box(0)->rate(), 0x80);
        QCOMPARE(box(0)->probas(), (QList<int>{63, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(box(0)->ids(), (QList<int>{1023, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(box(1)->ids(), (QList<int>{1023, 1, 102, 103, 104, 105, 106, 107, 108, 109}));
    }

    void okWritesTheSameBytesBackAndMarks()
    {
        pressOk();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        // The boxes do not show bits 1-7 of byte 0 or bytes 22-23, so equal bytes mean that OK
        // carried them over from the section.
        QCOMPARE(m_data->save(), sampleSection());
        // OK marks the section as modified even though no value was changed.
        QVERIFY(m_data->isModified());
    }

    void checkMarkIsBitZero_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<quint8>("flags");
        QTest::newRow("checked") << true << quint8(0xFF);
        QTest::newRow("unchecked") << false << quint8(0xFE);
    }
    void checkMarkIsBitZero()
    {
        QFETCH(bool, checked);
        QFETCH(quint8, flags);
        box(1)->setChecked(checked);
        box(0)->setChecked(checked);
        pressOk();
        QCOMPARE(quint8(m_data->save().at(0)), flags);
        // Table 1 starts at byte 24, so its flags are there and its two trailing bytes are at 24 +
        // 22 = 46.
        QCOMPARE(quint8(m_data->save().at(24)), flags);
        QCOMPARE(m_data->save().mid(22, 2), QByteArray::fromHex("a55a"));
        QCOMPARE(m_data->save().mid(46, 2), QByteArray::fromHex("3cc3"));
    }

    void tablesAreIndependent()
    {
        box(1)->setRate(7);
        box(1)->setProbas({0, 0, 0, 0, 0, 0, 0, 0, 0, 62});
        box(1)->setIds({5, 5, 5, 5, 5, 5, 5, 5, 5, 1000});
        pressOk();
        const QByteArray saved = m_data->save();
        QCOMPARE(saved.left(24), sampleSection().left(24));
        QCOMPARE(quint8(saved.at(25)), quint8(7));
        QCOMPARE(FieldFileBuilder::u16(saved, 24 + 2), quint16(5));
        // The last of the ten words: 62 << 10 | 1000 = 63488 + 1000 = 64488.
        QCOMPARE(FieldFileBuilder::u16(saved, 24 + 20), quint16(62 << 10 | 1000));
        QCOMPARE(saved.mid(46, 2), QByteArray::fromHex("3cc3"));
    }

    void overspentProbabilitiesAreStoredUnchanged()
    {
        box(0)->setProbas({63, 63, 63, 63, 63, 63, 0, 0, 0, 0});
        pressOk();
        // The six rows add up to 378 points against a budget of 64. OK neither refuses nor scales
        // them.
        for (int k = 0; k < 6; ++k)
            QCOMPARE(EncounterTable::probability(m_data->table(0)->normalBattles[k]), quint8(63));
    }

    void cancelLeavesTheSection_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void cancelLeavesTheSection()
    {
        QFETCH(int, how);
        // Both tables are edited first, so that a write on any of the three ways out would show in
        // the saved bytes.
        box(0)->setRate(3);
        box(1)->setChecked(true);
        box(0)->setIds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        m_dialog->show();
        // The spy has to be connected before the dialog ends, or the signal would be missed.
        QSignalSpy finished(m_dialog.get(), &QDialog::finished);
        if (how == 0)
            m_dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        else if (how == 1)
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        else
            m_dialog->close();
        // A dialog never closed also reads as rejected: what counts is that it ended, rejected.
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Rejected));
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QCOMPARE(m_data->save(), sampleSection());
        QVERIFY(!m_data->isModified());
    }

    void releasesEveryChildOnce()
    {
        // Uses a dialog of its own, since the test deletes it by hand and m_dialog would be
        // deleted a second time in cleanup().
        auto *dialog = new EncounterWidget(m_data.get());
        ReleaseCheck check(dialog);
        QVERIFY(check.count() > 40 + 2);
        // Two tables with ten probabilities and ten ids each make 40.
        QCOMPARE(dialog->findChildren<QSpinBox *>().size(), 40);
        delete dialog;
        QCOMPARE(check.alive(), 0);
        // Deleting the dialog without pressing OK must leave the section as it was.
        QCOMPARE(m_data->save(), sampleSection());
        QVERIFY(!m_data->isModified());
    }
};

QTEST_MAIN(tst_EncounterWidget)
#include "tst_EncounterWidget.moc"

/*
 * Checks the key-mask dialog without a user: each test builds it on a 16-bit mask, then compares
 * its check boxes with that mask and with what keys() returns. The dialog makes one box per name
 * in Data::keyNames, a list shared by the whole program. Since one test replaces that list, init()
 * rebuilds it before each test function and each data row.
 */
#include "data/Data.h"
#include "script_ui/KeyEditorDialog.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Tests read position i in this list as bit i of the mask, so the dialog must create its boxes in
// the order of the names.
QList<QCheckBox *> boxes(const KeyEditorDialog &dialog)
{
    return dialog.findChildren<QCheckBox *>();
}

} // namespace

class tst_KeyEditorDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        Data::keyNames.clear();
        Data::fillBuiltInLists();
    }

    void window()
    {
        KeyEditorDialog dialog(0, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Touches"));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        const QList<QCheckBox *> list = boxes(dialog);
        QCOMPARE(list.size(), 16);
        QCOMPARE(list.first()->text(), QStringLiteral("[CAMERA|L2]"));
        QCOMPARE(list.at(9)->text(), QStringLiteral("[???]"));
        QCOMPARE(list.last()->text(), QStringLiteral("[GAUCHE]"));
    }

    void masks_data()
    {
        QTest::addColumn<int>("mask");
        for (int mask : {0x0000, 0xFFFF, 0x0001, 0x8000, 0x0820, 0x0600})
            QTest::addRow("%04x", mask) << mask;
    }
    void masks()
    {
        QFETCH(int, mask);
        KeyEditorDialog dialog(quint16(mask), nullptr);
        const QList<QCheckBox *> list = boxes(dialog);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(list.at(i)->isChecked(), bool(mask & (1 << i)));
        QCOMPARE(int(dialog.keys()), mask);
    }

    void toggles()
    {
        KeyEditorDialog dialog(0x0820, nullptr);
        const QList<QCheckBox *> list = boxes(dialog);
        QVERIFY(list.at(5)->isChecked());
        QVERIFY(list.at(11)->isChecked());
        // Clearing bit 5 turns 0x0820 into 0x0800, and setting bit 0 then gives 0x0801.
        list.at(5)->click();
        list.at(0)->click();
        QCOMPARE(dialog.keys(), quint16(0x0801));
    }

    void okAndCancel()
    {
        {
            KeyEditorDialog dialog(0x0003, nullptr);
            // Must exist before exec(), which blocks until something closes the dialog.
            ModalAnswerer ok(
                [](QWidget *w) { w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click(); });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QCOMPARE(dialog.keys(), quint16(0x0003));
        }
        KeyEditorDialog dialog(0x0003, nullptr);
        ModalAnswerer cancel(
            [](QWidget *w) { w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // Boxes follow the name list: missing names drop their bits, extra names never reach the mask.
    void otherListSizes()
    {
        Data::keyNames = QStringList{"a", "b", "c"};
        KeyEditorDialog shortList(0xFFFF, nullptr);
        QCOMPARE(boxes(shortList).size(), 3);
        QCOMPARE(shortList.keys(), quint16(0x0007));

        Data::keyNames.clear();
        for (int i = 0; i < 18; ++i)
            Data::keyNames.append(QString::number(i));
        KeyEditorDialog longList(0xFFFF, nullptr);
        const QList<QCheckBox *> list = boxes(longList);
        QCOMPARE(list.size(), 18);
        QVERIFY(!list.at(16)->isChecked());
        // A quint16 has no bits 16 and 17, so these two boxes start unchecked under a full mask,
        // and checking them leaves 0xFFFF as it was.
        list.at(16)->click();
        list.at(17)->click();
        QCOMPARE(longList.keys(), quint16(0xFFFF));

        Data::keyNames.clear();
        KeyEditorDialog empty(0x1234, nullptr);
        QVERIFY(boxes(empty).isEmpty());
        QCOMPARE(empty.keys(), quint16(0));
    }
};

QTEST_MAIN(tst_KeyEditorDialog)
#include "tst_KeyEditorDialog.moc"

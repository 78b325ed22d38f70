/*
 * Checks the import dialog from the outside: its layout, the part mask that parts() returns, and
 * the result of exec(). The tests find check boxes by their visible French caption, so one ordered
 * caption list ties the layout, the visibility checks and the bit table together. Each test
 * function builds its own dialog, and the data-driven ones do so once per row, so no ticks carry
 * over from one case to the next.
 */
#include "app/ImportDialog.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

namespace {
// The whole caption has to match exactly. Without a match the result is null, and the callers use
// the pointer unchecked, so a caption changed in the dialog must be changed in the list below too.
QCheckBox *box(const ImportDialog &dialog, const QString &caption)
{
    for (QCheckBox *b : dialog.findChildren<QCheckBox *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// The order matters: layout() compares it with the order of the boxes in the group, modelsBox()
// takes the last entry as the model list and the first six as the others, and bitOfEachBox_data()
// pairs its bits by index.
const QStringList captions = {"Scripts/Textes",
                              "Sons/Tutoriaux",
                              "Caméra",
                              "Walkmesh",
                              "Combats aléatoires",
                              "Déclencheurs/Liens entre les écrans",
                              "Liste des modèles 3D"};
} // namespace

class tst_ImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void layout()
    {
        ImportDialog dialog(true, false, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Importer"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        auto *group = dialog.findChild<QGroupBox *>();
        QVERIFY(group);
        QCOMPARE(group->title(), QStringLiteral("Importer"));
        QStringList shown;
        for (QCheckBox *b : group->findChildren<QCheckBox *>())
            shown << b->text();
        QCOMPARE(shown, captions);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    // The model-list box by the two flags; the other boxes always start shown, enabled and ticked.
    void modelsBox_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("untouched");  // parts() as the dialog opens
        QTest::addColumn<int>("sixCleared"); // parts() with the six other boxes cleared
        // Visibility is the opposite of "hide", while "enabled" follows "available" alone. An
        // unavailable model list loses bit 0x10, so 0x7F becomes 0x6F, but a hidden box that is
        // available still counts.
        QTest::newRow("PC archive, PC file") << true << false << true << true << 0x7F << 0x10;
        QTest::newRow("other archive, PC file") << false << false << true << false << 0x6F << 0;
        QTest::newRow("other archive, DAT file") << true << true << false << true << 0x7F << 0x10;
        QTest::newRow("PC archive, DAT file") << false << true << false << false << 0x6F << 0;
    }
    void modelsBox()
    {
        QFETCH(bool, available);
        QFETCH(bool, hide);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(int, untouched);
        QFETCH(int, sixCleared);

        ImportDialog dialog(available, hide, nullptr);
        // isVisible() is false for a child until its window is shown, so the checks below need
        // this call.
        dialog.show();
        QCheckBox *models = box(dialog, captions.last());
        QCOMPARE(models->isVisible(), visible);
        QCOMPARE(models->isEnabled(), enabled);
        QCOMPARE(models->isChecked(), enabled);
        for (int i = 0; i < 6; ++i) {
            QCheckBox *b = box(dialog, captions.at(i));
            QVERIFY(b->isVisible() && b->isEnabled() && b->isChecked());
        }
        QCOMPARE(dialog.parts(), untouched);
        // Asking again changes nothing.
        QCOMPARE(dialog.parts(), untouched);

        for (int i = 0; i < 6; ++i)
            box(dialog, captions.at(i))->setChecked(false);
        QCOMPARE(dialog.parts(), sixCleared);
        // A greyed box cannot be ticked by a click.
        if (visible && !enabled) {
            // Only the row with a visible but disabled box gets here; the six others are already
            // cleared, so a mask of 0 shows that the click had no effect.
            QTest::mouseClick(models, Qt::LeftButton);
            QCOMPARE(dialog.parts(), 0);
        }
    }

    void bitOfEachBox_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("bit");
        // 0x10 comes last because the model list is the last caption, although its bit lies
        // between those of "Walkmesh" and "Combats aléatoires".
        const QList<int> bits = {0x01, 0x02, 0x04, 0x08, 0x20, 0x40, 0x10};
        for (int i = 0; i < captions.size(); ++i)
            QTest::newRow(qPrintable(captions.at(i))) << i << bits.at(i);
    }
    void bitOfEachBox()
    {
        QFETCH(int, index);
        QFETCH(int, bit);
        ImportDialog dialog(true, false, nullptr);
        box(dialog, captions.at(index))->setChecked(false);
        // Clearing "Combats aléatoires" (index 4, bit 0x20) must leave 0x7F & ~0x20 = 0x5F.
        QCOMPARE(dialog.parts(), 0x7F & ~bit);
    }

    // OK accepts; Cancel, Escape and the close button reject.
    void results_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "ok" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
        QTest::newRow("close") << "close" << int(QDialog::Rejected);
    }
    void results()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        ImportDialog dialog(true, false, nullptr);
        // exec() blocks until the dialog closes, so the answer has to be prepared before it is
        // called.
        ModalAnswerer answerer([how](QWidget *modal) {
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            if (how == QLatin1String("ok"))
                buttons->button(QDialogButtonBox::Ok)->click();
            else if (how == QLatin1String("cancel"))
                buttons->button(QDialogButtonBox::Cancel)->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(answerer.count(), 1);
    }
};

QTEST_MAIN(tst_ImportDialog)
#include "tst_ImportDialog.moc"

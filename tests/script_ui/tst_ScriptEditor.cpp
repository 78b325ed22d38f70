/*
 * Drives the script editor dialog as a user would: an entry is chosen by category and opcode, its
 * parameters are edited in the table, the description follows, and "OK" writes the command to the
 * Script passed in. The constructor's flags select modifying or adding, and whether the init
 * script is being edited; when adding, the command goes after the given index, or at the end for
 * -1. The helpers find widgets by object name, so those names are part of what the tests rely on.
 * Data's name lists and texts are shared by all tests and set up once.
 */
#include "codec/FF7Text.h"
#include "data/Data.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "opcodes/OpcodeCatalogue.h"
#include "script_ui/ScriptEditor.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

QComboBox *categoryList(QWidget &d)
{
    return d.findChild<QComboBox *>(QStringLiteral("categoryList"));
}
QComboBox *opcodeList(QWidget &d)
{
    return d.findChild<QComboBox *>(QStringLiteral("opcodeList"));
}
QTableView *tableView(QWidget &d)
{
    return d.findChild<QTableView *>(QStringLiteral("tableView"));
}
QStandardItemModel *model(QWidget &d)
{
    // The cast is unchecked: the table must show a QStandardItemModel directly, with no proxy
    // model in between.
    return static_cast<QStandardItemModel *>(tableView(d)->model());
}
QPlainTextEdit *textEdit(QWidget &d)
{
    return d.findChild<QPlainTextEdit *>(QStringLiteral("textEdit"));
}
QPushButton *button(QWidget &d, const char *name)
{
    return d.findChild<QPushButton *>(QLatin1String(name));
}

// Makes the entry of that value current, as a user would: its category first, then the entry.
bool choose(QWidget &d, int value)
{
    // Changing the category refills the entry list, so the lookup has to come after it. Categories
    // are tried from 0 and the first one holding the value wins; when none does, the last category
    // stays selected.
    for (int c = 0; c < OpcodeCatalogue::CategoryCount; ++c) {
        categoryList(d)->setCurrentIndex(c);
        const int i = opcodeList(d)->findData(value);
        if (i >= 0) {
            opcodeList(d)->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Column 0 holds the labels and column 1 the values. EditRole gives the number itself rather than
// a displayed text.
QList<int> rowValues(QWidget &d)
{
    QList<int> values;
    for (int r = 0; r < model(d)->rowCount(); ++r)
        values.append(model(d)->index(r, 1).data(Qt::EditRole).toInt());
    return values;
}

QList<int> catalogueValues()
{
    QList<int> values;
    for (int c = 0; c < OpcodeCatalogue::CategoryCount; ++c) {
        for (const OpcodeCatalogue::Entry &entry : OpcodeCatalogue::entries(c)) {
            // Separators carry no command value and would otherwise end up as bogus opcodes in
            // passThroughEveryRow().
            if (!entry.isSeparator())
                values.append(entry.value);
        }
    }
    return values;
}

// A well-formed command of that entry with random parameters.
QByteArray randomCommand(int value, QRandomGenerator &random)
{
    // An entry's value keeps the opcode in its low byte and, for 0x0F and 0x28, the sub-operation
    // in the high byte: 0x0D28 is opcode 0x28 with sub-operation 0x0D.
    const quint8 op = OpcodeCatalogue::opcodeOf(value);
    QByteArray bytes(1, char(op));
    int length = Script::commandLength(bytes);
    // The length of a 0x0F command depends on its sub-operation, so that byte is added before the
    // length is asked for again: F8 makes four bytes, FE only two.
    if (op == 0x0F) {
        bytes.append(char(OpcodeCatalogue::subOperationOf(value)));
        length = Script::commandLength(bytes);
    } else if (op == 0x28) {
        // The length byte counts the whole command. Opcode, length and sub-operation take 3 bytes
        // and bounded(8) adds 0 to 7, giving totals from 3 to 10.
        length = 3 + int(random.bounded(8));
        bytes.append(char(length));
        bytes.append(char(OpcodeCatalogue::subOperationOf(value)));
    }
    // Fills only what is left; a command already at its full length gets no random byte.
    while (bytes.size() < length)
        bytes.append(char(random.bounded(256)));
    return bytes;
}

void rejectAll(QWidget *w)
{
    // Widgets that are not dialogs are left alone.
    if (QDialog *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
}

// Accepts the key-mask and colour dialogs as they open, without changing them.
void acceptUnchanged(QWidget *w)
{
    // The colour dialog is tested first because it can contain a button box too. A dialog that is
    // neither is rejected, so that it does not keep its caller waiting.
    if (QColorDialog *colour = qobject_cast<QColorDialog *>(w))
        colour->accept();
    else if (QDialogButtonBox *box = w->findChild<QDialogButtonBox *>())
        box->button(QDialogButtonBox::Ok)->click();
    else
        rejectAll(w);
}

} // namespace

class tst_ScriptEditor : public QObject
{
    Q_OBJECT

    QList<FF7Text *> texts;

private slots:
    void initTestCase()
    {
        Data::fillBuiltInLists();
        // The lists are kept short, so a random index in passThroughEveryRow() can lie beyond
        // their end and must still survive the round trip.
        Data::fieldNames = QStringList{"f0", "f1", "f2", "f3"};
        Data::currentGrpScriptNames = QStringList{"g0", "g1", "g2"};
        Data::itemNames = QStringList{"potion", "ether"};
        Data::weaponNames = QStringList{"sword"};
        Data::materiaNames = QStringList{"fire", "ice", "bolt"};
        // The test object owns these texts. Data receives only a pointer to the list, so the list
        // must stay alive while the tests run.
        texts << new FF7Text(QStringLiteral("one")) << new FF7Text(QStringLiteral("two"));
        Data::currentTexts = &texts;
    }
    void cleanupTestCase()
    {
        // Comes before the deletion because Data::currentTexts was pointed at the list whose texts
        // are about to go.
        Data::resetCurrentField();
        qDeleteAll(texts);
    }

    void window_data()
    {
        QTest::addColumn<bool>("isInit");
        QTest::addColumn<QString>("title");
        QTest::newRow("main") << false << QStringLiteral("Éditeur");
        QTest::newRow("init") << true << QStringLiteral("Éditeur (init mode)");
    }
    void window()
    {
        QFETCH(bool, isInit);
        QFETCH(QString, title);
        Script script;
        ScriptEditor dialog(&script, 0, false, isInit);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.size(), QSize(500, 318));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(button(dialog, "okButton")->isDefault());
        QCOMPARE(button(dialog, "okButton")->text(), QStringLiteral("OK"));
        QCOMPARE(button(dialog, "cancelButton")->text(), QStringLiteral("Annuler"));
        QCOMPARE(categoryList(dialog)->count(), 11);
        QCOMPARE(categoryList(dialog)->itemText(3), QStringLiteral("Équipe et inventaire"));
    }

    void catalogueBox()
    {
        Script script;
        ScriptEditor dialog(&script, 0, false, false);
        QComboBox *entries = opcodeList(dialog);
        QCOMPARE(entries->count(), 30);
        QCOMPARE(entries->itemText(0), QStringLiteral("Retourner"));
        QCOMPARE(entries->itemData(1).toInt(), 0x07);
        // Index 2 is a separator: it takes up a place in the list and in the count of 30, but has
        // no data.
        QVERIFY(!entries->itemData(2).isValid());
        QCOMPARE(entries->itemData(3).toInt(), 0x01);
        categoryList(dialog)->setCurrentIndex(1);
        QCOMPARE(entries->count(), 42);
        QCOMPARE(entries->currentIndex(), 0);
        QCOMPARE(entries->itemData(41).toInt(), 0xD5);
        // Going back must replace the entries, not add to them: 30 again, not 72.
        categoryList(dialog)->setCurrentIndex(0);
        QCOMPARE(entries->count(), 30);
    }

    void add_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("commandeID");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("after");
        // Two one-byte commands, so an insertion after index 0 lands between them and shows up
        // clearly. In the rows below, a value of -1 leaves the entry that the dialog selects by
        // itself, RET.
        const QByteArray two = QByteArray::fromHex("5F5F");
        QTest::newRow("untouched RET after 0") << two << 0 << -1 << QByteArray::fromHex("5F005F");
        QTest::newRow("appended") << two << -1 << -1 << QByteArray::fromHex("5F5F00");
        QTest::newRow("empty script") << QByteArray() << 0 << -1 << QByteArray::fromHex("00");
        QTest::newRow("SETBYTE") << two << 1 << 0x80 << QByteArray::fromHex("5F5F80000000");
        // A new KAWAI starts without parameters: 28, then 03 for its whole length, then the
        // sub-operation 0D.
        QTest::newRow("KAWAI") << two << 0 << 0x0D28 << QByteArray::fromHex("5F28030D5F");
        QTest::newRow("SPECIAL F8") << two << 0 << 0xF80F << QByteArray::fromHex("5F0FF800005F");
        QTest::newRow("SPECIAL FE") << two << 0 << 0xFE0F << QByteArray::fromHex("5F0FFE5F");
        QTest::newRow("length 1") << two << 0 << 0x3C << QByteArray::fromHex("5F3C5F");
    }
    void add()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, commandeID);
        QFETCH(int, value);
        QFETCH(QByteArray, after);
        Script script(before);
        ScriptEditor dialog(&script, commandeID, false, false);
        if (value >= 0)
            QVERIFY(choose(dialog, value));
        // The dialog is not shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the button would appear with it. For -1 the low byte is 0xFF, so the
        // button is expected to be hidden.
        QCOMPARE(button(dialog, "addParamButton")->isVisibleTo(&dialog), (value & 0xFF) == 0x28);
        button(dialog, "okButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(script.toByteArray(), after);
    }

    void execAndCancel()
    {
        Script script(QByteArray::fromHex("5F"));
        {
            // The inner block ends this dialog and its answerer before the second pair is created.
            ScriptEditor dialog(&script, 0, false, false);
            ModalAnswerer ok([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("okButton"))->click(); });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
            QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F00"));
        }
        ScriptEditor dialog(&script, 0, true, false);
        QVERIFY(choose(dialog, 0x80));
        // Gives "Cancel" something to discard: both the entry and a parameter now differ from the
        // RET in the script.
        model(dialog)->item(0, 1)->setData(3, Qt::EditRole);
        ModalAnswerer cancel([](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F00"));
    }

    // A press dragged off "OK" and released elsewhere writes nothing; a click does.
    void okActsOnClick()
    {
        Script script(QByteArray::fromHex("5F"));
        ScriptEditor dialog(&script, 0, false, false);
        dialog.show();
        QPushButton *ok = button(dialog, "okButton");
        // released() also fires when the pointer has left the button, unlike clicked(). One signal
        // here proves that the gesture reached the button, so an editor that wrote on release
        // would be caught.
        QSignalSpy released(ok, &QPushButton::released);
        QTest::mousePress(ok, Qt::LeftButton);
        QTest::mouseMove(ok, QPoint(-50, -50));
        QTest::mouseRelease(ok, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
        QCOMPARE(released.count(), 1);
        // Rejected is also the result of a dialog that has not finished, so the visibility check
        // is what shows it is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F00"));
    }

    void kawaiRows()
    {
        Script script;
        ScriptEditor dialog(&script, -1, false, false);
        QVERIFY(choose(dialog, 0x0628));
        QPushButton *addRow = button(dialog, "addParamButton");
        QPushButton *delRow = button(dialog, "delLastRowButton");
        QVERIFY(addRow->isVisibleTo(&dialog));
        QCOMPARE(model(dialog)->rowCount(), 0);
        // Deleting with no row left must do nothing.
        delRow->click();
        QCOMPARE(model(dialog)->rowCount(), 0);
        addRow->click();
        addRow->click();
        QCOMPARE(rowValues(dialog), (QList<int>{0, 0}));
        QCOMPARE(model(dialog)->item(1, 0)->text(), QStringLiteral("???"));
        model(dialog)->item(1, 1)->setData(7, Qt::EditRole);
        // Two rows make the length byte 3 + 2 = 5, and the edited second row is the final 07.
        QCOMPARE(textEdit(dialog)->toPlainText(), Commande(QByteArray::fromHex("2805060007"), 0).toString());
        // The length byte cannot exceed 255, of which 3 bytes are fixed, so the rows stop at 252
        // however often the button is pressed.
        for (int i = 0; i < 300; ++i)
            addRow->click();
        QCOMPARE(model(dialog)->rowCount(), 252);
        delRow->click();
        QCOMPARE(model(dialog)->rowCount(), 251);
        button(dialog, "okButton")->click();
        const QByteArray bytes = script.toByteArray();
        // With 251 rows left, 3 + 251 = 254, which is the FE in the length byte.
        QCOMPARE(bytes.size(), 254);
        QCOMPARE(bytes.left(5), QByteArray::fromHex("28FE060007"));

        // Another entry hides the row buttons again.
        ScriptEditor other(&script, 0, false, false);
        QVERIFY(choose(other, 0x0628));
        QVERIFY(button(other, "addParamButton")->isVisibleTo(&other));
        QVERIFY(choose(other, 0x80));
        QVERIFY(!button(other, "addParamButton")->isVisibleTo(&other));
        QVERIFY(!button(other, "delLastRowButton")->isVisibleTo(&other));
    }

    // KAWAI's byte rows follow its length byte and sub-operation; "OK" recounts the length.
    void kawaiModify()
    {
        Script script(QByteArray::fromHex("28050D0A0B00"));
        ScriptEditor dialog(&script, 0, true, false);
        QCOMPARE(categoryList(dialog)->currentIndex(), 4);
        QCOMPARE(opcodeList(dialog)->currentData().toInt(), 0x0D28);
        QCOMPARE(rowValues(dialog), (QList<int>{10, 11}));
        QVERIFY(button(dialog, "addParamButton")->isVisibleTo(&dialog));
        // The new row is 0 and goes after 0A 0B, taking the length from 05 to 06. The last 00 of
        // the script is a separate RET that must stay where it is.
        button(dialog, "addParamButton")->click();
        button(dialog, "okButton")->click();
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("28060D0A0B0000"));
    }

    void modifyFindsEntry()
    {
        Script script(QByteArray::fromHex("5F400102"));
        ScriptEditor dialog(&script, 1, true, false);
        // The editor has to find category and entry from the command's bytes alone; nothing is
        // chosen here.
        QCOMPARE(categoryList(dialog)->currentIndex(), 2);
        QCOMPARE(opcodeList(dialog)->currentData().toInt(), 0x40);
        QCOMPARE(rowValues(dialog), (QList<int>{1, 2}));
        QCOMPARE(model(dialog)->item(0, 0)->text(), QStringLiteral("Fenêtre"));
        QCOMPARE(textEdit(dialog)->toPlainText(), Commande(QByteArray::fromHex("400102"), 1).toString());
        // Editing a cell refreshes the description at once, before "OK" writes anything.
        model(dialog)->item(1, 1)->setData(1, Qt::EditRole);
        QCOMPARE(textEdit(dialog)->toPlainText(), Commande(QByteArray::fromHex("400101"), 1).toString());
        button(dialog, "okButton")->click();
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F400101"));
    }

    // A jump's description counts from the command's own position.
    void jumpDescription()
    {
        Script script(QByteArray::fromHex("5F5F5F100100"));
        ScriptEditor modify(&script, 3, true, false);
        QCOMPARE(textEdit(modify)->toPlainText(), Commande(QByteArray::fromHex("1001"), 3).toString());
        // A command being added has no place in the script yet, so its description counts from 0,
        // even though it would go after command 3.
        ScriptEditor add(&script, 3, false, false);
        QVERIFY(choose(add, 0x10));
        model(add)->item(0, 1)->setData(1, Qt::EditRole);
        QCOMPARE(textEdit(add)->toPlainText(), Commande(QByteArray::fromHex("1001"), 0).toString());
    }

    void modifyChangesEntry()
    {
        Script script(QByteArray::fromHex("80123456"));
        ScriptEditor dialog(&script, 0, true, false);
        // The first parameter byte, 0x12, is shown as two rows of four bits, high half first; the
        // other two bytes get a row each.
        QCOMPARE(rowValues(dialog), (QList<int>{1, 2, 0x34, 0x56}));
        categoryList(dialog)->setCurrentIndex(0);
        QCOMPARE(opcodeList(dialog)->currentData().toInt(), 0x00);
        // Leaving the entry drops the values read from the script: coming back starts from zeros,
        // and "OK" writes those.
        QVERIFY(choose(dialog, 0x80));
        QCOMPARE(rowValues(dialog), (QList<int>{0, 0, 0, 0}));
        button(dialog, "okButton")->click();
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("80000000"));
    }

    void modifyUndefined_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("undefined opcode") << QByteArray::fromHex("1A");
        // For 0x0F and 0x28 a known opcode is not enough; the sub-operation, 0x10 here and 0x20 in
        // the next row, must have an entry as well.
        QTest::newRow("SPECIAL without entry") << QByteArray::fromHex("0F10");
        QTest::newRow("KAWAI without entry") << QByteArray::fromHex("2804200A");
    }
    void modifyUndefined()
    {
        QFETCH(QByteArray, bytes);
        Script script(bytes);
        ScriptEditor dialog(&script, 0, true, false);
        QVERIFY(!dialog.isEnabled());
        QCOMPARE(categoryList(dialog)->currentIndex(), 0);
        // An unusable editor offers four entries beginning with 0x69 in category 0, where a usable
        // one lists 30 beginning with RET (see catalogueBox()).
        QCOMPARE(opcodeList(dialog)->count(), 4);
        QCOMPARE(opcodeList(dialog)->itemData(0).toInt(), 0x69);
        QVERIFY(textEdit(dialog)->toPlainText().isEmpty());
        QCOMPARE(model(dialog)->rowCount(), 0);
        // QDialog turns a close into reject() only while it is visible, hence the show() first.
        dialog.show();
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(script.toByteArray(), bytes);
    }

    // A KAWAI cut before its sub-operation is looked up as sub-operation 0.
    void kawaiShort()
    {
        Script script(QByteArray::fromHex("2803"));
        ScriptEditor dialog(&script, 0, true, false);
        QVERIFY(dialog.isEnabled());
        // The length byte says 3 but only two bytes exist. Sub-operation 0 in the high byte gives
        // 0x0028, which equals plain 0x28.
        QCOMPARE(opcodeList(dialog)->currentData().toInt(), 0x28);
    }

    void initRefusal()
    {
        Script script(QByteArray::fromHex("00"));
        ScriptEditor dialog(&script, 0, false, true);
        const QList<QWidget *> refused{textEdit(dialog), tableView(dialog), button(dialog, "addParamButton"),
                                       button(dialog, "delLastRowButton"), button(dialog, "okButton")};
        // Reads the five states in one go and in the order of the list above, so that a single
        // comparison covers them all.
        auto enabled = [&refused] {
            QList<bool> states;
            for (QWidget *w : refused)
                states.append(w->isEnabled());
            return states;
        };
        QCOMPARE(enabled(), QList<bool>(5, true));
        QVERIFY(choose(dialog, 0x40));
        QCOMPARE(enabled(), QList<bool>(5, false));
        // These stay usable so that the user can pick another entry or leave the dialog.
        QVERIFY(categoryList(dialog)->isEnabled());
        QVERIFY(opcodeList(dialog)->isEnabled());
        QVERIFY(button(dialog, "cancelButton")->isEnabled());
        // Refusal follows the current entry: choosing one that is allowed in init mode enables
        // everything again.
        QVERIFY(choose(dialog, 0x00));
        QCOMPARE(enabled(), QList<bool>(5, true));

        // Outside the init script nothing is refused.
        ScriptEditor main(&script, 0, false, false);
        QVERIFY(choose(main, 0x40));
        QVERIFY(button(main, "okButton")->isEnabled());
    }

    // An existing command that the init script may not hold can still be written back.
    void initModify()
    {
        Script script(QByteArray::fromHex("400102"));
        ScriptEditor dialog(&script, 0, true, true);
        // initRefusal() shows that choosing 0x40 in init mode disables these widgets; loading it
        // from the script must not.
        QVERIFY(button(dialog, "okButton")->isEnabled());
        QVERIFY(tableView(dialog)->isEnabled());
        button(dialog, "okButton")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("400102"));
    }

    // The table reads IDLCK as its description does: polygon id in bytes 0-1, switch in byte 2.
    void idlck()
    {
        Script script(QByteArray::fromHex("6D340201"));
        ScriptEditor dialog(&script, 0, true, false);
        QCOMPARE(model(dialog)->item(0, 0)->text(), QStringLiteral("Polygone"));
        QCOMPARE(model(dialog)->item(1, 0)->text(), QStringLiteral("Booléen"));
        // The polygon id is stored low byte first: 0x34 + 0x02 * 256 = 564. A switch of 1 disables
        // the polygon and 0 enables it.
        QCOMPARE(rowValues(dialog), (QList<int>{0x0234, 1}));
        QCOMPARE(textEdit(dialog)->toPlainText(), QStringLiteral("Désactiver le polygone n°564"));
        model(dialog)->item(1, 1)->setData(0, Qt::EditRole);
        QCOMPARE(textEdit(dialog)->toPlainText(), QStringLiteral("Activer le polygone n°564"));
        model(dialog)->item(0, 1)->setData(7, Qt::EditRole);
        QCOMPARE(textEdit(dialog)->toPlainText(), QStringLiteral("Activer le polygone n°7"));
        // Puts the id back, so that the switch is the only byte of the result that differs from
        // the original.
        model(dialog)->item(0, 1)->setData(0x0234, Qt::EditRole);
        button(dialog, "okButton")->click();
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("6D340200"));
    }

    // Passing through every row of a command (each editor opened and committed) and pressing "OK"
    // writes the command back unchanged, whatever its values, for every entry of the catalogue.
    void passThroughEveryRow_data()
    {
        QTest::addColumn<bool>("acceptDialogs");
        QTest::newRow("dialogs cancelled") << false;
        QTest::newRow("dialogs accepted") << true;
    }
    void passThroughEveryRow()
    {
        QFETCH(bool, acceptDialogs);
        // One answerer serves the whole loop, closing the dialogs that cell editors open on the
        // way.
        ModalAnswerer answerer(acceptDialogs ? acceptUnchanged : rejectAll);
        // Fixed seeds make a failing command come back on the next run, and the two rows of the
        // test get different parameter bytes.
        QRandomGenerator random(acceptDialogs ? 7 : 11);
        int dialogsBefore = 0;
        for (int value : catalogueValues()) {
            const QByteArray command = randomCommand(value, random);
            // The 5F on each side reveals a command written back with a wrong length or in the
            // wrong place.
            const QByteArray bytes = QByteArray::fromHex("5F") + command + QByteArray::fromHex("5F");
            Script script(bytes);
            ScriptEditor dialog(&script, 1, true, false);
            // Without this the answerer could close the editor under test along with the dialogs
            // it opens.
            answerer.ignore(&dialog);
            dialog.show();
            QTableView *view = tableView(dialog);
            for (int r = 0; r < model(dialog)->rowCount(); ++r) {
                // Making a value cell current opens its editor; the check below makes sure that
                // one really opened, since otherwise the round trip would prove little.
                view->setCurrentIndex(model(dialog)->index(r, 1));
                QVERIFY(view->indexWidget(model(dialog)->index(r, 1)) != nullptr);
            }
            button(dialog, "okButton")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // A failure prints the command in hex, as the loop runs over many of them within one
            // data row.
            QVERIFY2(script.toByteArray() == bytes, qPrintable(QString::fromLatin1(command.toHex())));
            // These two entries have a row that opens a dialog. The count keeps growing over the
            // loop, so it is compared with its value after the previous entry.
            if (value == 0x30 || value == 0x6B)
                QVERIFY(answerer.count() > dialogsBefore);
            dialogsBefore = answerer.count();
        }
    }

    // Digits typed into a cell reach the command, confirmed with Enter or not before "OK".
    void typedValues()
    {
        Script script(QByteArray::fromHex("5F"));
        ScriptEditor dialog(&script, 0, false, false);
        QVERIFY(choose(dialog, 0x80));
        dialog.show();
        // Focus and typed keys need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTableView *view = tableView(dialog);
        auto typeInto = [&](int row, const QString &digits) -> QSpinBox * {
            view->setFocus();
            // Opens the cell's editor, which indexWidget() then returns. The result is null when
            // no editor opened or when it is not a spin box.
            view->setCurrentIndex(model(dialog)->index(row, 1));
            QSpinBox *spin = qobject_cast<QSpinBox *>(view->indexWidget(model(dialog)->index(row, 1)));
            if (spin != nullptr) {
                spin->setFocus();
                // The digits must replace the value already shown, not be added to it.
                spin->selectAll();
                QTest::keyClicks(spin, digits);
            }
            return spin;
        };
        QSpinBox *address = typeInto(2, QStringLiteral("42"));
        QVERIFY(address != nullptr);
        QTest::keyClick(address, Qt::Key_Return);
        // Qt commits on Enter through a queued call, so the value may arrive only once events have
        // been processed.
        QTRY_COMPARE(model(dialog)->item(2, 1)->data(Qt::EditRole).toInt(), 42);
        QVERIFY(typeInto(3, QStringLiteral("17")) != nullptr);
        // Row 3 is still being edited here, and "OK" has to take its digits too. 42 is 2A and 17
        // is 11; rows 0 and 1 share the byte that stays 00.
        QTest::mouseClick(button(dialog, "okButton"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(script.toByteArray(), QByteArray::fromHex("5F80002A11"));
    }

    // When the script refuses the command, the dialog says so and stays open, the script untouched.
    void scriptRefuses()
    {
        // 65533 one-byte commands leave two bytes up to the 65535 named in the message, too few
        // for the command chosen below.
        const QByteArray full(65533, char(0x5F));
        Script script(full);
        ScriptEditor dialog(&script, -1, false, false);
        QVERIFY(choose(dialog, 0x01));
        dialog.show();
        QString message;
        // The box is modal, so it has to be closed from here; otherwise the click on "OK" would
        // not return. Its text is kept for the checks that follow.
        ModalAnswerer answerer([&message](QWidget *w) {
            if (QMessageBox *box = qobject_cast<QMessageBox *>(w)) {
                message = box->text();
                box->accept();
            }
        });
        answerer.ignore(&dialog);
        button(dialog, "okButton")->click();
        // The editor itself is ignored, so this counts the message box alone and shows that it
        // appeared once.
        QCOMPARE(answerer.count(), 1);
        QVERIFY(message.contains(QStringLiteral("65535")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(script.size(), 65533);
        QCOMPARE(script.toByteArray(), full);
    }
};

QTEST_MAIN(tst_ScriptEditor)
#include "tst_ScriptEditor.moc"

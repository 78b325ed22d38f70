/*
 * Exercises a table delegate through the calls a view would make: an editor is created and filled
 * from one model cell, changed by hand or through a modal dialog, then written back. `cell`
 * rebuilds the one-row model with the value, its bounds and its type, and `editorFor` opens the
 * editor on it. The tests also ask the delegate directly for its combo rows and editor kinds. The
 * static lists of `Data` are shared state, so `init` puts them in a known condition before each
 * test row. A dialog blocks inside editor creation, so a `ModalAnswerer` must exist before the
 * editor is requested.
 */
#include "codec/FF7Text.h"
#include "data/Data.h"
#include "opcodes/ParamTypes.h"
#include "script_ui/KeyEditorDialog.h"
#include "script_ui/SpinBoxDelegate.h"
#include "support/ModalAnswerer.h"
#include "support/QueuedInput.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

// Each name carries its own index, so a row shows both which list it came from and its place
// there: numbered("a", 3) gives a0, a1, a2. A count of 0 gives an empty list.
QStringList numbered(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

} // namespace

// One object serves all the test functions, so what a test leaves in these members is still there
// for the next one unless `init`, `cleanup` or `cell` replaces it.
class tst_SpinBoxDelegate : public QObject
{
    Q_OBJECT

    QStandardItemModel model;
    // Parent of the editors made by `editorFor`. It is not shown, but its enabled state can still
    // be read while a dialog is open.
    QWidget parent;
    SpinBoxDelegate delegate;
    // Owns its texts: tests add them with new and `cleanup` deletes them. `Data::currentTexts` is
    // given the address of this list, not a copy.
    QList<FF7Text *> texts;

    // A value cell as the opcode editor builds it.
    QModelIndex cell(int value, int type)
    {
        // Clearing drops the previous cell, so an index from an earlier call is invalid from here
        // on. Tests that need two cells finish with the first before asking for the second.
        model.clear();
        QStandardItem *item = new QStandardItem(QString::number(value));
        // The bounds and the type travel with the item in three consecutive user roles: minimum,
        // maximum, type. The delegate is handed nothing else about the parameter.
        item->setData(ParamTypes::minimum(type), Qt::UserRole);
        item->setData(ParamTypes::maximum(type), Qt::UserRole + 1);
        item->setData(type, Qt::UserRole + 2);
        // The model takes ownership of both items. The label fills column 0, so the value is at
        // (0, 1).
        model.appendRow({new QStandardItem(QStringLiteral("label")), item});
        return model.index(0, 1);
    }
    std::unique_ptr<QWidget> editorFor(const QModelIndex &index)
    {
        // The caller owns the editor although it is also a child of `parent`; deleting it first
        // detaches it from the parent, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        // A dialog's choice has to survive this call. In `keyMask` the model still holds 0x20
        // here, yet the box must show the 9 chosen during creation.
        delegate.setEditorData(editor.get(), index);
        return editor;
    }

private slots:
    void init()
    {
        // These lists are static and outlast a test. The first four are emptied before the
        // built-in names are filled in, and the later ones are emptied after it, so a test starts
        // without item, materia or field names unless it sets them.
        Data::charNames.clear();
        Data::operators.clear();
        Data::keyNames.clear();
        Data::movieNames.clear();
        Data::fillBuiltInLists();
        Data::itemNames.clear();
        Data::weaponNames.clear();
        Data::armorNames.clear();
        Data::accessoryNames.clear();
        Data::materiaNames.clear();
        Data::fieldNames.clear();
        Data::resetCurrentField();
    }
    void cleanup()
    {
        // `Data` may still point at `texts`, so the current field is reset before the texts are
        // freed.
        Data::resetCurrentField();
        qDeleteAll(texts);
        texts.clear();
    }

    void characterRows()
    {
        // A maximum of 255 gives 256 rows, one per value, so that the row number is the value
        // itself. Values without a name show their number.
        const QStringList rows = SpinBoxDelegate::comboRows(ParamTypes::Character, 255);
        QCOMPARE(rows.size(), 256);
        QCOMPARE(rows.at(0), Data::charNames.at(0));
        QCOMPARE(rows.at(12), QStringLiteral("12"));
        QCOMPARE(rows.at(99), QStringLiteral("99"));
        // The last name belongs to id 150, far from its own position in the list, so the rows
        // cannot be a plain copy of the names.
        QCOMPARE(rows.at(150), Data::charNames.last());
        QCOMPARE(rows.at(254), QStringLiteral("(Vide)"));
        QCOMPARE(rows.at(255), QStringLiteral("(Vide)"));
    }

    void paddedRows()
    {
        // Names keep their ids and the remaining rows up to the maximum hold numbers: 11 has no
        // operator, so its row reads "11".
        const QStringList operators = SpinBoxDelegate::comboRows(ParamTypes::Operator, 255);
        QCOMPARE(operators.size(), 256);
        QCOMPARE(operators.at(10), Data::operators.at(10));
        QCOMPARE(operators.at(11), QStringLiteral("11"));
        QCOMPARE(SpinBoxDelegate::comboRows(ParamTypes::Movie, 255).size(), 256);
    }

    // Each name list is cut to its id slots, so that the row of every name is its id.
    void itemRows()
    {
        // With no weapons, the rows after i99 are numbers up to 255. Armour starts at 256 and has
        // 32 slots, so a31 is at 287 and a32 to a39 are left out; accessories start at 288 and end
        // at 319 with c31. The rows stop at 512 although the maximum is 65535.
        Data::itemNames = numbered("i", 100);
        Data::armorNames = numbered("a", 40);
        Data::accessoryNames = numbered("c", 50);
        QStringList rows = SpinBoxDelegate::comboRows(ParamTypes::Item, 65535);
        QCOMPARE(rows.size(), 512);
        QCOMPARE(rows.at(99), QStringLiteral("i99"));
        QCOMPARE(rows.at(100), QStringLiteral("100"));
        QCOMPARE(rows.at(255), QStringLiteral("255"));
        QCOMPARE(rows.at(256), QStringLiteral("a0"));
        QCOMPARE(rows.at(287), QStringLiteral("a31"));
        QCOMPARE(rows.at(288), QStringLiteral("c0"));
        QCOMPARE(rows.at(319), QStringLiteral("c31"));
        QCOMPARE(rows.at(320), QStringLiteral("320"));

        // Lists longer than their slots must not push the next ones along. Of 140 items 128 are
        // kept, so w0 is at 128; of 130 weapons 128 are kept, so a0 stays at 256.
        Data::itemNames = numbered("i", 140);
        Data::weaponNames = numbered("w", 130);
        rows = SpinBoxDelegate::comboRows(ParamTypes::Item, 65535);
        QCOMPARE(rows.size(), 512);
        QCOMPARE(rows.at(127), QStringLiteral("i127"));
        QCOMPARE(rows.at(128), QStringLiteral("w0"));
        QCOMPARE(rows.at(256), QStringLiteral("a0"));

        // 300 names against a maximum of 255: the list ends at m255, since a later row would stand
        // for a value the parameter cannot hold.
        Data::materiaNames = numbered("m", 300);
        rows = SpinBoxDelegate::comboRows(ParamTypes::Materia, 255);
        QCOMPARE(rows.size(), 256);
        QCOMPARE(rows.last(), QStringLiteral("m255"));
    }

    void textRows()
    {
        // The line break and the runs of spaces each become one space, which keeps a text on one
        // row. Texts are not padded with numbers: two texts give two rows despite the maximum of
        // 255.
        texts << new FF7Text(QStringLiteral("Bonjour\n  tout   le monde")) << new FF7Text(QStringLiteral("Fin"));
        Data::currentTexts = &texts;
        const QStringList rows = SpinBoxDelegate::comboRows(ParamTypes::Text, 255);
        QCOMPARE(rows, (QStringList{QStringLiteral("Bonjour tout le monde"), QStringLiteral("Fin")}));
    }

    // No list, no names to offer: the plain spin box.
    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("kind");
        // `filled` decides whether the lists a test can supply have names. The same type is then
        // expected to change kind, as type 1 does from a spin box to a combo box.
        const int spin = SpinBoxDelegate::SpinBox, combo = SpinBoxDelegate::ComboBox;
        QTest::newRow("screen, no fields") << 1 << false << spin;
        QTest::newRow("screen") << 1 << true << combo;
        QTest::newRow("group, no groups") << 3 << false << spin;
        QTest::newRow("group") << 3 << true << combo;
        // A combo box even when not filled, because `init` has already loaded the built-in
        // character names.
        QTest::newRow("character") << 5 << false << combo;
        QTest::newRow("text, no texts") << 14 << false << spin;
        QTest::newRow("text") << 14 << true << combo;
        QTest::newRow("item, no items") << 15 << false << spin;
        QTest::newRow("item") << 15 << true << combo;
        QTest::newRow("materia, none") << 16 << false << spin;
        QTest::newRow("materia") << 16 << true << combo;
        QTest::newRow("animation") << 17 << true << int(SpinBoxDelegate::AnimationDialog);
        QTest::newRow("movie") << 20 << true << combo;
        QTest::newRow("operator") << 21 << true << combo;
        QTest::newRow("keys") << 22 << true << int(SpinBoxDelegate::KeysDialog);
        QTest::newRow("colour") << 23 << false << int(SpinBoxDelegate::ColourDialog);
        QTest::newRow("byte") << 0 << true << spin;
        QTest::newRow("x") << 24 << true << spin;
        // A type number with no special editor still gets a working spin box, and its bounds are
        // checked like those of the other types.
        QTest::newRow("unknown") << 99 << true << spin;
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(bool, filled);
        QFETCH(int, kind);
        // The weapon, armour and accessory lists never stand in for the item names.
        Data::weaponNames = numbered("w", 128);
        Data::armorNames = numbered("a", 32);
        // Static because `Data` keeps their addresses until `cleanup` resets it, which happens
        // after this function has returned.
        static QStringList hrc{QStringLiteral("aaaa")};
        static QList<QStringList> anims{
            QStringList{QStringLiteral("anim0"), QStringLiteral("anim1"), QStringLiteral("anim2")}};
        Data::currentHrcNames = &hrc;
        Data::currentAnimNames = &anims;
        // Selects the first inner list of `anims`, whose three entries make the value 2 used below
        // a valid row.
        Data::currentModelID = 0;
        if (filled) {
            // Three entries each, so that the cell's value 2 is the last row of the filled lists.
            Data::fieldNames = numbered("f", 3);
            Data::currentGrpScriptNames = numbered("g", 3);
            texts << new FF7Text(QStringLiteral("t0")) << new FF7Text(QStringLiteral("t1"))
                  << new FF7Text(QStringLiteral("t2"));
            Data::currentTexts = &texts;
            Data::itemNames = numbered("i", 3);
            Data::materiaNames = numbered("m", 3);
        } else {
            texts.clear();
            Data::currentTexts = &texts;
        }
        QCOMPARE(int(SpinBoxDelegate::editorKind(type)), kind);

        // Rejecting a dialog keeps the stored value, so 2 is expected below whether or not a
        // dialog was opened.
        ModalAnswerer answer([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        const QModelIndex index = cell(2, type);
        std::unique_ptr<QWidget> editor = editorFor(index);
        // The animation kind also edits in a combo box, while the key and colour kinds fall to the
        // spin box branch.
        if (kind == SpinBoxDelegate::ComboBox || kind == SpinBoxDelegate::AnimationDialog) {
            QComboBox *combo = qobject_cast<QComboBox *>(editor.get());
            QVERIFY(combo != nullptr);
            QVERIFY(!combo->isEditable());
            QCOMPARE(combo->currentIndex(), 2);
        } else {
            QSpinBox *spin = qobject_cast<QSpinBox *>(editor.get());
            QVERIFY(spin != nullptr);
            QCOMPARE(spin->minimum(), ParamTypes::minimum(type));
            QCOMPARE(spin->maximum(), ParamTypes::maximum(type));
            QCOMPARE(spin->value(), 2);
        }
        // Checked in both directions: the three dialog kinds must have opened a window, and the
        // other kinds must not have.
        QCOMPARE(answer.count() > 0, kind == SpinBoxDelegate::KeysDialog || kind == SpinBoxDelegate::ColourDialog ||
                                         kind == SpinBoxDelegate::AnimationDialog);
    }

    void comboCommits()
    {
        const QModelIndex index = cell(7, ParamTypes::Character);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QComboBox *combo = static_cast<QComboBox *>(editor.get());
        QCOMPARE(combo->count(), 256);
        // Rows 254 and 255 show the same text, so the commit has to store the row number; the
        // label could not tell them apart.
        combo->setCurrentIndex(254);
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(index.data(Qt::EditRole).toInt(), 254);
    }

    // A stored value past the names has no row: the box shows the number and writes nothing back.
    void valuePastTheList()
    {
        Data::fieldNames = numbered("f", 10);
        const QModelIndex index = cell(40000, ParamTypes::Screen);
        // Created after the cell is built, so that just the changes made through the delegate are
        // counted.
        QSignalSpy changed(&model, &QStandardItemModel::itemChanged);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QComboBox *combo = static_cast<QComboBox *>(editor.get());
        QCOMPARE(combo->count(), 10);
        // 40000 is far past the ten names. With no current row the combo box displays its
        // placeholder, which carries the number.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QStringLiteral("40000"));
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("40000"));
        // Once a row is picked the box commits normally, so the missing row blocks writing just as
        // long as nothing is chosen.
        combo->setCurrentIndex(3);
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(index.data(Qt::EditRole).toInt(), 3);
    }

    void typedDigitsCommit()
    {
        const QModelIndex index = cell(5, ParamTypes::CoordX);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QSpinBox *spin = static_cast<QSpinBox *>(editor.get());
        // Selecting the old text makes the typed digits replace the 5. Neither Enter nor a loss of
        // focus precedes the commit, so the typed text itself has to reach the model.
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("-123"));
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(index.data(Qt::EditRole).toInt(), -123);
    }

    void keyMask()
    {
        {
            ModalAnswerer answer([](QWidget *w) {
                const QList<QCheckBox *> boxes = w->findChildren<QCheckBox *>();
                // Box n stands for bit n. The mask 0x20 opens with bit 5 set; ticking 0 and 3 and
                // clearing 5 gives 1 + 8 = 9.
                boxes.at(0)->setChecked(true);
                boxes.at(3)->setChecked(true);
                boxes.at(5)->setChecked(false);
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            const QModelIndex index = cell(0x20, ParamTypes::Keys);
            std::unique_ptr<QWidget> editor = editorFor(index);
            QCOMPARE(answer.count(), 1);
            QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 9);
            delegate.setModelData(editor.get(), &model, index);
            QCOMPARE(index.data(Qt::EditRole).toInt(), 9);
        }
        // The first answerer has gone out of scope, so this one alone replies. Cancelling must
        // give back 0x20 unchanged.
        ModalAnswerer cancel([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        const QModelIndex index = cell(0x20, ParamTypes::Keys);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 0x20);
    }

    void colour()
    {
        QColor shown;
        {
            ModalAnswerer answer([&shown](QWidget *w) {
                QColorDialog *dialog = qobject_cast<QColorDialog *>(w);
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Choisir une nouvelle couleur"));
                // The low byte of the value is red, so 255 opens as (255, 0, 0). Blue is the third
                // byte: 255 * 65536 = 16711680.
                shown = dialog->currentColor();
                dialog->setCurrentColor(Qt::blue);
                dialog->accept();
            });
            const QModelIndex index = cell(255, ParamTypes::Colour);
            std::unique_ptr<QWidget> editor = editorFor(index);
            QCOMPARE(shown, QColor(255, 0, 0));
            QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 16711680);
            delegate.setModelData(editor.get(), &model, index);
            QCOMPARE(index.data(Qt::EditRole).toInt(), 16711680);
        }
        ModalAnswerer cancel([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        const QModelIndex index = cell(255, ParamTypes::Colour);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 255);
    }

    // The events that follow a dialog's "OK" run before it returns to the cell: the window of the
    // cell's editor takes no input until then, while the dialog itself does.
    void editorWaitsForTheDialogsReturn_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("keys") << int(ParamTypes::Keys);
        QTest::newRow("colour") << int(ParamTypes::Colour);
    }
    void editorWaitsForTheDialogsReturn()
    {
        QFETCH(int, type);
        // Each flag starts at the opposite of what is expected, so an answer that did not run
        // would fail the checks.
        bool dialogEnabled = false, windowEnabled = true, windowEnabledAfterOk = true;
        ModalAnswerer answer([&](QWidget *w) {
            dialogEnabled = w->isEnabled();
            windowEnabled = parent.isEnabled();
            static_cast<QDialog *>(w)->accept();
            // accept() only asks the dialog's event loop to stop. This line still runs inside that
            // loop, before the delegate has resumed, which is the interval in question.
            windowEnabledAfterOk = parent.isEnabled();
        });
        const QModelIndex index = cell(0x20, type);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QCOMPARE(answer.count(), 1);
        QVERIFY(dialogEnabled);
        QVERIFY(!windowEnabled);
        QVERIFY(!windowEnabledAfterOk);
        // The delegate must enable the window again by the time the editor is handed back, or the
        // cell could not be edited.
        QVERIFY(parent.isEnabled());
        QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 0x20);
    }

    // Input queued for the window of the cell's editor between a dialog's "OK" and its return waits
    // until the cell is made: it is dropped then, never delivered once the window takes input again.
    void queuedInputAfterTheDialogsOkIsDropped_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("keys") << int(ParamTypes::Keys);
        QTest::newRow("colour") << int(ParamTypes::Colour);
    }
    void queuedInputAfterTheDialogsOkIsDropped()
    {
        QFETCH(int, type);
        // A window of its own, shown and exposed, so that a queued click could really reach its
        // button.
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalAnswerer answer([&](QWidget *w) {
            // Queued rather than sent, so the click is still pending when the dialog closes.
            QueuedInput::click(button);
            static_cast<QDialog *>(w)->accept();
        });
        const QModelIndex index = cell(0x20, type);
        // Created directly because the editor belongs to `window` here. It is declared after the
        // window and so is destroyed before it.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&window, QStyleOptionViewItem(), index));
        // Delivers what is still pending. A click that had merely been held back would be counted
        // now, so a count of 0 means it was dropped.
        QueuedInput::deliver();
        QCOMPARE(answer.count(), 1);
        QCOMPARE(clicks, 0);
        QVERIFY(window.isEnabled());
        QCOMPARE(static_cast<QSpinBox *>(editor.get())->value(), 0x20);
    }

    void geometry()
    {
        const QModelIndex index = cell(1, ParamTypes::Byte);
        std::unique_ptr<QWidget> editor = editorFor(index);
        QStyleOptionViewItem option;
        // The editor must fill exactly the rectangle that the view gives for the cell.
        option.rect = QRect(10, 20, 130, 24);
        delegate.updateEditorGeometry(editor.get(), option, index);
        QCOMPARE(editor->geometry(), option.rect);
    }
};

// Creates the QApplication before the test object, which the QWidget member needs in order to be
// constructed.
QTEST_MAIN(tst_SpinBoxDelegate)
#include "tst_SpinBoxDelegate.moc"

// Runs on a real display (xcb, under xvfb-run with Mesa) so that the live preview is drawn where a
// case needs it; the others set "OpenGL" off.
#include "data/Config.h"
#include "data/Data.h"
#include "model/Commande.h"
#include "model/Script.h"
#include "models/AnimEditorDialog.h"
#include "models/FieldModel.h"
#include "script_ui/ScriptEditor.h"
#include "script_ui/SpinBoxDelegate.h"
#include "support/CharLgpFixture.h"
#include "support/CtrlToggle.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/ModelBuilder.h"
#include "support/OpenGLTest.h"
#include "support/PlatformTestMain.h"
#include "support/QueuedInput.h"
#include "support/ReleaseCheck.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QOpenGLContext>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Pixels of the picture that are about pure red, the colour of the test model.
int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) < 50 && qBlue(p) < 50 ? 1 : 0;
        }
    }
    return n;
}

// An animation-parameter cell of a script row (the value's kind is the animation, 17).
void animationCell(QStandardItemModel &model, int value)
{
    auto *cell = new QStandardItem(QString::number(value));
    cell->setData(0, Qt::UserRole);
    cell->setData(255, Qt::UserRole + 1);
    cell->setData(17, Qt::UserRole + 2);
    model.setItem(0, 1, cell);
}

// An opcode editor, shown, on a script that plays animation 1 at speed 2: its parameter table holds
// the animation's cell.
struct AnimationOpcodeEditor
{
    const QByteArray bytes = QByteArray::fromHex("A20102");
    Script script{bytes};
    ScriptEditor editor{&script, 0, true, false};
    QTableView *table = nullptr;
    QComboBox *opcodes = nullptr;
    QPushButton *ok = nullptr;
    int opcodeRow = -1;

    bool show()
    {
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            return false;
        table = editor.findChild<QTableView *>(QStringLiteral("tableView"));
        opcodes = editor.findChild<QComboBox *>(QStringLiteral("opcodeList"));
        ok = editor.findChild<QPushButton *>(QStringLiteral("okButton"));
        if (!table || !opcodes || !ok)
            return false;
        opcodeRow = opcodes->currentIndex();
        return true;
    }
    // Whether the editor is still open on its command, the script unchanged, and the cell's editor
    // holds the first animation, the one chosen in the picker.
    bool stillOnTheChoice() const
    {
        const auto *combo = table->viewport()->findChild<QComboBox *>();
        return editor.isEnabled() && editor.isVisible() && editor.result() == QDialog::Rejected &&
               opcodes->currentIndex() == opcodeRow && table->model()->rowCount() == 2 &&
               script.getCommande(0)->toByteArray() == bytes && combo && combo->currentIndex() == 0;
    }
};

} // namespace

class tst_AnimEditorDialog : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;
    std::unique_ptr<CharLgpFixture> m_lgp;
    QStringList m_hrc{QStringLiteral("AAAA.HRC"), QStringLiteral("BBBB.HRC")};
    QList<QStringList> m_anims{{QStringLiteral("ACFE"), QStringLiteral("ACGD"), QStringLiteral("ACFE")},
                               {QStringLiteral("ZZZZ")}};

    // char.lgp with model "one": a red triangle facing the eye on its single bone, played by "still"
    // (one frame) or "spin" (three frames); the picker's names are those of "one", with "OpenGL" on.
    // False when char.lgp could not be written or the preview would not be made.
    bool withPreview()
    {
        LgpBuilder lgp;
        using namespace ModelBuilder;
        lgp.addEntry("one.hrc", hrc({{"a", "root", "0", {"ONE"}}}));
        lgp.addEntry("one.rsd", rsd("one", {}));
        lgp.addEntry("one.p", part(triangle({-8, -8, 0}, {8, -8, 0}, {0, 8, 0}, qRgb(255, 0, 0))));
        lgp.addEntry("still.a", stillAnimation(1));
        lgp.addEntry("spin.a", stillAnimation(1, 3));
        if (m_lgp->write(lgp).isEmpty())
            return false;
        m_hrc = QStringList{QStringLiteral("ONE")};
        m_anims = {{QStringLiteral("STILL"), QStringLiteral("SPIN"), QStringLiteral("MISSING")}};
        Config::setValue(Config::OpenGL, true);
        return FieldModel::isAvailable();
    }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init()
    {
        m_lgp = std::make_unique<CharLgpFixture>();
        Config::setValue(Config::OpenGL, false);
        Data::currentHrcNames = &m_hrc;
        Data::currentAnimNames = &m_anims;
        Data::currentModelID = 0;
    }
    void cleanup()
    {
        Data::resetCurrentField();
        m_lgp.reset();
    }

    void rows_data()
    {
        QTest::addColumn<int>("modelID");
        QTest::addColumn<int>("animID");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chosen");
        QTest::newRow("names a row") << 0 << 1 << 3 << 1;
        QTest::newRow("same name twice: the row counts") << 0 << 2 << 3 << 2;
        QTest::newRow("negative") << 0 << -1 << 3 << -1;
        QTest::newRow("past the names") << 0 << 3 << 3 << -1;
        QTest::newRow("no model") << -1 << 0 << 0 << -1;
        QTest::newRow("model past the lists") << 5 << 0 << 0 << -1;
    }
    void rows()
    {
        QFETCH(int, modelID);
        QFETCH(int, animID);
        QFETCH(int, count);
        QFETCH(int, chosen);
        Data::currentModelID = modelID;
        AnimEditorDialog dialog(animID);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sélection d'une animation"));
        QVERIFY(dialog.preview() == nullptr);
        QCOMPARE(dialog.animationList()->count(), count);
        QCOMPARE(dialog.chosenAnimation(), chosen);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    // The delegate opens the picker for an animation parameter and writes the row chosen there.
    void delegateWritesTheChoice_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("written");
        QTest::newRow("OK") << true << 2;
        QTest::newRow("Cancel") << false << 1;
    }
    void delegateWritesTheChoice()
    {
        QFETCH(bool, accept);
        QFETCH(int, written);
        QStandardItemModel model(1, 2);
        QStandardItem *cell = new QStandardItem(QStringLiteral("1"));
        cell->setData(0, Qt::UserRole);
        cell->setData(255, Qt::UserRole + 1);
        cell->setData(17, Qt::UserRole + 2);
        model.setItem(0, 1, cell);
        const QModelIndex index = model.index(0, 1);
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::AnimationDialog);

        SpinBoxDelegate delegate;
        QWidget parent;
        int shownRow = -2;
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<AnimEditorDialog *>(w);
            QVERIFY(dialog);
            shownRow = dialog->chosenAnimation();
            dialog->animationList()->setCurrentRow(2);
            accept ? dialog->accept() : dialog->reject();
        });
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        QCOMPARE(shownRow, 1);
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        delegate.setEditorData(editor.get(), index);
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(index.data(Qt::EditRole).toInt(), written);
    }

    // With "OpenGL" on, the picker holds a preview in its grid, loaded with the first animation before
    // it is shown, drawn on the display, and loading each animation made current.
    void livePreview()
    {
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        AnimEditorDialog dialog(1);
        FieldModel *preview = dialog.preview();
        QVERIFY(preview);
        QCOMPARE(preview->parentWidget(), &dialog);
        auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(0, 1)->widget(), preview);
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), dialog.animationList());
        QVERIFY(preview->modelData().isLoaded());
        QCOMPARE(preview->nbBones(), 1);
        QCOMPARE(preview->modelData().frames.size(), 3);
        QVERIFY(preview->isPlaying());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(redPixels(preview->grabFramebuffer()) > 100);
        // Played while shown.
        const int first = preview->frame();
        QTRY_VERIFY(preview->frame() != first);

        dialog.animationList()->setCurrentRow(0);
        QVERIFY(preview->modelData().isLoaded());
        QCOMPARE(preview->modelData().frames.size(), 1);
        QVERIFY(!preview->isPlaying());
        QCOMPARE(preview->frame(), 0);
        QVERIFY(redPixels(preview->grabFramebuffer()) > 100);

        // An animation that char.lgp lacks leaves the preview empty.
        dialog.animationList()->setCurrentRow(2);
        QVERIFY(!preview->modelData().isLoaded());
        QVERIFY(!preview->isPlaying());
        QCOMPARE(redPixels(preview->grabFramebuffer()), 0);
        QCOMPARE(dialog.chosenAnimation(), 2);
    }

    // While the preview loads the animation of the row made current, the picker takes no input, its
    // list showing it: a row clicked or a key pressed meanwhile would become the row chosen while the
    // preview, which refuses a second load, plays the one before. Afterwards the list has the focus
    // and takes input again.
    void inputDuringALoad_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("another row clicked") << true;
        QTest::newRow("Down pressed") << false;
    }
    void inputDuringALoad()
    {
        QFETCH(bool, click);
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        AnimEditorDialog dialog(0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QListWidget *list = dialog.animationList();
        list->setFocus();
        FieldModel *preview = dialog.preview();
        bool loading = false;
        bool listEnabled = true;
        QTimer::singleShot(0, &dialog, [&] {
            loading = preview->isLoading();
            listEnabled = list->isEnabled();
            if (click)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->item(0)).center());
            else
                QTest::keyClick(list, Qt::Key_Down);
        });
        list->setCurrentRow(1); // SPIN, three frames
        QVERIFY(loading);
        QVERIFY(!listEnabled);
        QCOMPARE(dialog.chosenAnimation(), 1);
        QCOMPARE(preview->modelData().frames.size(), 3);
        QVERIFY(dialog.isEnabled());
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(dialog.chosenAnimation(), 0);
        QCOMPARE(preview->modelData().frames.size(), 1); // STILL
    }

    // A row clicked is highlighted before its animation loads: while the load lets events run, the
    // highlighted row is the one the preview plays and the one "OK" chooses.
    void clickedRowIsHighlightedDuringItsLoad()
    {
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        AnimEditorDialog dialog(0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.animationList();
        bool loading = false;
        QList<QListWidgetItem *> highlighted;
        QTimer::singleShot(0, &dialog, [&] {
            loading = dialog.preview()->isLoading();
            highlighted = list->selectedItems();
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        QVERIFY(loading);
        QCOMPARE(highlighted, QList<QListWidgetItem *>{list->item(1)});
        QCOMPARE(dialog.chosenAnimation(), 1);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
    }

    // A Ctrl+click, or Ctrl+Space, on the current row leaves it highlighted, as every other click
    // does: it is the row that "OK" chooses.
    void ctrlClickKeepsTheCurrentRowHighlighted_data() { CtrlToggle::addRows(); }
    void ctrlClickKeepsTheCurrentRowHighlighted()
    {
        QFETCH(bool, key);
        AnimEditorDialog dialog(1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.animationList();
        CtrlToggle::currentRow(list, key);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QCOMPARE(dialog.chosenAnimation(), 1);
    }

    // Input queued where the load lets no events run (the parts, textures and animation after the
    // skeleton) is dropped with the load, never delivered to the picker once it takes input again:
    // neither another row nor "OK" is taken from it.
    void queuedInputDuringALoad_data()
    {
        QTest::addColumn<int>("input");
        QTest::newRow("another row clicked") << 0;
        QTest::newRow("Down pressed") << 1;
        QTest::newRow("OK clicked") << 2;
    }
    void queuedInputDuringALoad()
    {
        QFETCH(int, input);
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        AnimEditorDialog dialog(0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.animationList();
        list->setFocus();
        FieldModel *preview = dialog.preview();
        QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QueuedInput::WhileBusy queued([preview] { return preview->isLoading(); },
                                      [&] {
                                          if (input == 0)
                                              QueuedInput::click(list->viewport(),
                                                                 list->visualItemRect(list->item(2)).center());
                                          else if (input == 1)
                                              QueuedInput::key(list, Qt::Key_Down);
                                          else
                                              QueuedInput::click(ok);
                                      });
        list->setCurrentRow(1); // SPIN, three frames
        QueuedInput::deliver();
        QVERIFY(queued.count() > 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.chosenAnimation(), 1);
        QCOMPARE(preview->modelData().frames.size(), 3);
    }

    // Opened by the delegate again and again, accepted or not: each picker plays its animation while it
    // runs, the choice is read before it goes, and its destruction at the end of the call takes the
    // preview, its OpenGL context and every child with it. Nothing is left from one opening to the next.
    void pickerTeardown_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void pickerTeardown()
    {
        QFETCH(bool, accept);
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        QStandardItemModel model(1, 2);
        animationCell(model, 1);
        const QModelIndex index = model.index(0, 1);
        SpinBoxDelegate delegate;
        QWidget parent;
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<ReleaseCheck> check;
            QPointer<QOpenGLContext> context;
            QPointer<FieldModel> preview;
            bool played = false;
            int answered = 0;
            bool answering = false; // the waits below let the answerer's timer run again
            // Looks at the running picker; a failed check returns early, and the picker is closed all the same.
            const auto inspect = [&](AnimEditorDialog *dialog) {
                preview = dialog->preview();
                QVERIFY(preview);
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                preview->grabFramebuffer();
                context = preview->context();
                const int first = preview->frame();
                QTRY_VERIFY(preview->frame() != first);
                played = redPixels(preview->grabFramebuffer()) > 100;
                dialog->animationList()->setCurrentRow(0);
            };
            ModalAnswerer answer([&](QWidget *w) {
                if (answering)
                    return;
                answering = true;
                ++answered;
                auto *dialog = qobject_cast<QDialog *>(w);
                if (auto *picker = qobject_cast<AnimEditorDialog *>(w)) {
                    inspect(picker);
                    check = std::make_unique<ReleaseCheck>(picker);
                }
                accept ? dialog->accept() : dialog->reject();
                answering = false;
            });
            std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
            QCOMPARE(answered, 1);
            QVERIFY(played);
            QVERIFY(check);
            QVERIFY(check->count() > 3);
            QCOMPARE(check->alive(), 0); // destroyed when the call returned, not later
            QVERIFY(preview.isNull());
            QVERIFY(context.isNull());
            auto *combo = qobject_cast<QComboBox *>(editor.get());
            QVERIFY(combo);
            QCOMPARE(combo->parentWidget(), &parent);
            QCOMPARE(combo->currentIndex(), accept ? 0 : 1);
            editor.reset();
            QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
        }
    }

    // The opcode editor's animation cell builds the picker, whose preview loads before it is shown
    // and lets events run. What the user does to the editor meanwhile must not reach it: another
    // command picked would empty the parameter table under the cell being edited, and "OK" would
    // close the editor before the animation is chosen.
    void editorWaitsForThePicker_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("another command") << false;
        QTest::newRow("OK") << true;
    }
    void editorWaitsForThePicker()
    {
        QFETCH(bool, pressOk);
        CORVANE_NEED_OPENGL();
        QVERIFY(withPreview());
        AnimationOpcodeEditor e;
        QVERIFY(e.show());
        ScriptEditor &editor = e.editor;

        bool duringLoad = false;
        QTimer::singleShot(0, &editor, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *picker = qobject_cast<AnimEditorDialog *>(w))
                    duringLoad = picker->preview() && picker->preview()->isLoading();
            }
            if (pressOk)
                QTest::mouseClick(e.ok, Qt::LeftButton);
            else
                QTest::keyClick(e.opcodes, Qt::Key_Down);
        });
        int answered = 0;
        bool pickerEnabled = false;
        ModalAnswerer answer([&](QWidget *w) {
            auto *picker = qobject_cast<AnimEditorDialog *>(w);
            if (!picker)
                return;
            ++answered;
            pickerEnabled = picker->isEnabled();
            picker->animationList()->setCurrentRow(0);
            picker->accept();
        });
        e.table->setCurrentIndex(e.table->model()->index(0, 1));
        QVERIFY(duringLoad);
        QCOMPARE(answered, 1);
        // The picker takes input once it runs, and the editor again once the picker is answered.
        QVERIFY(pickerEnabled);
        QVERIFY(e.stillOnTheChoice());
    }

    // The events that follow the picker's "OK" run before the picker returns to the cell: the opcode
    // editor takes no input until the cell holds the choice, so that no other command picked or
    // "OK" pressed meanwhile meets the cell half made.
    void editorWaitsForThePickersReturn_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("another command") << false;
        QTest::newRow("OK") << true;
    }
    void editorWaitsForThePickersReturn()
    {
        QFETCH(bool, pressOk);
        AnimationOpcodeEditor e;
        QVERIFY(e.show());
        ScriptEditor &editor = e.editor;

        int answered = 0;
        bool editorEnabled = true;
        ModalAnswerer answer([&](QWidget *w) {
            auto *picker = qobject_cast<AnimEditorDialog *>(w);
            if (!picker)
                return;
            ++answered;
            picker->animationList()->setCurrentRow(0);
            picker->accept();
            editorEnabled = editor.isEnabled();
            if (pressOk)
                QTest::mouseClick(e.ok, Qt::LeftButton);
            else
                QTest::keyClick(e.opcodes, Qt::Key_Down);
        });
        e.table->setCurrentIndex(e.table->model()->index(0, 1));
        QCOMPARE(answered, 1);
        QVERIFY(!editorEnabled);
        QVERIFY(e.stillOnTheChoice());
    }

    // Input queued for the opcode editor between the animation picker's "OK" and its return waits
    // until the cell holds the choice: it is dropped then, never delivered once the editor takes input
    // again, so that neither another command nor "OK" is taken from the greyed editor.
    void editorDropsQueuedInput_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("another command") << false;
        QTest::newRow("OK") << true;
    }
    void editorDropsQueuedInput()
    {
        QFETCH(bool, pressOk);
        AnimationOpcodeEditor e;
        QVERIFY(e.show());
        int answered = 0;
        ModalAnswerer answer([&](QWidget *w) {
            auto *picker = qobject_cast<AnimEditorDialog *>(w);
            if (!picker)
                return;
            ++answered;
            picker->animationList()->setCurrentRow(0);
            pressOk ? QueuedInput::click(e.ok) : QueuedInput::key(e.opcodes, Qt::Key_Down);
            picker->accept();
        });
        e.table->setCurrentIndex(e.table->model()->index(0, 1));
        QueuedInput::deliver();
        QCOMPARE(answered, 1);
        QVERIFY(e.stillOnTheChoice());
    }

    void noModelNoPicker()
    {
        Data::currentModelID = -1;
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::SpinBox);
        Data::currentModelID = 0;
        Data::currentHrcNames = nullptr;
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::SpinBox);
    }
};

int main(int argc, char *argv[])
{
    // The live preview needs the display's OpenGL.
    return runOnPlatform<tst_AnimEditorDialog>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}
#include "tst_AnimEditorDialog.moc"

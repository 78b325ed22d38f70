// Runs on a real display (xcb, under xvfb-run with Mesa) so that the preview exists where a case
// needs it; the others set "OpenGL" off.
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/FieldModelData.h"
#include "model/ModelLoaderData.h"
#include "models/ColorDisplay.h"
#include "models/FieldModel.h"
#include "models/ModelManager.h"
#include "support/CharLgpFixture.h"
#include "support/CtrlToggle.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/ModelBuilder.h"
#include "support/ModelListEdits.h"
#include "support/OpenGLTest.h"
#include "support/PlatformTestMain.h"
#include "support/QueuedInput.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

const QString FieldName = QStringLiteral("md1stin");

// What arrives while a preview load lets events run.
enum Input { SelectFirstModel, TypeThenSelectFirstModel, ClickRemovedPlace, PressOk, PressCancel, CloseWindow };

// When a click reaches the editor while one of its steps lets events run.
enum Moment {
    DuringModelPickerLoad,     // the model picker previews an entry
    ModelPickerClosed,         // its "OK" pressed, before the picker returns
    DuringAnimationPickerLoad, // the animation picker previews an entry
    AnimationPickerClosed,     // its "OK" pressed, before the picker returns
    DuringModelLoad,           // a model selected in the list is previewed
    WhileAnimationsGathered    // the animation picker gathers its names
};

// The editor's buttons.
enum Button { ModelAdd, ModelRemove, ModelUp, ModelDown, AnimAdd, AnimRemove, AnimUp, AnimDown, Ok, Cancel };

// Input queued while a step holds the editor, that the step lets no events run for before it ends.
enum QueuedCase {
    ModelRemovedDuringALoad,      // the model "-" clicked while a selected model loads
    DownPressedDuringALoad,       // Down pressed again while the model it selected loads
    AnimationRemovedDuringALoad,  // the animation "-" clicked while a selected animation loads
    OkDuringALoad,                // "OK" clicked while a selected model loads
    ModelPickerOkWhilePreviewing, // the model picker's "OK" clicked while it previews an entry
    AnimPickerOkWhilePreviewing,  // the animation picker's "OK" clicked while it previews an entry
    ModelClickedAfterTheColourOk  // another model clicked as the colour dialog's "OK" is pressed
};

// The page's value that is edited, if any.
enum PageEdit { NoEdit, EditName, EditValue, EditScale, EditColour };

QList<QRgb> lights(int seed)
{
    QList<QRgb> colors;
    for (int i = 0; i < ModelLoaderData::LightCount; ++i)
        colors.append(qRgb(seed, i, 255 - seed));
    return colors;
}

} // namespace

class tst_ModelManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;
    std::unique_ptr<CharLgpFixture> m_lgp;
    std::unique_ptr<Field> m_field;

    // Models W, X, Y, Z with values of their own.
    ModelLoaderData *fourModels()
    {
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        const QByteArray section = ModelBuilder::modelSection(FieldName, {"W", "X", "Y", "Z"}, {{}, {}, {}, {}});
        if (!models->open(FieldFileBuilder::pc({"s1", "cam", section}), FieldName))
            return nullptr;
        models->modelNames = {"wname", "xname", "yname", "zname"};
        models->modelValues = {1, 2, 3, 4};
        models->modelScales = {10, 20, 30, 40};
        models->lightColors = {lights(1), lights(2), lights(3), lights(4)};
        models->animNames = {{"wa"}, {"xa", "xb"}, {}, {"za"}};
        return models;
    }

    // Models W, X, Y (names w, x, y; values 1, 2, 3; scales 10, 20, 30) of the one skeleton that
    // char.lgp holds, under names of their own, so that every model or animation made current loads
    // into the preview and lets events run.
    ModelLoaderData *loadableModels()
    {
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp);
        // A second skeleton for the model picker, two bones of the first.
        lgp.addEntry("bbbb.hrc", ModelBuilder::hrc({{"hip", "root", "1", {"AAAB"}}, {"chest", "hip", "2", {"AAAC"}}}));
        if (m_lgp->write(lgp).isEmpty())
            return nullptr;
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        const QStringList hrcs{"AAAA.HRC", "aaaa", "AAAA"};
        const QList<QStringList> anims{{"ANIM"}, {"ANIM", "FEWER", "anim"}, {"anim", "ANIM"}};
        if (!models->open(FieldFileBuilder::pc({"s1", "cam", ModelBuilder::modelSection(FieldName, hrcs, anims)}),
                          FieldName))
            return nullptr;
        models->modelNames = {"w", "x", "y"};
        models->modelValues = {1, 2, 3};
        models->modelScales = {10, 20, 30};
        models->lightColors = {lights(1), lights(2), lights(3)};
        return models;
    }

    static QTreeWidget *list(ModelManager &d, const char *name) { return d.findChild<QTreeWidget *>(name); }
    static QWidget *button(ModelManager &d, int b)
    {
        if (b == Ok || b == Cancel)
            return d.findChild<QPushButton *>(b == Ok ? "ok" : "cancel");
        auto *toolbar = d.findChild<QToolBar *>(b < AnimAdd ? "modelToolbar" : "animToolbar");
        return toolbar->widgetForAction(toolbar->actions().at(b % AnimAdd));
    }
    static QAction *action(ModelManager &d, const char *toolbar, int i)
    {
        return d.findChild<QToolBar *>(toolbar)->actions().at(i);
    }
    static void select(ModelManager &d, int row)
    {
        QTreeWidget *models = list(d, "modelList");
        models->setCurrentItem(models->topLevelItem(row));
    }
    static QString pageName(ModelManager &d) { return d.findChild<QLineEdit *>("nameEdit")->text(); }
    // The model page: the frame that holds the name and the other fields of the current model.
    static QWidget *modelPage(ModelManager &d)
    {
        auto *frame = qobject_cast<QFrame *>(d.findChild<QLineEdit *>("nameEdit")->parentWidget());
        return frame && frame->frameShape() == QFrame::StyledPanel ? frame : nullptr;
    }
    static QStringList rows(QTreeWidget *tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.append(tree->topLevelItem(i)->text(0));
        return texts;
    }
    // The six per-model lists of the section against those expected (a failure ends the caller's test
    // once it returns).
    static void compareLists(const ModelLoaderData *actual, const ModelLoaderData &expected)
    {
        QCOMPARE(actual->hrcNames, expected.hrcNames);
        QCOMPARE(actual->modelNames, expected.modelNames);
        QCOMPARE(actual->modelValues, expected.modelValues);
        QCOMPARE(actual->modelScales, expected.modelScales);
        QCOMPARE(actual->animNames, expected.animNames);
        QCOMPARE(actual->lightColors, expected.lightColors);
    }

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init()
    {
        m_lgp = std::make_unique<CharLgpFixture>();
        Config::setValue(Config::OpenGL, false);
    }
    void cleanup()
    {
        m_field.reset();
        m_lgp.reset();
    }

    void opens()
    {
        fourModels();
        ModelManager dialog(m_field.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Modèles 3D"));
        QVERIFY(dialog.preview() == nullptr);
        QCOMPARE(rows(list(dialog, "modelList")), (QStringList{"W", "X", "Y", "Z"}));
        QCOMPARE(pageName(dialog), QStringLiteral("wname"));
        QCOMPARE(rows(list(dialog, "animList")), QStringList{"wa"});
        QCOMPARE(dialog.findChild<QLineEdit *>("nameEdit")->maxLength(), 256 - 7);
    }

    // A stored value that its field on the page cannot hold (a scale above the box's 4096, a name
    // longer than the name box) is shown clamped but stays as stored through every page shown and
    // "OK", so that the saved section keeps its bytes; an edit of another value of the page changes
    // that value alone. The largest 16-bit values fit their boxes and stay as they are too.
    void untouchedValuesStay_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("scale");
        QTest::addColumn<quint16>("value");
        QTest::addColumn<quint16>("globalScale");
        QTest::addColumn<int>("edit");
        struct Case
        {
            const char *tag;
            QByteArray name;
            QByteArray scale;
            quint16 value;
            quint16 globalScale;
        };
        const QList<Case> cases = {
            {"scale above the box", "x", "5000", 7, 512},
            {"scale of four nines", "x", "9999", 7, 512},
            {"negative scale", "x", "-1", 7, 512},
            {"name longer than the box", QByteArray(300, 'n'), "100", 7, 512},
            {"name one past the box", QByteArray(256 - int(FieldName.size()) + 1, 'p'), "100", 7, 512},
            {"largest value and global scale", "x", "100", 65535, 65535},
        };
        const QList<QPair<int, const char *>> edits = {{NoEdit, "OK unedited"},
                                                       {EditName, "name edited"},
                                                       {EditValue, "value edited"},
                                                       {EditScale, "scale edited"},
                                                       {EditColour, "colour edited"}};
        for (const Case &c : cases)
            for (const auto &edit : edits)
                QTest::addRow("%s, %s", c.tag, edit.second)
                    << c.name << c.scale << c.value << c.globalScale << edit.first;
    }
    void untouchedValuesStay()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, scale);
        QFETCH(quint16, value);
        QFETCH(quint16, globalScale);
        QFETCH(int, edit);
        ModelBuilder::ModelRecord plain;
        plain.name = "plain";
        plain.hrc = "AAAA";
        plain.anims = {"ANIM"};
        ModelBuilder::ModelRecord stored = plain;
        stored.name = name;
        stored.value = value;
        stored.scale = scale;
        const QByteArray section = ModelBuilder::modelRecordSection(FieldName, {plain, stored, plain}, globalScale);
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", section}), FieldName));
        QCOMPARE(models->modelNames.at(1), QString::fromLatin1(name));
        ModelLoaderData expected = *models;

        ModelManager dialog(m_field.get());
        auto *nameEdit = dialog.findChild<QLineEdit *>("nameEdit");
        auto *valueEdit = dialog.findChild<QSpinBox *>("unknownEdit");
        auto *scaleEdit = dialog.findChild<QSpinBox *>("scaleEdit");
        auto *strip = dialog.findChild<ColorDisplay *>("colorDisplay");
        // Every page is shown, the stored one twice.
        for (int row : {1, 2, 0, 1})
            select(dialog, row);
        QCOMPARE(nameEdit->text(), QString::fromLatin1(name.left(nameEdit->maxLength())));
        QCOMPARE(scaleEdit->value(), qMin(int(expected.modelScales.at(1)), 4096));
        QCOMPARE(valueEdit->value(), int(value));
        QCOMPARE(dialog.findChild<QSpinBox *>("globalScaleEdit")->value(), int(globalScale));
        switch (edit) {
        case EditName:
            nameEdit->setText(QStringLiteral("edited"));
            expected.modelNames[1] = QStringLiteral("edited");
            break;
        case EditValue:
            valueEdit->setValue(42);
            expected.modelValues[1] = 42;
            break;
        case EditScale:
            scaleEdit->setValue(99);
            expected.modelScales[1] = 99;
            break;
        case EditColour: {
            ModalAnswerer answer([](QWidget *w) {
                auto *colour = qobject_cast<QColorDialog *>(w);
                colour->setCurrentColor(QColor(1, 2, 3));
                colour->accept();
            });
            QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
            QCOMPARE(answer.count(), 1);
            expected.lightColors[1][3] = qRgb(1, 2, 3);
            break;
        }
        default:
            break;
        }
        // Saved when another page is shown, then by "OK" with the page shown again.
        select(dialog, 0);
        select(dialog, 1);
        dialog.accept();
        compareLists(models, expected);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(models->globalScale, globalScale);
        if (edit == NoEdit)
            QCOMPARE(models->save(section, FieldName), section);
    }

    // A model added while the global scale is above the page's 4096 keeps that scale, as no one
    // edited it on its page.
    void addedModelKeepsTheGlobalScale()
    {
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(
            FieldFileBuilder::pc({"s1", "cam", ModelBuilder::modelSection(FieldName, {"W"}, {{"wa"}}, 5000)}),
            FieldName));
        ModelManager dialog(m_field.get());
        action(dialog, "modelToolbar", 0)->trigger(); // no index of char.lgp: a row to type in
        QCOMPARE(dialog.findChild<QSpinBox *>("scaleEdit")->value(), 4096);
        select(dialog, 0);
        select(dialog, 1);
        dialog.accept();
        QCOMPARE(models->modelScales, (QList<quint16>{512, 5000}));
    }

    // Moving an animation moves its name whole, however long it is stored: a move edits no name.
    void movesKeepLongAnimationNames()
    {
        const QString longName(300, QLatin1Char('L'));
        const QByteArray section = ModelBuilder::modelSection(FieldName, {"W"}, {{longName, "B", "C"}});
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", section}), FieldName));
        ModelManager dialog(m_field.get());
        QTreeWidget *anims = list(dialog, "animList");
        QCOMPARE(anims->currentItem(), anims->topLevelItem(0));
        action(dialog, "animToolbar", 3)->trigger(); // down
        action(dialog, "animToolbar", 3)->trigger(); // down
        QCOMPARE(rows(anims), (QStringList{"B", "C", longName}));
        QCOMPARE(anims->currentItem(), anims->topLevelItem(2));
        dialog.accept();
        QCOMPARE(models->animNames.at(0), (QStringList{"B", "C", longName}));

        ModelManager again(m_field.get());
        QTreeWidget *rowsAgain = list(again, "animList");
        rowsAgain->setCurrentItem(rowsAgain->topLevelItem(2));
        action(again, "animToolbar", 2)->trigger(); // up
        action(again, "animToolbar", 2)->trigger(); // up
        again.accept();
        QCOMPARE(models->animNames.at(0), (QStringList{longName, "B", "C"}));
        QCOMPARE(models->save(section, FieldName), section);
    }

    // Removing a model never writes one model's values into another.
    void removeKeepsTheOthers_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("second") << 1 << "yname";
        QTest::newRow("second to last") << 2 << "zname";
        QTest::newRow("last") << 3 << "yname";
    }
    void removeKeepsTheOthers()
    {
        QFETCH(int, removed);
        QFETCH(QString, shown);
        ModelLoaderData *models = fourModels();
        ModelLoaderData expected = *models;
        for (QList<quint16> *l : {&expected.modelValues, &expected.modelScales})
            l->removeAt(removed);
        expected.modelNames.removeAt(removed);
        expected.hrcNames.removeAt(removed);
        expected.animNames.removeAt(removed);
        expected.lightColors.removeAt(removed);

        ModelManager dialog(m_field.get());
        select(dialog, removed);
        dialog.findChild<QLineEdit *>("nameEdit")->setText(QStringLiteral("typed, then dropped"));
        action(dialog, "modelToolbar", 1)->trigger();
        QCOMPARE(pageName(dialog), shown);
        select(dialog, 0);
        select(dialog, removed < 3 ? removed : 2);
        dialog.accept();
        compareLists(models, expected);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(models->isModified());
    }

    // Removing the last model left empties the list and the six lists and disables the page, which
    // still shows what it showed; with no row current, a removal does nothing.
    void removeTheOnlyModel()
    {
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(
            FieldFileBuilder::pc({"s1", "cam", ModelBuilder::modelSection(FieldName, {"W"}, {{"wa", "wb"}}, 300)}),
            FieldName));
        models->modelNames = {"wname"};
        ModelManager dialog(m_field.get());
        QTreeWidget *modelRows = list(dialog, "modelList");
        QWidget *page = modelPage(dialog);
        QVERIFY(page);
        QCOMPARE(modelRows->topLevelItemCount(), 1);
        QVERIFY(page->isEnabled());
        QCOMPARE(pageName(dialog), QStringLiteral("wname"));

        action(dialog, "modelToolbar", 1)->trigger();
        QCOMPARE(modelRows->topLevelItemCount(), 0);
        QVERIFY(modelRows->currentItem() == nullptr);
        QVERIFY(!page->isEnabled());
        QCOMPARE(pageName(dialog), QStringLiteral("wname"));
        action(dialog, "modelToolbar", 1)->trigger(); // nothing current: nothing happens
        QCOMPARE(modelRows->topLevelItemCount(), 0);
        QVERIFY(!page->isEnabled());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(models->hrcNames.isEmpty());
        QVERIFY(models->modelNames.isEmpty());
        QVERIFY(models->modelValues.isEmpty());
        QVERIFY(models->modelScales.isEmpty());
        QVERIFY(models->animNames.isEmpty());
        QVERIFY(models->lightColors.isEmpty());
        QCOMPARE(models->globalScale, quint16(300));
        QVERIFY(models->isModified());
    }

    void pageWrittenBack()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        select(dialog, 1);
        dialog.findChild<QLineEdit *>("nameEdit")->setText(QStringLiteral("changed"));
        dialog.findChild<QSpinBox *>("unknownEdit")->setValue(77);
        dialog.findChild<QSpinBox *>("scaleEdit")->setValue(5000); // clamped to 4096
        select(dialog, 0);
        QCOMPARE(pageName(dialog), QStringLiteral("wname"));
        select(dialog, 1);
        QCOMPARE(pageName(dialog), QStringLiteral("changed"));
        dialog.findChild<QSpinBox *>("globalScaleEdit")->setValue(600);
        dialog.accept();
        QCOMPARE(models->modelNames.at(1), QStringLiteral("changed"));
        QCOMPARE(models->modelValues.at(1), quint16(77));
        QCOMPARE(models->modelScales.at(1), quint16(4096));
        QCOMPARE(models->globalScale, quint16(600));
    }

    // A row's name still being typed in its editor when "↑" or "↓" moves it (the list's buttons take
    // no focus, so the editor stays open) is the moved row's: it goes with it, and "OK" saves it there.
    void rowBeingRenamedMovesWithItsName_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("model up") << int(ModelUp);
        QTest::newRow("model down") << int(ModelDown);
        QTest::newRow("animation up") << int(AnimUp);
        QTest::newRow("animation down") << int(AnimDown);
    }
    void rowBeingRenamedMovesWithItsName()
    {
        QFETCH(int, operation);
        QList<ModelBuilder::ModelRecord> records(3);
        const QList<QByteArray> hrcs{"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            records[i].name = hrcs.at(i).toLower() + "name";
            records[i].hrc = hrcs.at(i);
            records[i].scale = "512";
            records[i].anims = {"first", "second", "third"};
        }
        const QByteArray stored = ModelBuilder::modelRecordSection(FieldName, records);
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", stored}), FieldName));
        ModelLoaderData expected = *models;

        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 1);
        const bool ofModels = operation == ModelUp || operation == ModelDown;
        QTreeWidget *renamed = list(dialog, ofModels ? "modelList" : "animList");
        renamed->setCurrentItem(renamed->topLevelItem(1));
        renamed->editItem(renamed->currentItem());
        auto *editor = renamed->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("NEW"));

        QTest::mouseClick(button(dialog, operation), Qt::LeftButton);
        const int place = operation == ModelUp || operation == AnimUp ? 0 : 2;
        QCOMPARE(renamed->indexOfTopLevelItem(renamed->currentItem()), place);
        if (ofModels) {
            expected.hrcNames[1] = QStringLiteral("NEW");
            ModelListEdits::swapModels(expected, 1, place);
        } else {
            expected.animNames[1][1] = QStringLiteral("NEW");
            expected.animNames[1].swapItemsAt(1, place);
        }
        QCOMPARE(rows(renamed), ofModels ? expected.hrcNames : expected.animNames.at(1));
        dialog.accept();
        compareLists(models, expected);
    }

    // What was typed on the page of a model goes with it when it moves, and stays in its lists when
    // another model is added after it, by the picker (an index of char.lgp) or by a typed name: "OK"
    // then saves the typed value at the model's new place, and the saved section holds it there.
    void pageEditsStayWithTheirModel_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("index");
        const QList<QPair<int, const char *>> edits = {
            {EditName, "name"}, {EditValue, "value"}, {EditScale, "scale"}, {EditColour, "colour"}};
        const QList<QPair<int, const char *>> operations = {{ModelUp, "up"}, {ModelDown, "down"}, {ModelAdd, "add"}};
        for (const auto &edit : edits)
            for (const auto &operation : operations)
                for (bool index : {false, true})
                    QTest::addRow("%s, %s, %s", edit.second, operation.second, index ? "picker" : "typed name")
                        << edit.first << operation.first << index;
    }
    void pageEditsStayWithTheirModel()
    {
        QFETCH(int, edit);
        QFETCH(int, operation);
        QFETCH(bool, index);
        if (index) {
            LgpBuilder lgp;
            ModelBuilder::addSmallModel(lgp);
            QVERIFY(!m_lgp->write(lgp).isEmpty());
            FieldModelData model;
            model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), false); // builds the index
            QVERIFY(!Data::charlgpPositions.isEmpty());
        }
        QList<ModelBuilder::ModelRecord> records(4);
        const QList<QByteArray> hrcs{"W", "X", "Y", "Z"};
        for (int i = 0; i < 4; ++i) {
            records[i].name = hrcs.at(i).toLower() + "name";
            records[i].value = quint16(i + 1);
            records[i].hrc = hrcs.at(i);
            records[i].scale = QByteArray::number(10 * (i + 1));
            records[i].anims = {hrcs.at(i).toLower() + "a"};
        }
        const QByteArray stored = ModelBuilder::modelRecordSection(FieldName, records);
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", stored}), FieldName));
        ModelLoaderData expected = *models;

        ModelManager dialog(m_field.get());
        select(dialog, 1);
        auto *nameEdit = dialog.findChild<QLineEdit *>("nameEdit");
        auto *valueEdit = dialog.findChild<QSpinBox *>("unknownEdit");
        auto *scaleEdit = dialog.findChild<QSpinBox *>("scaleEdit");
        auto *strip = dialog.findChild<ColorDisplay *>("colorDisplay");
        int pickers = 0;
        ModalAnswerer answer([&](QWidget *w) {
            if (auto *colour = qobject_cast<QColorDialog *>(w)) {
                colour->setCurrentColor(QColor(1, 2, 3));
                colour->accept();
            } else if (auto *picker = qobject_cast<QDialog *>(w)) {
                ++pickers;
                picker->accept();
            }
        });
        // Typed as a user does, so that the page holds it only in its boxes.
        switch (edit) {
        case EditName:
            nameEdit->selectAll();
            QTest::keyClicks(nameEdit, QStringLiteral("typed"));
            expected.modelNames[1] = QStringLiteral("typed");
            break;
        case EditValue:
            valueEdit->selectAll();
            QTest::keyClicks(valueEdit, QStringLiteral("999"));
            expected.modelValues[1] = 999;
            break;
        case EditScale:
            scaleEdit->selectAll();
            QTest::keyClicks(scaleEdit, QStringLiteral("999"));
            expected.modelScales[1] = 999;
            break;
        default:
            QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
            QCOMPARE(answer.count(), 1);
            expected.lightColors[1][3] = qRgb(1, 2, 3);
            break;
        }

        QTreeWidget *modelList = list(dialog, "modelList");
        QTest::mouseClick(button(dialog, operation), Qt::LeftButton);
        int place = 1;
        if (operation == ModelAdd) {
            QCOMPARE(pickers, index ? 1 : 0);
            QCOMPARE(modelList->topLevelItemCount(), 5);
            QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), 2);
            if (!index)
                modelList->topLevelItem(2)->setText(0, QStringLiteral("NEWM")); // the name typed in the row
            const QString hrc = index ? QStringLiteral("aaaa.hrc") : QStringLiteral("NEWM");
            expected.hrcNames.insert(2, hrc);
            expected.modelNames.insert(2, QStringLiteral(".char"));
            expected.modelValues.insert(2, 0);
            expected.modelScales.insert(2, expected.globalScale);
            expected.animNames.insert(2, QStringList());
            expected.lightColors.insert(2, expected.lightColors.at(0));
        } else {
            place = operation == ModelUp ? 0 : 2;
            for (QStringList *l : {&expected.modelNames, &expected.hrcNames})
                l->swapItemsAt(1, place);
            expected.modelValues.swapItemsAt(1, place);
            expected.modelScales.swapItemsAt(1, place);
            expected.animNames.swapItemsAt(1, place);
            expected.lightColors.swapItemsAt(1, place);
            // The page shows the model with what was typed, at its new place.
            QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), place);
            QCOMPARE(nameEdit->text(), expected.modelNames.at(place));
            QCOMPARE(valueEdit->value(), int(expected.modelValues.at(place)));
            QCOMPARE(scaleEdit->value(), int(expected.modelScales.at(place)));
            QCOMPARE(strip->colors(), expected.lightColors.at(place));
        }
        QCOMPARE(rows(modelList), expected.hrcNames);
        dialog.accept();
        compareLists(models, expected);
        if (QTest::currentTestFailed())
            return;

        ModelLoaderData saved;
        QVERIFY(saved.open(FieldFileBuilder::pc({"s1", "cam", models->save(stored, FieldName)}), FieldName));
        compareLists(&saved, expected);
    }

    // A model or an animation moved in the editor keeps its stored bytes whole, also once another
    // model is edited: the saved section matches each with the record it was read from.
    void movedModelsKeepTheirStoredBytes()
    {
        ModelBuilder::ModelRecord odd;
        odd.name = "odd";
        odd.value = 3;
        odd.hrc = QByteArray("ODD\0junk", 8);
        odd.scale = QByteArray("-1\0\0", 4);
        odd.anims = {QByteArray("A.ACA\0xy", 8), "B.ACA"};
        odd.afterAnim = 0x5555;
        ModelBuilder::ModelRecord plain;
        plain.name = "plain";
        plain.value = 5;
        plain.hrc = "PLAIN";
        plain.scale = "100";
        plain.anims = {"P.ACA"};
        const QByteArray stored = ModelBuilder::modelRecordSection(FieldName, {odd, plain});
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", stored}), FieldName));

        ModelManager dialog(m_field.get());
        action(dialog, "modelToolbar", 3)->trigger(); // odd down
        QTreeWidget *anims = list(dialog, "animList");
        QCOMPARE(rows(anims), (QStringList{"A.ACA", "B.ACA"}));
        action(dialog, "animToolbar", 3)->trigger(); // its first animation down
        select(dialog, 0);
        dialog.findChild<QSpinBox *>("unknownEdit")->setValue(6);
        dialog.accept();

        ModelBuilder::ModelRecord oddTurned = odd;
        oddTurned.anims = {"B.ACA", QByteArray("A.ACA\0xy", 8)};
        ModelBuilder::ModelRecord plainEdited = plain;
        plainEdited.value = 6;
        QCOMPARE(models->save(stored, FieldName),
                 ModelBuilder::modelRecordSection(FieldName, {plainEdited, oddTurned}));
    }

    // "Annuler" and the title bar's close button end the modal run rejected, and the section keeps
    // every value, whatever the page and the lists went through meanwhile.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Annuler") << true;
        QTest::newRow("close button") << false;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, byButton);
        ModelLoaderData *models = fourModels();
        const ModelLoaderData before = *models;
        ModelManager dialog(m_field.get());
        bool edited = false;
        ModalAnswerer answer([&](QWidget *modal) {
            if (modal != &dialog)
                return;
            select(dialog, 1);
            dialog.findChild<QLineEdit *>("nameEdit")->setText(QStringLiteral("changed"));
            dialog.findChild<QSpinBox *>("scaleEdit")->setValue(99);
            dialog.findChild<QSpinBox *>("globalScaleEdit")->setValue(7);
            select(dialog, 2);                            // the page goes into the lists
            action(dialog, "modelToolbar", 3)->trigger(); // down
            action(dialog, "modelToolbar", 1)->trigger(); // remove
            list(dialog, "modelList")->topLevelItem(0)->setText(0, QStringLiteral("renamed"));
            edited = list(dialog, "modelList")->topLevelItemCount() == 3;
            if (byButton)
                QTest::mouseClick(dialog.findChild<QPushButton *>("cancel"), Qt::LeftButton);
            else
                dialog.close();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(answer.count(), 1);
        QVERIFY(edited);
        QVERIFY(!dialog.isVisible());
        compareLists(models, before);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(models->globalScale, before.globalScale);
        QVERIFY(!models->isModified());

        ModelManager again(m_field.get());
        again.accept();
        QVERIFY(models->isModified()); // an accept with no change marks the section
    }

    void moves()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        select(dialog, 2);
        action(dialog, "modelToolbar", 2)->trigger(); // up: W, Y, X, Z
        QCOMPARE(rows(list(dialog, "modelList")), (QStringList{"W", "Y", "X", "Z"}));
        QCOMPARE(pageName(dialog), QStringLiteral("yname"));
        select(dialog, 3);
        action(dialog, "modelToolbar", 3)->trigger(); // down on the last: nothing
        select(dialog, 0);
        action(dialog, "modelToolbar", 2)->trigger(); // up on the first: nothing
        dialog.accept();
        QCOMPARE(models->hrcNames, (QStringList{"W", "Y", "X", "Z"}));
        QCOMPARE(models->modelValues, (QList<quint16>{1, 3, 2, 4}));
        QCOMPARE(models->animNames.at(2), (QStringList{"xa", "xb"}));
        QCOMPARE(models->lightColors.at(1), lights(3));
    }

    // The HRC name is cut to 8 characters and written as exactly 8 bytes, however long it was typed.
    void renameAndRoundTrip()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        QTreeWidget *modelList = list(dialog, "modelList");
        modelList->topLevelItem(0)->setText(0, QStringLiteral("ABCDEFGHIJ"));
        modelList->topLevelItem(1)->setText(0, QStringLiteral("ab"));
        QCOMPARE(modelList->topLevelItem(0)->text(0), QStringLiteral("ABCDEFGH"));
        dialog.accept();
        QCOMPARE(models->hrcNames.mid(0, 2), (QStringList{"ABCDEFGH", "ab"}));

        const QByteArray saved = models->save(QByteArray(), FieldName);
        ModelLoaderData again;
        QVERIFY(again.open(FieldFileBuilder::pc({"s1", "cam", saved}), FieldName));
        QCOMPARE(again.hrcNames, models->hrcNames);
        QCOMPARE(again.modelNames, models->modelNames);
        QCOMPARE(again.animNames, models->animNames);
        QCOMPARE(again.lightColors, models->lightColors);
        // Model 1's record: u16 name length, the name, u16 value, then its 8-byte HRC field.
        const int nameSize = int((FieldName + QStringLiteral("wname")).size());
        const int second = 6 + 2 + nameSize + 2 + 8 + 4 + 2 + 30 + (2 + 2 + 2); // after model 0 and its animation
        QCOMPARE(saved.mid(second + 2 + int((FieldName + QStringLiteral("xname")).size()) + 2, 8),
                 QByteArray("ab\0\0\0\0\0\0", 8));
    }

    void colours()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        select(dialog, 2);
        ColorDisplay *strip = dialog.findChild<ColorDisplay *>("colorDisplay");
        QCOMPARE(strip->colors(), lights(3));
        ModalAnswerer answer([](QWidget *w) {
            auto *colour = qobject_cast<QColorDialog *>(w);
            colour->setCurrentColor(QColor(1, 2, 3));
            colour->accept();
        });
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
        QCOMPARE(strip->colors().at(3), qRgb(1, 2, 3));
        dialog.accept();
        QCOMPARE(models->lightColors.at(2).at(3), qRgb(1, 2, 3));
        QCOMPARE(models->lightColors.at(1), lights(2));
    }

    // The colour dialog of the strip runs modally inside the editor: a model selected between its
    // "OK" and its return (the events that follow "OK") does not take the colour picked for the
    // model whose page opened it; the editor takes no input until the colour is in.
    void colourPickedForItsOwnModel()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 2);
        ColorDisplay *strip = dialog.findChild<ColorDisplay *>("colorDisplay");
        QTreeWidget *modelList = list(dialog, "modelList");
        bool listEnabled = true;
        ModalAnswerer answer([&](QWidget *w) {
            auto *colour = qobject_cast<QColorDialog *>(w);
            colour->setCurrentColor(QColor(1, 2, 3));
            colour->accept();
            listEnabled = modelList->viewport()->isEnabled();
            QTest::mouseClick(modelList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              modelList->visualItemRect(modelList->topLevelItem(0)).center());
        });
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
        QCOMPARE(answer.count(), 1);
        QVERIFY(!listEnabled);
        QVERIFY(dialog.isEnabled());
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), 2);
        QCOMPARE(strip->colors().at(3), qRgb(1, 2, 3));
        dialog.accept();
        QCOMPARE(models->lightColors.at(0), lights(1));
        QCOMPARE(models->lightColors.at(2).at(3), qRgb(1, 2, 3));
    }

    // Without an index of char.lgp the new rows open for typing.
    void addWithoutIndex()
    {
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        select(dialog, 1);
        action(dialog, "modelToolbar", 0)->trigger();
        QCOMPARE(rows(list(dialog, "modelList")).at(2), QStringLiteral("    .HRC"));
        QCOMPARE(pageName(dialog), QStringLiteral(".char"));
        action(dialog, "animToolbar", 0)->trigger();
        QTreeWidget *anims = list(dialog, "animList");
        QCOMPARE(anims->topLevelItemCount(), 1);
        anims->topLevelItem(0)->setText(0, QStringLiteral("NEWA"));
        action(dialog, "animToolbar", 0)->trigger();
        anims->topLevelItem(1)->setText(0, QStringLiteral("NEWB"));
        anims->setCurrentItem(anims->topLevelItem(1));
        action(dialog, "animToolbar", 2)->trigger(); // up
        action(dialog, "animToolbar", 1)->trigger(); // remove the current one (NEWB, now first)
        dialog.accept();
        QCOMPARE(models->hrcNames.at(2), QStringLiteral("    .HRC"));
        QCOMPARE(models->animNames.at(2), QStringList{"NEWA"});
        QCOMPARE(models->modelScales.at(2), quint16(512));
        QCOMPARE(models->lightColors.at(2), lights(1));
        QCOMPARE(models->hrcNames.size(), 5);
    }

    // A model added to an empty list gets ten colours of its own, so the section's writer reads none
    // past its list.
    void addToEmptyList()
    {
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", ModelBuilder::modelSection(FieldName, {}, {})}),
                             FieldName));
        ModelManager dialog(m_field.get());
        QCOMPARE(dialog.findChild<QSpinBox *>("globalScaleEdit")->value(), 512);
        action(dialog, "modelToolbar", 0)->trigger();
        dialog.accept();
        QCOMPARE(models->lightColors.size(), 1);
        QCOMPARE(models->lightColors.first().size(), ModelLoaderData::LightCount);
        QCOMPARE(models->modelScales.first(), quint16(512));
    }

    // With the index of char.lgp, the pickers offer its entries.
    void pickers()
    {
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp);
        m_lgp->write(lgp);
        FieldModelData index;
        index.load(QStringLiteral("aaaa"), QStringLiteral("anim"), false); // builds the index
        ModelLoaderData *models = fourModels();
        ModelManager dialog(m_field.get());
        select(dialog, 1);
        QStringList offered;
        ModalAnswerer answer([&offered](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>("pickerCombo");
            offered.clear();
            for (int i = 0; i < combo->count(); ++i)
                offered.append(combo->itemText(i));
            combo->setCurrentIndex(combo->count() - 1);
            static_cast<QDialog *>(w)->accept();
        });
        action(dialog, "modelToolbar", 0)->trigger();
        QCOMPARE(offered, QStringList{"aaaa.hrc"});
        action(dialog, "animToolbar", 0)->trigger();
        // Without a preview every animation is offered, upper case, without ".a", sorted.
        QCOMPARE(offered, (QStringList{"ANIM", "BROKEN", "FEWER", "WRONG"}));
        dialog.accept();
        QCOMPARE(models->hrcNames.at(2), QStringLiteral("aaaa.hrc"));
        QCOMPARE(models->animNames.at(2), QStringList{"WRONG"});
    }

    // Each picker is wide enough to show its title whole, and its longest entry whole in its edit field.
    void pickersShowTheirTitleAndLongestEntry_data()
    {
        QTest::addColumn<bool>("models");
        QTest::addColumn<bool>("longEntry");
        QTest::newRow("model picker, short names") << true << false;
        QTest::newRow("model picker, a long name") << true << true;
        QTest::newRow("animation picker, short names") << false << false;
        QTest::newRow("animation picker, a long name") << false << true;
    }
    void pickersShowTheirTitleAndLongestEntry()
    {
        QFETCH(bool, models);
        QFETCH(bool, longEntry);
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp);
        if (longEntry) {
            lgp.addEntry("wwwwwwwwwwwwwwww.hrc", ModelBuilder::hrc({{"hip", "root", "1", {"AAAB"}}}));
            lgp.addEntry("wwwwwwwwwwwwwwwwww.a", ModelBuilder::stillAnimation(3));
        }
        QVERIFY(!m_lgp->write(lgp).isEmpty());
        FieldModelData index;
        index.load(QStringLiteral("aaaa"), QStringLiteral("anim"), false); // builds the index
        fourModels();
        ModelManager dialog(m_field.get());
        QString longest = models ? QStringLiteral("aaaa.hrc") : QStringLiteral("BROKEN");
        if (longEntry)
            longest = models ? QStringLiteral("wwwwwwwwwwwwwwww.hrc") : QStringLiteral("WWWWWWWWWWWWWWWWWW");
        int titleWidth = -1, pickerWidth = -1, entryWidth = -1, fieldWidth = -1;
        ModalAnswerer answer([&](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>("pickerCombo");
            titleWidth = w->fontMetrics().horizontalAdvance(w->windowTitle());
            pickerWidth = w->width();
            combo->setCurrentIndex(combo->findText(longest));
            entryWidth = combo->lineEdit()->fontMetrics().horizontalAdvance(longest);
            fieldWidth = combo->lineEdit()->contentsRect().width();
            static_cast<QDialog *>(w)->reject();
        });
        action(dialog, models ? "modelToolbar" : "animToolbar", 0)->trigger();
        QCOMPARE(answer.count(), 1);
        QVERIFY2(pickerWidth > titleWidth, qPrintable(QStringLiteral("%1 %2").arg(pickerWidth).arg(titleWidth)));
        QVERIFY2(fieldWidth > entryWidth, qPrintable(QStringLiteral("%1 %2").arg(fieldWidth).arg(entryWidth)));
    }

    // With a skeleton in the preview, the add-animation picker offers only the animations of its
    // bone count and plays the one selected; without one it offers every animation.
    void animationPickerFiltersByBones()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp); // aaaa: 3 bones; anim 3, broken 3, fewer 2 (3 frames), wrong 5
        lgp.addEntry("walk.a", ModelBuilder::stillAnimation(3, 2));
        lgp.addRawRecord("far.a", 0x7FFFFF00); // its bone count lies past the archive
        m_lgp->write(lgp);
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *models = m_field->getModelLoader();
        const QByteArray section = ModelBuilder::modelSection(FieldName, {"AAAA.HRC", "AAAA"}, {{"ANIM", "FEWER"}, {}});
        QVERIFY(models->open(FieldFileBuilder::pc({"s1", "cam", section}), FieldName));
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        FieldModel *preview = dialog.preview();
        QVERIFY(preview);
        QCOMPARE(preview->nbBones(), 3); // model 0 with its first animation
        QTreeWidget *anims = list(dialog, "animList");

        QStringList offered;
        QString preselected;
        bool usable = false;
        qsizetype playedFrames = -1;
        bool accept = true;
        ModalAnswerer answer([&](QWidget *w) {
            auto *combo = w->findChild<QComboBox *>("pickerCombo");
            usable = w->isEnabled() && combo->isEnabled();
            preselected = combo->currentText();
            offered.clear();
            for (int i = 0; i < combo->count(); ++i)
                offered.append(combo->itemText(i));
            combo->setCurrentIndex(combo->findText(QStringLiteral("WALK")));
            playedFrames = preview->isPlaying() ? preview->modelData().frames.size() : 0;
            accept ? static_cast<QDialog *>(w)->accept() : static_cast<QDialog *>(w)->reject();
        });

        action(dialog, "animToolbar", 0)->trigger();
        QCOMPARE(offered, (QStringList{"ANIM", "BROKEN", "WALK"}));
        QCOMPARE(preselected, QStringLiteral("ANIM"));
        QVERIFY(usable);
        QCOMPARE(playedFrames, 2); // WALK played while the picker was open
        QCOMPARE(rows(anims), (QStringList{"ANIM", "WALK", "FEWER"}));
        QCOMPARE(anims->currentItem()->text(0), QStringLiteral("WALK"));

        // Cancelled, the preview plays again the animation that was current.
        accept = false;
        anims->setCurrentItem(anims->topLevelItem(2));
        QCOMPARE(preview->modelData().frames.size(), 3); // FEWER
        action(dialog, "animToolbar", 0)->trigger();
        QCOMPARE(offered, (QStringList{"ANIM", "BROKEN", "WALK"}));
        QCOMPARE(preselected, QStringLiteral("ANIM")); // FEWER is not offered
        QCOMPARE(rows(anims).size(), 3);
        QVERIFY(preview->isPlaying());
        QCOMPARE(preview->modelData().frames.size(), 3);

        // A model without animations leaves no skeleton in the preview: every animation is offered.
        accept = true;
        select(dialog, 1);
        QCOMPARE(preview->nbBones(), 0);
        action(dialog, "animToolbar", 0)->trigger();
        QCOMPARE(offered, (QStringList{"ANIM", "BROKEN", "FAR", "FEWER", "WALK", "WRONG"}));
        dialog.accept();
        QCOMPARE(models->animNames, (QList<QStringList>{{"ANIM", "WALK", "FEWER"}, {"WALK"}}));
    }

    // The preview that a removal loads lets events run: a second removal coming through them is
    // refused, and a rename coming through them reaches its own row's entry.
    void eventsDuringARemoval_data()
    {
        QTest::addColumn<bool>("models");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("model, then a removal") << true << false << QStringList{"AAAA.HRC", "AAAA", "aaaa.hrc"};
        QTest::newRow("model, then a rename") << true << true << QStringList{"AAAA.HRC", "NEW", "aaaa.hrc"};
        QTest::newRow("animation, then a removal") << false << false << QStringList{"ANIM", "anim", "fewer"};
        QTest::newRow("animation, then a rename") << false << true << QStringList{"ANIM", "NEW", "fewer"};
    }
    void eventsDuringARemoval()
    {
        QFETCH(bool, models);
        QFETCH(bool, rename);
        QFETCH(QStringList, left);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        LgpBuilder lgp;
        ModelBuilder::addSmallModel(lgp);
        m_lgp->write(lgp);
        m_field = std::make_unique<Field>(FieldName);
        ModelLoaderData *section = m_field->getModelLoader();
        // Names of the same skeleton and animations, so that every row made current loads.
        const QStringList hrcs{"AAAA.HRC", "aaaa", "AAAA", "aaaa.hrc"};
        const QList<QStringList> anims{{"ANIM"}, {"ANIM", "FEWER", "anim", "fewer"}, {"ANIM"}, {"ANIM"}};
        QVERIFY(section->open(FieldFileBuilder::pc({"s1", "cam", ModelBuilder::modelSection(FieldName, hrcs, anims)}),
                              FieldName));
        section->modelNames = {"w", "x", "y", "z"};
        ModelManager dialog(m_field.get());
        QAction *remove = action(dialog, models ? "modelToolbar" : "animToolbar", 1);
        QTreeWidget *shown = list(dialog, models ? "modelList" : "animList");
        select(dialog, 1);
        shown->setCurrentItem(shown->topLevelItem(1));

        // The row after the removed one, wherever the removal has got to when the events run.
        const QString after = models ? hrcs.at(2) : anims.at(1).at(2);
        bool ran = false;
        QTimer::singleShot(0, &dialog, [&] {
            ran = dialog.preview()->isLoading();
            if (rename)
                shown->findItems(after, Qt::MatchExactly).value(0)->setText(0, QStringLiteral("NEW"));
            else
                remove->trigger();
        });
        remove->trigger();
        QVERIFY(ran);
        QCOMPARE(rows(shown), left);
        dialog.accept();
        if (models) {
            QCOMPARE(section->hrcNames, left);
            QCOMPARE(section->modelNames, (QStringList{"w", "y", "z"}));
            QCOMPARE(section->animNames, (QList<QStringList>{anims.at(0), anims.at(2), anims.at(3)}));
        } else {
            QCOMPARE(section->animNames.at(1), left);
        }
    }

    // A removal changes the lists first and previews the row that takes the removed one's place
    // last. During that load the editor takes no input: another model clicked, a name typed, the
    // removed row's place clicked, "OK" and "Annuler" are dropped, their widgets showing it, and the
    // removal ends as it began. The window's close button still closes it, and nothing is written.
    void inputDuringARemovalsLoad_data()
    {
        QTest::addColumn<bool>("models");
        QTest::addColumn<int>("input");
        for (bool models : {true, false}) {
            const char *removed = models ? "model" : "animation";
            QTest::addRow("%s, first model selected", removed) << models << int(SelectFirstModel);
            QTest::addRow("%s, name typed, first model selected", removed) << models << int(TypeThenSelectFirstModel);
            QTest::addRow("%s, its place clicked", removed) << models << int(ClickRemovedPlace);
            QTest::addRow("%s, OK", removed) << models << int(PressOk);
            QTest::addRow("%s, Annuler", removed) << models << int(PressCancel);
            QTest::addRow("%s, window closed", removed) << models << int(CloseWindow);
        }
    }
    void inputDuringARemovalsLoad()
    {
        QFETCH(bool, models);
        QFETCH(int, input);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        ModelLoaderData *section = loadableModels();
        QVERIFY(section);
        const ModelLoaderData before = *section;
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *modelList = list(dialog, "modelList");
        QTreeWidget *animList = list(dialog, "animList");
        auto *nameEdit = dialog.findChild<QLineEdit *>("nameEdit");
        select(dialog, 1);
        animList->setCurrentItem(animList->topLevelItem(1));
        QTreeWidget *shown = models ? modelList : animList;
        const QPoint removedPlace = shown->visualItemRect(shown->currentItem()).center();

        bool loading = false;
        bool reached = false; // the widget given the input took input
        QTimer::singleShot(0, &dialog, [&] {
            loading = dialog.preview()->isLoading();
            switch (input) {
            case TypeThenSelectFirstModel:
                reached = nameEdit->isEnabled();
                QTest::keyClick(nameEdit, Qt::Key_T);
                Q_FALLTHROUGH();
            case SelectFirstModel:
                reached = reached || modelList->viewport()->isEnabled();
                QTest::mouseClick(modelList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  modelList->visualItemRect(modelList->topLevelItem(0)).center());
                break;
            case ClickRemovedPlace:
                reached = shown->viewport()->isEnabled();
                QTest::mouseClick(shown->viewport(), Qt::LeftButton, Qt::NoModifier, removedPlace);
                break;
            case PressOk:
            case PressCancel: {
                auto *pressed = dialog.findChild<QPushButton *>(input == PressOk ? "ok" : "cancel");
                reached = pressed->isEnabled();
                QTest::mouseClick(pressed, Qt::LeftButton);
                break;
            }
            default:
                dialog.close();
                break;
            }
        });
        action(dialog, models ? "modelToolbar" : "animToolbar", 1)->trigger();
        QVERIFY(loading);

        if (input == CloseWindow) {
            // The result of a dialog still open reads as rejected too.
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!section->isModified());
            QCOMPARE(section->hrcNames, before.hrcNames);
            QCOMPARE(section->modelNames, before.modelNames);
            QCOMPARE(section->animNames, before.animNames);
            return;
        }
        QVERIFY(!reached);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.isEnabled());
        QVERIFY(!section->isModified());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(section->isModified());

        ModelLoaderData expected = before;
        if (models) {
            expected.modelValues.removeAt(1);
            expected.modelNames.removeAt(1);
            expected.hrcNames.removeAt(1);
            expected.modelScales.removeAt(1);
            expected.animNames.removeAt(1);
            expected.lightColors.removeAt(1);
        } else {
            expected.animNames[1].removeAt(1);
        }
        compareLists(section, expected);
        if (QTest::currentTestFailed())
            return;
        // The row after the removed one is current, and the page and the animation rows are its own.
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), 1);
        QCOMPARE(rows(modelList), expected.hrcNames);
        QCOMPARE(pageName(dialog), expected.modelNames.at(1));
        QCOMPARE(dialog.findChild<QSpinBox *>("scaleEdit")->value(), int(expected.modelScales.at(1)));
        QCOMPARE(rows(animList), expected.animNames.at(1));
        if (!models)
            QCOMPARE(animList->indexOfTopLevelItem(animList->currentItem()), 1);
    }

    // While a picker is built or runs, and while the preview loads, the editor takes no input and
    // its buttons show it: a click on any of them is dropped, also in the moment between a picker's
    // "OK" and its return, before the new row is in. The step then ends as it would have without the
    // click: the new model comes with no animation, the new animation goes to the model it was
    // picked for, and nothing is written before "OK" is pressed once the step is over.
    void inputWhileAStepLetsEventsRun_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<int>("clicked");
        const char *moments[] = {
            "model picker previewing",       "model picker's OK pressed", "animation picker previewing",
            "animation picker's OK pressed", "model previewed",           "animations gathered"};
        const char *buttons[] = {"model +",     "model -",      "model up",       "model down", "animation +",
                                 "animation -", "animation up", "animation down", "OK",         "Annuler"};
        for (int m = DuringModelPickerLoad; m <= WhileAnimationsGathered; ++m)
            for (int b = ModelAdd; b <= Cancel; ++b)
                QTest::addRow("%s, %s", moments[m], buttons[b]) << m << b;
    }
    void inputWhileAStepLetsEventsRun()
    {
        QFETCH(int, moment);
        QFETCH(int, clicked);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        ModelLoaderData *section = loadableModels();
        QVERIFY(section);
        ModelLoaderData expected = *section;
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget *modelList = list(dialog, "modelList");
        QTreeWidget *animList = list(dialog, "animList");
        select(dialog, 1);
        animList->setCurrentItem(animList->topLevelItem(1)); // FEWER, not offered for the 3 bones
        QVERIFY(!Data::charlgpPositions.isEmpty());

        QWidget *target = button(dialog, clicked);
        bool delivered = false;
        bool loading = false;
        bool targetEnabled = true;
        int pickersShown = -1;
        int modelPickers = 0;
        int animationPickers = 0;
        QPointer<QWidget> watchedPicker;
        bool pickerUsable = false;    // when it runs
        bool pickerTookInput = false; // while it previews
        const auto deliver = [&] {
            delivered = true;
            loading = dialog.preview()->isLoading();
            pickersShown = modelPickers + animationPickers;
            pickerTookInput = watchedPicker && watchedPicker->isVisible() && watchedPicker->isEnabled();
            targetEnabled = target->isEnabled();
            QTest::mouseClick(target, Qt::LeftButton);
        };
        const bool modelPicker = moment == DuringModelPickerLoad || moment == ModelPickerClosed;
        const bool animationPicker = !modelPicker && moment != DuringModelLoad;
        // A picker that a click opens runs inside the answer to the first one, where the first
        // answerer's timer does not fire again: a second answerer takes it.
        QSet<QWidget *> answering;
        const auto answerPicker = [&](QWidget *w) {
            auto *picker = qobject_cast<QDialog *>(w);
            auto *combo = w->findChild<QComboBox *>("pickerCombo");
            if (!picker || !combo || answering.contains(w))
                return;
            answering.insert(w);
            const bool ofModels = combo->findText(QStringLiteral("aaaa.hrc")) >= 0;
            const bool first = (ofModels ? ++modelPickers : ++animationPickers) == 1;
            const bool watched = first && (ofModels ? modelPicker : animationPicker);
            if (watched) {
                watchedPicker = w;
                pickerUsable = w->isEnabled() && combo->isEnabled();
            }
            if (watched && (moment == DuringModelPickerLoad || moment == DuringAnimationPickerLoad))
                QTimer::singleShot(0, &dialog, deliver);
            combo->setCurrentIndex(combo->findText(ofModels ? QStringLiteral("bbbb.hrc") : QStringLiteral("BROKEN")));
            if (watched && (moment == ModelPickerClosed || moment == AnimationPickerClosed)) {
                QTest::mouseClick(picker->findChild<QPushButton *>(), Qt::LeftButton);
                deliver();
            }
            if (picker->isVisible())
                picker->accept();
            answering.remove(w);
        };
        ModalAnswerer answer(answerPicker);
        ModalAnswerer nestedAnswer(answerPicker);

        if (moment == DuringModelLoad) {
            QTimer::singleShot(0, &dialog, deliver);
            select(dialog, 0);
        } else {
            if (moment == WhileAnimationsGathered)
                QTimer::singleShot(0, &dialog, deliver);
            QTest::mouseClick(button(dialog, modelPicker ? ModelAdd : AnimAdd), Qt::LeftButton);
        }
        QVERIFY(delivered);
        if (moment == WhileAnimationsGathered)
            QCOMPARE(pickersShown, 0);
        else if (moment != ModelPickerClosed && moment != AnimationPickerClosed)
            QVERIFY(loading);
        QVERIFY(!targetEnabled);
        if (modelPicker || animationPicker)
            QVERIFY(pickerUsable);
        QVERIFY(!pickerTookInput);
        QCOMPARE(modelPickers, modelPicker ? 1 : 0);
        QCOMPARE(animationPickers, animationPicker ? 1 : 0);
        // Neither "OK" nor "Annuler" ended the editor; it takes input again.
        QVERIFY(dialog.isVisible());
        QVERIFY(!section->isModified());
        QVERIFY(dialog.isEnabled());
        QVERIFY(target->isEnabled());

        int current = 1;
        if (modelPicker) {
            // After the model that was current, with the defaults of a new model.
            current = 2;
            expected.modelValues.insert(2, 0);
            expected.modelNames.insert(2, QStringLiteral(".char"));
            expected.hrcNames.insert(2, QStringLiteral("bbbb.hrc"));
            expected.modelScales.insert(2, expected.globalScale);
            expected.animNames.insert(2, QStringList());
            expected.lightColors.insert(2, expected.lightColors.at(0));
        } else if (animationPicker) {
            expected.animNames[1].insert(2, QStringLiteral("BROKEN")); // after the row that was current
        } else {
            current = 0;
        }
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), current);
        QCOMPARE(rows(modelList), expected.hrcNames);
        QCOMPARE(rows(animList), expected.animNames.at(current));
        dialog.accept();
        compareLists(section, expected);
    }

    // Input that reaches the greyed editor where a step lets no events run (the parts, textures and
    // animation of a preview load; the moment between a dialog's "OK" and its return) waits in the
    // window system's queue until the step is over. It is dropped then, never delivered to the
    // editor or picker once they take input again: nothing happens that they showed they would not take.
    void queuedInputIsDropped_data()
    {
        QTest::addColumn<int>("queued");
        QTest::newRow("model removed during a load") << int(ModelRemovedDuringALoad);
        QTest::newRow("Down pressed during a load") << int(DownPressedDuringALoad);
        QTest::newRow("animation removed during a load") << int(AnimationRemovedDuringALoad);
        QTest::newRow("OK during a load") << int(OkDuringALoad);
        QTest::newRow("model picker's OK while it previews") << int(ModelPickerOkWhilePreviewing);
        QTest::newRow("animation picker's OK while it previews") << int(AnimPickerOkWhilePreviewing);
        QTest::newRow("model clicked as the colour dialog's OK") << int(ModelClickedAfterTheColourOk);
    }
    void queuedInputIsDropped()
    {
        QFETCH(int, queued);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        ModelLoaderData *section = loadableModels();
        QVERIFY(section);
        ModelLoaderData expected = *section;
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTreeWidget *modelList = list(dialog, "modelList");
        QTreeWidget *animList = list(dialog, "animList");
        FieldModel *preview = dialog.preview();
        const auto loading = [preview] { return preview->isLoading(); };
        int current = 1;
        int currentAnim = 0;
        select(dialog, 1);

        int times = 0; // that the input was queued while the step let events run
        bool pickerLeftOpen = false;
        const auto previewAndClickOk = [&](QDialog *picker, const QString &entry) {
            auto *combo = picker->findChild<QComboBox *>("pickerCombo");
            {
                QueuedInput::WhileBusy input(loading,
                                             [picker] { QueuedInput::click(picker->findChild<QPushButton *>()); });
                combo->setCurrentIndex(combo->findText(entry));
                QueuedInput::deliver();
                times = input.count();
            }
            pickerLeftOpen = picker->isVisible();
            picker->reject();
        };
        ModalAnswerer answer([&](QWidget *w) {
            if (auto *colour = qobject_cast<QColorDialog *>(w)) {
                colour->setCurrentColor(QColor(1, 2, 3));
                QueuedInput::click(modelList->viewport(),
                                   modelList->visualItemRect(modelList->topLevelItem(0)).center());
                times = 1;
                colour->accept();
            } else if (auto *picker = qobject_cast<QDialog *>(w)) {
                const bool ofModels = picker->findChild<QComboBox *>("pickerCombo")->findText("aaaa.hrc") >= 0;
                previewAndClickOk(picker, ofModels ? QStringLiteral("bbbb.hrc") : QStringLiteral("BROKEN"));
            }
        });

        switch (queued) {
        case ModelRemovedDuringALoad:
        case OkDuringALoad: {
            QWidget *clicked = button(dialog, queued == OkDuringALoad ? Ok : ModelRemove);
            QueuedInput::WhileBusy input(loading, [clicked] { QueuedInput::click(clicked); });
            select(dialog, 0);
            current = 0;
            QueuedInput::deliver();
            times = input.count();
            break;
        }
        case DownPressedDuringALoad: {
            select(dialog, 0);
            modelList->setFocus();
            QueuedInput::WhileBusy input(loading, [modelList] { QueuedInput::key(modelList, Qt::Key_Down); });
            QTest::keyClick(modelList, Qt::Key_Down);
            QueuedInput::deliver();
            times = input.count();
            break;
        }
        case AnimationRemovedDuringALoad: {
            QWidget *clicked = button(dialog, AnimRemove);
            QueuedInput::WhileBusy input(loading, [clicked] { QueuedInput::click(clicked); });
            animList->setCurrentItem(animList->topLevelItem(2));
            currentAnim = 2;
            QueuedInput::deliver();
            times = input.count();
            break;
        }
        case ModelPickerOkWhilePreviewing:
        case AnimPickerOkWhilePreviewing:
            QTest::mouseClick(button(dialog, queued == ModelPickerOkWhilePreviewing ? ModelAdd : AnimAdd),
                              Qt::LeftButton);
            QueuedInput::deliver();
            QCOMPARE(answer.count(), 1);
            QVERIFY(pickerLeftOpen);
            break;
        default: {
            auto *strip = dialog.findChild<ColorDisplay *>("colorDisplay");
            QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
            QueuedInput::deliver();
            QCOMPARE(answer.count(), 1);
            expected.lightColors[1][3] = qRgb(1, 2, 3);
            break;
        }
        }
        QVERIFY(times > 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.isEnabled());
        QVERIFY(!section->isModified());
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), current);
        QCOMPARE(animList->indexOfTopLevelItem(animList->currentItem()), currentAnim);
        QCOMPARE(rows(modelList), expected.hrcNames);
        QCOMPARE(rows(animList), expected.animNames.at(current));
        dialog.accept();
        compareLists(section, expected);
    }

    // A row clicked is highlighted before its model or animation loads: while the preview's load
    // lets events run (and the list is painted), the highlighted row is the one the page and the
    // preview show, and the one that the editor's operations act on.
    void clickedRowIsHighlightedDuringItsLoad_data()
    {
        QTest::addColumn<bool>("models");
        QTest::newRow("model") << true;
        QTest::newRow("animation") << false;
    }
    void clickedRowIsHighlightedDuringItsLoad()
    {
        QFETCH(bool, models);
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        QVERIFY(loadableModels());
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 1);
        QTreeWidget *shown = list(dialog, models ? "modelList" : "animList");
        QTreeWidgetItem *clicked = shown->topLevelItem(2);
        QCOMPARE(shown->selectedItems(), QList<QTreeWidgetItem *>{shown->topLevelItem(models ? 1 : 0)});

        bool loading = false;
        QList<QTreeWidgetItem *> highlighted;
        QTreeWidgetItem *current = nullptr;
        QString page;
        QTimer::singleShot(0, &dialog, [&] {
            loading = dialog.preview()->isLoading();
            highlighted = shown->selectedItems();
            current = shown->currentItem();
            page = pageName(dialog);
        });
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, Qt::NoModifier, shown->visualItemRect(clicked).center());
        QVERIFY(loading);
        QCOMPARE(current, clicked);
        QCOMPARE(highlighted, QList<QTreeWidgetItem *>{clicked});
        QCOMPARE(page, models ? QStringLiteral("y") : QStringLiteral("x"));
        QCOMPARE(shown->selectedItems(), QList<QTreeWidgetItem *>{clicked});
    }

    // A Ctrl+click, or Ctrl+Space, on the current row leaves it highlighted, as every other click
    // does: it is the row the page shows and the one "−" removes.
    void ctrlClickKeepsTheCurrentRowHighlighted_data()
    {
        QTest::addColumn<bool>("models");
        QTest::addColumn<bool>("key"); // Ctrl+Space rather than a click
        QTest::newRow("model") << true << false;
        QTest::newRow("animation") << false << false;
        QTest::newRow("model, Ctrl+Space") << true << true;
        QTest::newRow("animation, Ctrl+Space") << false << true;
    }
    void ctrlClickKeepsTheCurrentRowHighlighted()
    {
        QFETCH(bool, models);
        QFETCH(bool, key);
        ModelLoaderData *section = fourModels();
        QVERIFY(section);
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        select(dialog, 1); // X, whose animations are xa and xb
        QTreeWidget *shown = list(dialog, models ? "modelList" : "animList");
        shown->setCurrentItem(shown->topLevelItem(1));
        QTreeWidgetItem *clicked = shown->currentItem();
        CtrlToggle::currentRow(shown, key);
        QCOMPARE(shown->currentItem(), clicked);
        QCOMPARE(shown->selectedItems(), QList<QTreeWidgetItem *>{clicked});
        QCOMPARE(pageName(dialog), QStringLiteral("xname"));
        QCOMPARE(rows(list(dialog, "animList")), (QStringList{"xa", "xb"}));

        QTest::mouseClick(button(dialog, models ? ModelRemove : AnimRemove), Qt::LeftButton);
        QCOMPARE(rows(shown), models ? QStringList({"W", "Y", "Z"}) : QStringList{"xa"});
        QCOMPARE(shown->selectedItems(), QList<QTreeWidgetItem *>{shown->currentItem()});
        dialog.accept();
        QCOMPARE(section->hrcNames, models ? QStringList({"W", "Y", "Z"}) : QStringList({"W", "X", "Y", "Z"}));
        QCOMPARE(section->animNames.at(1), models ? QStringList() : QStringList{"xa"});
    }

    // The editor takes no input while a selected model loads, and gives the keyboard focus back
    // afterwards: the arrow keys walk the model list from one model to the next.
    void keyboardWalksTheModelsThroughTheirLoads()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        QVERIFY(loadableModels());
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTreeWidget *modelList = list(dialog, "modelList");
        QCOMPARE(QApplication::focusWidget(), modelList);
        bool loading = false;
        QTimer::singleShot(0, &dialog, [&] { loading = dialog.preview()->isLoading(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(loading);
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), 1);
        QCOMPARE(QApplication::focusWidget(), modelList);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(modelList->indexOfTopLevelItem(modelList->currentItem()), 2);
        QCOMPARE(pageName(dialog), QStringLiteral("y"));
    }

    // The add-animation picker gathers its names while events run: a window closed meanwhile shows
    // no picker and adds nothing.
    void windowClosedWhileAnimationsAreGathered()
    {
        Config::setValue(Config::OpenGL, true);
        CORVANE_NEED_OPENGL();
        QVERIFY(FieldModel::isAvailable());
        QVERIFY(loadableModels());
        ModelManager dialog(m_field.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!Data::charlgpPositions.isEmpty()); // the first model's preview read the index
        ModalAnswerer answer([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
        action(dialog, "animToolbar", 0)->trigger();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(answer.count(), 0);
        QCOMPARE(rows(list(dialog, "animList")), QStringList{"ANIM"});
        QVERIFY(dialog.isEnabled());
    }

    void defaultAnimations()
    {
        QCOMPARE(ModelManager::defaultAnimation(20), QStringLiteral("FZGB"));
        QCOMPARE(ModelManager::defaultAnimation(5), QStringLiteral("avhd"));
        QVERIFY(ModelManager::defaultAnimation(6).isEmpty());
        QVERIFY(ModelManager::defaultAnimation(0).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // The preview needs the display's OpenGL.
    return runOnPlatform<tst_ModelManager>(argc, argv, {{"QT_QPA_PLATFORM", "xcb"}});
}
#include "tst_ModelManager.moc"

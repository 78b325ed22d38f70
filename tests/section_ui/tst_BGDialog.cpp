/*
 * Builds small field files in a temporary directory, opens them through a FieldArchive and checks
 * what the background dialog lists and shows for them. A test drives the dialog's lists and Z box,
 * keeps its own copy of the states, Z values and layer switches in step, and has Field's static PC
 * or PlayStation renderer draw the expected picture from that copy. Single pixels are checked as
 * well, so that an error shared by the dialog and the reference picture still shows. Dialogs are
 * locals of the test functions and so are gone before cleanup() drops the archive they were given.
 */
#include "archive/FieldArchive.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "section_ui/ApercuBGLabel.h"
#include "section_ui/BGDialog.h"
#include "support/ArchiveFixture.h"
#include "support/BackgroundFixtures.h"
#include "support/FieldFileBuilder.h"
#include "support/FileDialogAnswer.h"
#include "support/MessageBoxAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using States = QHash<quint8, quint8>;

namespace {

// QRgb is laid out as 0xAARRGGBB and pixel() returns the alpha too, so the constants need the
// opaque 0xFF on top. Black is what the picture holds where no visible tile covers it.
constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

using BackgroundFixtures::paintPc;

// Layer 1: red at (0, 0). Layer 2, in front of it: green at (16, 0) in state 1 of parameter 1, white
// at (32, 0) in state 8 of parameter 1, green at (48, 0) in state 2 of parameter 18, green at (0, 16)
// in state 1 of parameter 2 (the ids met in the order 1, 18, 2). Layer 3: a blue 32-pixel tile at
// (0, 0) behind layer 1. Layer 4: a blue 32-pixel tile at (64, 0).
PcBackgroundBuilder pcBackground()
{
    PcBackgroundBuilder b;
    paintPc(b);
    PcBackgroundBuilder::Tile t;
    b.addTile(1, t);
    auto layer2 = [&b](qint16 x, qint16 y, quint8 texY, quint8 param, quint8 state) {
        PcBackgroundBuilder::Tile t;
        t.x = x;
        t.y = y;
        t.texY = texY;
        // A smaller z is nearer to the viewer: 100 stands in front of layer 3's 5000, so the green
        // tile at (16, 0) hides the blue one as long as its state is on.
        t.z = 100;
        t.param = param;
        // The state is a bit mask, while the dialog's rows number the bits from 1: 0x80 is bit 7
        // and is listed as state 8, 0x02 is bit 1 and is listed as state 2.
        t.state = state;
        b.addTile(2, t);
    };
    layer2(16, 0, 16, 1, 0x01);
    layer2(32, 0, 64, 1, 0x80);
    layer2(48, 0, 16, 18, 0x02);
    layer2(0, 16, 16, 2, 0x01);
    // The same t is edited further, so what is not set again carries over: layer 3 keeps the
    // position of layer 1's tile, and layer 4 keeps texY 32 and is blue as well.
    t.texY = 32;
    t.z = 5000;
    b.addTile(3, t);
    t.x = 64;
    t.z = 50;
    b.addTile(4, t);
    BackgroundFixtures::addPcSections(b);
    return b;
}

// A group whose init part is `init` (an end opcode is added) and whose main part is empty.
GrpScript *scriptGroup(const QByteArray &init)
{
    auto *group = new GrpScript(QStringLiteral("bg"));
    group->addScript(init + QByteArray(2, '\0'), true);
    return group;
}

// QImage's comparison fails on images of different formats even when their pixels agree, so both
// the shown and the expected picture pass through here first. A null image stays null.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage shown(const BGDialog &dialog)
{
    return argb(dialog.imageLabel()->pixmap().toImage());
}

// A new pixmap gets a new cache key even when its pixels equal the old ones. This tells "rendered
// again" from "left alone" where comparing pictures could not.
qint64 renderKey(const BGDialog &dialog)
{
    return dialog.imageLabel()->pixmap().cacheKey();
}

// Gives a null pointer when no row has exactly this text. The callers use the result at once, so
// the text must match the row with its accents.
QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.value(0);
}

QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The dialog must be on screen for a click to land on an item.
void click(QListWidget *list, QListWidgetItem *item)
{
    // Items are drawn on the viewport, and visualItemRect() is in viewport coordinates, so the
    // click has to go to the viewport and not to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

// The fixture for the dialog tests. QtTest calls init() and cleanup() around each test function
// and each data row, so no archive or directory is carried from one row to the next.
class tst_BGDialog : public QObject
{
    Q_OBJECT

private:
    // The reference the dialog's picture is checked against: the renderer given the inputs the test
    // expects the dialog to pass.
    QImage expectedPC(const States &params, const qint16 *z, const bool *layers) const
    {
        // Renders from m_data, so the field under test must have been built into m_data
        // beforehand, normally by openPC().
        return argb(Field::openBackgroundPC(m_data, params, z, layers));
    }

    Field *openPC(const PcBackgroundBuilder &b, const QByteArray &init = QByteArray())
    {
        // The bytes are kept in m_data before any script is added. The scripts go only into the
        // opened Field, so expectedPC() knows nothing of them and a test has to spell out the
        // states and Z values they lead to.
        m_data = b.build();
        m_archive = ArchiveFixture::lgpOfOneField(m_dir->path(), m_data);
        if (!m_archive)
            return nullptr;
        Field *field = m_archive->field(0, false);
        // The group is appended before the caller creates the dialog, because the dialog takes its
        // starting states and Z values from the scripts when it is constructed.
        if (field != nullptr && !init.isEmpty())
            field->grpScripts.append(scriptGroup(init));
        return field;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The archive goes before the directory, since ~QTemporaryDir deletes the files the
        // archive was opened from.
        m_archive.reset();
        m_dir.reset();
        // The current field is static state outside this class and would otherwise outlast the
        // field that was just destroyed.
        Data::resetCurrentField();
    }

    void construction()
    {
        Field *field = openPC(pcBackground());
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Aperçu test"));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.zBox()->minimum(), 0);
        QCOMPARE(dialog.zBox()->maximum(), 4096);
        QCOMPARE(dialog.zBox()->value(), 0);
        // The box edits the Z of the selected layer, and nothing is selected at the start, so it
        // shows 0 and cannot be used.
        QVERIFY(!dialog.zBox()->isEnabled());
        QVERIFY(dialog.layersList()->selectedItems().isEmpty());
        QCOMPARE(dialog.imageLabel()->alignment(), Qt::AlignCenter);
    }

    void listsOfAPcField()
    {
        // The scripts switch state 1 of parameter 1 on.
        Field *field = openPC(pcBackground(), QByteArray::fromHex("E0000100"));
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);

        // Ascending ids, whatever the order the tiles gave them in.
        QComboBox *combo = dialog.parametersList();
        QVERIFY(combo->isEnabled());
        QCOMPARE(combo->count(), 3);
        const int ids[3] = {1, 2, 18};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(combo->itemText(i), QStringLiteral("Paramètre %1").arg(ids[i]));
            QCOMPARE(combo->itemData(i).toInt(), ids[i]);
        }
        QCOMPARE(combo->currentIndex(), 0);

        // States 1 and 8 of parameter 1, the first switched on by the scripts.
        QListWidget *states = dialog.statesList();
        QCOMPARE(texts(states), QStringList({"État 1", "État 8"}));
        QCOMPARE(states->item(0)->data(Qt::UserRole).toInt(), 1);
        // The item data is the bit mask and not the number in the text: state 8 carries 1 << 7 =
        // 128.
        QCOMPARE(states->item(1)->data(Qt::UserRole).toInt(), 128);
        QCOMPARE(states->item(0)->checkState(), Qt::Checked);
        QCOMPARE(states->item(1)->checkState(), Qt::Unchecked);
        // ItemIsSelectable is missing on purpose of the check: a state row can be ticked but never
        // becomes a selection. The casts to int let QCOMPARE print both values when they differ.
        QCOMPARE(int(states->item(0)->flags()), int(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));

        QListWidget *layers = dialog.layersList();
        QCOMPARE(texts(layers), QStringList({"Couche 1", "Couche 2", "Couche 3", "Couche 4"}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(layers->item(i)->data(Qt::UserRole).toInt(), i);
            QCOMPARE(layers->item(i)->checkState(), Qt::Checked);
            const Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
            // Only layers 3 and 4, at indexes 2 and 3, can be selected, because they are the two
            // that have an entry in the renderer's z array.
            QCOMPARE(int(layers->item(i)->flags()), int(i >= 2 ? flags | Qt::ItemIsSelectable : flags));
        }

        // The first picture: the scripts' states, every layer, no Z chosen.
        const qint16 z[2] = {-1, -1};
        const bool all[4] = {true, true, true, true};
        const QImage picture = shown(dialog);
        QCOMPARE(picture, expectedPC({{1, 0x01}}, z, all));
        QCOMPARE(picture.pixel(1, 1), Red);    // layer 1 over layer 3
        QCOMPARE(picture.pixel(17, 1), Green); // state 1 of parameter 1
        // Layer 3's tile covers x 0 to 31, so at x 33 nothing lies behind the hidden tile and the
        // background stays black.
        QCOMPARE(picture.pixel(33, 1), Black); // state 8 is off
        QCOMPARE(picture.pixel(20, 20), Blue); // layer 3 where nothing covers it
        QCOMPARE(picture.pixel(65, 1), Blue);  // layer 4
    }

    // The data column is the zero-based layer index, which differs from the row once a layer is
    // missing: with layers 1 and 3, "Couche 3" is row 1 but carries 2. Code that switched layers
    // by row number would hit the wrong one.
    void layersPresent_data()
    {
        QTest::addColumn<bool>("layer2");
        QTest::addColumn<bool>("layer3");
        QTest::addColumn<bool>("layer4");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("data");
        QTest::newRow("1 only") << false << false << false << QStringList({"Couche 1"}) << QList<int>({0});
        QTest::newRow("1 and 3") << false << true << false << QStringList({"Couche 1", "Couche 3"})
                                 << QList<int>({0, 2});
        QTest::newRow("1, 2 and 4") << true << false << true << QStringList({"Couche 1", "Couche 2", "Couche 4"})
                                    << QList<int>({0, 1, 3});
    }

    void layersPresent()
    {
        QFETCH(bool, layer2);
        QFETCH(bool, layer3);
        QFETCH(bool, layer4);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, data);
        PcBackgroundBuilder b;
        paintPc(b);
        PcBackgroundBuilder::Tile t;
        b.addTile(1, t);
        t.x = 16;
        const bool present[3] = {layer2, layer3, layer4};
        for (int layer = 2; layer <= 4; ++layer) {
            // Index 0 of the array stands for layer 2. Layer 1 has no flag because its tile is
            // added in all rows of the table.
            if (present[layer - 2])
                b.addTile(layer, t);
        }
        Field *field = openPC(b);
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        QCOMPARE(texts(dialog.layersList()), rows);
        for (int i = 0; i < data.size(); ++i)
            QCOMPARE(dialog.layersList()->item(i)->data(Qt::UserRole).toInt(), data.at(i));
        // No tile carries a parameter.
        QCOMPARE(dialog.parametersList()->count(), 0);
        QVERIFY(!dialog.parametersList()->isEnabled());
        QCOMPARE(dialog.statesList()->count(), 0);
        QVERIFY(!shown(dialog).isNull());
    }

    // setCheckState() makes the list emit itemChanged, as a user's tick does. The pictures are
    // compared right after it with no event loop in between, so the dialog has to render while it
    // handles the signal. The local params and layers are changed along with each tick and must
    // end up equal to what the dialog holds.
    void statesAndLayersRenderAgain()
    {
        Field *field = openPC(pcBackground(), QByteArray::fromHex("E0000100"));
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        States params{{1, 0x01}};
        // z[0] belongs to layer 3 and z[1] to layer 4. With -1 the tiles stay at the z stored in
        // the field, here 5000 and 50.
        qint16 z[2] = {-1, -1};
        bool layers[4] = {true, true, true, true};
        QListWidget *states = dialog.statesList();

        // State 8 of parameter 1 on: the white tile shows.
        itemNamed(states, "État 8")->setCheckState(Qt::Checked);
        // The two ticked states are joined in one mask: 0x01 | 0x80 = 0x81. Clearing state 1
        // further down leaves 0x80.
        params[1] = 0x81;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(33, 1), White);

        // State 1 off: the green tile goes, layer 3 shows through.
        itemNamed(states, "État 1")->setCheckState(Qt::Unchecked);
        params[1] = 0x80;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(17, 1), Blue);

        // Another parameter lists its own states and renders nothing.
        qint64 key = renderKey(dialog);
        // Index 2 is parameter 18, since the ids are sorted as 1, 2, 18. Filling the states list
        // sets check marks too, and the unchanged key shows that this is not taken for a user's
        // tick.
        dialog.parametersList()->setCurrentIndex(2);
        QCOMPARE(texts(states), QStringList({"État 2"}));
        QCOMPARE(states->item(0)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(states->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(renderKey(dialog), key);

        // A parameter the scripts left alone gets its entry when a state is switched.
        states->item(0)->setCheckState(Qt::Checked);
        params[18] = 0x02;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(49, 1), Green);
        states->item(0)->setCheckState(Qt::Unchecked);
        params[18] = 0x00;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(49, 1), Black);

        // Back on parameter 1, its marks are as they were left; nothing renders.
        key = renderKey(dialog);
        dialog.parametersList()->setCurrentIndex(0);
        // The rows were rebuilt when the parameter changed, so these marks can come only from the
        // states the dialog keeps: 0x80 gives state 1 off and state 8 on.
        QCOMPARE(states->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(states->item(1)->checkState(), Qt::Checked);
        QCOMPARE(renderKey(dialog), key);

        // Layer switches.
        QListWidget *layerList = dialog.layersList();
        layerList->item(0)->setCheckState(Qt::Unchecked);
        layers[0] = false;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(1, 1), Blue);
        layerList->item(3)->setCheckState(Qt::Unchecked);
        layers[3] = false;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(65, 1), Black);
        layerList->item(0)->setCheckState(Qt::Checked);
        layers[0] = true;
        QCOMPARE(shown(dialog), expectedPC(params, z, layers));
        QCOMPARE(shown(dialog).pixel(1, 1), Red);
    }

    // Follows the link between selection, Z box and stored Z. Selecting a layer puts its Z in the
    // box, and QSpinBox reports a change only when the value really differs from the one before.
    // The order of the clicks therefore matters: layer 4 is clicked first, while the box is at 0,
    // so 0 to 0 stores nothing; layer 3 then moves the box from 0 to 4096, and that is stored and
    // rendered.
    void zFollowsTheSelectedLayer()
    {
        Field *field = openPC(pcBackground());
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *layers = dialog.layersList();
        QSpinBox *box = dialog.zBox();
        const States params;
        qint16 z[2] = {-1, -1};
        const bool all[4] = {true, true, true, true};

        // Layers 1 and 2 are never selected.
        click(layers, layers->item(0));
        click(layers, layers->item(1));
        QVERIFY(layers->selectedItems().isEmpty());
        QVERIFY(!box->isEnabled());

        // Layer 4 at no Z shows 0, which the box shows already: nothing is stored or rendered.
        qint64 key = renderKey(dialog);
        click(layers, layers->item(3));
        // value(0) on an empty list gives a null pointer, so a missing selection fails the
        // comparison and does not read past the end.
        QCOMPARE(layers->selectedItems().value(0), layers->item(3));
        QVERIFY(box->isEnabled());
        QCOMPARE(box->value(), 0);
        QCOMPARE(renderKey(dialog), key);
        QCOMPARE(shown(dialog), expectedPC(params, z, all));

        // Layer 3 at no Z shows 4096 and stores it.
        click(layers, layers->item(2));
        QCOMPARE(box->value(), 4096);
        z[0] = 4096;
        // Layer 3 is still behind layer 1 at 4096, as it was at its own 5000, and the pixel stays
        // red. The key is what proves that a render took place.
        QVERIFY(renderKey(dialog) != key);
        QCOMPARE(shown(dialog), expectedPC(params, z, all));
        QCOMPARE(shown(dialog).pixel(1, 1), Red);

        // In front of layer 1.
        box->setValue(10);
        z[0] = 10;
        QCOMPARE(shown(dialog), expectedPC(params, z, all));
        // Layer 1's tile lies farther away than 10, so layer 3 now covers it.
        QCOMPARE(shown(dialog).pixel(1, 1), Blue);

        // Layer 4 now moves the box from 10 to 0: 0 is stored for it.
        key = renderKey(dialog);
        click(layers, layers->item(3));
        QCOMPARE(box->value(), 0);
        z[1] = 0;
        QVERIFY(renderKey(dialog) != key);
        QCOMPARE(shown(dialog), expectedPC(params, z, all));

        // Back on layer 3: its Z comes back.
        click(layers, layers->item(2));
        QCOMPARE(box->value(), 10);
        // The box moves from 0 to 10 here, but 10 is what z[0] already held, so the expected
        // inputs are the same as before the click.
        QCOMPARE(shown(dialog), expectedPC(params, z, all));

        // No selection: the box shows 0 and is disabled, no Z changes, nothing renders.
        key = renderKey(dialog);
        layers->clearSelection();
        QCOMPARE(box->value(), 0);
        QVERIFY(!box->isEnabled());
        QCOMPARE(renderKey(dialog), key);
        click(layers, layers->item(2));
        // If the drop to 0 on clearing the selection had been stored for layer 3, the box would
        // come back with 0 here.
        QCOMPARE(box->value(), 10);
    }

    void startsFromTheScripts_data()
    {
        QTest::addColumn<QByteArray>("init");
        // z3 is the Z that the scripts leave for layer 3, and shownZ is what the box displays once
        // that layer is selected. The two differ when z3 is -1, meaning no Z, and when it lies
        // above the box's maximum of 4096.
        QTest::addColumn<int>("z3");
        QTest::addColumn<int>("shownZ");
        QTest::addColumn<QRgb>("front");
        // BGON 18, 1 and BGPDH of the third layer.
        QTest::newRow("z 10") << QByteArray::fromHex("E00012012C00020A00") << 10 << 10 << Blue;
        // The Z is the last two bytes, low byte first: 8813 is 0x1388 = 5000. The first picture
        // uses the full 5000, while the box can show no more than 4096.
        QTest::newRow("z 5000") << QByteArray::fromHex("E00012012C00028813") << 5000 << 4096 << Red;
        // A BGPDH whose operand is a variable is passed over.
        QTest::newRow("variable") << QByteArray::fromHex("E00012012C10020A00") << -1 << 4096 << Red;
    }

    void startsFromTheScripts()
    {
        QFETCH(QByteArray, init);
        QFETCH(int, z3);
        QFETCH(int, shownZ);
        QFETCH(QRgb, front);
        Field *field = openPC(pcBackground(), init);
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        qint16 z[2] = {qint16(z3), -1};
        const bool all[4] = {true, true, true, true};
        // The script counts states from 0: state 1 becomes the mask 1 << 1 = 0x02, which the
        // dialog lists as state 2.
        const States params{{18, 0x02}};
        QCOMPARE(shown(dialog), expectedPC(params, z, all));
        QCOMPARE(shown(dialog).pixel(1, 1), front);
        QCOMPARE(shown(dialog).pixel(49, 1), Green);
        // Parameter 1 is listed first and none of its states is on.
        QCOMPARE(dialog.statesList()->item(0)->checkState(), Qt::Unchecked);

        // Row 2 is layer 3, as all four layers exist in this field. Selecting through the item
        // needs no mouse click, so the dialog can stay hidden.
        dialog.layersList()->item(2)->setSelected(true);
        QCOMPARE(dialog.zBox()->value(), shownZ);
        // The box started at 0, so showing the layer's Z is a change, and the shown value replaces
        // the starting one: 5000 becomes 4096, -1 becomes 4096 and 10 stays 10.
        z[0] = qint16(shownZ);
        QCOMPARE(shown(dialog), expectedPC(params, z, all));
    }

    void psFieldUsesThePlayStationRenderer()
    {
        // Layer 1 red at (0, 0); layer 2 green at (32, 0) in state 1 of parameter 5.
        const PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles(5, 1);
        m_archive = ArchiveFixture::psFolderOfOneField(m_dir->path(), b.dat(), b.mim());
        QVERIFY(m_archive);
        Field *field = m_archive->field(0, false);
        QVERIFY(field != nullptr);
        BGDialog dialog(m_archive.get(), field);
        QCOMPARE(dialog.parametersList()->count(), 1);
        QCOMPARE(dialog.parametersList()->itemData(0).toInt(), 5);
        QCOMPARE(texts(dialog.layersList()), QStringList({"Couche 1", "Couche 2"}));

        const qint16 z[2] = {-1, -1};
        // This field has tiles in layers 1 and 2 only, so the last two flags are off.
        bool layers[4] = {true, true, false, false};
        // The reference is drawn from the builder's own MIM and DAT bytes. The empty state map
        // leaves parameter 5 off, and with it the green tile of layer 2.
        QCOMPARE(shown(dialog), argb(Field::openBackgroundPS(b.mim(), b.dat(), {}, z, layers)));
        QCOMPARE(shown(dialog).pixel(33, 1), Black);

        dialog.statesList()->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(shown(dialog), argb(Field::openBackgroundPS(b.mim(), b.dat(), {{5, 1}}, z, layers)));
        QCOMPARE(shown(dialog).pixel(1, 1), Red);
        QCOMPARE(shown(dialog).pixel(33, 1), Green);

        dialog.layersList()->item(1)->setCheckState(Qt::Unchecked);
        layers[1] = false;
        QCOMPARE(shown(dialog), argb(Field::openBackgroundPS(b.mim(), b.dat(), {{5, 1}}, z, layers)));
        QCOMPARE(shown(dialog).pixel(33, 1), Black);
    }

    void psFieldWithoutMimShowsNothing()
    {
        // The DAT file is never read as a PC field: its tile map is listed, and there is no picture.
        const PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles(5, 1);
        m_archive = ArchiveFixture::psFolderOfOneField(m_dir->path(), b.dat(), QByteArray());
        QVERIFY(m_archive);
        BGDialog dialog(m_archive.get(), m_archive->field(0, false));
        QCOMPARE(dialog.parametersList()->count(), 1);
        QCOMPARE(texts(dialog.layersList()), QStringList({"Couche 1", "Couche 2"}));
        QVERIFY(dialog.imageLabel()->pixmap().isNull());
        // A tick asks for another render, which must again end without a picture when the MIM data
        // is empty.
        dialog.statesList()->item(0)->setCheckState(Qt::Checked);
        QVERIFY(dialog.imageLabel()->pixmap().isNull());
    }

    // The picture's export knows the source: a link to its background is refused, the file kept.
    void exportRefusesTheSourceFiles()
    {
        const PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles(5, 1);
        m_archive = ArchiveFixture::psFolderOfOneField(m_dir->path(), b.dat(), b.mim());
        QVERIFY(m_archive);
        BGDialog dialog(m_archive.get(), m_archive->field(0, false));
        // The path the fixture gives the field's MIM file. Its bytes are read before the export so
        // that they can be compared afterwards.
        const QString mim = m_dir->filePath("ps/TEST.MIM");
        const QByteArray before = ArchiveFixture::readFile(mim);
        const QString link = m_dir->filePath("picture.png");
        // The chosen name looks like that of an ordinary picture, but where the link is a symbolic
        // one, writing to it would overwrite TEST.MIM.
        QVERIFY(QFile::link(mim, link));

        FileDialogAnswer answer([&](QFileDialog *fileDialog) { FileDialogAnswer::choose(link, fileDialog); });
        // Yes would also agree to a question about overwriting, so the file does not owe its
        // survival to this answer. Both helpers have to exist before the mouse press, because the
        // dialogs they answer open while sendEvent() is still running.
        MessageBoxAnswer box(QMessageBox::Yes);
        QWidget *label = dialog.imageLabel();
        // A left press on the picture is what starts the export. The event is built by hand with a
        // local and a global position and sent straight to the label, so the window need not be on
        // screen.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), label->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QCOMPARE(answer.count(), 1);
        QCOMPARE(box.title(), QStringLiteral("Erreur"));
        QCOMPARE(ArchiveFixture::readFile(mim), before);
    }

    // When the tiles cannot be listed, the dialog still has to open, with empty lists, disabled
    // controls and no picture.
    void listingFails()
    {
        // A PC field without a background section.
        m_data = FieldFileBuilder::pc({FieldFileBuilder::scriptSection({}, 1)});
        m_archive = ArchiveFixture::lgpOfOneField(m_dir->path(), m_data);
        QVERIFY(m_archive);
        BGDialog dialog(m_archive.get(), m_archive->field(0, false));
        QCOMPARE(dialog.parametersList()->count(), 0);
        QVERIFY(!dialog.parametersList()->isEnabled());
        QCOMPARE(dialog.layersList()->count(), 0);
        QCOMPARE(dialog.statesList()->count(), 0);
        QVERIFY(!dialog.zBox()->isEnabled());
        QVERIFY(dialog.imageLabel()->pixmap().isNull());
    }

    // The coordinates lie at the ends of the qint16 range. A picture stretched from the tiles near
    // 0 to x 32767 would be more than 32000 pixels wide, far over the 4096 the test allows per
    // side.
    void farTilesAskForNoHugePicture_data()
    {
        QTest::addColumn<bool>("ps");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("listed");
        // A PC tile counts when both its x and y are near; a PlayStation one when either is.
        QTest::newRow("PC far right") << false << 32767 << 0 << false;
        QTest::newRow("PC far corner") << false << -32767 << 32767 << false;
        QTest::newRow("PS far right") << true << 32767 << 0 << true;
        QTest::newRow("PS far corner") << true << -32767 << 32767 << false;
    }

    void farTilesAskForNoHugePicture()
    {
        QFETCH(bool, ps);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, listed);
        if (ps) {
            PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles(5, 1);
            PsBackgroundBuilder::Tile t;
            t.x = qint16(x);
            t.y = qint16(y);
            t.pageWord = PsBackgroundBuilder::pageWord(0, 0, 0, 1);
            // No other tile here uses parameter 7, so finding it in the combo box shows that the
            // far tile itself was counted. The PC branch uses the same id.
            t.paramByte = 7;
            t.state = 1;
            b.addLayer2(t);
            m_archive = ArchiveFixture::psFolderOfOneField(m_dir->path(), b.dat(), b.mim());
        } else {
            PcBackgroundBuilder b = pcBackground();
            PcBackgroundBuilder::Tile t;
            t.x = qint16(x);
            t.y = qint16(y);
            t.param = 7;
            t.state = 1;
            b.addTile(2, t);
            m_data = b.build();
            m_archive = ArchiveFixture::lgpOfOneField(m_dir->path(), m_data);
        }
        QVERIFY(m_archive);
        BGDialog dialog(m_archive.get(), m_archive->field(0, false));
        QCOMPARE(dialog.parametersList()->findData(7) != -1, listed);
        // Hiding layer 1 makes the dialog render again, so the size is measured on a picture drawn
        // after a change and not only on the first one.
        dialog.layersList()->item(0)->setCheckState(Qt::Unchecked);
        const QPixmap picture = dialog.imageLabel()->pixmap();
        QVERIFY(picture.width() <= 4096 && picture.height() <= 4096);
    }

private:
    // Members are destroyed in reverse order, so the archive goes before its directory here too,
    // as in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FieldArchive> m_archive;
    // The bytes of the PC field built last, from which expectedPC() draws. The PlayStation tests
    // do not touch it.
    QByteArray m_data;
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_BGDialog)
#include "tst_BGDialog.moc"

/*
 * Draws small synthetic field backgrounds in the PS and PC formats and checks single pixels to
 * show which tiles won. The same three-layer scene is drawn twice, once for a Field without
 * scripts and once with a script group that enables a tile and raises layer 3. The scripted image
 * must then equal the one from the static overload given the same states and depths by hand. The
 * PC cases also follow the model list, whose name lists are published through the global Data
 * pointers.
 */
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/ModelLoaderData.h"
#include "support/BackgroundFixtures.h"

#include <QtTest>

using States = QHash<quint8, quint8>;

namespace {
// Fully opaque, since QImage::pixel() returns alpha too and the comparisons are exact. Black is
// what remains where no tile is drawn.
constexpr QRgb Black = 0xFF000000, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

// A group whose init script switches state 1 of parameter 5 on and puts layer 3 at Z 100.
GrpScript *backgroundGroup()
{
    // The script gives a state number while tiles and States hold a bit mask: state 1 becomes 1 <<
    // 1 = 2, hence the {5, 2} expected below.
    auto *group = new GrpScript(QStringLiteral("bg"));
    const QByteArray slot0 = QByteArray::fromHex("E0000501"   // BGON 5, 1
                                                 "2C00026400" // BGPDH layer 2 (the third), z 100
                                                 "00"         // end of the init part
                                                 "00");
    group->addScript(slot0, true);
    return group;
}

// Red layer-1 tile at (0, 0), green layer-2 tile at (32, 0) with parameter 5 state 2, blue layer-3
// tile at (0, 0).
PsBackgroundBuilder psBackground()
{
    PsBackgroundBuilder b = BackgroundFixtures::psTwoTiles(5, 2);
    PsBackgroundBuilder::Tile t;
    t.texY = 32;
    b.addLayer34(t);
    return b;
}

PcBackgroundBuilder pcBackground()
{
    PcBackgroundBuilder b;
    // 15-bit colours with red in the low five bits: index 1 is red, 2 green, 3 blue. The fills
    // below stack them in texture rows 0-15, 16-31 and 32-63, so a tile's texY picks its colour.
    b.addPalette({0x0000, 0x001F, 0x03E0, 0x7C00});
    b.addTexture(0, 1);
    b.fillRect8(0, 0, 0, 256, 16, 1);
    b.fillRect8(0, 0, 16, 256, 16, 2);
    b.fillRect8(0, 0, 32, 256, 32, 3);
    PcBackgroundBuilder::Tile t;
    b.addTile(1, t);
    t.x = 32;
    t.texY = 16;
    t.param = 5;
    t.state = 2;
    b.addTile(2, t);
    t.x = 0;
    t.texY = 32;
    // The same t is reused, so the parameter and state of the layer-2 tile must be cleared or
    // layer 3 would depend on them too.
    t.param = t.state = 0;
    t.z = 5000; // key 4096 - 5000: under layer 1
    b.addTile(3, t);
    // A model list with no model and a global scale of 512.
    b.setSection(3, QByteArray::fromHex("000000000002"));
    return b;
}
} // namespace

class tst_FieldBackground : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function, so the global name-list pointers set through one test's local
    // Field do not carry over into the next.
    void cleanup() { Data::resetCurrentField(); }

    void psFromScripts()
    {
        const PsBackgroundBuilder b = psBackground();
        Field field(QStringLiteral("test"));
        const QImage plain = field.openBackgroundPS(b.mim(), b.dat());
        // Width is 32 + 16 from the layer-2 tile, height is 32 from the larger layer-3 tile.
        QCOMPARE(plain.size(), QSize(48, 32));
        QCOMPARE(plain.pixel(1, 1), Red);    // layer 3 under layer 1
        QCOMPARE(plain.pixel(33, 1), Black); // state 2 of parameter 5 is off

        field.grpScripts.append(backgroundGroup());
        const QImage scripted = field.openBackgroundPS(b.mim(), b.dat());
        QCOMPARE(scripted.pixel(1, 1), Blue); // layer 3 at Z 100
        QCOMPARE(scripted.pixel(33, 1), Green);

        // Entries are for layers 3 and 4; only layer 3 was moved by the script.
        const qint16 z[2] = {100, -1};
        QCOMPARE(scripted, Field::openBackgroundPS(b.mim(), b.dat(), States{{5, 2}}, z));
        // Indexed from layer 1, so this hides layer 3 and uncovers the red tile despite its Z of
        // 100.
        const bool layers[4] = {true, true, false, true};
        QCOMPARE(Field::openBackgroundPS(b.mim(), b.dat(), States{{5, 2}}, z, layers).pixel(1, 1), Red);

        QVERIFY(field.openBackgroundPS(QByteArray(), b.dat()).isNull());
        QVERIFY(field.openBackgroundPS(b.mim(), QByteArray()).isNull());
    }

    void pcFromScripts()
    {
        const QByteArray data = pcBackground().build();
        Field field(QStringLiteral("test"));
        const QImage plain = field.openBackgroundPC(data);
        QCOMPARE(plain.size(), QSize(48, 32));
        QCOMPARE(plain.pixel(1, 1), Red);    // layer 3 at its own z
        QCOMPARE(plain.pixel(33, 1), Black); // state 2 of parameter 5 is off

        Field scriptedField(QStringLiteral("test"));
        scriptedField.grpScripts.append(backgroundGroup());
        const QImage scripted = scriptedField.openBackgroundPC(data);
        QCOMPARE(scripted.pixel(1, 1), Blue); // layer 3 at Z 100
        QCOMPARE(scripted.pixel(33, 1), Green);
        // Outside the 16-pixel layer-1 tile but within the 32-pixel layer-3 tile.
        QCOMPARE(scripted.pixel(20, 20), Blue);

        const qint16 z[2] = {100, -1};
        QCOMPARE(scripted, Field::openBackgroundPC(data, States{{5, 2}}, z));
        // Hiding layer 2 leaves black even though its state is on.
        const bool layers[4] = {true, false, true, true};
        QCOMPARE(Field::openBackgroundPC(data, States{{5, 2}}, z, layers).pixel(33, 1), Black);
    }

    void pcPublishesTheModelList()
    {
        const QByteArray data = pcBackground().build();
        Field field(QStringLiteral("test"));
        field.openBackgroundPC(data);
        ModelLoaderData *models = field.getModelLoader();
        QVERIFY(models->isOpen());
        QCOMPARE(models->globalScale, quint16(512));
        QCOMPARE(Data::currentHrcNames, &models->hrcNames);
        QCOMPARE(Data::currentAnimNames, &models->animNames);

        // Opened once: a later drawing keeps what the list holds.
        models->hrcNames.append(QStringLiteral("AAAA"));
        // Clears the pointers so the second drawing has to publish them again; "AAAA" would be
        // lost if it also reread the list, which has no models.
        Data::resetCurrentField();
        field.openBackgroundPC(data);
        QCOMPARE(models->hrcNames, QStringList{QStringLiteral("AAAA")});
        QCOMPARE(Data::currentHrcNames, &models->hrcNames);
    }

    void pcWithoutData()
    {
        Field field(QStringLiteral("test"));
        // Without data the image is null and the list stays closed, yet its empty name lists are
        // still published.
        QVERIFY(field.openBackgroundPC(QByteArray()).isNull());
        ModelLoaderData *models = field.getModelLoader();
        QVERIFY(!models->isOpen());
        QCOMPARE(Data::currentHrcNames, &models->hrcNames);
        QCOMPARE(Data::currentAnimNames, &models->animNames);
    }

    void listings()
    {
        States pc, ps;
        // These arrays start at layer 2, unlike the four-entry ones for drawing: both scenes use
        // layers 2 and 3 but not 4.
        bool pcLayers[3] = {false, false, false}, psLayers[3] = {false, false, false};
        QVERIFY(Field::getUsedParamsPC(pcBackground().build(), pc, pcLayers));
        QVERIFY(Field::getUsedParamsPS(psBackground().dat(), ps, psLayers));
        QCOMPARE(pc, (States{{5, 2}}));
        QCOMPARE(ps, (States{{5, 2}}));
        QVERIFY(pcLayers[0] && pcLayers[1] && !pcLayers[2]);
        QVERIFY(psLayers[0] && psLayers[1] && !psLayers[2]);
        // Mode 1 adds the channels and clamps: 200 + 100 = 300 becomes 255, 10 + 20 gives 30.
        QCOMPARE(Field::blendColor(1, qRgb(200, 10, 0), qRgb(100, 20, 0)), qRgb(255, 30, 0));
    }
};

QTEST_GUILESS_MAIN(tst_FieldBackground)
#include "tst_FieldBackground.moc"

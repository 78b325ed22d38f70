/*
 * Paints test backgrounds as flat horizontal bands of one colour each, so the texture row a tile
 * starts at decides the colour it shows. The PC painter and the PC sections are separate steps on
 * a builder the caller owns, while the two-tile PlayStation picture starts from the PlayStation
 * painter.
 */
#include "support/BackgroundFixtures.h"

#include "support/FieldFileBuilder.h"

namespace BackgroundFixtures {

void paintPc(PcBackgroundBuilder &b)
{
    b.addPalette({0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF});
    b.addTexture(0, 1);
    b.fillRect8(0, 0, 0, 256, 16, 1);
    b.fillRect8(0, 0, 16, 256, 16, 2);
    b.fillRect8(0, 0, 32, 256, 32, 3);
    b.fillRect8(0, 0, 64, 256, 16, 4);
}

void addPcSections(PcBackgroundBuilder &b)
{
    b.setSection(1, FieldFileBuilder::scriptSection({}, 1));
    // A model list with no model.
    b.setSection(3, QByteArray::fromHex("000000000002"));
}

void paintPs(PsBackgroundBuilder &b)
{
    b.addPalette({0x0000, 0x001F, 0x03E0, 0x7C00});
    b.setBlock(0, 0, 64, 64);
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 128; ++x)
            b.setByte(0, x, row, quint8(1 + row / 16));
    }
}

PsBackgroundBuilder psTwoTiles(quint8 paramByte, quint8 state)
{
    PsBackgroundBuilder b;
    paintPs(b);
    const quint16 page = PsBackgroundBuilder::pageWord(0, 0, 0, 1);
    b.addPageWord(page);
    PsBackgroundBuilder::Tile t;
    b.addLayer1(t);
    // The first tile object is changed and added again, so fields not set here keep their values.
    // Row 16 holds index 1 + 16 / 16 = 2, which is green.
    t.x = 32;
    t.texY = 16;
    t.pageWord = page;
    t.paramByte = paramByte;
    t.state = state;
    b.addLayer2(t);
    return b;
}

} // namespace BackgroundFixtures

/*
 * Turns short descriptions of a model into the bytes of its files, and fills an archive with whole
 * models made that way. Binary data is joined from little-endian pieces, text files line by line.
 * part() serialises what triangle() and fan() describe, and modelSection() prepares records for
 * modelRecordSection(). addSmallModel() and addBigModel() combine these under names that must
 * agree: skeleton to resource list, resource list to part and textures. The writers do not check
 * their input, so a test can also make files that contradict themselves.
 */
#include "support/ModelBuilder.h"

#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"

#include <cstring>

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;

namespace ModelBuilder {

namespace {

// Copies the bit pattern instead of converting the value: 1.0f is stored as 00 00 80 3F, where a
// cast to quint32 would give 01 00 00 00.
QByteArray leFloat(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return le32(bits);
}

QByteArray vertexBytes(const PVertex &v)
{
    return leFloat(v.x) + leFloat(v.y) + leFloat(v.z);
}

} // namespace

QByteArray hrc(const QList<Bone> &bones, const QByteArray &eol)
{
    QByteArray out = ":HEADER_BLOCK 2" + eol + ":SKELETON test" + eol;
    out += ":BONES " + QByteArray::number(bones.size()) + eol;
    // A bone without resources still gets its count line, "0"; with two it reads "2 AAAC AAAD".
    for (const Bone &bone : bones) {
        out += eol + bone.name + eol + bone.parent + eol + bone.length + eol;
        out += QByteArray::number(bone.resources.size());
        for (const QByteArray &r : bone.resources)
            out += ' ' + r;
        out += eol;
    }
    return out;
}

QByteArray rsd(const QByteArray &part, const QList<QByteArray> &textures)
{
    QByteArray out = "@RSD940102\nPLY=" + part + ".PLY\nMAT=" + part + ".MAT\nGRP=" + part + ".GRP\n";
    out += "NTEX=" + QByteArray::number(textures.size()) + '\n';
    // The index in brackets is the number a part's group refers to: {"direct", "PAL"} gives
    // TEX[0]=direct.TIM and TEX[1]=PAL.TIM.
    for (int t = 0; t < textures.size(); ++t)
        out += "TEX[" + QByteArray::number(t) + "]=" + textures.at(t) + ".TIM\n";
    return out;
}

PGroup group(quint32 first, quint32 count, bool textured, qint32 textureNumber)
{
    PGroup g;
    g.firstPolygon = first;
    g.polygonCount = count;
    g.textured = textured ? 1 : 0;
    g.textureNumber = textureNumber;
    return g;
}

// A negative textureNumber leaves out the texture coordinates and marks the group untextured; qMax
// then stores 0 as its number. The default Triangle already names corners 0, 1, 2, which match the
// order of a, b, c.
Part triangle(const PVertex &a, const PVertex &b, const PVertex &c, QRgb colour, qint32 textureNumber)
{
    Part p;
    p.vertices = {a, b, c};
    p.colors = {colour, colour, colour};
    p.polys = {Triangle()};
    if (textureNumber >= 0)
        p.texCoords = {PTexCoord{0, 0}, PTexCoord{1, 0}, PTexCoord{0, 1}};
    p.groups = {group(0, 1, textureNumber >= 0, qMax(0, textureNumber))};
    return p;
}

Part fan(int vertices, QRgb colour)
{
    Part p;
    // A strip over a grid of 40 columns, 0.05 apart: small triangles, as a model's skin has.
    for (int i = 0; i < vertices; ++i) {
        // Odd columns are raised by 0.025 so that three neighbours in a row do not lie on one
        // line. Vertex 41 is column 1 of row 1: x = 0.05, y = 0.05 + 0.025 = 0.075.
        p.vertices.append(PVertex{0.05f * float(i % 40), 0.05f * float(i / 40) + 0.025f * float(i % 2), 0});
        p.colors.append(colour);
        p.texCoords.append(PTexCoord{float(i % 40) / 40, float(i / 40) / 50});
    }
    // Each vertex with two more after it starts a triangle, so 5 vertices give 3 and fewer than 3
    // give none. Corners are 16-bit, so indices beyond 65535 would wrap.
    for (int i = 0; i + 2 < vertices; ++i)
        p.polys.append(Triangle{{quint16(i), quint16(i + 1), quint16(i + 2)}});
    p.groups = {group(0, quint32(p.polys.size()), true, 0)};
    return p;
}

// The header takes 128 bytes: 14 counts and other 32-bit values (56 bytes), then 72 zero bytes.
// The blocks after it carry no sizes of their own, so their order and the counts here must stay in
// step.
QByteArray part(const Part &p)
{
    QByteArray out = le32(1) + le32(1) + le32(1);
    out += le32(quint32(p.vertices.size())) + le32(0) + le32(0) + le32(quint32(p.texCoords.size()));
    out += le32(quint32(p.colors.size())) + le32(0) + le32(quint32(p.polys.size()));
    out += le32(0) + le32(0) + le32(p.skipBeforeGroups) + le32(quint32(p.groups.size()));
    out += QByteArray(72, '\0');
    for (const PVertex &v : p.vertices)
        out += vertexBytes(v);
    for (const PTexCoord &t : p.texCoords)
        out += leFloat(t.u) + leFloat(t.v);
    for (quint32 c : p.colors)
        out += le32(c);
    out += QByteArray(4 * p.polys.size(), '\0'); // the block skipped before the polygons
    for (const Triangle &t : p.polys) {
        // A polygon record is 24 bytes: four 16-bit values, the last three being the corners, then
        // 16 zero bytes.
        out += le16(0) + le16(t.corners[0]) + le16(t.corners[1]) + le16(t.corners[2]);
        out += QByteArray(16, '\0');
    }
    // The cast widens the product, so a large record count does not wrap at 32 bits.
    out += QByteArray(100 * qsizetype(p.skipBeforeGroups), '\0');
    // A group record is 56 bytes: 16 before the zero block, 28 in it and 12 after it.
    for (const PGroup &g : p.groups) {
        out += le32(g.unknown1) + le32(g.firstPolygon) + le32(g.polygonCount) + le32(quint32(g.firstVertex));
        out += QByteArray(28, '\0');
        out += le32(quint32(g.firstTexCoord)) + le32(g.textured) + le32(quint32(g.textureNumber));
    }
    return out;
}

// boneCount decides how many rotations a frame gets: value(j) fills a short frame with default
// ones, and extra ones are dropped. The header is 36 bytes and each frame 24 + 12 * boneCount, so
// 3 bones make 60-byte frames.
QByteArray animation(const QList<QList<PVertex>> &frames, quint32 boneCount)
{
    QByteArray out = le32(1) + le32(quint32(frames.size())) + le32(boneCount) + QByteArray(24, '\0');
    for (const QList<PVertex> &frame : frames) {
        out += QByteArray(24, '\0');
        for (quint32 j = 0; j < boneCount; ++j)
            out += vertexBytes(frame.value(j));
    }
    return out;
}

QByteArray stillAnimation(quint32 boneCount, quint32 frameCount, const PVertex &rotation)
{
    return animation(QList<QList<PVertex>>(frameCount, QList<PVertex>(boneCount, rotation)), boneCount);
}

QByteArray texHeader(qint32 paletteCount, qint32 colorsPerPalette, qint32 width, qint32 height, qint32 bytesPerPixel)
{
    // Fields not set below stay zero.
    QByteArray out(236, '\0');
    FieldFileBuilder::setU32(out, 0x30, quint32(paletteCount));
    FieldFileBuilder::setU32(out, 0x34, quint32(colorsPerPalette));
    FieldFileBuilder::setU32(out, 0x3C, quint32(width));
    FieldFileBuilder::setU32(out, 0x40, quint32(height));
    FieldFileBuilder::setU32(out, 0x68, quint32(bytesPerPixel));
    return out;
}

QByteArray texPalette(int width, int height, const QList<QRgb> &palette, const QByteArray &indices)
{
    QByteArray out = texHeader(1, qint32(palette.size()), width, height, 1);
    // The QByteArray around green makes + join bytes; two plain chars would be added as integers.
    for (QRgb c : palette)
        out += char(qBlue(c)) + QByteArray(1, char(qGreen(c))) + char(qRed(c)) + char(qAlpha(c));
    return out + indices;
}

QByteArray texDirect(int width, int height, const QList<quint16> &pixels)
{
    QByteArray out = texHeader(0, 0, width, height, 2);
    for (quint16 p : pixels)
        out += le16(p);
    return out;
}

QByteArray modelRecordSection(const QString &fieldName, const QList<ModelRecord> &models, quint16 globalScale)
{
    QByteArray out = le16(0) + le16(quint16(models.size())) + le16(globalScale);
    for (const ModelRecord &model : models) {
        const QByteArray name = fieldName.toLatin1() + model.name;
        out += le16(quint16(name.size())) + name + le16(model.value);
        // The `true` cuts longer values, so the fields keep 8 and 4 bytes whatever is given.
        // "aaaa.hrc" fills its 8 exactly, with no NUL behind it.
        out += model.hrc.leftJustified(8, '\0', true) + model.scale.leftJustified(4, '\0', true);
        out += le16(quint16(model.anims.size()));
        // Ten lights of three bytes each, from 0 up to 8 * 29 = 232, which still fits a byte.
        for (int j = 0; j < 30; ++j)
            out += char(8 * j);
        for (const QByteArray &a : model.anims)
            out += le16(quint16(a.size())) + a + le16(model.afterAnim);
    }
    return out;
}

QByteArray modelSection(const QString &fieldName, const QStringList &hrcNames, const QList<QStringList> &animNames,
                        quint16 globalScale)
{
    QList<ModelRecord> models;
    // hrcNames sets the number of models; value(i) gives a model without an entry in animNames an
    // empty animation list.
    for (int i = 0; i < hrcNames.size(); ++i) {
        ModelRecord model;
        model.name = QByteArray("model") + QByteArray::number(i);
        model.hrc = hrcNames.at(i).toLatin1();
        for (const QString &a : animNames.value(i))
            model.anims.append(a.toLatin1());
        models.append(model);
    }
    return modelRecordSection(fieldName, models, globalScale);
}

// Both the first palette entries of pal.tex and its expected pixels: the indices 0, 1, 2, 3 pick
// them in order.
QList<QRgb> smallPalettePixels()
{
    return {qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 255), qRgba(0, 0, 255, 128), qRgba(255, 255, 255, 0)};
}

QList<QRgb> smallDirectPixels()
{
    return {qRgb(255, 0, 0), qRgb(0, 0, 255)};
}

void addSmallModel(LgpBuilder &lgp)
{
    lgp.addEntry("aaaa.hrc", hrc({{"hip", "root", "1", {"AAAB"}},
                                  {"chest", "hip", "2", {"AAAC", "AAAD"}},
                                  {"head", "chest", "0.5", {}}}));
    lgp.addEntry("aaab.rsd", rsd("AAAB", {"pal"}));
    // aaac.p uses texture number 1, here "PAL", while the entry is named pal.tex: the two match
    // only when case is ignored.
    lgp.addEntry("aaac.rsd", rsd("AAAC", {"direct", "PAL"}));
    lgp.addEntry("aaad.rsd", rsd("AAAD", {}));
    lgp.addEntry("aaab.p", part(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, qRgb(255, 0, 0), 0)));
    lgp.addEntry("aaac.p", part(triangle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, qRgb(0, 255, 0), 1)));
    lgp.addEntry("aaad.p", part(triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, qRgb(0, 0, 255))));
    // Palette entries beyond the four used, so that index 4 is a real colour.
    lgp.addEntry("pal.tex", texPalette(2, 2, smallPalettePixels() + QList<QRgb>{qRgb(9, 9, 9)},
                                       QByteArray::fromHex("00010203")));
    // 0x001F has the five red bits set and 0x7C00 the five blue ones, the red and blue of
    // smallDirectPixels().
    lgp.addEntry("direct.tex", texDirect(2, 1, {0x001F, 0x7C00}));
    lgp.addEntry("anim.a", animation({{{10, 20, 30}, {1, 2, 3}, {0, 0, 0}}, {{40, 50, 60}, {4, 5, 6}, {7, 8, 9}}}, 3));
    lgp.addEntry("wrong.a", stillAnimation(5, 1));
    lgp.addEntry("fewer.a", stillAnimation(2, 3));
    QByteArray broken = stillAnimation(3, 1);
    // Offset 4 holds the frame count, after the first 32-bit value: the header now claims 10
    // frames while the data holds one.
    FieldFileBuilder::setU32(broken, 4, 10);
    lgp.addEntry("broken.a", broken);
}

void addBigModel(LgpBuilder &lgp, int bones, int vertices)
{
    QList<Bone> skeleton;
    QList<QByteArray> texNames = {"bigpal1", "bigpal2", "bigdirect"};
    for (int i = 0; i < bones; ++i) {
        // b1 to b3 form a chain from b0, b4 hangs from b0 again and b5 follows b4. A parent thus
        // has a lower number than its bone, as a skeleton lists parents first.
        const QByteArray name = "b" + QByteArray::number(i);
        // Every fourth bone starts a new branch from the first one.
        const QByteArray parent = i == 0 ? QByteArray("root") : "b" + QByteArray::number(i % 4 == 0 ? 0 : i - 1);
        skeleton.append({name, parent, "0.5", {"BIGR" + QByteArray::number(i)}});
        const QByteArray part = "bigp" + QByteArray::number(i);
        lgp.addEntry("bigr" + QByteArray::number(i) + ".rsd", rsd(part, {texNames.at(i % 3)}));
        lgp.addEntry(part + ".p", ModelBuilder::part(fan(vertices, qRgb(40 + i, 80, 120))));
    }
    lgp.addEntry("big.hrc", hrc(skeleton));
    QList<QRgb> palette;
    for (int c = 0; c < 256; ++c)
        palette.append(qRgba(c, 255 - c, c / 2, 255));
    QByteArray indices(256 * 256, '\0');
    // 7 and 256 share no factor, so each row of 256 pixels uses every palette entry once.
    for (int k = 0; k < indices.size(); ++k)
        indices[k] = char(k * 7 % 256);
    lgp.addEntry("bigpal1.tex", texPalette(256, 256, palette, indices));
    // The same indices moved on by one pixel, so that the two palette textures differ; the added
    // zero keeps the size at 256 * 256.
    lgp.addEntry("bigpal2.tex", texPalette(256, 256, palette, indices.right(indices.size() - 1) + '\0'));
    QList<quint16> direct;
    // The mask keeps 15 bits, so the 65536 pixels run through the 32768 colours twice.
    for (int k = 0; k < 256 * 256; ++k)
        direct.append(quint16(k & 0x7FFF));
    lgp.addEntry("bigdirect.tex", texDirect(256, 256, direct));
    QList<QList<PVertex>> frames;
    // Every bone turns alike within a frame, but frames differ: frame 5 holds (5, 10, 0).
    for (int f = 0; f < 30; ++f)
        frames.append(QList<PVertex>(bones, PVertex{float(f), float(2 * f), 0}));
    lgp.addEntry("big.a", animation(frames, quint32(bones)));
}

} // namespace ModelBuilder

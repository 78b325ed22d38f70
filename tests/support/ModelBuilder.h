#pragma once

#include "model/PFile.h"

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QStringList>

class LgpBuilder;

// The model files of char.lgp built in code: skeletons (.hrc), resource lists (.rsd), polygon parts
// (.p), animations (.a) and textures (.tex), and a small char.lgp that holds a whole model. Every
// function returns an entry's data (what follows its 24-byte header in the archive).
namespace ModelBuilder {

struct Bone
{
    QByteArray name;
    QByteArray parent; // "root" or an earlier bone's name
    QByteArray length; // as written, "1.5"
    QList<QByteArray> resources;
};

// ":HEADER_BLOCK 2", ":SKELETON", ":BONES n", then for each bone its name, parent, length and
// resource list lines, each record after a blank line; lines end with `eol`.
QByteArray hrc(const QList<Bone> &bones, const QByteArray &eol = "\n");

// "@RSD940102", "PLY=", "MAT=", "GRP=" naming `part` with the extensions the game uses, then
// "NTEX=n" and one "TEX[t]=" line per texture (given without extension, ".TIM" added).
QByteArray rsd(const QByteArray &part, const QList<QByteArray> &textures);

struct Triangle
{
    quint16 corners[3] = {0, 1, 2};
};

struct Part
{
    QList<PVertex> vertices;
    QList<quint32> colors; // 0xAARRGGBB, stored blue, green, red, alpha
    QList<PTexCoord> texCoords;
    QList<Triangle> polys;
    QList<PGroup> groups;
    quint32 skipBeforeGroups = 0; // 100-byte records between the polygons and the groups
};

// A group of `count` polygons from `first`, its corners naming entries from 0.
PGroup group(quint32 first, quint32 count, bool textured = false, qint32 textureNumber = 0);
// One triangle of one colour, its corners at a, b, c; textured with texture number `textureNumber`
// (texture coordinates (0,0), (1,0), (0,1)) when it is not negative.
Part triangle(const PVertex &a, const PVertex &b, const PVertex &c, QRgb colour, qint32 textureNumber = -1);
// A part of `vertices` vertices in one textured group of `vertices` - 2 small triangles (a strip), for
// size tests.
Part fan(int vertices, QRgb colour);
QByteArray part(const Part &p);

// Header (frame count, bone count) and the frames, each a 24-byte block then one rotation per bone.
QByteArray animation(const QList<QList<PVertex>> &frames, quint32 boneCount);
// `frameCount` frames of `boneCount` bones turned by the same angles.
QByteArray stillAnimation(quint32 boneCount, quint32 frameCount = 1, const PVertex &rotation = PVertex());

// The 236-byte texture header.
QByteArray texHeader(qint32 paletteCount, qint32 colorsPerPalette, qint32 width, qint32 height, qint32 bytesPerPixel);
// A palette texture: one palette of `palette` colours (0xAARRGGBB), one index byte per pixel.
QByteArray texPalette(int width, int height, const QList<QRgb> &palette, const QByteArray &indices);
// A direct-colour texture: one 15-bit colour (red in bits 0-4) per pixel.
QByteArray texDirect(int width, int height, const QList<quint16> &pixels);

// One model of a model list section, its fields as stored.
struct ModelRecord
{
    QByteArray name; // behind the field's name
    quint16 value = 0;
    QByteArray hrc;                          // NUL-filled to 8 bytes
    QByteArray scale = QByteArray("512", 3); // NUL-filled to 4 bytes
    QList<QByteArray> anims;
    quint16 afterAnim = 1; // the value stored after each animation's name
};

// A PC field's model list section (fields named `fieldName`) for the given models, ten lights each
// (light j of every model is (8 * 3j, 8 * (3j + 1), 8 * (3j + 2))).
QByteArray modelRecordSection(const QString &fieldName, const QList<ModelRecord> &models, quint16 globalScale = 512);
// The same with models named "model0", "model1"..., of the given skeletons and animations.
QByteArray modelSection(const QString &fieldName, const QStringList &hrcNames, const QList<QStringList> &animNames,
                        quint16 globalScale = 512);

// The small model used by the tests, "aaaa.hrc" in char.lgp:
//   bone 0 "hip" (root, length 1): resource AAAB -> part aaab (textured with texture 0: "pal")
//   bone 1 "chest" (hip, length 2): resources AAAC, AAAD -> aaac (textures "direct", "PAL"), aaad
//   bone 2 "head" (chest, length 0.5): no resource
// "pal.tex" a 2 x 2 palette texture, "direct.tex" a 2 x 1 direct-colour one; animations "anim.a"
// (3 bones, 2 frames), "wrong.a" (5 bones), "fewer.a" (2 bones), "broken.a" (claims more frames).
void addSmallModel(LgpBuilder &lgp);
// A model shaped like the game's larger ones, "big.hrc" with "big.a" (30 frames): `bones` bones in a
// chain of branches, each with one part of `vertices` vertices textured with one of three 256 x 256
// textures (two palette ones, one direct-colour one).
void addBigModel(LgpBuilder &lgp, int bones = 40, int vertices = 2000);
// The colours of the two textures, by pixel in row order.
QList<QRgb> smallPalettePixels();
QList<QRgb> smallDirectPixels();

} // namespace ModelBuilder

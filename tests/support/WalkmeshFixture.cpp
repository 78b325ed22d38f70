/*
 * Packs triangles into a walkmesh section, wraps it with a numbered camera record in a PC field
 * file, and has WalkmeshData parse the result, so tests go through the real reader.
 */
#include "support/WalkmeshFixture.h"

#include "support/FieldFileBuilder.h"

using FieldFileBuilder::le16;
using FieldFileBuilder::le32;

namespace WalkmeshFixture {

Triangle triangle(qint16 x0, qint16 y0, qint16 z0, qint16 x1, qint16 y1, qint16 z1, qint16 x2, qint16 y2, qint16 z2)
{
    Triangle t;
    const qint16 coords[3][3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}};
    for (int v = 0; v < 3; ++v) {
        t.vertices[v].x = coords[v][0];
        t.vertices[v].y = coords[v][1];
        t.vertices[v].z = coords[v][2];
    }
    return t;
}

bool open(WalkmeshData &walkmesh, const QList<Triangle> &triangles)
{
    // The section is a 32-bit count, 8 bytes per vertex, then 6 access bytes per triangle after
    // all the vertices: one triangle takes 4 + 24 + 6 = 34 bytes.
    QByteArray section = le32(quint32(triangles.size()));
    for (const Triangle &t : triangles) {
        for (const WalkmeshVertex &v : t.vertices)
            section += le16(quint16(v.x)) + le16(quint16(v.y)) + le16(quint16(v.z)) + le16(quint16(v.res));
    }
    section += QByteArray(6 * triangles.size(), '\0');
    QByteArray camera;
    for (int i = 0; i < WalkmeshData::CameraSize; ++i)
        camera += char(i + 1);
    // Position selects the section: camera second, walkmesh fifth, the others before it empty.
    const QByteArray file = FieldFileBuilder::pc({QByteArray(), camera, QByteArray(), QByteArray(), section});
    if (!walkmesh.open(file, true) || !walkmesh.isOpen()) {
        qWarning("the walkmesh fixture could not be read");
        return false;
    }
    return true;
}

} // namespace WalkmeshFixture

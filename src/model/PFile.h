#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class QIODevice;

// Three floats: a vertex, a normal, or the rotation angles of a bone in one animation frame (degrees
// about X, Y and Z, in the animation file's order).
struct PVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct PTexCoord
{
    float u = 0.0f;
    float v = 0.0f;
};

// One triangle, its 24 bytes kept as stored.
struct PPolygon
{
    quint16 unknown1 = 0;
    quint16 vertexIndex[3] = {0, 0, 0}; // corners, relative to the group's first vertex / texture coordinate
    quint8 unknown2[16] = {};
};

// A run of polygons drawn with one texture setting, its 56 bytes kept as stored.
struct PGroup
{
    quint32 unknown1 = 0;
    quint32 firstPolygon = 0;
    quint32 polygonCount = 0;
    qint32 firstVertex = 0;
    quint8 unknown2[28] = {};
    qint32 firstTexCoord = 0;
    quint32 textured = 0;
    qint32 textureNumber = 0; // position in the part's texture index list
};

// One polygon part (a ".p" entry of char.lgp). Nothing ties the groups' indexes to the lists' sizes:
// whoever follows them checks them (polygonRange, entry).
class PFile
{
public:
    static constexpr qint64 HeaderSize = 128;

    PFile() = default;

    // Reads the part from `device`, positioned at the first byte of the part's data, on the `size` bytes
    // of its entry (fewer when the device ends sooner). Appends to the lists; false when the header is
    // short or wrong, or when a block of records does not lie inside the entry.
    bool open(QIODevice *device, qint64 size);
    // The same on the entry's bytes.
    bool read(const QByteArray &data);

    // The polygons of `group` that lie inside `polys`: [first, end).
    void polygonRange(const PGroup &group, qsizetype &first, qsizetype &end) const;
    // `base` + `index` when that names an entry of a list of `size` entries, else -1.
    static qsizetype entry(qint32 base, quint16 index, qsizetype size);

    QList<PVertex> vertices;
    QList<PVertex> normals;
    QList<PTexCoord> texCoords;
    QList<quint32> vertexColors; // 0xAARRGGBB as stored: blue, green, red, then a byte not interpreted
    QList<PPolygon> polys;
    QList<PGroup> groups;
};

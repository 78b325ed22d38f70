// Reads arbitrary bytes as a polygon part, then walks every group's polygons and corners as the view
// does: every index it follows lies inside its list.
#include "FuzzSupport.h"

#include "model/PFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArray data = FuzzSupport::view(bytes, size);
    PFile part;
    if (!part.read(data))
        return 0;
    // Weighs the lists by their stored entry sizes: a part with 3 vertices and 1 polygon needs at
    // least HeaderSize + 36 + 24 bytes of input. A header count can therefore not yield more
    // entries than the bytes could hold.
    FUZZ_CHECK(PFile::HeaderSize + 12 * (part.vertices.size() + part.normals.size()) + 8 * part.texCoords.size() +
                   4 * part.vertexColors.size() + 24 * part.polys.size() + 56 * part.groups.size() <=
               qint64(size));
    qint64 corners = 0;
    for (const PGroup &group : std::as_const(part.groups)) {
        qsizetype first = 0, end = 0;
        part.polygonRange(group, first, end);
        FUZZ_CHECK(first >= 0 && first <= end && end <= part.polys.size());
        // The cap bounds the time when many groups cover the same polygons. It is tested between
        // polygons, so the last one begun is still finished.
        for (qsizetype p = first; p < end && corners < 100000; ++p) {
            for (quint16 corner : part.polys.at(p).vertexIndex) {
                ++corners;
                const qsizetype v = PFile::entry(group.firstVertex, corner, part.vertices.size());
                const qsizetype t = PFile::entry(group.firstTexCoord, corner, part.texCoords.size());
                // A negative index stands for no entry and is skipped below, so the upper bound is
                // what needs checking here.
                FUZZ_CHECK(v < part.vertices.size() && t < part.texCoords.size());
                if (v >= 0)
                    (void)part.vertices.at(v);
                if (t >= 0)
                    (void)part.texCoords.at(t);
            }
        }
    }
    return 0;
}

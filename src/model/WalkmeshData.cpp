/*
 * Reads the camera and the walkmesh of a field file into numeric members and writes each back as
 * the bytes of its section. open() locates and checks both sections before it stores anything,
 * then loads the parts not loaded yet. The two "opened" flags carry that state: they keep a later
 * open() from overwriting what is in memory, and the save methods return nothing until their part
 * is loaded. Reading and writing use the same little-endian offsets, so a change of layout has to
 * be made on both sides.
 */
#include "model/WalkmeshData.h"

#include "model/SectionLocator.h"

#include <QtEndian>

namespace {

// Three vertices of four 16-bit values make 24 bytes; three 16-bit values make the 6 of an access.
constexpr int TriangleSize = 24;
constexpr int AccessSize = 6;

} // namespace

WalkmeshData::WalkmeshData(const QByteArray &fieldData)
{
    open(fieldData, true);
}

bool WalkmeshData::open(const QByteArray &fieldData, bool withCamera)
{
    SectionLocator::Range camera;
    SectionLocator::Range walkmesh;
    // Both sections must be found even when just one of them will be read. Their numbers depend on
    // the format.
    if (SectionLocator::isPC(fieldData)) {
        if (!SectionLocator::pcSection(fieldData, 2, camera) || !SectionLocator::pcSection(fieldData, 5, walkmesh))
            return false;
    } else {
        if (!SectionLocator::datSection(fieldData, 4, camera) || !SectionLocator::datSection(fieldData, 2, walkmesh))
            return false;
    }
    // The sections that follow the camera (DAT) or the walkmesh (PC) must start inside the data.
    const qint64 checkedEnd = SectionLocator::isPC(fieldData) ? walkmesh.end : camera.end;
    if (checkedEnd >= fieldData.size() || camera.size() < CameraSize)
        return false;

    // A part already loaded is skipped, so a second call can add the camera without losing edits
    // to the walkmesh.
    const bool readCamera = withCamera && !cameraOpened;
    const bool readWalkmesh = !walkmeshOpened;

    qint64 count = 0;
    if (readWalkmesh) {
        if (walkmesh.size() < 4)
            return false;
        count = SectionLocator::u32(fieldData, walkmesh.start);
        // Bound the count by the section before anything is reserved.
        if (count > (walkmesh.size() - 4) / (TriangleSize + AccessSize))
            return false;
    }

    const uchar *data = reinterpret_cast<const uchar *>(fieldData.constData());
    // The fields end at byte 38, so CameraSize must not be less than that.
    if (readCamera) {
        const uchar *p = data + camera.start;
        for (int i = 0; i < 9; ++i)
            cameraAxes[i] = qFromLittleEndian<qint16>(p + 2 * i);
        cameraValue1 = qFromLittleEndian<qint16>(p + 18);
        for (int i = 0; i < 3; ++i)
            cameraPosition[i] = qFromLittleEndian<qint32>(p + 20 + 4 * i);
        cameraValue2 = qFromLittleEndian<qint32>(p + 32);
        cameraZoom = qFromLittleEndian<qint16>(p + 36);
        cameraOpened = true;
    }

    if (readWalkmesh) {
        // The loops append, so the lists have to be empty for the walkmesh to match the file;
        // forgetWalkmesh() empties them when it clears the flag.
        triangles.reserve(triangles.size() + count);
        accesses.reserve(accesses.size() + count);
        const uchar *p = data + walkmesh.start + 4;
        for (qint64 t = 0; t < count; ++t, p += TriangleSize) {
            Triangle triangle;
            for (int v = 0; v < 3; ++v) {
                WalkmeshVertex &vertex = triangle.vertices[v];
                vertex.x = qFromLittleEndian<qint16>(p + 8 * v);
                vertex.y = qFromLittleEndian<qint16>(p + 8 * v + 2);
                vertex.z = qFromLittleEndian<qint16>(p + 8 * v + 4);
                vertex.res = qFromLittleEndian<qint16>(p + 8 * v + 6);
            }
            triangles.append(triangle);
        }
        // `p` goes on from the triangles, since the accesses are stored as a second array behind
        // them. With 2 triangles it is now at byte 52 of the section and ends at 64.
        for (qint64 t = 0; t < count; ++t, p += AccessSize) {
            Access access;
            for (int i = 0; i < 3; ++i)
                access.a[i] = qFromLittleEndian<qint16>(p + 2 * i);
            accesses.append(access);
        }
        walkmeshOpened = true;
    }
    return true;
}

// Makes the next open() read the walkmesh again, dropping any edits; the camera stays as it is.
void WalkmeshData::forgetWalkmesh()
{
    triangles.clear();
    accesses.clear();
    walkmeshOpened = false;
    walkmeshModified = false;
}

QByteArray WalkmeshData::saveCamera() const
{
    if (!cameraOpened)
        return QByteArray();
    // Zero-filled first, so that any byte not written below has a fixed value.
    QByteArray out(CameraSize, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    for (int i = 0; i < 9; ++i)
        qToLittleEndian<qint16>(cameraAxes[i], p + 2 * i);
    qToLittleEndian<qint16>(cameraValue1, p + 18);
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<qint32>(cameraPosition[i], p + 20 + 4 * i);
    qToLittleEndian<qint32>(cameraValue2, p + 32);
    qToLittleEndian<qint16>(cameraZoom, p + 36);
    return out;
}

QByteArray WalkmeshData::saveWalkmesh() const
{
    if (!walkmeshOpened)
        return QByteArray();
    // The format has one count for both arrays, so the longer list is cut: 5 triangles with 4
    // accesses give 4 of each, in 4 + 30 * 4 = 124 bytes. A loaded walkmesh without triangles
    // still gives the 4 bytes of its count, unlike one that is not loaded.
    const qsizetype count = qMin(triangles.size(), accesses.size());
    QByteArray out(4 + (TriangleSize + AccessSize) * count, '\0');
    uchar *p = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(quint32(count), p);
    p += 4;
    for (qsizetype t = 0; t < count; ++t, p += TriangleSize) {
        for (int v = 0; v < 3; ++v) {
            const WalkmeshVertex &vertex = triangles.at(t).vertices[v];
            qToLittleEndian<qint16>(vertex.x, p + 8 * v);
            qToLittleEndian<qint16>(vertex.y, p + 8 * v + 2);
            qToLittleEndian<qint16>(vertex.z, p + 8 * v + 4);
            qToLittleEndian<qint16>(vertex.res, p + 8 * v + 6);
        }
    }
    for (qsizetype t = 0; t < count; ++t, p += AccessSize) {
        for (int i = 0; i < 3; ++i)
            qToLittleEndian<qint16>(accesses.at(t).a[i], p + 2 * i);
    }
    return out;
}

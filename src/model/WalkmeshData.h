#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// A walkmesh vertex: x, y, z and a fourth value kept as read.
struct WalkmeshVertex
{
    qint16 x = 0;
    qint16 y = 0;
    qint16 z = 0;
    qint16 res = 0;
};

// A walkmesh triangle (24 bytes in the file).
struct Triangle
{
    WalkmeshVertex vertices[3];
};

// The access record of a triangle (6 bytes in the file), kept as read.
struct Access
{
    qint16 a[3] = {};
};

// The camera section (PC section 2, DAT section 4) and the walkmesh section (PC section 5, DAT
// section 2) of a field. Each part is read once: a later open reads only what is not read yet.
class WalkmeshData
{
public:
    static constexpr int CameraSize = 38;

    WalkmeshData() = default;
    explicit WalkmeshData(const QByteArray &fieldData);

    bool isOpen() const { return cameraOpened && walkmeshOpened; }
    bool isCameraOpen() const { return cameraOpened; }
    bool isWalkmeshOpen() const { return walkmeshOpened; }
    bool isCameraModified() const { return cameraOpened && cameraModified; }
    bool isWalkmeshModified() const { return walkmeshOpened && walkmeshModified; }
    void setCameraModified(bool modified) { cameraModified = modified; }
    void setWalkmeshModified(bool modified) { walkmeshModified = modified; }

    // Reads from a whole decompressed field file the walkmesh, and the camera record when withCamera
    // is true, unless they are read already. Fails, changing nothing, when the camera section is
    // shorter than 38 bytes, when either section does not lie inside the data, or when the walkmesh
    // to read counts more triangles than its section holds.
    bool open(const QByteArray &fieldData, bool withCamera);
    // Drops the walkmesh read, so that the next open reads it again (the camera is kept).
    void forgetWalkmesh();

    // The 38-byte camera record (empty when the camera is not read). Bytes of a longer camera
    // section past the record are not kept.
    QByteArray saveCamera() const;
    // The walkmesh section's content: the count, the triangles, then their access records (empty when
    // the walkmesh is not read).
    QByteArray saveWalkmesh() const;

    qint16 cameraAxes[9] = {};
    qint16 cameraValue1 = 0;
    qint32 cameraPosition[3] = {};
    qint32 cameraValue2 = 0;
    qint16 cameraZoom = 0;
    QList<Triangle> triangles;
    QList<Access> accesses;

private:
    bool cameraOpened = false;
    bool walkmeshOpened = false;
    bool cameraModified = false;
    bool walkmeshModified = false;
};

// Reads arbitrary bytes as a decompressed field file's camera and walkmesh sections and rebuilds
// them: the camera record and the walkmesh's count, triangles and access records come back byte for
// byte, and a second open keeps what the first one read.
#include "FuzzSupport.h"

#include "model/SectionLocator.h"
#include "model/WalkmeshData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 1)
        return 0;
    const bool withCamera = bytes[0] & 1;
    const QByteArray data = FuzzSupport::view(bytes + 1, size - 1);
    const bool pc = SectionLocator::isPC(data);
    WalkmeshData walkmesh;
    if (!walkmesh.open(data, withCamera)) {
        FUZZ_CHECK(!walkmesh.isCameraOpen() && !walkmesh.isWalkmeshOpen());
        return 0;
    }
    FUZZ_CHECK(walkmesh.isWalkmeshOpen() && walkmesh.isCameraOpen() == withCamera);
    SectionLocator::Range camera, mesh;
    FUZZ_CHECK(pc ? SectionLocator::pcSection(data, 2, camera) && SectionLocator::pcSection(data, 5, mesh)
                  : SectionLocator::datSection(data, 4, camera) && SectionLocator::datSection(data, 2, mesh));
    const QByteArray savedCamera = walkmesh.saveCamera();
    const QByteArray savedMesh = walkmesh.saveWalkmesh();
    FUZZ_CHECK(savedCamera == (withCamera ? data.mid(camera.start, WalkmeshData::CameraSize) : QByteArray()));
    FUZZ_CHECK(walkmesh.triangles.size() == walkmesh.accesses.size());
    FUZZ_CHECK(savedMesh.size() == 4 + 30 * walkmesh.triangles.size());
    FUZZ_CHECK(savedMesh == data.mid(mesh.start, savedMesh.size()));

    // A second open reads only what is missing and keeps what was read.
    FUZZ_CHECK(walkmesh.open(data, true));
    FUZZ_CHECK(walkmesh.saveWalkmesh() == savedMesh && walkmesh.isCameraOpen());
    if (withCamera)
        FUZZ_CHECK(walkmesh.saveCamera() == savedCamera);
    return 0;
}

#pragma once

#include "model/WalkmeshData.h"

#include <QList>

// A walkmesh-and-camera object read, camera and walkmesh both, from a small PC field file holding
// these triangles (each access record 0) and a camera record whose bytes are 1, 2, 3...
namespace WalkmeshFixture {

Triangle triangle(qint16 x0, qint16 y0, qint16 z0, qint16 x1, qint16 y1, qint16 z1, qint16 x2, qint16 y2, qint16 z2);
// False (with a warning) when the object could not be read.
bool open(WalkmeshData &walkmesh, const QList<Triangle> &triangles);

} // namespace WalkmeshFixture

#pragma once

#include "FuzzCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a quiet process with its own settings, views of the input, the
// stored form of a decompressed file, and a check that reports what broke before aborting.
namespace FuzzSupport {

// Once per process: a core application, settings in a temporary folder beside a fake
// executable, no debug or warning output.
void init();

// The settings and scratch folder made by init().
QString scratchPath(const QString &name);

// An exact-size copy of part of the input, which the code under test may own.
QByteArray copy(const uint8_t *data, size_t size);

// u32 length then LZS data made only of literals: the fuzzer's bytes reach the container readers
// as they are, without depending on the encoder.
QByteArray storedLiterals(const QByteArray &decompressed);

// Little-endian u32 at pos (the caller checks that the bytes are there).
inline quint32 u32(const QByteArray &data, qsizetype pos)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | quint8(data.at(pos + i));
    return v;
}

// Writes bytes to a scratch file; false when it cannot.
bool writeScratch(const QString &path, const QByteArray &bytes);

// A scratch "char.lgp", made the settings' path to char.lgp on the first call.
QString charLgpScratch();

// Opens the buffer for reading on the bytes (a view of the input stays a view).
void openForReading(QBuffer &buffer, const QByteArray &bytes);

} // namespace FuzzSupport

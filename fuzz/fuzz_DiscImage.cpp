// Opens the input as the volume of a raw-sector disc image (from its descriptor's sector on) and
// reads everything the image offers: the directory tree, every file, the path tables, the dumps.
#include "archive/DiscImage.h"

#include <QTemporaryFile>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

void visit(DiscImage &image, const QList<DirectoryRecord> &records, const QString &dir)
{
    for (const DirectoryRecord &record : records) {
        DiscImage::directoryRecordToString(record);
        const QString path = dir.isEmpty() ? record.name : dir + QLatin1Char('/') + record.name;
        DirectoryRecord found;
        if (image.searchFile(path, found) && !found.isDirectory())
            image.file(path);
        visit(image, record.children, path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryFile file;
    static const bool ready = file.open();
    if (!ready || size > 64 * 2048)
        return 0;

    // Sectors 0 to 15 are empty; the descriptor is made acceptable so that the walk always runs.
    QByteArray iso(16 * 2048, '\0');
    iso.append(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype sectors = qMax<qsizetype>(17, (iso.size() + 2047) / 2048);
    iso = iso.leftJustified(sectors * 2048, '\0');
    iso.replace(16 * 2048 + 1, 5, "CD001");
    qToLittleEndian(quint32(sectors), iso.data() + 16 * 2048 + 80);

    QByteArray raw;
    for (qsizetype n = 0; n < sectors; ++n)
        raw += DiscImage::buildSectorHeader(quint32(n), 0x08, 2) + iso.mid(n * 2048, 2048) + DiscImage::blankEdcEcc();
    if (!file.resize(0) || !file.seek(0) || file.write(raw) != raw.size() || !file.flush())
        return 0;

    DiscImage image(file.fileName());
    if (image.open(QIODevice::ReadOnly) != 0)
        std::abort();
    visit(image, image.rootDirectory(), QString());
    const VolumeDescriptor vd = image.volumeDescriptor(0);
    DiscImage::volumeDescriptorToString(vd);
    const QList<PathTable> little = image.pathTable(vd.type_path_table, vd.path_table_size);
    const QList<PathTable> big = image.pathTable(qFromBigEndian(vd.type_path_table2), vd.path_table_size);
    for (qsizetype i = 0; i < qMin<qsizetype>(little.size(), 64); ++i)
        DiscImage::pathTableToString(little.at(i), false);
    for (qsizetype i = 0; i < qMin<qsizetype>(big.size(), 64); ++i)
        DiscImage::pathTableToString(big.at(i), true);
    return 0;
}

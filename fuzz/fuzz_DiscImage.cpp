// Opens arbitrary bytes as a raw-sector disc image and reads everything the image offers: the
// directory tree, every file, the path tables, the dumps, sector and logical reads, and the field
// archive's listing and reads of its fields.
// Input: a mode byte, then the bytes. Mode bit 0: the bytes are the image file as it is. Otherwise
// they are the volume from its descriptor's sector on, wrapped into raw sectors behind 16 empty
// ones, with the descriptor made acceptable so that the walk always runs.
#include "FuzzSupport.h"

#include "archive/DiscImage.h"
#include "archive/FieldArchive.h"
#include "model/Field.h"

#include <QtEndian>

namespace {

void visit(DiscImage &image, const QList<DirectoryRecord> &records, const QString &dir, int depth)
{
    FUZZ_CHECK(depth <= DiscImage::MaxDirectoryDepth + 1);
    for (const DirectoryRecord &record : records) {
        DiscImage::directoryRecordToString(record);
        const QString path = dir.isEmpty() ? record.name : dir + QLatin1Char('/') + record.name;
        DirectoryRecord found;
        if (image.searchFile(path, found) && !found.isDirectory()) {
            const QByteArray bytes = image.file(path);
            FUZZ_CHECK(bytes.size() <= found.data_length);
            FUZZ_CHECK(image.file(path, 100) == bytes.left(100));
            quint32 sector = 0, length = 0;
            if (image.fileLocation(path, sector, length))
                image.extraSectors(path, length);
            image.seekFile(path);
        }
        visit(image, record.children, path, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    if (size < 1 || size > 64 * 2048)
        return 0;
    const bool asIs = data[0] & 1;
    const QByteArray input = FuzzSupport::view(data + 1, size - 1);

    QByteArray raw;
    if (asIs) {
        raw = input;
    } else {
        QByteArray iso(16 * 2048, '\0');
        iso.append(input);
        const qsizetype sectors = qMax<qsizetype>(17, (iso.size() + 2047) / 2048);
        iso = iso.leftJustified(sectors * 2048, '\0');
        iso.replace(16 * 2048 + 1, 5, "CD001");
        qToLittleEndian(quint32(sectors), iso.data() + 16 * 2048 + 80);
        for (qsizetype n = 0; n < sectors; ++n)
            raw +=
                DiscImage::buildSectorHeader(quint32(n), 0x08, 2) + iso.mid(n * 2048, 2048) + DiscImage::blankEdcEcc();
    }
    const QString path = FuzzSupport::scratchPath(QStringLiteral("disc.bin"));
    if (!FuzzSupport::writeScratch(path, raw))
        return 0;

    DiscImage image(path);
    const quint8 opened = image.open(QIODevice::ReadOnly);
    FUZZ_CHECK(opened == 0 || opened == 2);
    if (!asIs)
        FUZZ_CHECK(opened == 0);
    if (opened != 0)
        return 0;
    visit(image, image.rootDirectory(), QString(), 0);
    const VolumeDescriptor vd = image.volumeDescriptor(0);
    DiscImage::volumeDescriptorToString(vd);
    const QList<PathTable> little = image.pathTable(vd.type_path_table, vd.path_table_size);
    const QList<PathTable> big = image.pathTable(qFromBigEndian(vd.type_path_table2), vd.path_table_size);
    for (qsizetype i = 0; i < qMin<qsizetype>(little.size(), 64); ++i)
        DiscImage::pathTableToString(little.at(i), false);
    for (qsizetype i = 0; i < qMin<qsizetype>(big.size(), 64); ++i)
        DiscImage::pathTableToString(big.at(i), true);

    // The field archive on the image: its fields, their companions, and a save it refuses.
    FieldArchive archive(path, false);
    QList<FieldListRow> rows;
    const quint8 listed = archive.open(rows);
    FUZZ_CHECK(listed == 0 || listed == 3 || listed == 4);
    for (int i = 0; i < archive.size(); ++i) {
        Field *field = archive.field(i, false);
        archive.getFieldData(field, true);
        archive.getFileMim(field, true);
        archive.getFileBsx(field, false);
        archive.field(i);
    }
    FUZZ_CHECK(archive.save() == 6);

    // Logical and sector reads anywhere, past the end too.
    const quint32 sectors = image.sectorCount();
    for (quint32 sector : {quint32(0), quint32(16), sectors, sectors + 1, quint32(0xFFFFFFFF)}) {
        FUZZ_CHECK(image.readSectorData(sector, 2048).size() <= 2048);
        image.readSectorHeader(sector);
        image.readSectorEdcEcc(sector);
    }
    for (qint64 pos : {qint64(0), qint64(2047), qint64(16) * 2048 + 100, image.sizeIso() - 1, image.sizeIso() + 5}) {
        if (image.seekIso(pos))
            FUZZ_CHECK(image.readIso(5000).size() <= 5000);
    }
    return 0;
}

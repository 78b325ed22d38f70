#pragma once

#include <QList>
#include <QString>

// One ISO 9660 directory record as it lies on the disc. Of each both-endian pair the little-endian
// half is the number; the member ending in 2 keeps the big-endian half's bytes as stored, so it
// reads byte-reversed.
struct DirectoryRecord
{
    quint8 length_dr = 0;
    quint8 extended_attr_record_length = 0;
    quint32 location_extent = 0;
    quint32 location_extent2 = 0;
    quint32 data_length = 0;
    quint32 data_length2 = 0;
    // Years since 1900, month, day, hour, minute, second, then the signed offset from GMT in
    // 15-minute steps.
    quint8 recording_date[7] = {};
    quint8 file_flags = 0;
    quint8 file_unit_size = 0;
    quint8 interleave_grap_size = 0;
    quint16 volume_sequence_number = 0;
    quint16 volume_sequence_number2 = 0;
    quint8 length_fi = 0;
    // The identifier without its ";version" suffix.
    QString name;
    // What follows the first ";" of the identifier, or the whole identifier when it has none.
    QString version;
    // For a directory the walk entered: the records of its extent, in disc order.
    QList<DirectoryRecord> children;
    // Logical offset of the record in the image.
    quint32 position = 0;

    bool isDirectory() const { return file_flags & 0x02; }
};

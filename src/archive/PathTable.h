#pragma once

#include <QString>

// One entry of an ISO 9660 path table. The numbers hold their stored bytes taken least significant
// first, so an entry of a big-endian (type M) table reads byte-reversed.
struct PathTable
{
    quint8 length_di = 0;
    quint8 extended_attr_record_length = 0;
    quint32 location_extent = 0;
    quint16 parent_directory_number = 0;
    QString name;
    // Logical offset of the entry in the image.
    quint32 position = 0;
};

#pragma once

#include "archive/DirectoryRecord.h"

// An ISO 9660 volume descriptor in its disc layout: identifiers and dates stay fixed-length raw
// bytes, and of each both-endian pair both halves are kept (the member ending in 2 holds the
// big-endian half's bytes as stored).
struct VolumeDescriptor
{
    quint8 type = 0;
    char id[5] = {};
    quint8 version = 0;
    quint8 unused1 = 0;
    char system_id[32] = {};
    char volume_id[32] = {};
    char unused2[8] = {};
    quint32 volume_space_size = 0;
    quint32 volume_space_size2 = 0;
    char unused3[32] = {};
    quint16 volume_set_size = 0;
    quint16 volume_set_size2 = 0;
    quint16 volume_sequence_number = 0;
    quint16 volume_sequence_number2 = 0;
    quint16 logical_block_size = 0;
    quint16 logical_block_size2 = 0;
    quint32 path_table_size = 0;
    quint32 path_table_size2 = 0;
    quint32 type_path_table = 0;
    quint32 opt_type_path_table = 0;
    quint32 type_path_table2 = 0;
    quint32 opt_type_path_table2 = 0;
    DirectoryRecord root_directory_record;
    char volume_set_id[128] = {};
    char publisher_id[128] = {};
    char preparer_id[128] = {};
    char application_id[128] = {};
    char copyright_file_id[37] = {};
    char abstract_file_id[37] = {};
    char bibliographic_file_id[37] = {};
    char creation_date[17] = {};
    char modification_date[17] = {};
    char expiration_date[17] = {};
    char effective_date[17] = {};
    quint8 file_structure_version = 0;
    quint8 reserved1 = 0;
    char application_data[512] = {};
    char reserved2[653] = {};
};

#pragma once

#include <QByteArray>
#include <QList>

// Small field files built in code for the tests.
//
// Sections are numbered from 1, as in the game's files; every function takes the sections' contents
// as byte arrays, section 1 first. Missing trailing sections are empty; more than the container holds
// is a test error and aborts.
//
//   QByteArray pc  = FieldFileBuilder::pc({section1, camera, models, palettes, walkmesh});
//   QByteArray dat = FieldFileBuilder::dat({section1, walkmesh, tiles, camera, info, encounters});
//
// To build damaged files, patch the header afterwards with setU32 (the PC header holds the offset of
// section k at 2 + 4k, the DAT header the address of section k at 4 (k - 1)).
namespace FieldFileBuilder {

// Default load address of a DAT file's first section.
constexpr quint32 DatBase = 0x80114FE4;

// A decompressed PC field file: u16 0, u32 9, the nine u32 absolute section offsets (section 1 at 42),
// then each section as its u32 length followed by its bytes.
QByteArray pc(const QList<QByteArray> &sections);

// A decompressed PlayStation DAT file: seven u32 addresses (section 1 at `base`, section k at base plus
// the length of the sections before it), then the seven sections back to back without length fields.
QByteArray dat(const QList<QByteArray> &sections, quint32 base = DatBase);

// Absolute offset of the content of section k (1-based) in a file built by pc() (behind its u32 length)
// or dat(), read from its header.
quint32 pcContentOffset(const QByteArray &pcFile, int section);
quint32 datContentOffset(const QByteArray &datFile, int section);

// The stored form of a decompressed file: its u32 length and LZS data made only of literals, so that a
// decoder can be checked against data produced without the program's encoder.
QByteArray stored(const QByteArray &decompressed);

// A script and text section (section 1) with `entities` entities named "ent0", "ent1"... and no
// scripts nor texts, followed by the given sound and tutorial blocks, whose u32 offsets (relative to the
// section's start) fill the block table.
QByteArray scriptSection(const QList<QByteArray> &blocks, int entities = 0);

// One entity of a laid-out script section: its name and the bytes of its 32 slots (missing slots
// are empty).
struct Entity
{
    QByteArray name;
    QList<QByteArray> slotBytes;
};

// A script and text section laid out as the game stores it: an empty slot repeats the pointer
// before it, each text is followed by 0xFF, the blocks come last. A negative `modelCount` counts the
// entities whose slot 0 starts with PC (0xA0).
QByteArray section1(const QList<Entity> &entities, const QList<QByteArray> &texts, const QList<QByteArray> &blocks = {},
                    int modelCount = -1, quint16 scale = 512);

// Little-endian helpers for patching fixtures.
void setU16(QByteArray &data, int offset, quint16 value);
void setU32(QByteArray &data, int offset, quint32 value);
quint16 u16(const QByteArray &data, int offset);
quint32 u32(const QByteArray &data, int offset);
QByteArray le16(quint16 value);
QByteArray le32(quint32 value);

} // namespace FieldFileBuilder

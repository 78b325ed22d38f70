#pragma once

#include <QByteArray>
#include <QString>

// Field files with the proportions and statistics of the game's own, for the benchmarks: 40 to 120 KB
// decompressed; a script section of 12 to 30 groups holding about 1,000 opcodes in all (many small
// ones, if-blocks with forward jumps over them, loops closed by backward jumps, messages and questions
// showing the field's texts, calls of other groups' scripts) and 20 to 60 dialog texts made of words
// from one vocabulary; a walkmesh of neighbouring triangles; palettes of colour ramps with runs of one
// colour; a background of tile records laid out on the 16-pixel grid and texture pixels with
// dithering, so that the LZS data has as many short-period references as the game's. The same index
// and seed give the same bytes.
namespace GameLikeField {

// The decompressed PC field file of field `index`.
QByteArray fieldFile(int index, quint32 seed = 1);

// An LGP archive of `fields` such fields, LZS-compressed, named "gfNNNN", laid out as
// SyntheticArchive::archiveOf lays out its archives.
QByteArray archive(int fields = 800, quint32 seed = 1);
// Writes archive(fields, seed) to `path`; false when it can't be written whole.
bool write(const QString &path, int fields = 800, quint32 seed = 1);

// What the field files of an archive hold, to print beside the figures.
struct Census
{
    int groups = 0;
    int opcodes = 0;
    int texts = 0;
    qint64 decompressed = 0;
};
Census census(int index, quint32 seed = 1);

} // namespace GameLikeField

#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// A synthetic PC field archive for the benchmarks: an LGP archive of `fields` field entries named
// "synthNNNN", each a PC field file of nine sections (a script and text section with entities and
// dialog texts, then camera, models, palettes, walkmesh, background and the other sections filled with
// field-like data), LZS-compressed; plus a "maplist" entry and a few ".tut" entries. The same seed
// gives the same bytes.
namespace SyntheticArchive {

struct Options
{
    int fields = 800;
    int entities = 12;      // script groups per field
    int texts = 24;         // dialog texts per field
    int backgroundKiB = 24; // size of the background section before compression
    int opcodes = 0;        // opcodes per script group, over a few of its scripts (0: every script empty)
    quint32 seed = 1;
};

// Fields the size of the game's: a PC field file decompresses to a few hundred KiB, most of it the
// background's tiles and textures; its scripts are some 2000 opcodes.
Options gameLike(int fields = 800);

// The decompressed PC field file of field `index`.
QByteArray fieldFile(int index, const Options &options = Options());
// The whole archive.
QByteArray build(const Options &options = Options());
// Writes build(options) to `path`; false when it can't be written whole.
bool write(const QString &path, const Options &options = Options());
// One of `kinds` drawn at random, each as often as its `weight`.
template <class Kind, int n> const Kind &weighted(QRandomGenerator &random, const Kind (&kinds)[n])
{
    int total = 0;
    for (const Kind &kind : kinds)
        total += kind.weight;
    int pick = int(random.bounded(total));
    const Kind *kind = kinds;
    while (pick >= kind->weight)
        pick -= (kind++)->weight;
    return *kind;
}

// The 32-byte header of a script section of `entities` groups whose texts start at `textPos`, without
// sound or tutorial blocks, scale 512.
QByteArray sectionHeader(int entities, int textPos, const QByteArray &author, const QByteArray &fieldName);
// A decompressed PC field file of these nine sections (missing ones empty).
QByteArray pcFile(const QList<QByteArray> &sections);
// An LGP archive of these stored field files under these names, with a "maplist" entry naming them
// and a few ".tut" entries: the layout of every benchmark archive.
QByteArray archiveOf(const QList<QByteArray> &names, const QList<QByteArray> &storedFields, quint32 seed = 1);
// The entry name of field `index`.
QByteArray fieldName(int index);

} // namespace SyntheticArchive

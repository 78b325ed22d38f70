/*
 * Builds an LGP archive of made-up field files in memory and can write it to disk. For a field,
 * nine sections are drawn from one random generator, joined behind a table of offsets, then
 * compressed behind a length word; the archive step puts these entries, a list of names and a few
 * ".tut" entries behind a directory. Scripts are made before their section's header, which needs
 * their total size. The bytes depend on the order of the random draws, so adding or moving a draw
 * changes what follows it for the same seed.
 */
#include "support/SyntheticArchive.h"

#include "codec/LZS.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

namespace SyntheticArchive {

// Both names are cut or zero-padded to 8 bytes, which keeps the header at 32 bytes, the size
// scriptSection counts on for its offsets.
QByteArray sectionHeader(int entities, int textPos, const QByteArray &author, const QByteArray &fieldName)
{
    QByteArray s;
    const auto put = [&s](int value) {
        s += char(value & 0xFF);
        s += char((value >> 8) & 0xFF);
    };
    put(0x0502);
    s += char(entities);
    s += char(0);
    put(textPos);
    put(0); // no sound or tutorial blocks
    put(512);
    s += QByteArray(6, '\0');
    s += author.leftJustified(8, '\0', true);
    s += fieldName.leftJustified(8, '\0', true);
    return s;
}
namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Gives exactly 20 bytes, cutting a longer name. The directory and the entry's own header both use
// it, so the two copies of a name agree.
QByteArray name20(const QByteArray &name)
{
    return name.left(20).leftJustified(20, '\0', true);
}

// A dialog text in the game's encoding: letters and blanks, ended by 0xFF.
QByteArray text(QRandomGenerator &random)
{
    QByteArray t;
    // 20 to 79 characters. Those drawn below are 0x00 or 0x41 to 0x5A, so the closing 0xFF is the
    // only one in the text.
    const int length = 20 + int(random.bounded(60));
    for (int i = 0; i < length; ++i)
        t += char(random.bounded(5) == 0 ? 0x00 : 0x41 + random.bounded(26));
    t += char(0xFF);
    return t;
}

// One opcode drawn from a mix like the game's scripts: tests and jumps, variable sets, waits, moves,
// windows, messages and questions showing the field's texts, calls of other groups' scripts.
QByteArray opcode(QRandomGenerator &random, int entities, int texts)
{
    struct Kind
    {
        quint8 code;
        int length; // opcode byte included
        int weight;
    };
    static const Kind kinds[] = {{0x14, 6, 15}, {0x80, 4, 12}, {0x81, 5, 5}, {0x76, 4, 6}, {0x24, 3, 8},
                                 {0x40, 3, 6},  {0x48, 7, 1},  {0x01, 3, 6}, {0x02, 3, 3}, {0xA8, 6, 10},
                                 {0x50, 10, 4}, {0x10, 2, 6},  {0x2A, 2, 3}, {0xA1, 2, 3}};
    // The weights add up to 88, so 0x14 comes up about 15 times in 88. A pick of 16 passes over
    // 0x14 (16 - 15 = 1) and stops at 0x80, as 1 is below 12.
    const Kind *kind = &weighted(random, kinds);

    QByteArray op(kind->length, '\0');
    op[0] = char(kind->code);
    for (int i = 1; i < kind->length; ++i)
        op[i] = char(random.bounded(256));
    // The operands start out random; the cases narrow those that refer to a bank, a text or a
    // group.
    switch (kind->code) {
    case 0x14:
    case 0x80:
    case 0x81:
    case 0x76:
        op[1] = char((1 + random.bounded(3)) << 4); // a variable of banks 1 to 3 and a literal
        break;
    case 0x40:
        op[2] = char(texts > 0 ? random.bounded(texts) : 0);
        break;
    case 0x48:
        op[3] = char(texts > 0 ? random.bounded(texts) : 0);
        break;
    case 0x01:
    case 0x02:
        // qMax keeps the bound at 1 or more when there are no groups.
        op[1] = char(random.bounded(qMax(entities, 1)));
        // The low five bits get a value from 0 to 7 and the top three stay random: 0xB7 and a draw
        // of 5 give 0xA5.
        op[2] = char((random.bounded(256) & 0xE0) | random.bounded(8));
        break;
    default:
        break;
    }
    return op;
}

// The 32 slots of one group: the init and main parts of slot 0 and a few other slots, each ended by
// RET, `opcodes` opcodes in all.
QList<QByteArray> groupScripts(QRandomGenerator &random, const Options &options)
{
    QList<QByteArray> slotBytes(32);
    if (options.opcodes <= 0)
        return slotBytes;
    const int used = 2 + int(random.bounded(5));
    for (int k = 0; k < options.opcodes; ++k) {
        // The first quarter goes to slot 0, the rest over slots 1 to `used`, with slot 1 folded
        // into slot 0 as its main part. Of 160 opcodes, the first 40 form the init part, closed by
        // a RET after k = 39. Below 4 opcodes the quarter is 0 and no init part is made.
        const int slot = k < options.opcodes / 4 ? 0 : 1 + int(random.bounded(used));
        slotBytes[slot == 1 ? 0 : slot] += opcode(random, options.entities, options.texts);
        if (k + 1 == options.opcodes / 4)
            slotBytes[0] += char(0x00); // end of the init part
    }
    for (QByteArray &bytes : slotBytes)
        if (!bytes.isEmpty())
            bytes += char(0x00);
    return slotBytes;
}

// Section 1: header, entity names, script table and scripts, texts.
QByteArray scriptSection(QRandomGenerator &random, const Options &options)
{
    const int entities = qBound(0, options.entities, 255);
    const int tableSize = 32 + 8 * entities;
    // Offsets count from the start of the section: 8 bytes of name and 32 two-byte pointers per
    // group. With 12 groups the table starts at 128 and the scripts at 896.
    const int scriptStart = tableSize + 64 * entities;

    QByteArray pointers, scripts;
    quint16 pointer = quint16(scriptStart);
    for (int i = 0; i < entities; ++i) {
        const QList<QByteArray> groupSlots = groupScripts(random, options);
        for (const QByteArray &bytes : groupSlots) {
            // An empty slot repeats the pointer before it; a section past 64 KiB has no more room.
            if (!bytes.isEmpty() && scriptStart + scripts.size() + bytes.size() < 0xF000) {
                // The pointer moves on only when a script is stored, so a script left out for lack
                // of room shares the previous one's pointer, even across groups. The limit also
                // keeps the text position within 16 bits.
                pointer = quint16(scriptStart + scripts.size());
                scripts += bytes;
            }
            put16(pointers, pointer);
        }
    }
    const quint16 textsPos = quint16(scriptStart + scripts.size());

    QByteArray s = sectionHeader(entities, textsPos, "synthetc", "synthfld");
    for (int i = 0; i < entities; ++i)
        s += QByteArray("grp" + QByteArray::number(i)).leftJustified(8, '\0', true);
    s += pointers;
    s += scripts;

    QList<QByteArray> texts;
    for (int i = 0; i < options.texts; ++i)
        texts.append(text(random));
    put16(s, quint16(texts.size()));
    // Text offsets count from the text block's own start, past the count and the table: with 24
    // texts the first is 50.
    quint16 pos = quint16(2 + 2 * texts.size());
    for (const QByteArray &t : texts) {
        put16(s, pos);
        pos = quint16(pos + t.size());
    }
    for (const QByteArray &t : texts)
        s += t;
    return s;
}

// Bytes shaped like the game's sections: runs of repeated words and small numbers, some noise.
QByteArray sectionBytes(QRandomGenerator &random, int size)
{
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        const int run = 2 + int(random.bounded(30));
        const char a = char(random.bounded(8));
        const char b = char(random.bounded(256));
        for (int i = 0; i < run && out.size() < size; ++i) {
            out += (i & 1) ? a : b;
            if (random.bounded(16) == 0)
                out += char(random.bounded(256));
        }
    }
    // A noise byte can follow the last byte of a run and overshoot the size by one.
    out.truncate(size);
    return out;
}


QByteArray stored(const QByteArray &decompressed)
{
    const QByteArray lzs = LZS::compress(decompressed);
    QByteArray out;
    put32(out, quint32(lzs.size()));
    return out + lzs;
}

} // namespace

// Offsets point at the length word before a section, not at its content. The first is 42, from 2 +
// 4 + 9 * 4 header bytes; after a first section of 32 bytes the second is 78. Sections past the
// ninth are ignored.
QByteArray pcFile(const QList<QByteArray> &sections)
{
    QByteArray header;
    put16(header, 0);
    put32(header, 9);
    QByteArray body;
    for (int k = 0; k < 9; ++k) {
        const QByteArray content = k < sections.size() ? sections.at(k) : QByteArray();
        put32(header, quint32(42 + body.size()));
        put32(body, quint32(content.size()));
        body += content;
    }
    return header + body;
}

QByteArray fieldName(int index)
{
    return "synth" + QByteArray::number(index).rightJustified(4, '0');
}

Options gameLike(int fields)
{
    Options o;
    o.fields = fields;
    o.backgroundKiB = 256;
    o.opcodes = 160;
    return o;
}

QByteArray fieldFile(int index, const Options &options)
{
    // Seeding from the index lets a field be made alone with the same bytes as within the archive.
    QRandomGenerator random(options.seed * 7919u + quint32(index));
    QList<QByteArray> sections;
    sections << scriptSection(random, options);
    sections << sectionBytes(random, 38);                               // camera
    sections << sectionBytes(random, 200 + int(random.bounded(400)));   // models
    sections << sectionBytes(random, 512 + 12);                         // palettes
    sections << sectionBytes(random, 2000 + int(random.bounded(4000))); // walkmesh
    sections << sectionBytes(random, 0);
    sections << sectionBytes(random, 200);                          // encounters
    sections << sectionBytes(random, 180);                          // triggers and gateways
    sections << sectionBytes(random, options.backgroundKiB * 1024); // background
    return pcFile(sections);
}

// `names` needs at least as many items as `storedFields`, as they are paired by position. The seed
// affects just the ".tut" entries.
QByteArray archiveOf(const QList<QByteArray> &names, const QList<QByteArray> &storedFields, quint32 seed)
{
    struct Entry
    {
        QByteArray name;
        QByteArray data;
    };
    QList<Entry> entries;
    for (int i = 0; i < storedFields.size(); ++i)
        entries.append({names.at(i), storedFields.at(i)});

    QByteArray maplist;
    put16(maplist, quint16(names.size()));
    for (const QByteArray &name : names)
        maplist += name.leftJustified(32, '\0', true);
    entries.append({"maplist", maplist});

    QRandomGenerator random(seed);
    for (int t = 0; t < 4 && t * 10 < names.size(); ++t) {
        QByteArray tut;
        // The first word, 18, is the size of this nine-word table, and so the position of the data
        // after it.
        for (int slot = 0; slot < 9; ++slot)
            put16(tut, slot == 0 ? 18 : 0xFFFF);
        tut += sectionBytes(random, 120) + char(0x11);
        // Cutting to 8 characters drops the last digit of a name like "synth0010"; steps of ten
        // keep the results distinct: "synth000", "synth001" and so on.
        entries.append({names.at(t * 10).left(8) + ".tut", tut});
    }

    // The explicit length is needed because the literal starts with zero bytes.
    QByteArray out("\0\0SQUARESOFT", 12);
    put32(out, quint32(entries.size()));
    // A directory record takes 20 + 4 + 3 = 27 bytes, so with 3 entries the first one starts at
    // 97. Positions point at an entry's 24-byte header of name and size, hence the 24 added per
    // entry.
    quint32 pos = quint32(16 + 27 * entries.size());
    for (const Entry &entry : entries) {
        out += name20(entry.name);
        put32(out, pos);
        out += QByteArray(3, '\0');
        pos += quint32(24 + entry.data.size());
    }
    for (const Entry &entry : entries) {
        out += name20(entry.name);
        put32(out, quint32(entry.data.size()));
        out += entry.data;
    }
    out += QByteArray("FINAL FANTASY7");
    return out;
}

QByteArray build(const Options &options)
{
    QList<QByteArray> names, fields;
    for (int i = 0; i < options.fields; ++i) {
        names.append(fieldName(i));
        fields.append(stored(fieldFile(i, options)));
    }
    return archiveOf(names, fields, options.seed);
}

bool write(const QString &path, const Options &options)
{
    const QByteArray bytes = build(options);
    QFile file(path);
    // QFile buffers writes, so the flush is part of the result: an error may show up only there.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace SyntheticArchive

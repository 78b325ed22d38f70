#include "support/SyntheticArchive.h"

#include "model/LZS.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

namespace SyntheticArchive {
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

QByteArray name20(const QByteArray &name)
{
    return name.left(20).leftJustified(20, '\0', true);
}

// A dialog text in the game's encoding: letters and blanks, ended by 0xFF.
QByteArray text(QRandomGenerator &random)
{
    QByteArray t;
    const int length = 20 + int(random.bounded(60));
    for (int i = 0; i < length; ++i)
        t += char(random.bounded(5) == 0 ? 0x00 : 0x41 + random.bounded(26));
    t += char(0xFF);
    return t;
}

// Section 1: header, entity names, script table (every script empty), texts.
QByteArray scriptSection(QRandomGenerator &random, const Options &options)
{
    const int entities = qBound(0, options.entities, 255);
    const int tableSize = 32 + 8 * entities;
    const quint16 textsPos = quint16(tableSize + 64 * entities);

    QByteArray s;
    put16(s, 0x0502);
    s += char(entities);
    s += char(0);
    put16(s, textsPos);
    put16(s, 0); // no sound or tutorial blocks
    put16(s, 512);
    s += QByteArray(6, '\0');
    s += QByteArray("synthetc", 8);
    s += QByteArray("synthfld", 8);
    for (int i = 0; i < entities; ++i)
        s += QByteArray("grp" + QByteArray::number(i)).leftJustified(8, '\0', true);
    for (int i = 0; i < 32 * entities; ++i)
        put16(s, textsPos);

    QList<QByteArray> texts;
    for (int i = 0; i < options.texts; ++i)
        texts.append(text(random));
    put16(s, quint16(texts.size()));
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
    out.truncate(size);
    return out;
}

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

QByteArray stored(const QByteArray &decompressed)
{
    const QByteArray lzs = LZS::compress(decompressed);
    QByteArray out;
    put32(out, quint32(lzs.size()));
    return out + lzs;
}

} // namespace

QByteArray fieldName(int index)
{
    return "synth" + QByteArray::number(index).rightJustified(4, '0');
}

QByteArray fieldFile(int index, const Options &options)
{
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

QByteArray build(const Options &options)
{
    struct Entry
    {
        QByteArray name;
        QByteArray data;
    };
    QList<Entry> entries;
    for (int i = 0; i < options.fields; ++i)
        entries.append({fieldName(i), stored(fieldFile(i, options))});

    QByteArray maplist;
    put16(maplist, quint16(options.fields));
    for (int i = 0; i < options.fields; ++i)
        maplist += fieldName(i).leftJustified(32, '\0', true);
    entries.append({"maplist", maplist});

    QRandomGenerator random(options.seed);
    for (int t = 0; t < 4; ++t) {
        QByteArray tut;
        for (int slot = 0; slot < 9; ++slot)
            put16(tut, slot == 0 ? 18 : 0xFFFF);
        tut += sectionBytes(random, 120) + char(0x11);
        entries.append({fieldName(t * 10).left(8) + ".tut", tut});
    }

    QByteArray out("\0\0SQUARESOFT", 12);
    put32(out, quint32(entries.size()));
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

bool write(const QString &path, const Options &options)
{
    const QByteArray bytes = build(options);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace SyntheticArchive

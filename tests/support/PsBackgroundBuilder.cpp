#include "support/PsBackgroundBuilder.h"

#include <QtEndian>

namespace {
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
void set16(QByteArray &b, qint64 at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void set32(QByteArray &b, qint64 at, quint32 v)
{
    set16(b, at, quint16(v & 0xFFFF));
    set16(b, at + 2, quint16(v >> 16));
}
void putBlockHeader(QByteArray &b, quint32 length, int column, int width, int height)
{
    put32(b, length);
    put16(b, quint16(column));
    put16(b, 0);
    put16(b, quint16(width));
    put16(b, quint16(height));
}
} // namespace

quint16 PsBackgroundBuilder::pageWord(int pageX, int pageY, int blendType, int colorDepth)
{
    return quint16((pageX & 0xF) | ((pageY & 1) << 4) | ((blendType & 3) << 5) | ((colorDepth & 3) << 7));
}

void PsBackgroundBuilder::addPalette(const QVector<quint16> &words)
{
    QByteArray p(512, '\0');
    for (int i = 0; i < words.size() && i < 256; ++i) {
        set16(p, 2 * i, words.at(i));
    }
    palettes.append(p);
}

void PsBackgroundBuilder::setBlock(int block, int column, int width, int height)
{
    blocks[block] = Block{column, width, height, QByteArray(qsizetype(width) * 2 * height, '\0')};
    hasBlock[block] = true;
}

void PsBackgroundBuilder::setByte(int block, int byteX, int row, quint8 value)
{
    blocks[block].pixels[row * blocks[block].width * 2 + byteX] = char(value);
}

void PsBackgroundBuilder::setWord(int block, int byteX, int row, quint16 value)
{
    set16(blocks[block].pixels, row * blocks[block].width * 2 + byteX, value);
}

void PsBackgroundBuilder::fillBlock(int block, quint8 value)
{
    blocks[block].pixels.fill(char(value));
}

QByteArray PsBackgroundBuilder::mim() const
{
    QByteArray out;
    putBlockHeader(out, quint32(12 + 512 * palettes.size()), 0, 256,
                   paletteRows >= 0 ? paletteRows : int(palettes.size()));
    for (const QByteArray &p : palettes) {
        out.append(p);
    }
    for (int i = 0; i < 2; ++i) {
        if (!hasBlock[i]) {
            break;
        }
        const Block &b = blocks[i];
        putBlockHeader(out, quint32(12 + b.pixels.size()), b.column, b.width, b.height);
        out.append(b.pixels);
    }
    return out;
}

QByteArray PsBackgroundBuilder::dat() const
{
    QByteArray map(16, '\0');
    for (quint16 w : groupList) {
        put16(map, w);
    }
    set32(map, 0, quint32(map.size()));
    for (const Tile &t : layer1) {
        put16(map, quint16(t.x));
        put16(map, quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        put16(map, quint16((t.paletteID & 0xF) << 6));
    }
    set32(map, 4, quint32(map.size()));
    for (quint16 w : pageWords) {
        put16(map, w);
    }
    set32(map, 8, quint32(map.size()));
    for (const Tile &t : layer2) {
        put16(map, quint16(t.x));
        put16(map, quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        put16(map, quint16((t.paletteID & 0xF) << 6));
        put16(map, t.pageWord);
        put16(map, t.z);
        map.append(char(t.paramByte));
        map.append(char(t.state));
    }
    set32(map, 12, quint32(map.size()));
    for (const Tile &t : layer34) {
        put16(map, quint16(t.x));
        put16(map, quint16(t.y));
        map.append(char(t.texX));
        map.append(char(t.texY));
        put16(map, quint16((t.paletteID & 0xF) << 6));
        map.append(char(t.paramByte));
        map.append(char(t.state));
    }

    // Seven sections loaded at an address of the console's memory; only the third matters here.
    const quint32 p0 = 0x80114FE4;
    QByteArray sections[7];
    sections[0] = QByteArray(8, '\0');
    sections[1] = QByteArray(4, '\0');
    sections[2] = map;
    for (int i = 3; i < 7; ++i) {
        sections[i] = QByteArray(4, '\0');
    }
    QByteArray out;
    quint32 address = p0;
    for (int i = 0; i < 7; ++i) {
        put32(out, address);
        address += quint32(sections[i].size());
    }
    for (const QByteArray &s : sections) {
        out.append(s);
    }
    return out;
}

qint64 PsBackgroundBuilder::tileMapOffset(const QByteArray &dat)
{
    const char *d = dat.constData();
    return qint64(qFromLittleEndian<quint32>(d + 8)) - qFromLittleEndian<quint32>(d) + 28;
}

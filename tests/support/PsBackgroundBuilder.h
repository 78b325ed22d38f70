#pragma once

#include <QByteArray>
#include <QVector>

// Builds a small decompressed .MIM file (palettes and up to two texture blocks) and a
// decompressed DAT file whose third section is a background tile map.
class PsBackgroundBuilder
{
public:
    struct Tile
    {
        qint16 x = 0, y = 0;
        quint8 texX = 0, texY = 0;
        quint8 paletteID = 0;   // bits 6-9 of the palette word
        quint16 pageWord = 0;   // 14-byte tiles only
        quint16 z = 0;          // 14-byte tiles only
        quint8 paramByte = 0;   // bit 7 blend, bits 0-6 parameter
        quint8 state = 0;
    };

    // A texture page word: page x, page y (block), blend mode, colour mode.
    static quint16 pageWord(int pageX, int pageY, int blendType, int colorDepth);

    // .MIM
    void addPalette(const QVector<quint16> &words);
    void setPaletteRows(int rows) { paletteRows = rows; }
    // Texture block `block` (0 or 1) at video-memory column `column`, `width` 16-bit units
    // wide and `height` rows high, all pixels 0.
    void setBlock(int block, int column, int width, int height);
    void setByte(int block, int byteX, int row, quint8 value);
    void setWord(int block, int byteX, int row, quint16 value);
    void fillBlock(int block, quint8 value);

    // DAT tile map
    void setGroupList(const QVector<quint16> &words) { groupList = words; }
    void addPageWord(quint16 word) { pageWords.append(word); }
    void addLayer1(const Tile &t) { layer1.append(t); }
    void addLayer2(const Tile &t) { layer2.append(t); }
    void addLayer34(const Tile &t) { layer34.append(t); }

    QByteArray mim() const;
    QByteArray dat() const;
    // Offset of the tile map (section 3) in `dat()`.
    static qint64 tileMapOffset(const QByteArray &dat);

private:
    struct Block
    {
        int column = 0, width = 0, height = 0;
        QByteArray pixels;
    };
    QVector<QByteArray> palettes;
    int paletteRows = -1;
    Block blocks[2];
    bool hasBlock[2] = {false, false};
    QVector<quint16> groupList;
    QVector<quint16> pageWords;
    QVector<Tile> layer1, layer2, layer34;
};

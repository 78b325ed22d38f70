/*
 * Generates whole field files, and an archive of them, from a seed, with sizes and contents meant
 * to resemble the game's, and counts what a generated field holds. The function build draws nine
 * sections from one generator and SyntheticArchive joins them into a file; archive compresses such
 * files with LZS and names them. Script code comes from ScriptMaker, which nests blocks of opcodes
 * and works out their jump distances. Since the sections share one generator, a changed draw
 * alters what follows it in the same field, while other fields start afresh from their own index.
 */
#include "support/GameLikeField.h"

#include "codec/LZS.h"
#include "model/Script.h"
#include "support/SyntheticArchive.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

namespace GameLikeField {
namespace {

// Keeps the low 16 bits, so a negative coordinate becomes its two's complement: -2 is written as
// FE FF.
void put16(QByteArray &out, int value)
{
    char bytes[2];
    qToLittleEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Both ends are included: between(random, 1, 3) gives 1, 2 or 3. high must not be below low, or
// the generator is handed an empty range.
int between(QRandomGenerator &random, int low, int high)
{
    return low + int(random.bounded(high - low + 1));
}

// The words of every field's dialogs, in the game's encoding (0x21 'A', 0x41 'a'): the same
// vocabulary everywhere, as the game's dialogs repeat their words.
const QList<QByteArray> &vocabulary()
{
    // The words have a generator of their own with a fixed seed. They are thus the same for every
    // field seed, and building them on the first call takes no draws from the caller's generator.
    static const QList<QByteArray> words = [] {
        QRandomGenerator random(4242);
        QList<QByteArray> list;
        for (int k = 0; k < 400; ++k) {
            QByteArray word;
            const int length = between(random, 1, 9);
            for (int j = 0; j < length; ++j)
                word += char(0x41 + random.bounded(26));
            if (random.bounded(6) == 0)
                word[0] = char(word.at(0) - 0x20); // a capital
            list.append(word);
        }
        return list;
    }();
    return words;
}

// A dialog text: a speaker's name on its own line now and then, words and blanks, a few pages.
QByteArray dialogText(QRandomGenerator &random)
{
    static const QList<QByteArray> speakers{QByteArray("\xEA", 1), "\x2D\x41\x52\x4C\x45\x4E\x45", "\x27\x55\x41\x52\x44",
                                            QByteArray("\xEC", 1)};
    const QList<QByteArray> &words = vocabulary();
    QByteArray text;
    if (random.bounded(2) == 0)
        text += speakers.at(random.bounded(qsizetype(speakers.size()))) + "\x1A\xE7\x02";
    const int count = between(random, 3, 40);
    for (int w = 0; w < count; ++w) {
        text += words.at(qsizetype(random.bounded(qsizetype(words.size()))));
        const int pick = int(random.bounded(20));
        // One gap in twenty is the first pair and one in twenty the second; the rest are a single
        // zero byte. The explicit length keeps the zero in the second pair, which would otherwise
        // end the literal.
        text += pick == 0 ? QByteArray("\x0E\xE7", 2) : pick == 1 ? QByteArray("\x0C\x00", 2) : QByteArray(1, '\0');
    }
    if (random.bounded(4) == 0)
        text += '\xE0'; // a choice
    // None of the bytes used in a text is 0xFF, so scriptSection can append that value as the end
    // mark.
    return text + '\x0E' + '\x03';
}

// One opcode of the given code, its parameters plausible: banks mostly literal or banks 1 to 3,
// small values, text ids among the field's texts, calls of the field's groups.
QByteArray opcode(QRandomGenerator &random, quint8 code, int groups, int texts)
{
    // The same function cuts the scripts apart again in census, so the opcodes built here and
    // those counted there agree on their lengths.
    const int length = Script::commandLength(QByteArray(1, char(code)));
    QByteArray op(length, '\0');
    op[0] = char(code);
    for (int i = 1; i < length; ++i)
        op[i] = char(random.bounded(4) == 0 ? random.bounded(256) : random.bounded(16));
    switch (code) {
    case 0x80: // SETBYTE, SETWORD, PLUS, BITON: a variable of banks 1 to 3, a literal
    case 0x81:
    case 0x85:
    case 0x82:
        // The high four bits take the bank of the variable and the low four stay 0 for a literal:
        // bank 2 gives 0x20.
        op[1] = char(between(random, 1, 3) << 4);
        break;
    case 0x40: // MESSAGE: window, text
        op[1] = char(random.bounded(4));
        // qMax keeps the range valid when a caller passes 0 texts.
        op[2] = char(random.bounded(qMax(texts, 1)));
        break;
    case 0x48: // ASK: banks, window, text, first and last lines, answer variable
        op[1] = 0;
        op[2] = char(random.bounded(4));
        op[3] = char(random.bounded(qMax(texts, 1)));
        op[4] = 0;
        op[5] = 1;
        break;
    case 0x01: // REQ, REQSW, REQEW: group, priority and script
    case 0x02:
    case 0x03:
        op[1] = char(random.bounded(qMax(groups, 1)));
        // The priority, 0 to 6, goes in the top three bits and the script, 1 to 8, in the low
        // five: priority 3 with script 5 is 96 + 5 = 0x65.
        op[2] = char((random.bounded(7) << 5) | between(random, 1, 8));
        break;
    case 0x50: // WINDOW: id, x, y, w, h
        op[1] = char(random.bounded(4));
        op[3] = op[5] = op[7] = op[9] = 0;
        op[6] = char(random.bounded(2));
        break;
    case 0xA5: // XYZI: four coordinates of 16 bits, small ones
    case 0xA8: // MOVE
        for (int i = 3; i < length; i += 2)
            op[i] = char(random.bounded(3) == 0 ? 0xFF : 0x00);
        op[1] = op[2] = 0;
        break;
    default:
        break;
    }
    return op;
}

// The opcodes of the blocks, by how often the game's scripts use them.
quint8 plainOpcode(QRandomGenerator &random)
{
    struct Kind
    {
        quint8 code;
        int weight;
    };
    static const Kind kinds[] = {{0x80, 14}, {0x81, 5},  {0x82, 6},  {0x85, 3},  {0x24, 8},  {0x40, 8}, {0x48, 2},
                                 {0x01, 5},  {0x02, 3},  {0x03, 2},  {0xA8, 6},  {0xA5, 3},  {0xB3, 4}, {0xB4, 2},
                                 {0xAF, 4},  {0xBA, 3},  {0x50, 5},  {0xF1, 4},  {0xE0, 3},  {0xE1, 2}, {0x2A, 3},
                                 {0xA1, 1},  {0xC0, 1},  {0x26, 3},  {0x2B, 2},  {0x6B, 2},  {0xF0, 1}, {0x20, 1},
                                 {0x5F, 1},  {0x9F, 1},  {0xC8, 2},  {0xC9, 2},  {0xA3, 2},  {0xB0, 2}, {0xC4, 1}};
    // The table has no jumps, tests or RET. Those need a distance or a place that fits the code
    // around them, so block, loop and ret make them; a jump added to the table would get a random
    // distance.
    return SyntheticArchive::weighted(random, kinds).code;
}

// Makes the script code of one field. The generator is held by reference and must outlive the
// maker, and groups and texts bound the ids that calls and messages may use. What block and loop
// return has no closing RET; the caller adds it through ret.
struct ScriptMaker
{
    QRandomGenerator &random;
    int groups;
    int texts;
    int opcodes = 0;

    // A run of opcodes and if-blocks, `budget` opcodes or so; nesting stops at depth 3.
    QByteArray block(int budget, int depth)
    {
        QByteArray out;
        while (budget > 0) {
            const int pick = int(random.bounded(10));
            if (pick < 2 && depth < 3 && budget > 3) {
                // if var == value { block }: the jump lands right after the block.
                const int inner = between(random, 1, qMin(budget - 1, 12));
                // The body comes first because the test in front of it must hold its size. One
                // level deeper, it can nest further tests only while depth stays below 3.
                const QByteArray body = block(inner, depth + 1);
                const bool word = random.bounded(3) == 0;
                QByteArray test = opcode(random, word ? 0x18 : 0x14, groups, texts);
                test[1] = char(between(random, 1, 3) << 4);
                const int jumpField = word ? 7 : 5;
                // The distance counts from the jump field itself. For a 6-byte test with its field
                // at 5 and a body of 20 bytes it is 6 - 5 + 20 = 21, and 5 + 21 = 26 is the first
                // byte after the body.
                const qint64 value = qint64(test.size()) - jumpField + body.size();
                // The field is one byte wide. A body too long for it is kept without its test, so
                // the code stays well formed and comes out one opcode short.
                if (value > 255) {
                    out += body;
                } else {
                    test[jumpField] = char(value);
                    out += test + body;
                    ++opcodes;
                }
                // The body was given inner opcodes and the test takes one more. As inner is at
                // most budget - 1, the budget never falls below zero.
                budget -= inner + 1;
            } else {
                out += opcode(random, plainOpcode(random), groups, texts);
                ++opcodes;
                --budget;
            }
        }
        return out;
    }

    // A loop closed by a backward jump, as main scripts and waiting scripts run.
    QByteArray loop(int budget)
    {
        QByteArray body = block(budget, 1);
        // The jump back also has a one-byte distance, so a longer body is returned as straight
        // code without a loop.
        if (body.size() > 255)
            return body;
        QByteArray jump("\x12\x00", 2);
        // The jump stands right after the body, so going back by the body's size reaches its first
        // opcode.
        jump[1] = char(body.size());
        ++opcodes;
        return body + jump;
    }

    QByteArray ret()
    {
        ++opcodes;
        return QByteArray(1, '\0');
    }
};

// The 32 slots of one group: an init part that places a model or sets variables, a main part
// (often a loop), then a few of the other scripts (talk, touch, moves), each ended by RET.
QList<QByteArray> groupSlots(QRandomGenerator &random, ScriptMaker &maker, int budget)
{
    QList<QByteArray> slotBytes(32);
    const bool model = random.bounded(3) != 0;
    QByteArray init;
    if (model) {
        init += opcode(random, 0xA1, 0, 0); // CHAR
        if (random.bounded(2) == 0) {
            QByteArray pc = opcode(random, 0xA0, 0, 0);
            pc[1] = char(random.bounded(9));
            init += pc;
        }
        init += opcode(random, 0xA5, 0, 0) + opcode(random, 0xB3, 0, 0);
        maker.opcodes += 3;
    }
    init += maker.block(qMax(1, budget / 6), 1) + maker.ret();
    QByteArray mainPart = random.bounded(2) == 0 ? maker.loop(qMax(1, budget / 6)) : QByteArray();
    // Init and main share slot 0, one after the other, each closed by RET. The slot is therefore
    // never empty, and empty slots after it repeat a pointer into their own group unless the size
    // limit has been reached.
    slotBytes[0] = init + mainPart + maker.ret();
    // Init and main had about a sixth of the budget each; the other scripts share the rest. A
    // budget of 40 gives 6, 6 and 40 - 13 = 27.
    int left = budget - budget / 3;
    const int scripts = between(random, 1, 5);
    for (int k = 0; k < scripts && left > 0; ++k) {
        // The first two scripts take slots 1 and 2. Later ones pick at random and may hit the same
        // slot, in which case the last one replaces the earlier.
        const int slot = k < 2 ? k + 1 : between(random, 3, 31);
        // Dividing by the scripts still to come hands the rounding on to the later ones: 27 over
        // four scripts gives 6, 7, 7 and 7.
        const int share = qMax(1, left / (scripts - k));
        slotBytes[slot] = maker.block(share, 0) + maker.ret();
        left -= share;
    }
    return slotBytes;
}

QByteArray scriptSection(QRandomGenerator &random, int &groupCount, int &textCount)
{
    const int groups = between(random, 12, 30);
    const int texts = between(random, 20, 60);
    groupCount = groups;
    textCount = texts;
    ScriptMaker maker{random, groups, texts};
    const int opcodeBudget = between(random, 700, 1300);

    // A 32-byte header, then for each group 8 bytes of name and 32 pointers of 2 bytes; 12 groups
    // give 32 + 864 = 896. The function census repeats this sum, so the two must change together.
    const int scriptStart = 32 + 72 * groups;
    QByteArray pointers, scripts;
    int pointer = scriptStart;
    for (int g = 0; g < groups; ++g) {
        const QList<QByteArray> groupBytes = groupSlots(random, maker, qMax(4, opcodeBudget / groups));
        for (const QByteArray &bytes : groupBytes) {
            // An empty slot repeats the pointer before it; scripts stop short of the 16-bit limit.
            if (!bytes.isEmpty() && scriptStart + scripts.size() + bytes.size() < 0xC000) {
                // A script that would pass the limit is left out whole, never cut, and its slot
                // keeps the previous pointer just as an empty one does.
                pointer = scriptStart + int(scripts.size());
                scripts += bytes;
            }
            put16(pointers, pointer);
        }
    }
    const int textPos = scriptStart + int(scripts.size());

    QByteArray s = SyntheticArchive::sectionHeader(groups, textPos, "gamelike", "gfield");
    static const char *const names[] = {"dir", "cloud", "tifa", "barret", "aeris", "door", "guard", "line",
                                        "shop", "save", "chest", "bg", "npc", "elevator", "event", "sound"};
    for (int g = 0; g < groups; ++g) {
        QByteArray name = names[g % 16];
        // From the seventeenth group on, the names repeat with a number: group 17 is cloud1. The
        // field is cut at 8 bytes, so group 29, elevator1, loses its digit and matches group 13.
        if (g >= 16)
            name += QByteArray::number(g / 16);
        s += name.leftJustified(8, '\0', true);
    }
    s += pointers + scripts;

    QList<QByteArray> textBytes;
    for (int t = 0; t < texts; ++t)
        textBytes.append(dialogText(random));
    put16(s, texts);
    // Offsets count from the text count at the start of this block: with 20 texts the first is 2 +
    // 40 = 42. The extra 1 for each text is its end mark.
    int offset = 2 + 2 * texts;
    for (const QByteArray &t : textBytes) {
        put16(s, offset);
        offset += int(t.size()) + 1;
    }
    for (const QByteArray &t : textBytes)
        s += t + '\xFF';
    return s;
}

QByteArray camera(QRandomGenerator &random)
{
    // The record is always 38 bytes: nine words, 2 bytes of padding, four 32-bit values and a last
    // word.
    QByteArray c;
    for (int k = 0; k < 9; ++k)
        put16(c, between(random, -4096, 4096));
    c += QByteArray(2, '\0');
    for (int k = 0; k < 4; ++k)
        put32(c, quint32(between(random, -2000, 2000)));
    put16(c, between(random, 200, 600));
    return c;
}

QByteArray modelList(QRandomGenerator &random)
{
    QByteArray m;
    const int models = between(random, 2, 8);
    put16(m, 0);
    put16(m, models);
    put16(m, 512);
    static const char *const anims[] = {"ACFE", "ACGD", "AAFF", "AEHA", "BBCD", "AFAA"};
    for (int k = 0; k < models; ++k) {
        const QByteArray name = "gfield_model" + QByteArray::number(k);
        put16(m, int(name.size()));
        m += name;
        put16(m, 0);
        m += QByteArray(anims[k % 6]) + ".HRC";
        m += "512";
        m += '\0';
        const int animations = between(random, 2, 10);
        put16(m, animations);
        for (int l = 0; l < 30; ++l)
            m += char(random.bounded(3) == 0 ? 0x80 : 0x00);
        for (int a = 0; a < animations; ++a) {
            // Length of the animation name that follows, four letters plus the extension; an entry
            // of another length in anims would make this wrong.
            put16(m, 8);
            m += QByteArray(anims[(k + a) % 6]) + ".ACA";
            put16(m, 1);
        }
    }
    return m;
}

// Palettes of colour ramps, each ending in a run of black entries.
QByteArray palettes(QRandomGenerator &random)
{
    const int count = between(random, 2, 8);
    QByteArray p;
    // The size includes the 12 bytes of this header; a palette is 256 colours of 2 bytes, or 512.
    put32(p, quint32(12 + count * 512));
    put16(p, 0);
    put16(p, 480);
    put16(p, 256);
    put16(p, count);
    for (int k = 0; k < count; ++k) {
        int r = int(random.bounded(8)), g = int(random.bounded(8)), b = int(random.bounded(8));
        // At most 240 colours are used, so at least 16 black entries close each palette.
        const int used = between(random, 48, 240);
        for (int c = 0; c < 256; ++c) {
            if (c >= used) {
                put16(p, 0);
                continue;
            }
            if (random.bounded(3) == 0)
                r = qBound(0, r + between(random, -1, 2), 31);
            if (random.bounded(3) == 0)
                g = qBound(0, g + between(random, -1, 2), 31);
            if (random.bounded(4) == 0)
                b = qBound(0, b + between(random, -1, 2), 31);
            // Five bits a channel, red lowest: 3, 2, 1 gives 3 + 64 + 1024 = 1091. The bounds of 0
            // to 31 above keep a channel from spilling into its neighbour, and the steps of -1 to
            // 2 make the ramps tend to brighten.
            put16(p, r | (g << 5) | (b << 10));
        }
    }
    return p;
}

// Neighbouring triangles, then for each of its sides the triangle across it (0xFFFF for none).
QByteArray walkmesh(QRandomGenerator &random)
{
    const int triangles = between(random, 100, 600);
    QByteArray w;
    put32(w, quint32(triangles));
    int x = 0, y = 0, z = between(random, -200, 200);
    QByteArray last; // the vertices of the triangle before: a neighbour shares two of them
    for (int t = 0; t < triangles; ++t) {
        QByteArray triangle;
        // Two times in three a triangle continues the strip: dropping the first 8-byte vertex of
        // the one before leaves two, and the loop below adds the third. Otherwise it makes all
        // three, still walking on from the last position.
        const bool strip = !last.isEmpty() && random.bounded(3) != 0;
        if (strip)
            triangle = last.mid(8);
        while (triangle.size() < 24) {
            x += between(random, -60, 60);
            y += between(random, -60, 60);
            if (random.bounded(4) == 0)
                z += between(random, -4, 4);
            put16(triangle, x);
            put16(triangle, y);
            put16(triangle, z);
            put16(triangle, z); // the padding repeats the height
        }
        w += triangle;
        last = triangle;
    }
    // Neighbours are drawn within three places of t and held inside the list, so each index is
    // valid; they are not worked out from the shared vertices.
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k)
            put16(w, random.bounded(4) == 0 ? 0xFFFF : qBound(0, t + between(random, -3, 3), triangles - 1));
    return w;
}

QByteArray encounters(QRandomGenerator &random)
{
    QByteArray e;
    for (int table = 0; table < 2; ++table) {
        e += char(table == 0 ? 1 : 0);
        e += char(between(random, 16, 64));
        // The upper six bits hold 1 to 60 and the lower ten 1 to 900, which fits below 1024: 10
        // and 300 give 10240 + 300 = 10540. Half of the entries are empty.
        for (int k = 0; k < 11; ++k)
            put16(e, random.bounded(2) == 0 ? 0 : (between(random, 1, 60) << 10) | between(random, 1, 900));
    }
    return e;
}

QByteArray triggers(QRandomGenerator &random)
{
    QByteArray t = QByteArray("gfield").leftJustified(9, '\0');
    t += QByteArray(11, '\0');
    for (int k = 0; k < 12; ++k) {
        // A gateway: two points, where it leads, the field id; unused ones are 0x7FFF and zeros.
        const bool used = k < between(random, 0, 4);
        for (int v = 0; v < 3; ++v)
            put16(t, used ? between(random, -2000, 2000) : 0);
        for (int v = 0; v < 3; ++v)
            put16(t, used ? between(random, -2000, 2000) : 0);
        for (int v = 0; v < 3; ++v)
            put16(t, used ? between(random, -2000, 2000) : 0);
        put16(t, used ? between(random, 1, 780) : 0x7FFF);
        t += QByteArray(4, '\0');
    }
    // The parts above take 20 + 12 * 24 = 308 bytes; zeros fill the rest of the fixed size.
    return t.leftJustified(740, '\0');
}

// Tile records on the 16-pixel grid, layer by layer, then texture pixels: smooth shades with
// dithering patterns of a few pixels and repeated rows.
QByteArray background(QRandomGenerator &random)
{
    QByteArray bg;
    bg += QByteArray("\0\0\1\0\1\0", 6);
    bg += "PALETTE";
    for (int k = 0; k < 20; ++k)
        bg += char(random.bounded(8) == 0 ? 1 : 0);
    bg += "BACK";
    const int tiles = between(random, 250, 1100);
    const int columns = between(random, 20, 40);
    put16(bg, tiles);
    for (int t = 0; t < tiles; ++t) {
        QByteArray tile(52, '\0');
        // Centred on the origin: 20 columns run from -160 to 144. Rows start again at the top
        // after 30, so further tiles lie over the first ones.
        const int x = (t % columns) * 16 - columns * 8;
        const int y = (t / columns % 30) * 16 - 240;
        qToLittleEndian(qint16(x), tile.data() + 2);
        qToLittleEndian(qint16(y), tile.data() + 4);
        // The source position walks through a 256 x 256 page, 16 tiles to a row, and the values at
        // 36 and 40 step up every 256 tiles. Tile 300 gets 192 and 32, with 16 and 1 there.
        tile[12] = char((t * 16) & 0xFF);
        tile[14] = char((t / 16 * 16) & 0xFF);
        tile[20] = 16;
        tile[22] = 16;
        tile[24] = char(t / 64 % 6);
        qToLittleEndian(quint16(t / columns * 8 + 0x0FFF), tile.data() + 26);
        if (random.bounded(10) == 0) {
            tile[28] = char(between(random, 1, 4));
            tile[29] = char(1 << random.bounded(4));
        }
        tile[36] = char(t / 256 + 15);
        tile[40] = char(t / 256);
        qToLittleEndian(quint32(t / columns * 10000 + 1000000), tile.data() + 44);
        bg += tile;
    }
    bg += "TEXTURE";
    const int rows = between(random, 40, 120);
    QByteArray previous;
    for (int py = 0; py < rows; ++py) {
        if (!previous.isEmpty() && random.bounded(3) == 0) {
            bg += previous; // a row like the one above
            continue;
        }
        QByteArray row;
        const int period = between(random, 2, 14);
        int shade = int(random.bounded(200));
        for (int px = 0; px < 256; ++px) {
            // The shade changes only every 32 pixels and stays within 250. Dither adds at most 1 +
            // 3, so a pixel ends at 254 or less and never wraps.
            if (px % 32 == 0)
                shade = qBound(0, shade + between(random, -6, 6), 250);
            row += char(shade + (px % period == 0 ? 1 : 0) + (random.bounded(24) == 0 ? 3 : 0));
        }
        bg += row;
        previous = row;
    }
    bg += "END";
    bg += "FINAL FANTASY7";
    return bg;
}

QByteArray fieldName(int index)
{
    // Pads to four digits, as in gf0007; an index above 9999 is not cut and makes the name longer.
    return "gf" + QByteArray::number(index).rightJustified(4, '0');
}

QByteArray build(int index, quint32 seed, Census *census)
{
    // A field depends only on its index and seed, so one can be rebuilt without those before it.
    // Seed 1 with index 5 starts from 104734; indexes below 104729 do not run into the next
    // seed's.
    QRandomGenerator random(seed * 104729u + quint32(index));
    int groups = 0, texts = 0;
    QList<QByteArray> sections;
    // The operands of chained << are evaluated from left to right since C++17, so the sections
    // draw in file order. A section moved or changed here alters the ones after it.
    sections << scriptSection(random, groups, texts) << camera(random) << modelList(random) << palettes(random)
             << walkmesh(random) << QByteArray(between(random, 0, 3) * 512, '\0') << encounters(random)
             << triggers(random) << background(random);
    const QByteArray file = SyntheticArchive::pcFile(sections);
    if (census) {
        census->groups = groups;
        census->texts = texts;
        census->decompressed = file.size();
    }
    return file;
}

} // namespace

QByteArray fieldFile(int index, quint32 seed)
{
    return build(index, seed, nullptr);
}

Census census(int index, quint32 seed)
{
    Census c;
    // Builds the field again to count it, so a census costs as much as the file itself.
    const QByteArray file = build(index, seed, &c);
    // The opcodes as the program cuts them.
    const int textPos = qFromLittleEndian<quint16>(file.constData() + 46 + 4);
    const int scriptStart = 32 + 72 * c.groups;
    // The first section's content starts at 46: 6 bytes, nine 4-byte pointers and the 4-byte
    // length. Scripts run from scriptStart up to the texts, both counted from there.
    const QByteArray scripts = file.mid(46 + scriptStart, textPos - scriptStart);
    for (qsizetype pos = 0; pos < scripts.size(); pos += Script::commandLength(scripts, int(pos)))
        ++c.opcodes;
    return c;
}

QByteArray archive(int fields, quint32 seed)
{
    QList<QByteArray> names, stored;
    for (int i = 0; i < fields; ++i) {
        const QByteArray lzs = LZS::compress(fieldFile(i, seed));
        QByteArray file;
        // Each stored field begins with the size of its compressed data, not counting these 4
        // bytes.
        put32(file, quint32(lzs.size()));
        names.append(fieldName(i));
        stored.append(file + lzs);
    }
    return SyntheticArchive::archiveOf(names, stored, seed);
}

bool write(const QString &path, int fields, quint32 seed)
{
    const QByteArray bytes = archive(fields, seed);
    QFile file(path);
    // A short write counts as failure, and so does a failed flush, since QFile buffers and may
    // meet a full disk only then. A partly written file is left in place.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace GameLikeField

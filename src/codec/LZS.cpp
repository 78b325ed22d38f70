#include "codec/LZS.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

constexpr int N = 4096;        // ring size
constexpr int F = 18;          // longest match
constexpr int THRESHOLD = 2;   // a match this long or shorter goes out as literals
constexpr int NIL = N;         // no node
constexpr int START = N - F;   // first write position of the ring
constexpr int SLACK = 32;      // room past the decoded bytes for the word-sized copies

// The decoder's output buffer, kept from one call to the next.
QByteArray &outputBuffer()
{
    static QByteArray buffer;
    return buffer;
}

inline void copy8(uchar *dst, const uchar *src)
{
    std::memcpy(dst, src, 8);
}

// Index, from the most significant end, of the first non-zero byte of x (x is not 0).
inline int highestByte(quint64 x)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(x) >> 3;
#else
    int i = 0;
    while (!(x & 0xFF00000000000000ULL)) {
        x <<= 8;
        ++i;
    }
    return i;
#endif
}

// Index, from the most significant end, of the first non-zero byte of x (x is not 0).
inline int highestByte(quint32 x)
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clz(x) >> 3;
#else
    return highestByte(quint64(x) << 32);
#endif
}

// son1 when key is above y, else son0, from one compare and a conditional move: the compiler turns
// the tree walk's pick of a child into a jump otherwise, which data without order mispredicts at
// nearly every step.
inline quint32 pickAbove(quint32 key, quint32 y, quint32 son1, quint32 son0)
{
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    __asm__("cmp %[y], %[key]\n\tcmova %[son1], %[son0]"
            : [son0] "+r"(son0)
            : [son1] "r"(son1), [key] "r"(key), [y] "r"(y)
            : "cc");
    return son0;
#else
    return key > y ? son1 : son0;
#endif
}

// What each control byte announces: its number of references, the number of literals before
// each of them, and the number of literals after the last one. The decoder walks a group through
// this table instead of through the bits.
struct GroupShapes
{
    uchar refs[256];
    uchar literalsBefore[256][8];
    uchar literalsAfter[256];
    constexpr GroupShapes() : refs(), literalsBefore(), literalsAfter()
    {
        for (int c = 0; c < 256; ++c) {
            int count = 0, run = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((c >> bit) & 1) {
                    ++run;
                } else {
                    literalsBefore[c][count++] = uchar(run);
                    run = 0;
                }
            }
            refs[c] = uchar(count);
            literalsAfter[c] = uchar(run);
        }
    }
};
constexpr GroupShapes groupShapes;

// For a period d of 1 to 7: the mask of its d bytes in a word, the multiplier that repeats them
// over the whole word (the copies land in separate bytes: no carries), and the largest multiple
// of d not above 8, the stride at which that word repeats exactly.
constexpr quint64 periodMask[8] = {0,          0xFF,           0xFFFF,           0xFFFFFF,
                                   0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF};
constexpr quint64 periodSpread[8] = {0,
                                     0x0101010101010101ULL,
                                     0x0001000100010001ULL,
                                     0x0001000001000001ULL,
                                     0x0000000100000001ULL,
                                     0x0000010000000001ULL,
                                     0x0001000000000001ULL,
                                     0x0100000000000001ULL};
constexpr int periodStride[8] = {0, 8, 8, 6, 8, 5, 6, 7};

// Copies a reference that the three-word copy cannot take: one whose source lies less than a word
// back (the copy would read bytes it writes), or one that reaches back before the first byte
// (ring positions not written yet read as zeros). Writes up to 24 bytes.
inline void copyShort(uchar *op, const uchar *base, qint64 pos, uint d, int len)
{
    if (d > pos) {
        for (int k = 0; k < len; ++k) {
            const qint64 from = pos + k - d;
            op[k] = from < 0 ? 0 : base[from];
        }
        return;
    }
    // A period of 1 to 7: its pattern spread over one word, stored again at the word's own
    // period, so that nothing just written is read back. Three words reach the longest reference,
    // the stride being at least 5.
    const quint64 word = (qFromLittleEndian<quint64>(op - d) & periodMask[d]) * periodSpread[d];
    const int stride = periodStride[d];
    qToLittleEndian(word, op);
    qToLittleEndian(word, op + stride);
    qToLittleEndian(word, op + 2 * stride);
}

// The encoder's state: the ring (its last F - 1 bytes mirror the first ones so that keys never
// wrap), the binary search trees over ring positions, one tree per first byte (roots N + 1 to
// N + 256), and the last match found. A node holds its two children, son[0] (left) and son[1]
// (right), beside bytes 1 to 4 of its key as a big-endian word: one load gives the walk both what it
// compares and where it goes next.
struct Encoder
{
    struct Node
    {
        quint32 prefix;
        quint16 son[2];
    };
    uchar ring[N + F - 1];
    Node node[N + 257];
    quint16 dad[N + 1];
    // The last position inserted under each hash of a whole key, in the low 12 bits, beside 20
    // more bits of that hash: a key already in the tree is found there and takes that node's place
    // without a walk, as the walk would have ended on it; the extra bits turn most other keys away
    // before their node is read.
    quint32 lastWithHash[N];
    int matchPosition;
    int matchLength;

    void reset()
    {
        // The whole ring, so that bytes past a short input compare the same on every call.
        std::memset(ring, 0, sizeof(ring));
        for (int i = N + 1; i <= N + 256; ++i)
            node[i].son[1] = NIL;
        for (int i = 0; i < N; ++i)
            dad[i] = NIL;
    }

    // A node's key bytes and both children as one load: the prefix in the low half, son[0] and
    // son[1] above it, so that the step's child is picked from what it compared.
    quint64 nodeWord(size_t p) const
    {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        quint64 w;
        std::memcpy(&w, &node[p], sizeof w);
        return w;
#else
        return quint64(node[p].prefix) | quint64(node[p].son[0]) << 32 | quint64(node[p].son[1]) << 48;
#endif
    }

    void insertNode(int r) { insertNode(r, &ring[r]); }

    // Inserts position r, whose key is the bytes at key (the ring's own, or the same bytes of the
    // input: reading those does not wait for the ring's byte stores just made), into its tree and
    // finds the longest match for it on the way: among matches of equal length the first one met
    // from the root wins, and a full-length match replaces the older node. Each step compares the
    // key with a node as big-endian words, bytes 1 to 4 first, and goes right when the key is the
    // greater or equal one.
    // Inlined: the call and the spills around it are a fair part of a step on data that rarely
    // matches.
    Q_ALWAYS_INLINE void insertNode(int r, const uchar *key)
    {
        const quint32 head = qFromBigEndian<quint32>(key + 1);
        const quint64 middle = qFromBigEndian<quint64>(key + 5);
        const quint64 tail = qFromBigEndian<quint64>(key + 10) & 0xFFFFFFFFFFULL;
        node[r].prefix = head;
        const quint64 h = (middle ^ (quint64(head) << 24 | key[0])) * 0x9E3779B97F4A7C15ULL ^
                          tail * 0xC2B2AE3D27D4EB4FULL;
        const uint hash = uint(h >> 52);
        const quint32 check = quint32(h >> 32) & 0xFFFFF;
        const quint32 last = lastWithHash[hash];
        lastWithHash[hash] = check << 12 | quint32(r);
        int p = int(last & (N - 1));
        if ((last >> 12) == check && dad[p] != NIL && node[p].prefix == head && ring[p] == key[0] &&
            qFromBigEndian<quint64>(&ring[p] + 5) == middle &&
            (qFromBigEndian<quint64>(&ring[p] + 10) & 0xFFFFFFFFFFULL) == tail) {
            matchLength = F;
            matchPosition = p;
            replaceNode(p, r);
            return;
        }
        node[r].son[0] = node[r].son[1] = NIL;
        p = N + 1 + key[0];
        int right = 1;
        int length = 0, position = 0;
        // Unsigned and full-width, so that no extension of the index lies between one node's load
        // and the next one's.
        size_t next = node[p].son[1];
        while (next != NIL) {
            p = int(next);
            const quint64 w = nodeWord(next);
            const quint32 y = quint32(w);
            const quint32 son0 = quint32(w >> 32) & 0xFFFF, son1 = quint32(w >> 48);
            int i;
            if (head != y) {
                right = head > y;
                i = 1 + highestByte(head ^ y);
                // The usual step, the first four bytes deciding: one compare and a conditional
                // move from this node's load to the next one's address.
                next = pickAbove(head, y, son1, son0);
            } else {
                const uchar *other = &ring[p];
                const quint64 m = qFromBigEndian<quint64>(other + 5);
                if (middle != m) {
                    right = middle > m;
                    i = 5 + highestByte(middle ^ m);
                } else {
                    const quint64 t = qFromBigEndian<quint64>(other + 10) & 0xFFFFFFFFFFULL;
                    if (tail == t) {
                        matchLength = F;
                        matchPosition = p;
                        replaceNode(p, r);
                        return;
                    }
                    right = tail > t;
                    i = 10 + highestByte(tail ^ t);
                }
                next = size_t(w >> (32 + 16 * right)) & 0xFFFF;
            }
            const bool longer = i > length;
            length = longer ? i : length;
            position = longer ? p : position;
        }
        node[p].son[right] = quint16(r);
        dad[r] = quint16(p);
        matchLength = length;
        matchPosition = position;
    }

    // Puts r in the place of p, whose key is the same.
    void replaceNode(int p, int r)
    {
        dad[r] = dad[p];
        node[r].son[0] = node[p].son[0];
        node[r].son[1] = node[p].son[1];
        dad[node[p].son[0]] = quint16(r);
        dad[node[p].son[1]] = quint16(r);
        node[dad[p]].son[node[dad[p]].son[1] == p] = quint16(r);
        dad[p] = NIL;
    }

    void deleteNode(int p)
    {
        if (dad[p] == NIL)
            return;
        int q;
        const int son0 = node[p].son[0], son1 = node[p].son[1];
        if ((son0 == NIL) | (son1 == NIL)) {
            // At most one child takes p's place (NIL for none): one branch for the three cases.
            q = son0 + son1 - NIL;
        } else {
            q = son0;
            if (node[q].son[1] != NIL) {
                do {
                    q = node[q].son[1];
                } while (node[q].son[1] != NIL);
                node[dad[q]].son[1] = node[q].son[0];
                dad[node[q].son[0]] = dad[q];
                node[q].son[0] = quint16(son0);
                dad[son0] = quint16(q);
            }
            node[q].son[1] = quint16(son1);
            dad[son1] = quint16(q);
        }
        dad[q] = dad[p];
        node[dad[p]].son[node[dad[p]].son[1] == p] = quint16(q);
        dad[p] = NIL;
    }
};

Encoder &encoder()
{
    static Encoder state;
    return state;
}

} // namespace

qint64 LZS::maxDecodedSize(qint64 size)
{
    if (size <= 0)
        return 0;
    return (size / 17 + 1) * 144;
}

const QByteArray &LZS::decompress(const QByteArray &data, int max)
{
    return decode(data, max);
}

const QByteArray &LZS::decompressAll(const QByteArray &data)
{
    return decode(data, std::numeric_limits<qint64>::max() - SLACK - 17);
}

const QByteArray &LZS::decode(const QByteArray &data, qint64 max)
{
    QByteArray &out = outputBuffer();
    const qint64 n = data.size();
    const uchar *in = reinterpret_cast<const uchar *>(data.constData());

    // Room for what this input can produce at most, never for a size the data merely claims.
    const qint64 room = max <= 0 ? 0 : qMin(maxDecodedSize(n), max + 17);
    // A caller's copy keeps the previous result: drop our reference instead of writing into it.
    if (!out.isDetached())
        out = QByteArray();
    if (out.size() < room + SLACK)
        out.resize(room + SLACK);
    uchar *const base = reinterpret_cast<uchar *>(out.data());
    uchar *op = base;
    qint64 i = 0;

    for (;;) {
        if (i >= n)
            break;
        uint ctrl = in[i++];
        const qint64 o = op - base;

        if (n - i >= 24 && o + 7 * F < max) {
            // Every item of the group is there and none can reach the limit: no checks. Runs of
            // literals go as one word; the input and the output have room for it.
            if (ctrl == 0xFF) {
                // And the groups of literals after it, while the next one is one of them, with
                // the same room as this one.
                for (;;) {
                    copy8(op, in + i);
                    op += 8;
                    i += 8;
                    if (n - i < 25 || (op - base) + 7 * F >= max || in[i] != 0xFF)
                        break;
                    ++i;
                }
                continue;
            }
            // The group is its references, each behind a run of zero or more literals, then a
            // last run of literals; a run goes as one word.
            const uchar *before = groupShapes.literalsBefore[ctrl];
            for (int k = 0, refs = groupShapes.refs[ctrl]; k < refs; ++k) {
                const int literals = before[k];
                copy8(op, in + i);
                op += literals;
                i += literals;
                const uint b0 = in[i], b1 = in[i + 1];
                i += 2;
                const int len = int(b1 & 0x0F) + THRESHOLD + 1;
                const qint64 pos = op - base;
                const uint src = b0 | ((b1 & 0xF0) << 4);
                // The source lies N - t bytes back (1 to N).
                const uint t = (src - uint(START) - uint(pos)) & (N - 1);
                // A source at least a word back copies as three words, each reading only bytes
                // already there: one path for every such distance keeps the branch predictable.
                if (Q_LIKELY((t <= N - 8) & (pos + t >= N))) {
                    const uchar *s = op - N + t;
                    copy8(op, s);
                    copy8(op + 8, s + 8);
                    copy8(op + 16, s + 16);
                } else {
                    copyShort(op, base, pos, N - t, len);
                }
                op += len;
            }
            const int literals = groupShapes.literalsAfter[ctrl];
            copy8(op, in + i);
            op += literals;
            i += literals;
            continue;
        }

        // Near the end of the input or of the limit: check before every item.
        bool stop = false;
        for (int b = 0; b < 8; ++b, ctrl >>= 1) {
            const qint64 pos = op - base;
            if (i >= n || pos >= max) {
                stop = true;
                break;
            }
            if (ctrl & 1) {
                *op++ = in[i++];
                continue;
            }
            if (n - i < 2) {
                // A reference cut by the end of the input ends the stream.
                stop = true;
                break;
            }
            const uint b0 = in[i], b1 = in[i + 1];
            i += 2;
            const int len = int(b1 & 0x0F) + THRESHOLD + 1;
            const uint src = b0 | ((b1 & 0xF0) << 4);
            uint d = (uint(START + pos) - src) & (N - 1);
            if (d == 0)
                d = N;
            for (int k = 0; k < len; ++k) {
                const qint64 from = pos + k - d;
                op[k] = from < 0 ? 0 : base[from];
            }
            op += len;
        }
        if (stop)
            break;
    }

    out.resize(op - base);
    return out;
}

QByteArray LZS::compress(const QByteArray &data)
{
    const qint64 size = data.size();
    if (size == 0)
        return QByteArray();
    const uchar *in = reinterpret_cast<const uchar *>(data.constData());

    // All literals is the worst case: nine bytes for every eight.
    QByteArray result;
    result.resize(size + size / 8 + 2);
    uchar *const outBase = reinterpret_cast<uchar *>(result.data());
    uchar *out = outBase;

    Encoder &e = encoder();
    e.reset();
    int s = 0, r = START;
    qint64 next = 0;
    int len = 0;
    while (len < F && next < size)
        e.ring[r + len++] = in[next++];
    for (int k = 1; k <= F; ++k)
        e.insertNode(r - k);
    e.insertNode(r);

    uchar code[17];
    int codePtr = 1;
    uchar mask = 1;
    code[0] = 0;
    do {
        if (e.matchLength > len)
            e.matchLength = len;
        if (e.matchLength <= THRESHOLD) {
            e.matchLength = 1;
            code[0] |= mask;
            code[codePtr++] = e.ring[r];
        } else {
            code[codePtr++] = uchar(e.matchPosition);
            code[codePtr++] = uchar(((e.matchPosition >> 4) & 0xF0) | (e.matchLength - (THRESHOLD + 1)));
        }
        mask <<= 1;
        if (mask == 0) {
            std::memcpy(out, code, codePtr);
            out += codePtr;
            code[0] = 0;
            codePtr = 1;
            mask = 1;
        }
        const int last = e.matchLength;
        int k = 0;
        for (; k < last && next < size; ++k) {
            const uchar c = in[next++];
            e.deleteNode(s);
            e.ring[s] = c;
            if (s < F - 1)
                e.ring[s + N] = c;
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            // The ring's F bytes from r are the last F bytes read.
            e.insertNode(r, in + next - F);
        }
        for (; k < last; ++k) {
            e.deleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                e.insertNode(r);
        }
    } while (len > 0);
    if (codePtr > 1) {
        std::memcpy(out, code, codePtr);
        out += codePtr;
    }
    result.resize(out - outBase);
    return result;
}

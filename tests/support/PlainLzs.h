/*
 * A decoder function and an encoder class that share no state, only the format's conventions. A
 * flag byte precedes up to eight items, lowest bit first: a set bit is a literal byte, a clear one
 * a two-byte reference of 12 bits of position and 4 of length. Positions are absolute places in a
 * 4096-byte ring, not distances, so both sides must start with a zeroed ring and write first at
 * 4078.
 */
#pragma once

// Plain implementations of the game's LZS format, written the straightforward way: the tests and
// the benchmarks hold the project's codec against them.

#include <QByteArray>

#include <limits>

namespace {

// The decoder as the format reads, one byte at a time through the ring, into a buffer sized up front.
// Like the game, it stops before the first literal or reference once `max` bytes are out.
QByteArray plainLzsDecode(const QByteArray &data, qint64 max = std::numeric_limits<qint64>::max())
{
    unsigned char ring[4096] = {};
    QByteArray out;
    // A full group of 17 bytes (a flag byte and eight references) yields at most 8 * 18 = 144
    // bytes; the extra group covers a partial tail. The loop relies on this bound, as it writes
    // without checking.
    out.resize((data.size() / 17 + 1) * 144);
    unsigned char *o = reinterpret_cast<unsigned char *>(out.data());
    const unsigned char *in = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0, count = 0;
    int r = 4078;
    unsigned flags = 0;
    for (;;) {
        // The 0xFF00 loaded with a flag byte counts the items: bit 8 stays set for seven shifts
        // and is clear on the eighth, when the next flag byte is due.
        if (((flags >>= 1) & 0x100) == 0) {
            if (i >= n)
                break;
            flags = in[i++] | 0xFF00;
        }
        // `max` is tested between items, so a last reference may carry the output up to 17 bytes
        // past it.
        if (i >= n || count >= max)
            break;
        if (flags & 1) {
            const unsigned char c = in[i++];
            o[count++] = c;
            ring[r] = c;
            r = (r + 1) & 0xFFF;
        } else {
            if (i + 1 >= n)
                break;
            const int b0 = in[i], b1 = in[i + 1];
            i += 2;
            // Bytes 0xEE 0xF0 give position 0xFEE (4078) and length 0 + 3 = 3.
            const int p = b0 | ((b1 & 0xF0) << 4);
            const int len = (b1 & 0x0F) + 3;
            // The copy goes byte by byte because the source may overlap what it writes: a
            // reference to r - 1 repeats the last byte.
            for (int k = 0; k < len; ++k) {
                const unsigned char c = ring[(p + k) & 0xFFF];
                o[count++] = c;
                ring[r] = c;
                r = (r + 1) & 0xFFF;
            }
        }
    }
    out.resize(count);
    return out;
}

// The classic binary-tree LZSS encoder with the game's parameters, written plainly.
class PlainLzsEncoder
{
public:
    QByteArray encode(const QByteArray &data)
    {
        QByteArray out;
        if (data.isEmpty())
            return out;
        out.reserve(data.size() + data.size() / 8 + 2);
        for (int i = 0; i < N + F - 1; ++i)
            text[i] = 0;
        // The tree roots, one for each first byte, sit past the nodes in `rson`.
        for (int i = N + 1; i <= N + 256; ++i)
            rson[i] = NIL;
        // A NIL parent marks a position that is in no tree, which lets remove() skip it.
        for (int i = 0; i < N; ++i)
            dad[i] = NIL;
        int s = 0, r = N - F, len = 0;
        qsizetype in = 0;
        for (; len < F && in < data.size(); ++len)
            text[r + len] = static_cast<unsigned char>(data[in++]);
        // The zeros before the data are inserted too, so that leading zeros can match them. The
        // current position goes in last, as each insert() overwrites the match found.
        for (int i = 1; i <= F; ++i)
            insert(r - i);
        insert(r);
        unsigned char code[17];
        int codePtr = 1;
        unsigned char mask = 1;
        code[0] = 0;
        do {
            // Near the end a match can run into stale bytes past the data, so it is capped.
            if (matchLength > len)
                matchLength = len;
            // A reference takes two bytes and stores length - 3, so shorter matches become one
            // literal.
            if (matchLength <= 2) {
                matchLength = 1;
                code[0] |= mask;
                code[codePtr++] = text[r];
            } else {
                code[codePtr++] = static_cast<unsigned char>(matchPosition);
                code[codePtr++] = static_cast<unsigned char>(((matchPosition >> 4) & 0xF0) | (matchLength - 3));
            }
            // The 8-bit mask becomes 0 after the eighth item, which closes the group.
            if ((mask <<= 1) == 0) {
                out.append(reinterpret_cast<char *>(code), codePtr);
                code[0] = 0;
                codePtr = mask = 1;
            }
            int last = matchLength, i;
            for (i = 0; i < last && in < data.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(data[in++]);
                // The old string must leave the tree before its bytes change, since the tree is
                // ordered by them.
                remove(s);
                text[s] = c;
                // The first 17 bytes are mirrored past the end, so comparisons need not wrap.
                if (s < F - 1)
                    text[s + N] = c;
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                insert(r);
            }
            // With the input used up, the window still moves over the rest of the match, and `len`
            // falls until the outer loop ends.
            while (i++ < last) {
                remove(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len)
                    insert(r);
            }
        } while (len > 0);
        if (codePtr > 1)
            out.append(reinterpret_cast<char *>(code), codePtr);
        return out;
    }

private:
    static constexpr int N = 4096, F = 18, NIL = N;
    unsigned char text[N + F - 1];
    int lson[N + 1], rson[N + 257], dad[N + 1];
    int matchPosition = 0, matchLength = 0;

    void insert(int r)
    {
        int i, p, cmp = 1;
        unsigned char *key = &text[r];
        p = N + 1 + key[0];
        rson[r] = lson[r] = NIL;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (rson[p] != NIL) {
                    p = rson[p];
                } else {
                    rson[p] = r;
                    dad[r] = p;
                    return;
                }
            } else {
                if (lson[p] != NIL) {
                    p = lson[p];
                } else {
                    lson[p] = r;
                    dad[r] = p;
                    return;
                }
            }
            for (i = 1; i < F; i++)
                if ((cmp = key[i] - text[p + i]) != 0)
                    break;
            // Only a longer match replaces the one held, so the first found wins a tie.
            if (i > matchLength) {
                matchPosition = p;
                if ((matchLength = i) >= F)
                    break;
            }
        }
        // At 18 equal bytes the new position takes over the old one's node, which keeps duplicates
        // out of the tree.
        dad[r] = dad[p];
        lson[r] = lson[p];
        rson[r] = rson[p];
        dad[lson[p]] = r;
        dad[rson[p]] = r;
        if (rson[dad[p]] == p)
            rson[dad[p]] = r;
        else
            lson[dad[p]] = r;
        dad[p] = NIL;
    }

    void remove(int p)
    {
        int q;
        if (dad[p] == NIL)
            return;
        if (rson[p] == NIL) {
            q = lson[p];
        } else if (lson[p] == NIL) {
            q = rson[p];
        } else {
            // With two children, the largest node of the left subtree takes the place of `p`,
            // which keeps the order.
            q = lson[p];
            if (rson[q] != NIL) {
                do {
                    q = rson[q];
                } while (rson[q] != NIL);
                rson[dad[q]] = lson[q];
                dad[lson[q]] = dad[q];
                lson[q] = lson[p];
                dad[lson[p]] = q;
            }
            rson[q] = rson[p];
            dad[rson[p]] = q;
        }
        dad[q] = dad[p];
        if (rson[dad[p]] == p)
            rson[dad[p]] = q;
        else
            lson[dad[p]] = q;
        dad[p] = NIL;
    }
};

} // namespace

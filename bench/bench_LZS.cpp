// LZS decoding and encoding beside plain implementations of the same format, on field files shaped
// like the game's, on an older field-like file with fewer short-period repeats, and on random data. The ratios against the plain versions are printed
// at the end of the run.

#include "codec/LZS.h"
#include "support/GameLikeField.h"
#include "support/PlainLzs.h"
#include "support/Ratios.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes the low byte first. Only the low 16 bits are kept, so negative values come out in two's
// complement: -320 is 0xFEC0 and gives C0 FE.
void appendU16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// Low half first, so the four bytes are little-endian too: 0x00012345 gives 45 23 01 00.
void appendU32(QByteArray &b, quint32 v)
{
    appendU16(b, int(v & 0xFFFF));
    appendU16(b, int(v >> 16));
}

// Something like a decompressed PC field file: scripts built from recurring opcode sequences,
// texts from a word list, a camera, a model list, palettes of colour ramps, a walkmesh of
// neighbouring triangles, tile records and texture pages drawn from smooth pictures, partly empty.
QByteArray fieldLikeData()
{
    // The fixed seed gives the same bytes on every run. All sections draw from this one generator
    // in turn, so one draw added or removed changes the random bytes of everything after it.
    QRandomGenerator gen(2024);
    QList<QByteArray> sections;

    // Scripts and texts.
    QList<QByteArray> snippets;
    for (int k = 0; k < 150; ++k) {
        QByteArray snippet;
        // The upper bound is exclusive: snippets have 2 to 11 bytes. Two bytes in three are drawn
        // from 0 to 15 and the rest from the full range, so low values dominate.
        const int len = int(gen.bounded(2, 12));
        for (int j = 0; j < len; ++j)
            snippet.append(char(gen.bounded(3) ? gen.bounded(16) : gen.bounded(256)));
        snippets.append(snippet);
    }
    QByteArray scripts(32, '\0');
    // The last snippet may run past the limit, by at most 10 bytes.
    while (scripts.size() < 24000) {
        // A copy, so the byte changed in about one snippet out of three does not alter the list.
        // The encoder thus meets both exact repeats and near ones.
        QByteArray snippet = snippets[gen.bounded(qsizetype(snippets.size()))];
        if (gen.bounded(3) == 0)
            snippet[gen.bounded(qsizetype(snippet.size()))] = char(gen.bounded(256));
        scripts.append(snippet);
    }
    QList<QByteArray> words;
    for (int k = 0; k < 300; ++k) {
        QByteArray word;
        const int len = int(gen.bounded(2, 9));
        for (int j = 0; j < len; ++j)
            word.append(char(0x41 + gen.bounded(26)));
        words.append(word);
    }
    // Each text has 4 to 39 words. Every word is followed by 0x00, or by 0xE7 about once in
    // twelve, and the text ends with 0xFF.
    for (int t = 0; t < 80; ++t) {
        const int count = int(gen.bounded(4, 40));
        for (int w = 0; w < count; ++w) {
            scripts.append(words[gen.bounded(qsizetype(words.size()))]);
            scripts.append(char(gen.bounded(12) == 0 ? 0xE7 : 0x00));
        }
        scripts.append(char(0xFF));
    }
    sections.append(scripts);

    // Camera.
    QByteArray camera;
    for (int k = 0; k < 19; ++k)
        appendU16(camera, int(gen.bounded(-4096, 4096)));
    sections.append(camera);

    // Model list.
    QByteArray models;
    appendU16(models, 0);
    appendU16(models, 6);
    appendU16(models, 512);
    // Each record is 153 bytes long, and only the digit and the 30 drawn bytes differ, so most of
    // a record can be copied from the one before.
    for (int m = 0; m < 6; ++m) {
        models.append("fieldnameMODEL");
        models.append(QByteArray::number(m));
        models.append("AAAA.HRC");
        models.append(QByteArray(4, '\0'));
        for (int c = 0; c < 30; ++c)
            models.append(char(gen.bounded(64, 128)));
        for (int a = 0; a < 8; ++a) {
            appendU16(models, 8);
            models.append("ABCD.ACA");
            appendU16(models, 1);
        }
    }
    sections.append(models);

    // Palettes: colour ramps.
    QByteArray palettes;
    // Three 5-bit fields that step every 8, 9 and 10 entries, so neighbouring entries often
    // repeat. With p = 1 and c = 100 they are 12, 12 and 10, giving 0x298C. Only the middle field
    // depends on p.
    for (int p = 0; p < 16; ++p)
        for (int c = 0; c < 256; ++c)
            appendU16(palettes, ((c / 8) & 31) | (((c / 9 + p) & 31) << 5) | (((c / 10) & 31) << 10));
    sections.append(palettes);

    // Walkmesh: neighbouring triangles, then their access records.
    QByteArray walkmesh;
    appendU32(walkmesh, 700);
    // The position carries on from vertex to vertex and from triangle to triangle, moving by at
    // most 40, 40 and 3, so high bytes change seldom while low bytes look random.
    int x = 0, y = 0, z = 0;
    for (int t = 0; t < 700; ++t) {
        for (int v = 0; v < 3; ++v) {
            x += int(gen.bounded(-40, 41));
            y += int(gen.bounded(-40, 41));
            z += int(gen.bounded(-3, 4));
            appendU16(walkmesh, x);
            appendU16(walkmesh, y);
            appendU16(walkmesh, z);
            appendU16(walkmesh, 0);
        }
    }
    // Three values per triangle: 0xFFFF about once in six, otherwise a number within 3 of the
    // triangle's own.
    for (int t = 0; t < 700; ++t)
        for (int k = 0; k < 3; ++k)
            appendU16(walkmesh, gen.bounded(6) == 0 ? 0xFFFF : t + int(gen.bounded(-3, 4)));
    sections.append(walkmesh);
    sections.append(QByteArray(1024, '\0'));

    // Encounters and gateways.
    QByteArray encounters;
    for (int k = 0; k < 48; ++k)
        encounters.append(char(gen.bounded(4) ? 0 : gen.bounded(256)));
    sections.append(encounters);
    QByteArray info("md1stin");
    info.append(QByteArray(733, '\0'));
    // The same place may be drawn twice, so at most 200 of the 740 bytes change, the name at the
    // start included.
    for (int k = 0; k < 200; ++k)
        info[gen.bounded(qsizetype(info.size()))] = char(gen.bounded(256));
    sections.append(info);

    // Background: tile records, then texture pages of 8-bit pixels drawn from smooth pictures
    // with a little noise, a third of each page left empty.
    QByteArray background;
    // Records of 48 bytes, laid out 40 to a row in steps of 16. Record 100 is in column 20 of row
    // 2, so its position is 0, -208, and its two single bytes are 64 and 96.
    for (int t = 0; t < 2500; ++t) {
        appendU16(background, 0);
        appendU16(background, (t % 40) * 16 - 320);
        appendU16(background, (t / 40) * 16 - 240);
        appendU16(background, 0);
        appendU16(background, 0);
        background.append(char(t % 16 * 16));
        background.append(char(t / 16 % 16 * 16));
        appendU16(background, 0);
        appendU16(background, 0);
        appendU16(background, t % 7);
        appendU16(background, 0x3FF);
        appendU16(background, t / 256);
        background.append(QByteArray(26, '\0'));
    }
    for (int page = 0; page < 6; ++page) {
        for (int py = 0; py < 256; ++py) {
            for (int px = 0; px < 256; ++px) {
                // Rows 170 to 255 are zero, and they take no draw from the generator.
                if (py >= 170) {
                    background.append('\0');
                    continue;
                }
                // The value rises by one every 3 pixels across and every 5 rows down. On page 1,
                // px = 30 and py = 50 give 10 + 10 + 17 = 37.
                const int smooth = (px / 3 + py / 5 + page * 17) & 0xFF;
                // One pixel in five is shifted by -2 to 2, which breaks up the runs; a result
                // outside 0 to 255 wraps in the cast.
                background.append(char(gen.bounded(5) == 0 ? smooth + int(gen.bounded(-2, 3)) : smooth));
            }
        }
    }
    sections.append(background);

    QByteArray header = QByteArray::fromHex("000009000000");
    QByteArray body;
    for (const QByteArray &section : sections) {
        // The data starts at 42: six fixed bytes and nine offsets of four. Each offset points at
        // its section's size field, so the first is 42 and the second is 42 + 4 + the first
        // section's size. Another section would change the 42.
        appendU32(header, quint32(42 + body.size()));
        appendU32(body, quint32(section.size()));
        body.append(section);
    }
    return header + body;
}

QByteArray randomData()
{
    QRandomGenerator gen(77);
    // Left uninitialized because the loop below sets every byte.
    QByteArray b(256 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// The data sets: "field", sixteen field files shaped like the game's, each coded on its own as the
// program codes them; "synthetic", the older field-like file of fewer short-period repeats; "random".
enum DataSet { Field, Synthetic, Random };

// All three sets are built on the first call, whichever is asked for. The enum value is the index,
// so the initializers must stay in the order of DataSet.
const std::vector<QByteArray> &plainInput(DataSet set)
{
    static const std::vector<QByteArray> sets[3] = {
        [] {
            std::vector<QByteArray> files;
            for (int i = 0; i < 16; ++i)
                files.push_back(GameLikeField::fieldFile(i));
            return files;
        }(),
        {fieldLikeData()},
        {randomData()}};
    return sets[set];
}

// Each set is packed when first asked for, with LZS::compress, so both decoders are timed on the
// same input. The vectors do not change afterwards, so the returned references stay valid.
const std::vector<QByteArray> &packedInput(DataSet set)
{
    static std::vector<QByteArray> sets[3];
    if (sets[set].empty())
        for (const QByteArray &plain : plainInput(set))
            sets[set].push_back(LZS::compress(plain));
    return sets[set];
}

// The unpacked size is the byte count for decoding and encoding alike, which keeps their
// throughput figures comparable.
qint64 plainSize(DataSet set)
{
    qint64 n = 0;
    for (const QByteArray &plain : plainInput(set))
        n += plain.size();
    return n;
}

// Runs before the benchmarks and touches every set, so the lazy building and packing of the inputs
// stays out of the timings.
bool checkInputs()
{
    PlainLzsEncoder plain;
    for (DataSet set : {Field, Synthetic, Random}) {
        for (size_t k = 0; k < plainInput(set).size(); ++k) {
            const QByteArray &input = plainInput(set)[k];
            const QByteArray &packed = packedInput(set)[k];
            // Stricter than a round trip: both encoders must choose the same references, byte for
            // byte.
            if (packed != plain.encode(input)) {
                std::fprintf(stderr, "the encoder and the plain encoder disagree\n");
                return false;
            }
            if (LZS::decompress(packed, LZS::WHOLE_FILE) != input || plainLzsDecode(packed) != input) {
                std::fprintf(stderr, "a decoder does not give the input back\n");
                return false;
            }
        }
    }
    return true;
}

// How far back the references of a data set reach: the share with a period of 2 to 7 bytes (the
// copies that overlap what they write) and the share closer than 18 bytes.
void printReferences(const char *name, DataSet set)
{
    qint64 references = 0, period2to7 = 0, closer18 = 0, literals = 0;
    for (const QByteArray &packed : packedInput(set)) {
        const uchar *in = reinterpret_cast<const uchar *>(packed.constData());
        const qint64 n = packed.size();
        // Nothing is decoded here; out only counts the bytes a decoder would have written, which
        // is enough to work out distances.
        qint64 i = 0, out = 0;
        while (i < n) {
            uint ctrl = in[i++];
            // A control byte holds eight flags, lowest bit first: 1 for a literal byte, 0 for a
            // two-byte reference. The input may end in the middle of a group.
            for (int b = 0; b < 8 && i < n; ++b, ctrl >>= 1) {
                if (ctrl & 1) {
                    ++i;
                    ++out;
                    ++literals;
                    continue;
                }
                // A lone last byte cannot form a reference; moving i to the end stops the outer
                // loop as well.
                if (i + 1 >= n) {
                    i = n;
                    break;
                }
                // The position has 12 bits, its top four in the high nibble of the second byte;
                // the low nibble gives a length of 3 to 18. Bytes EE F0 mean position 0xFEE, or
                // 4078, and length 3.
                const uint src = in[i] | ((in[i + 1] & 0xF0) << 4);
                const int length = (in[i + 1] & 0x0F) + 3;
                i += 2;
                // Positions are slots of a 4096-byte ring whose first write goes to slot 4078. The
                // mask undoes the unsigned wrap: after 5 bytes out, a reference to slot 4078 has
                // distance 5.
                uint d = (uint(4078 + out) - src) & 4095;
                // The slot about to be written still holds the byte from a full turn ago, hence
                // 4096 and not 0.
                if (d == 0)
                    d = 4096;
                ++references;
                period2to7 += d >= 2 && d <= 7;
                // A length never exceeds 18, so a copy can overlap its own output only below that
                // distance. Distance 1 counts here but not in the 2 to 7 share.
                closer18 += d < 18;
                out += length;
            }
        }
    }
    std::printf("%s: %lld bytes in %d file(s), %lld references (%.1f %% of a period of 2 to 7 bytes, %.1f %% closer "
                "than 18 bytes), %lld literals\n",
                name, static_cast<long long>(plainSize(set)), int(plainInput(set).size()),
                static_cast<long long>(references), references ? 100.0 * period2to7 / references : 0.0,
                references ? 100.0 * closer18 / references : 0.0, static_cast<long long>(literals));
}

void BM_Decode(benchmark::State &state, DataSet set)
{
    for (auto _ : state)
        for (const QByteArray &packed : packedInput(set))
            benchmark::DoNotOptimize(LZS::decompress(packed, LZS::WHOLE_FILE).constData());
    state.SetBytesProcessed(state.iterations() * plainSize(set));
}

void BM_DecodePlain(benchmark::State &state, DataSet set)
{
    for (auto _ : state) {
        for (const QByteArray &packed : packedInput(set)) {
            QByteArray out = plainLzsDecode(packed);
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * plainSize(set));
}

void BM_Encode(benchmark::State &state, DataSet set)
{
    for (auto _ : state) {
        for (const QByteArray &plain : plainInput(set)) {
            QByteArray out = LZS::compress(plain);
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * plainSize(set));
}

void BM_EncodePlain(benchmark::State &state, DataSet set)
{
    // Constructed once outside the loop, so its setup is not timed.
    PlainLzsEncoder encoder;
    for (auto _ : state) {
        for (const QByteArray &plain : plainInput(set)) {
            QByteArray out = encoder.encode(plain);
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * plainSize(set));
}

} // namespace

// The second argument becomes the name's suffix, as in BM_Decode/field. main rebuilds these names
// to find the times, so both places must agree.
BENCHMARK_CAPTURE(BM_Decode, field, Field)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_DecodePlain, field, Field)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_Decode, synthetic, Synthetic)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_DecodePlain, synthetic, Synthetic)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_Decode, random, Random)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_DecodePlain, random, Random)->Unit(benchmark::kMicrosecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_Encode, field, Field)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_EncodePlain, field, Field)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_Encode, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_EncodePlain, synthetic, Synthetic)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_Encode, random, Random)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);
BENCHMARK_CAPTURE(BM_EncodePlain, random, Random)->Unit(benchmark::kMillisecond)->Apply(Ratios::repeat);

int main(int argc, char **argv)
{
    if (!Ratios::initialize(argc, argv))
        return 1;
    if (!checkInputs())
        return 1;
    printReferences("field", Field);
    printReferences("synthetic", Synthetic);
    printReferences("random", Random);
    Ratios::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *kind : {"Decode", "Encode"}) {
        for (const char *data : {"field", "synthetic", "random"}) {
            const std::string fast = std::string("BM_") + kind + "/" + data;
            const std::string plain = std::string("BM_") + kind + "Plain/" + data;
            // The plain time is divided by the fast one, so 2.00x means half the time. A ratio of
            // 0 prints nothing.
            if (const double r = reporter.ratio(plain, fast))
                std::printf("%s %s: %.2fx the plain version's speed\n", kind, data, r);
        }
    }
    benchmark::Shutdown();
    return 0;
}

// Writes the seed corpus of every fuzz target with the tests' fixture builders:
//   make_fuzz_seeds <corpus folder>
// makes <corpus folder>/<target>/<seed>. The seeds are small, well-formed files of each kind, with
// the prefix bytes each target reads first; the fuzzer derives the damaged ones. The files named
// "regress-..." that are not made here are inputs the fuzzer found, kept as they were.
#include "codec/LZS.h"
#include "support/DiscImageBuilder.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModelBuilder.h"
#include "support/PcBackgroundBuilder.h"
#include "support/PsBackgroundBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace FieldFileBuilder;

namespace {

// Builds the seeds in memory and writes them through seed(), which puts them below root and counts
// them in written. Small helpers make byte strings, section1() lays them out as a script section,
// and pcContainer() and datContainer() join sections into whole field files that several targets
// share behind their own prefix bytes. One function per group of targets names the seeds, and
// main() must set root before it calls the first of them.
QString root;
int written = 0;

// An existing seed of the same name is replaced. A folder that cannot be made shows up as a failed
// open, and a failed open or a short write ends the program with status 1, so a run that reaches
// its end has written the full set.
void seed(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
    ++written;
}

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

// Western codes of printable ASCII text.
QByteArray ascii(const char *text)
{
    // The game's codes lie 0x20 below ASCII: 'H' (0x48) becomes 0x28 and a space becomes 0.
    // Characters below the space would wrap round, so control codes are added with hex() instead.
    QByteArray out;
    for (const char *c = text; *c; ++c)
        out.append(char(*c - 0x20));
    return out;
}

// A script and text section as the game lays it out: each entity's 32 slots (an empty slot repeats
// the pointer before it), the texts each closed by 0xFF, then the sound and tutorial blocks.
QByteArray section1(const QList<QPair<QByteArray, QList<QByteArray>>> &entities, const QList<QByteArray> &texts,
                    const QList<QByteArray> &blocks = {})
{
    // The scripts start after the 32-byte header, 72 bytes per entity (8 of name, 32 pointers of
    // 2) and 4 per block: 32 + 216 + 12 = 260 for three entities and three blocks.
    const int e = int(entities.size());
    const int scriptStart = 32 + 72 * e + 4 * int(blocks.size());
    QByteArray pointers, scripts;
    int p = scriptStart;
    int models = 0;
    for (const auto &entity : entities) {
        for (int slot = 0; slot < 32; ++slot) {
            // Slots past the end of the entity's list count as empty. Since p lives outside both
            // loops, an entity whose first slot is empty points at the last script of the entity
            // before it, or at scriptStart if there is none yet.
            const QByteArray bytes = slot < entity.second.size() ? entity.second.at(slot) : QByteArray();
            if (!bytes.isEmpty())
                p = scriptStart + int(scripts.size());
            pointers += le16(quint16(p));
            scripts += bytes;
        }
        // An entity counts as a model when its first script starts with opcode 0xA0, the one
        // pcOp() writes. The sum goes into the header's fourth byte.
        models += !entity.second.isEmpty() && entity.second.first().startsWith('\xA0');
    }
    const int textPos = scriptStart + int(scripts.size());
    QByteArray offsets, textBytes;
    for (const QByteArray &text : texts) {
        // Offsets count from the start of the text area, past the count and the table. With three
        // texts the first is at 8, and "Hello" with its end mark takes 6 bytes, so the second is
        // at 14. The offset must be taken before the text is added.
        offsets += le16(quint16(2 + 2 * texts.size() + textBytes.size()));
        textBytes += text + '\xFF';
    }
    const QByteArray textArea = le16(quint16(texts.size())) + offsets + textBytes;
    QByteArray toc, blockBytes;
    for (const QByteArray &block : blocks) {
        // Block positions are u32 values counted from the start of the section, and the blocks
        // follow the text area directly.
        toc += le32(quint32(textPos + textArea.size() + blockBytes.size()));
        blockBytes += block;
    }
    QByteArray names;
    // The name is padded or cut to exactly 8 bytes, the size that scriptStart reckons with.
    for (const auto &entity : entities)
        names += entity.first.leftJustified(8, '\0', true);
    // The fields up to the second 8-byte name make up the 32-byte header. The order of names,
    // block table and pointers is fixed: sharedTextsSection1() finds the block table at 32 + 8 per
    // entity.
    return hex("0205") + byte(e) + byte(models) + le16(quint16(textPos)) + le16(quint16(blocks.size())) + le16(512) +
           QByteArray(6, '\0') + QByteArray("author\0\0", 8) + QByteArray("testfld\0", 8) + names + toc + pointers +
           scripts + textArea + blockBytes;
}

const QByteArray Ret = hex("00");
QByteArray message(int text)
{
    return hex("4000") + byte(text);
}
QByteArray pcOp(int character)
{
    return hex("A0") + byte(character);
}

const QByteArray Sound = QByteArray("AKAO") +
                         hex("0100"
                             "2000"
                             "0102030405060708"
                             "090a0b0c"
                             "0600") +
                         "data";
QByteArray tutorial(const char *text)
{
    // The result is 17 bytes longer than the text. The first 8 bytes and the two single codes come
    // before it, so left(12) of tutorial("A") ends just after the 0xE7 that follows the letter.
    return hex("00"
               "1000") +
           hex("12"
               "0a00"
               "1400") +
           hex("09") + hex("10") + ascii(text) + hex("e7") + ascii("next") + hex("ff") + hex("11");
}

QByteArray sampleSection1(bool withBlocks)
{
    // The third slot of "cloud" is empty between two filled ones, so it repeats the second slot's
    // pointer. "cloud" is also the one entity counted as a model, and the second text is empty,
    // consisting of its end mark alone.
    return section1({{"director", {Ret + message(0) + Ret, message(1) + Ret}},
                     {"cloud", {pcOp(0) + Ret + Ret, message(2) + Ret, QByteArray(), hex("110300000000") + Ret}},
                     {"door", {Ret, hex("1400000000020000") + Ret}}},
                    {ascii("Hello"), QByteArray(), hex("ea") + ascii(" is here") + hex("e8") + ascii("end")},
                    withBlocks ? QList<QByteArray>{tutorial("Push"), Sound, tutorial("Go")} : QList<QByteArray>{});
}

// The sample entities with texts that share their bytes: two at one offset, one the tail of another,
// then one on its own, and a last one without an end mark, read on into the first block.
QByteArray sharedTextsSection1()
{
    // The second message names text 4, the last of the five, which has no end mark.
    const QList<QPair<QByteArray, QList<QByteArray>>> entities{{"director", {Ret + message(0) + Ret}},
                                                               {"cloud", {message(4) + Ret}}};
    const QList<QByteArray> blocks{tutorial("Push"), Sound};
    // The count and five offsets take 12 bytes, so "Hello" starts at 12, named twice. Offset 13 is
    // its tail "ello", 18 is "Bye" and 22 is "end".
    const QByteArray area = le16(5) + le16(12) + le16(12) + le16(13) + le16(18) + le16(22) + ascii("Hello") +
                            hex("ff") + ascii("Bye") + hex("ff") + ascii("end");
    QByteArray s = section1(entities, {}, blocks);
    const int textPos = u16(s, 4);
    const int toc = 32 + 8 * int(entities.size());
    // Called without texts, section1() leaves a text area of 2 bytes, its count of zero. The area
    // put in its place is 25 bytes long, so each block moves by 23 and its table entry must move
    // with it.
    for (int k = 0; k < blocks.size(); ++k)
        setU32(s, toc + 4 * k, u32(s, toc + 4 * k) + quint32(area.size() - 2));
    return s.left(textPos) + area + s.mid(textPos + 2);
}

// One entity and two texts, the last one empty at the end of the area, without an end mark: the game
// reads it on into the section after the scripts. The text inserted before it is empty too.
QByteArray openEndSection1()
{
    // The table ends at 6, and "Hello" with its end mark fills 6 to 11. The second offset, 12, is
    // therefore the very end of the area. There are no blocks, so no table entry needs moving.
    const QByteArray area = le16(2) + le16(6) + le16(12) + ascii("Hello") + hex("ff");
    QByteArray s = section1({{"director", {Ret + message(0) + Ret}}}, {});
    const int textPos = u16(s, 4);
    return s.left(textPos) + area + s.mid(textPos + 2);
}

// Gives n bytes counting up from the start value, which makes a misplaced byte easy to tell.
// Values past 255 wrap round.
QByteArray counted(int n, int from = 1)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(from + i);
    return b;
}

// All triangles come first, 24 bytes apiece, then all access records of 6 bytes, so the size is 4
// + 30 per triangle, as fuzz_WalkmeshData checks: 64 bytes for two.
QByteArray walkmesh(int triangles)
{
    QByteArray w = le32(quint32(triangles));
    for (int t = 0; t < triangles; ++t)
        w += counted(24, t * 24);
    for (int t = 0; t < triangles; ++t)
        w += hex("010002000300");
    return w;
}

QByteArray info(int size)
{
    // The name and its terminator fill the first 9 bytes; the rest is a pattern from the position
    // modulo 7. The size must exceed 75, since the gateway's field number is written at 74 and 75.
    QByteArray m("md1stin\0\0", 9);
    m += char(2);
    while (m.size() < size)
        m += char(m.size() % 7);
    // Gateway 0 leads to field 12.
    m[56 + 18] = 12;
    // The high byte must be cleared: the pattern puts 75 % 7 = 5 there, which would make the field
    // number 5 * 256 + 12 = 1292.
    m[56 + 19] = 0;
    return m;
}

QByteArray modelList()
{
    // Both stored names begin with the 7 letters "testfld", which is why the seeds for this list
    // use a prefix length of 7. The lengths differ, 12 and 11, so the two records differ in size
    // too.
    QByteArray m = le16(0) + le16(2) + le16(512);
    const QList<QByteArray> models = {"testfldcloud", "testfldtifa"};
    for (const QByteArray &stored : models) {
        m += le16(quint16(stored.size())) + stored + le16(7) + QByteArray("AAAA\0\0\0\0", 8) + QByteArray("512\0", 4);
        m += le16(2) + counted(30, 100);
        m += le16(8) + QByteArray("ABCD.ACA") + le16(1) + le16(8) + QByteArray("ABCE.ACA") + le16(1);
    }
    return m;
}

// A model list whose stored bytes a rebuild would not give back: a first value of 7, bytes after an
// HRC name's NUL, a scale of "-1", animation trailers other than 1.
QByteArray oddModelList()
{
    // The second model is an ordinary one without animations. It gives the swap a partner and
    // leaves a model behind when the odd one is removed.
    QByteArray m = le16(7) + le16(2) + le16(512);
    m += le16(10) + QByteArray("testfldodd") + le16(3) + QByteArray("ODD\0junk", 8) + QByteArray("-1\0\0", 4);
    m += le16(2) + counted(30, 100);
    m += le16(5) + QByteArray("A.ACA") + le16(0x5555) + le16(5) + QByteArray("B.ACA") + le16(0x5555);
    m += le16(12) + QByteArray("testfldcloud") + le16(7) + QByteArray("AAAA\0\0\0\0", 8) + QByteArray("512\0", 4);
    m += le16(0) + counted(30, 50);
    return m;
}

QByteArray pcContainer(bool withBlocks)
{
    // The position in this list is the section number that the targets ask for, counted from 1: 2
    // is the camera, 3 the model list, 5 the walkmesh and 8 the location information.
    return pc({sampleSection1(withBlocks), counted(40), modelList(), QByteArray(64, '\x04'), walkmesh(2),
               QByteArray(16, '\x06'), counted(48, 7), info(740), QByteArray(32, '\x09')});
}

QByteArray datContainer(bool withBlocks, int infoSize = 700)
{
    // A DAT file orders its sections differently: 2 is the walkmesh, 4 the camera and 5 the
    // location information, whose size the caller may choose.
    return dat({sampleSection1(withBlocks), walkmesh(2), QByteArray(64, '\x05'), counted(38), info(infoSize),
                counted(48, 3), QByteArray(40, '\x07')});
}

QByteArray compressedStored(const QByteArray &container)
{
    // The u32 ahead of the data is the compressed size, not the size of the container.
    const QByteArray lzs = LZS::compress(container);
    return le32(quint32(lzs.size())) + lzs;
}

QByteArray tutorialFile(const QList<quint16> &offsets, const QByteArray &body)
{
    QByteArray out;
    for (quint16 o : offsets)
        out += le16(o);
    // The table has nine u16 slots, and those not given are filled with 0xFFFF for an absent
    // entry. Offsets count from the start of the file, so the first entry lies at 18.
    while (out.size() < 18)
        out += le16(0xFFFF);
    return out + body;
}

void lzsSeeds()
{
    const QByteArray container = pcContainer(true);
    seed("fuzz_LZS", "field-limit-14", le16(14) + LZS::compress(container));
    seed("fuzz_LZS", "field-whole", le16(0xFFFF) + LZS::compress(container));
    // The target expects bare LZS data after its limit, so the four bytes that stored() puts ahead
    // are cut off.
    seed("fuzz_LZS", "literals", le16(100) + stored(ascii("plain literal bytes only")).mid(4));
    // The limit of 2000 equals the decoded size, 1500 + 200 + 300, so the limited and the complete
    // decoding should end together.
    seed("fuzz_LZS", "runs", le16(2000) + LZS::compress(QByteArray(1500, 'a') + counted(200) + QByteArray(300, 'b')));
    seed("fuzz_LZS", "empty", le16(10));
}

void fieldSeeds()
{
    // The loop variable hides the builder function dat(), which is why the calls below name its
    // namespace in full.
    for (bool dat : {false, true}) {
        const char *target = dat ? "fuzz_FieldDat" : "fuzz_FieldPC";
        const QByteArray plain = dat ? datContainer(false) : pcContainer(false);
        const QByteArray blocks = dat ? datContainer(true) : pcContainer(true);
        seed(target, "container", byte(0) + plain);
        seed(target, "container-blocks-modified", byte(4) + blocks);
        seed(target, "stored-compressed", byte(1) + compressedStored(blocks));
        seed(target, "import-stored", byte(2 | 4) + blocks);
        seed(target, "import-container", byte(2 | 8) + plain);
        seed(target, "empty-section",
             byte(0) + (dat ? FieldFileBuilder::dat({section1({}, {})}) : FieldFileBuilder::pc({section1({}, {})})));
        // Texts that share their bytes, laid out anew after an edit, with and without the blocks rebuilt.
        const QByteArray shared = dat ? FieldFileBuilder::dat({sharedTextsSection1(), walkmesh(2)})
                                      : FieldFileBuilder::pc({sharedTextsSection1(), counted(40)});
        seed(target, "texts-shared-edited", byte(16) + shared);
        seed(target, "texts-shared-edited-blocks-modified", byte(16 | 4) + shared);
        // A last text read on past the script section, and a text inserted before it.
        const QByteArray openEnd = dat ? FieldFileBuilder::dat({openEndSection1(), walkmesh(2)})
                                       : FieldFileBuilder::pc({openEndSection1(), counted(40)});
        // The second section gives the last text bytes to run on into, as its offset is the end of
        // the script section.
        seed(target, "texts-open-end-edited", byte(16) + openEnd);
        seed(target, "texts-open-end-edited-sections-modified", byte(16 | 4) + openEnd);
    }
}

void sectionSeeds()
{
    const QByteArray pcFile = pcContainer(true), datFile = datContainer(true);
    // The 300-byte section, against 700 in the usual DAT seed, is a second size that differs from
    // the full PC one.
    const QByteArray shortInfo = datContainer(false, 300);
    for (const char *target : {"fuzz_EncounterData", "fuzz_MiscInfoData", "fuzz_TutData"}) {
        seed(target, "pc", pcFile);
        seed(target, "dat", datFile);
    }
    seed("fuzz_MiscInfoData", "dat-short", shortInfo);
    seed("fuzz_TutData", "pc-no-blocks", pcContainer(false));
    // Found by the fuzzer: an entry read as empty between two others saved at the next one's offset.
    QByteArray emptyBetween(32, '\0');
    // The header names three blocks and no entities, so the table follows at 32 and the data
    // starts at 44. The entries are "x" at 44, one far past the end, and "z" at 45.
    setU16(emptyBetween, 6, 3);
    emptyBetween += le32(44) + le32(0x7FFFFFFF) + le32(45) + "xz";
    seed("fuzz_TutData", "regress-empty-entry-between", pc({emptyBetween, "camera"}));
    // Bit 0 of the first byte asks the target to open the camera as well as the walkmesh.
    seed("fuzz_WalkmeshData", "pc-camera", byte(1) + pcFile);
    seed("fuzz_WalkmeshData", "dat-camera", byte(1) + datFile);
    seed("fuzz_WalkmeshData", "pc-walkmesh-only", byte(0) + pcFile);
    seed("fuzz_ModelLoaderData", "pc-testfld", byte(7) + pcFile);
    seed("fuzz_ModelLoaderData", "pc-no-prefix", byte(0) + pcFile);
    // The same file with odd stored bytes, under each edit: a value changed, models swapped, one
    // removed, an animation added.
    const QByteArray oddFile = pc({sampleSection1(false), counted(40), oddModelList(), QByteArray(64, '\x04')});
    const char *edits[] = {"value", "swap", "remove", "animation"};
    // The target splits the byte into a prefix length and an edit: 27 gives 27 % 10 = 7 letters
    // and edit 2, the swap. All four values are below 50, so the edits start at model 0, the odd
    // one.
    for (int e = 1; e <= 4; ++e)
        seed("fuzz_ModelLoaderData", (QByteArray("pc-odd-") + edits[e - 1]).constData(), byte(7 + 10 * e) + oddFile);

    // The first tutorial is cut to 12 bytes, so the second starts at 18 + 12 = 30.
    seed("fuzz_TutFile", "two-tutorials", tutorialFile({18, 30}, tutorial("A").left(12) + tutorial("Bee")));
    // Padding the tutorial to 22 bytes puts the sound at 18 + 22 = 40, with an absent slot on
    // either side of the tutorial.
    seed("fuzz_TutFile", "absent-slot",
         tutorialFile({0xFFFF, 18, 0xFFFF, 40}, tutorial("Go").leftJustified(22, '\x11') + Sound));
    seed("fuzz_TutFile", "buttons", tutorialFile({18}, hex("02030405060708090a0b0c0d0e0f") + hex("ff11")));
}

void textSeeds()
{
    seed("fuzz_FF7Text", "western",
         ascii("Hello, world!") + hex("e7") + ascii("Two lines") + hex("e8") + ascii("page"));
    // fromHex skips the spaces, so they serve to set the codes apart and add no bytes.
    seed("fuzz_FF7Text", "names-and-colours",
         hex("ea eb ec ed ee ef f0 f1 f2 f3 f4 f5") + hex("fe d4") + ascii("red") + hex("fe dc"));
    seed("fuzz_FF7Text", "japanese", hex("00 01 02 10 fa 00 fb 10 fc 20 fd 30 fe 40"));
    seed("fuzz_FF7Text", "typed", QByteArray("{CLOUD} says:\n{NEW PAGE}\n\"Hi\" {x41}{RED}é€"));
    seed("fuzz_FF7Text", "memory", hex("f9 02 03") + hex("fe dd 00 01") + hex("fe e2 01 02 03 04") + hex("fe e9"));
}

void dataSeeds()
{
    // The target takes the list as valid if its size is exactly 2 + 32 per name, 98 bytes here, so
    // each name must fill its 32 bytes.
    QByteArray maplist = le16(3);
    for (const char *name : {"md1stin", "md1_1", "md1_2"})
        maplist += QByteArray(name).leftJustified(32, '\0');
    seed("fuzz_Maplist", "three", maplist);
    seed("fuzz_Maplist", "empty", le16(0));

    // A name section: the offset table, then the names each closed by 0xFF.
    QByteArray names = le16(6) + le16(13) + le16(19);
    // The table's 6 bytes come first. "Potion" with its end mark takes 7, so "Ether" is at 13, and
    // its 6 bytes put "Elixir" at 19.
    names += ascii("Potion") + hex("ff") + ascii("Ether") + hex("ff") + ascii("Elixir") + hex("ff");
    seed("fuzz_Kernel2", "name-section", byte(1) + names);
    QByteArray chain;
    for (int section = 0; section <= 14; ++section) {
        // Sections from 10 on hold the names; the earlier ones are fillers of 1 to 3 bytes that a
        // reader must step over by their lengths.
        const QByteArray content = section >= 10 ? names : counted(section % 3 + 1);
        chain += le32(quint32(content.size())) + content;
    }
    // Mode 0 leaves it to the target to wrap the chain as literals, while mode 2 passes the bytes
    // on as the file itself, so the next seed has to be compressed here.
    seed("fuzz_Kernel2", "sections", byte(0) + chain);
    seed("fuzz_Kernel2", "file", byte(2) + compressedStored(chain));

    LgpBuilder lgp;
    lgp.addEntry("aaaa.hrc", "skeleton");
    lgp.addEntry("abcd.a", le32(1) + le32(2) + le32(20) + QByteArray(8, '\0'));
    lgp.addEntry("ABCE.A", le32(1) + le32(1) + le32(7));
    // Entries are counted from 0, so the alias stands for "abcd.a".
    lgp.addAlias("alias.a", 1);
    const QByteArray charLgp = lgp.build();
    seed("fuzz_CharLgp", "char", charLgp);
    seed("fuzz_LgpToc", "char", charLgp);
    LgpBuilder odd;
    odd.addEntry("one", "1");
    odd.addRawRecord("far", 0x7FFFFFFF);
    // The stored count of five is more than the two records added, and the second of those points
    // far past the end of the archive.
    odd.setStoredCount(5);
    seed("fuzz_LgpToc", "short-table", odd.build());
    seed("fuzz_CharLgp", "short-table", odd.build());
}

void archiveSeeds()
{
    LgpBuilder lgp;
    lgp.addEntry("md1stin", compressedStored(pcContainer(true)));
    lgp.addEntry("md1_1", compressedStored(pcContainer(false)));
    lgp.addEntry("md1.tut", tutorialFile({18, 30}, tutorial("A").left(12) + tutorial("Bee")));
    QByteArray maplist = le16(2);
    for (const char *name : {"md1stin", "md1_1"})
        maplist += QByteArray(name).leftJustified(32, '\0');
    lgp.addEntry("maplist", maplist);
    seed("fuzz_FieldArchiveLgp", "fields-tutorial-maplist", lgp.build());
    LgpBuilder alias;
    alias.addEntry("md1stin", compressedStored(pcContainer(false)));
    alias.addAlias("md1_2", 0);
    // The size field promises 100 compressed bytes, but five follow.
    alias.addEntry("broken", le32(100) + "short");
    seed("fuzz_FieldArchiveLgp", "alias-and-damage", alias.build());

    // Folder files: a name byte (bit 3: stored as literals), a u16 length, the bytes.
    const auto file = [](int name, const QByteArray &bytes) {
        // The length is a u16, so the files passed in must stay below 65536 bytes to be described
        // whole.
        return byte(name) + le16(quint16(bytes.size())) + bytes;
    };
    PsBackgroundBuilder psb;
    psb.addPalette({0x0000, 0x001F});
    psb.setBlock(0, 128, 8, 8);
    const QByteArray dat = datContainer(true);
    const QByteArray folder = file(0, compressedStored(dat)) + file(8 | 1, datContainer(false)) +
                              file(8 | 3, psb.mim()) + file(8 | 4, QByteArray("bsx")) + file(7, "read me");
    seed("fuzz_FieldArchiveDir", "folder", byte(0) + folder);
    seed("fuzz_FieldArchiveDir", "single-dat", byte(1) + file(8 | 2, dat) + file(8 | 5, psb.mim()));
}

void discSeeds()
{
    using B = DiscImageBuilder;
    constexpr quint32 Root = 18, Field = 19, System = 20, Dat = 21;
    const QByteArray systemCnf = "BOOT = cdrom:\\SCUS_941.63;1\r\n";
    const QByteArray field = compressedStored(datContainer(true));
    B b;
    // In ISO 9660 the root directory is its own parent, so both of its first records name the same
    // sector.
    b.writeSector(Root, B::directory({B::selfRecord(Root, 2048), B::parentRecord(Root, 2048),
                                      B::record("FIELD", Field, 2048, 0x02),
                                      B::record("SYSTEM.CNF;1", System, systemCnf.size(), 0)}));
    b.writeSector(Field, B::directory({B::selfRecord(Field, 2048), B::parentRecord(Root, 2048),
                                       B::record("MD1STIN.DAT;1", Dat, quint32(field.size()), 0),
                                       B::record("EMPTY.DAT;1", Dat, 0, 0)}));
    b.writeSector(System, systemCnf);
    b.writeSector(Dat, field);
    b.ensureSectors(23);
    b.setPrimaryDescriptor(Root, 2048);
    // The first 16 sectors, which precede the volume descriptors, are left out to keep the seed
    // small.
    seed("fuzz_DiscImage", "volume", byte(0) + b.iso().mid(16 * 2048));
    seed("fuzz_DiscImage", "raw-image", byte(1) + b.raw());
}

void backgroundSeeds()
{
    PcBackgroundBuilder pcb;
    pcb.addPalette({0x7C1F, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x4210});
    pcb.addTexture(0, 1);
    pcb.fillRect8(0, 0, 0, 32, 32, 1);
    PcBackgroundBuilder::Tile t;
    t.x = 0;
    pcb.addTile(1, t);
    // The same tile is changed and added again, so earlier settings carry over: the tiles of
    // layers 3 and 4 keep this x, param, state and blend, and differ from layer 2 in z alone.
    t.x = 16;
    t.param = 1;
    t.state = 1;
    t.blend = 1;
    pcb.addTile(2, t);
    t.z = 50;
    pcb.addTile(3, t);
    pcb.addTile(4, t);
    // The u16 after the mode byte is the length of the MIM data that comes ahead of the field. A
    // PC field has none, so it is 0.
    seed("fuzz_Background", "pc-field", byte(2) + le16(0) + pcb.build());

    PsBackgroundBuilder psb;
    psb.addPalette({0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF});
    psb.setBlock(0, 128, 16, 16);
    psb.fillBlock(0, 1);
    psb.addPageWord(PsBackgroundBuilder::pageWord(2, 0, 0, 1));
    PsBackgroundBuilder::Tile p;
    psb.addLayer1(p);
    p.x = 16;
    p.paramByte = 0x81;
    p.state = 1;
    p.pageWord = PsBackgroundBuilder::pageWord(2, 0, 1, 1);
    psb.addLayer2(p);
    p.z = 10;
    psb.addLayer34(p);
    const QByteArray mim = psb.mim();
    seed("fuzz_Background", "ps-field", byte(1) + le16(quint16(mim.size())) + mim + psb.dat());
}

void scriptSeeds()
{
    // The Script target cuts these four bytes off before it reads the script; the last one, 4,
    // picks the kinds of edit.
    const QByteArray control = hex("01020304");
    seed("fuzz_Script", "messages", control + Ret + message(0) + message(1) + Ret);
    seed("fuzz_Script", "jumps",
         control + hex("1400000000020000") + hex("110300000000") + hex("10 05") + Ret + hex("5F5F") + Ret);
    // This seed brings its own control bytes. The last one, 3, shifts to 3, 1, 0, 0, so it
    // replaces an opcode, deletes one and then inserts twice.
    seed("fuzz_Script", "special-kawai",
         hex("00ff1203") + hex("0FF8010200") + hex("28050001020000") + hex("09") + QByteArray(14, '\x01') + Ret);
}

} // namespace

// The model files of char.lgp, each as its reader meets it: the u32 size, then the data.
void modelSeeds()
{
    using namespace ModelBuilder;
    const auto sized = [](const QByteArray &data) { return le32(quint32(data.size())) + data; };
    seed("fuzz_Hrc", "three-bones",
         sized(hrc(
             {{"hip", "root", "1", {"AAAB"}}, {"chest", "hip", "2", {"AAAC", "AAAD"}}, {"head", "chest", "0.5", {}}})));
    seed("fuzz_Hrc", "crlf-comments",
         sized("# c\r\n:BONES 2\r\n\r\na\r\nroot\r\n1\r\n1 R\r\n#x\r\nb\r\na\r\n2\r\n0\r\n"));
    seed("fuzz_Rsd", "two-textures", sized(rsd("AAAC", {"direct", "PAL"})));
    seed("fuzz_Rsd", "no-texture", sized(rsd("AAAD", {})));
    Part textured = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, qRgb(255, 0, 0), 0);
    textured.skipBeforeGroups = 1;
    seed("fuzz_PFile", "textured-triangle", part(textured));
    seed("fuzz_PFile", "fan", part(fan(8, qRgb(1, 2, 3))));
    seed("fuzz_Anim", "three-bones-two-frames",
         byte(0x83) + sized(animation({{{10, 20, 30}, {1, 2, 3}, {0, 0, 0}}, {{4, 5, 6}, {7, 8, 9}, {1, 1, 1}}}, 3)));
    seed("fuzz_Anim", "still", byte(2) + sized(stillAnimation(5, 3)));
    seed("fuzz_Tex", "palette", sized(texPalette(2, 2, smallPalettePixels(), QByteArray::fromHex("00010203"))));
    seed("fuzz_Tex", "direct", sized(texDirect(2, 1, {0x001F, 0x7C00})));

    // A container: header, model header at 12, one model whose bone table is 48 bytes on, two bones, a part.
    QByteArray ps(12 + 16 + 48 + 8 + 32, '\0');
    // The file is 116 bytes long. The model record starts at 12 + 16 = 28, its bone table at 28 +
    // 48 = 76, and the two bones of 4 bytes end at 84, where the 32-byte part begins.
    setU32(ps, 0, quint32(ps.size()));
    setU32(ps, 4, 12);
    setU32(ps, 16, 1);
    setU32(ps, 28 + 4, 48);
    ps[28 + 23] = 2;
    ps[28 + 35] = 1;
    ps[84 + 24] = 8;
    seed("fuzz_ModelPS", "one-model", le16(0) + ps);

    LgpBuilder lgp;
    addSmallModel(lgp);
    seed("fuzz_FieldModel", "small-model", lgp.build());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Must come before the first seed function, as seed() builds its paths from root.
    root = QString::fromLocal8Bit(argv[1]);
    lzsSeeds();
    fieldSeeds();
    sectionSeeds();
    textSeeds();
    dataSeeds();
    archiveSeeds();
    discSeeds();
    backgroundSeeds();
    scriptSeeds();
    modelSeeds();
    std::printf("%d seeds written\n", written);
    return 0;
}

/*
 * Tests FieldModelData at two levels: its readers for single entries, and complete loads from an
 * archive written to disk. Reader tests wrap hand-built bytes in a Device, call one reader and
 * compare the fields it filled, usually from a table of rows. Load tests have the CharLgpFixture
 * write an archive, then call load() by entry name and check the model together with the index
 * held in Data. That index and the configured path outlive a model, so init() and cleanup() swap
 * the fixture around every test run. The last tests give loadPS() a container in memory and read
 * its result from the debug messages it prints.
 */
#include "data/Config.h"
#include "data/Data.h"
#include "model/FieldModelData.h"
#include "model/ModelLoaderData.h"
#include "support/CharLgpFixture.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"
#include "support/ModelBuilder.h"

#include <QBuffer>
#include <QTimer>
#include <QtTest>

using namespace ModelBuilder;
using FieldFileBuilder::le32;
using FieldFileBuilder::setU32;

namespace {

// An entry as the readers meet it: the u32 size, the data, then bytes of the next entry.
QByteArray entry(const QByteArray &data, const QByteArray &after = "NEXTENTRY")
{
    // The size counts only the data, so whatever is in after lies outside the entry. A reader that
    // ignores the size runs into those bytes and the comparison shows it.
    return le32(quint32(data.size())) + data + after;
}

// Holds the bytes and an open read-only device over them, positioned at 0, so a reader can be
// given the address of buffer. It must outlive the reader call.
struct Device
{
    explicit Device(const QByteArray &bytes)
    {
        // The data has to be set first: QBuffer ignores setData() once it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QBuffer buffer;
};

// A literal with its NUL bytes.
template<size_t N>
QByteArray raw(const char (&text)[N])
{
    // N counts the NUL the compiler adds at the end, hence N - 1. Building a QByteArray from the
    // bare pointer would stop at the first NUL inside the text.
    return QByteArray(text, N - 1);
}

// Global because a Qt message handler is a plain function and cannot carry state. loadPS() empties
// the list before each row.
QStringList debugLines;
QtMessageHandler previousHandler = nullptr;
// Keeps debug messages for comparison instead of printing them, and hands other types to the
// handler that was installed before, so warnings still reach the test log.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines.append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

// QMultiMap::values() returns the newest value first, so expected lists are written in reverse
// order of reading.
QList<QList<int>> listsOf(const QMultiMap<int, QList<int>> &map, int key)
{
    return map.values(key);
}

} // namespace

// QtTest runs the private slots in order. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init() and cleanup() around each run.
class tst_FieldModelData : public QObject
{
    Q_OBJECT
private:
    // Stands in for the user's configuration directory during the run and is deleted along with
    // the test object.
    QTemporaryDir m_config;
    QScopedPointer<CharLgpFixture> m_lgp;

    // Writes the small model's archive through the current fixture and returns what the fixture's
    // write() gives; loadSmallModel() takes an empty string as failure. The optional callback adds
    // entries before the archive is written.
    QString writeSmall(void (*extra)(LgpBuilder &) = nullptr)
    {
        LgpBuilder lgp;
        addSmallModel(lgp);
        if (extra)
            extra(lgp);
        return m_lgp->write(lgp);
    }

private slots:
    // Runs once, ahead of the tests, so that settings stored under the XDG configuration directory
    // go to the temporary one and not to the user's.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init() { m_lgp.reset(new CharLgpFixture); }
    // Destroys the fixture before init() builds the next one, so two never exist at once.
    void cleanup() { m_lgp.reset(); }

    void emptyModel()
    {
        FieldModelData model;
        QVERIFY(!model.isLoaded());
        QCOMPARE(model.animBoneCount, 0);
        QVERIFY(model.bones.isEmpty() && model.frames.isEmpty() && model.parts.isEmpty());
        // The second call shows that clearing an already empty model is harmless.
        model.clear();
        model.clear();
        QVERIFY(!model.isLoaded() && model.textures.isEmpty());
    }

    // ---- Skeleton ----

    void openHrc_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        // One parent index per bone that was read, -1 for none. Failing rows list the bones kept
        // from before the failure.
        QTest::addColumn<QList<int>>("parents");
        QTest::addColumn<QStringList>("resources"); // "bone:names" per rsdNames entry

        // Bone c has no resource, so it gets no entry in rsdNames and is missing from the expected
        // strings.
        const QList<Bone> three = {{"a", "root", "1", {"R1"}}, {"b", "a", "2", {"R2", "R3"}}, {"c", "b", "3", {}}};
        QTest::newRow("three bones") << hrc(three) << true << QList<int>{-1, 0, 1}
                                     << QStringList{"0:R1", "1:R2 R3"};
        QTest::newRow("CR LF") << hrc(three, "\r\n") << true << QList<int>{-1, 0, 1}
                               << QStringList{"0:R1", "1:R2 R3"};
        // Comment lines and blank lines are skipped wherever they stand, even between the fields
        // of one record, and the spaces around a name are trimmed.
        QTest::newRow("comments and blanks")
            << QByteArray("# x\n:BONES 1\n  # c\n\n a \n   \nroot\n#z\n1.5\n1 R\n") << true << QList<int>{-1}
            << QStringList{"0:R"};
        QTest::newRow("no count line") << QByteArray("a\nroot\n1\n0\n") << false << QList<int>{} << QStringList{};
        QTest::newRow("lower-case prefix") << QByteArray(":bones 1\na\nroot\n1\n0\n") << false << QList<int>{}
                                           << QStringList{};
        QTest::newRow("tab after prefix") << QByteArray(":BONES\t1\na\nroot\n1\n0\n") << false << QList<int>{}
                                          << QStringList{};
        QTest::newRow("count not a number") << QByteArray(":BONES x\na\nroot\n1\n0\n") << false << QList<int>{}
                                            << QStringList{};
        // At least one record is read whatever the count says: a count of 0 followed by a record
        // succeeds, while the next row, without one, fails.
        QTest::newRow("count 0 asks for one") << QByteArray(":BONES 0\na\nroot\n1\n0\n") << true << QList<int>{-1}
                                              << QStringList{};
        QTest::newRow("count 0, no record") << QByteArray(":BONES 0\n") << false << QList<int>{} << QStringList{};
        // Reading stops once the count is reached, so the third record is left alone and is no
        // error.
        QTest::newRow("count 2 of three") << hrc(three).replace(":BONES 3", ":BONES 2") << true << QList<int>{-1, 0}
                                          << QStringList{"0:R1", "1:R2 R3"};
        QTest::newRow("length not a number") << hrc({{"a", "root", "1", {}}, {"b", "a", "x", {}}}) << false
                                             << QList<int>{-1} << QStringList{};
        // The second bone is already stored when its resource line turns out to be missing. The
        // call fails, yet both bones remain.
        QTest::newRow("ends after the last length")
            << QByteArray(":BONES 2\na\nroot\n1\n1 R\nb\na\n2\n") << false << QList<int>{-1, 0} << QStringList{"0:R"};
        // A parent name that matches no bone is not an error; the bone just gets -1.
        QTest::newRow("case-sensitive parent") << hrc({{"Hip", "root", "1", {}}, {"b", "hip", "1", {}}}) << true
                                               << QList<int>{-1, -1} << QStringList{};
        QTest::newRow("later of two equal names")
            << hrc({{"a", "root", "1", {}}, {"a", "root", "1", {}}, {"c", "a", "1", {}}}) << true
            << QList<int>{-1, -1, 1} << QStringList{};
        // A bone's own name is already known when its parent is looked up, so the first bone finds
        // itself and gets parent 0. The word root has no special treatment once a bone bears it.
        QTest::newRow("bone named root") << hrc({{"root", "root", "1", {}}, {"b", "root", "1", {}}}) << true
                                         << QList<int>{0, 0} << QStringList{};
        // Only bones read so far can be found: b is still unknown while a is being read, so a gets
        // -1.
        QTest::newRow("parent read later") << hrc({{"a", "b", "1", {}}, {"b", "root", "1", {}}}) << true
                                           << QList<int>{-1, -1} << QStringList{};
        // Three names after a count of 2 store nothing. Runs of spaces separate names like a
        // single space, but a tab does not, so "1\tX" stores nothing either. None of this makes
        // the read fail.
        QTest::newRow("resource count mismatch")
            << QByteArray(":BONES 3\na\nroot\n1\n2 A B C\nb\na\n1\n3 A   B  C\nc\nb\n1\n1\tX\n") << true
            << QList<int>{-1, 0, 1} << QStringList{"1:A B C"};
        QTest::newRow("NUL ends a line") << raw(":BONES 1\na\0junk\nroot\n1\n1 R\0S\n") << true
                                         << QList<int>{-1} << QStringList{"0:R"};
        QTest::newRow("size 0") << QByteArray() << false << QList<int>{} << QStringList{};
    }
    void openHrc()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QList<int>, parents);
        QFETCH(QStringList, resources);
        // The bytes behind the entry form the start of another skeleton. Reading past the size
        // would add bone x, or turn a failing row into a success.
        Device device(entry(text, ":BONES 9\nx\nroot\n1\n0\n"));
        FieldModelData model;
        QCOMPARE(model.openHrc(&device.buffer), ok);
        QList<int> got;
        for (const ModelBone &bone : std::as_const(model.bones))
            got.append(bone.parent);
        // Compared even when openHrc() failed, since the bones kept after a failure are part of
        // what the rows describe.
        QCOMPARE(got, parents);
        QStringList res;
        for (auto it = model.rsdNames.cbegin(); it != model.rsdNames.cend(); ++it)
            res.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value().join(QLatin1Char(' '))));
        QCOMPARE(res, resources);
    }

    void hrcLengths()
    {
        Device device(entry(hrc({{"a", "root", "1.5", {}}, {"b", "a", "-0.25", {}}})));
        FieldModelData model;
        QVERIFY(model.openHrc(&device.buffer));
        QCOMPARE(model.bones.at(0).length, 1.5f);
        QCOMPARE(model.bones.at(1).length, -0.25f);
    }

    // A size that runs past the file stops at the file's end instead of reading on.
    void hrcPastFile()
    {
        // The size claims almost 4 GiB and the count five bones, but there is one record. The read
        // fails at the end of the data and keeps that one bone.
        QByteArray bytes = le32(0xFFFFFFF0) + QByteArray(":BONES 5\na\nroot\n1\n0\n");
        Device device(bytes);
        FieldModelData model;
        QVERIFY(!model.openHrc(&device.buffer));
        QCOMPARE(model.bones.size(), 1);
    }

    // ---- Resources ----

    void openRsd_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name"); // "<null>" for a null string
        QTest::addColumn<QList<int>>("indexes"); // -1 alone: no list stored
        QTest::addColumn<QStringList>("texNames");

        // Names come back in lower case without their extension, "Tx1" as "tx1", and each index
        // points into texNames.
        QTest::newRow("game layout") << rsd("Abcd", {"Tx1", "tx2"}) << "abcd" << QList<int>{0, 1}
                                     << QStringList{"tx1", "tx2"};
        // Only the part after the last dot is cut off.
        QTest::newRow("several dots") << QByteArray("PLY=Ab.Cd.EXT\n") << "ab.cd" << QList<int>{} << QStringList{};
        QTest::newRow("no dot") << QByteArray("PLY=AbCd\n") << "abcd" << QList<int>{} << QStringList{};
        // Both prefixes can name the part, and the first such line wins.
        QTest::newRow("GRP first") << QByteArray("GRP=First.G\nPLY=Second.P\n") << "first" << QList<int>{}
                                   << QStringList{};
        QTest::newRow("lower-case prefix") << QByteArray("ply=a.p\nntex=1\n") << "<null>" << QList<int>{}
                                           << QStringList{};
        // An empty name counts as found, so the later PLY line does not replace it.
        QTest::newRow("empty name") << QByteArray("PLY=.EXT\nPLY=b.p\n") << "" << QList<int>{} << QStringList{};
        // A count is looked for only after the part's name. This one comes too early, so the
        // texture list is stored empty.
        QTest::newRow("count before name") << QByteArray("NTEX=1\nPLY=a.p\nTEX[0]=x.t\n") << "a" << QList<int>{}
                                           << QStringList{};
        // A count of 0 does not end the search; the next NTEX line is still taken.
        QTest::newRow("NTEX=0 then NTEX=1") << QByteArray("PLY=a.p\nNTEX=0\nNTEX=1\nTEX[0]=Abc.EXT\n") << "a"
                                            << QList<int>{0} << QStringList{"abc"};
        // Texture lines must follow the count in order from 0. Otherwise the resource is refused:
        // null name and no list stored.
        QTest::newRow("out of order") << QByteArray("PLY=a.p\nNTEX=2\nTEX[1]=x.t\nTEX[0]=y.t\n") << "<null>"
                                      << QList<int>{-1} << QStringList{};
        // Unlike in the skeleton, a blank line is not skipped here; it stands where TEX[0] is
        // expected.
        QTest::newRow("blank between") << QByteArray("PLY=a.p\nNTEX=1\n\nTEX[0]=y.t\n") << "<null>"
                                       << QList<int>{-1} << QStringList{};
        // The index is compared as text, so "01" is not 1. The refusal does not undo the names
        // already added: x stays in texNames although no list refers to it.
        QTest::newRow("leading zero") << QByteArray("PLY=a.p\nNTEX=2\nTEX[0]=x.t\nTEX[01]=y.t\n") << "<null>"
                                      << QList<int>{-1} << QStringList{"x"};
        QTest::newRow("bad count") << QByteArray("PLY=a.p\nNTEX=x\n") << "<null>" << QList<int>{-1}
                                   << QStringList{};
        // Both names reduce to "sk", so they share one entry in texNames and the list holds index
        // 0 twice.
        QTest::newRow("same texture twice") << QByteArray("PLY=a.p\nNTEX=2\nTEX[0]=Sk.TIM\nTEX[1]=SK.tex\n") << "a"
                                            << QList<int>{0, 0} << QStringList{"sk"};
        // Running out of lines is no error, unlike a wrong line: the textures read so far are
        // kept. The last line needs no line break.
        QTest::newRow("entry ends early") << QByteArray("PLY=a.p\nNTEX=3\nTEX[0]=x.t") << "a" << QList<int>{0}
                                          << QStringList{"x"};
        QTest::newRow("later lines ignored") << QByteArray("PLY=a.p\nNTEX=1\nTEX[0]=x.t\nNTEX=1\nTEX[0]=y.t\n")
                                             << "a" << QList<int>{0} << QStringList{"x"};
        QTest::newRow("NUL ends a line") << raw("PLY=ab\0cd.p\n") << "ab" << QList<int>{} << QStringList{};
        QTest::newRow("blank kept after =") << QByteArray("PLY= a.p\nNTEX=1\nTEX[0]= t.x\n") << " a" << QList<int>{0}
                                            << QStringList{" t"};
        QTest::newRow("no part line") << QByteArray("NTEX=1\n") << "<null>" << QList<int>{} << QStringList{};
        // The count is the largest 32-bit value but only one line follows. The end of the entry
        // ends the loop, and nothing may be reserved in advance from the count.
        QTest::newRow("huge count, few lines") << QByteArray("PLY=a.p\nNTEX=4294967295\nTEX[0]=x.t\n") << "a"
                                               << QList<int>{0} << QStringList{"x"};
    }
    void openRsd()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QList<int>, indexes);
        QFETCH(QStringList, texNames);
        Device device(entry(text, "\nPLY=next.p\n"));
        FieldModelData model;
        // The 4 is an arbitrary bone number; it is the key under which the texture list must be
        // stored.
        const QString got = model.openRsd(&device.buffer, 4);
        if (name == QLatin1String("<null>"))
            QVERIFY(got.isNull());
        else
            QCOMPARE(got, name);
        // A list holding only -1 means the key must be absent, which differs from an empty list
        // stored under it.
        if (indexes == QList<int>{-1})
            QVERIFY(!model.texIndexes.contains(4));
        else
            QCOMPARE(listsOf(model.texIndexes, 4), QList<QList<int>>{indexes});
        QCOMPARE(model.texNames, texNames);
    }

    // Texture numbers are shared by successive resources of one model: "TWO" finds index 1 from
    // the first call and "three" is appended as 2, giving {1, 2}. Both lists go under bone 1
    // without replacing each other.
    void rsdSharedTextures()
    {
        FieldModelData model;
        Device first(entry(rsd("a", {"one", "two"})));
        Device second(entry(rsd("b", {"TWO", "three"})));
        QCOMPARE(model.openRsd(&first.buffer, 1), QStringLiteral("a"));
        QCOMPARE(model.openRsd(&second.buffer, 1), QStringLiteral("b"));
        // Newest first.
        QCOMPARE(listsOf(model.texIndexes, 1), (QList<QList<int>>{{1, 2}, {0, 1}}));
        QCOMPARE(model.texNames, (QStringList{"one", "two", "three"}));
    }

    // ---- Animation ----

    void openA_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("sizeDelta"); // added to the size field
        QTest::addColumn<bool>("animate");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("animBones");

        // Size by example: 36 bytes of header, then per frame 24 bytes plus 12 per bone. Three
        // bones and four frames take 36 + 4 * 60 = 276 bytes.
        QTest::newRow("exact size") << stillAnimation(3, 4) << 0 << true << true << 4 << 3;
        QTest::newRow("one byte short") << stillAnimation(3, 4) << -1 << true << false << 0 << 0;
        // Without animate only the first of the ten stored frames is kept.
        QTest::newRow("first frame only") << stillAnimation(3, 10) << 0 << false << true << 1 << 3;
        // Offset 4 holds the frame count and offset 8 the bone count. Ten frames would need 636
        // bytes where 96 are present. The entry is refused although animate is false and its
        // single frame is there, so the size test covers the claimed count.
        QByteArray claimsTen = stillAnimation(3, 1);
        setU32(claimsTen, 4, 10);
        QTest::newRow("claims ten frames") << claimsTen << 0 << false << false << 0 << 0;
        QByteArray zero = stillAnimation(3, 1);
        setU32(zero, 4, 0);
        QTest::newRow("no frame") << zero << 0 << true << false << 0 << 0;
        // animBoneCount is limited to the five bones of the skeleton, but each frame keeps the
        // seven rotations of the file.
        QTest::newRow("more bones than the skeleton") << stillAnimation(7, 2) << 0 << true << true << 2 << 5;
        QTest::newRow("zero bones") << stillAnimation(0, 3) << 0 << true << true << 3 << 0;
        QTest::newRow("header short") << stillAnimation(3, 1).left(20) << 0 << true << false << 0 << 0;
        // The product of frames and frame size is (2^32 - 1) * (24 + 12 * (2^32 - 1)), or 12 *
        // (2^64 - 1). Wrapped to 64 bits that is -12, and with the header 24, which would seem to
        // fit the 72 bytes present. The test must therefore avoid the overflow.
        QByteArray overflow = stillAnimation(1, 1);
        setU32(overflow, 4, 0xFFFFFFFF);
        setU32(overflow, 8, 0xFFFFFFFF);
        QTest::newRow("size test past 64 bits") << overflow << 0 << true << false << 0 << 0;
    }
    void openA()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, sizeDelta);
        QFETCH(bool, animate);
        QFETCH(bool, ok);
        QFETCH(int, frames);
        QFETCH(int, animBones);
        FieldModelData model;
        // Five default bones serve as the skeleton; for these rows only their number matters.
        model.bones = QList<ModelBone>(5);
        model.animBoneCount = 0;
        // The 64 extra bytes leave enough to read in the file, so when the size field is one byte
        // short, that field alone causes the refusal.
        Device device(le32(quint32(data.size() + sizeDelta)) + data + QByteArray(64, '\x11'));
        QCOMPARE(model.openA(&device.buffer, animate), ok);
        QCOMPARE(model.frames.size(), frames);
        QCOMPARE(model.animBoneCount, animBones);
        // Frames must hold as many rotations as the file states, not as many as the skeleton has.
        // Failing rows have no frames, so the loop does not run for them.
        const quint32 fileBones = data.size() >= 12 ? FieldFileBuilder::u32(data, 8) : 0;
        for (const QList<BoneRotation> &frame : std::as_const(model.frames))
            QCOMPARE(quint32(frame.size()), fileBones);
    }

    void animationValues()
    {
        FieldModelData model;
        model.bones = QList<ModelBone>(2);
        // Every number is different, so a mix-up of frame, bone or axis shows: frame 1, bone 0
        // starts at 7, and frame 1, bone 1 ends at 12.
        Device device(entry(animation({{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}}, 2)));
        QVERIFY(model.openA(&device.buffer, true));
        QCOMPARE(model.frames.value(1).at(0).x, 7.0f);
        QCOMPARE(model.frames.value(1).at(1).z, 12.0f);
        QCOMPARE(model.frames.value(0).at(1).y, 5.0f);
    }

    // The archive ends inside a frame: the whole frames before it stay.
    void animationFileEnds()
    {
        const QByteArray data = stillAnimation(2, 5);
        const int frameSize = 24 + 24;
        // The size field claims 36 + 5 * 48 = 276 bytes, while the device holds only 36 + 3 * 48 +
        // 10 = 190 after it.
        Device device(le32(quint32(data.size())) + data.left(36 + 3 * frameSize + 10));
        FieldModelData model;
        model.bones = QList<ModelBone>(2);
        QVERIFY(!model.openA(&device.buffer, true)); // the end is clamped to the file: refused at once
        QVERIFY(model.frames.isEmpty());
    }

    // ---- Textures ----

    void openTex_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("pixels");

        // One byte less than the 236-byte header. An invalid QSize stands for a null image.
        QTest::newRow("size 235") << QByteArray(235, '\0') << QSize() << QList<QRgb>{};
        QTest::newRow("zero header") << QByteArray(236, '\0') << QSize() << QList<QRgb>{};
        // Red sits in the low five bits and blue in the high ones, so 0x001F is pure red and
        // 0x7C00 pure blue.
        QTest::newRow("direct") << texDirect(2, 1, {0x001F, 0x7C00}) << QSize(2, 1)
                                << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)};
        // Five bits widen to eight: 31 becomes 255, and 0x0C63, with 3 in each colour, becomes 24.
        // The top bit is no colour, so 0x8000 is opaque black.
        QTest::newRow("direct widening") << texDirect(4, 1, {0x03E0, 0x8000, 0x7FFF, 0x0C63}) << QSize(4, 1)
                                         << QList<QRgb>{qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(255, 255, 255),
                                                        qRgb(24, 24, 24)};
        // The pixel bytes index the palette row by row. Alpha comes from the palette, and a colour
        // with alpha 0 keeps its red, green and blue.
        QTest::newRow("palette") << texPalette(3, 2, {qRgba(48, 32, 16, 64), qRgba(1, 2, 3, 0), qRgb(9, 9, 9)},
                                               QByteArray::fromHex("000102020100"))
                                 << QSize(3, 2)
                                 << QList<QRgb>{qRgba(48, 32, 16, 64), qRgba(1, 2, 3, 0), qRgb(9, 9, 9),
                                                qRgb(9, 9, 9), qRgba(1, 2, 3, 0), qRgba(48, 32, 16, 64)};
        // Two palettes of 16 colours, where entry k is the grey k. Index 20 must reach the fifth
        // colour of the second palette, so indexes run across the palettes.
        QByteArray twoPalettes = texHeader(2, 16, 1, 1, 1);
        for (int k = 0; k < 32; ++k)
            twoPalettes += QByteArray(1, char(k)) + char(k) + char(k) + char(255);
        QTest::newRow("second palette") << twoPalettes + char(20) << QSize(1, 1) << QList<QRgb>{qRgb(20, 20, 20)};
        // Index 5 has no colour in a palette of one, so the pixel becomes 0, fully transparent.
        QTest::newRow("index past the palette") << texPalette(2, 1, {qRgb(1, 1, 1)}, QByteArray::fromHex("0005"))
                                                << QSize(2, 1) << QList<QRgb>{qRgb(1, 1, 1), 0};
        // Three of the four pixels are present, yet none is drawn: the image has its size and is
        // fully transparent.
        QTest::newRow("pixels short") << texDirect(2, 2, {0x001F, 0x001F, 0x001F}) << QSize(2, 2)
                                      << QList<QRgb>{0, 0, 0, 0};
        QTest::newRow("bytes per pixel 0") << texHeader(0, 0, 2, 1, 0) + "xx" << QSize(2, 1) << QList<QRgb>{0, 0};
        // Three pixels at one byte each pass the size test, but direct colours are read as two
        // bytes. One pixel comes out red, the odd byte is dropped and the rest stay 0.
        QTest::newRow("odd byte count") << texHeader(0, 0, 3, 1, 1) + raw("\x1F\0\x1F") << QSize(3, 1)
                                        << QList<QRgb>{qRgb(255, 0, 0), 0, 0};
        QTest::newRow("more units than pixels") << texHeader(1, 2, 2, 1, 2) + QByteArray(8, '\xFF') + QByteArray(4, '\0')
                                                << QSize(2, 1) << QList<QRgb>{qRgba(255, 255, 255, 255),
                                                                              qRgba(255, 255, 255, 255)};
        QTest::newRow("negative width") << texHeader(0, 0, -2, 1, 2) + "abcd" << QSize() << QList<QRgb>{};
        // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would make this huge image look
        // tiny.
        QTest::newRow("image larger than the entry") << texHeader(0, 0, 65536, 65536, 2) + "abcd" << QSize()
                                                     << QList<QRgb>{};
        // The two factors give 2^60 colours and 2^62 bytes: 0 in 32 bits, still correct in 64. The
        // palette does not fit, so the pixel stays 0.
        QTest::newRow("palette products past 32 bits") << texHeader(0x40000000, 0x40000000, 1, 1, 1) + "ab"
                                                       << QSize(1, 1) << QList<QRgb>{0};
        // Here the product is 2^62 colours, and at four bytes each 2^64, which wraps to 0 even in
        // 64 bits.
        QTest::newRow("palette product past 64 bits") << texHeader(INT_MIN, INT_MIN, 1, 1, 1) + "ab" << QSize(1, 1)
                                                      << QList<QRgb>{0};
        QTest::newRow("negative bytes per pixel") << texHeader(0, 0, 1, 1, -2) + "ab" << QSize(1, 1)
                                                  << QList<QRgb>{0};
    }
    void openTex()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, pixels);
        // The filler behind the entry is not zero, so a pixel read from beyond the entry differs
        // from the expected 0.
        Device device(entry(data, QByteArray(16, '\x7F')));
        const QImage image = FieldModelData::openTex(&device.buffer);
        QCOMPARE(image.isNull(), !size.isValid());
        if (image.isNull())
            return;
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QList<QRgb> got;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                got.append(image.pixel(x, y));
        QCOMPARE(got, pixels);
    }

    void texSizeFieldTopBit()
    {
        // A size with its top bit set passes; the reads stop at the device's end.
        const QByteArray data = texDirect(1, 1, {0x7FFF});
        Device device(le32(0x80000000u) + data);
        QCOMPARE(FieldModelData::openTex(&device.buffer).pixel(0, 0), qRgb(255, 255, 255));
    }

    // ---- Loading ----

    void loadSmallModel()
    {
        QVERIFY(!writeSmall().isEmpty());
        FieldModelData model;
        // Case does not matter in the names and the extension may be given or left out: "AAAA.HRC"
        // finds the entry aaaa.hrc.
        QCOMPARE(model.load(QStringLiteral("AAAA.HRC"), QStringLiteral("anim"), true), qint8(1));
        QVERIFY(model.isLoaded());
        QCOMPARE(model.bones.size(), 3);
        QCOMPARE(model.bones.at(1).parent, 0);
        QCOMPARE(model.bones.at(1).length, 2.0f);
        QCOMPARE(model.bones.at(2).parent, 1);
        QCOMPARE(model.parts.size(), 3);
        // Bone 1 read aaac then aaad: newest first, the k-th part with the k-th list.
        const QList<PFile> chest = model.parts.values(1);
        QCOMPARE(chest.size(), 2);
        QVERIFY(chest.at(0).groups.at(0).textured == 0);   // aaad
        QCOMPARE(chest.at(1).groups.at(0).textureNumber, 1); // aaac
        // The empty list belongs to aaad and {1, 0} to aaac, the same order as the parts above.
        // Pairing parts with lists relies on this.
        QCOMPARE(listsOf(model.texIndexes, 1), (QList<QList<int>>{{}, {1, 0}}));
        QCOMPARE(listsOf(model.texIndexes, 0), QList<QList<int>>{{0}});
        QCOMPARE(model.textures.size(), 2);
        QCOMPARE(model.textures.value(0).size(), QSize(2, 2));
        QCOMPARE(model.textures.value(0).pixel(1, 1), smallPalettePixels().at(3));
        QCOMPARE(model.textures.value(1).pixel(1, 0), smallDirectPixels().at(1));
        QCOMPARE(model.frames.size(), 2);
        QCOMPARE(model.frames.value(1).at(0).z, 60.0f);
        QCOMPARE(model.animBoneCount, 3);
        // Both lists of names serve only while loading and are emptied once the load succeeds.
        QVERIFY(model.rsdNames.isEmpty() && model.texNames.isEmpty());

        model.clear();
        QVERIFY(!model.isLoaded() && model.bones.isEmpty() && model.textures.isEmpty());
        // clear() leaves animBoneCount at its last value, so it says nothing about whether a model
        // is loaded.
        QCOMPARE(model.animBoneCount, 3);
    }

    void loadOutcomes_data()
    {
        QTest::addColumn<QString>("hrc");
        QTest::addColumn<QString>("anim");
        QTest::addColumn<bool>("animate");
        // 1 is a loaded model, 0 a load that failed, and 2 a load that was not attempted.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("bones");
        QTest::addColumn<int>("frames");
        // -1 means the row does not check animBoneCount.
        QTest::addColumn<int>("animBones");
        QTest::newRow("still") << "aaaa" << "ANIM.A" << false << 1 << 3 << 1 << 3;
        // Extra bones in the animation are tolerated and animBoneCount stays at the skeleton's 3.
        // In the next row it drops to the animation's 2.
        QTest::newRow("animation of more bones") << "aaaa" << "wrong" << true << 1 << 3 << 1 << 3;
        QTest::newRow("animation of fewer bones") << "aaaa" << "fewer" << true << 1 << 3 << 3 << 2;
        QTest::newRow("animation claims more") << "aaaa" << "broken" << true << 0 << 3 << 0 << -1;
        QTest::newRow("no animation") << "aaaa" << "none" << true << 0 << 3 << 0 << -1;
        QTest::newRow("no skeleton") << "zzzz" << "anim" << true << 0 << 0 << 0 << -1;
        // An empty name is turned down before anything is read, hence 2 and no bones.
        QTest::newRow("empty skeleton name") << "" << "anim" << true << 2 << 0 << 0 << -1;
        QTest::newRow("empty animation name") << "aaaa" << "" << true << 2 << 0 << 0 << -1;
        QTest::newRow("two dots") << "aaaa.x.hrc" << "anim" << true << 0 << 0 << 0 << -1;
    }
    void loadOutcomes()
    {
        QFETCH(QString, hrc);
        QFETCH(QString, anim);
        QFETCH(bool, animate);
        QFETCH(int, result);
        QFETCH(int, bones);
        QFETCH(int, frames);
        QFETCH(int, animBones);
        writeSmall();
        FieldModelData model;
        QCOMPARE(int(model.load(hrc, anim, animate)), result);
        QCOMPARE(model.isLoaded(), result == 1);
        QCOMPARE(model.bones.size(), bones);
        QCOMPARE(model.frames.size(), frames);
        if (animBones >= 0)
            QCOMPARE(model.animBoneCount, animBones);
        if (result == 0 && bones > 0) // the animation failed: no texture read, the names still there
            QVERIFY(model.textures.isEmpty() && !model.texNames.isEmpty() && model.rsdNames.isEmpty());
    }

    void loadMissingEntries()
    {
        LgpBuilder lgp;
        // p1 gives "gone" number 0 and "tx" number 1, and p2 finds "tx" again as 1. These numbers
        // are the keys checked in textures below.
        lgp.addEntry("m.hrc", hrc({{"a", "root", "1", {"P1", "P2"}}, {"b", "a", "1", {"P1", "P2"}}}));
        lgp.addEntry("p1.rsd", rsd("p1", {"gone", "tx"}));
        // Names a part that has no entry in the archive. Its texture list is stored all the same.
        lgp.addEntry("p2.rsd", rsd("nopart", {"tx"}));
        lgp.addEntry("p1.p", part(triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, qRgb(1, 2, 3), 1)));
        lgp.addEntry("tx.tex", QByteArray(100, '\0')); // too short: a null image, still stored
        lgp.addEntry("a.a", stillAnimation(2));
        m_lgp->write(lgp);
        FieldModelData model;
        // Missing textures and a missing part do not fail the load, as long as some part was read.
        QCOMPARE(model.load(QStringLiteral("m"), QStringLiteral("a"), true), qint8(1));
        // Two bones with the same resources each get their own part.
        QCOMPARE(model.parts.values(0).size(), 1);
        QCOMPARE(model.parts.values(1).size(), 1);
        // The missing part leaves its list: two lists, one part per bone.
        QCOMPARE(model.texIndexes.values(0).size(), 2);
        QVERIFY(!model.textures.contains(0)); // "gone" is not in the archive
        QVERIFY(model.textures.contains(1) && model.textures.value(1).isNull());
    }

    void loadNoParts()
    {
        LgpBuilder lgp;
        // The only part named is not in the archive. With no part at all the load fails and no
        // frames are kept, though the skeleton stays.
        lgp.addEntry("m.hrc", hrc({{"a", "root", "1", {"P1"}}}));
        lgp.addEntry("p1.rsd", rsd("p1", {}));
        lgp.addEntry("a.a", stillAnimation(1));
        m_lgp->write(lgp);
        FieldModelData model;
        QCOMPARE(model.load(QStringLiteral("m"), QStringLiteral("a"), true), qint8(0));
        QCOMPARE(model.bones.size(), 1);
        QVERIFY(model.frames.isEmpty());
    }

    void loadNotAttempted()
    {
        FieldModelData model;
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(2)); // no path
        // A configured path to a file that does not exist also counts as not attempted and must
        // leave the index empty.
        Config::setValue(QLatin1String(Config::charPath), m_lgp->path() + QStringLiteral("/none/char.lgp"));
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(2));
        QVERIFY(Data::charlgpPositions.isEmpty());
    }

    // Entry positions that are absent, negative or near 2^31 are refused without a wrap.
    void hostilePositions()
    {
        LgpBuilder lgp;
        addSmallModel(lgp);
        // 16 below 2^31, so adding 16 or more overflows a signed 32-bit position. The next record
        // has the top bit set, which is negative when read as signed.
        lgp.addRawRecord("far.hrc", 0x7FFFFFF0);
        lgp.addRawRecord("neg.hrc", 0x80000010);
        lgp.addRawRecord("zero.hrc", 0);
        m_lgp->write(lgp);
        FieldModelData model;
        for (const char *name : {"far", "neg", "zero"})
            QCOMPARE(model.load(QLatin1String(name), QStringLiteral("anim"), true), qint8(0));
        // The index keeps the position as it is; the refusal happens later, when the entry is to
        // be read.
        QCOMPARE(FieldModelData::lgpOffset(QStringLiteral("far.hrc")), 0x7FFFFFF0);
    }

    void loadFromFieldModelList()
    {
        writeSmall();
        const QString fieldName = QStringLiteral("md1stin");
        const QByteArray section = modelSection(fieldName, {"AAAA.HRC", "BOX"}, {{"ANIM.ACA", "FEWER.ACA"}, {}});
        ModelLoaderData models;
        QVERIFY(models.open(FieldFileBuilder::pc({"s1", "cam", section}), fieldName));
        FieldModelData model;
        // The field file stores names in capitals and with the extension ACA, and load() must
        // accept them unchanged. Two bones and three frames show that the second animation, FEWER,
        // was used.
        QCOMPARE(model.load(models.hrcNames.at(0), models.animNames.at(0).at(1), true), qint8(1));
        QCOMPARE(model.animBoneCount, 2);
        QCOMPARE(model.frames.size(), 3);
    }

    // The index is read once; another archive path empties both indexes before the next load.
    void indexFollowsPath()
    {
        writeSmall();
        FieldModelData model;
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(1));
        // Fills the second index, so that there is something to empty when the path changes.
        Data::loadAnimList();
        QVERIFY(!Data::charlgpAnimations.isEmpty());
        const QHash<QString, int> first = Data::charlgpPositions;

        LgpBuilder other;
        other.addEntry("other.hrc", "x");
        const QString otherPath = m_lgp->path() + QStringLiteral(".other");
        QVERIFY(other.writeTo(otherPath));
        Config::setValue(QLatin1String(Config::charPath), otherPath);
        // 0 and not 2: the new archive was opened and indexed, but it has no aaaa.
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(0));
        QCOMPARE(Data::charlgpPositions.keys(), QStringList{"other.hrc"});
        QVERIFY(Data::charlgpAnimations.isEmpty());
        QVERIFY(first.contains(QStringLiteral("aaaa.hrc")));
    }

    // A clear that comes through the events a load lets run stops that load: the model ends empty.
    void clearDuringLoad()
    {
        writeSmall();
        FieldModelData model;
        qint8 nested = -1;
        // The test runs no event loop of its own, so the timer can fire only when the outer load()
        // lets events through. If that does not happen, nested stays -1 and the comparison below
        // fails.
        QTimer::singleShot(0, [&] {
            nested = model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true);
            model.clear();
        });
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(0));
        // A load started while another is running is refused with 2 and does not disturb it. It is
        // the clear() after it that makes the outer load return 0.
        QCOMPARE(nested, qint8(2));
        QVERIFY(!model.isLoaded());
        QVERIFY(model.bones.isEmpty() && model.parts.isEmpty() && model.texIndexes.isEmpty());
        // The next load runs normally.
        QCOMPARE(model.load(QStringLiteral("aaaa"), QStringLiteral("anim"), true), qint8(1));
    }

    // ---- PlayStation dump ----

    void loadPS_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("modelID");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("lines"); // first lines expected, then "..." and the last line

        // Header, model header at 12, one model entry at 28 (bone table 48 bytes on: 76), 2 bones,
        // 1 part at 84 (its value at 24: 0 -> record at 4).
        QByteArray c(12 + 16 + 48 + 8 + 32, '\0');
        // The first field must equal the container's real size, here 12 + 16 + 48 + 8 + 32 = 116.
        setU32(c, 0, quint32(c.size()));
        setU32(c, 4, 12);
        c[8] = 1;
        setU32(c, 12, 255);
        setU32(c, 16, 1);
        // The offset of the bone table counts from the model entry: 28 + 48 = 76. Two bones of
        // four bytes follow, so the part begins at 84.
        setU32(c, 28 + 4, 48);
        c[28 + 23] = 2;
        c[28 + 35] = 1;
        // Four different values, so the bone line in the output shows where each byte ends up.
        c[76] = 1;
        c[77] = 2;
        c[78] = 3;
        c[79] = 4;
        // The part's value at 24 is 0: its referenced record is bytes 4 to 11 of the container.
        QTest::newRow("one model") << c << 0 << 1
                                   << QStringList{"==== HEADER ==== 0 12", QStringLiteral("%1 12").arg(c.size()),
                                                  "1 0 0 0", "==== Model header ==== 12 16", "1 \"ff\"", "0 0",
                                                  "==== Model ==== 28 48 48"};
        // The field says 112 for 116 bytes. The header is still printed, then the real size with
        // the error.
        QByteArray wrongSize = c;
        setU32(wrongSize, 0, quint32(c.size() - 4));
        QTest::newRow("size field differs") << wrongSize << 0 << 2
                                            << QStringList{"==== HEADER ==== 0 12",
                                                           QStringLiteral("%1 12").arg(c.size() - 4), "1 0 0 0",
                                                           QStringLiteral("%1 error").arg(c.size())};
        QByteArray headerAtEnd = c;
        setU32(headerAtEnd, 4, quint32(c.size()));
        QTest::newRow("model header at the end") << headerAtEnd << 0 << 2 << QStringList();
        // Model ids start at 0, so with one model only 0 is valid.
        QTest::newRow("id equal to count") << c << 1 << 2 << QStringList();
        QTest::newRow("negative id") << c << -1 << 2 << QStringList();
        QByteArray hugeCount = c;
        setU32(hugeCount, 16, 0x80000000u);
        QTest::newRow("count with top bit") << hugeCount << 0 << 2 << QStringList();
        QByteArray farBones = c;
        // In signed 32-bit arithmetic this offset is -256 and the table would start at 28 - 256 =
        // -228, which passes a test against the upper end alone.
        setU32(farBones, 28 + 4, 0xFFFFFF00u);
        QTest::newRow("bone table past the data") << farBones << 0 << 2 << QStringList();
        // The size field matches the five bytes, so it is the length below the 12-byte header that
        // must cause the refusal.
        QTest::newRow("shorter than a header") << raw("\x05\0\0\0\0") << 0 << 2 << QStringList{"5 error"};
    }
    void loadPS()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, modelID);
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        debugLines.clear();
        previousHandler = qInstallMessageHandler(collect);
        FieldModelData model;
        const qint8 got = model.loadPS(data, modelID);
        // Restored before the first comparison, because a failing QCOMPARE returns at once and
        // would leave the collector installed for later tests.
        qInstallMessageHandler(previousHandler);
        QCOMPARE(int(got), result);
        // Only the first lines are compared, and an empty list checks none. value() gives an empty
        // string beyond the end, so missing output fails the comparison without an invalid access.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(debugLines.value(i).trimmed(), lines.at(i));
        if (QByteArray(QTest::currentDataTag()) == "one model") {
            QVERIFY(debugLines.contains(QStringLiteral("bone 0 2 1 3 4")));
            // The record at 4 repeats header fields: 12 is the model header's offset and 1 the
            // byte set at 8.
            QCOMPARE(debugLines.last().trimmed(), QStringLiteral("12 1 0 0"));
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("id equal") ||
            QByteArray(QTest::currentDataTag()).startsWith("negative"))
            QCOMPARE(debugLines.last().trimmed(), QStringLiteral("model_id trop grand %1 1").arg(modelID));
    }
};

// Creates a QCoreApplication, enough for the event handling in clearDuringLoad() and for QImage,
// so no display is needed. The moc file is included below because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(tst_FieldModelData)
#include "tst_FieldModelData.moc"

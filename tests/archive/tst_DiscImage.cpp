/*
 * Tests DiscImage, which reads descriptors, directories and files out of a raw CD image whose
 * 2352-byte sectors hold 24 header bytes, 2048 bytes of user data and 280 bytes of EDC/ECC. Tests
 * lay sectors out with DiscImageBuilder, save them under a fresh name and open them; opening walks
 * the directory tree, so the effect of a crafted layout shows in rootDirectory(). SmallVolume is
 * the shared well-formed volume, and rootWith() builds one from a list of root records. Offsets
 * come in two kinds, raw file positions and logical "iso" positions that count user data alone,
 * and the expected numbers depend on which one a call uses.
 */
#include "archive/DiscImage.h"
#include "support/DiscImageBuilder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

using Records = QList<DirectoryRecord>;
using B = DiscImageBuilder;

// ISO 9660 names a directory's own record with the single byte 0 and its parent's record with the
// single byte 1. The reader turns the first into an empty name and the second into this
// one-character string, so each walked directory list begins with "" and Parent.
const QString Parent = QString(QChar(1));

QStringList names(const Records &records)
{
    QStringList out;
    for (const DirectoryRecord &r : records)
        out << r.name;
    return out;
}

// The pointer leads into `records` and is good only while that list lives unchanged. It is null
// when no record has the name.
const DirectoryRecord *child(const Records &records, const QString &name)
{
    const int i = DiscImage::indexOfFile(name, records);
    return i < 0 ? nullptr : &records.at(i);
}

// Nesting of the deepest directory reached through `children`, the root list counting 1.
int depthOf(const Records &records)
{
    // An empty list counts 0, which ends the recursion. A root that holds a directory A that holds
    // a directory B, both walked, gives 3.
    if (records.isEmpty())
        return 0;
    int deepest = 0;
    for (const DirectoryRecord &r : records)
        deepest = qMax(deepest, depthOf(r.children));
    return deepest + 1;
}

// The same seed gives the same bytes on each run, so a failure can be repeated and two SmallVolume
// objects hold equal data. Different seeds let a test tell sectors and files apart.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen.bounded(256));
    return out;
}

// A file that cannot be opened reads as an empty array, so a test that must tell a missing file
// from an empty one asks QFile::exists() as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly cuts an existing file to nothing first. The file is closed when `f` goes
// out of scope, so the bytes are on disk before a caller opens an image on the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every entry below `root`, relative paths mapped to their contents ("<dir>" for folders).
QMap<QString, QByteArray> folderContents(const QString &root)
{
    QMap<QString, QByteArray> out;
    // Hidden and System make the listing include dot files and links without a target, so a stray
    // entry left by an extraction cannot escape a comparison. The map sorts by path, which makes
    // the order of the listing irrelevant.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        out.insert(base.relativeFilePath(path), info.isDir() ? QByteArray("<dir>") : readAll(path));
    }
    return out;
}

// The same map built from the image's tree and its files.
void imageContents(DiscImage &image, const Records &records, const QString &dir, QMap<QString, QByteArray> &out)
{
    for (const DirectoryRecord &r : records) {
        // The self and parent records have no counterpart in a folder listing, and a record with
        // an empty name has no path to look it up by.
        if (r.name.isEmpty() || r.name == Parent)
            continue;
        const QString path = dir.isEmpty() ? r.name : dir + '/' + r.name;
        if (r.isDirectory()) {
            out.insert(path, "<dir>");
            imageContents(image, r.children, path, out);
        } else {
            // The contents are fetched by path rather than by the record's extent, so the
            // comparison covers the path lookup along with the reading.
            out.insert(path, image.file(path));
        }
    }
}

// A small well-formed volume: root (sector 18) holding FIELD (19) and SYSTEM.CNF;1 (20); FIELD
// holding MD1STIN.DAT;1 (21-23, 5000 bytes) and EMPTY.DAT;1 (no data).
struct SmallVolume
{
    // The 5000 bytes of MD1STIN.DAT fill sectors 21 and 22 and the first 904 bytes of sector 23.
    static constexpr quint32 Root = 18, Field = 19, System = 20, Dat = 21;
    QByteArray systemCnf = "BOOT = cdrom:\\SCUS_941.63;1\r\n";
    QByteArray dat = randomBytes(5000, 7);
    B builder;

    SmallVolume()
    {
        builder.writeSector(Root, B::directory({B::selfRecord(Root, 2048), B::parentRecord(Root, 2048),
                                                B::record("FIELD", Field, 2048, 0x02),
                                                B::record("SYSTEM.CNF;1", System, systemCnf.size(), 0)}));
        // EMPTY.DAT points at the sector where MD1STIN.DAT starts but has length 0, so a reader
        // that ignored the length would return the other file's data.
        builder.writeSector(
            Field, B::directory({B::selfRecord(Field, 2048), B::parentRecord(Root, 2048),
                                 B::record("MD1STIN.DAT;1", Dat, dat.size(), 0), B::record("EMPTY.DAT;1", Dat, 0, 0)}));
        builder.writeSector(System, systemCnf);
        builder.writeSector(Dat, dat);
        // Sectors 0 to 24: the last one, 24, belongs to no file and gives tests a sector behind
        // the data to read from or run past.
        builder.ensureSectors(25);
        builder.setPrimaryDescriptor(Root, 2048);
    }
};

} // namespace

class tst_DiscImage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // The temporary directory is shared by all the tests of the class, so a running number keeps
    // their files apart: f0.bin, f1.bin, f2.out and so on.
    int m_count = 0;

    QString newPath(const QString &suffix = ".bin")
    {
        return m_tmp.filePath(QString("f%1%2").arg(m_count++).arg(suffix));
    }

    // Saves the builder's sectors under a new name and opens the result. Null stands for a failed
    // save or for an open() that did not return 0, so callers check the pointer before they use
    // it; the caller owns the image and can drop it early, as walkWellFormed() does.
    std::unique_ptr<DiscImage> openImage(const B &builder)
    {
        const QString path = newPath();
        if (!builder.saveRaw(path))
            return nullptr;
        auto image = std::make_unique<DiscImage>(path);
        if (image->open(QIODevice::ReadOnly) != 0)
            return nullptr;
        return image;
    }

    // A volume whose root (sector 18, `rootLength` bytes) holds the self and parent records and
    // then `records`, in a volume of `sectors` sectors.
    static B rootWith(const QList<QByteArray> &records, quint32 rootLength = 2048, int sectors = 24)
    {
        // Directories named in `records` are only pointed at from here. The caller writes their
        // extents afterwards into the returned builder, from sector 19 on. The self and parent
        // records take 34 bytes each, so the first record of the caller starts at offset 68.
        B b;
        QList<QByteArray> all{B::selfRecord(18, rootLength), B::parentRecord(18, rootLength)};
        all += records;
        b.writeSector(18, B::directory(all));
        b.ensureSectors(sectors);
        b.setPrimaryDescriptor(18, rootLength);
        return b;
    }

private slots:
    // ---- The sector layer ----

    void rawToIsoPos_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<qint64>("iso");
        // The 24 header bytes all map to the start of their sector's data, and the EDC/ECC bytes
        // from 2072 to 2351 map to the start of the next sector's. Raw 2377 is sector 1, byte 25,
        // less the header 1, so 2048 + 1 = 2049.
        for (auto [raw, iso] : QList<QPair<qint64, qint64>>{{0, 0},
                                                            {23, 0},
                                                            {24, 0},
                                                            {25, 1},
                                                            {2071, 2047},
                                                            {2072, 2048},
                                                            {2351, 2048},
                                                            {2352, 2048},
                                                            {2376, 2048},
                                                            {2377, 2049}})
            QTest::addRow("%lld", raw) << raw << iso;
    }
    void rawToIsoPos()
    {
        QFETCH(qint64, raw);
        QFETCH(qint64, iso);
        QCOMPARE(DiscImage::rawToIsoPos(raw), iso);
    }

    void isoToRawPos_data()
    {
        QTest::addColumn<qint64>("iso");
        QTest::addColumn<qint64>("raw");
        // The sector is iso / 2048 and the raw position is sector * 2352 + 24 + iso % 2048. For
        // 32768 that is sector 16, 16 * 2352 + 24 = 37656; 2047 is still in sector 0 and gives
        // 2071, while 2048 jumps over the EDC/ECC and the next header to 2376.
        QTest::newRow("0") << qint64(0) << qint64(24);
        QTest::newRow("2047") << qint64(2047) << qint64(2071);
        QTest::newRow("2048") << qint64(2048) << qint64(2376);
        QTest::newRow("block 16") << qint64(32768) << qint64(37656);
        // Past 4 GiB of logical data the mapping stays exact.
        QTest::newRow("block 2^21") << (qint64(1) << 32) << (qint64(1) << 21) * 2352 + 24;
    }
    void isoToRawPos()
    {
        QFETCH(qint64, iso);
        QFETCH(qint64, raw);
        QCOMPARE(DiscImage::isoToRawPos(iso), raw);
        // Going to raw and back returns the same logical position. The other way round it need
        // not: raw 0 maps to logical 0, which maps to raw 24.
        QCOMPARE(DiscImage::rawToIsoPos(raw), iso);
    }

    void sectorBuilding()
    {
        // Disc addresses start two seconds in, at 75 sectors a second, and are stored as BCD
        // minute, second and frame. Sector 4349 is 4349 + 150 = 4499 = 59 * 75 + 74, hence
        // 00:59:74, and the next one carries into the minute.
        QCOMPARE(DiscImage::sectorMsf(0), QByteArray::fromHex("000200"));
        QCOMPARE(DiscImage::sectorMsf(16), QByteArray::fromHex("000216"));
        QCOMPARE(DiscImage::sectorMsf(4349), QByteArray::fromHex("005974"));
        QCOMPARE(DiscImage::sectorMsf(4350), QByteArray::fromHex("010000"));
        // Twelve sync bytes, the three address bytes, the mode, then the four-byte subheader
        // twice. The 0x08 passed in is the third byte of each subheader copy.
        QCOMPARE(DiscImage::buildSectorHeader(16, 0x08, 2), QByteArray::fromHex("00ffffffffffffffffffff00"
                                                                                "000216"
                                                                                "02"
                                                                                "00000800"
                                                                                "00000800"));
        QCOMPARE(DiscImage::decToBcd(45), quint8(0x45));
        // The tens are shifted up without a limit, so 100 becomes 10 in the upper half and 0 in
        // the lower. The reverse takes each half as it is: 0xFF gives 15 * 10 + 15 = 165.
        QCOMPARE(DiscImage::decToBcd(100), quint8(0xA0));
        QCOMPARE(DiscImage::bcdToDec(0x45), quint8(45));
        QCOMPARE(DiscImage::bcdToDec(0xFF), quint8(165));
        QCOMPARE(DiscImage::blankEdcEcc(), QByteArray(280, '\0'));
        // The test builder's wrapping agrees with the reader's own header.
        QCOMPARE(B::wrapSectors(QByteArray(2048 * 20, 'x')).mid(16 * 2352, 24), DiscImage::buildSectorHeader(16, 8, 2));
    }

    // Reads of the logical stream, checked against the user data that was wrapped, on the image
    // itself and through the device forms.
    void readIso_data()
    {
        // `count` is what the read must deliver, which differs from `size` where the image ends
        // first. The volume has 25 sectors: from 24 * 2048 + 10 there are 2048 - 10 = 2038 bytes
        // left of the 3000 asked for. The first row runs from 1000 to 6000 and crosses the
        // boundaries at 2048 and 4096.
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("count");
        QTest::newRow("across two boundaries") << qint64(1000) << qint64(5000) << qint64(5000);
        QTest::newRow("one whole sector") << qint64(0) << qint64(2048) << qint64(2048);
        QTest::newRow("last byte of a sector") << qint64(2047) << qint64(1) << qint64(1);
        QTest::newRow("nothing") << qint64(100) << qint64(0) << qint64(0);
        QTest::newRow("runs past the end") << qint64(24 * 2048 + 10) << qint64(3000) << qint64(2038);
        QTest::newRow("at the end") << qint64(25 * 2048) << qint64(10) << qint64(0);
    }
    void readIso()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, size);
        QFETCH(qint64, count);
        SmallVolume v;
        // Fill the free sectors with a pattern so that every byte tells where it came from.
        for (quint32 s : {0u, 1u, 5u, 22u, 23u, 24u})
            v.builder.writeSector(s, randomBytes(2048, s));
        // The user data as it was before wrapping. It is the reference for the reads below, so the
        // test does not rely on the reader's own position arithmetic.
        const QByteArray logical = v.builder.iso();
        auto image = openImage(v.builder);
        QVERIFY(image);
        QCOMPARE(image->sizeIso(), qint64(logical.size()));

        QVERIFY(image->seekIso(start));
        // At least one byte is allocated, so that the row that reads nothing still passes a
        // pointer to a real buffer.
        QByteArray data(qMax<qint64>(size, 1), '\0');
        QCOMPARE(image->readIso(data.data(), size), count);
        QCOMPARE(data.left(count), logical.mid(start, count));
        // The position advances by what was delivered, not by what was asked for.
        QCOMPARE(image->posIso(), start + count);

        // The first read moved the position, so the form that returns an array needs its own seek.
        // Its result is cut to the bytes that were there.
        QVERIFY(image->seekIso(start));
        QCOMPARE(image->readIso(size), logical.mid(start, count));

        // A buffer cannot be positioned past its end.
        if (start >= logical.size())
            return;
        QBuffer buffer;
        buffer.setData(v.builder.raw());
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(DiscImage::seekIso(start, &buffer));
        QCOMPARE(DiscImage::readIso(size, &buffer), logical.mid(start, count));
        QCOMPARE(DiscImage::posIso(&buffer), start + count);
    }

    void readIsoEdges()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        // Open leaves the file at raw 0, in the header of sector 0, which is logical 0.
        QCOMPARE(image->pos(), qint64(0));
        QCOMPARE(image->posIso(), qint64(0));
        char byte = 0;
        QCOMPARE(image->readIso(&byte, 1), qint64(1));

        // A read that ends a user area moves to the next one at once.
        QVERIFY(image->seekIso(0));
        QCOMPARE(image->readIso(2048).size(), 2048);
        QCOMPARE(image->posIso(), qint64(2048));
        // The raw position is checked as well because posIso() alone cannot tell: raw 2072, right
        // behind the user data, also maps to logical 2048.
        QCOMPARE(image->pos(), qint64(2376));

        // A negative size: the member read refuses without moving, the device form fails.
        QVERIFY(image->seekIso(100));
        QCOMPARE(image->readIso(&byte, -1), qint64(0));
        QCOMPARE(image->posIso(), qint64(100));
        QVERIFY(image->readIso(-1).isEmpty());
        QBuffer buffer;
        buffer.setData(v.builder.raw());
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // The two forms answer a negative size differently: the member read returns 0, as for a
        // read of nothing, and the static one returns -1.
        QCOMPARE(DiscImage::readIso(&byte, -1, &buffer), qint64(-1));

        // A read-only image refuses writes and stays as it was.
        QVERIFY(image->seekIso(0));
        // Qt prints a warning when a read-only device is written to. ignoreMessage() keeps it out
        // of the log and fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ReadOnly device"));
        QCOMPARE(image->writeIso(QByteArray("x")), qint64(-1));
        QCOMPARE(image->writeIso("x", -1), qint64(-1));

        // A huge request allocates no more than the image holds.
        QVERIFY(image->seekIso(image->sizeIso() - 10));
        QCOMPARE(image->readIso(qint64(2000000000)).size(), 10);

        image->close();
        // A closed image reads nothing and cannot be positioned. The comparison below then shows
        // that the refused writes left the file on disk as it was built.
        QCOMPARE(image->readIso(&byte, 1), qint64(0));
        QVERIFY(!image->seekIso(0));
        QVERIFY(readAll(image->fileName()) == v.builder.raw());

        QBuffer empty;
        QVERIFY(empty.open(QIODevice::ReadOnly));
        QCOMPARE(DiscImage::sizeIso(&empty), qint64(0));
    }

    void writeIsoDevice()
    {
        const QByteArray raw = B::wrapSectors(QByteArray(3 * 2048, 'a'));
        QBuffer buffer;
        buffer.setData(raw);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        // The 3000 bytes from logical 2000 touch three sectors: the last 48 bytes of sector 0, all
        // 2048 of sector 1 and the first 904 of sector 2. The position afterwards is therefore
        // 5000.
        QVERIFY(DiscImage::seekIso(2000, &buffer));
        const QByteArray data = randomBytes(3000, 3);
        QCOMPARE(DiscImage::writeIso(data, &buffer), qint64(3000));
        QCOMPARE(DiscImage::posIso(&buffer), qint64(5000));
        const QByteArray after = buffer.data();
        QCOMPARE(after.size(), raw.size());
        // Only user areas change: headers and EDC/ECC blocks stay as they were.
        for (int s = 0; s < 3; ++s) {
            QCOMPARE(after.mid(s * 2352, 24), raw.mid(s * 2352, 24));
            // 2072 is 24 + 2048, the first byte behind the user data. writeIso() does not compute
            // new EDC/ECC for the data it changes.
            QCOMPARE(after.mid(s * 2352 + 2072, 280), raw.mid(s * 2352 + 2072, 280));
        }
        QVERIFY(DiscImage::seekIso(0, &buffer));
        const QByteArray logical = DiscImage::readIso(3 * 2048, &buffer);
        QCOMPARE(logical.mid(2000, 3000), data);
        // The bytes on either side of the written range are still the filler, so neither end of
        // the write spilled over within its sector.
        QCOMPARE(logical.left(2000), QByteArray(2000, 'a'));
        QCOMPARE(logical.mid(5000), QByteArray(3 * 2048 - 5000, 'a'));
        QCOMPARE(DiscImage::writeIso("x", -1, &buffer), qint64(-1));
    }

    void sectorReads()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        const QByteArray raw = v.builder.raw();
        QCOMPARE(image->readSectorHeader(16), DiscImage::buildSectorHeader(16, 8, 2));
        QCOMPARE(image->readSectorData(21, 2048), v.dat.left(2048));
        // A size above 2048 does not skip to the next sector's user data but goes on through the
        // raw bytes: 2048 of data, 280 of EDC/ECC, 24 of the next header and 1744 of the next
        // sector's data.
        QCOMPARE(image->readSectorData(21, 4096), raw.mid(21 * 2352 + 24, 4096));
        QCOMPARE(image->readSectorEdcEcc(3), QByteArray(280, B::EdcEccFill));
        // Sector 24 is the last one, so behind its header the file holds just 2048 + 280 bytes of
        // the 4096 asked for.
        QCOMPARE(image->readSectorData(24, 4096).size(), 2048 + 280);
        QVERIFY(image->readSectorHeader(100000).isEmpty());
        QCOMPARE(image->size(), qint64(raw.size()));
    }

    // ---- Open ----

    void open_data()
    {
        // An image is accepted when its size is a whole number of raw sectors, the descriptor
        // claims exactly that many, and the identifier is CD001; the type byte is not looked at. A
        // `claimedSectors` of -1 lets the builder write the true count. Result 0 is success and 2
        // a file that is not such an image.
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<qint64>("claimedSectors");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("result");
        QTest::newRow("well formed") << 0 << qint64(-1) << QByteArray("CD001") << 1 << 0;
        QTest::newRow("any type byte") << 0 << qint64(-1) << QByteArray("CD001") << 255 << 0;
        QTest::newRow("one sector more") << 2352 << qint64(-1) << QByteArray("CD001") << 1 << 2;
        QTest::newRow("one byte more") << 1 << qint64(-1) << QByteArray("CD001") << 1 << 2;
        QTest::newRow("claims one sector less") << 0 << qint64(29) << QByteArray("CD001") << 1 << 2;
        QTest::newRow("claims one sector more") << 0 << qint64(31) << QByteArray("CD001") << 1 << 2;
        QTest::newRow("other identifier") << 0 << qint64(-1) << QByteArray("CD002") << 1 << 2;
    }
    void open()
    {
        QFETCH(int, extraBytes);
        QFETCH(qint64, claimedSectors);
        QFETCH(QByteArray, id);
        QFETCH(int, type);
        QFETCH(int, result);
        SmallVolume v;
        v.builder.ensureSectors(30);
        v.builder.setPrimaryDescriptor(SmallVolume::Root, 2048, claimedSectors);
        QByteArray raw = v.builder.raw();
        // The descriptor is the user data of sector 16, so it starts at raw 16 * 2352 + 24. Its
        // byte 0 is the type and the next five are the identifier; both are patched in the
        // finished bytes.
        raw.replace(16 * 2352 + 24 + 1, 5, id);
        raw[16 * 2352 + 24] = char(type);
        raw += QByteArray(extraBytes, '\0');
        const QString path = newPath();
        QVERIFY(writeFile(path, raw));
        DiscImage image(path);
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), result);
        QCOMPARE(image.fileName(), path);
        if (result == 0) {
            QCOMPARE(image.pos(), qint64(0));
            QCOMPARE(image.sectorCount(), quint32(30));
            QCOMPARE(names(image.rootDirectory()), (QStringList{"", Parent, "FIELD", "SYSTEM.CNF"}));
            // A second open is refused and changes nothing.
            QCOMPARE(int(image.open(QIODevice::ReadOnly)), 1);
            QCOMPARE(image.rootDirectory().size(), 4);
            QCOMPARE(image.file("SYSTEM.CNF"), v.systemCnf);
        } else {
            // The descriptor read stays, the file is closed and nothing else was read.
            QCOMPARE(image.sectorCount(), quint32(claimedSectors < 0 ? 30 : claimedSectors));
            QVERIFY(image.rootDirectory().isEmpty());
            QVERIFY(!image.seekIso(0));
            DirectoryRecord r;
            QVERIFY(!image.searchFile("FIELD", r));
        }
    }

    void openRejectsOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // 1000 * 2048 is 2048000 bytes, which leaves 1760 over after 870 raw sectors, so the size
        // alone rules the file out.
        QTest::newRow("empty") << QByteArray();
        // The same volume with 2048-byte sectors: 1000 of them are no whole number of raw sectors.
        QTest::newRow("2048-byte sectors") << SmallVolume().builder.iso().leftJustified(1000 * 2048, '\0');
        // Shorter than the descriptor's sector, a whole number of raw sectors all the same.
        QTest::newRow("ten zero sectors") << QByteArray(10 * 2352, '\0');
        // A truncated image, cut at a sector boundary or inside one.
        QTest::newRow("truncated at a sector") << SmallVolume().builder.raw().left(20 * 2352);
        // Cut at a sector, the file passes the test for whole sectors and fails because the
        // descriptor still claims 25 sectors where 20 are left. With 100 bytes more it fails on
        // its size already.
        QTest::newRow("truncated inside a sector") << SmallVolume().builder.raw().left(20 * 2352 + 100);
    }
    void openRejectsOtherFiles()
    {
        QFETCH(QByteArray, content);
        const QString path = newPath();
        QVERIFY(writeFile(path, content));
        DiscImage image(path);
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), 2);
        QVERIFY(image.file("FIELD/MD1STIN.DAT").isNull());
    }

    void openMissingFile()
    {
        DiscImage image(m_tmp.filePath("absent.bin"));
        // Code 1 for a file that cannot be opened, against 2 for one that opens but is no image.
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), 1);
        QCOMPARE(image.sectorCount(), quint32(0));
        DirectoryRecord r;
        QVERIFY(!image.searchFile("FIELD", r));
        QCOMPARE(image.extraSectors("FIELD", 5000), quint32(0));
        // A folder where the image should be.
        DiscImage folder(m_tmp.path());
        // Just a failure is asked for here, not a particular code.
        QVERIFY(folder.open(QIODevice::ReadOnly) != 0);
    }

    // Closing must also clear the marks on walked sectors. readDirectory() returns nothing for a
    // marked sector, so marks kept from the first open would leave the second walk empty.
    void reopenAfterClose()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        image->close();
        QCOMPARE(int(image->open(QIODevice::ReadOnly)), 0);
        QCOMPARE(image->file("FIELD/MD1STIN.DAT"), v.dat);
    }

    // ---- Volume descriptor and path table ----

    void volumeDescriptor()
    {
        SmallVolume v;
        // 1000 is 0x3E8, whose bytes differ, so a mix-up of the two byte orders shows in the
        // checks below.
        v.builder.ensureSectors(1000);
        auto image = openImage(v.builder);
        QVERIFY(image);
        const VolumeDescriptor vd = image->volumeDescriptor(0);
        QCOMPARE(vd.type, quint8(1));
        QCOMPARE(QByteArray(vd.id, 5), QByteArray("CD001"));
        QCOMPARE(vd.volume_space_size, quint32(1000));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&vd.volume_space_size2), 4),
                 QByteArray::fromHex("000003e8"));
        QCOMPARE(vd.logical_block_size, quint16(2048));
        // ISO 9660 stores many numbers in both byte orders. The members ending in 2 hold the
        // big-endian copy just as it lies on the disc, so they are swapped before they are
        // compared.
        QCOMPARE(qbswap(vd.logical_block_size2), quint16(2048));
        QCOMPARE(vd.type_path_table, quint32(18));
        QCOMPARE(qbswap(vd.type_path_table2), quint32(19));
        QCOMPARE(vd.root_directory_record.location_extent, quint32(18));
        QCOMPARE(vd.root_directory_record.data_length, quint32(2048));
        // The root's identifier in the descriptor is the single byte 0, which yields an empty
        // name, as it does for a directory's self record.
        QVERIFY(vd.root_directory_record.name.isEmpty());
        QVERIFY(vd.root_directory_record.version.isEmpty());
        QCOMPARE(QByteArray(vd.creation_date, 16), QByteArray("1997082913455025"));
        QCOMPARE(vd.file_structure_version, quint8(1));
        QCOMPARE(QByteArray(vd.volume_id, 32), QByteArray("CORVANE").leftJustified(32, ' '));
        // The next descriptor is the set terminator.
        const VolumeDescriptor terminator = image->volumeDescriptor(1);
        // The argument counts from sector 16, where the descriptors begin, so 1 is sector 17.
        QCOMPARE(terminator.type, quint8(255));
        QCOMPARE(QByteArray(terminator.id, 5), QByteArray("CD001"));
        // Past the end of the image every field is zero.
        const VolumeDescriptor beyond = image->volumeDescriptor(255);
        QCOMPARE(beyond.type, quint8(0));
        QCOMPARE(QByteArray(beyond.id, 5), QByteArray(5, '\0'));
    }

    // The root record's identifier length moves the tail to the next even offset.
    void volumeDescriptorRootIdentifier_data()
    {
        // The root record starts at descriptor offset 156 and its identifier at 156 + 33 = 189.
        // The fields behind it begin at the next even offset after the identifier: 189 + 1 = 190,
        // 189 + 2 = 191 rounded up to 192. Of 230 bytes, 207 are kept, and 189 + 207 = 396.
        QTest::addColumn<int>("lengthFi");
        QTest::addColumn<int>("tailOffset");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("standard") << 1 << 190 << 1;
        QTest::newRow("none") << 0 << 190 << 0;
        QTest::newRow("two bytes") << 2 << 192 << 2;
        QTest::newRow("above 207") << 230 << 396 << 207;
    }
    void volumeDescriptorRootIdentifier()
    {
        QFETCH(int, lengthFi);
        QFETCH(int, tailOffset);
        QFETCH(int, nameLength);
        SmallVolume v;
        QByteArray raw = v.builder.raw();
        const int descriptor = 16 * 2352 + 24;
        // Offset 32 in a directory record is the length of the identifier. The change is made in
        // the finished bytes because the builder writes a standard root record.
        raw[descriptor + 156 + 32] = char(lengthFi);
        // Distinct bytes from the identifier on, so that the tail's start shows.
        for (int i = 189; i < 189 + 230; ++i)
            raw[descriptor + i] = char('A' + i % 26);
        const QString path = newPath();
        QVERIFY(writeFile(path, raw));
        DiscImage image(path);
        // An unusual root identifier does not stop the image from opening: the extent and length
        // that the walk needs lie in front of it.
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), 0);
        const VolumeDescriptor vd = image.volumeDescriptor(0);
        QCOMPARE(vd.root_directory_record.length_fi, quint8(lengthFi));
        QCOMPARE(vd.root_directory_record.name.size(), nameLength);
        QCOMPARE(QByteArray(vd.volume_set_id, 128), raw.mid(descriptor + tailOffset, 128));
    }

    void pathTable()
    {
        SmallVolume v;
        QByteArray table;
        // Builds one path table entry: the identifier's length at byte 0, the extent at 2 and the
        // parent's number at 6, in the byte order asked for, then the identifier. An odd
        // identifier gets a zero byte, so that the next entry starts at an even offset.
        auto entry = [](const QByteArray &id, quint32 extent, quint16 parent, bool bigEndian) {
            QByteArray e(8, '\0');
            e[0] = char(id.size());
            if (bigEndian) {
                qToBigEndian(extent, e.data() + 2);
                qToBigEndian(parent, e.data() + 6);
            } else {
                qToLittleEndian(extent, e.data() + 2);
                qToLittleEndian(parent, e.data() + 6);
            }
            e += id;
            if (id.size() % 2)
                e += '\0';
            return e;
        };
        for (bool big : {false, true}) {
            QByteArray t =
                entry(QByteArray(1, '\0'), 18, 1, big) + entry("FIELD", 22, 1, big) + entry("ABCDEF", 300, 1, big);
            // Little-endian goes to sector 22 and big-endian to sector 23. Both tables have the
            // same length, 10 + 14 + 14 = 38 bytes, so `table` serves for the size of either.
            v.builder.writeSector(big ? 23 : 22, t);
            table = t;
        }
        auto image = openImage(v.builder);
        QVERIFY(image);
        const QList<PathTable> little = image->pathTable(22, table.size());
        QCOMPARE(little.size(), 3);
        QCOMPARE(little[0].name, QString());
        QCOMPARE(little[0].position, quint32(22 * 2048));
        QCOMPARE(little[1].name, QString("FIELD"));
        // `position` is the logical offset of the entry itself. The root's entry takes 8 + 1 bytes
        // and a pad byte, hence 10; FIELD takes 8 + 5 + 1 = 14, which puts the third entry at 24.
        QCOMPARE(little[1].position, quint32(22 * 2048 + 10));
        QCOMPARE(little[2].position, quint32(22 * 2048 + 24));
        QCOMPARE(little[1].location_extent, quint32(22));

        const QList<PathTable> big = image->pathTable(23, table.size());
        QCOMPARE(big.size(), 3);
        // pathTable() reads the numbers as little-endian whichever table it is given. The
        // big-endian bytes 00 00 00 16 of extent 22 come out as 0x16000000 = 369098752, and
        // pathTableToString() swaps them back when its second argument is true.
        QCOMPARE(big[1].location_extent, quint32(369098752));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(DiscImage::pathTableToString(big[i], true), DiscImage::pathTableToString(little[i], false));
        QCOMPARE(DiscImage::pathTableToString(big[1], false),
                 QString("struct PathTable {\n\t length_di = 5\n\t extended_attr_record_length = 0\n"
                         "\t location_extent = 369098752\n\t parent_directory_number = 256\n\t name = FIELD\n}"));

        QVERIFY(image->pathTable(22, 0).isEmpty());
        // A table that claims far more than the image holds ends with the image.
        const QList<PathTable> endless = image->pathTable(24, 0xFFFFFFFF);
        // Sector 24 is the last and holds zeros. An entry with an empty identifier takes 8 bytes,
        // so the sector yields 2048 / 8 = 256 entries before the image ends.
        QCOMPARE(endless.size(), 2048 / 8);
        QVERIFY(image->pathTable(0xFFFFFFFF, 0xFFFFFFFF).isEmpty());
    }

    // ---- The directory walk ----

    void walkWellFormed()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "FIELD", "SYSTEM.CNF"}));
        // `version` is what follows the semicolon. A record without one repeats its name there, as
        // the parent record and FIELD do, while the self record has both empty.
        QCOMPARE(root[0].version, QString());
        QCOMPARE(root[1].version, Parent);
        QVERIFY(root[0].children.isEmpty());
        QVERIFY(root[1].children.isEmpty());
        QCOMPARE(root[2].version, QString("FIELD"));
        QCOMPARE(root[3].version, QString("1"));
        // A record takes 33 bytes plus its identifier, rounded up to an even length: 34 for the
        // self and the parent record and 33 + 5 = 38 for FIELD. SYSTEM.CNF therefore starts 106
        // bytes into sector 18.
        QCOMPARE(root[3].position, quint32(18 * 2048 + 34 + 34 + 38));
        QCOMPARE(names(root[2].children), (QStringList{"", Parent, "MD1STIN.DAT", "EMPTY.DAT"}));
        const DirectoryRecord &dat = root[2].children[2];
        QCOMPARE(dat.location_extent, quint32(21));
        QCOMPARE(qbswap(dat.location_extent2), quint32(21));
        QCOMPARE(dat.data_length, quint32(5000));
        // The year counts from 1900, so 97 is 1997.
        QCOMPARE(dat.recording_date[0], quint8(97));
        QCOMPARE(dat.volume_sequence_number, quint16(1));
        // The stored identifier length includes the version: "MD1STIN.DAT;1" has 13 characters
        // although the name has 11.
        QCOMPARE(dat.length_fi, quint8(13));

        // The extents are marked: walking one again reads nothing.
        QVERIFY(image->readDirectory(SmallVolume::Field, 2048).isEmpty());
        QVERIFY(image->readDirectory(SmallVolume::Root, 0).isEmpty());

        // Copies of the tree outlive the image.
        const Records copy = image->rootDirectory();
        // The image is destroyed while the copy is still in use, so a record must not refer back
        // to the image it came from.
        image.reset();
        QCOMPARE(copy[2].children[2].name, QString("MD1STIN.DAT"));
    }

    void walkIdentifiers()
    {
        // The identifier is split at its first semicolon, so "A;1;2" gives the name "A" and the
        // version "1;2", and it ends at a zero byte, so "AB\0CD" gives "AB". An identifier of 207
        // bytes is the longest accepted; the one of 208 ends the walk, which is why AFTER is
        // missing from the expected names.
        B b = rootWith({B::record("A;1;2", 20, 0, 0), B::record(QByteArray("AB\0CD", 5), 20, 0, 0),
                        B::record(";1", 19, 2048, 0x02), B::record("NOTADIR", 19, 2048, 0),
                        B::record(QByteArray(207, 'L'), 20, 0, 0), B::record(QByteArray(208, 'M'), 20, 0, 0),
                        B::record("AFTER", 20, 0, 0)});
        // Sector 19 holds a real directory with an entry X, so if ";1" or NOTADIR were entered,
        // their children would not be empty.
        b.writeSector(19, B::directory({B::selfRecord(19, 2048), B::parentRecord(18, 2048), B::record("X", 20, 0, 0)}));
        auto image = openImage(b);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "A", "AB", "", "NOTADIR", QString(207, 'L')}));
        QCOMPARE(root[2].version, QString("1;2"));
        QCOMPARE(root[3].version, QString("AB"));
        // A directory named ";1" has an empty name and is not entered; nor is a file record whose
        // extent holds a directory.
        QCOMPARE(root[4].version, QString("1"));
        QVERIFY(root[4].children.isEmpty());
        QVERIFY(root[5].children.isEmpty());
    }

    void walkSectorPadding()
    {
        // The root spans three sectors: records up to a zero byte, then a sector whose first byte is
        // zero (skipped whole though it holds garbage), then more records.
        B b;
        QByteArray first = B::selfRecord(18, 3 * 2048) + B::parentRecord(18, 3 * 2048) + B::record("ONE", 22, 0, 0);
        b.writeSector(18, first);
        QByteArray garbage = B::record("HIDDEN", 22, 0, 0);
        // A zero length byte means that no further record lies in this sector. With it the record
        // is unreadable, though its other bytes are intact.
        garbage[0] = 0;
        b.writeSector(19, garbage);
        // A complete record at offset 100 of the same sector. A walk that searched for the next
        // non-zero byte, instead of going on to the next sector, would list it.
        b.writeSector(19, B::record("HIDDEN2", 22, 0, 0), 100);
        b.writeSector(20, B::record("THREE", 22, 0, 0) + B::record("FOUR", 22, 0, 0));
        b.ensureSectors(24);
        b.setPrimaryDescriptor(18, 3 * 2048);
        auto image = openImage(b);
        QVERIFY(image);
        QCOMPARE(names(image->rootDirectory()), (QStringList{"", Parent, "ONE", "THREE", "FOUR"}));
    }

    void walkEndsAtMalformedRecords_data()
    {
        QTest::addColumn<QByteArray>("bad");
        // The last argument of record() sets the length byte. The fixed part is 33 bytes and the
        // identifier needs at least one more, so 20 and 33 are both too short. In the third row
        // the record's length holds, but 220 is above the limit of 207 for the identifier.
        QTest::newRow("length below the fixed part") << B::record("BAD", 22, 0, 0, 20);
        QTest::newRow("length of the fixed part alone") << B::record("BAD", 22, 0, 0, 33);
        QTest::newRow("identifier above 207") << B::record(QByteArray(220, 'B'), 22, 0, 0);
    }
    void walkEndsAtMalformedRecords()
    {
        QFETCH(QByteArray, bad);
        // The bad record sits in a subdirectory: its parent's walk goes on past it.
        B b = rootWith({B::record("SUB", 19, 2048, 0x02), B::record("NEXT", 22, 0, 0)});
        // GOOD, read before the malformed record, is kept. LOST behind it is not looked for, since
        // the length that would lead to it cannot be relied on.
        b.writeSector(19, B::directory({B::selfRecord(19, 2048), B::parentRecord(18, 2048), B::record("GOOD", 22, 0, 0),
                                        bad, B::record("LOST", 22, 0, 0)}));
        auto image = openImage(b);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "SUB", "NEXT"}));
        QCOMPARE(names(root[2].children), (QStringList{"", Parent, "GOOD"}));
    }

    void walkMarksWholeExtents()
    {
        B b = rootWith({B::record("SUB", 19, 5000, 0x02)});
        b.writeSector(19, B::directory({B::selfRecord(19, 5000), B::parentRecord(18, 2048)}));
        // 5000 bytes from sector 19 are two whole sectors and 904 bytes of sector 21, so PART at
        // the start of that sector is inside the extent. Sector 20 was left blank and is passed
        // over as padding.
        b.writeSector(21, B::record("PART", 22, 0, 0));
        auto image = openImage(b);
        QVERIFY(image);
        // 5000 bytes from sector 19: the records up to logical offset 19 * 2048 + 5000 are read,
        // and all three sectors, the part-sector included, are marked.
        QCOMPARE(names(image->rootDirectory()[2].children), (QStringList{"", Parent, "PART"}));
        // Sector 21 does hold PART, so nothing but the mark can make this result empty.
        QVERIFY(image->readDirectory(21, 2048).isEmpty());
        QVERIFY(image->readDirectory(20, 100).isEmpty());
        QCOMPARE(names(image->readDirectory(22, 2048)), QStringList{});
    }

    void walkSharedAndLoopingExtents()
    {
        // Two records of one directory, a directory pointing at itself, one at the root, and a
        // file-flagged record whose extent is a directory.
        B b = rootWith(
            {B::record("SUB", 19, 2048, 0x02), B::record("SAME", 19, 2048, 0x02), B::record("ROOT", 18, 2048, 0x02)});
        b.writeSector(
            19, B::directory({B::selfRecord(19, 2048), B::parentRecord(18, 2048), B::record("SELF", 19, 2048, 0x02),
                              B::record("UP", 18, 2048, 0x02), B::record("INNER", 20, 2048, 0x02)}));
        // BACK names sector 19 with another length than SUB did. The marks are kept by sector and
        // not by pair of extent and length, so it is not entered either.
        b.writeSector(20, B::directory({B::selfRecord(20, 2048), B::parentRecord(19, 2048),
                                        B::record("BACK", 19, 100, 0x02), B::record("LEAF", 22, 0, 0)}));
        auto image = openImage(b);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "SUB", "SAME", "ROOT"}));
        // The walk goes into a directory before it reads on, so of two records with the same
        // extent the first gets the children and SAME stays empty. ROOT points at sector 18, which
        // is marked before any child is entered.
        const Records &sub = root[2].children;
        QCOMPARE(names(sub), (QStringList{"", Parent, "SELF", "UP", "INNER"}));
        QVERIFY(root[3].children.isEmpty());
        QVERIFY(root[4].children.isEmpty());
        QVERIFY(child(sub, "SELF")->children.isEmpty());
        QVERIFY(child(sub, "UP")->children.isEmpty());
        QCOMPARE(names(child(sub, "INNER")->children), (QStringList{"", Parent, "BACK", "LEAF"}));
        QVERIFY(child(child(sub, "INNER")->children, "BACK")->children.isEmpty());
    }

    void walkShortExtentLoops()
    {
        // Extents shorter than a sector that lead back to themselves and to each other: without a
        // mark on their sectors such an image would be walked without end at open.
        B b;
        // The records of the root take 34 + 34 + 38 + 34 = 140 bytes, inside its 200; those of the
        // other two directories fit their 150 as well. The extents therefore end within a sector
        // while each link in the loop can be read.
        b.writeSector(18, B::selfRecord(18, 200) + B::parentRecord(18, 200) + B::record("LOOP", 18, 200, 0x02) +
                              B::record("A", 19, 150, 0x02));
        b.writeSector(19, B::selfRecord(19, 150) + B::parentRecord(18, 200) + B::record("B", 20, 150, 0x02));
        b.writeSector(20, B::selfRecord(20, 150) + B::parentRecord(19, 150) + B::record("A2", 19, 150, 0x02) +
                              B::record("R", 18, 100, 0x02));
        b.ensureSectors(22);
        b.setPrimaryDescriptor(18, 200);
        auto image = openImage(b);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "LOOP", "A"}));
        QVERIFY(root[2].children.isEmpty());
        // The records of B, reached through A. Its own links lead back to A and to the root, both
        // walked by then, so they are listed without children.
        const Records &bRecords = root[3].children[2].children;
        QCOMPARE(names(bRecords), (QStringList{"", Parent, "A2", "R"}));
        QVERIFY(bRecords[2].children.isEmpty());
        QVERIFY(bRecords[3].children.isEmpty());
        // Three levels: the root, A and B.
        QCOMPARE(depthOf(root), 3);
    }

    void walkDepthBound()
    {
        // A chain of nested directories deeper than the walk enters.
        const int chain = DiscImage::MaxDirectoryDepth + 20;
        B b;
        QString path;
        for (int i = 0; i <= chain; ++i) {
            // The directory at depth i lies in sector 18 + i and holds the record of D(i+1), which
            // points at the next sector. The root names itself as its parent, and the last
            // directory has no child.
            const quint32 sector = 18 + i;
            QList<QByteArray> records{B::selfRecord(sector, 2048), B::parentRecord(i ? sector - 1 : sector, 2048)};
            if (i < chain)
                records << B::record("D" + QByteArray::number(i + 1), sector + 1, 2048, 0x02);
            b.writeSector(sector, B::directory(records));
        }
        b.setPrimaryDescriptor(18, 2048);
        auto image = openImage(b);
        QVERIFY(image);
        QStringList components;
        for (int i = 1; i <= DiscImage::MaxDirectoryDepth + 1; ++i)
            components << QString("D%1").arg(i);
        DirectoryRecord record;
        // The directory one level past the limit is still listed by its parent but was not
        // entered. Its sector does hold records, because the chain goes on beyond it, so an empty
        // list shows the limit at work.
        QVERIFY(image->searchFile(components.join('/'), record));
        QVERIFY(record.children.isEmpty());
        components.removeLast();
        QVERIFY(image->searchFile(components.join('/'), record));
        // The deepest directory entered: the self and parent records and the one child that was
        // not entered.
        QCOMPARE(record.children.size(), 3);
    }

    void walkHostileExtents()
    {
        // Directory extents past the end of the image, running past it, and one at a sector number
        // whose byte offset wraps in 32 bits onto a real directory.
        B b = rootWith({B::record("FAR", 100000, 2048, 0x02), B::record("WRAP", (1u << 21) + 19, 2048, 0x02),
                        B::record("HUGE", 23, 0xFFFFFFFF, 0x02), B::record("CUT", 23, 4096, 0x02)});
        b.writeSector(19, B::directory({B::selfRecord(19, 2048), B::parentRecord(18, 2048), B::record("X", 22, 0, 0)}));
        // The last sector ends with a record that runs past the end of the image.
        QByteArray last = B::selfRecord(23, 2048) + B::parentRecord(23, 2048);
        // The first two records take 68 bytes and eight of 244 bring that to 2020. ACROSS needs 60
        // more and would end at 2080, so just its first 28 bytes lie in the last sector.
        for (int i = 1; i <= 8; ++i)
            last += B::record("FILL" + QByteArray::number(i), 22, 0, 0, 244);
        last += B::record("ACROSS", 22, 0, 0, 60);
        // Guards the arithmetic above: with other record sizes the cut at 2048 would not fall
        // inside ACROSS.
        QCOMPARE(last.size(), 2080);
        b.writeSector(23, last.left(2048));
        b.ensureSectors(24);
        auto image = openImage(b);
        QVERIFY(image);
        const Records root = image->rootDirectory();
        QCOMPARE(names(root), (QStringList{"", Parent, "FAR", "WRAP", "HUGE", "CUT"}));
        QVERIFY(root[2].children.isEmpty());
        QVERIFY(root[3].children.isEmpty());
        // A length of nearly 4 GiB is accepted and the walk simply ends with the image. ACROSS,
        // cut off by that end, is not listed.
        QCOMPARE(names(root[4].children),
                 (QStringList{"", Parent, "FILL1", "FILL2", "FILL3", "FILL4", "FILL5", "FILL6", "FILL7", "FILL8"}));
        // The same sector again: already walked.
        QVERIFY(root[5].children.isEmpty());
        // Sector 19 was never reached through the wrapped record.
        QCOMPARE(names(image->readDirectory(19, 2048)), (QStringList{"", Parent, "X"}));
    }

    // ---- Lookups and file access ----

    void searchFile_data()
    {
        // `recordName` is what the output record holds afterwards. The lookup fills it at each
        // component it finds, so a failure further down leaves the last match there, and a failure
        // at the first component leaves the record as it was.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("recordName");
        QTest::newRow("directory") << "FIELD" << true << "FIELD";
        QTest::newRow("leading slash") << "/FIELD" << true << "FIELD";
        QTest::newRow("trailing slash") << "FIELD/" << true << "FIELD";
        QTest::newRow("doubled slashes") << "//FIELD//" << true << "FIELD";
        QTest::newRow("file") << "FIELD/MD1STIN.DAT" << true << "MD1STIN.DAT";
        QTest::newRow("repeated separator inside") << "FIELD//MD1STIN.DAT" << true << "MD1STIN.DAT";
        QTest::newRow("empty") << "" << false << "untouched";
        QTest::newRow("only a slash") << "/" << false << "untouched";
        QTest::newRow("wrong case") << "field" << false << "untouched";
        QTest::newRow("version suffix") << "SYSTEM.CNF;1" << false << "untouched";
        QTest::newRow("below a file") << "SYSTEM.CNF/X" << false << "SYSTEM.CNF";
        QTest::newRow("second missing") << "FIELD/NONE.DAT" << false << "FIELD";
        // "." and ".." have no special meaning: they are looked up as names like others and are
        // not found. Empty components, as from doubled slashes, are skipped.
        QTest::newRow("dot") << "FIELD/./MD1STIN.DAT" << false << "FIELD";
        QTest::newRow("dot dot") << "FIELD/../SYSTEM.CNF" << false << "FIELD";
        QTest::newRow("backslash") << "FIELD\\MD1STIN.DAT" << false << "untouched";
    }
    void searchFile()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QString, recordName);
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        DirectoryRecord record;
        record.name = "untouched";
        QCOMPARE(image->searchFile(path, record), found);
        QCOMPARE(record.name, recordName);
        quint32 sector = 7, size = 7;
        // Unlike searchFile(), a failed fileLocation() leaves its outputs alone.
        QCOMPARE(image->fileLocation(path, sector, size), found);
        if (!found)
            QCOMPARE(sector, quint32(7));
    }

    void fileAccess()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        QCOMPARE(image->file("FIELD/MD1STIN.DAT"), v.dat);
        QCOMPARE(image->file("FIELD/MD1STIN.DAT", 10000), v.dat);
        QCOMPARE(image->file("FIELD/MD1STIN.DAT", 3000), v.dat.left(3000));
        QCOMPARE(image->file("SYSTEM.CNF"), v.systemCnf);
        const QByteArray empty = image->file("FIELD/EMPTY.DAT");
        // An empty file gives an empty array that is not null. A null array is kept for a path
        // that is missing or names a directory, so callers have to test isNull() to tell the two
        // apart.
        QVERIFY(empty.isEmpty() && !empty.isNull());
        QVERIFY(image->file("FIELD").isNull());
        QVERIFY(image->file("FIELD/NONE.DAT").isNull());

        quint32 sector = 0, size = 0;
        QVERIFY(image->fileLocation("FIELD", sector, size));
        QCOMPARE(sector, quint32(19));
        QCOMPARE(size, quint32(2048));
        // Locating and seeking work for directories as well; reading through file() does not.
        QVERIFY(image->seekFile("FIELD"));
        QCOMPARE(image->posIso(), qint64(19 * 2048));
        QVERIFY(image->seekFile("FIELD/MD1STIN.DAT"));
        QCOMPARE(image->readIso(4), v.dat.left(4));
        QVERIFY(!image->seekFile("NONE"));

        // The result is the growth over the recorded length, divided by 2048 and rounded down:
        // 2047 bytes more give 0 and 2048 give 1.
        QCOMPARE(image->extraSectors("FIELD/MD1STIN.DAT", 5000 + 2047), quint32(0));
        QCOMPARE(image->extraSectors("FIELD/MD1STIN.DAT", 5000 + 2048), quint32(1));
        QCOMPARE(image->extraSectors("FIELD/MD1STIN.DAT", 4999), quint32(2097151));
        QCOMPARE(image->extraSectors("NONE", 100000), quint32(0));

        QCOMPARE(DiscImage::indexOfFile("X", {}), -1);
        DirectoryRecord a, b2;
        a.name = b2.name = "X";
        b2.location_extent = 9;
        // Index 0 is an unnamed record and both others are called X; the first match is returned.
        QCOMPARE(DiscImage::indexOfFile("X", {DirectoryRecord(), a, b2}), 1);
    }

    void fileHostileExtents_data()
    {
        QTest::addColumn<quint32>("location");
        QTest::addColumn<quint32>("length");
        QTest::addColumn<int>("expected");
        // 24 sectors; data from sector 21 on.
        QTest::newRow("length beyond the image") << quint32(21) << quint32(0xFFFFFFFF) << 3 * 2048;
        // `expected` is the part of the file that lies in the image. The volume has sectors 0 to
        // 23, so from 21 there are three sectors, 6144 bytes, from 23 there is one, and from 24 on
        // nothing.
        QTest::newRow("runs past the end") << quint32(23) << quint32(5000) << 2048;
        QTest::newRow("starts past the end") << quint32(24) << quint32(100) << 0;
        QTest::newRow("far past the end") << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF) << 0;
        // In 32 bits this offset wraps onto sector 21.
        QTest::newRow("offset wraps in 32 bits") << quint32((1u << 21) + 21) << quint32(100) << 0;
    }
    void fileHostileExtents()
    {
        QFETCH(quint32, location);
        QFETCH(quint32, length);
        QFETCH(int, expected);
        B b = rootWith({B::record("F.DAT;1", location, length, 0)});
        const QByteArray data = randomBytes(3 * 2048, 21);
        b.writeSector(21, data);
        auto image = openImage(b);
        QVERIFY(image);
        const QByteArray bytes = image->file("F.DAT");
        // The record exists, so a file whose data lies outside the image reads as empty and not as
        // null.
        QVERIFY(!bytes.isNull());
        QCOMPARE(bytes.size(), expected);
        // The data was written from sector 21 on, so a file at sector 23 must start at byte 2 *
        // 2048 = 4096 of it. Rows that deliver nothing have no such offset to compare.
        if (expected)
            QCOMPARE(bytes, data.mid(qint64(location - 21) * 2048, expected));
    }

    void sectorsOfAnyForm()
    {
        // Whatever a sector's mode and subheader say (Mode 1, Form 2), its data is read at byte 24.
        SmallVolume v;
        QByteArray raw = v.builder.raw();
        for (int s = 21; s <= 23; ++s) {
            // Byte 15 is the mode, behind the sync pattern and the address. Bytes 18 and 22 are
            // the two copies of the submode, where 0x20 marks Form 2. Sector 22 becomes Mode 1 and
            // its neighbours stay Mode 2, so one file spans both kinds.
            raw[s * 2352 + 15] = char(s == 22 ? 1 : 2);
            raw[s * 2352 + 18] = raw[s * 2352 + 22] = char(0x20);
        }
        const QString path = newPath();
        QVERIFY(writeFile(path, raw));
        DiscImage image(path);
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), 0);
        QCOMPARE(image.file("FIELD/MD1STIN.DAT"), v.dat);
    }

    void lookupsBeforeOpen()
    {
        SmallVolume v;
        const QString path = newPath();
        QVERIFY(v.builder.saveRaw(path));
        DiscImage image(path);
        DirectoryRecord r;
        QVERIFY(!image.searchFile("FIELD", r));
        QVERIFY(image.file("FIELD/MD1STIN.DAT").isNull());
        QVERIFY(!image.seekFile("FIELD"));
        QVERIFY(image.rootDirectory().isEmpty());
        QVERIFY(!image.extractFile("SYSTEM.CNF", m_tmp.filePath("never")));
        // The path is looked up before the target is created, so a failed extraction leaves no
        // empty file behind.
        QVERIFY(!QFile::exists(m_tmp.filePath("never")));
    }

    // ---- Images mastered by real tools ----

    void masteredImage_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("genisoimage") << "genisoimage" << QStringList();
        QTest::newRow("genisoimage, Rock Ridge") << "genisoimage" << QStringList{"-R"};
        QTest::newRow("xorriso") << "xorriso" << QStringList();
        QTest::newRow("xorriso, Rock Ridge") << "xorriso" << QStringList{"-R"};
    }
    void masteredImage()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        // The tools are optional on the machine that runs the tests; without one its rows are
        // skipped, not failed.
        if (B::findTool(tool).isEmpty())
            QSKIP("the mastering tool is not installed");

        QTemporaryDir work;
        const QString tree = work.filePath("tree");
        QDir dir;
        QVERIFY(dir.mkpath(tree + "/FIELD"));
        QVERIFY(dir.mkpath(tree + "/A/B/C/D/E/F/G/H/I/J"));
        QVERIFY(dir.mkpath(tree + "/LONG_DIRECTORY_NAME_0123456789"));
        QVERIFY(dir.mkpath(tree + "/EMPTY"));
        quint32 seed = 1;
        // Sizes around the 2048-byte sector, where an error of one byte would show, and an empty
        // file. The other files get sizes from generators seeded with their index, so the tree is
        // the same on each run.
        QList<int> sizes{0, 1, 2047, 2048, 2049, 10000, 10001, 70000};
        for (int i = 0; i < 150; ++i) {
            const int size = i < sizes.size() ? sizes[i] : int(QRandomGenerator(i).bounded(6000));
            QVERIFY(writeFile(tree + QString("/FIELD/F%1.DAT").arg(i, 3, 10, QChar('0')), randomBytes(size, seed++)));
        }
        QVERIFY(writeFile(tree + "/FIELD/MD1STIN.DAT", randomBytes(30000, seed++)));
        QVERIFY(writeFile(tree + "/FIELD/MD1STIN.MIM", randomBytes(4000, seed++)));
        QVERIFY(writeFile(tree + "/A/B/C/D/E/F/G/H/I/J/DEEP.TXT", "deep"));
        QVERIFY(writeFile(tree + "/A/B/ALSO.TXT", "also"));
        // The names have 30 and 31 characters, well past the 8.3 form, so a name shortened on the
        // way would show up in the comparison of the trees.
        QVERIFY(writeFile(tree + "/LONG_DIRECTORY_NAME_0123456789/A_VERY_LONG_FILE_NAME_12345.DAT",
                          randomBytes(3000, seed++)));
        QVERIFY(writeFile(tree + "/SYSTEM.CNF", "BOOT = cdrom:\\SCUS_941.63;1\r\n"));

        const QString imagePath = work.filePath("disc.bin");
        QString errors;
        // The tool's messages are collected in `errors` and printed if the mastering fails.
        QVERIFY2(B::masterRaw(tool, tree, imagePath, arguments, &errors), qPrintable(errors));
        DiscImage image(imagePath);
        QCOMPARE(int(image.open(QIODevice::ReadOnly)), 0);
        QCOMPARE(qint64(image.sectorCount()) * 2352, QFileInfo(imagePath).size());

        // The tree and every file's contents are those the tool was given.
        QMap<QString, QByteArray> inImage;
        imageContents(image, image.rootDirectory(), QString(), inImage);
        const QMap<QString, QByteArray> given = folderContents(tree);
        // The paths are compared first and then the contents one by one, so that a failure names
        // the file instead of printing its bytes.
        QCOMPARE(inImage.keys(), given.keys());
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            QVERIFY2(inImage.value(it.key()) == it.value(), qPrintable(it.key()));

        DirectoryRecord field;
        QVERIFY(image.searchFile("FIELD", field));
        // 150 numbered files, the two MD1STIN files and the self and parent records.
        QCOMPARE(field.children.size(), 154);
        QCOMPARE(field.children[0].name, QString());
        QCOMPARE(field.children[1].name, Parent);
        // A directory longer than one sector, so the walk has to pass over the padding at the end
        // of a sector of a real image.
        QVERIFY(field.data_length > 2048);
        DirectoryRecord file;
        QVERIFY(image.searchFile("FIELD/MD1STIN.DAT", file));
        QCOMPARE(file.version, QString("1"));
        QCOMPARE(image.file("FIELD/MD1STIN.DAT", 100), readAll(tree + "/FIELD/MD1STIN.DAT").left(100));
        QVERIFY(image.file("field/md1stin.dat").isNull());

        // The descriptor and both path tables.
        const VolumeDescriptor vd = image.volumeDescriptor(0);
        QCOMPARE(vd.type, quint8(1));
        QCOMPARE(QByteArray(vd.volume_id, 32), QByteArray("CORVANE").leftJustified(32, ' '));
        const QString text = DiscImage::volumeDescriptorToString(vd);
        QVERIFY(text.contains("\t logical_block_size = 2048\n\t logical_block_size2 = 2048\n"));
        QVERIFY(
            text.contains(QString("\t volume_space_size = %1\n\t volume_space_size2 = %1\n").arg(image.sectorCount())));
        const QList<PathTable> little = image.pathTable(vd.type_path_table, vd.path_table_size);
        // The big-endian table's address is itself stored big-endian and has to be swapped. Both
        // tables share one length.
        const QList<PathTable> big = image.pathTable(qbswap(vd.type_path_table2), vd.path_table_size);
        // One entry for each directory: the root, FIELD, EMPTY, the long name and the ten from A
        // to J.
        QCOMPARE(little.size(), 14);
        QCOMPARE(big.size(), little.size());
        QStringList tableNames;
        for (int i = 0; i < little.size(); ++i) {
            tableNames << little[i].name;
            QCOMPARE(DiscImage::pathTableToString(big[i], true), DiscImage::pathTableToString(little[i], false));
        }
        QVERIFY(tableNames.contains("FIELD") && tableNames.contains("J"));

        // Extraction gives back the folder the tool was given.
        QTemporaryDir out;
        image.extractAll(out.path());
        // The comparison includes folders, so the empty one must be created too.
        QCOMPARE(folderContents(out.path()), given);
    }

    // ---- Extraction ----

    void extractFile_data()
    {
        // A `maxSize` of 0 means the whole file, and `bytes` is -1 where no target file may
        // appear.
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("maxSize");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("bytes");
        QTest::newRow("whole") << "FIELD/MD1STIN.DAT" << quint32(0) << true << 5000;
        QTest::newRow("above the length") << "FIELD/MD1STIN.DAT" << quint32(9999) << true << 5000;
        QTest::newRow("one byte") << "FIELD/MD1STIN.DAT" << quint32(1) << true << 1;
        QTest::newRow("no data") << "FIELD/EMPTY.DAT" << quint32(0) << true << 0;
        QTest::newRow("directory") << "FIELD" << quint32(0) << false << -1;
        QTest::newRow("missing") << "FIELD/NONE.DAT" << quint32(0) << false << -1;
        QTest::newRow("empty path") << "" << quint32(0) << false << -1;
    }
    void extractFile()
    {
        QFETCH(QString, path);
        QFETCH(quint32, maxSize);
        QFETCH(bool, result);
        QFETCH(int, bytes);
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        const QString target = newPath(".out");
        QCOMPARE(image->extractFile(path, target, maxSize), result);
        // Looks at the target before it is created by the test itself, so a failed extraction that
        // left an empty file would be caught.
        QCOMPARE(QFile::exists(target), bytes >= 0);
        if (bytes >= 0)
            QCOMPARE(readAll(target), v.dat.left(bytes));

        // An existing file is replaced.
        QVERIFY(writeFile(target, QByteArray(9000, 'z')));
        QCOMPARE(image->extractFile(path, target, maxSize), result);
        // A success replaces all 9000 old bytes, even when a single byte is written. A failure
        // leaves the old file as it was.
        QCOMPARE(readAll(target), bytes >= 0 ? v.dat.left(bytes) : QByteArray(9000, 'z'));
    }

    // Each case must return false rather than leave the caller to find out. /dev/full is a Linux
    // device on which each write fails for lack of space; elsewhere that check is passed over.
    void extractFileFailures()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        // A folder that does not exist, a folder where the file goes, a parent that is a file.
        QVERIFY(!image->extractFile("SYSTEM.CNF", m_tmp.filePath("nofolder/SYSTEM.CNF")));
        QVERIFY(!image->extractFile("SYSTEM.CNF", m_tmp.path()));
        const QString plain = newPath(".file");
        QVERIFY(writeFile(plain, "x"));
        QVERIFY(!image->extractFile("SYSTEM.CNF", plain + "/SYSTEM.CNF"));
        // A write that fails is a failure.
        if (QFileInfo::exists("/dev/full"))
            QVERIFY(!image->extractFile("FIELD/MD1STIN.DAT", "/dev/full"));
    }

    void extractAllCrafted()
    {
        // Names that would lead out of the folder, duplicated names, a directory already walked,
        // and a file record with an empty name.
        const QByteArray first = "first", second = "second";
        // FIELD comes first and so gets the children of sector 19; the later directories with that
        // extent have none. Both DUP.DAT records lose their version and end up with the same name,
        // while their data differs, which shows whose contents are written.
        B b =
            rootWith({B::record("FIELD", 19, 2048, 0x02), B::record("..", 19, 2048, 0x02),
                      B::record("../ESCAPE.DAT;1", 21, 5, 0), B::record("..\\ESCAPE.DAT;1", 21, 5, 0),
                      B::record("A/B", 19, 2048, 0x02), B::record("..;1", 21, 5, 0), B::record("AGAIN", 19, 2048, 0x02),
                      B::record("DUP.DAT;1", 21, 5, 0), B::record("DUP.DAT;2", 22, 6, 0), B::record(";1", 21, 5, 0)});
        b.writeSector(19, B::directory({B::selfRecord(19, 2048), B::parentRecord(18, 2048),
                                        B::record("MD1STIN.DAT;1", 21, 5, 0)}));
        b.writeSector(21, first);
        b.writeSector(22, second);
        auto image = openImage(b);
        QVERIFY(image);

        QTemporaryDir work;
        const QString out = work.filePath("out");
        QVERIFY(QDir().mkdir(out));
        image->extractAll(out);
        // AGAIN is created but stays empty because its extent was already walked. DUP.DAT holds
        // the first record's data. Names with a slash or backslash, the name ".." and the empty
        // name produce nothing.
        QMap<QString, QByteArray> expected{
            {"FIELD", "<dir>"}, {"FIELD/MD1STIN.DAT", first}, {"AGAIN", "<dir>"}, {"DUP.DAT", first}};
        QCOMPARE(folderContents(out), expected);
        // The parent folder may hold `out` and the four expected entries and nothing else. A file
        // written through "../" would land beside `out` and raise the count.
        QCOMPARE(folderContents(work.path()).size(), expected.size() + 1);

        // Existing folders are written into; their other files stay.
        QVERIFY(writeFile(out + "/FIELD/MD1STIN.DAT", "old"));
        QVERIFY(writeFile(out + "/FIELD/KEEP.DAT", "keep"));
        // The first argument is the folder on disk and the last the directory's path inside the
        // image, through which the files are looked up.
        image->extractDirectory(out + "/FIELD", image->rootDirectory()[2].children, "FIELD");
        QCOMPARE(readAll(out + "/FIELD/MD1STIN.DAT"), first);
        QCOMPARE(readAll(out + "/FIELD/KEEP.DAT"), QByteArray("keep"));

        // A destination that does not exist receives nothing.
        image->extractAll(work.filePath("missing"));
        QVERIFY(!QFileInfo::exists(work.filePath("missing")));
    }

    void extractionNeverFollowsLinks()
    {
        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        QTemporaryDir work;
        const QString out = work.filePath("out"), outside = work.filePath("outside");
        QVERIFY(QDir().mkdir(out));
        QVERIFY(QDir().mkdir(outside));
        QVERIFY(writeFile(outside + "/victim", "victim"));
        if (!QFile::link(outside + "/victim", out + "/SYSTEM.CNF") || !QFile::link(outside, out + "/FIELD"))
            QSKIP("symbolic links cannot be made here");

        QVERIFY(!image->extractFile("SYSTEM.CNF", out + "/SYSTEM.CNF"));
        image->extractAll(out);
        QCOMPARE(readAll(outside + "/victim"), QByteArray("victim"));
        // FIELD in the target is a link to `outside`. Had extractAll() gone through it,
        // MD1STIN.DAT would lie there next to the victim.
        QCOMPARE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"victim"});
        // The link is left in place; it is neither followed nor replaced by a file.
        QVERIFY(QFileInfo(out + "/SYSTEM.CNF").isSymLink());

        // A link whose target does not exist yet would create that file wherever it points.
        const QString dangling = out + "/FIELD2";
        QVERIFY(QDir().mkdir(dangling));
        QVERIFY(QFile::link(outside + "/created", dangling + "/MD1STIN.DAT"));
        // QFile::exists() follows links and says false for one without a target, so a check for an
        // existing file is not enough here. The path has to be tested for being a link.
        QVERIFY(!image->extractFile("FIELD/MD1STIN.DAT", dangling + "/MD1STIN.DAT"));
        QVERIFY(!QFileInfo::exists(outside + "/created"));
    }

    // ---- Dumps ----

    void directoryRecordToString()
    {
        DirectoryRecord r;
        r.length_dr = 48;
        r.extended_attr_record_length = 0;
        r.location_extent = 22;
        r.location_extent2 = qbswap(quint32(22));
        r.data_length = 5000;
        // One less than `data_length`, so the dump must print the big-endian copy from its own
        // member and not repeat the other one.
        r.data_length2 = qbswap(quint32(4999));
        // Years since 1900, month, day, hour, minute, second and the offset from GMT. The dump
        // puts the day first and prints the offset as the stored number, without turning it into
        // hours.
        const quint8 date[7] = {97, 9, 3, 11, 22, 33, 36};
        memcpy(r.recording_date, date, 7);
        r.file_flags = 2;
        r.file_unit_size = 1;
        r.interleave_grap_size = 3;
        r.volume_sequence_number = 1;
        r.volume_sequence_number2 = qbswap(quint16(1));
        r.length_fi = 12;
        // The "%1" must come out unchanged: with chained QString::arg() calls, a marker inside an
        // inserted name would be filled by a later argument.
        r.name = "MD%1STIN.DAT";
        QCOMPARE(DiscImage::directoryRecordToString(r), QString("struct DirectoryRecord {\n"
                                                                "\t length_dr = 48\n"
                                                                "\t extended_attr_record_length = 0\n"
                                                                "\t location_extent = 22\n"
                                                                "\t location_extent2 = 22\n"
                                                                "\t data_length = 5000\n"
                                                                "\t data_length2 = 4999\n"
                                                                "\t 03/09/97 11:22:33 [GMT+36]\n"
                                                                "\t file_flags = 00000010\n"
                                                                "\t file_unit_size = 1\n"
                                                                "\t interleave_grap_size = 3\n"
                                                                "\t volume_sequence_number = 1\n"
                                                                "\t volume_sequence_number2 = 1\n"
                                                                "\t length_fi = 12\n"
                                                                "\t name = MD%1STIN.DAT\n"
                                                                "}"));
    }

    void directoryRecordDateAndFlags_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("dateLine");
        QTest::addColumn<QString>("flagsLine");
        QTest::newRow("zero") << QByteArray(7, '\0') << 0 << "\t 00/00/00 00:00:00 [GMT+0]\n"
                              << "00000000";
        // 0x69 is 105, that is 2005, and is printed as it is, with three digits.
        QTest::newRow("2005") << QByteArray::fromHex("6909030b162124") << 255 << "\t 03/09/105 11:22:33 [GMT+36]\n"
                              << "11111111";
        // Nothing is checked for range: month 13 and hour 99 are printed as stored. The offset is
        // a signed byte, so 0x7f is +127, while 0x80 and 0xec in the rows below are -128 and -20.
        QTest::newRow("most east") << QByteArray::fromHex("610d1f63000f7f") << 1 << "\t 31/13/97 99:00:15 [GMT+127]\n"
                                   << "00000001";
        QTest::newRow("most west") << QByteArray::fromHex("61010100000080") << 2 << "\t 01/01/97 00:00:00 [GMT-128]\n"
                                   << "00000010";
        QTest::newRow("west") << QByteArray::fromHex("610101000000ec") << 2 << "\t 01/01/97 00:00:00 [GMT-20]\n"
                              << "00000010";
    }
    void directoryRecordDateAndFlags()
    {
        QFETCH(QByteArray, date);
        QFETCH(int, flags);
        QFETCH(QString, dateLine);
        QFETCH(QString, flagsLine);
        DirectoryRecord r;
        memcpy(r.recording_date, date.constData(), 7);
        r.file_flags = quint8(flags);
        const QString text = DiscImage::directoryRecordToString(r);
        // The length line is part of the expected text, so the place of the date line in the dump
        // is checked along with its contents.
        QVERIFY2(text.contains("\t data_length2 = 0\n" + dateLine + "\t file_flags = " + flagsLine + "\n"),
                 qPrintable(text));
        QVERIFY(text.endsWith("\t name = \n}"));
    }

    void volumeDescriptorToString()
    {
        VolumeDescriptor terminator;
        terminator.type = 255;
        memcpy(terminator.id, "CD001", 5);
        terminator.version = 1;
        // For type 255, the set terminator, the dump stops after the version. The type is printed
        // in hexadecimal.
        QCOMPARE(DiscImage::volumeDescriptorToString(terminator),
                 QString("struct VolumeDescriptor {\n\t type = ff\n\t id = CD001\n\t version = 1\n}"));

        SmallVolume v;
        auto image = openImage(v.builder);
        QVERIFY(image);
        VolumeDescriptor vd = image->volumeDescriptor(0);
        vd.volume_set_size2 = qbswap(quint16(2));
        // Five bytes without the closing zero, so the rest of the field keeps its spaces. The "%1"
        // checks again that inserted text is not taken for a marker.
        memcpy(vd.publisher_id, "100%1", 5);
        const QString text = DiscImage::volumeDescriptorToString(vd);
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 33 + 15);
        QCOMPARE(lines[0], QString("struct VolumeDescriptor {"));
        QCOMPARE(lines[1], QString("\t type = 01"));
        QCOMPARE(lines[2], QString("\t id = CD001"));
        // Text fields are printed at their full width, with the trailing spaces.
        QCOMPARE(lines[4], "\t system_id = " + QString("PLAYSTATION").leftJustified(32));
        QCOMPARE(lines[6], QString("\t volume_space_size = 25"));
        QCOMPARE(lines[7], QString("\t volume_space_size2 = 25"));
        QCOMPARE(lines[8], QString("\t volume_set_size = 1"));
        QCOMPARE(lines[9], QString("\t volume_set_size2 = 2"));
        QCOMPARE(lines[18], QString("\t type_path_table2 = 19"));
        QCOMPARE(lines[20], QString("\t ===================="));
        QCOMPARE(lines[21], QString("struct DirectoryRecord {"));
        QCOMPARE(lines[35], QString("\t name = "));
        QCOMPARE(lines[36], QString("}\t ===================="));
        QCOMPARE(lines[37], QString("\t volume_set_id = ") + QString(128, ' '));
        QCOMPARE(lines[38], "\t publisher_id = " + QString("100%1").leftJustified(128));
        QCOMPARE(lines[44], QString("\t creation_date = 29/08/1997 13:45:50 (25ms) [GMT+4]"));
        QCOMPARE(lines[45], QString("\t file_structure_version = 1"));
        // The field is printed as hexadecimal, two digits a byte, so its 512 zero bytes make 1024
        // zeros.
        QCOMPARE(lines[46], QString("\t application_data = ") + QString(1024, '0'));
        QCOMPARE(lines[47], QString("}"));
        QVERIFY(text.contains(DiscImage::directoryRecordToString(vd.root_directory_record)));
    }

    void volumeDateToString_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QString>("text");
        // Sixteen digits, YYYYMMDDHHMMSS and two more, followed by the offset as one signed byte.
        // The length 17 is given outright so that an offset of zero is not lost as the end of the
        // string.
        QTest::newRow("east") << QByteArray("1997082913455025\x04", 17) << "29/08/1997 13:45:50 (25ms) [GMT+4]";
        QTest::newRow("most east") << QByteArray("1997082913455025\x7f", 17) << "29/08/1997 13:45:50 (25ms) [GMT+127]";
        QTest::newRow("most west") << QByteArray("1997082913455025\x80", 17) << "29/08/1997 13:45:50 (25ms) [GMT-128]";
        QTest::newRow("not specified") << QByteArray("0000000000000000\0", 17) << "00/00/0000 00:00:00 (00ms) [GMT+0]";
        // Zero bytes, unlike the digit "0", add no characters to the text, so only the separators
        // and the offset remain.
        QTest::newRow("zero bytes") << QByteArray(17, '\0') << "// :: (ms) [GMT+0]";
        // Each digit pair is itself a marker. They must show up where their fields belong, the
        // first two together as the year, and none may be replaced by another field's value.
        QTest::newRow("markers") << QByteArray("%1%2%3%4%5%6%7%8\x01", 17) << "%4/%3/%1%2 %5:%6:%7 (%8ms) [GMT+1]";
    }
    void volumeDateToString()
    {
        QFETCH(QByteArray, date);
        QFETCH(QString, text);
        QCOMPARE(DiscImage::volumeDateToString(date), text);
    }
};

// Runs on a QCoreApplication: nothing here needs a widget, so the tests work without a display.
QTEST_GUILESS_MAIN(tst_DiscImage)
#include "tst_DiscImage.moc"

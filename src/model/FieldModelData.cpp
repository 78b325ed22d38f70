/*
 * Builds a field model in memory from entries of an LGP archive: skeleton, mesh parts, one
 * animation and the textures. load() drives it: the .hrc gives the bones and their .rsd names,
 * each .rsd a .p part and its textures, while the .a is named by the caller. rsdNames and texNames
 * carry names between these steps and are emptied once used. Events can run during a load, so
 * loading refuses a second one and cancelled lets clear() stop the one under way. The entry
 * readers expect the device to stand on the entry's size word, where seekEntry() puts it.
 */
#include "model/FieldModelData.h"

#include "codec/LgpToc.h"
#include "data/Data.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

constexpr qint64 SizeField = 20; // the entry's u32 data size, behind its name
constexpr qint64 AnimHeaderSize = 36;
constexpr qint64 TexHeaderSize = 236;

// Reads an entry's u32 size and then its data, as much of it as the device holds.
bool readEntry(QIODevice *device, QByteArray &data)
{
    char sizeBytes[4];
    if (!device || device->read(sizeBytes, 4) != 4)
        return false;
    // A size larger than what the device still holds is cut to the rest, so a truncated entry
    // gives short data and still true.
    const qint64 size = qFromLittleEndian<quint32>(sizeBytes);
    const qint64 left = qMax<qint64>(0, device->size() - device->pos());
    data = device->read(qMin(size, left));
    return true;
}

// The next line of `text` from `pos`: up to and including its line feed, or to the end. Its bytes up to
// the first NUL as Latin-1, trimmed, so that CR LF and LF line ends read alike.
QString nextLine(const QByteArray &text, qsizetype &pos)
{
    const char *start = text.constData() + pos;
    const qsizetype left = text.size() - pos;
    const void *lf = std::memchr(start, '\n', size_t(left));
    const qsizetype length = lf ? static_cast<const char *>(lf) - start + 1 : left;
    pos += length;
    return QString::fromLatin1(start, qsizetype(qstrnlen(start, size_t(length)))).trimmed();
}

// Goes through an integer and memcpy because p may be unaligned and the file is little-endian
// whatever the host.
float floatAt(const char *p)
{
    const quint32 bits = qFromLittleEndian<quint32>(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Cut at the last '.', lower case.
QString normalised(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? name.left(dot) : name).toLower();
}

// The 5-bit channel widened to 8 bits, the fraction dropped.
int widen5(int v)
{
    return v * 255 / 31;
}

} // namespace

// During a load this empties the model at once and leaves the flag for load(), which stops at its
// next check and clears again what it has read since.
void FieldModelData::clear()
{
    if (loading)
        cancelled = true;
    clearContents();
}

void FieldModelData::clearContents()
{
    loaded = false;
    rsdNames.clear();
    parts.clear();
    texIndexes.clear();
    textures.clear();
    texNames.clear();
    bones.clear();
    frames.clear();
}

int FieldModelData::lgpOffset(const QString &name)
{
    if (Data::charlgpPositions.isEmpty())
        return 0;
    return Data::charlgpPositions.value(name, 0);
}

// True only with the device placed where at least the four bytes of a size word remain. The sum is
// made in 64 bits, so a large position cannot overflow.
bool FieldModelData::seekEntry(QIODevice *file, int position, qint64 offset)
{
    if (position < 1)
        return false;
    const qint64 pos = qint64(position) + offset;
    return pos + 4 <= file->size() && file->seek(pos);
}

// Returns 2 when nothing was started and the present model stays, 1 when the model is loaded, 0
// when a needed entry failed or a clear() came. Needed are the .hrc, at least one part and the .a;
// a missing .rsd, .p or .tex is passed over.
qint8 FieldModelData::load(QString hrcName, QString aName, bool animate)
{
    if (hrcName.isEmpty() || aName.isEmpty() || loading)
        return 2;
    const QString path = Data::charlgp_path();
    if (path.isEmpty())
        return 2;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;

    Data::charlgp_usePath(path);
    loading = true;
    cancelled = false;
    // Ends the load: a clear that came through an event leaves the model empty, never half read.
    const auto finish = [this]() -> qint8 {
        if (cancelled)
            clearContents();
        loading = false;
        cancelled = false;
        return loaded ? 1 : 0;
    };

    Data::charlgp_loadListPos(&file); // lets events run
    if (cancelled)
        return finish();
    hrcName = normalised(hrcName);
    aName = normalised(aName);
    clearContents();

    if (!seekEntry(&file, lgpOffset(hrcName + QLatin1String(".hrc")), SizeField) || !openHrc(&file) || cancelled)
        return finish();

    // A copy: the walk fills the model while it goes.
    const QMultiMap<int, QStringList> resources = rsdNames;
    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        const int bone = it.key();
        for (const QString &rsd : it.value()) {
            if (!seekEntry(&file, lgpOffset(rsd.toLower() + QLatin1String(".rsd")), SizeField))
                continue;
            const QString partName = openRsd(&file, bone);
            if (partName.isNull())
                continue;
            PFile part;
            char sizeBytes[4];
            if (seekEntry(&file, lgpOffset(partName + QLatin1String(".p")), SizeField) &&
                file.read(sizeBytes, 4) == 4 && part.open(&file, qFromLittleEndian<quint32>(sizeBytes)))
                parts.insert(bone, part);
        }
    }
    rsdNames.clear();
    if (parts.isEmpty())
        return finish();

    if (!seekEntry(&file, lgpOffset(aName + QLatin1String(".a")), SizeField) || !openA(&file, animate))
        return finish();

    // Goes by texIndexes and not texNames, so names left by an .rsd that failed halfway are not
    // loaded. A shared index is decoded once; a .tex with an unusable header is stored as a null
    // image, a missing one gets no entry.
    for (const QList<int> &indexes : std::as_const(texIndexes)) {
        for (int index : indexes) {
            if (textures.contains(index))
                continue;
            if (seekEntry(&file, lgpOffset(texNames.at(index) + QLatin1String(".tex")), SizeField))
                textures.insert(index, openTex(&file));
        }
    }
    texNames.clear();
    loaded = true;
    return finish();
}

// Skips to the ":BONES " line, then takes four lines per bone in fixed order: name, parent,
// length, resources. False when the text ends before all the announced bones are complete.
bool FieldModelData::openHrc(QIODevice *file)
{
    QByteArray text;
    if (!readEntry(file, text))
        return false;

    qsizetype pos = 0;
    QString line;
    do {
        if (pos >= text.size())
            return false;
        line = nextLine(text, pos);
    } while (!line.startsWith(QLatin1String(":BONES ")));

    bool ok = false;
    quint32 count = line.mid(7).toUInt(&ok);
    if (!ok)
        return false;
    // A count of 0 is read as one bone, whose four lines must then be there.
    if (count == 0)
        count = 1;

    enum Kind { Name, Parent, Length, Resources };
    Kind due = Name;
    QHash<QString, int> indexOf;
    indexOf.insert(QStringLiteral("root"), -1);
    quint32 k = 0;
    qint32 parent = -1;
    while (pos < text.size() && k < count) {
        QCoreApplication::processEvents();
        if (cancelled)
            return false;
        line = nextLine(text, pos);
        // Blank and comment lines do not advance the state, so a bone without resources needs a
        // line such as "0".
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        switch (due) {
        case Name:
            indexOf.insert(line, qint32(k));
            due = Parent;
            break;
        case Parent:
            // A parent has to be named before its child: "root" and a name not met so far both
            // give -1.
            parent = indexOf.value(line, -1);
            due = Length;
            break;
        case Length: {
            const float length = line.toFloat(&ok);
            if (!ok)
                return false;
            bones.append(ModelBone{length, parent});
            due = Resources;
            break;
        }
        case Resources: {
            // "2 AAAB AAAC" stores two names under bone k. A count of 0, or one that differs from
            // the names that follow, leaves the bone without resources but does not fail the
            // skeleton.
            QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const quint32 m = pieces.isEmpty() ? 0 : pieces.first().toUInt(&ok, 10);
            if (ok && m != 0 && quint32(pieces.size() - 1) == m) {
                pieces.removeFirst();
                rsdNames.insert(int(k), pieces);
            }
            ++k;
            due = Name;
            break;
        }
        }
    }
    return k == count;
}

// Returns the lower-case name of the .p entry, null on failure, and records the texture indexes
// under boneID. Lines before the first PLY=, MAT= or GRP= line are ignored, an NTEX= among them
// included.
QString FieldModelData::openRsd(QIODevice *file, int boneID)
{
    QByteArray text;
    if (!readEntry(file, text))
        return QString();

    QString partName;
    QList<int> indexes;
    qsizetype pos = 0;
    bool texturesRead = false;
    while (pos < text.size()) {
        QString line = nextLine(text, pos);
        if (partName.isNull()) {
            if (line.startsWith(QLatin1String("PLY=")) || line.startsWith(QLatin1String("MAT=")) ||
                line.startsWith(QLatin1String("GRP="))) {
                // "PLY=AAAF.PLY" is cut to "PLY=AAAF", which without its four-character key gives
                // "aaaf".
                const qsizetype dot = line.lastIndexOf(QLatin1Char('.'));
                if (dot >= 0)
                    line.truncate(dot);
                partName = line.mid(4).toLower();
                if (partName.isNull())
                    partName = QLatin1String("");
            }
            continue;
        }
        if (texturesRead || !line.startsWith(QLatin1String("NTEX=")))
            continue;
        bool ok = false;
        const quint32 count = line.mid(5).toUInt(&ok, 10);
        if (!ok)
            return QString();
        if (count == 0)
            continue;
        texturesRead = true;
        // Each texture line costs at least one byte, so the loop ends with the entry.
        for (quint32 t = 0; t < count && pos < text.size(); ++t) {
            line = nextLine(text, pos);
            // The lines must be numbered from 0 without a gap; otherwise null is returned and
            // load() drops the part.
            if (!line.startsWith(QStringLiteral("TEX[%1]=").arg(t)))
                return QString();
            const qsizetype dot = line.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                line.truncate(dot);
            const QString name = line.mid(line.indexOf(QLatin1Char('=')) + 1).toLower();
            qsizetype index = texNames.indexOf(name);
            if (index < 0) {
                texNames.append(name);
                index = texNames.size() - 1;
            }
            indexes.append(int(index));
        }
    }
    texIndexes.insert(boneID, indexes);
    return partName;
}

// Fills frames from 0 upwards: all of them with animate, else the first alone. The entry must have
// room for every frame its header announces, even when one is read.
bool FieldModelData::openA(QIODevice *file, bool animate)
{
    char sizeBytes[4];
    if (!file || file->read(sizeBytes, 4) != 4)
        return false;
    const qint64 dataStart = file->pos();
    // The entry's end, clamped to the file.
    const qint64 end = qMin(dataStart + qint64(qFromLittleEndian<quint32>(sizeBytes)), file->size());
    const QByteArray header = file->read(AnimHeaderSize);
    if (header.size() != AnimHeaderSize)
        return false;
    const quint32 frameCount = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 boneCount = qFromLittleEndian<quint32>(header.constData() + 8);
    if (frameCount == 0)
        return false;
    // 24 bytes that are skipped here, then three floats per bone: 20 bones make 24 + 240 = 264
    // bytes.
    const qint64 frameSize = 24 + 12 * qint64(boneCount);
    const qint64 left = end - (dataStart + AnimHeaderSize);
    // In division form: frameSize * frameCount may not fit 64 bits.
    if (left < 0 || left / frameSize < qint64(frameCount))
        return false;

    // Skeleton and animation may differ in bone count; the smaller one is a valid index bound for
    // both bones and each frame.
    animBoneCount = int(qMin<qint64>(bones.size(), boneCount));
    const quint32 toRead = animate ? frameCount : 1;
    const QByteArray body = file->read(frameSize * toRead);
    const char *p = body.constData();
    for (quint32 i = 0; i < toRead; ++i, p += frameSize) {
        // A device that reads short keeps the whole frames before the gap.
        if (body.size() < frameSize * (qint64(i) + 1))
            return false;
        QList<BoneRotation> rotations;
        rotations.reserve(boneCount);
        for (quint32 j = 0; j < boneCount; ++j) {
            const char *r = p + 24 + 12 * qint64(j);
            rotations.append(BoneRotation{floatAt(r), floatAt(r + 4), floatAt(r + 8)});
        }
        frames.insert(int(i), rotations);
    }
    return true;
}

// A null image means that the header is unusable or announces more pixels than the entry has
// bytes. An image left wholly transparent can mean that palette or pixel data do not fit the
// entry.
QImage FieldModelData::openTex(QIODevice *device)
{
    char sizeBytes[4];
    if (!device || device->read(sizeBytes, 4) != 4)
        return QImage();
    const qint64 size = qFromLittleEndian<quint32>(sizeBytes);
    if (size < TexHeaderSize)
        return QImage();
    const qint64 left = qMax<qint64>(0, device->size() - device->pos());
    const QByteArray data = device->read(qMin(size, left));
    if (data.size() < TexHeaderSize)
        return QImage();

    const char *d = data.constData();
    const auto s32 = [d](int offset) { return qint64(qFromLittleEndian<qint32>(d + offset)); };
    const qint64 paletteCount = s32(0x30);
    const qint64 colorsPerPalette = s32(0x34);
    const qint64 width = s32(0x3C);
    const qint64 height = s32(0x40);
    const qint64 bytesPerPixel = s32(0x68);
    if (width <= 0 || height <= 0)
        return QImage();

    // Every honest texture spends at least a byte per pixel, so an image larger than the entry's
    // bytes is refused before it is allocated.
    const qint64 available = data.size() - TexHeaderSize;
    const qint64 pixels = width * height;
    if (pixels > available)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(0); // pixels the file leaves unwritten stay transparent black

    // Each factor is bounded before the next product, so that none of them overflows.
    const qint64 paletteEntries = paletteCount != 0 ? paletteCount * colorsPerPalette : 0;
    if (paletteEntries < 0 || paletteEntries > available / 4 || bytesPerPixel < 0 || bytesPerPixel > available)
        return image; // data short: the image of the header's size, none of its pixels written
    const qint64 paletteBytes = 4 * paletteEntries;
    const qint64 pixelBytes = pixels * bytesPerPixel;
    if (pixelBytes > available - paletteBytes)
        return image;

    QRgb *out = reinterpret_cast<QRgb *>(image.bits()); // ARGB32 rows hold no padding
    const uchar *pixelData = reinterpret_cast<const uchar *>(d + TexHeaderSize + paletteBytes);
    if (paletteCount != 0) {
        const uchar *palette = reinterpret_cast<const uchar *>(d + TexHeaderSize);
        const qint64 entries = paletteBytes / 4;
        const qint64 units = qMin(pixelBytes, pixels);
        for (qint64 k = 0; k < units; ++k) {
            // Palette bytes are in the order blue, green, red, alpha.
            const qint64 i = pixelData[k];
            // An index past the palette gives transparent black.
            out[k] = i < entries ? qRgba(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i], palette[4 * i + 3]) : 0;
        }
    } else {
        // Two bytes per pixel: with bytesPerPixel 1 the units end halfway and the rest stays
        // transparent.
        const qint64 units = qMin(pixelBytes / 2, pixels);
        for (qint64 k = 0; k < units; ++k) {
            // Low byte first, red in the lowest five bits, then green, then blue; the top bit is
            // dropped and the pixel is opaque. 0x7C1F gives 31, 0, 31, thus 255, 0, 255.
            const int v = pixelData[2 * k] | pixelData[2 * k + 1] << 8;
            out[k] = qRgb(widen5(v & 0x1F), widen5(v >> 5 & 0x1F), widen5(v >> 10 & 0x1F));
        }
    }
    return image;
}

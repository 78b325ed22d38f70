/*
 * Assembles a disc volume in memory as 2048-byte sectors, or has an external program make one from
 * a folder, and wraps either into raw sectors. Hand-made volumes grow as bytes are written at
 * logical offsets; the descriptor values are only remembered, and are laid over sectors 16 and 17
 * of a copy when the volume is asked for. Directory contents are made with the static record
 * helpers and then written like other bytes, so the caller chooses the extents and keeps them
 * consistent with the records.
 */
#include "support/DiscImageBuilder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// ISO 9660 stores many numbers twice, little-endian first: 18 becomes 12 00 00 00 00 00 00 12 in
// hexadecimal.
QByteArray both32(quint32 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    qToBigEndian(v, b.data() + 4);
    return b;
}

QByteArray both16(quint16 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    qToBigEndian(v, b.data() + 2);
    return b;
}

// Overwrites as many bytes as it inserts, so the target keeps its size and later offsets stay
// valid, provided the range lies inside it.
void put(QByteArray &target, int offset, const QByteArray &bytes)
{
    target.replace(offset, bytes.size(), bytes);
}

// Holds for 0 to 99 only: 59 gives 5 * 16 + 9 = 0x59.
quint8 bcd(quint32 v)
{
    return quint8((v / 10) * 16 + v % 10);
}

} // namespace

DiscImageBuilder::DiscImageBuilder(int sectors)
{
    ensureSectors(sectors);
}

void DiscImageBuilder::ensureSectors(int sectors)
{
    if (sectorCount() < sectors)
        m_iso.append(QByteArray(qint64(sectors - sectorCount()) * UserSize, '\0'));
}

void DiscImageBuilder::write(qint64 logicalOffset, const QByteArray &bytes)
{
    // Rounds up to whole sectors: 2 bytes at offset 2047 end at 2049, which needs 2 sectors.
    ensureSectors(int((logicalOffset + bytes.size() + UserSize - 1) / UserSize));
    m_iso.replace(logicalOffset, bytes.size(), bytes);
}

void DiscImageBuilder::setPrimaryDescriptor(quint32 rootExtent, quint32 rootLength, qint64 volumeSpaceSize)
{
    // Sectors 16 and 17 must exist before iso() overwrites them; it replaces whatever was written
    // there.
    ensureSectors(18);
    m_hasDescriptor = true;
    m_rootExtent = rootExtent;
    m_rootLength = rootLength;
    m_volumeSpaceSize = volumeSpaceSize;
}

QByteArray DiscImageBuilder::iso() const
{
    QByteArray out = m_iso;
    if (m_hasDescriptor) {
        // Only a negative size means the current sector count, so a test can ask for a volume size
        // of 0 or a wrong one.
        const quint32 size = m_volumeSpaceSize < 0 ? quint32(sectorCount()) : quint32(m_volumeSpaceSize);
        put(out, 16 * UserSize, primaryDescriptor(size, m_rootExtent, m_rootLength));
        QByteArray terminator(UserSize, '\0');
        terminator[0] = char(255);
        put(terminator, 1, "CD001");
        terminator[6] = 1;
        put(out, 17 * UserSize, terminator);
    }
    return out;
}

QByteArray DiscImageBuilder::raw() const
{
    return wrapSectors(iso());
}

bool DiscImageBuilder::saveRaw(const QString &path) const
{
    QFile f(path);
    const QByteArray bytes = raw();
    // The flush is part of the result because QFile buffers writes, and a full disk may show only
    // then.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray DiscImageBuilder::record(const QByteArray &identifier, quint32 extent, quint32 length, quint8 flags,
                                    int lengthDr, const QByteArray &systemUse)
{
    QByteArray r(33, '\0');
    put(r, 2, both32(extent));
    put(r, 10, both32(length));
    // 21 March 1997, 12:34:56, GMT+9.
    const char date[7] = {97, 3, 21, 12, 34, 56, 36};
    put(r, 18, QByteArray(date, 7));
    r[25] = char(flags);
    put(r, 28, both16(1));
    r[32] = char(identifier.size());
    r += identifier;
    // The padding byte follows an identifier of even length, since the fixed part is 33 bytes: 12
    // characters give 45, padded to 46, while 13 give 46 at once.
    if (r.size() % 2)
        r += '\0';
    r += systemUse;
    if (lengthDr >= 1)
        r = r.leftJustified(lengthDr, '\0', true);
    // Set last, when the final size is known. The length is a single byte, so a record has to stay
    // within 255 bytes.
    r[0] = char(r.size());
    return r;
}

QByteArray DiscImageBuilder::selfRecord(quint32 extent, quint32 length)
{
    return record(QByteArray(1, '\0'), extent, length, 0x02);
}

QByteArray DiscImageBuilder::parentRecord(quint32 extent, quint32 length)
{
    return record(QByteArray(1, '\1'), extent, length, 0x02);
}

QByteArray DiscImageBuilder::directory(const QList<QByteArray> &records)
{
    QByteArray out;
    QByteArray sector;
    for (const QByteArray &r : records) {
        // A record that ends exactly at the boundary still fits. With 46-byte records, 44 take
        // 2024 bytes and the 45th starts the next sector.
        if (sector.size() + r.size() > UserSize) {
            out += sector.leftJustified(UserSize, '\0');
            sector.clear();
        }
        sector += r;
    }
    // An empty list still gives one sector of zeros.
    if (!sector.isEmpty() || out.isEmpty())
        out += sector.leftJustified(UserSize, '\0');
    return out;
}

QByteArray DiscImageBuilder::primaryDescriptor(quint32 volumeSpaceSize, quint32 rootExtent, quint32 rootLength)
{
    QByteArray d(UserSize, '\0');
    d[0] = 1;
    put(d, 1, "CD001");
    d[6] = 1;
    put(d, 8, QByteArray("PLAYSTATION").leftJustified(32, ' '));
    put(d, 40, QByteArray("CORVANE").leftJustified(32, ' '));
    put(d, 80, both32(volumeSpaceSize));
    put(d, 120, both16(1));
    put(d, 124, both16(1));
    put(d, 128, both16(UserSize));
    put(d, 132, both32(10));
    // Unlike the fields before them, the two path table locations are stored in one byte order
    // each, little-endian at 140 and big-endian at 148.
    put(d, 140, le32(18));
    QByteArray bigEndian(4, '\0');
    qToBigEndian<quint32>(19, bigEndian.data());
    put(d, 148, bigEndian);
    // With its one-byte identifier the root record is 34 bytes, filling 156 to 189 right up to the
    // text fields at 190.
    put(d, 156, record(QByteArray(1, '\0'), rootExtent, rootLength, 0x02));
    for (int field : {190, 318, 446, 574})
        put(d, field, QByteArray(128, ' '));
    put(d, 813, "1997082913455025");
    d[829] = 4;
    d[881] = 1;
    return d;
}

QByteArray DiscImageBuilder::wrapSectors(const QByteArray &iso)
{
    const qint64 sectors = (iso.size() + UserSize - 1) / UserSize;
    QByteArray out;
    out.reserve(sectors * RawSectorSize);
    for (qint64 n = 0; n < sectors; ++n) {
        QByteArray header(12, char(0xFF));
        header[0] = 0;
        header[11] = 0;
        // Sector addresses count from two seconds in, at 75 sectors a second. Sector 16 becomes
        // 166, written as minute 00, second 02, frame 16.
        const quint32 t = quint32(n) + 150;
        header += char(bcd(t / 4500));
        header += char(bcd((t / 75) % 60));
        header += char(bcd(t % 75));
        header += char(2);
        const char subheader[4] = {0, 0, 0x08, 0};
        header.append(subheader, 4);
        // Mode 2 sectors carry the subheader twice, which brings the header to 12 + 4 + 8 = 24
        // bytes and leaves 280 for the filler.
        header.append(subheader, 4);
        out += header;
        out += iso.mid(n * UserSize, UserSize).leftJustified(UserSize, '\0');
        out += QByteArray(RawSectorSize - 24 - UserSize, EdcEccFill);
    }
    return out;
}

QString DiscImageBuilder::findTool(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

bool DiscImageBuilder::master(const QString &tool, const QString &tree, const QString &isoPath,
                              const QStringList &extraArguments, QString *errors)
{
    const QString program = findTool(tool);
    if (program.isEmpty()) {
        if (errors)
            *errors = tool + QStringLiteral(" is not installed");
        return false;
    }
    QStringList arguments;
    // xorriso takes mkisofs options only after these two, so they must lead the argument list.
    if (tool == QLatin1String("xorriso"))
        arguments << QStringLiteral("-as") << QStringLiteral("mkisofs");
    arguments << QStringLiteral("-quiet") << QStringLiteral("-l") << QStringLiteral("-D") << QStringLiteral("-V")
              << QStringLiteral("CORVANE") << extraArguments << QStringLiteral("-o") << isoPath << tree;
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    if (errors)
        *errors = QString::fromLocal8Bit(process.readAllStandardError());
    // The exit status counts only once the process has finished; a program that fails to start or
    // runs past two minutes is reported as a failure.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DiscImageBuilder::masterRaw(const QString &tool, const QString &tree, const QString &rawPath,
                                 const QStringList &extraArguments, QString *errors)
{
    const QString isoPath = rawPath + QStringLiteral(".2048");
    if (!master(tool, tree, isoPath, extraArguments, errors))
        return false;
    QFile in(isoPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray iso = in.readAll();
    // The volume is in memory by now, so the intermediate file is closed and removed before the
    // raw image is written.
    in.close();
    QFile::remove(isoPath);
    const QByteArray raw = wrapSectors(iso);
    QFile out(rawPath);
    return out.open(QIODevice::WriteOnly) && out.write(raw) == raw.size() && out.flush();
}

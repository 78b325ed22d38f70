/*
 * Builds the field files, disc images, LGP archives and folders that archive tests read, takes
 * archives apart again, and changes files on disk as another program might. The pc and dat helpers
 * make a field's bytes, the container helpers wrap such bytes, and listed() opens a source and
 * hands it back closed, with its fields in `rows`. lgpEntries() parses an archive without
 * FieldArchive, so it gives a second opinion on the bytes. Failures come back as false, null, an
 * empty array or a marker such as "<missing>".
 */
#include "support/ArchiveFixture.h"

#include "archive/FieldArchive.h"
#include "archive/ReplacingFile.h"
#include "codec/LZS.h"
#include "model/Field.h"
#include "model/TutData.h"
#include "support/DiscImageBuilder.h"
#include "support/FieldFileBuilder.h"
#include "support/LgpBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ArchiveFixture {

namespace {
QByteArray pcFile(int entities, const QByteArray &background)
{
    return FieldFileBuilder::pc({FieldFileBuilder::scriptSection({}, entities), QByteArray(38, '\x01'), QByteArray(),
                                 QByteArray(12, '\x02'), QByteArray(24, '\x03'), QByteArray(), QByteArray(),
                                 QByteArray(), background});
}

quint32 u32At(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Reads a name of up to 20 bytes that ends early at a zero byte. The callers check first that all
// 20 lie within `bytes`.
QByteArray nameAt(const QByteArray &bytes, qint64 at)
{
    return QByteArray(bytes.constData() + at, qsizetype(qstrnlen(bytes.constData() + at, 20)));
}

// The records of the LGP archive `archive` in the order their entries lie in the file: each
// record's name ("record/header" when its entry's header bears another name) with its entry's data,
// "<damaged>" when the entry runs past the end.
QList<QPair<QByteArray, QByteArray>> lgpEntries(const QByteArray &archive)
{
    QList<QPair<quint32, QPair<QByteArray, QByteArray>>> found;
    const quint32 count = archive.size() >= 16 ? u32At(archive, 12) : 0;
    // Records of 27 bytes start at byte 16; the loop ends with the last whole one, even if the
    // count claims more. Computing in qint64 keeps a huge count from overflowing 32 bits.
    for (quint32 i = 0; i < count && 16 + 27 * (qint64(i) + 1) <= archive.size(); ++i) {
        const qint64 record = 16 + 27 * qint64(i);
        QByteArray name = nameAt(archive, record);
        const quint32 offset = u32At(archive, record + 20);
        QByteArray data("<damaged>");
        // An entry opens with 24 bytes, 20 for the name and 4 for the length, and its data
        // follows. When not even those fit, the record keeps its bare name and "<damaged>".
        if (qint64(offset) + 24 <= archive.size()) {
            const QByteArray header = nameAt(archive, offset);
            if (header != name)
                name += '/' + header;
            const quint32 length = u32At(archive, qint64(offset) + 20);
            if (qint64(offset) + 24 + length <= archive.size())
                data = archive.mid(qsizetype(offset) + 24, qsizetype(length));
        }
        found.append({offset, {name, data}});
    }
    // Stable, so records that share an offset stay in table order.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const auto &f : std::as_const(found))
        entries.append(f.second);
    return entries;
}

} // namespace

QByteArray pcField(int entities, const QByteArray &background)
{
    return FieldFileBuilder::stored(pcFile(entities, background));
}

QByteArray packedPcField(int entities, const QByteArray &background)
{
    const QByteArray lzs = LZS::compress(pcFile(entities, background));
    // The compressed bytes follow a 4-byte little-endian count, which doesn't include itself.
    return FieldFileBuilder::le32(quint32(lzs.size())) + lzs;
}

// Finds by trial a background length that makes the stored field exactly `by` bytes larger than
// the plain one. It tries 1, 2, 3 and so on up to 4 * by + 64, which is 104 for a `by` of 10. An
// empty array means that the size jumped past the wanted one or the limit came first, so callers
// have to check for it.
QByteArray grownPcField(int entities, qsizetype by)
{
    const qsizetype wanted = pcField(entities).size() + by;
    for (int extra = 1; extra <= 4 * by + 64; ++extra) {
        const QByteArray grown = pcField(entities, QByteArray(extra, 'g'));
        if (grown.size() == wanted)
            return grown;
        if (grown.size() > wanted)
            break;
    }
    return QByteArray();
}

QByteArray datField(int entities, const QByteArray &walkmesh)
{
    return FieldFileBuilder::stored(
        FieldFileBuilder::dat({FieldFileBuilder::scriptSection({}, entities), walkmesh, QByteArray(8, '\x04')}));
}

namespace {
QByteArray sectionWithTutorials()
{
    return FieldFileBuilder::scriptSection({QByteArray("\x02\x03\x11", 3), QByteArray("AKAO\x01\x02\x03")}, 1);
}
} // namespace

QByteArray pcFieldWithTutorials()
{
    return FieldFileBuilder::stored(FieldFileBuilder::pc({sectionWithTutorials(), QByteArray(38, '\x01'), QByteArray(),
                                                          QByteArray(12, '\x02'), QByteArray(24, '\x03')}));
}

QByteArray datFieldWithTutorials()
{
    return FieldFileBuilder::stored(
        FieldFileBuilder::dat({sectionWithTutorials(), QByteArray(), QByteArray(8, '\x04')}));
}

bool emptyFirstTutorial(FieldArchive &archive, Field *field)
{
    // The order matters: the null check guards the calls after it, and size() has to count what
    // open() has just read.
    if (!field || !field->getTut()->open(archive.getFieldData(field, true), false) || field->getTut()->size() != 2)
        return false;
    field->getTut()->parseText(0, QString());
    field->setModified(true);
    return true;
}

Field *editField(FieldArchive &archive, const QString &name, int newTexts)
{
    Field *field = archive.showField(archive.indexOfField(name));
    if (!field)
        return nullptr;
    // With newTexts at 0 the field is just marked as modified. When an insertion fails, the texts
    // added before it stay in the field, but the mark isn't set here.
    for (int i = 0; i < newTexts; ++i) {
        if (!field->insertText(0))
            return nullptr;
    }
    field->setModified(true);
    return field;
}

QByteArray tutFile(const QList<QByteArray> &entries)
{
    QByteArray table;
    QByteArray body;
    for (int slot = 0; slot < 9; ++slot) {
        if (slot < entries.size()) {
            // Nine 2-byte offsets take 18 bytes, so the first body starts at 18. Entries of 3 and
            // 7 bytes give the offsets 18 and 21, then 0xFFFF for the seven free slots; entries
            // past the ninth are left out.
            table += FieldFileBuilder::le16(quint16(18 + body.size()));
            body += entries.at(slot);
        } else {
            table += FieldFileBuilder::le16(0xFFFF);
        }
    }
    return table + body;
}

QByteArray discImage(const QList<QPair<QByteArray, QByteArray>> &files, bool fieldFolder)
{
    using B = DiscImageBuilder;
    // The root directory and the one folder in it have fixed sectors, and contents follow from 20
    // on. A name that ends in '/' becomes an empty subfolder of one sector.
    constexpr quint32 Root = 18;
    constexpr quint32 Folder = 19;
    B builder;
    QList<QByteArray> records{B::selfRecord(Folder, 2048), B::parentRecord(Root, 2048)};
    quint32 sector = 20;
    for (const auto &file : files) {
        if (file.first.endsWith('/')) {
            builder.writeSector(sector, B::directory({B::selfRecord(sector, 2048), B::parentRecord(Folder, 2048)}));
            records << B::record(file.first.chopped(1), sector, 2048, 0x02);
            ++sector;
            continue;
        }
        records << B::record(file.first, sector, quint32(file.second.size()), 0);
        builder.writeSector(sector, file.second);
        // Rounds up to whole sectors, so one byte over UserSize takes two. An empty file still
        // takes one, which keeps the next entry off its sector.
        sector += quint32(qMax<qsizetype>(1, (file.second.size() + B::UserSize - 1) / B::UserSize));
    }
    // The folder's directory is written after the loop because its records hold the sectors and
    // sizes worked out there.
    builder.writeSector(Folder, B::directory(records));
    builder.writeSector(Root, B::directory({B::selfRecord(Root, 2048), B::parentRecord(Root, 2048),
                                            B::record(fieldFolder ? "FIELD" : "OTHER", Folder, 2048, 0x02)}));
    builder.ensureSectors(int(sector) + 1);
    builder.setPrimaryDescriptor(Root, 2048);
    return builder.raw();
}

void hideDebugOutput()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type != QtDebugMsg)
            qt_message_output(type, context, message);
    });
}

void showDebugOutput()
{
    qInstallMessageHandler(nullptr);
}

bool otherProgramWrites(const QString &file, const QByteArray &bytes, bool renamed)
{
    const FileEntry before = FileEntry::at(file);
    if (renamed) {
        const QString aside = file + QStringLiteral(".new");
        if (!writeFile(aside, bytes))
            return false;
        std::error_code error;
        // std::filesystem::rename() replaces a file that is already there, which QFile::rename()
        // refuses to do.
        std::filesystem::rename(QFileInfo(aside).filesystemAbsoluteFilePath(),
                                QFileInfo(file).filesystemAbsoluteFilePath(), error);
        if (error)
            return false;
    } else if (!writeFile(file, bytes)) {
        return false;
    }
    // A rename must have put another file in place, and a plain write must have kept the same one;
    // if not, the change wasn't of the kind asked for and the result is false.
    return FileEntry::at(file).isSameFile(before) != renamed;
}


QByteArrayList lgpEntryNames(const QByteArray &archive)
{
    QByteArrayList names;
    for (const auto &entry : lgpEntries(archive))
        names.append(entry.first);
    return names;
}

// An entry whose header bears another name is found under "record/header", not under the record's
// name alone. Duplicates give "<several>", so one of them can't pass for the sole entry.
QByteArray lgpEntry(const QByteArray &archive, const QByteArray &name)
{
    QByteArrayList data;
    for (const auto &e : lgpEntries(archive)) {
        if (e.first == name)
            data.append(e.second);
    }
    return data.isEmpty() ? QByteArray("<none>") : data.size() > 1 ? QByteArray("<several>") : data.first();
}


bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool appendFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker tells a file that can't be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool hardLink(const QString &existing, const QString &link)
{
    std::error_code error;
    std::filesystem::create_hard_link(QFileInfo(existing).filesystemAbsoluteFilePath(),
                                      QFileInfo(link).filesystemAbsoluteFilePath(), error);
    return !error;
}

bool replaceByLink(const QString &link, const QString &target)
{
    // QFile::link() won't replace an existing file, so the old one goes first; if linking then
    // fails, it is already gone.
    return QFile::remove(link) && QFile::link(target, link);
}

// md1stin gets a DAT and a MIM, md1_1 a DAT alone, and 2 and 3 entities tell the two apart.
// Writing stops at the first failure.
bool writeLowerCaseFolder(const QString &folder)
{
    return QDir().mkpath(folder) && writeFile(folder + QStringLiteral("/md1stin.dat"), datField(2)) &&
           writeFile(folder + QStringLiteral("/md1_1.dat"), datField(3)) &&
           writeFile(folder + QStringLiteral("/md1stin.mim"), FieldFileBuilder::stored(QByteArray(64, 'm')));
}

std::unique_ptr<FieldArchive> listed(const QString &source, bool isDirectory, QList<FieldListRow> &rows,
                                     quint8 expected)
{
    auto archive = std::make_unique<FieldArchive>(source, isDirectory);
    const quint8 code = archive->open(rows);
    archive->close();
    if (code != expected) {
        qWarning("open gave %d", int(code));
        return nullptr;
    }
    return archive;
}

std::unique_ptr<FieldArchive> listed(const QString &source, bool isDirectory)
{
    QList<FieldListRow> rows;
    return listed(source, isDirectory, rows);
}

namespace {
std::unique_ptr<FieldArchive> oneField(const QString &source, bool isDirectory)
{
    QList<FieldListRow> rows;
    auto archive = listed(source, isDirectory, rows);
    if (archive && rows.size() != 1) {
        qWarning("%d fields listed", int(rows.size()));
        return nullptr;
    }
    return archive;
}
} // namespace

// `pc` is the bare file and is wrapped by stored() here, so the result of pcField() would be
// wrapped twice.
std::unique_ptr<FieldArchive> lgpOfOneField(const QString &dir, const QByteArray &pc)
{
    LgpBuilder lgp;
    lgp.addEntry("test", FieldFileBuilder::stored(pc));
    const QString path = QDir(dir).filePath(QStringLiteral("fields.lgp"));
    if (!lgp.writeTo(path)) {
        qWarning("cannot write the archive");
        return nullptr;
    }
    return oneField(path, false);
}

std::unique_ptr<FieldArchive> psFolderOfOneField(const QString &dir, const QByteArray &dat, const QByteArray &mim)
{
    const QString folder = QDir(dir).filePath(QStringLiteral("ps"));
    // An empty `mim` means that no TEST.MIM is written, which is no failure.
    if (!QDir().mkpath(folder) || !writeFile(folder + QStringLiteral("/TEST.DAT"), FieldFileBuilder::stored(dat)) ||
        (!mim.isEmpty() && !writeFile(folder + QStringLiteral("/TEST.MIM"), FieldFileBuilder::stored(mim)))) {
        qWarning("cannot write the folder");
        return nullptr;
    }
    return oneField(folder, true);
}

} // namespace ArchiveFixture

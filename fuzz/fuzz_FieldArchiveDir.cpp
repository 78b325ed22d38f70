// Opens arbitrary bytes as a folder of PlayStation field files (or as one DAT file), reads every
// field and its companions, and saves the fields in place with every field that opens marked
// modified. Every file then holds either its old bytes or what its field saved.
//
// Input: a mode byte (bit 0: open the first DAT file alone), then files, each a name byte, a u16
// length and the bytes. Name byte bits 0-2 choose the name; bit 3 stores the bytes as literals
// behind their u32 length, as a field file is stored.
#include "FuzzSupport.h"

#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "model/Field.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace {

const char *const names[8] = {"MD1STIN.DAT", "MD1_1.DAT", "md1_2.dat",  "MD1STIN.MIM",
                              "MD1STIN.BSX", "md1_1.mim", "NRTHMK.DAT", "README.TXT"};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    if (size < 1 || size > 1 << 20)
        return 0;
    const bool single = data[0] & 1;
    QDir dir(FuzzSupport::scratchPath(QStringLiteral("folder")));
    dir.removeRecursively();
    QDir().mkpath(dir.path());

    QMap<QString, QByteArray> files;
    QString firstDat;
    for (size_t p = 1; p + 3 <= size;) {
        const int kind = data[p];
        const size_t length = qMin<size_t>(size_t(data[p + 1] | data[p + 2] << 8), size - p - 3);
        QByteArray bytes = FuzzSupport::copy(data + p + 3, length);
        if (kind & 8)
            bytes = FuzzSupport::storedLiterals(bytes);
        const QString name = QLatin1String(names[kind & 7]);
        files.insert(name, bytes);
        if (firstDat.isEmpty() && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
            firstDat = name;
        p += 3 + length;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!FuzzSupport::writeScratch(dir.filePath(it.key()), it.value()))
            return 0;
    }
    if (single && firstDat.isEmpty())
        return 0;

    FieldArchive archive(single ? dir.filePath(firstDat) : dir.path(), !single);
    QList<FieldListRow> rows;
    const quint8 code = archive.open(rows);
    FUZZ_CHECK(code == 0 || code == 3);
    if (code != 0)
        return 0;
    FUZZ_CHECK(rows.size() == archive.size());

    QMap<QString, QByteArray> rebuilt;
    for (int i = 0; i < archive.size(); ++i) {
        Field *listed = archive.field(i, false);
        FUZZ_CHECK(listed != nullptr);
        const QByteArray stored = archive.getFieldData(listed, false);
        archive.getFieldData(listed, true);
        archive.getFileMim(listed, true);
        archive.getFileBsx(listed, false);
        if (Field *field = archive.field(i)) {
            FUZZ_CHECK(stored.size() >= 4);
            const QByteArray fresh = field->saveDat(stored.mid(4), false);
            if (!fresh.isEmpty()) {
                rebuilt.insert(single ? firstDat.toUpper() : field->getName().toUpper() + QLatin1String(".DAT"), fresh);
                field->setModified(true);
            }
        }
    }
    const quint8 saved = archive.save();
    archive.close();
    FUZZ_CHECK(saved <= 6);

    // Each file holds its old bytes or, for a field that was saved, its field rebuilt.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray now = readAll(dir.filePath(it.key()));
        if (now == it.value())
            continue;
        const auto fresh = rebuilt.constFind(it.key().toUpper());
        FUZZ_CHECK(fresh != rebuilt.constEnd());
        FUZZ_CHECK(now.size() >= 4 && FuzzSupport::u32(now, 0) + 4 == quint32(now.size()));
        FUZZ_CHECK(LZS::decompressAll(now.mid(4)) == *fresh);
    }
    return 0;
}

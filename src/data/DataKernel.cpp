#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "data/Config.h"
#include "data/Data.h"

#include <QFile>
#include <QtEndian>

namespace {
// Sections 10 to 14 of kernel2.bin are the name tables, in this order.
constexpr int FirstNameSection = 10;
constexpr int LastNameSection = 14;
constexpr int DecompressLimit = 1000000;

QStringList *nameList(int section)
{
    switch (section) {
    case 10:
        return &Data::itemNames;
    case 11:
        return &Data::weaponNames;
    case 12:
        return &Data::armorNames;
    case 13:
        return &Data::accessoryNames;
    case 14:
        return &Data::materiaNames;
    }
    return nullptr;
}

// 0: names read, or no file to read; 1: the chain of sections ends too soon; 2: no path, or a
// file whose size is not its size header + 4.
int readKernel2Names()
{
    QString path = Config::value(QLatin1String(Config::kernel2Path)).toString();
    if (path.isEmpty()) {
        const QString &dataPath = Data::ff7DataPath();
        if (dataPath.isEmpty())
            return 2;
        path = dataPath + QLatin1String("kernel/kernel2.bin");
    }

    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return 0;

    char header[4];
    if (file.read(header, 4) != 4)
        return 2;
    const qint64 stored = qFromLittleEndian<quint32>(header);
    if (file.size() != stored + 4)
        return 2;
    const QByteArray compressed = file.read(stored);
    file.close();
    if (compressed.size() != stored)
        return 2;

    // A copy: the decompressor's buffer is shared with every other caller.
    const QByteArray body = LZS::decompress(compressed, DecompressLimit);
    const qint64 size = body.size();

    qint64 p = 0;
    for (int section = 0; section <= LastNameSection; ++section) {
        if (size - p < 4)
            return 1;
        const qint64 length = qFromLittleEndian<quint32>(body.constData() + p);
        const qint64 start = p + 4;
        if (length > size - start)
            return 1;
        if (section >= FirstNameSection) {
            QStringList *names = nameList(section);
            names->clear();
            Data::fillNames(body.mid(start, length), *names);
        }
        p = start + length;
    }
    return 0;
}

quint16 u16At(const QByteArray &data, qint64 pos)
{
    return qFromLittleEndian<quint16>(data.constData() + pos);
}
} // namespace

int Data::load()
{
    fillBuiltInLists();
    return readKernel2Names();
}

void Data::fillNames(const QByteArray &section, QStringList &names)
{
    // The names are always western text, whatever the user chose for the field texts.
    const JpTxtScope western(false);

    const qint64 size = section.size();
    // The offset table ends where the first name begins: its bytes after that are names, not
    // offsets.
    qint64 tableEnd = size;
    for (qint64 p = 0; p + 2 < size && p + 2 <= tableEnd; p += 2) {
        const qint64 offset = u16At(section, p);
        if (offset >= size)
            break;
        tableEnd = qMin(tableEnd, offset);
        qint64 end = section.indexOf(char(0xFF), offset);
        if (end < 0)
            end = size;
        names.append(FF7Text(section.mid(offset, end - offset)).getText(true));
    }
}

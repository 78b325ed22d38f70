#include "support/ArchiveFixture.h"

#include "model/LZS.h"
#include "support/FieldFileBuilder.h"

#include <QDir>
#include <QFile>

namespace ArchiveFixture {

namespace {
QByteArray pcFile(int entities, const QByteArray &background)
{
    return FieldFileBuilder::pc({FieldFileBuilder::scriptSection({}, entities), QByteArray(38, '\x01'), QByteArray(),
                                 QByteArray(12, '\x02'), QByteArray(24, '\x03'), QByteArray(), QByteArray(),
                                 QByteArray(), background});
}
} // namespace

QByteArray pcField(int entities, const QByteArray &background)
{
    return FieldFileBuilder::stored(pcFile(entities, background));
}

QByteArray packedPcField(int entities, const QByteArray &background)
{
    const QByteArray lzs = LZS::compress(pcFile(entities, background));
    return FieldFileBuilder::le32(quint32(lzs.size())) + lzs;
}

QByteArray datField(int entities, const QByteArray &walkmesh)
{
    return FieldFileBuilder::stored(
        FieldFileBuilder::dat({FieldFileBuilder::scriptSection({}, entities), walkmesh, QByteArray(8, '\x04')}));
}

QByteArray tutFile(const QList<QByteArray> &entries)
{
    QByteArray table;
    QByteArray body;
    for (int slot = 0; slot < 9; ++slot) {
        if (slot < entries.size()) {
            table += FieldFileBuilder::le16(quint16(18 + body.size()));
            body += entries.at(slot);
        } else {
            table += FieldFileBuilder::le16(0xFFFF);
        }
    }
    return table + body;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace ArchiveFixture

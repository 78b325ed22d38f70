// Opens the input as an LGP field archive, reads every field and tutorial it lists, and saves it
// under another name with every field that opens marked modified. The source must come out of the
// save unchanged whatever its bytes.
#include "archive/FieldArchive.h"
#include "model/Field.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_FieldArchive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static const bool ready = dir.isValid();
    qInstallMessageHandler(quiet);
    if (!ready || size > 1 << 20)
        return 0;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString source = dir.filePath("field.lgp");
    const QString target = dir.filePath("saved.lgp");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }

    FieldArchive archive(source, false);
    QList<FieldListRow> rows;
    const quint8 code = archive.open(rows);
    archive.close();
    if (code == 0) {
        for (int i = 0; i < archive.size(); ++i) {
            archive.getFieldData(archive.field(i, false), true);
            if (Field *field = archive.field(i)) {
                field->setModified(true);
                archive.getTut(field->getName());
            }
        }
        archive.save(target);
        archive.close();
    }

    QFile check(source);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != bytes)
        std::abort();
    QFile::remove(target);
    return 0;
}

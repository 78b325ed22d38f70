// Opens arbitrary bytes as an LGP field archive, reads every field and tutorial it lists, and saves it
// under another name with every field and tutorial that opens marked modified. The source comes out
// of the save unchanged whatever its bytes; a saved archive lists the same fields, each holding what
// its field saved, and the same tutorials.
#include "FuzzSupport.h"

#include "archive/FieldArchive.h"
#include "codec/LZS.h"
#include "model/Field.h"
#include "model/TutData.h"

#include <QFile>
#include <QMap>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> entries(const TutData *tut)
{
    QList<QByteArray> list;
    for (int i = 0; tut && i < tut->size(); ++i)
        list.append(tut->data(i));
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes = FuzzSupport::copy(data, size);
    const QString source = FuzzSupport::scratchPath(QStringLiteral("field.lgp"));
    const QString target = FuzzSupport::scratchPath(QStringLiteral("saved.lgp"));
    QFile::remove(target);
    if (!FuzzSupport::writeScratch(source, bytes))
        return 0;

    FieldArchive archive(source, false);
    QList<FieldListRow> rows;
    const quint8 code = archive.open(rows);
    archive.close();
    FUZZ_CHECK(code <= 3);
    if (code != 0) {
        FUZZ_CHECK(archive.size() == 0);
        return 0;
    }
    FUZZ_CHECK(rows.size() == archive.size());

    // What each field and tutorial must read as once saved.
    QMap<int, QByteArray> rebuilt, stored;
    QMap<QString, QList<QByteArray>> tutorials;
    for (int i = 0; i < archive.size(); ++i) {
        Field *listed = archive.field(i, false);
        FUZZ_CHECK(listed != nullptr);
        stored.insert(i, archive.getFieldData(listed, false));
        archive.getFieldData(listed, true);
        if (Field *field = archive.field(i)) {
            const QByteArray old = stored.value(i);
            FUZZ_CHECK(old.size() >= 4);
            rebuilt.insert(i, field->save(old.mid(4), false));
            field->setModified(true);
            if (TutData *tut = archive.getTut(field->getName())) {
                tut->setModified(true);
                tutorials.insert(field->getName(), entries(tut));
            }
        }
    }
    const quint8 saved = archive.save(target);
    archive.close();
    FUZZ_CHECK(saved <= 6);
    FUZZ_CHECK(readAll(source) == bytes);
    if (saved != 0)
        return 0;

    FieldArchive again(target, false);
    QList<FieldListRow> rowsAgain;
    FUZZ_CHECK(again.open(rowsAgain) == 0);
    // As the main window does: the listing leaves the file open, every later read opens it again.
    again.close();
    FUZZ_CHECK(again.size() == archive.size());
    for (int i = 0; i < again.size(); ++i) {
        Field *field = again.field(i, false);
        FUZZ_CHECK(field->getName() == archive.field(i, false)->getName());
        if (rebuilt.value(i).isEmpty())
            FUZZ_CHECK(again.getFieldData(field, false) == stored.value(i));
        else
            FUZZ_CHECK(again.getFieldData(field, true) == rebuilt.value(i));
    }
    for (auto it = tutorials.cbegin(); it != tutorials.cend(); ++it)
        FUZZ_CHECK(entries(again.getTut(it.key())) == it.value());
    again.close();
    return 0;
}

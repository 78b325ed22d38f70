#pragma once

// Shared by the PC and DAT field targets: open, decode everything, save, and check that what was
// saved opens again and saves to the same bytes.
//
// Input: a flag byte, then the file. Flag bit 0: the bytes are the stored file itself (u32 length and
// LZS data), else the decompressed container, stored as literals. Bit 1: import every part from the
// same file first. Bit 2: mark every section that was read as modified, so that it is rebuilt.
// Bit 3: import from the decompressed container (a file without the .lzs or .dat extension). Bit 4:
// edit the first text and insert one in the middle, so that the texts are laid out anew around
// the untouched ones. Whatever the edits, the game must read every edited, new or imported text as
// it is shown, and every untouched one as it did or as it is shown (where what it ran on into
// changed, or the layout had to end it).

#include "FuzzSupport.h"

#include "codec/FF7Text.h"
#include "codec/LZS.h"
#include "model/EncounterData.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/MiscInfoData.h"
#include "model/ModelLoaderData.h"
#include "model/Script.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"

#include <QStringList>

#include <cstdio>

namespace FieldCheck {

// What the field shows once everything is read, to compare two fields.
struct Snapshot
{
    QStringList groups;
    QList<QByteArray> texts;
    QByteArray encounter, camera, walkmesh, info, tutorials;
    QStringList models;
};

inline void printDifference(const char *what, const QStringList &a, const QStringList &b)
{
    if (a == b)
        return;
    std::fprintf(stderr, "%s differ:\n", what);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            std::fprintf(stderr, "  %lld: %s\n  %lld: %s\n", qlonglong(i), qPrintable(a.value(i)), qlonglong(i),
                         qPrintable(b.value(i)));
    }
}

inline void checkSame(const Snapshot &a, const Snapshot &b)
{
    printDifference("groups", a.groups, b.groups);
    FUZZ_CHECK(a.groups == b.groups);
    FUZZ_CHECK(a.texts == b.texts);
    FUZZ_CHECK(a.encounter == b.encounter);
    FUZZ_CHECK(a.camera == b.camera);
    FUZZ_CHECK(a.walkmesh == b.walkmesh);
    FUZZ_CHECK(a.info == b.info);
    printDifference("tutorials", {QString::fromLatin1(a.tutorials.toHex())},
                    {QString::fromLatin1(b.tutorials.toHex())});
    FUZZ_CHECK(a.tutorials == b.tutorials);
    FUZZ_CHECK(a.models == b.models);
}

// What the game reads of the first `count` texts of the script section at pos in a whole decompressed
// file: each from its offset up to the first 0xFF after it, anywhere in the file. The texts' offsets
// were checked by the reader.
inline QList<QByteArray> gameReading(const QByteArray &file, qsizetype pos, int count)
{
    const auto u16 = [&file](qsizetype at) { return qsizetype(quint8(file.at(at)) | quint8(file.at(at + 1)) << 8); };
    QList<QByteArray> texts;
    const qsizetype textPos = pos + u16(pos + 4);
    for (int j = 0; j < count; ++j) {
        const qsizetype from = textPos + u16(textPos + 2 + 2 * j);
        const qsizetype ff = file.indexOf(char(0xFF), from);
        texts.append(file.mid(from, ff < 0 ? -1 : ff - from));
    }
    return texts;
}

inline Snapshot decodeAll(Field &field, const QByteArray &container, bool dat, bool modify)
{
    Snapshot s;
    for (const GrpScript *group : std::as_const(field.grpScripts)) {
        QString line = group->getName();
        for (int k = 0; k < group->size(); ++k) {
            QByteArray bytes = group->toByteArray(quint8(k));
            // An empty first script is saved as the RET it stands for when scripts follow it.
            if (k == 0 && bytes.isEmpty())
                bytes = QByteArray(1, '\0');
            line += QLatin1Char(' ') + QString::fromLatin1(bytes.toHex());
        }
        s.groups.append(line);
    }
    for (const FF7Text *text : std::as_const(*field.getTexts())) {
        text->getText(false);
        text->getShortText();
        s.texts.append(text->getData());
    }

    EncounterData *encounter = field.getEncounter();
    if (encounter->open(container)) {
        encounter->setModified(modify);
        s.encounter = encounter->save();
    }
    TutData *tut = field.getTut();
    if (tut->open(container, false)) {
        for (int i = 0; i < tut->size(); ++i) {
            tut->parseScript(i);
            s.tutorials += tut->data(i) + "|";
        }
        tut->setModified(modify);
    }
    WalkmeshData *walkmesh = field.getWalkmesh();
    if (walkmesh->open(container, true)) {
        walkmesh->setCameraModified(modify);
        walkmesh->setWalkmeshModified(modify);
        s.camera = walkmesh->saveCamera();
        s.walkmesh = walkmesh->saveWalkmesh();
    }
    MiscInfoData *info = field.getInfo();
    if (info->open(container, false)) {
        info->mapName();
        info->setModified(modify);
        s.info = dat ? info->save() : info->savePC();
    }
    if (!dat) {
        ModelLoaderData *models = field.getModelLoader();
        if (models->open(container, field.getName())) {
            models->setModified(modify);
            s.models = models->hrcNames + models->modelNames;
        }
    }
    return s;
}

inline void run(const uint8_t *bytes, size_t size, bool dat)
{
    FuzzSupport::init();
    if (size < 1 || size > 1 << 18)
        return;
    const int flags = bytes[0];
    const QByteArray input = FuzzSupport::copy(bytes + 1, size - 1);
    const QByteArray stored = flags & 1 ? input : FuzzSupport::storedLiterals(input);
    const bool modify = flags & 4;
    const QString name = QStringLiteral("fuzzfld");

    Field field(dat ? 0 : 1, name);
    if ((dat ? field.openDat(stored) : field.open(stored)) != 0)
        return;
    FUZZ_CHECK(field.isOpen());
    // For each text, the stored text it still is, or -1.
    QList<int> origins;
    QList<QByteArray> storedBytes;
    for (int i = 0; i < field.getNbTexts(); ++i) {
        origins.append(i);
        storedBytes.append(field.getText(i)->getData());
    }
    // A search that passes over the field without opening it reads the texts the field shows.
    QList<QByteArray> searched;
    FUZZ_CHECK(Field::storedTexts(stored, dat, searched));
    FUZZ_CHECK(searched.size() == field.getNbTexts());
    for (int i = 0; i < field.getNbTexts(); ++i)
        FUZZ_CHECK(searched.at(i) == field.getText(i)->getData());

    if (flags & 2) {
        const bool plain = flags & 8;
        const QString path = FuzzSupport::scratchPath(plain ? QStringLiteral("import")
                                                      : dat ? QStringLiteral("import.dat")
                                                            : QStringLiteral("import.lzs"));
        const QByteArray file = plain ? LZS::decompressAll(stored.mid(4)) : stored;
        if (FuzzSupport::writeScratch(path, file)) {
            const qsizetype groups = field.grpScripts.size(), texts = field.getNbTexts();
            int parts = 0x7F;
            const qint8 result = field.importer(path, parts);
            FUZZ_CHECK(result >= 0 && result <= 3);
            // A refused import changes nothing.
            if (result != 0)
                FUZZ_CHECK(field.grpScripts.size() == groups && field.getNbTexts() == texts);
            else
                origins = QList<int>(field.getNbTexts(), -1);
        }
    }

    if ((flags & 16) && field.getNbTexts() > 0) {
        field.getText(0)->setText(QStringLiteral("Fuzz {CLOUD}"));
        // A text that reads as it was stored is untouched.
        if (origins.first() >= 0 && field.getText(0)->getData() != storedBytes.at(origins.first()))
            origins.first() = -1;
        const int row = field.getNbTexts() / 2;
        if (field.insertText(row))
            origins.insert(row, -1);
    }

    const QByteArray lzs = stored.mid(4);
    const QByteArray container = LZS::decompressAll(lzs);
    const Snapshot first = decodeAll(field, container, dat, modify);

    const QByteArray savedStored = dat ? field.saveDat(lzs, true) : field.save(lzs, true);
    if (savedStored.isEmpty()) {
        FUZZ_CHECK(!field.errorString().isEmpty());
        return;
    }
    FUZZ_CHECK(savedStored.size() >= 4);
    FUZZ_CHECK(qint64(FuzzSupport::u32(savedStored, 0)) + 4 == savedStored.size());
    const QByteArray saved = LZS::decompressAll(savedStored.mid(4));
    FUZZ_CHECK((dat ? field.saveDat(lzs, false) : field.save(lzs, false)) == saved);

    const int pos = dat ? 28 : 46;
    const QList<QByteArray> before = gameReading(container, pos, int(storedBytes.size()));
    const QList<QByteArray> after = gameReading(saved, pos, field.getNbTexts());
    FUZZ_CHECK(origins.size() == field.getNbTexts());
    for (int i = 0; i < field.getNbTexts(); ++i) {
        const QByteArray &shown = field.getText(i)->getData();
        FUZZ_CHECK(after.at(i) == shown || (origins.at(i) >= 0 && after.at(i) == before.at(origins.at(i))));
    }

    // What was saved opens again, reads the same, and saves to the same bytes.
    Field again(dat ? 0 : 1, name);
    FUZZ_CHECK((dat ? again.openDat(savedStored) : again.open(savedStored)) == 0);
    const Snapshot second = decodeAll(again, saved, dat, modify);
    if (!(flags & 2))
        checkSame(first, second);
    const QByteArray resaved = dat ? again.saveDat(savedStored.mid(4), false) : again.save(savedStored.mid(4), false);
    FUZZ_CHECK(resaved == saved);
}

} // namespace FieldCheck

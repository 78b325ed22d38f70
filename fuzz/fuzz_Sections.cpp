// Opens arbitrary bytes as a decompressed field file with every section object, and as a tutorial
// file; rebuilds what was read, and checks that each tutorial's text form compiles back to its bytes.
#include "data/AppPath.h"
#include "data/Config.h"
#include "model/EncounterData.h"
#include "model/MiscInfoData.h"
#include "model/ModelLoaderData.h"
#include "model/TutData.h"
#include "model/WalkmeshData.h"

#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Turns each tutorial into text and compiles that text back into the same entry, whose bytes must
// not change. Entries that isTut() refuses, such as sounds, have no text form and are passed over.
// The table that save() fills is dropped, as the call is made just to run it.
void checkTutorials(TutData &tut)
{
    QByteArray toc;
    tut.save(toc, 0);
    for (int i = 0; i < tut.size(); ++i) {
        if (!tut.isTut(i))
            continue;
        const QByteArray bytes = tut.data(i);
        tut.parseText(i, tut.parseScript(i));
        if (tut.data(i) != bytes)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // Both statics are set up once per process, the folder first because the lambda needs its
    // path. The settings thus live in a temporary folder and not in the user's own.
    static QTemporaryDir settingsDir;
    static const bool ready = [] {
        AppPath::setDirForTests(settingsDir.path());
        Config::set();
        return true;
    }();
    (void)ready;

    // fromRawData does not copy, so the input must outlive the objects opened on it.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));

    EncounterData encounter;
    if (encounter.open(data))
        encounter.save();

    MiscInfoData info;
    if (info.open(data, false)) {
        info.mapName();
        info.save();
        info.savePC();
    }

    WalkmeshData walkmesh;
    if (walkmesh.open(data, true)) {
        walkmesh.saveCamera();
        walkmesh.saveWalkmesh();
    }

    ModelLoaderData models;
    if (models.open(data, QStringLiteral("field"))) {
        // Without the modified mark, save() would hand back the empty content it is given instead
        // of rebuilding the list.
        models.setModified(true);
        models.save(QByteArray(), QStringLiteral("field"));
    }

    // New objects are opened for each setting, since checkTutorials() writes into the ones it is
    // given.
    for (bool jp : {false, true}) {
        Config::setValue(QStringLiteral("jp_txt"), jp);
        TutData field;
        if (field.open(data, false))
            checkTutorials(field);
        TutData file(data, true);
        checkTutorials(file);
    }
    return 0;
}

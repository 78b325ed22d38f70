#include "codec/LgpToc.h"
#include "data/Config.h"
#include "data/Data.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtDebug>
#include <QtEndian>

namespace {
// Counts the emptyings of the char.lgp indexes: a fill that sees it change while it lets events run
// was reading the file named before, and drops what it read.
quint64 s_charlgpGeneration = 0;
} // namespace

QString Data::charlgp_path()
{
    const QString path = Config::value(QLatin1String(Config::charPath)).toString();
    if (!path.isEmpty())
        return path;
    const QString &dataPath = ff7DataPath();
    if (dataPath.isEmpty())
        return QString();
    return dataPath + QLatin1String("field/char.lgp");
}

void Data::charlgp_loadListPos(QFile *charLgp)
{
    if (!charlgpPositions.isEmpty() || !charLgp)
        return;

    const quint64 generation = s_charlgpGeneration;
    LgpToc toc;
    toc.read(charLgp);
    const QList<LgpToc::Record> &records = toc.records();

    // Filled aside and published whole: events run between entries, and whatever they reach must
    // see the old index or the complete new one.
    QHash<QString, int> positions;
    positions.reserve(qMax<qsizetype>(1, records.size()));
    for (const LgpToc::Record &record : records) {
        QCoreApplication::processEvents();
        if (record.name.isEmpty())
            break;
        positions.insert(record.name.toLower(), qint32(record.offset));
    }
    if (generation == s_charlgpGeneration)
        charlgpPositions = positions;
}

void Data::loadAnimList()
{
    if (!charlgpAnimations.isEmpty())
        return;

    QElapsedTimer timer;
    timer.start();
    const quint64 generation = s_charlgpGeneration;

    QHash<QString, int> animations;
    const QString path = charlgp_path();
    QFile charLgp(path);
    if (!path.isEmpty() && charLgp.open(QIODevice::ReadOnly)) {
        // A copy: events that empty or refill the position index must not disturb the walk.
        const QHash<QString, int> positions = charlgpPositions;
        for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
            if (!it.key().endsWith(QLatin1String(".a"), Qt::CaseInsensitive))
                continue;
            QCoreApplication::processEvents();
            // Byte 8 of the entry's data, behind the 24-byte entry header: the bone count.
            const qint64 pos = qint64(it.value()) + LgpToc::EntryHeaderSize + 8;
            char bytes[4];
            if (pos < 0 || !charLgp.seek(pos) || charLgp.read(bytes, 4) != 4)
                continue; // no count rather than a wrong one
            animations.insert(it.key().toLower(), qFromLittleEndian<qint32>(bytes));
        }
        charLgp.close();
    }
    if (generation == s_charlgpGeneration)
        charlgpAnimations = animations;

    qDebug().nospace() << timer.elapsed() << ' ';
}

void Data::charlgp_usePath(const QString &path)
{
    if (path == charlgpIndexPath)
        return;
    charlgp_clear();
    charlgpIndexPath = path;
}

void Data::charlgp_clear()
{
    ++s_charlgpGeneration;
    charlgpPositions.clear();
    charlgpAnimations.clear();
}

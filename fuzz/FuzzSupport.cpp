/*
 * Gives a fuzzing process one temporary folder and turns raw bytes into inputs for the readers.
 * init() has to come first, since it creates the application and points the settings at that
 * folder. The scratch paths handed out later lie in the same folder, which lasts until the process
 * exits.
 */
#include "FuzzSupport.h"

#include "data/AppPath.h"
#include "data/Config.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

namespace FuzzSupport {

void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qInstallMessageHandler(quiet);
    // Nothing the code under test looks up may reach the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // QCoreApplication keeps references to argc and argv, so they are static and outlive this
    // call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (!scratch().isValid())
        std::abort();
    // The folder must be set before Config::set() runs.
    AppPath::setDirForTests(scratch().path());
    Config::set();
}

QString scratchPath(const QString &name)
{
    return scratch().filePath(name);
}

QByteArray copy(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QByteArray storedLiterals(const QByteArray &decompressed)
{
    QByteArray lzs;
    lzs.reserve(decompressed.size() + decompressed.size() / 8 + 1);
    for (qsizetype i = 0; i < decompressed.size(); i += 8) {
        const int n = int(qMin<qsizetype>(8, decompressed.size() - i));
        // One flag byte precedes each group of up to eight literals, with a set bit per literal.
        // Ten bytes become FF, eight bytes, 03, two bytes: 12 in all, so the prefix is 0C 00 00
        // 00.
        lzs += char((1 << n) - 1);
        lzs += decompressed.mid(i, n);
    }
    const quint32 size = quint32(lzs.size());
    QByteArray stored(4, '\0');
    for (int i = 0; i < 4; ++i)
        stored[i] = char((size >> (8 * i)) & 0xFF);
    return stored + lzs;
}

bool writeScratch(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString charLgpScratch()
{
    // The setting is written only on the first call; later calls just return the path.
    static const QString path = [] {
        const QString p = scratchPath(QStringLiteral("char.lgp"));
        Config::setValue(QLatin1String(Config::charPath), p);
        return p;
    }();
    return path;
}

void openForReading(QBuffer &buffer, const QByteArray &bytes)
{
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        fail("the buffer opens", __FILE__, __LINE__);
}

} // namespace FuzzSupport

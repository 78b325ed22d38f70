#include "data/Data.h"

#include <QDir>
#include <QSettings>

namespace {
// The one place that reads the game's install entries. The game's installer writes them as a
// 32-bit program, so on Windows they live in the registry's 32-bit view (the same view on 32-bit
// Windows); elsewhere the same organisation and application name a settings file in the user's
// config folder. Current user first, then machine-wide, as QSettings falls back by default.
QString installValue(const QString &name)
{
#ifdef Q_OS_WIN
    const QSettings::Format format = QSettings::Registry32Format;
#else
    const QSettings::Format format = QSettings::NativeFormat;
#endif
    const QSettings install(format, QSettings::UserScope, QStringLiteral("Square Soft, Inc."),
                            QStringLiteral("Final Fantasy VII"));
    return install.value(name, QString()).toString();
}

// Reads the folder once per run; an empty result is kept as well, as a non-null empty string.
const QString &installFolder(QString &cache, const QString &name)
{
    if (!cache.isNull())
        return cache;

    QString folder = installValue(name);
    if (folder.isEmpty()) {
        cache = QStringLiteral("");
        return cache;
    }
    // The values are Windows paths written by the game's installer: their backslashes are
    // separators on every platform.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = QDir::cleanPath(folder);
    // A root ("C:/", "/") keeps its separator through the cleaning: never end in two.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    cache = folder;
    return cache;
}
} // namespace

const QString &Data::ff7DataPath()
{
    return installFolder(ff7DataPathCache, QStringLiteral("DataPath"));
}

const QString &Data::ff7AppPath()
{
    return installFolder(ff7AppPathCache, QStringLiteral("AppPath"));
}

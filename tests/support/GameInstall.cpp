/*
 * Opens the user's install entries through QSettings and replaces them as a whole.
 */
#include "support/GameInstall.h"

#include <QScopedPointer>

namespace GameInstall {

QSettings *settings()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Square Soft, Inc."),
                         QStringLiteral("Final Fantasy VII"));
}

QSettings::Status write(const QString &dataPath, const QString &appPath)
{
    QScopedPointer<QSettings> install(settings());
    install->clear();
    // An empty path is still stored; only a null one leaves its key out.
    if (!dataPath.isNull())
        install->setValue(QStringLiteral("DataPath"), dataPath);
    if (!appPath.isNull())
        install->setValue(QStringLiteral("AppPath"), appPath);
    // Writes the changes out first, so that the status covers them.
    install->sync();
    return install->status();
}

} // namespace GameInstall

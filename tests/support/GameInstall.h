#pragma once

#include <QSettings>
#include <QString>

// The game's install entries as this platform's settings store holds them. The tests point that
// store at a config folder of their own (XDG_CONFIG_HOME) before they touch it.
namespace GameInstall {

// The store of the install entries; the caller owns it.
QSettings *settings();
// Replaces the install entries, a null value leaving its key out; the store's status once written.
QSettings::Status write(const QString &dataPath, const QString &appPath = QString());

} // namespace GameInstall

#pragma once

#include "support/TempAppDir.h"

#include <QString>

class LgpBuilder;

// A char.lgp written to a fresh folder beside a fake executable, named by the setting "charPath",
// with both char.lgp indexes empty; on destruction the settings go and the indexes are emptied.
class CharLgpFixture
{
public:
    CharLgpFixture();
    ~CharLgpFixture();

    // Writes the archive (again) and empties the indexes; returns its path, empty on failure.
    QString write(const LgpBuilder &lgp, const QString &name = QStringLiteral("char.lgp"));
    QString path() const { return m_path; }

private:
    TempAppDir m_appDir;
    QString m_path;
};

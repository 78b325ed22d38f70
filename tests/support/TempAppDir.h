#pragma once

#include <QString>
#include <QTemporaryDir>

// Redirects the folder "beside the executable" to a fresh temporary folder for the life of the
// object, so that settings, nicknames and other such files never touch the real ones.
class TempAppDir
{
public:
    TempAppDir();
    ~TempAppDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

/*
 * Finds the program's folder, and entries in a folder whatever their case. A non-empty override
 * wins over the executable's folder, so setting an empty path restores the default.
 */
#include "data/AppPath.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString &overridden()
{
    static QString path;
    return path;
}
} // namespace

QString AppPath::dir()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void AppPath::setDirForTests(const QString &path)
{
    overridden() = path;
}

QString AppPath::findNoCase(const QDir &dir, const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    // Sorting by name keeps the choice repeatable when several entries differ only in case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

#pragma once

#include <QDir>
#include <QString>

// Where the program keeps the files that live beside the executable ("Corvane.ini", "vars.cfg",
// translations). Tests point it at a folder of their own.
namespace AppPath {
QString dir();
void setDirForTests(const QString &path);

// The real name of the file `name` in `dir` whatever its case on disk: the exact name when it
// exists, otherwise the first entry whose name differs only in case, otherwise an empty string.
QString findNoCase(const QDir &dir, const QString &name);
} // namespace AppPath

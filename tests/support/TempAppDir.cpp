/*
 * Gives AppPath the temporary folder, and a null string before that folder is deleted.
 */
#include "support/TempAppDir.h"

#include "data/AppPath.h"

TempAppDir::TempAppDir()
{
    AppPath::setDirForTests(m_dir.path());
}

TempAppDir::~TempAppDir()
{
    AppPath::setDirForTests(QString());
}

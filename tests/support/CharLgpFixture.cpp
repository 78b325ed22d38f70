/*
 * Gives a test its own character archive and clears the settings and indexes before and after, so
 * nothing carries over between tests.
 */
#include "support/CharLgpFixture.h"

#include "data/Config.h"
#include "data/Data.h"
#include "support/LgpBuilder.h"

CharLgpFixture::CharLgpFixture()
{
    Config::remove();
    Data::charlgp_clear();
}

CharLgpFixture::~CharLgpFixture()
{
    Config::remove();
    Data::charlgp_clear();
}

QString CharLgpFixture::write(const LgpBuilder &lgp, const QString &name)
{
    m_path = m_appDir.filePath(name);
    // On failure the setting stays as it was, although m_path already names the new file.
    if (!lgp.writeTo(m_path))
        return QString();
    Config::setValue(QLatin1String(Config::charPath), m_path);
    Data::charlgp_clear();
    return m_path;
}

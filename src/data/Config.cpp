/*
 * Keeps one QSettings object for the process, created on first use, and passes the stored text
 * mode on to the FF7Text codec. Reads, writes and syncs obtain the object through settings(), and
 * those that concern the mode also call handTextMode(). After remove(), the next access opens the
 * file again at the path valid by then. JpTxtScope is built on value() and setValue().
 */
#include "data/Config.h"

#include "codec/FF7Text.h"
#include "data/AppPath.h"

#include <QLocale>
#include <QSettings>

QSettings *Config::s_settings = nullptr;

void Config::set()
{
    if (s_settings)
        return;
    s_settings = new QSettings(path(), QSettings::IniFormat);
    // Has to follow the assignment: handTextMode() uses s_settings without checking it.
    handTextMode();
}

void Config::handTextMode()
{
    // What the file holds, not what a caller passed as its default.
    FF7Text::setJapaneseDefault(s_settings->value(QLatin1String(jp_txt), jp_txtDefault).toBool());
}

bool Config::isTextMode(const QString &key)
{
    return key == QLatin1String(jp_txt);
}

QString Config::path()
{
    return AppPath::dir() + QLatin1String("/Corvane.ini");
}

QSettings *Config::settings()
{
    // Start-up creates the object first; creating it here as well keeps a reader that runs earlier
    // (a test, a tool) from dereferencing a null pointer.
    if (!s_settings)
        set();
    return s_settings;
}

QVariant Config::value(const QString &key, const QVariant &defaultValue)
{
    // Fetched first because this creates the object that handTextMode() dereferences.
    QSettings *s = settings();
    if (isTextMode(key))
        handTextMode();
    return s->value(key, defaultValue);
}

void Config::setValue(const QString &key, const QVariant &value)
{
    settings()->setValue(key, value);
    // Handed over after the store, so that the codec receives the new value.
    if (isTextMode(key))
        handTextMode();
}

void Config::flush()
{
    settings()->sync();
    // Another process may have changed the mode.
    handTextMode();
}

void Config::remove()
{
    delete s_settings;
    // set() returns early on a non-null pointer, so without this it would keep the destroyed
    // object.
    s_settings = nullptr;
    // No file is open: the texts read with the default tables until the next one is.
    FF7Text::setJapaneseDefault(jp_txtDefault);
}

QRgb Config::colorValue(const QString &key, QRgb defaultValue)
{
    bool ok = false;
    // An INI file gives values back as text: 0xff0058b0 is stored as 4278212784 and parsed as an
    // unsigned decimal. Text that is no such number clears ok, and the caller's default is
    // returned.
    const QRgb rgb = value(key, defaultValue).toUInt(&ok);
    return ok ? rgb : defaultValue;
}

void Config::setColorValue(const QString &key, QRgb value)
{
    setValue(key, static_cast<uint>(value));
}

QString Config::defaultLang()
{
    return QLocale::system().name();
}

QStringList Config::keys()
{
    // Kept by hand: a key added to the class shows up here only once it is listed too.
    return {lang,
            jp_txt,
            dispUnusedText,
            OpenGL,
            windowColorTopLeft,
            windowColorTopRight,
            windowColorBottomLeft,
            windowColorBottomRight,
            recentSearch,
            findWithCaseSensitive,
            findWithRegExp,
            open_path,
            open_dir_path,
            exportPath,
            importPath,
            saveBGPath,
            currentField,
            windowState,
            windowGeometry,
            grpToolbarVisible,
            scriptToolbarVisible,
            kernel2Path,
            charPath,
            dontOptimizeTexts};
}

QVariant Config::defaultValue(const QString &key)
{
    if (key == QLatin1String(lang))
        return defaultLang();
    if (key == QLatin1String(jp_txt))
        return jp_txtDefault;
    if (key == QLatin1String(dispUnusedText))
        return dispUnusedTextDefault;
    if (key == QLatin1String(OpenGL))
        return OpenGLDefault;
    if (key == QLatin1String(windowColorTopLeft))
        return static_cast<uint>(windowColorTopLeftDefault);
    if (key == QLatin1String(windowColorTopRight))
        return static_cast<uint>(windowColorTopRightDefault);
    if (key == QLatin1String(windowColorBottomLeft))
        return static_cast<uint>(windowColorBottomLeftDefault);
    if (key == QLatin1String(windowColorBottomRight))
        return static_cast<uint>(windowColorBottomRightDefault);
    if (key == QLatin1String(grpToolbarVisible))
        return grpToolbarVisibleDefault;
    if (key == QLatin1String(scriptToolbarVisible))
        return scriptToolbarVisibleDefault;
    if (key == QLatin1String(dontOptimizeTexts))
        return dontOptimizeTextsDefault;
    // Reached by unknown keys as well as by known ones without a default, so the result does not
    // tell them apart.
    return QVariant();
}

// The old value is read before the body overwrites it. Nested scopes unwind in reverse order, each
// putting back what it found.
JpTxtScope::JpTxtScope(bool jp) : m_saved(Config::value(Config::jp_txt, Config::jp_txtDefault).toBool())
{
    Config::setValue(Config::jp_txt, jp);
}

JpTxtScope::~JpTxtScope()
{
    // Written even if the key was absent before, in which case the default ends up stored
    // explicitly.
    Config::setValue(Config::jp_txt, m_saved);
}

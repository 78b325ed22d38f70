#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// Process-wide access to the settings file "Corvane.ini" beside the executable. Every reader passes
// its own default to value(); the program keeps no second copy of the settings. The game text codec
// reads no setting: whenever "jp_txt" is read or changed here (and when a file is opened or synced),
// its value is handed to the codec as the tables it uses by default.
class Config
{
public:
    // Creates the settings object (once; a second call keeps the first object and its unsaved changes).
    // The other operations create it too when nothing has yet, so an early reader never meets a null object.
    static void set();
    static QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    static void setValue(const QString &key, const QVariant &value);
    // Writes pending changes and takes in changes made by another process.
    static void flush();
    // Destroys the settings object (writing its pending changes); set() may follow. The file's folder
    // is taken when the object is created, so a test that redirects AppPath calls remove() when done.
    static void remove();

    // Colours are unsigned 32-bit ARGB values: reading them with toInt would lose every colour whose
    // alpha is above 0x7F, so they always go through these two.
    static QRgb colorValue(const QString &key, QRgb defaultValue);
    static void setColorValue(const QString &key, QRgb value);

    // The path of the settings file.
    static QString path();

    // Every key of the settings file, spelled once. All keys are top-level.
    static constexpr char lang[] = "lang";
    static constexpr char jp_txt[] = "jp_txt";
    static constexpr char dispUnusedText[] = "dispUnusedText";
    static constexpr char OpenGL[] = "OpenGL";
    static constexpr char windowColorTopLeft[] = "windowColorTopLeft";
    static constexpr char windowColorTopRight[] = "windowColorTopRight";
    static constexpr char windowColorBottomLeft[] = "windowColorBottomLeft";
    static constexpr char windowColorBottomRight[] = "windowColorBottomRight";
    static constexpr char recentSearch[] = "recentSearch";
    static constexpr char findWithCaseSensitive[] = "findWithCaseSensitive";
    static constexpr char findWithRegExp[] = "findWithRegExp";
    static constexpr char open_path[] = "open_path";
    static constexpr char open_dir_path[] = "open_dir_path";
    static constexpr char exportPath[] = "exportPath";
    static constexpr char importPath[] = "importPath";
    static constexpr char saveBGPath[] = "saveBGPath";
    static constexpr char currentField[] = "currentField";
    static constexpr char windowState[] = "windowState";
    static constexpr char windowGeometry[] = "windowGeometry";
    static constexpr char grpToolbarVisible[] = "grpToolbarVisible";
    static constexpr char scriptToolbarVisible[] = "scriptToolbarVisible";
    static constexpr char kernel2Path[] = "kernel2Path";
    static constexpr char charPath[] = "charPath";
    static constexpr char dontOptimizeTexts[] = "dontOptimizeTexts";

    // The defaults that the readers pass. Keys without an entry here are read with no default, so that
    // an absent key reads as the empty value of its type ("lang" at start-up defaults to the system
    // locale's name, see defaultLang()).
    static constexpr bool jp_txtDefault = false;
    static constexpr bool dispUnusedTextDefault = true;
    static constexpr bool OpenGLDefault = true;
    static constexpr QRgb windowColorTopLeftDefault = 0xff0058b0;
    static constexpr QRgb windowColorTopRightDefault = 0xff000050;
    static constexpr QRgb windowColorBottomLeftDefault = 0xff000080;
    static constexpr QRgb windowColorBottomRightDefault = 0xff000020;
    static constexpr bool grpToolbarVisibleDefault = true;
    static constexpr bool scriptToolbarVisibleDefault = true;
    static constexpr bool dontOptimizeTextsDefault = false;
    static QString defaultLang();

    // The 24 keys, and the default that the table of keys gives each one (an invalid variant for the
    // keys read with no default, the system locale's name for "lang" as start-up reads it).
    static QStringList keys();
    static QVariant defaultValue(const QString &key);

private:
    static QSettings *settings();
    static void handTextMode();
    static bool isTextMode(const QString &key);
    static QSettings *s_settings;
};

// Makes the game text codec use the tables chosen here (western by default) for the life of the object,
// then puts back the value of "jp_txt" read before, on every way out of the scope. Meant for code that
// must convert with the western tables whatever the user chose.
class JpTxtScope
{
public:
    explicit JpTxtScope(bool jp = false);
    ~JpTxtScope();
    JpTxtScope(const JpTxtScope &) = delete;
    JpTxtScope &operator=(const JpTxtScope &) = delete;

    bool savedValue() const { return m_saved; }

private:
    bool m_saved;
};

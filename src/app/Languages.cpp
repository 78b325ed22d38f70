/*
 * Finds the translation files beside the executable and installs the translators for one language.
 * Codes pass through isCode() before they become part of a path or a list entry.
 */
#include "app/Languages.h"

#include "data/AppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QLatin1String prefix("Corvane_");
}

bool Languages::isCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        // QChar::isLetter() also accepts letters such as "é"; the 0x80 bound keeps ASCII only.
        // "pt_BR" passes, "../x" fails at its first dot.
        if (!(c.isLetter() && c.unicode() < 0x80) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString Languages::translationPath(const QString &code)
{
    if (!isCode(code))
        return QString();
    return AppPath::dir() + QLatin1Char('/') + prefix + code;
}

QList<Languages::Entry> Languages::list()
{
    QList<Entry> entries;
    const QStringList files =
        QDir(AppPath::dir()).entryList(QStringList(prefix + QLatin1String("*.qm")), QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // "Corvane_en.qm" gives "en"; "Corvane_e.qm" gives "e.", which isCode() refuses.
        const QString code = file.mid(prefix.size(), 2);
        if (isCode(code))
            entries.append({file, code});
    }
    return entries;
}

QString Languages::install(QTranslator &program, QTranslator &toolkit, const QString &code)
{
    QString spoken = QStringLiteral("fr");
    if (isCode(code) && program.load(translationPath(code))) {
        // Installing takes no ownership: the caller must keep both translators alive.
        QCoreApplication::installTranslator(&program);
        spoken = code;
    }
    const QString qtName = QStringLiteral("qt_") + spoken;
    // The program's folder is tried before the toolkit's own.
    if (toolkit.load(qtName, AppPath::dir()) ||
        toolkit.load(qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
    return spoken;
}

#pragma once

#include <QList>
#include <QString>

class QTranslator;

// The program's translations: files "Corvane_" + code + ".qm" beside the executable.
namespace Languages {

// A language code as it may name a translation: letters and underscores only, so that a code
// read from the settings or from a file name never leads outside the program's folder.
bool isCode(const QString &code);

// The translation file of `code`, without its ".qm" (as QTranslator::load takes it); empty when
// `code` is no language code.
QString translationPath(const QString &code);

struct Entry
{
    QString fileName; // as listed in the program's folder
    QString code;     // the two characters after "Corvane_"
};

// The translation files beside the executable, in file-name order, those whose code is no
// language code left out.
QList<Entry> list();

// Loads the program's translation of `code` into `program`, then the toolkit's own translation of
// the language the program ends up speaking into `toolkit`: French when `code` has no translation
// of the program, so that the toolkit's buttons and dialogs never speak another language than the
// rest. Installs each translator that loaded and returns the language spoken ("fr" on fallback).
QString install(QTranslator &program, QTranslator &toolkit, const QString &code);

} // namespace Languages

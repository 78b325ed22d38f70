#pragma once

#include <QString>

class FieldArchive;
class QWidget;

// Asks for the file an export of a section editor writes to; a null string when the user cancels or
// the file may not be written. The dialog asks nothing about a file that exists: a file of the open
// source is refused first, with its message, and only another file that exists brings the question
// whether to replace it, unless its rights keep it (FileRights::whyNotReplaceable): the export then
// refuses it, asking nothing. Once the user agrees, a name that has come to lead to a file of the
// source meanwhile is refused as that file would have been.
QString exportTarget(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                     const FieldArchive *archive);

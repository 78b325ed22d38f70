#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Script and text sections with scripts and dialog texts, for the tests that search or walk the
// scripts of whole fields.
namespace ScriptSectionBuilder {

// The 32 script slots of one entity, slot 0 first (its bytes up to the first RET are the init part,
// the rest the main part); missing slots are empty.
using Slots = QList<QByteArray>;

// A script and text section as the game stores it, its entities named "ent0", "ent1"...
QByteArray sectionOf(const QList<Slots> &entities, const QList<QByteArray> &texts = {});

// A dialog text in the game's encoding.
QByteArray gameText(const QString &text);

} // namespace ScriptSectionBuilder

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Field;
class GrpScript;

// Script groups and fields built in code for the tests of the script lists.
namespace ScriptFixtures {

// A group of 33 scripts: `init` and `main` as the two parts of slot 0, then `others` for slots 1 on
// (missing ones empty).
GrpScript *group(const QString &name, const QByteArray &init = QByteArray(1, '\0'),
                 const QByteArray &main = QByteArray(1, '\0'), const QList<QByteArray> &others = {});
// A field holding `count` groups named "g0", "g1"... each with one distinct opcode in its main
// script (a WAIT whose value is the group's number) so that copies can be told apart.
Field *field(int count, const QString &name = QStringLiteral("test"));
// The WAIT opcode (0x24) of a two-byte value.
QByteArray wait(quint16 frames);

} // namespace ScriptFixtures

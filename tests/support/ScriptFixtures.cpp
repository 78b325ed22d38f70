/*
 * Builds script groups in memory by filling a GrpScript in slot order, and fields by stacking such
 * groups whose main scripts differ only in their wait value.
 */
#include "support/ScriptFixtures.h"

#include "model/Field.h"
#include "model/GrpScript.h"

namespace ScriptFixtures {

GrpScript *group(const QString &name, const QByteArray &init, const QByteArray &main, const QList<QByteArray> &others)
{
    // Order matters: init, main, then 31 more; entries of others past the 31st are dropped.
    auto *grp = new GrpScript(name);
    grp->addScript(init, false);
    grp->addScript(main, false);
    for (int i = 0; i < 31; ++i)
        grp->addScript(i < others.size() ? others.at(i) : QByteArray(), false);
    return grp;
}

QByteArray wait(quint16 frames)
{
    // Low byte first: 300 (0x012C) gives 24 2C 01.
    QByteArray bytes(1, char(0x24));
    bytes.append(char(frames & 0xFF));
    bytes.append(char(frames >> 8));
    return bytes;
}

Field *field(int count, const QString &name)
{
    auto *f = new Field(name);
    for (int i = 0; i < count; ++i)
        f->grpScripts.append(
            group(QStringLiteral("g%1").arg(i), QByteArray(1, '\0'), wait(quint16(i)) + QByteArray(1, '\0')));
    return f;
}

} // namespace ScriptFixtures

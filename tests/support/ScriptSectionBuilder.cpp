/*
 * Turns plain slot lists into a section through FieldFileBuilder and encodes dialog texts with
 * FF7Text.
 */
#include "support/ScriptSectionBuilder.h"

#include "codec/FF7Text.h"
#include "support/FieldFileBuilder.h"

namespace ScriptSectionBuilder {

QByteArray sectionOf(const QList<Slots> &entities, const QList<QByteArray> &texts)
{
    QList<FieldFileBuilder::Entity> named;
    // The size before each append is the entity's number, so names start at ent0.
    for (const Slots &slotBytes : entities)
        named.append({"ent" + QByteArray::number(named.size()), slotBytes});
    return FieldFileBuilder::section1(named, texts, {}, 0);
}

QByteArray gameText(const QString &text)
{
    return FF7Text(text).getData();
}

} // namespace ScriptSectionBuilder

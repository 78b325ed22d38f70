#pragma once

// Checks shared by the model fuzz targets: what a model holds after any reader or a whole load.
#include "FuzzSupport.h"

#include "model/FieldModelData.h"

#include <QSet>

namespace ModelCheck {

// Every bone's parent is -1, an earlier bone or the bone itself; resource lists belong to read bones.
inline void skeleton(const FieldModelData &model)
{
    for (qsizetype i = 0; i < model.bones.size(); ++i)
        FUZZ_CHECK(model.bones.at(i).parent >= -1 && model.bones.at(i).parent <= i);
    for (auto it = model.rsdNames.cbegin(); it != model.rsdNames.cend(); ++it) {
        FUZZ_CHECK(it.key() >= 0 && it.key() < model.bones.size());
        FUZZ_CHECK(!it.value().isEmpty());
    }
}

// The animation's rotations cover the bones the view walks. The count outlives a clear, so it is
// only held to the skeleton while the frames it was read with are there.
inline void animation(const FieldModelData &model)
{
    if (model.frames.isEmpty())
        return;
    FUZZ_CHECK(model.animBoneCount >= 0 && model.animBoneCount <= model.bones.size());
    for (int i = 0; i < model.frames.size(); ++i) {
        FUZZ_CHECK(model.frames.contains(i));
        FUZZ_CHECK(model.frames.value(i).size() >= model.animBoneCount);
    }
}

// What a loaded model promises to the view.
inline void loaded(const FieldModelData &model)
{
    skeleton(model);
    animation(model);
    if (!model.isLoaded())
        return;
    FUZZ_CHECK(!model.bones.isEmpty() && !model.parts.isEmpty() && !model.frames.isEmpty());
    FUZZ_CHECK(model.rsdNames.isEmpty() && model.texNames.isEmpty());
    for (auto it = model.parts.cbegin(); it != model.parts.cend(); ++it)
        FUZZ_CHECK(it.key() >= 0 && it.key() < model.bones.size());
    QSet<int> named;
    for (const QList<int> &indexes : model.texIndexes)
        for (int index : indexes)
            named.insert(index);
    for (auto it = model.textures.cbegin(); it != model.textures.cend(); ++it)
        FUZZ_CHECK(named.contains(it.key()));
}

} // namespace ModelCheck

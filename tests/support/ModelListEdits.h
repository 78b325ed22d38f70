#pragma once

#include "model/ModelLoaderData.h"

// What the model list editor does to the section's per-model lists, their origins included, for the
// tests and fuzz targets that edit the lists by hand.
namespace ModelListEdits {

inline void swapModels(ModelLoaderData &m, int i, int j)
{
    m.modelNames.swapItemsAt(i, j);
    m.hrcNames.swapItemsAt(i, j);
    m.animNames.swapItemsAt(i, j);
    m.modelValues.swapItemsAt(i, j);
    m.modelScales.swapItemsAt(i, j);
    m.lightColors.swapItemsAt(i, j);
    m.modelOrigins.swapItemsAt(i, j);
    m.animOrigins.swapItemsAt(i, j);
}

inline void removeModel(ModelLoaderData &m, int i)
{
    m.modelNames.removeAt(i);
    m.hrcNames.removeAt(i);
    m.animNames.removeAt(i);
    m.modelValues.removeAt(i);
    m.modelScales.removeAt(i);
    m.lightColors.removeAt(i);
    m.modelOrigins.removeAt(i);
    m.animOrigins.removeAt(i);
}

} // namespace ModelListEdits

// What changed between two frames: the pixels where the draws covering them may differ.
// Draws are matched by what they draw, not by node, so any node type, moved, recoloured,
// reordered, added or removed, is seen; a texture whose writer logged its changes
// (TextureDamage) contributes only the pixels showing the changed texels.
#pragma once

#include "engine/render/DirtyRegion.h"
#include "engine/render/DrawList.h"

namespace engine {

void addChangedPixels(const DrawList& before, const DrawList& after, DirtyRegion& region);

} // namespace engine

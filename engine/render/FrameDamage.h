// What changed between two frames: the pixels where the draws covering them may differ.
// Draws are matched by what they draw, not by node, so any node type, moved, recoloured,
// reordered, added or removed, is seen; a texture whose writer logged its changes
// (TextureDamage) contributes only the pixels showing the changed texels.
#pragma once

#include "engine/render/DirtyRegion.h"
#include "engine/render/DrawList.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class FrameDamage {
public:
    void addChangedPixels(const DrawList& before, const DrawList& after, DirtyRegion& region);

private:
    // Working lists kept from frame to frame, so that once they have grown to the scene's
    // size a comparison allocates nothing: the old draws not in the common head or tail
    // as (hash, index), and which old draws a new one has matched.
    std::vector<std::pair<size_t, size_t>> pool_;
    std::vector<bool> used_;
};

} // namespace engine

// Which texels of a texture changed, version by version, for the writes that know it
// (render targets, writePixels). A frame maps that through the quads showing the
// texture, so a chalk stroke redraws the few pixels it touched instead of the whole
// board. Main thread only.
#pragma once

#include "engine/render/PixelRect.h"

#include <cstdint>
#include <optional>

namespace engine {

class Texture;

class TextureDamage {
public:
    // Called by the texture's own writes right after a new version: `texels` (row 0 at the
    // bottom, as the texture keeps them) changed in the texture's current version.
    static void record(const Texture& texture, const PixelRect& texels);
    // Texels changed after `version` up to the current one; none when a version between
    // them was not recorded (a writer that did not say what it touched).
    static std::optional<PixelRect> changedSince(const Texture& texture, uint64_t version);
    static void forget(const Texture& texture);
};

} // namespace engine

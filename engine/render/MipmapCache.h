// Box-filtered mipmaps of textures, so that a picture drawn much smaller than its pixels
// (a 64-pixel brush stamped at 6 points) is sampled from a level of about its drawn size
// and does not sparkle. Levels are built on first use for each version of the pixels.
// Every backend samples these same levels (a GPU backend uploads them as textures of
// their own), so a picture drawn small looks the same whichever backend draws it.
#pragma once

#include "engine/render/Surface.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class MipmapCache {
public:
    // Shared by every renderer; main thread only, like textures.
    static MipmapCache& shared();

    // Level 0 is the texture's own pixels; level n halves each side n times (never
    // below 1). An invalid view when the texture has no pixels (a lost context).
    TexelView level(const Texture& texture, int n);
    // Drops the levels of textures that no longer exist.
    void prune();
    size_t entryCount() const { return entries_.size(); }

private:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    struct Entry {
        unsigned name = 0;
        uint64_t version = 0;
        std::vector<Level> levels; // levels 1 and up
    };

    std::unordered_map<const Texture*, Entry> entries_;
    size_t prunedAt_ = 0;
    // The last level handed out: a stroke stamps the same brush level again and again.
    struct Last {
        const Texture* texture = nullptr;
        unsigned name = 0;
        uint64_t version = 0;
        int level = -1;
        TexelView view;
    } last_;
};

} // namespace engine

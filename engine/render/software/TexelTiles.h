// Which tiles of a texture level are wholly opaque and which wholly clear (every byte
// zero), so that a frame knows without reading the texels where an upright layer hides
// what lies under it and where it draws nothing. One map per texture level,
// kept for the texture's current version: a new version rescans only the tiles its
// writes touched when the texture says which (TextureDamage), else every tile.
#pragma once

#include "engine/render/Surface.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::raster {

// Texel columns x0 <= x < x1.
struct ColumnRun {
    int x0, x1;
};

class TexelTiles {
public:
    static constexpr int TILE = 8;

    // Rescans the tiles that hold any texel of `texels` (all of a level just made).
    void scan(const TexelView& level, const PixelRect& texels);
    int width() const { return width_; }
    int height() const { return height_; }
    enum Kind : uint8_t { MIXED, OPAQUE, CLEAR };
    // The columns whose texels are all of `kind` in both texel rows y0 and y1 (inside the
    // level), as runs in order, appended to `out`.
    void columns(Kind kind, int y0, int y1, std::vector<ColumnRun>& out) const;

private:
    void rebuildRuns(int tileRow);

    int width_ = 0, height_ = 0;
    int tilesWide_ = 0, tilesHigh_ = 0;
    std::vector<Kind> kinds_;
    // The opaque and the clear tiles of each tile row, merged into runs of texel columns.
    std::vector<std::vector<ColumnRun>> opaque_, clear_;
};

class TexelTileCache {
public:
    // Shared by every renderer; main thread only, like textures.
    static TexelTileCache& shared();

    // The map of level `level` of `texture`, whose texels are `texels` now.
    const TexelTiles& of(const Texture& texture, int level, const TexelView& texels);

private:
    struct Entry {
        unsigned name = 0;
        uint64_t version = 0;
        TexelTiles tiles;
    };
    struct Key {
        const Texture* texture;
        int level;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.texture) ^ size_t(k.level);
        }
    };
    void prune();

    std::unordered_map<Key, Entry, KeyHash> entries_;
    size_t prunedAt_ = 0;
};

} // namespace engine::raster

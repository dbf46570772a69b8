// Tile scans of texel alpha and the runs of opaque columns per tile row.
#include "engine/render/software/TexelTiles.h"

#include "engine/render/Texture.h"
#include "engine/render/TextureDamage.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace engine::raster {

// The area is clipped to the level and widened to whole tiles, because one texel can change the
// kind of its tile. A change of size drops the kinds and runs kept so far, so the caller must then
// pass the whole level; tiles left out would stay MIXED, which claims nothing.
void TexelTiles::scan(const TexelView& level, const PixelRect& texels) {
    if (level.width != width_ || level.height != height_) {
        width_ = level.width;
        height_ = level.height;
        // Rounded up so that a partial tile at the edge counts: a width of 20 gives 27 / 8 = 3
        // tiles, the last with 4 columns.
        tilesWide_ = (width_ + TILE - 1) / TILE;
        tilesHigh_ = (height_ + TILE - 1) / TILE;
        kinds_.assign(size_t(tilesWide_) * tilesHigh_, MIXED);
        opaque_.assign(size_t(tilesHigh_), {});
        clear_.assign(size_t(tilesHigh_), {});
    }
    PixelRect area = texels.intersection({0, 0, width_, height_});
    if (area.isEmpty()) {
        return;
    }
    int tx0 = area.x0 / TILE, tx1 = (area.x1 + TILE - 1) / TILE;
    int ty0 = area.y0 / TILE, ty1 = (area.y1 + TILE - 1) / TILE;
    // Per tile of a tile row: the AND of its texels (opaque when its top byte is 255) and
    // their OR (clear when zero).
    std::vector<uint32_t> all(size_t(tx1 - tx0)), any(size_t(tx1 - tx0));
    for (int ty = ty0; ty < ty1; ++ty) {
        std::fill(all.begin(), all.end(), ~0u);
        std::fill(any.begin(), any.end(), 0u);
        for (int y = ty * TILE; y < std::min(height_, (ty + 1) * TILE); ++y) {
            const uint8_t* row = level.row(y);
            for (int tx = tx0; tx < tx1; ++tx) {
                uint32_t a = ~0u, o = 0;
                for (int x = tx * TILE; x < std::min(width_, (tx + 1) * TILE); ++x) {
                    uint32_t texel;
                    std::memcpy(&texel, row + x * 4, 4);
                    a &= texel;
                    o |= texel;
                }
                all[size_t(tx - tx0)] &= a;
                any[size_t(tx - tx0)] |= o;
            }
        }
        for (int tx = tx0; tx < tx1; ++tx) {
            // Alpha is the fourth byte of a texel in memory.
            uint8_t alpha;
            std::memcpy(&alpha, reinterpret_cast<const uint8_t*>(&all[size_t(tx - tx0)]) + 3, 1);
            // CLEAR needs all four bytes zero: a texel with alpha 0 but some colour left keeps its
            // tile MIXED.
            kinds_[size_t(ty) * tilesWide_ + tx] = alpha == 255                 ? OPAQUE
                                                   : any[size_t(tx - tx0)] == 0 ? CLEAR
                                                                                : MIXED;
        }
        rebuildRuns(ty);
    }
}

// Rebuilds the whole tile row even after a partial scan, since a run may reach past the tiles just
// rescanned.
void TexelTiles::rebuildRuns(int tileRow) {
    const Kind* kinds = kinds_.data() + size_t(tileRow) * tilesWide_;
    for (Kind kind : {OPAQUE, CLEAR}) {
        std::vector<ColumnRun>& runs = (kind == OPAQUE ? opaque_ : clear_)[size_t(tileRow)];
        runs.clear();
        for (int tx = 0; tx < tilesWide_;) {
            if (kinds[tx] != kind) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesWide_ && kinds[end] == kind) {
                ++end;
            }
            // The end is cut to the level: with a width of 20, opaque tiles 0 to 2 give {0, 20},
            // not {0, 24}.
            runs.push_back({tx * TILE, std::min(width_, end * TILE)});
            tx = end;
        }
    }
}

// Reads only the tile rows of y0 and y1, not those between them. It answers by whole tiles, so
// opaque columns within a MIXED tile are not reported.
void TexelTiles::columns(Kind kind, int y0, int y1, std::vector<ColumnRun>& out) const {
    const auto& runs = kind == OPAQUE ? opaque_ : clear_;
    const std::vector<ColumnRun>& a = runs[size_t(y0 / TILE)];
    const std::vector<ColumnRun>& b = runs[size_t(y1 / TILE)];
    if (&a == &b) {
        out.insert(out.end(), a.begin(), a.end());
        return;
    }
    // Rows in two tile rows keep only the columns of that kind in both.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs {0, 16} and {8, 24} give {8, 16}. The run that ends first is then passed, as
        // nothing later in the other list can overlap it.
        int x0 = std::max(a[i].x0, b[j].x0), x1 = std::min(a[i].x1, b[j].x1);
        if (x0 < x1) {
            out.push_back({x0, x1});
        }
        (a[i].x1 < b[j].x1 ? i : j)++;
    }
}

TexelTileCache& TexelTileCache::shared() {
    static TexelTileCache cache;
    return cache;
}

const TexelTiles& TexelTileCache::of(const Texture& texture, int level, const TexelView& texels) {
    Key key{&texture, level};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // The limit grows with what the last prune left: the first prune comes at 16 entries and,
        // if 10 survive, the next at 36, so walking all live textures stays rare.
        if (entries_.size() >= 2 * prunedAt_ + 16) {
            prune();
        }
        it = entries_.emplace(key, Entry{}).first;
    }
    Entry& e = it->second;
    const PixelRect all{0, 0, texels.width, texels.height};
    // A new entry has 0 x 0 tiles, so it is scanned whole here. So is a different texture at the
    // address of a dead one, which the name tells apart.
    if (e.name != texture.getName() || e.tiles.width() != texels.width ||
        e.tiles.height() != texels.height) {
        e.tiles.scan(texels, all);
    } else if (e.version != texture.getVersion()) {
        // Only level 0 is the texture's own texels, which its writes report.
        std::optional<PixelRect> changed;
        if (level == 0) {
            changed = TextureDamage::changedSince(texture, e.version);
        }
        e.tiles.scan(texels, changed ? *changed : all);
    }
    e.name = texture.getName();
    e.version = texture.getVersion();
    return e.tiles;
}

void TexelTileCache::prune() {
    std::unordered_set<const Texture*> live;
    Texture::forEachLive([&](Texture& t) { live.insert(&t); });
    // Liveness is tested first: the key of a dead texture is a dangling pointer and must not be
    // followed to get a name.
    std::erase_if(entries_, [&](const auto& entry) {
        return live.count(entry.first.texture) == 0 ||
               entry.second.name != entry.first.texture->getName();
    });
    prunedAt_ = entries_.size();
}

} // namespace engine::raster

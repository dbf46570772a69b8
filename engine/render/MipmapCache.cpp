// Mip levels: each texel the rounded mean of the 2 x 2 texels below it, keyed by texture
// and its handle (unique among live textures), rebuilt when the pixels' version moves.
#include "engine/render/MipmapCache.h"

#include "engine/render/TexelMap.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {

// Builds smaller copies of a texture on demand and hands out views of them. level returns the
// texture's own pixels for level 0; otherwise it halves the deepest level kept until the one asked
// for exists, leaving the levels between in the cache. Entries are found by texture address and
// checked against name and version, and the latest answer is kept apart for quick repeats. Views
// own nothing, so they last only as long as the pixels behind them.
void halve(const TexelView& src, int width, int height, uint8_t* out) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* r0 = src.row(std::min(2 * y, src.height - 1));
        // The clamp matters when the source is a single row: both rows are then the same one, and
        // the mean is taken across columns only.
        const uint8_t* r1 = src.row(std::min(2 * y + 1, src.height - 1));
        uint8_t* o = out + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            int a = std::min(2 * x, src.width - 1) * 4;
            int b = std::min(2 * x + 1, src.width - 1) * 4;
            for (int c = 0; c < 4; ++c) {
                // Adding 2 before the shift rounds to nearest, halves upwards: a sum of 10 gives
                // 12 >> 2 = 3.
                o[x * 4 + c] =
                    static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) >> 2);
            }
        }
    }
}

} // namespace

MipmapCache& MipmapCache::shared() {
    static MipmapCache cache;
    return cache;
}

TexelView MipmapCache::level(const Texture& texture, int n) {
    const uint8_t* base = texture.getData();
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!base || w <= 0 || h <= 0) {
        return {};
    }
    TexelView view{base, w, h, ptrdiff_t(w) * 4};
    n = std::clamp(n, 0, maxMipLevel(w, h));
    if (n == 0) {
        return view;
    }
    if (last_.texture == &texture && last_.name == texture.getName() &&
        last_.version == texture.getVersion() && last_.level == n) {
        return last_.view;
    }
    auto it = entries_.find(&texture);
    if (it == entries_.end()) {
        // The threshold grows with what survived the last pruning, so the full scan stays rare: 10
        // survivors allow 36 entries. Pruning comes before emplace because it may erase entries.
        if (entries_.size() >= 2 * prunedAt_ + 16) {
            prune();
        }
        it = entries_.emplace(&texture, Entry{}).first;
    }
    Entry& e = it->second;
    if (e.name != texture.getName() || e.version != texture.getVersion()) {
        e.name = texture.getName();
        e.version = texture.getVersion();
        // Frees the buffers of the old pixels, so views of this texture's earlier levels end here.
        e.levels.clear();
    }
    // Growing the list moves levels but not their pixel buffers, so views handed out
    // earlier stay valid while more levels are added.
    e.levels.reserve(size_t(maxMipLevel(w, h)));
    // levels[0] holds level 1, as level 0 is never copied. For an 8 x 4 texture and n = 2 this
    // makes 4 x 2, then 2 x 1.
    while (int(e.levels.size()) < n) {
        TexelView below =
            e.levels.empty()
                ? view
                : TexelView{e.levels.back().pixels.data(), e.levels.back().width,
                            e.levels.back().height, ptrdiff_t(e.levels.back().width) * 4};
        Level next;
        next.width = std::max(1, below.width / 2);
        next.height = std::max(1, below.height / 2);
        next.pixels.resize(size_t(next.width) * next.height * 4);
        halve(below, next.width, next.height, next.pixels.data());
        e.levels.push_back(std::move(next));
    }
    const Level& l = e.levels[size_t(n) - 1];
    last_ = {&texture,
             e.name,
             e.version,
             n,
             {l.pixels.data(), l.width, l.height, ptrdiff_t(l.width) * 4}};
    return last_.view;
}

void MipmapCache::prune() {
    std::unordered_set<const Texture*> live;
    Texture::forEachLive([&](Texture& t) {
        auto found = entries_.find(&t);
        // An address can be reused by a later texture, so the name must match as well for the
        // entry to survive.
        if (found != entries_.end() && found->second.name == t.getName()) {
            live.insert(&t);
        }
    });
    std::erase_if(entries_, [&](const auto& entry) { return live.count(entry.first) == 0; });
    prunedAt_ = entries_.size();
    // last_ may view the pixels of an entry just erased, so it is forgotten too.
    last_ = {};
}

} // namespace engine

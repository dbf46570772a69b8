// Matching one frame's draws against the last frame's, and mapping changed texels to
// the pixels that show them.
#include "engine/render/FrameDamage.h"

#include "engine/render/TexelMap.h"
#include "engine/render/TextureDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

template <class T> void mix(size_t& h, const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
}

// Over everything sameExceptPixels compares.
size_t hashOf(const DrawCommand& c) {
    size_t h = 14695981039346656037ull;
    mix(h, c.quad.texture);
    mix(h, c.textureName);
    mix(h, c.transform.a);
    mix(h, c.transform.b);
    mix(h, c.transform.c);
    mix(h, c.transform.d);
    mix(h, c.transform.tx);
    mix(h, c.transform.ty);
    mix(h, c.quad.dest.origin.x);
    mix(h, c.quad.dest.origin.y);
    mix(h, c.quad.color.a);
    mix(h, c.clip.x0);
    mix(h, c.clip.y0);
    return h;
}

// The mip level a textured draw samples; -1 when it samples nothing.
int levelOf(const DrawCommand& c) {
    if (c.bounds.isEmpty()) {
        return -1;
    }
    std::optional<TexelMap> map = texelMapOf(c.transform, c.quad);
    return map ? map->mipLevel(c.quad.texture->getPixelsWide(), c.quad.texture->getPixelsHigh())
               : -1;
}

// The pixels of a quad drawn from mip `level` that show texels in `texels` (of level 0).
PixelRect pixelsShowing(const DrawCommand& c, int level, const PixelRect& texels) {
    const Rect& s = c.quad.source;
    const Rect& d = c.quad.dest;
    // Bilinear taps reach one texel of the level drawn, a level's texel covers 2^level.
    int reach = 2 << level;
    Rect t(float(texels.x0 - reach), float(texels.y0 - reach), float(texels.width() + 2 * reach),
           float(texels.height() + 2 * reach));
    Rect seen = t.intersection(s);
    if (seen.isEmpty()) {
        return {};
    }
    float kx = d.size.width / s.size.width, ky = d.size.height / s.size.height;
    float x0 = (seen.minX() - s.minX()) * kx, x1 = (seen.maxX() - s.minX()) * kx;
    float y0 = (seen.minY() - s.minY()) * ky, y1 = (seen.maxY() - s.minY()) * ky;
    if (c.quad.flipX) {
        std::swap(x0, x1);
        x0 = d.size.width - x0;
        x1 = d.size.width - x1;
    }
    if (c.quad.flipY) {
        std::swap(y0, y1);
        y0 = d.size.height - y0;
        y1 = d.size.height - y1;
    }
    Rect node(d.minX() + x0, d.minY() + y0, x1 - x0, y1 - y0);
    Rect box = c.transform.applyToRect(node);
    if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX()) ||
        !std::isfinite(box.maxY())) {
        return c.bounds;
    }
    auto lo = [](float v) { return int(std::clamp(std::floor(double(v)), -1e9, 1e9)); };
    auto hi = [](float v) { return int(std::clamp(std::ceil(double(v)), -1e9, 1e9)); };
    PixelRect pixels{lo(box.minX()) - 1, lo(box.minY()) - 1, hi(box.maxX()) + 1,
                     hi(box.maxY()) + 1};
    return pixels.intersection(c.bounds);
}

void addTextureChange(const DrawCommand& before, const DrawCommand& after, DirtyRegion& region) {
    std::optional<PixelRect> texels;
    int level = after.quad.texture ? levelOf(after) : -1;
    if (level >= 0 && level == levelOf(before)) {
        texels = TextureDamage::changedSince(*after.quad.texture, before.textureVersion);
    }
    if (!texels) {
        region.add(before.bounds);
        region.add(after.bounds);
    } else if (!texels->isEmpty()) {
        region.add(pixelsShowing(after, level, *texels));
    }
}

} // namespace

void FrameDamage::addChangedPixels(const DrawList& before, const DrawList& after,
                                   DirtyRegion& region) {
    size_t n0 = before.size(), n1 = after.size();
    size_t head = 0;
    while (head < n0 && head < n1 && before[head].sameDrawing(after[head])) {
        ++head;
    }
    size_t tail = 0;
    while (tail < n0 - head && tail < n1 - head &&
           before[n0 - 1 - tail].sameDrawing(after[n1 - 1 - tail])) {
        ++tail;
    }
    // Between the common head and tail: match each new draw with an unused old one that
    // draws the same (or the same texture at a newer version). Old draws of one hash are
    // tried from the last to the first.
    pool_.clear();
    for (size_t i = head; i < n0 - tail; ++i) {
        pool_.emplace_back(hashOf(before[i]), i);
    }
    std::sort(pool_.begin(), pool_.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second > y.second;
    });
    used_.assign(n0, false);
    size_t furthest = 0;
    bool any = false;
    for (size_t j = head; j < n1 - tail; ++j) {
        const DrawCommand& a = after[j];
        size_t hash = hashOf(a);
        auto first = std::lower_bound(pool_.begin(), pool_.end(), hash,
                                      [](const auto& entry, size_t h) { return entry.first < h; });
        size_t match = n0;
        for (auto it = first; it != pool_.end() && it->first == hash; ++it) {
            const DrawCommand& b = before[it->second];
            if (!used_[it->second] && b.sameExceptPixels(a)) {
                match = it->second;
                if (b.sameDrawing(a)) {
                    break;
                }
            }
        }
        if (match == n0) {
            region.add(a.bounds);
            continue;
        }
        used_[match] = true;
        const DrawCommand& b = before[match];
        if (b.textureVersion != a.textureVersion) {
            addTextureChange(b, a, region);
        }
        // A draw now after one it used to be under: where they overlap, the order changed.
        if (any && match < furthest) {
            region.add(b.bounds);
            region.add(a.bounds);
        } else {
            furthest = match;
            any = true;
        }
    }
    for (size_t i = head; i < n0 - tail; ++i) {
        if (!used_[i]) {
            region.add(before[i].bounds);
        }
    }
}

} // namespace engine

// Kept layers: looked up per frame, their tiles made by the filtering kernels into
// buffers of their own and blended by the aligned kernels.
#include "engine/render/software/ResampledLayers.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace engine::raster {
namespace {

// Blended where a tile samples to clear and clear samples do not leave the target as it is.
constexpr uint8_t CLEAR_ROW[ResampledLayers::TILE_WIDTH * 4] = {};

// Decides whether draw may skip a tile that sampled to clear. For the modes not named here it
// blends CLEAR_ROW instead, because a zero sample can still change the target.
bool leavesTargetWhereClear(const Shade& shade) {
    // A clear sample, tinted or not, keeps every channel: d + d (255 - 0) / 255 = d.
    return shade.mode == BlendMode::Over || shade.mode == BlendMode::Erase;
}

// Reads eight bytes at a time through memcpy, which asks no alignment of p, and leaves a tail of
// fewer than eight to all_of. A count of zero gives true.
bool allZero(const uint8_t* p, size_t count) {
    for (; count >= 8; p += 8, count -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word != 0) {
            return false;
        }
    }
    return std::all_of(p, p + count, [](uint8_t b) { return b == 0; });
}

// Shifting the seed into each step makes the result depend on order, so equal values in two fields
// do not cancel as they would under a plain xor.
void mix(size_t& seed, uint64_t v) {
    seed ^= size_t(v + 0x9e3779b97f4a7c15u + (seed << 6) + (seed >> 2));
}

} // namespace

// Takes in the same fields that Key's defaulted equality compares, so equal keys hash alike.
// Collisions are harmless, as equality settles them.
size_t ResampledLayers::KeyHash::operator()(const Key& k) const {
    size_t seed = std::hash<const void*>()(k.texture);
    for (uint64_t v : {uint64_t(k.name), k.version, uint64_t(k.level), uint64_t(k.u0),
                       uint64_t(k.ux), uint64_t(k.uy), uint64_t(k.v0), uint64_t(k.vx),
                       uint64_t(k.vy), uint64_t(uint32_t(k.rect.x0)), uint64_t(uint32_t(k.rect.y0)),
                       uint64_t(uint32_t(k.rect.x1)), uint64_t(uint32_t(k.rect.y1))}) {
        mix(seed, v);
    }
    mix(seed, uint64_t(reinterpret_cast<uintptr_t>(k.kernels)));
    return seed;
}

// Tile counts round up: a rect 600 wide gives (600 + 255) / 256 = 3 columns. They read `rect`,
// which must therefore stay declared before them. The tile vectors stay empty until the first
// draw.
ResampledLayers::Layer::Layer(const Key& key)
    : rect(key.rect), name(key.name), version(key.version),
      tilesWide((rect.width() + TILE_WIDTH - 1) / TILE_WIDTH),
      tilesHigh((rect.height() + TILE_HEIGHT - 1) / TILE_HEIGHT) {}

// Tiles in the last column and row are cut at the layer's edge. With rect.x0 = 10 and rect.x1 =
// 610, column 2 spans 522 to 610, 88 pixels, and its rows are stored at that width.
PixelRect ResampledLayers::Layer::tileRect(int tx, int ty) const {
    int x0 = rect.x0 + tx * TILE_WIDTH, y0 = rect.y0 + ty * TILE_HEIGHT;
    return {x0, y0, std::min(x0 + TILE_WIDTH, rect.x1), std::min(y0 + TILE_HEIGHT, rect.y1)};
}

void ResampledLayers::beginFrame(const DrawList& list, const std::vector<PreparedQuad>& prepared,
                                 const PixelRect& target, const SpanKernels& kernels) {
    ++frameNumber_;
    budget_ = size_t(BUDGET_FRAMES) * size_t(target.area()) * 4;
    frame_.assign(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
        const PreparedQuad& q = prepared[i];
        if (!q.texture || q.aligned || list[i].bounds.isEmpty()) {
            continue;
        }
        // The rect is the quad's coverage within the target, not the clipped bounds of the draw,
        // so a change of clip alone still finds the same layer.
        Key key{q.texture,
                q.texture->getName(),
                q.texture->getVersion(),
                q.level,
                q.u0,
                q.ux,
                q.uy,
                q.v0,
                q.vx,
                q.vy,
                q.coverage.bounds().intersection(target),
                &kernels};
        auto [it, added] = layers_.try_emplace(key);
        if (added) {
            it->second = std::unique_ptr<Layer>(new Layer(key));
        }
        Layer& layer = *it->second;
        // Every layer the frame before did not draw has been dropped.
        if (!added && layer.frame != frameNumber_) {
            // The frame test matters when two draws of one list share a key: the second finds the
            // layer already stamped with this frame, which does not count as a repeat. A layer
            // added in frame 5 becomes kept when frame 6 looks it up.
            layer.kept = true;
        }
        layer.frame = frameNumber_;
        frame_[i] = layer.kept ? &layer : nullptr;
    }
    // Runs after the lookups, when the layers still in use carry this frame's number. The pointers
    // in frame_ were all set in this call, so none refers to a layer erased here.
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second->frame != frameNumber_) {
            bytes_ -= it->second->bytes;
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Everything that can return false comes before the first write to the target, so a refused quad
// can still be drawn whole by other means.
bool ResampledLayers::draw(Layer& layer, const PreparedQuad& quad, const TexelView& texels,
                           const SurfaceView& target, const PixelRect& clip,
                           const SpanKernels& kernels) {
    PixelRect area = clip.intersection(layer.rect).intersection(target.bounds());
    if (area.isEmpty()) {
        return true;
    }
    // A texture written while the frame plays no longer has the pixels kept.
    if (!texels.isValid() || quad.texture->getName() != layer.name ||
        quad.texture->getVersion() != layer.version) {
        return false;
    }
    if (layer.tiles.empty()) {
        layer.tiles.assign(size_t(layer.tilesWide) * layer.tilesHigh, Layer::UNMADE);
        layer.pixels.resize(layer.tiles.size());
    }
    // Tile ranges are half-open. With the layer at x0 = 10, an area from 200 to 266 gives tx0 =
    // 190 / 256 = 0 and tx1 = 255 / 256 + 1 = 1; without the - 1, column 1 would be made for
    // nothing.
    const int tx0 = (area.x0 - layer.rect.x0) / TILE_WIDTH;
    const int tx1 = (area.x1 - 1 - layer.rect.x0) / TILE_WIDTH + 1;
    const int ty0 = (area.y0 - layer.rect.y0) / TILE_HEIGHT;
    const int ty1 = (area.y1 - 1 - layer.rect.y0) / TILE_HEIGHT + 1;
    auto tileAt = [&](int tx, int ty) { return size_t(ty) * layer.tilesWide + tx; };

    // An upper bound: a tile that turns out clear is counted here but ends up holding no bytes.
    size_t needed = 0;
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            if (layer.tiles[tileAt(tx, ty)] == Layer::UNMADE) {
                needed += size_t(layer.tileRect(tx, ty).area()) * 4;
            }
        }
    }
    if (bytes_ + needed > budget_) {
        return false;
    }
    // Each tile's samples, copied as the filtering kernels make them: every pixel of the
    // tile, so that any draw of the same layer finds its pixels whatever its coverage.
    Shade copy;
    copy.mode = BlendMode::Copy;
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            size_t t = tileAt(tx, ty);
            if (layer.tiles[t] != Layer::UNMADE) {
                continue;
            }
            PixelRect r = layer.tileRect(tx, ty);
            size_t rowBytes = size_t(r.width()) * 4;
            auto pixels = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * size_t(r.height()));
            TexturedSpan spans[TILE_HEIGHT];
            for (int y = r.y0; y < r.y1; ++y) {
                // Positions are worked out from the target's own pixel coordinates, not from the
                // tile's corner, so neighbouring tiles continue the same sampling without a seam.
                spans[y - r.y0] = {pixels.get() + size_t(y - r.y0) * rowBytes,
                                   r.width(),
                                   quad.u0 + quad.ux * r.x0 + quad.uy * y,
                                   quad.v0 + quad.vx * r.x0 + quad.vy * y,
                                   quad.ux,
                                   quad.vx};
            }
            kernels.textured(spans, r.height(), texels, copy);
            if (allZero(pixels.get(), rowBytes * size_t(r.height()))) {
                // The buffer is released on leaving this pass, and the mark keeps later draws from
                // sampling the tile again.
                layer.tiles[t] = Layer::CLEAR;
                continue;
            }
            layer.tiles[t] = Layer::MADE;
            layer.pixels[t] = std::move(pixels);
            // Counted on the layer as well as in the total, so that beginFrame can take off
            // exactly this much when it drops the layer.
            layer.bytes += rowBytes * size_t(r.height());
            bytes_ += rowBytes * size_t(r.height());
        }
    }

    const bool skipClear = leavesTargetWhereClear(quad.shade);
    // The quad's shape is applied only here, since tiles hold samples for their whole rectangle.
    // Each span is split at tile edges: with the layer at x0 = 10, a span from 200 to 600 is
    // blended as 200 to 266, 266 to 522 and 522 to 600.
    quad.coverage.forEachSpan(area, [&](int y, int x0, int x1) {
        const int ty = (y - layer.rect.y0) / TILE_HEIGHT;
        uint8_t* row = target.row(y);
        for (int x = x0; x < x1;) {
            const int tx = (x - layer.rect.x0) / TILE_WIDTH;
            const PixelRect r = layer.tileRect(tx, ty);
            const int end = std::min(x1, r.x1);
            const size_t t = tileAt(tx, ty);
            if (layer.tiles[t] == Layer::MADE) {
                const uint8_t* src = layer.pixels[t].get() +
                                     (size_t(y - r.y0) * size_t(r.width()) + size_t(x - r.x0)) * 4;
                kernels.aligned(row + ptrdiff_t(x) * 4, src, end - x, quad.shade);
            } else if (!skipClear) {
                // A piece stays within one tile, so it is at most TILE_WIDTH pixels and CLEAR_ROW
                // is long enough.
                kernels.aligned(row + ptrdiff_t(x) * 4, CLEAR_ROW, end - x, quad.shade);
            }
            x = end;
        }
    });
    return true;
}

void ResampledLayers::clear() {
    // frame_ holds plain pointers into layers_, so both are emptied together; `of` then returns
    // null until the next beginFrame.
    layers_.clear();
    frame_.clear();
    bytes_ = 0;
}

} // namespace engine::raster

// The resampled pixels of layers a frame draws filtered, kept from one frame to the next so
// that a layer drawn again unchanged is blended one to one instead of filtered again: the
// board's pictures under an undo, a stroke's rectangle, the sponge's. What is kept is the
// bilinear sample at each pixel, before the tint and the blend; blending it as the
// aligned kernels do gives the bits the filtering kernels give, since those sample,
// tint and blend in the same steps. A layer is known by what decides its samples: the
// texture's version and level, the map from pixels to texels, the pixels it may cover
// and the kernel set (so that the sets are still held against each other's filtering).
//
// A layer is kept from the second frame in a row that draws it unchanged: one that moves
// or scales every frame (a pinch, an animation) or whose texture is written every frame
// (the drawing) would pay for keeping pixels it never reuses. Its pixels are made by
// tiles, when a frame first needs them, so what is hidden under opaque layers or passed
// over where its texels are clear is neither made nor held but for the tiles across its
// edge; tiles that sample to clear hold no memory. A frame drops the layers its list no
// longer draws, and all the kept pixels together stay within a few frames' bytes: a layer
// beyond that is filtered.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Surface.h"
#include "engine/render/software/QuadRaster.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::raster {

class ResampledLayers {
public:
    // Pixels of a kept layer's tile.
    static constexpr int TILE_WIDTH = 256, TILE_HEIGHT = 16;
    // The kept pixels stay within this many frames of the target's size.
    static constexpr int BUDGET_FRAMES = 3;

private:
    // What decides a layer's samples.
    struct Key {
        const Texture* texture;
        unsigned name;
        uint64_t version;
        int level;
        int64_t u0, ux, uy, v0, vx, vy;
        PixelRect rect;
        const SpanKernels* kernels;
        bool operator==(const Key&) const = default;
    };

public:
    // A layer's tiles, made when first needed.
    class Layer {
        friend class ResampledLayers;
        explicit Layer(const Key& key);

        enum Tile : uint8_t { UNMADE, CLEAR, MADE };
        PixelRect tileRect(int tx, int ty) const;

        PixelRect rect;
        // The texture's pixels it was made from.
        unsigned name;
        uint64_t version;
        int tilesWide, tilesHigh;
        std::vector<Tile> tiles;
        std::vector<std::unique_ptr<uint8_t[]>> pixels;
        size_t bytes = 0;
        // Drawn unchanged in the frame before this one: its pixels may be made.
        bool kept = false;
        uint64_t frame = 0;
    };

    // A frame playing `list` into `target` begins: layers it does not draw are dropped,
    // and the draws that may use kept pixels (filtered, not one to one) are looked up.
    void beginFrame(const DrawList& list, const std::vector<PreparedQuad>& prepared,
                    const PixelRect& target, const SpanKernels& kernels);
    // The kept layer of draw `i` of the frame's list; null when it is not kept.
    Layer* of(size_t i) const { return i < frame_.size() ? frame_[i] : nullptr; }
    // Draws `quad` (the draw of `layer`, sampling `texels`) into `target` within `clip`
    // from the kept pixels, making the tiles it needs first. False, drawing nothing, when
    // they do not fit the budget.
    bool draw(Layer& layer, const PreparedQuad& quad, const TexelView& texels,
              const SurfaceView& target, const PixelRect& clip, const SpanKernels& kernels);

    // Bytes of kept pixels.
    size_t bytes() const { return bytes_; }
    size_t layerCount() const { return layers_.size(); }
    void clear();

private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    std::unordered_map<Key, std::unique_ptr<Layer>, KeyHash> layers_;
    // Per draw of the frame's list.
    std::vector<Layer*> frame_;
    uint64_t frameNumber_ = 0;
    size_t bytes_ = 0, budget_ = 0;
};

} // namespace engine::raster

// The reference renderer: premultiplied RGBA8 surfaces drawn on the CPU, identical on
// every machine. It draws straight into its target (render targets), or records draws
// into a list that is later played into chosen regions of the target in one pass of
// cache-sized bands (frames redrawn by dirty region).
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/render/software/FramedTexels.h"
#include "engine/render/software/Occlusion.h"
#include "engine/render/software/QuadRaster.h"

#include <vector>

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer() = default;

    // Draws go into `target` (rows bottom-up); clips start from its bounds.
    void setTarget(const SurfaceView& target);
    const SurfaceView& getTarget() const { return target_; }

    // While recording, draws are appended to `list` instead of drawn, each with the quad
    // made ready to rasterise at the same index of `prepared`.
    using PreparedList = std::vector<raster::PreparedQuad>;
    void beginRecording(DrawList& list, PreparedList& prepared);
    void endRecording();
    bool isRecording() const { return recording_ != nullptr; }

    void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                       BlendFunc blend) override;
    void drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) override;
    // Drawn at once, prints of a small quad that differ only in position share their set-up
    // and are handed to the kernels together.
    void drawTexturedQuads(std::span<const Affine> transforms, const TexturedQuad& quad) override;
    void pushClip(const Affine& transform, const Rect& rect) override;
    void popClip() override;
    // The clip in force, in target pixels.
    PixelRect getClip() const { return clips_.empty() ? target_.bounds() : clips_.back(); }

    // Fills `rect` (clipped to the target, not to the clip stack) with a straight colour.
    void fill(const PixelRect& rect, Color4B color);
    // Fills `region` of the target with `background`, then plays recorded draws into it.
    // Rows are done in bands small enough to stay in the cache, each band cleared and
    // then taking every draw in turn, so six full-screen layers cost one pass over the
    // region's pixels, not seven. Neither the clear nor a draw touches pixels that a
    // draw above it replaces with opaque ones (BandOcclusion), and an upright layer
    // passes over the stretches where its texels are clear (TexelTiles).
    void drawList(const DrawList& list, const PreparedList& prepared, const PixelRect& region,
                  Color4B background);

    // Bounding box of the pixels drawn or filled since the last call.
    PixelRect takeDamage();

private:
    void record(DrawCommand&& command, bool drawable);
    // Draws the quad just prepared in scratch_, within the clip.
    void drawScratch();
    void drawNow(const raster::PreparedQuad& quad, const PixelRect& bounds);
    // Draws the print just prepared in scratch_ from the framed level `texels`, and the
    // prints after it, from transforms[next] on, that share its shape (shape_); returns
    // the index of the first print left.
    size_t drawFramedPrints(std::span<const Affine> transforms, size_t next,
                            const TexelView& texels);

    SurfaceView target_;
    std::vector<PixelRect> clips_;
    DrawList* recording_ = nullptr;
    PreparedList* preparing_ = nullptr;
    // The quad being prepared when drawing at once.
    raster::PreparedQuad scratch_;
    // The small level drawn last, framed (prints drawn immediately, one brush again and
    // again).
    raster::FramedTexels framed_;
    // The texel set-up of the last quad drawn at once.
    raster::ShapeMemo shape_;
    PixelRect damage_;
    // A draw of the list being played: its texel level, its opaque and clear tiles where
    // it may hide what lies under it or pass over clear texels, and what is left to draw
    // of it in the band.
    struct Playing {
        TexelView texels;
        const raster::TexelTiles* tiles;
        bool hides, passes;
        std::vector<PixelRect> visible;
    };
    // Kept from one playback to the next, so that a frame allocates none of it: each
    // draw's set-up, per band the hidden pixels (and those of one draw that passes over
    // clear texels), and what is left to draw of the clear.
    std::vector<Playing> playing_;
    raster::BandOcclusion occlusion_, passed_;
    std::vector<PixelRect> background_;
};

} // namespace engine

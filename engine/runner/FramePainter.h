// How the frame is kept up to date: each frame the scene's draws are recorded through the
// backend and compared with the previous frame's, and the backend redraws only the pixels
// where they differ. A frame in which nothing changed costs no pixels.
#pragma once

#include "engine/render/DirtyRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;
struct DrawContext;

struct FrameStats {
    uint64_t framesDrawn = 0; // frames in which pixels were redrawn
    uint64_t pixelsDrawn = 0; // over all of them
    uint64_t lastFramePixels = 0;
    std::vector<PixelRect> lastFrameRects; // redrawn in the last frame that drew
};

class FramePainter {
public:
    explicit FramePainter(RenderBackend& backend) : backend_(backend) {}

    // Draws `scene` (may be null: a black frame), then `overlay` above it, from the
    // frame's context (its view transform and density) into a frame of width x height
    // pixels, rows bottom-up. False when nothing changed and no pixel was drawn.
    bool draw(Node* scene, const DrawContext& frame, int width, int height,
              Node* overlay = nullptr);
    // The next frame redraws every pixel.
    void invalidate() { fullRedraw_ = true; }
    // The last frame drawn, top row first; empty before the first frame.
    Ptr<Image> capture() const { return hasFrame_ ? backend_.captureFrame() : nullptr; }
    bool hasFrame() const { return hasFrame_; }
    // The frame buffer in memory, when the backend keeps one: width x height
    // premultiplied RGBA8, bottom row first.
    const uint8_t* pixels() const { return hasFrame_ ? backend_.getFramePixels() : nullptr; }
    const FrameStats& stats() const { return stats_; }

private:
    RenderBackend& backend_;
    int width_ = 0;
    int height_ = 0;
    bool hasFrame_ = false;
    DrawList previous_;
    // Recorded into each frame, then swapped with the previous frame's: both keep their
    // room, so a frame allocates no list.
    DrawList next_;
    // The comparison's lists and the region it finds, kept for their room too.
    FrameDamage damage_;
    DirtyRegion region_{PixelRect{}};
    bool fullRedraw_ = true;
    FrameStats stats_;
};

} // namespace engine

// The frame buffer and how it is kept up to date: each frame the scene's draws are
// recorded and compared with the previous frame's, and only the pixels where they differ
// are redrawn, in one banded pass. A frame in which nothing changed costs no pixels.
#pragma once

#include "engine/render/DirtyRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;

struct FrameStats {
    uint64_t framesDrawn = 0; // frames in which pixels were redrawn
    uint64_t pixelsDrawn = 0; // over all of them
    uint64_t lastFramePixels = 0;
    std::vector<PixelRect> lastFrameRects; // redrawn in the last frame that drew
};

class FramePainter {
public:
    // Draws `scene` (may be null: a black frame), then `overlay` above it, through `view`
    // into a frame of width x height pixels, rows bottom-up. False when nothing changed
    // and no pixel was drawn.
    bool draw(Node* scene, const Affine& view, int width, int height, Node* overlay = nullptr);
    // The next frame redraws every pixel.
    void invalidate() { fullRedraw_ = true; }
    // The last frame drawn, top row first; empty before the first frame.
    Ptr<Image> capture() const;
    bool hasFrame() const { return !pixels_.empty(); }
    // The frame buffer itself: width x height premultiplied RGBA8, bottom row first.
    const uint8_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    const FrameStats& stats() const { return stats_; }

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    SoftwareRenderer renderer_;
    DrawList previous_;
    bool fullRedraw_ = true;
    FrameStats stats_;
};

} // namespace engine

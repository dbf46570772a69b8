// Recording the scene, finding the changed region and redrawing it; frame capture.
#include "engine/runner/FramePainter.h"

#include "engine/render/DrawContext.h"
#include "engine/render/FrameDamage.h"
#include "engine/scene/Node.h"

namespace engine {

bool FramePainter::draw(Node* scene, const DrawContext& frame, int width, int height,
                        Node* overlay) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        fullRedraw_ = true;
    }
    DrawList& next = next_;
    next.clear();
    Renderer& recorder = backend_.beginFrameRecording(next, width_, height_);
    for (Node* root : {scene, overlay}) {
        if (root) {
            root->visit(recorder, frame);
        }
    }
    backend_.endFrameRecording();

    DirtyRegion& region = region_;
    region.reset({0, 0, width_, height_});
    if (fullRedraw_) {
        region.addAll();
    } else {
        damage_.addChangedPixels(previous_, next, region);
    }
    fullRedraw_ = false;
    bool drew = !region.isEmpty();
    if (drew) {
        backend_.drawFrame(next, region.rects());
        hasFrame_ = true;
        ++stats_.framesDrawn;
        stats_.lastFramePixels = uint64_t(region.area());
        stats_.pixelsDrawn += stats_.lastFramePixels;
        stats_.lastFrameRects = region.rects();
    }
    // Kept only to compare with the next frame: the textures need not live for that.
    for (DrawCommand& c : next) {
        c.keep = nullptr;
    }
    previous_.swap(next_);
    return drew;
}

} // namespace engine

// Recording the scene, finding the changed region and redrawing it; frame capture.
#include "engine/runner/FramePainter.h"

#include "engine/render/DrawContext.h"
#include "engine/render/FrameDamage.h"
#include "engine/scene/Node.h"

#include <cstring>

namespace engine {

bool FramePainter::draw(Node* scene, const Affine& view, int width, int height, Node* overlay) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(size_t(width) * height * 4, 0);
        fullRedraw_ = true;
    }
    renderer_.setTarget({pixels_.data(), width_, height_, ptrdiff_t(width_) * 4});
    DrawList next;
    renderer_.beginRecording(next);
    for (Node* root : {scene, overlay}) {
        if (root) {
            DrawContext ctx;
            ctx.transform = view;
            root->visit(renderer_, ctx);
        }
    }
    renderer_.endRecording();

    DirtyRegion region({0, 0, width_, height_});
    if (fullRedraw_) {
        region.addAll();
    } else {
        addChangedPixels(previous_, next, region);
    }
    fullRedraw_ = false;
    bool drew = !region.isEmpty();
    if (drew) {
        for (const PixelRect& rect : region.rects()) {
            renderer_.drawList(next, rect, Color4B(0, 0, 0, 255));
        }
        renderer_.takeDamage();
        ++stats_.framesDrawn;
        stats_.lastFramePixels = uint64_t(region.area());
        stats_.pixelsDrawn += stats_.lastFramePixels;
        stats_.lastFrameRects = region.rects();
    }
    // Kept only to compare with the next frame: the textures need not live for that.
    for (DrawCommand& c : next) {
        c.keep = nullptr;
    }
    previous_ = std::move(next);
    return drew;
}

Ptr<Image> FramePainter::capture() const {
    if (pixels_.empty()) {
        return nullptr;
    }
    Ptr<Image> image = Image::create(width_, height_);
    if (!image) {
        return nullptr;
    }
    size_t rowBytes = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(image->row(y), pixels_.data() + size_t(height_ - 1 - y) * rowBytes, rowBytes);
    }
    return image;
}

} // namespace engine

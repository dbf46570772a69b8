// Frames in a buffer of their own, render targets in their textures' pixels.
#include "engine/render/software/SoftwareBackend.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace engine {
namespace {

// A render target's texture keeps the drawing's top row in its row 0, so a drawing
// (rows y up) walks the texture's memory downwards.
class SoftwareTargetDrawing : public TargetDrawing {
public:
    explicit SoftwareTargetDrawing(const SurfaceView& surface) { renderer_.setTarget(surface); }

    void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                       BlendFunc blend) override {
        renderer_.drawSolidRect(transform, rect, color, blend);
    }
    void drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) override {
        renderer_.drawTexturedQuad(transform, quad);
    }
    void drawTexturedQuads(std::span<const Affine> transforms, const TexturedQuad& quad) override {
        renderer_.drawTexturedQuads(transforms, quad);
    }
    void pushClip(const Affine& transform, const Rect& rect) override {
        renderer_.pushClip(transform, rect);
    }
    void popClip() override { renderer_.popClip(); }
    void clear(Color4B color) override { renderer_.fill(renderer_.getTarget().bounds(), color); }
    PixelRect takeDamage() override { return renderer_.takeDamage(); }

private:
    SoftwareRenderer renderer_;
};

} // namespace

Renderer& SoftwareBackend::beginFrameRecording(DrawList& list, int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(size_t(width) * height * 4, 0);
    }
    renderer_.setTarget({pixels_.data(), width_, height_, ptrdiff_t(width_) * 4});
    prepared_.clear();
    renderer_.beginRecording(list, prepared_);
    return renderer_;
}

void SoftwareBackend::endFrameRecording() {
    renderer_.endRecording();
}

void SoftwareBackend::drawFrame(const DrawList& list, const std::vector<PixelRect>& rects) {
    for (const PixelRect& rect : rects) {
        renderer_.drawList(list, prepared_, rect, Color4B(0, 0, 0, 255));
    }
    renderer_.takeDamage();
}

Ptr<Image> SoftwareBackend::captureFrame() const {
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

const uint8_t* SoftwareBackend::getFramePixels() const {
    return pixels_.empty() ? nullptr : pixels_.data();
}

std::unique_ptr<TargetDrawing> SoftwareBackend::beginTarget(Texture& texture) {
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    ptrdiff_t rowBytes = ptrdiff_t(w) * 4;
    uint8_t* top = texture.getMutableData(Texture::PixelKey()) + (h - 1) * rowBytes;
    return std::make_unique<SoftwareTargetDrawing>(SurfaceView{top, w, h, -rowBytes});
}

Ptr<Image> SoftwareBackend::readTarget(const Texture& texture, bool upright) const {
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (!texture.getData()) {
        return Image::create(w, h); // a lost context leaves nothing to read: transparent
    }
    // Upright, the texture's rows are already the drawing's from the top; otherwise they
    // are read bottom-up. Either way the pixels are copied once, into an image not
    // cleared first.
    ptrdiff_t rowBytes = ptrdiff_t(w) * 4;
    if (upright) {
        return Image::createFromRows(w, h, texture.getData(), rowBytes);
    }
    return Image::createFromRows(w, h, texture.row(h - 1), -rowBytes);
}

void SoftwareBackend::loseContext() {
    RenderTarget::forEachLive([](RenderTarget& target) { target.loseContext(); });
}

} // namespace engine

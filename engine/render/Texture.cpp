// Texture storage, handles, the registry of live textures through which a lost graphics
// context is simulated, and the reports of changed texels to the backend.
#include "engine/render/Texture.h"

#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureDamage.h"
#include "engine/runner/SceneRunner.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// Never destroyed: textures held by other long-lived objects may die after it at exit.
std::vector<Texture*>& liveTextures() {
    static auto* textures = new std::vector<Texture*>();
    return *textures;
}

unsigned nextName() {
    static unsigned last = 0;
    // Unsigned wrap-around would yield 0, which is the mark of a lost context, so it is skipped.
    if (++last == 0) {
        ++last;
    }
    return last;
}

Size pointsFor(int width, int height) {
    float scale = SceneRunner::instance().getContentScaleFactor();
    // Written as a negation so that NaN falls back to 1 as well.
    if (!(scale > 0)) {
        scale = 1;
    }
    return {float(width) / scale, float(height) / scale};
}

// Textures may outlive the runner at exit; nothing is told then.
RenderBackend* backend() {
    SceneRunner* runner = SceneRunner::existingInstance();
    return runner ? &runner->getRenderBackend() : nullptr;
}

} // namespace

Texture::Texture() : name_(nextName()) {
    liveTextures().push_back(this);
}

Texture::~Texture() {
    // The backend hears of it while the members are still intact, before the texture leaves the
    // registry.
    if (RenderBackend* b = backend()) {
        b->textureDestroyed(*this);
    }
    auto& live = liveTextures();
    live.erase(std::find(live.begin(), live.end(), this));
}

Ptr<Texture> Texture::create(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::MAX_DIMENSION ||
        pixelsHigh > Image::MAX_DIMENSION) {
        log("Texture: invalid size %d x %d", pixelsWide, pixelsHigh);
        return nullptr;
    }
    Ptr<Texture> texture(new Texture());
    texture->width_ = pixelsWide;
    texture->height_ = pixelsHigh;
    texture->contentSize_ = pointsFor(pixelsWide, pixelsHigh);
    // Zero bytes make the new texture transparent. Widening to size_t first keeps the byte count
    // out of int arithmetic.
    texture->pixels_.assign(size_t(pixelsWide) * pixelsHigh * 4, 0);
    return texture;
}

Ptr<Texture> Texture::createWithImage(const Image& image) {
    Ptr<Texture> texture = create(image.getWidth(), image.getHeight());
    if (texture) {
        texture->updateWithImage(image);
    }
    return texture;
}

void Texture::loseContext() {
    TextureDamage::forget(*this);
    name_ = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do. The empty
    // storage then turns writePixels into a no-op until updateWithImage fills it again.
    std::vector<uint8_t>().swap(pixels_);
    ++version_;
}

// Copies a block whose first row goes to texels.y0, with stride bytes between rows. Parts beyond
// the texture are clipped off; if nothing remains, or the pixels are lost, neither the version nor
// the backend sees a change.
void Texture::writePixels(const PixelRect& texels, const uint8_t* rows, ptrdiff_t stride) {
    PixelRect area = texels.intersection({0, 0, width_, height_});
    if (area.isEmpty() || pixels_.empty()) {
        return;
    }
    if (RenderBackend* b = backend()) {
        // Must come before the copy, while the old texels are still in place.
        b->textureWillChange(*this);
    }
    // Skips the clipped rows and columns of the input: a block starting at (-2, -1) begins one
    // stride and 8 bytes in.
    const uint8_t* src = rows + (area.y0 - texels.y0) * stride + ptrdiff_t(area.x0 - texels.x0) * 4;
    for (int y = area.y0; y < area.y1; ++y, src += stride) {
        std::memcpy(pixels_.data() + (size_t(y) * width_ + area.x0) * 4, src,
                    size_t(area.width()) * 4);
    }
    ++version_;
    TextureDamage::record(*this, area);
    if (RenderBackend* b = backend()) {
        b->textureChanged(*this, area);
    }
}

// For texels that were already altered by drawing: it copies nothing and does not call the
// backend, only moving the version on and recording the area, which is not clipped here.
void Texture::markDrawn(const PixelRect& texels) {
    ++version_;
    TextureDamage::record(*this, texels);
}

void Texture::updateWithImage(const Image& image) {
    if (RenderBackend* b = backend()) {
        b->textureWillChange(*this);
    }
    if (image.getWidth() != width_ || image.getHeight() != height_) {
        width_ = image.getWidth();
        height_ = image.getHeight();
        contentSize_ = pointsFor(width_, height_);
    }
    // Also brings the storage back after loseContext, when the size may be unchanged but the
    // vector is empty.
    pixels_.resize(size_t(width_) * height_ * 4);
    size_t rowBytes = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // Image rows run top-down and texture rows bottom-up, so with height 4, row 0 takes image
        // row 3.
        std::memcpy(pixels_.data() + size_t(y) * rowBytes, image.row(height_ - 1 - y), rowBytes);
    }
    // Only a lost texture gets a new handle; a live one keeps its name across updates.
    if (name_ == 0) {
        name_ = nextName();
    }
    ++version_;
    if (RenderBackend* b = backend()) {
        b->textureChanged(*this, {0, 0, width_, height_});
    }
}

void Texture::forEachLive(const std::function<void(Texture&)>& fn) {
    // Works on a copy because fn may create or destroy textures, which changes the registry and
    // would invalidate its iterators. Textures created during the pass are not in the copy.
    std::vector<Texture*> snapshot = liveTextures();
    for (Texture* texture : snapshot) {
        const auto& live = liveTextures();
        // An earlier call may have destroyed this one, so the pointer is looked up before it is
        // dereferenced.
        if (std::find(live.begin(), live.end(), texture) != live.end()) {
            fn(*texture);
        }
    }
}

} // namespace engine

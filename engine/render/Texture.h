// A picture the renderer samples: premultiplied RGBA8 pixels (rows bottom-up, as a GPU
// keeps them) with a pixel size, a size in points and a handle that a lost graphics
// context zeroes. Its pixels change only through its own operations, each of which tells
// the render backend which texels changed (so a GPU backend uploads only those).
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Texture : public Ref {
public:
    // Transparent black; empty (and a log line) unless both sides are 1..Image::MAX_DIMENSION.
    static Ptr<Texture> create(int pixelsWide, int pixelsHigh);
    // Rows of the image (top-down) are stored bottom-up.
    static Ptr<Texture> createWithImage(const Image& image);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels divided by the content scale factor at creation.
    Size getContentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }

    // The pixels as last uploaded or drawn by the CPU; row 0 is the bottom row. A backend
    // that draws render targets elsewhere reads them back through RenderTarget::newImage.
    const uint8_t* getData() const { return pixels_.data(); }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * width_ * 4; }

    // Copies premultiplied rows into `texels` (row 0 at the bottom, clipped to the
    // texture): `rows` is the bottom row of the rectangle, `stride` the bytes from one row
    // to the row above. A new version whose changed texels frames can tell.
    void writePixels(const PixelRect& texels, const uint8_t* rows, ptrdiff_t stride);

    // Non-zero while the graphics context holds the texture; unique among live textures.
    unsigned getName() const { return name_; }
    // Loss of the graphics context: the handle becomes 0, the pixels are gone (getData()
    // is null) while the pixel size stays.
    void loseContext();
    // Takes the image's pixels and size (content size too when the size changes); a lost
    // texture gets a fresh handle, as a re-upload would.
    void updateWithImage(const Image& image);

    // Every texture alive now, in creation order; `fn` may lose or release textures
    // but must not create any. Main thread only, like every texture.
    static void forEachLive(const std::function<void(Texture&)>& fn);

    // Bumped on every change of pixels so frames know what to redraw.
    uint64_t getVersion() const { return version_; }
    // A backend drew `texels` (row 0 at the bottom) of a render target's texture.
    void markDrawn(const PixelRect& texels);

    // Only a backend that draws into the texture's own pixels can make the key.
    class PixelKey {
        friend class SoftwareBackend;
        PixelKey() = default;
    };
    uint8_t* getMutableData(PixelKey) { return pixels_.data(); }

    Texture();
    ~Texture() override;

private:
    int width_ = 0;
    int height_ = 0;
    Size contentSize_;
    std::vector<uint8_t> pixels_;
    unsigned name_ = 0;
    uint64_t version_ = 0;
};

} // namespace engine

// Pixel fixtures: surfaces, textures and images from colour lists, the render fixture.
#include "PixelTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <cstring>

namespace test {

using engine::Color4B;

// Builds small RGBA8 pixel blocks from colour lists and reads single pixels back for the tests. A
// surface keeps its rows packed, four bytes per pixel, so (2, 1) on a surface 3 wide starts at
// byte (1 * 3 + 2) * 4 = 20. Textures and images are read through their own row pointers instead.
// Coordinates are not checked and must lie inside the picture.
TestSurface::TestSurface(int width, int height, Color4B fill)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            set(x, y, fill);
        }
    }
}

Color4B TestSurface::at(int x, int y) const {
    const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void TestSurface::set(int x, int y, Color4B c) {
    uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Packs the colours into one tight byte block and uploads it in a single write with a stride of
// width * 4, so `texels` must hold width * height entries.
engine::Ptr<engine::Texture> makeTexture(int width, int height,
                                         const std::vector<Color4B>& texels) {
    auto t = engine::Texture::create(width, height);
    std::vector<uint8_t> bytes;
    for (const Color4B& c : texels) {
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
    t->writePixels({0, 0, width, height}, bytes.data(), ptrdiff_t(width) * 4);
    return t;
}

Color4B texel(const engine::Texture& t, int x, int y) {
    const uint8_t* p = t.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

Color4B pixel(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// `rows` is read as y * width + x, with its first `width` colours going to image row 0. Going
// through row(y) leaves the row spacing to the image.
engine::Ptr<engine::Image> makeImage(int width, int height, const std::vector<Color4B>& rows) {
    auto image = engine::Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B& c = rows[size_t(y) * width + x];
            uint8_t* p = image->row(y) + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    runner().setFrameSize({64, 48});
    runner().setDesignResolutionSize(64, 48);
    engine::FileUtils::getInstance().setWritablePath(dir.string());
}

// A failed save marks the test as failed but does not stop it; the path is returned either way.
std::string RenderFixture::writePng(const std::string& name, const engine::Image& image) const {
    std::string path = (dir / name).string();
    EXPECT_TRUE(image.saveToFile(path, true));
    return path;
}

} // namespace test

// Tiny surfaces and textures for pixel tests, and readable colour output.
#pragma once

#include "engine/core/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/software/SoftwareRenderer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace engine

namespace test {

// A premultiplied RGBA8 surface, row 0 at the bottom.
class TestSurface {
public:
    TestSurface(int width, int height, engine::Color4B fill = {});
    engine::SurfaceView view() { return {pixels_.data(), width_, height_, width_ * 4}; }
    engine::Color4B at(int x, int y) const;
    void set(int x, int y, engine::Color4B c);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& bytes() const { return pixels_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// A texture of premultiplied texels given bottom row first.
engine::Ptr<engine::Texture> makeTexture(int width, int height,
                                         const std::vector<engine::Color4B>& texels);
engine::Color4B texel(const engine::Texture& t, int x, int y);

engine::Color4B pixel(const engine::Image& image, int x, int y);
engine::Ptr<engine::Image> makeImage(int width, int height,
                                     const std::vector<engine::Color4B>& rows);

// A running scene with a small frame (64 x 48 pixels and points) and a fresh writable
// directory; the texture cache and file settings are reset afterwards.
class RenderFixture : public EngineFixture {
protected:
    void SetUp() override;
    // A PNG file in the writable directory; returns its full path.
    std::string writePng(const std::string& name, const engine::Image& image) const;

    TempDir temp;
    std::filesystem::path dir{temp.path()};
};

// A renderer drawing straight into `surface`.
struct DirectRenderer {
    explicit DirectRenderer(TestSurface& surface) { renderer.setTarget(surface.view()); }
    engine::SoftwareRenderer renderer;
};

} // namespace test

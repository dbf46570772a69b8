// The reference backend: frames and render targets are premultiplied RGBA8 in memory,
// drawn on the CPU by SoftwareRenderer, identical on every machine.
//
// Implemented: every RenderBackend operation; frames redrawn in cache-sized bands;
// render targets drawn straight into their textures' pixels; context loss simulated
// (render targets lose their pixels, other textures keep theirs).
// Not needed here: uploads (textures are sampled where they are) and GPU objects.
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/software/SoftwareRenderer.h"

#include <vector>

namespace engine {

class SoftwareBackend : public RenderBackend {
public:
    const char* getName() const override { return "software"; }

    Renderer& beginFrameRecording(DrawList& list, int width, int height) override;
    void endFrameRecording() override;
    void drawFrame(const DrawList& list, const std::vector<PixelRect>& rects) override;
    Ptr<Image> captureFrame() const override;
    const uint8_t* getFramePixels() const override;

    std::unique_ptr<TargetDrawing> beginTarget(Texture& texture) override;
    Ptr<Image> readTarget(const Texture& texture, bool upright) const override;

    // Everything is drawn at once, and sampled where it lies.
    void textureWillChange(const Texture&) override {}
    void textureChanged(const Texture&, const PixelRect&) override {}
    void textureDestroyed(const Texture&) override {}

    void loseContext() override;

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    SoftwareRenderer renderer_;
    SoftwareRenderer::PreparedList prepared_;
};

} // namespace engine

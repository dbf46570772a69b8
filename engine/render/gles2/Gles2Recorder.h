// Draws taken down as DrawCommands, with the clip stack resolved to target pixels: what
// the GLES2 backend records for frames and queues for render targets, so that
// consecutive quads sharing texture, blend and clip go to the GPU in one call.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::gles2 {

class Recorder : public Renderer {
public:
    // Draws go into `list`; clips start from `bounds`.
    void begin(DrawList& list, const PixelRect& bounds);
    void end() { list_ = nullptr; }

    void drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                       BlendFunc blend) override;
    void drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) override;
    void pushClip(const Affine& transform, const Rect& rect) override;
    void popClip() override;

private:
    PixelRect clip() const { return clips_.empty() ? bounds_ : clips_.back(); }
    void take(DrawCommand&& c, bool drawable);

    DrawList* list_ = nullptr;
    PixelRect bounds_;
    std::vector<PixelRect> clips_;
};

} // namespace engine::gles2

// One picture a control shows: the file name as it was asked for and its texture, with
// the quad drawing the controls share.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

struct DrawContext;

class Picture {
public:
    // An empty name clears the picture. A file that cannot be loaded keeps its name (so
    // a scene dump shows what was asked for), has no texture, and returns false.
    bool load(const std::string& name);
    const std::string& getName() const { return name_; }
    const Texture* getTexture() const { return texture_.get(); }
    bool isLoaded() const { return texture_ != nullptr; }
    // Size in points; zero without a texture.
    Size getSize() const;

    // Draws the picture stretched over `dest`; `visible` is the part of the picture shown,
    // as fractions of its width and height (a progress bar reveals its picture).
    void draw(Renderer& renderer, const DrawContext& ctx, Rect dest, bool flipX = false,
              Rect visible = Rect(0, 0, 1, 1)) const;

private:
    std::string name_;
    // A texture lost with the graphics context is read again from its file when it is
    // next drawn.
    mutable Ptr<Texture> texture_;
};

} // namespace engine

// Which draws draw anything, and the pixels they may touch.
#include "engine/render/gles2/Gles2Recorder.h"

#include "engine/render/DrawBounds.h"
#include "engine/render/TexelMap.h"
#include "engine/render/Texture.h"

namespace engine::gles2 {
namespace {

// Premultiplied over at zero alpha leaves every pixel as it was.
bool invisible(BlendFunc blend, uint8_t alpha) {
    // Other blends still count at zero alpha: a copy (one, zero), for instance, overwrites the
    // target with transparent pixels.
    return alpha == 0 && usableBlend(blend) == BlendFunc::premultipliedOver();
}

} // namespace

// Only the list's address is kept, so the list must outlive recording until end(). Clips left from
// an earlier recording are dropped.
void Recorder::begin(DrawList& list, const PixelRect& bounds) {
    list_ = &list;
    bounds_ = bounds;
    clips_.clear();
}

void Recorder::drawSolidRect(const Affine& transform, const Rect& rect, Color4B color,
                             BlendFunc blend) {
    DrawCommand c;
    c.transform = transform;
    c.quad.dest = rect;
    c.quad.color = color;
    c.quad.blend = blend;
    take(std::move(c), !invisible(blend, color.a));
}

void Recorder::drawTexturedQuad(const Affine& transform, const TexturedQuad& quad) {
    DrawCommand c;
    c.transform = transform;
    c.quad = quad;
    // The null test comes first because the later terms read the texture. A transform without a
    // texel map makes the quad undrawable.
    bool drawable = quad.texture && quad.texture->getName() != 0 &&
                    !invisible(quad.blend, quad.color.a) && texelMapOf(transform, quad);
    if (quad.texture) {
        c.textureName = quad.texture->getName();
        c.textureVersion = quad.texture->getVersion();
    }
    take(std::move(c), drawable);
}

// An undrawable command is still appended, with empty bounds, so each draw during recording leaves
// one entry.
void Recorder::take(DrawCommand&& c, bool drawable) {
    if (!list_) {
        return;
    }
    c.clip = clip();
    c.bounds = drawable ? quadBounds(c.transform, c.quad.dest).intersection(c.clip) : PixelRect{};
    // Renderer hands out const textures; holding one only counts a reference.
    c.keep = Ptr<Texture>(const_cast<Texture*>(c.quad.texture));
    list_->push_back(std::move(c));
}

void Recorder::pushClip(const Affine& transform, const Rect& rect) {
    // Intersecting with the current clip means the top entry alone holds the whole stack's limit:
    // x ranges 10 to 60, then 40 to 90, leave 40 to 60.
    clips_.push_back(clipBox(transform, rect).intersection(clip()));
}

void Recorder::popClip() {
    // A pop without a push is ignored, and bounds_ stays the outermost clip.
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

} // namespace engine::gles2

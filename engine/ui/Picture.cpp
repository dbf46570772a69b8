/*
 * Loads one picture through the texture cache and draws it stretched over a rectangle, asking the
 * cache for it again by name when its graphics texture is gone.
 */
#include "engine/ui/Picture.h"

#include "engine/render/DrawContext.h"
#include "engine/render/TextureCache.h"

namespace engine {

bool Picture::load(const std::string& name) {
    name_ = name;
    texture_ = nullptr;
    if (name.empty()) {
        return true;
    }
    // The cache logs why a file could not be read.
    texture_ = TextureCache::getInstance().addImage(name);
    return texture_ != nullptr;
}

Size Picture::getSize() const {
    return texture_ ? texture_->getContentSize() : Size();
}

void Picture::draw(Renderer& renderer, const DrawContext& ctx, Rect dest, bool flipX,
                   Rect visible) const {
    if (texture_ && texture_->getName() == 0) {
        texture_ = TextureCache::getInstance().addImage(name_);
    }
    // Checked after the reload above, which may leave no texture.
    if (!texture_ || dest.isEmpty() || visible.isEmpty()) {
        return;
    }
    float w = static_cast<float>(texture_->getPixelsWide());
    float h = static_cast<float>(texture_->getPixelsHigh());
    TexturedQuad q;
    q.texture = texture_.get();
    // Fractions become texture pixels: for a picture 200 pixels wide, a visible width of 0.5 gives
    // a source 100 pixels wide.
    q.source = Rect(visible.minX() * w, visible.minY() * h, visible.size.width * w,
                    visible.size.height * h);
    q.dest = dest;
    q.flipX = flipX;
    q.color = Color4B(ctx.color, ctx.opacity);
    renderer.drawTexturedQuad(ctx.transform, q);
}

} // namespace engine

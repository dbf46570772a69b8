// Sprite loading, texture rectangles and drawing as one textured quad.
#include "engine/scene/Sprite.h"

#include "engine/platform/Log.h"
#include "engine/render/Blend.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <vector>

namespace engine {

Ptr<Sprite> Sprite::create() {
    return makeInitialized<Sprite>();
}

Ptr<Sprite> Sprite::create(const std::string& file) {
    Ptr<Sprite> sprite = create();
    if (!sprite->initWithFile(file)) {
        return nullptr;
    }
    return sprite;
}

Ptr<Sprite> Sprite::createWithTexture(const Ptr<Texture>& texture) {
    Ptr<Sprite> sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

Ptr<Sprite> Sprite::createWithTexture(const Ptr<Texture>& texture, const Rect& rect) {
    Ptr<Sprite> sprite = createWithTexture(texture);
    sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Ptr<Texture> texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log("Sprite: cannot load %s", file.c_str());
        return false;
    }
    setTexture(texture);
    // Stored after setTexture, which clears the name; the other way round dumpImage would report
    // nothing.
    fileName_ = file;
    return true;
}

void Sprite::setTexture(const Ptr<Texture>& texture) {
    texture_ = texture;
    fileName_.clear();
    // A null texture gives an empty rectangle and so a zero content size; nothing of the old
    // picture's size stays behind.
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setFlippedX(bool flipped) {
    flipX_ = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    flipY_ = flipped;
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    // Both factors are checked before either is stored, so a refused pair leaves the old pair
    // whole.
    if (!isValidBlendFactor(blend.src) || !isValidBlendFactor(blend.dst)) {
        log("Sprite: 0x%x, 0x%x are not blend factors; keeping 0x%x, 0x%x", blend.src, blend.dst,
            blend_.src, blend_.dst);
        return;
    }
    blend_ = blend;
}

bool Sprite::quadOf(const DrawContext& ctx, TexturedQuad& quad) const {
    if (!texture_) {
        return false;
    }
    Size points = texture_->getContentSize();
    // Guards the two divisions below: a texture without a size has no pixels-per-point ratio.
    if (points.width <= 0 || points.height <= 0) {
        return false;
    }
    // The rectangle is in points but the quad's source is in pixels. A texture 100 points wide
    // with 200 pixels has sx 2, so a rectangle from x 10, 30 wide, becomes a source from 20, 60
    // wide.
    float sx = float(texture_->getPixelsWide()) / points.width;
    float sy = float(texture_->getPixelsHigh()) / points.height;
    quad.texture = texture_.get();
    quad.source =
        Rect(rect_.minX() * sx, rect_.minY() * sy, rect_.size.width * sx, rect_.size.height * sy);
    // Taken from the content size, not rect_, so a size set after the rectangle stretches the
    // picture.
    quad.dest = Rect(Vec2(), getContentSize());
    quad.flipX = flipX_;
    quad.flipY = flipY_;
    quad.color = Color4B(ctx.color, ctx.opacity);
    quad.blend = blend_;
    return true;
}

void Sprite::draw(Renderer& renderer, const DrawContext& ctx) {
    TexturedQuad quad;
    if (quadOf(ctx, quad)) {
        renderer.drawTexturedQuad(ctx.transform, quad);
    }
}

void Sprite::drawAt(Renderer& renderer, const DrawContext& parent,
                    std::span<const Vec2> positions) {
    // With no positions the sprite is not moved and the renderer is not called.
    if (positions.empty()) {
        return;
    }
    std::vector<Affine> transforms;
    transforms.reserve(positions.size());
    for (Vec2 p : positions) {
        // Really moves the sprite, because drawContextIn works from the node's own position; a
        // hidden sprite is moved too.
        setPosition(p);
        transforms.push_back(drawContextIn(parent).transform);
    }
    // Only the transform depends on the position: the tint and opacity are the last's.
    TexturedQuad quad;
    if (isVisible() && quadOf(drawContextIn(parent), quad)) {
        renderer.drawTexturedQuads(transforms, quad);
    }
}

} // namespace engine

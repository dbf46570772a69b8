// Nine-slice bands and drawing as up to nine textured quads with shared edges.
#include "engine/scene/NineSliceSprite.h"

#include "engine/platform/Log.h"
#include "engine/render/Blend.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {
namespace {

// Bands along one axis: [0, a) and [b, picture) keep their size, [a, b) stretches. When
// the node is smaller than both fixed bands they shrink in proportion.
struct Bands {
    float source[4]; // band edges in the picture, points
    float dest[4];   // band edges in the node
};

// Computes the band edges of one axis. `picture` must not be negative, since std::clamp needs
// ordered bounds; draw() makes sure of that before calling.
Bands bandsFor(float picture, float insetStart, float insetSize, float size) {
    float a = std::clamp(insetStart, 0.0f, picture);
    // Clamped from `a` upwards, so the source edges never run backwards even if the insets lie
    // partly outside the picture.
    float b = std::clamp(insetStart + insetSize, a, picture);
    // Without a stretching centre the whole picture becomes the middle band, and the two outer
    // bands are empty.
    if (insetSize <= 0) {
        a = 0;
        b = picture;
    }
    float fixedStart = a, fixedEnd = picture - b;
    float fixed = fixedStart + fixedEnd;
    // For a picture of 30 with a centre from 10 to 20, a node of 100 gets edges 0, 10, 90, 100. A
    // node of 10 cannot hold the 20 of fixed bands, so they are halved: 0, 5, 5, 10, with nothing
    // left for the centre.
    float shrink = fixed > size && fixed > 0 ? size / fixed : 1.0f;
    Bands bands{{0, a, b, picture}, {0, fixedStart * shrink, size - fixedEnd * shrink, size}};
    return bands;
}

} // namespace

Ptr<NineSliceSprite> NineSliceSprite::create() {
    return makeInitialized<NineSliceSprite>();
}

Ptr<NineSliceSprite> NineSliceSprite::create(const std::string& file) {
    return create(file, Rect());
}

Ptr<NineSliceSprite> NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    Ptr<NineSliceSprite> sprite = create();
    if (!sprite->initWithFile(file)) {
        return nullptr;
    }
    // Must follow the loading, because setTexture() clears the insets. createWithTexture() keeps
    // the same order.
    sprite->setCapInsets(capInsets);
    return sprite;
}

Ptr<NineSliceSprite> NineSliceSprite::createWithTexture(const Ptr<Texture>& texture,
                                                        const Rect& capInsets) {
    Ptr<NineSliceSprite> sprite = create();
    sprite->setTexture(texture);
    sprite->setCapInsets(capInsets);
    return sprite;
}

bool NineSliceSprite::init() {
    // With the anchor in the middle, the position names the centre, and a resize grows the picture
    // evenly to all sides.
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool NineSliceSprite::initWithFile(const std::string& file) {
    Ptr<Texture> texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log("NineSliceSprite: cannot load %s", file.c_str());
        return false;
    }
    setTexture(texture);
    // Set after setTexture(), which clears the name so that a texture given directly never carries
    // the name of an earlier file.
    fileName_ = file;
    return true;
}

// Resets all that depended on the old picture, the content size included, so a preferred size has
// to be set again after a change of texture.
void NineSliceSprite::setTexture(const Ptr<Texture>& texture) {
    texture_ = texture;
    fileName_.clear();
    capInsets_ = Rect();
    setContentSize(getOriginalSize());
}

Size NineSliceSprite::getOriginalSize() const {
    return texture_ ? texture_->getContentSize() : Size();
}

void NineSliceSprite::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
}

void NineSliceSprite::setBlendFunc(const BlendFunc& blend) {
    // One bad factor rejects the pair, and the blend function in force stays.
    if (!isValidBlendFactor(blend.src) || !isValidBlendFactor(blend.dst)) {
        log("NineSliceSprite: 0x%x, 0x%x are not blend factors", blend.src, blend.dst);
        return;
    }
    blend_ = blend;
}

void NineSliceSprite::draw(Renderer& renderer, const DrawContext& ctx) {
    Size picture = getOriginalSize();
    Size size = getContentSize();
    // The check on the picture's size also protects the two divisions below.
    if (!texture_ || picture.width <= 0 || picture.height <= 0 || size.width <= 0 ||
        size.height <= 0) {
        return;
    }
    // Pixels per point of the picture: 60 pixels over 30 points give 2, so a source band from 10
    // to 20 points is read from pixels 20 to 40.
    float sx = float(texture_->getPixelsWide()) / picture.width;
    float sy = float(texture_->getPixelsHigh()) / picture.height;
    Bands columns = bandsFor(picture.width, capInsets_.minX(), capInsets_.size.width, size.width);
    Bands rows = bandsFor(picture.height, capInsets_.minY(), capInsets_.size.height, size.height);
    TexturedQuad quad;
    quad.texture = texture_.get();
    quad.color = Color4B(ctx.color, ctx.opacity);
    quad.blend = blend_;
    // Each piece starts where its neighbour's rectangle ends, computed the same way, so
    // neighbours share their edges bit for bit and coverage leaves no seam.
    float x[4], y[4];
    x[0] = columns.dest[0];
    y[0] = rows.dest[0];
    for (int i = 0; i < 3; ++i) {
        // In float arithmetic x + (d - x) need not give d exactly, so the edge is taken from the
        // rectangle itself. quad.dest below must use the same widths and heights, or the shared
        // edges drift apart.
        x[i + 1] = Rect(x[i], 0, columns.dest[i + 1] - x[i], 0).maxX();
        y[i + 1] = Rect(0, y[i], 0, rows.dest[i + 1] - y[i]).maxY();
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sx0 = columns.source[c], sx1 = columns.source[c + 1];
            float sy0 = rows.source[r], sy1 = rows.source[r + 1];
            // Empty bands draw nothing: without insets only the middle piece is left, and a node
            // too small for its fixed bands loses the centre.
            if (x[c + 1] <= x[c] || y[r + 1] <= y[r] || sx1 <= sx0 || sy1 <= sy0) {
                continue;
            }
            quad.dest = Rect(x[c], y[r], columns.dest[c + 1] - x[c], rows.dest[r + 1] - y[r]);
            quad.source = Rect(sx0 * sx, sy0 * sy, (sx1 - sx0) * sx, (sy1 - sy0) * sy);
            renderer.drawTexturedQuad(ctx.transform, quad);
        }
    }
}

} // namespace engine

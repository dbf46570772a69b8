// A node showing a picture, or part of one: made from a file through the texture cache,
// from a texture, or empty and loaded later. Tint is the node colour; flips, opacity and
// blend factors as the node sets them.
#pragma once

#include "engine/render/Blend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <span>
#include <string>

namespace engine {

struct TexturedQuad;

class Sprite : public Node {
public:
    // Shows nothing until a picture is loaded.
    static Ptr<Sprite> create();
    // Empty (and a log line) when the file cannot be loaded.
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> createWithTexture(const Ptr<Texture>& texture);
    // `rect` in points of the texture, y up from its bottom edge.
    static Ptr<Sprite> createWithTexture(const Ptr<Texture>& texture, const Rect& rect);

    bool init() override;
    // Loads a picture through the texture cache: the whole of it is shown and the content
    // size becomes its size. False (the sprite unchanged) when the file cannot be loaded.
    bool initWithFile(const std::string& file);
    const char* typeName() const override { return "Sprite"; }
    std::string dumpImage() const override { return fileName_; }

    // Shows the whole texture: texture rectangle and content size reset to it. The file
    // name is forgotten.
    void setTexture(const Ptr<Texture>& texture);
    Texture* getTexture() const { return texture_.get(); }
    // The file the picture was loaded from, as it was given; empty for a texture.
    const std::string& getFileName() const { return fileName_; }

    // The part of the texture shown, in its points (y up from its bottom edge); the
    // content size becomes the rectangle's size. The content size may be set afterwards
    // to stretch it.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flipY_; }

    // Premultiplied over unless set; factors that are not blend factors are refused with
    // a log line.
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const DrawContext& ctx) override;
    // The sprite alone (not its children) drawn at each position in turn, as visit() would
    // draw it moved there, handed to the renderer together (a stroke's prints); it is left
    // at the last position.
    void drawAt(Renderer& renderer, const DrawContext& parent, std::span<const Vec2> positions);

private:
    // The quad draw() hands the renderer; false when there is nothing to draw.
    bool quadOf(const DrawContext& ctx, TexturedQuad& quad) const;

    Ptr<Texture> texture_;
    std::string fileName_;
    Rect rect_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_;
};

} // namespace engine

// A picture stretched to any size by nine pieces: the cap insets mark the stretching
// centre; the corners outside it keep their size, the edges between corners stretch one
// way and the centre both ways. A frame drawn at a screen's size keeps its border width.
#pragma once

#include "engine/render/Blend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class NineSliceSprite : public Node {
public:
    // Shows nothing until a picture is loaded.
    static Ptr<NineSliceSprite> create();
    // Empty (and a log line) when the file cannot be loaded.
    static Ptr<NineSliceSprite> create(const std::string& file);
    static Ptr<NineSliceSprite> create(const std::string& file, const Rect& capInsets);
    static Ptr<NineSliceSprite> createWithTexture(const Ptr<Texture>& texture,
                                                  const Rect& capInsets = Rect());

    bool init() override;
    // Loads the whole of a picture: the content size becomes its size and the cap insets
    // are cleared. False (nothing changed) when the file cannot be loaded.
    bool initWithFile(const std::string& file);
    const char* typeName() const override { return "NineSliceSprite"; }
    std::string dumpImage() const override { return fileName_; }

    void setTexture(const Ptr<Texture>& texture);
    Texture* getTexture() const { return texture_.get(); }
    const std::string& getFileName() const { return fileName_; }
    // The picture's size in points.
    Size getOriginalSize() const;

    // The stretching centre in points of the picture, y up from its bottom edge; clamped
    // to the picture when drawn. An empty rectangle stretches the whole picture.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }

    // The size drawn, the same as the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const DrawContext& ctx) override;

private:
    Ptr<Texture> texture_;
    std::string fileName_;
    Rect capInsets_;
    BlendFunc blend_;
};

} // namespace engine

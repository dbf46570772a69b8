// Scenes, full-screen layers and coloured layers. Layers and scenes pin their
// lower-left corner at their position whatever their anchor.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Ptr<Scene> create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Ptr<Layer> create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

class ColorLayer : public Layer {
public:
    static Ptr<ColorLayer> create(Color4B color);
    static Ptr<ColorLayer> create(Color4B color, float width, float height);
    using Layer::init;
    bool init(Color4B color, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const DrawContext& ctx) override;
};

} // namespace engine

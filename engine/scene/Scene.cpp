/*
 * Sets up window-sized scenes and layers and draws a coloured layer as one solid rectangle, with
 * its colour kept in the node's own colour and opacity.
 */
#include "engine/scene/Scene.h"

#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "engine/runner/SceneRunner.h"

namespace engine {

Ptr<Scene> Scene::create() {
    return makeInitialized<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The window size is read once, here; a later change does not reach the scene.
    setContentSize(SceneRunner::instance().getWinSize());
    return true;
}

Ptr<Layer> Layer::create() {
    return makeInitialized<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneRunner::instance().getWinSize());
    return true;
}

Ptr<ColorLayer> ColorLayer::create(Color4B color) {
    Size s = SceneRunner::instance().getWinSize();
    return create(color, s.width, s.height);
}

Ptr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    return makeInitialized<ColorLayer>(color, width, height);
}

bool ColorLayer::init(Color4B color, float width, float height) {
    // Runs first because it sets the window's size, which the given one then replaces.
    Layer::init();
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

} // namespace engine

namespace engine {

void ColorLayer::draw(Renderer& renderer, const DrawContext& ctx) {
    // Uses the colour and opacity from ctx, so what cascading parents contribute is included.
    renderer.drawSolidRect(ctx.transform, Rect(Vec2(), getContentSize()),
                           Color4B(ctx.color, ctx.opacity), BlendFunc::premultipliedOver());
}

} // namespace engine

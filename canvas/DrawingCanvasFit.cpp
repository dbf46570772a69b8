// Drawings made on a board of another size (opened from a slot saved on another screen,
// or kept across a resized window) shown whole on this one.
#include "canvas/DrawingCanvas.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

float DrawingCanvas::fitScale(engine::Size picture, engine::Size board) {
    if (picture.width <= 0 || picture.height <= 0) {
        return 1;
    }
    // Never enlarged: a smaller picture keeps its pixels, centred.
    return std::min({1.0f, board.width / picture.width, board.height / picture.height});
}

void DrawingCanvas::loadImageFitted(const engine::Image& image, bool resetHistory) {
    engine::Size picture(static_cast<float>(image.getWidth()),
                         static_cast<float>(image.getHeight()));
    engine::Size board(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    if (picture == board) {
        loadImage(image, resetHistory);
        return;
    }
    engine::Ptr<engine::Texture> texture = engine::Texture::createWithImage(image);
    engine::Ptr<engine::Sprite> sprite =
        texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) {
        engine::log("DrawingCanvas: the picture could not be made into a texture");
        return;
    }
    sprite->setScale(fitScale(picture, board));
    loadFromSprite(sprite.get(), resetHistory);
}

bool DrawingCanvas::resizeCanvas(int width, int height, const engine::Image& picture) {
    if (!resize(width, height)) {
        return false;
    }
    width_ = width;
    height_ = height;
    loadImageFitted(picture, false);
    return true;
}

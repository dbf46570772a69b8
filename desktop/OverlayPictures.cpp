#include "desktop/OverlayPictures.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace desktop {
namespace {

constexpr int SUBSAMPLES = 4;

// A picture of side × side pixels whose pixels are `fill` (straight alpha) times the
// coverage `inside` gives, sampled 4 × 4 per pixel; the texture is `points` points wide.
engine::Ptr<engine::Texture> paint(int side, float points, engine::Color4B fill,
                                   const std::function<float(float x, float y)>& alphaAt) {
    engine::Ptr<engine::Image> image = engine::Image::create(side, side);
    if (!image) {
        return nullptr;
    }
    for (int y = 0; y < side; ++y) {
        uint8_t* row = image->row(y);
        for (int x = 0; x < side; ++x) {
            float sum = 0;
            for (int sy = 0; sy < SUBSAMPLES; ++sy) {
                for (int sx = 0; sx < SUBSAMPLES; ++sx) {
                    sum += alphaAt(x + (sx + 0.5f) / SUBSAMPLES, y + (sy + 0.5f) / SUBSAMPLES);
                }
            }
            float a = fill.a / 255.0f * sum / (SUBSAMPLES * SUBSAMPLES);
            // Premultiplied, as every pixel in memory.
            row[4 * x] = static_cast<uint8_t>(std::lround(fill.r * a));
            row[4 * x + 1] = static_cast<uint8_t>(std::lround(fill.g * a));
            row[4 * x + 2] = static_cast<uint8_t>(std::lround(fill.b * a));
            row[4 * x + 3] = static_cast<uint8_t>(std::lround(255 * a));
        }
    }
    engine::Ptr<engine::Texture> texture = engine::Texture::createWithImage(*image);
    if (texture) {
        texture->setContentSize({points, points});
    }
    return texture;
}

int pixelsFor(float points, float pixelsPerPoint) {
    return std::clamp(static_cast<int>(std::ceil(points * pixelsPerPoint)), 4, 1024);
}

} // namespace

engine::Ptr<engine::Texture> OverlayPictures::roundedBox(float radius, engine::Color4B fill,
                                                         float pixelsPerPoint) {
    float points = 2 * radius + 2;
    int side = pixelsFor(points, pixelsPerPoint);
    float scale = side / points; // pixels per point as drawn
    float r = radius * scale;
    float inner = side - r;
    return paint(side, points, fill, [=](float x, float y) {
        // Distance outside the box shrunk by the radius: inside when within the radius.
        float dx = std::max({r - x, x - inner, 0.0f});
        float dy = std::max({r - y, y - inner, 0.0f});
        return dx * dx + dy * dy <= r * r ? 1.0f : 0.0f;
    });
}

engine::Ptr<engine::Texture> OverlayPictures::spinner(float side, float pixelsPerPoint) {
    constexpr int DOTS = 12;
    int pixels = pixelsFor(side, pixelsPerPoint);
    float centre = pixels / 2.0f;
    float ring = pixels * 0.36f;
    float dot = pixels * 0.075f;
    return paint(pixels, side, engine::Color4B(255, 255, 255, 255), [=](float x, float y) {
        float best = 0;
        for (int i = 0; i < DOTS; ++i) {
            // Clockwise from the top (image rows run top-down).
            float angle = 2 * std::numbers::pi_v<float> * i / DOTS;
            float cx = centre + ring * std::sin(angle);
            float cy = centre - ring * std::cos(angle);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= dot * dot) {
                // The head is bright and the tail fades behind it (counter-clockwise).
                best = std::max(best, 1.0f - 0.8f * static_cast<float>((DOTS - i) % DOTS) / DOTS);
            }
        }
        return best;
    });
}

} // namespace desktop

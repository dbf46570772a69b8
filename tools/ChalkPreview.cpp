// Draws the sample stroke through the canvas's stroke engine, as a finger would, and shows
// the canvas magnified in the middle of the preview.
#include "tools/ChalkPreview.h"

#include "engine/platform/Log.h"
#include "settings/Settings.h"

#include <cmath>
#include <numbers>
#include <vector>

using engine::Ptr;
using engine::Vec2;

namespace {

// The canvas, in pixels: at the board's scale, the preview shows it about twice as large.
constexpr int CANVAS_WIDTH = 32;
constexpr int CANVAS_HEIGHT = 24;
// One period of a wave as long as the chalk leaves room for, steep enough that it runs
// along both diagonals, where chalk turned by 45 degrees either way draws its thinnest and
// its thickest line.
constexpr float WAVE_STEEPNESS = 0.19f;
constexpr int WAVE_POINTS = 9;

// Room at either end of the wave for the chalk's prints, turned or not.
float margin(float width) {
    return width * 0.55f + 1;
}

// The sample's finger positions for chalk of that width, in canvas pixels: the wave fills
// the canvas whatever the width, which therefore shows at the board's scale.
std::vector<Vec2> samplePath(float width) {
    float left = margin(width);
    float length = CANVAS_WIDTH - 2 * left;
    float height = WAVE_STEEPNESS * length;
    float middle = CANVAS_HEIGHT / 2.0f;
    std::vector<Vec2> path;
    for (int i = 0; i < WAVE_POINTS; ++i) {
        float t = static_cast<float>(i) / (WAVE_POINTS - 1);
        path.emplace_back(left + t * length,
                          middle + height * std::sin(2 * std::numbers::pi_v<float> * t));
    }
    return path;
}

} // namespace

Ptr<ChalkPreview> ChalkPreview::create(float angle, float size) {
    return engine::makeInitialized<ChalkPreview>(angle, size);
}

bool ChalkPreview::init(float angle, float size) {
    // No history, no sounds and no thinning with speed: the sample shows the chalk at rest.
    canvas_ = DrawingCanvas::create(CANVAS_WIDTH, CANVAS_HEIGHT, false, true, false, false);
    if (!canvas_) {
        engine::log("ChalkPreview: no canvas for the sample stroke");
        return false;
    }
    canvas_->setAngle(angle);
    // Drawn by hand only: a finger on the overlay must not draw here.
    canvas_->setEnabled(false);
    // The canvas loads its brush on entering the scene; the first sample comes before.
    canvas_->setNormalBrush(DrawingCanvas::NORMAL_BRUSH_FILE);
    setContentSize({size, size});
    canvas_->setPosition(size / 2, size / 2);
    canvas_->setScale(size / CANVAS_WIDTH);
    addChild(canvas_);

    std::vector<engine::Color3B> colors = Settings::chalkGetColors();
    color_ = colors.empty() ? engine::Color3B::white() : colors[0];
    width_ = Settings::chalkGetStrokeWidth();
    alpha_ = Settings::chalkGetStrokeOpacityHex();
    redraw();
    return true;
}

void ChalkPreview::setChalkColor(const engine::Color3B& color) {
    color_ = color;
    redraw();
}

void ChalkPreview::setChalkWidth(float width) {
    width_ = width;
    redraw();
}

void ChalkPreview::setChalkOpacity(uint8_t alpha) {
    alpha_ = alpha;
    redraw();
}

void ChalkPreview::visit(engine::Renderer& renderer, const engine::DrawContext& parent) {
    if (canvas_->isContextLost()) {
        redraw();
    }
    Node::visit(renderer, parent);
}

void ChalkPreview::redraw() {
    canvas_->clear();
    canvas_->clearPoints();
    canvas_->setColor(color_);
    canvas_->setStrokeWidth(width_);
    canvas_->setStrokeOpacity(alpha_);
    std::vector<Vec2> path = samplePath(width_);
    for (const Vec2& point : path) {
        canvas_->drawPointGettingSpeed(point);
    }
    // The last point once more: the curve through the midpoints then reaches it.
    canvas_->drawPointGettingSpeed(path.back());
    canvas_->clearPoints();
}

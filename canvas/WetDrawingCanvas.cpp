// Traces are plain sprites on a copy of the part of the inner canvas a wipe touched, so
// drying costs no render-target work and each fading frame redraws the wiped area, not
// the screen; the oldest are sent off when more than eight are on screen.
#include "canvas/WetDrawingCanvas.h"

#include "engine/action/Action.h"
#include "engine/platform/Log.h"
#include "engine/render/PixelRect.h"
#include "engine/render/Texture.h"

#include <algorithm>

using engine::Ptr;

namespace {

// The trace's margin and grain in texels. Sixteen transparent texels around the ink let
// filtering see the same transparent neighbours as on the whole canvas at any scale the
// board is drawn at, and a box on a 16-texel grid keeps the trace's mip levels those of
// the whole canvas.
constexpr int TRACE_GRAIN = 16;

int alignDown(int v) {
    return std::max(0, v) / TRACE_GRAIN * TRACE_GRAIN;
}

int alignUp(int v) {
    return (v + TRACE_GRAIN - 1) / TRACE_GRAIN * TRACE_GRAIN;
}

// The box of the texture's non-transparent texels (in its rows, the drawing's from the
// top), widened to the grain and clipped to the texture; empty when all are clear.
engine::PixelRect traceArea(const engine::Texture& texture) {
    int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    engine::PixelRect ink;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(texture.row(y));
        const uint32_t* end = row + w;
        const uint32_t* first = std::find_if(row, end, [](uint32_t p) { return p != 0; });
        if (first == end) {
            continue;
        }
        int last = w - 1;
        while (row[last] == 0) {
            --last;
        }
        ink = ink.unionWith({int(first - row), y, last + 1, y + 1});
    }
    if (ink.isEmpty()) {
        return ink;
    }
    engine::PixelRect widened{alignDown(ink.x0 - TRACE_GRAIN), alignDown(ink.y0 - TRACE_GRAIN),
                              alignUp(ink.x1 + TRACE_GRAIN), alignUp(ink.y1 + TRACE_GRAIN)};
    return widened.intersection({0, 0, w, h});
}

} // namespace

Ptr<WetDrawingCanvas> WetDrawingCanvas::create(int width, int height) {
    Ptr<WetDrawingCanvas> overlay(new WetDrawingCanvas());
    if (!overlay->init() || !overlay->initContent(width, height)) {
        return nullptr;
    }
    return overlay;
}

bool WetDrawingCanvas::initContent(int width, int height) {
    setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    width_ = width;
    height_ = height;
    resetCanvas();
    return true;
}

WetDrawingCanvas::~WetDrawingCanvas() {
    if (innerCanvas_) {
        innerCanvas_->setOnTouchEndedListener(nullptr);
    }
}

void WetDrawingCanvas::resetCanvas() {
    bool enabled = false;
    std::vector<engine::Rect> zones;
    if (innerCanvas_) {
        enabled = innerCanvas_->isEnabled();
        zones = innerCanvas_->getDisabledTouches();
        innerCanvas_->setOnTouchEndedListener(nullptr);
        removeChild(innerCanvas_.get(), true);
        innerCanvas_ = nullptr;
    }
    Ptr<DrawingCanvas> canvas = DrawingCanvas::create(width_, height_, false, false, false, false);
    if (!canvas) {
        engine::log("WetDrawingCanvas: no inner canvas of %dx%d; the sponge leaves no trace",
                    width_, height_);
        return;
    }
    canvas->setStrokeWidth(canvas->getEraserStrokeWidth());
    canvas->setStrokeUseLightBrush(false);
    canvas->setColor(engine::Color3B::black());
    canvas->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    canvas->setPosition(static_cast<float>(width_) / 2, static_cast<float>(height_) / 2);
    canvas->setOnTouchEndedListener(
        [this](DrawingCanvas* c, engine::Touch* t, DrawingCanvas::TouchEvent e) {
            canvasTouchEnded(c, t, e);
        });
    canvas->getSprite()->setOpacity(TRACE_OPACITY);
    canvas->setEnabled(enabled);
    canvas->setDisabledTouches(zones);
    innerCanvas_ = canvas;
    addChild(canvas);
}

void WetDrawingCanvas::canvasTouchEnded(DrawingCanvas*, engine::Touch*, DrawingCanvas::TouchEvent) {
    if (!innerCanvas_) {
        return;
    }
    const engine::Texture& canvas = *innerCanvas_->getTexture();
    engine::PixelRect area = canvas.getData() ? traceArea(canvas) : engine::PixelRect{};
    if (canvas.getData() && area.isEmpty()) {
        innerCanvas_->clear(); // nothing was wiped: an invisible trace would only crowd
        return;
    }
    Ptr<engine::Image> picture =
        area.isEmpty() ? nullptr
                       : engine::Image::createFromRows(area.width(), area.height(),
                                                       canvas.row(area.y0) + area.x0 * 4,
                                                       ptrdiff_t(canvas.getPixelsWide()) * 4);
    Ptr<engine::Texture> texture = picture ? engine::Texture::createWithImage(*picture) : nullptr;
    if (texture) {
        // The picture has a pixel per canvas point; left to the screen's scale factor, a
        // trace on a high-density screen would show at a fraction of the wiped area.
        texture->setContentSize(
            engine::Size(static_cast<float>(area.width()), static_cast<float>(area.height())));
    }
    Ptr<engine::Sprite> trace = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (trace) {
        // Texels and the overlay's points are one to one; the overlay's y goes up.
        trace->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        trace->setPosition(float(area.x0) + float(area.width()) / 2,
                           float(height_ - area.y0) - float(area.height()) / 2);
        trace->setOpacity(innerCanvas_->getSprite()->getOpacity());
        addChild(trace);
        trace->runAction(engine::Sequence::create(
            {engine::FadeTo::create(TRACE_DRYING_SECONDS, 0), engine::RemoveSelf::create()}));
    } else {
        engine::log("WetDrawingCanvas: the wipe could not be read back; it leaves no trace");
    }
    innerCanvas_->clear();
    limitTraces();
}

void WetDrawingCanvas::limitTraces() {
    int excess = static_cast<int>(getChildrenCount()) - MAX_CHILDREN;
    // A trace already being sent off counts again and starts its half second anew.
    std::vector<Ptr<engine::Node>> children = getChildren();
    for (const Ptr<engine::Node>& child : children) {
        if (excess <= 0) {
            break;
        }
        if (child == innerCanvas_) {
            continue;
        }
        child->stopAllActions();
        child->runAction(engine::Sequence::create(
            {engine::FadeTo::create(TRACE_SEND_OFF_SECONDS, 0), engine::RemoveSelf::create()}));
        --excess;
    }
}

bool WetDrawingCanvas::needToReset() const {
    return !innerCanvas_ || innerCanvas_->needToReset();
}

void WetDrawingCanvas::clear() {
    if (innerCanvas_) {
        innerCanvas_->clear();
    }
}

void WetDrawingCanvas::setEnabled(bool enabled) {
    if (innerCanvas_) {
        innerCanvas_->setEnabled(enabled);
    }
}

void WetDrawingCanvas::setStrokeWidth(float width) {
    if (innerCanvas_) {
        innerCanvas_->setStrokeWidth(width);
    }
}

void WetDrawingCanvas::resetDisabledTouches() {
    if (innerCanvas_) {
        innerCanvas_->resetDisabledTouches();
    }
}

void WetDrawingCanvas::setDisabledTouches(const std::vector<engine::Rect>& rects) {
    if (innerCanvas_) {
        innerCanvas_->setDisabledTouches(rects);
    }
}

// Traces are plain sprites on a copy of the inner canvas's pixels, so drying costs no
// render-target work; the oldest are sent off when more than eight are on screen.
#include "canvas/WetDrawingCanvas.h"

#include "engine/action/Action.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"

using engine::Ptr;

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
    Ptr<engine::Image> picture = innerCanvas_->newImage(true);
    Ptr<engine::Texture> texture = picture ? engine::Texture::createWithImage(*picture) : nullptr;
    if (texture) {
        // The picture has a pixel per canvas point; left to the screen's scale factor, a
        // trace on a high-density screen would show at a fraction of the wiped area.
        texture->setContentSize(getContentSize());
    }
    Ptr<engine::Sprite> trace = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (trace) {
        trace->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        trace->setPosition(getContentSize().width / 2, getContentSize().height / 2);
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

/*
 * Scores chalk written over a writing model and shows the result as a row of stars beside it.
 * modelShown keeps a picture of the canvas as the baseline, strokeEnded starts a quiet timer that
 * a new touch cancels, and evaluate then compares the ink added since the baseline with the
 * module's glyphs. The baseline stays put after a score, so further strokes are judged together
 * with the earlier ones. Without a writing module both strokeEnded and evaluate return early.
 */
#include "app/TraceStars.h"

#include "engine/action/Action.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/RenderTarget.h"
#include "engine/runner/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "settings/Settings.h"

#include <algorithm>

using engine::Ptr;

namespace {

constexpr char WAIT_KEY[] = "trace-stars";
// Faint chalk counts; the grain of a glyph's picture does not.
constexpr uint8_t CHALK_THRESHOLD = 8;
constexpr uint8_t MODEL_THRESHOLD = 96;

// The row holds as many stars as the best score, lit for the score earned, this far
// right of the model's ink and this far apart.
constexpr int ROW_STARS = TraceScoring::THRESHOLDS[0].stars;
constexpr float ROW_OFFSET = 30;
constexpr float STAR_GAP = 6;
// Each star grows in after the one before it, overshoots and settles; the row fades out.
constexpr float POP_STAGGER_SECONDS = 0.15f;
constexpr float POP_GROW_SECONDS = 0.18f;
constexpr float POP_OVERSHOOT = 1.25f;
constexpr float POP_SETTLE_SECONDS = 0.1f;
constexpr float FADE_SECONDS = 0.4f;

} // namespace

Ptr<TraceStars> TraceStars::create(DrawingCanvas* canvas) {
    Ptr<TraceStars> stars(new TraceStars(canvas));
    if (!canvas || !stars->init()) {
        return nullptr;
    }
    engine::AudioEngine::getInstance().preloadEffect(SOUND);
    return stars;
}

// Drops the pending evaluation and the old row first, so chalk for the previous model is never
// scored against the new one. Null or a module of another type leaves scoring off.
void TraceStars::modelShown(Modules* module) {
    unschedule(WAIT_KEY);
    drawn_ = false;
    lastScore_.reset();
    if (stars_) {
        stars_->removeFromParent();
        stars_ = nullptr;
    }
    module_ = module && Modules::isWritingsType(module->getType()) ? module : nullptr;
    // Chalk already on the board becomes part of the baseline and does not count as tracing.
    before_ = module_ ? canvas_->newImage() : nullptr;
}

void TraceStars::modelClosed() {
    modelShown(nullptr);
}

void TraceStars::touchBegan() {
    unschedule(WAIT_KEY);
}

void TraceStars::strokeEnded() {
    if (!module_ || !Settings::isTraceStarsEnabled()) {
        return;
    }
    drawn_ = true;
    // The wait lets a letter made of several strokes be scored as a whole.
    scheduleOnce([this](float) { evaluate(); }, QUIET_SECONDS, WAIT_KEY);
}

bool TraceStars::isWaiting() const {
    return engine::SceneRunner::instance().getScheduler().isScheduled(WAIT_KEY, this);
}

// The mask has the canvas's size, so its pixels line up with those of the new chalk. An empty mask
// means there is nothing to score.
PixelMask TraceStars::modelInk() const {
    if (!module_ || !module_->getParent()) {
        return {};
    }
    auto target = engine::RenderTarget::create(canvas_->getWidth(), canvas_->getHeight());
    if (!target) {
        return {};
    }
    // Only the glyphs: the arrows are no part of the model.
    std::vector<engine::Node*> hidden;
    for (const Ptr<engine::Node>& child : module_->getChildren()) {
        // Only visible buttons are noted, so one that was hidden before stays hidden afterwards.
        if (dynamic_cast<engine::Button*>(child.get()) && child->isVisible()) {
            child->setVisible(false);
            hidden.push_back(child.get());
        }
    }
    target->renderNode(module_.get());
    for (engine::Node* child : hidden) {
        child->setVisible(true);
    }
    Ptr<engine::Image> picture = target->newImage();
    return picture ? TraceScoring::inkOf(*picture, MODEL_THRESHOLD) : PixelMask{};
}

void TraceStars::evaluate() {
    unschedule(WAIT_KEY);
    if (!module_ || !before_ || !drawn_ || !Settings::isTraceStarsEnabled()) {
        return;
    }
    Ptr<engine::Image> now = canvas_->newImage();
    PixelMask model = modelInk();
    if (!now || model.on.empty()) {
        return;
    }
    PixelMask chalk = TraceScoring::newInk(*before_, *now, CHALK_THRESHOLD);
    // Chalk may stray half a stroke's width: a 20 pixel stroke gives a tolerance of 10.
    TraceScore score = TraceScoring::score(model, chalk, canvas_->getStrokeWidth() / 2);
    lastScore_ = score;
    show(score.stars, model);
}

void TraceStars::show(int count, const PixelMask& model) {
    if (stars_) {
        stars_->removeFromParent();
        stars_ = nullptr;
    }
    if (count < 1) {
        return;
    }
    // Beside the model: right of its ink, level with its top.
    int right = 0, top = model.height;
    for (int y = 0; y < model.height; ++y) {
        for (int x = 0; x < model.width; ++x) {
            if (model.on[static_cast<size_t>(y) * model.width + x]) {
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    auto row = engine::Node::create();
    // The fade runs on the row alone; cascading carries it to the stars.
    row->setCascadeOpacityEnabled(true);
    float x = 0;
    for (int i = 0; i < ROW_STARS; ++i) {
        auto star = engine::Sprite::create(i < count ? STAR_ON : STAR_OFF);
        if (!star) {
            continue;
        }
        star->setAnchorPoint({0, 1});
        star->setPosition(x, 0);
        x += star->getContentSize().width + STAR_GAP;
        // One after the other, growing in with a little bounce.
        star->setScale(0);
        // With three stars the last starts at 0.3 s and settles at 0.58 s.
        star->runAction(
            engine::Sequence::create({engine::DelayTime::create(POP_STAGGER_SECONDS * i),
                                      engine::ScaleTo::create(POP_GROW_SECONDS, POP_OVERSHOOT),
                                      engine::ScaleTo::create(POP_SETTLE_SECONDS, 1.0f)}));
        row->addChild(star);
    }
    // Mask rows count down from the top, node positions up from the bottom: height 600 and top 100
    // give y 500.
    row->setPosition(static_cast<float>(right) + ROW_OFFSET,
                     static_cast<float>(model.height - top));
    // The pointer is cleared before the row removes itself, so no later call reaches a removed
    // row.
    row->runAction(engine::Sequence::create(
        {engine::DelayTime::create(SHOW_SECONDS), engine::FadeOut::create(FADE_SECONDS),
         engine::CallFunc::create([this] { stars_ = nullptr; }), engine::RemoveSelf::create()}));
    addChild(row);
    stars_ = row.get();
    if (Settings::isSoundEnabled()) {
        engine::AudioEngine::getInstance().playEffect(SOUND);
    }
}

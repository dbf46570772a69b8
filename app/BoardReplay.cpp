/*
 * Plays a drawing log on the board's live canvas, then puts that canvas back as it was. Entering
 * the screen starts it, at once or after a delay: begin() copies the canvas's state into kept_,
 * and frame() feeds the running time to the replay until it reports the end. After a short hold
 * comes stop(), which a touch and the export button also call; a plain exit calls restore() alone.
 * kept_ marks the canvas as borrowed: it is filled only in begin() and emptied only in restore(),
 * so the state goes back once.
 */
#include "app/BoardReplay.h"

#include "engine/action/Action.h"

using engine::Ptr;

namespace {

// The export button's top-right corner, in from the screen's.
constexpr float EXPORT_RIGHT_INSET = 40;
constexpr float EXPORT_TOP_INSET = 70;

} // namespace

Ptr<BoardReplay> BoardReplay::create(float width, float height, DrawingCanvas* canvas,
                                     DrawingLog log) {
    if (!canvas) {
        return nullptr;
    }
    Ptr<BoardReplay> replay(new BoardReplay(canvas, std::move(log)));
    // Playback has not begun here, so refusing a log leaves the board's drawing alone.
    if (!replay->replay_.fits(*canvas) || !replay->init()) {
        return nullptr;
    }
    replay->setAutoSizing(false);
    replay->setContentSize({width, height});
    replay->setAnchorPoint({0, 0});
    replay->setPosition(0, 0);
    replay->setTouchEnabled(true);
    return replay;
}

void BoardReplay::setOnExport(std::function<void()> callback) {
    export_ = std::move(callback);
    // A later call only swaps the callback: the button's handler reads export_ when tapped, so one
    // button is enough.
    if (exportButton_ || !export_) {
        return;
    }
    auto button = engine::Button::create(EXPORT_IMAGE);
    if (!button) {
        return;
    }
    button->setAnchorPoint({1, 1});
    engine::Size size = getContentSize();
    // The anchor is the button's top-right corner, so on an 800 × 600 catcher that corner lands at
    // (760, 530).
    button->setPosition(size.width - EXPORT_RIGHT_INSET, size.height - EXPORT_TOP_INSET);
    button->setTouchCallback([this](engine::Widget*, engine::Widget::TouchEventType type) {
        if (type != engine::Widget::TouchEventType::Ended || stopping_) {
            return;
        }
        // stop() comes before the report, so whatever the callback starts finds the board already
        // restored.
        std::function<void()> report = export_;
        stop();
        if (report) {
            report();
        }
    });
    addChild(button);
    exportButton_ = button.get();
}

void BoardReplay::onEnterTransitionDidFinish() {
    Widget::onEnterTransitionDidFinish();
    // A second entry must not run begin() again, or kept_ would be overwritten with the replay's
    // own picture.
    if (kept_ || stopping_) {
        return;
    }
    if (startDelay_ > 0) {
        scheduleOnce([this](float) { begin(); }, startDelay_, "start");
    } else {
        begin();
    }
}

void BoardReplay::onExitTransitionDidStart() {
    // Leaving the screen some other way still gives the board back.
    restore();
    Widget::onExitTransitionDidStart();
}

void BoardReplay::begin() {
    DrawingCanvas& c = *canvas_;
    // The values fill Kept by position, so their order must follow its fields; two floats or two
    // flags swapped would still compile.
    kept_ = Kept{c.newImage(),
                 c.getHistoryList(),
                 c.getHistoryIndex(),
                 c.getChalkColor(),
                 c.getStrokeWidth(),
                 c.getEraserStrokeWidth(),
                 c.getAngle(),
                 c.isEraseMode(),
                 c.getStrokeUseLightBrush(),
                 c.getEraserUseLightBrush(),
                 c.isEnabled(),
                 c.getOnHistoryStateChangedListener(),
                 c.getOnDrawingChangedListener(),
                 c.getObserver()};
    // Nothing of the replay is the child's drawing: no saving, no log, no undo buttons.
    c.setOnHistoryStateChangedListener(nullptr);
    c.setOnDrawingChangedListener(nullptr);
    c.setObserver(nullptr);
    c.setEnabled(false);
    replay_.start(c);
    playing_ = true;
    elapsed_ = 0;
    frame(0);
    schedule([this](float dt) { frame(dt); }, "replay");
}

void BoardReplay::frame(float dt) {
    if (!playing_) {
        return;
    }
    elapsed_ += dt;
    if (replay_.advanceTo(*canvas_, elapsed_)) {
        playing_ = false;
        unschedule("replay");
        scheduleOnce([this](float) { stop(); }, HOLD_SECONDS, "hold");
    }
}

bool BoardReplay::onTouchBegan(engine::Touch* touch) {
    if (!Widget::onTouchBegan(touch)) {
        return false;
    }
    stop();
    return true;
}

void BoardReplay::restore() {
    if (!kept_) {
        return;
    }
    // kept_ is emptied first, so the exit that follows stop() finds nothing to give back a second
    // time.
    Kept kept = std::move(*kept_);
    kept_.reset();
    playing_ = false;
    DrawingCanvas& c = *canvas_;
    c.clearPoints();
    if (kept.picture) {
        c.loadImage(*kept.picture, false);
    }
    c.historyClear();
    c.setHistoryList(std::move(kept.history), false);
    c.setHistoryIndex(kept.historyIndex);
    c.setColor({kept.color.r, kept.color.g, kept.color.b});
    c.setColorAlpha(kept.color.a);
    c.setStrokeWidth(kept.strokeWidth);
    c.setEraserStrokeWidth(kept.eraserStrokeWidth);
    c.setAngle(kept.angle);
    c.setEraseMode(kept.eraseMode);
    c.setStrokeUseLightBrush(kept.strokeUseLightBrush);
    c.setEraserUseLightBrush(kept.eraserUseLightBrush);
    c.setStoredSettingsOverride(std::nullopt);
    c.setEnabled(kept.enabled);
    // Listeners and observer return last, so they hear nothing of the reload and history changes
    // above.
    c.setOnHistoryStateChangedListener(std::move(kept.historyListener));
    c.setOnDrawingChangedListener(std::move(kept.drawingListener));
    c.setObserver(std::move(kept.observer));
}

void BoardReplay::stop() {
    if (stopping_) {
        return;
    }
    stopping_ = true;
    unscheduleAllCallbacks();
    restore();
    setTouchEnabled(false);
    if (auto report = stopped_) {
        report();
    }
    runAction(engine::RemoveSelf::create());
}

// Creation, configuration, touches turned into brush prints, the snapshot history's
// pictures, and the saved state. Prints are deterministic: they follow only from the
// touch positions and the settings.
#include "canvas/DrawingCanvas.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"
#include "engine/runner/SceneRunner.h"
#include "host/HostActivity.h"
#include "settings/Settings.h"

using engine::Ptr;
using engine::Vec2;

// Building takes two stages: the base class makes the surface, then the canvas's own init fills in
// the configuration. The base call is qualified because the six-argument init declared in this
// class hides the inherited one. When either stage fails, the counted pointer goes out of scope
// here, so the caller gets an empty pointer and no half-built canvas.
Ptr<DrawingCanvas> DrawingCanvas::create(int width, int height, bool variableStrokeWidth,
                                         bool useAngle, bool soundEnabled, bool historyEnabled) {
    Ptr<DrawingCanvas> canvas(new DrawingCanvas());
    if (!canvas->RenderTarget::init(width, height) ||
        !canvas->init(width, height, variableStrokeWidth, useAngle, soundEnabled, historyEnabled)) {
        return nullptr;
    }
    return canvas;
}

Ptr<DrawingCanvas> DrawingCanvas::create(DrawingCanvas* other) {
    if (!other) {
        return nullptr;
    }
    // The constructor flags are recovered from the other's state: a non-zero angle stands for
    // useAngle and a non-zero history length for historyEnabled. Colour, widths and the angle
    // itself are read again from the stored settings, so values set on the other canvas through
    // its setters do not carry over.
    Ptr<DrawingCanvas> canvas =
        create(other->width_, other->height_, other->variableStrokeWidth_, other->angle_ != 0,
               other->soundEnabled_, other->getHistoryLength() > 0);
    if (!canvas) {
        return nullptr;
    }
    canvas->setDisabledTouches(other->getDisabledTouches());
    canvas->enabled_ = other->enabled_;
    canvas->strokeUseLightBrush_ = other->strokeUseLightBrush_;
    canvas->eraserUseLightBrush_ = other->eraserUseLightBrush_;
    // Replaces the default length chosen by init with the other's actual one.
    canvas->setHistoryLength(other->getHistoryLength());
    canvas->setHistoryIndex(other->getHistoryIndex());
    // Goes through the setter, unlike the touch callbacks below, because the history needs a
    // forwarding function bound to the new canvas rather than to the other.
    canvas->setOnHistoryStateChangedListener(other->historyStateChangedListener_);
    canvas->touchBeganListener_ = other->touchBeganListener_;
    canvas->touchMovedListener_ = other->touchMovedListener_;
    canvas->touchEndedListener_ = other->touchEndedListener_;
    canvas->eraseMode_ = other->eraseMode_;
    canvas->eraserSprite_ = other->eraserSprite_;
    canvas->setAnchorPoint(other->getAnchorPoint());
    canvas->setPosition(other->getPosition());
    return canvas;
}

bool DrawingCanvas::init(int width, int height, bool variableStrokeWidth, bool useAngle,
                         bool soundEnabled, bool historyEnabled) {
    width_ = width;
    height_ = height;
    visibleOrigin_ = engine::SceneRunner::instance().getVisibleOrigin();
    std::vector<engine::Color3B> colors = Settings::chalkGetColors();
    // With no stored colours the chalk falls back to opaque white.
    color_ = engine::Color4B(colors.empty() ? engine::Color3B::white() : colors[0], 255);
    eraseMode_ = false;
    strokeWidth_ = Settings::chalkGetStrokeWidth();
    eraserStrokeWidth_ = Settings::chalkGetEraserStrokeWidth();
    // An angle of 0 also selects the unsqueezed print in stamp, so leaving useAngle off gives
    // round chalk whatever angle is stored.
    angle_ = useAngle ? Settings::chalkGetAngle() : 0.0f;
    history_.setIndex(0);
    enabled_ = true;
    strokeUseLightBrush_ = true;
    eraserUseLightBrush_ = false;
    variableStrokeWidth_ = variableStrokeWidth;
    soundEnabled_ = soundEnabled;
    // Length 0 is how a canvas without history is marked; the copying create reads it back that
    // way.
    history_.setLength(historyEnabled ? HISTORY_LENGTH : 0);
    chalkVolume_ = 1.0f;
    return true;
}

DrawingCanvas::~DrawingCanvas() = default;

// --- configuration ------------------------------------------------------------------------

void DrawingCanvas::setColor(const engine::Color3B& color) {
    // The current alpha is passed back in, so a value given to setColorAlpha survives a change of
    // colour.
    color_ = engine::Color4B(color, color_.a);
}

Ptr<engine::Sprite> DrawingCanvas::loadBrush(const std::string& file) {
    Ptr<engine::Sprite> brush = engine::Sprite::create(file);
    if (!brush) {
        engine::log("DrawingCanvas: cannot load the brush %s; chalk draws nothing without it",
                    file.c_str());
    }
    return brush;
}

void DrawingCanvas::setNormalBrush(const std::string& file) {
    if (Ptr<engine::Sprite> brush = loadBrush(file)) {
        normalBrush_ = std::move(brush);
    }
}

void DrawingCanvas::setLightBrush(const std::string& file) {
    if (Ptr<engine::Sprite> brush = loadBrush(file)) {
        lightBrush_ = std::move(brush);
    }
}

void DrawingCanvas::setOnHistoryStateChangedListener(HistoryStateChangedCallback callback) {
    historyStateChangedListener_ = std::move(callback);
    if (historyStateChangedListener_) {
        // The history reports only two flags; this adapter adds the canvas as the first argument.
        // It reads the member at each report, and the else branch removes it when the callback is
        // empty, since calling an empty std::function throws.
        history_.setListener([this](bool canUndo, bool canRedo) {
            historyStateChangedListener_(this, canUndo, canRedo);
        });
    } else {
        history_.setListener(nullptr);
    }
}

// --- touch zones --------------------------------------------------------------------------

void DrawingCanvas::addDisablesTouches(const engine::Node* node) {
    if (node) {
        disabledTouches_.add(*node);
    }
}

bool DrawingCanvas::isTouchValid(const engine::Touch* touch) const {
    // Zones are kept in board-layer coordinates, so the visible origin is taken off the touch's
    // location before the test.
    return !disabledTouches_.contains(touch->getLocation() - visibleOrigin_);
}

Vec2 DrawingCanvas::convertTouch(const engine::Touch* touch) const {
    // Node space is taken to have its origin at the middle of the canvas, so half the size moves
    // it to the lower-left corner. On an 800 × 600 canvas, node point (0, 0) becomes (400, 300)
    // and (-400, -300) becomes (0, 0).
    return convertToNodeSpace(touch->getLocation()) + Vec2(width_ * 0.5f, height_ * 0.5f);
}

bool DrawingCanvas::needToReset() const {
    engine::Sprite* sprite = getSprite();
    // Texture name 0 is OpenGL's "no texture", so a texture object that has lost its GL name
    // counts as gone too.
    return !sprite || !sprite->getTexture() || sprite->getTexture()->getName() == 0;
}

// --- scene --------------------------------------------------------------------------------

void DrawingCanvas::onEnterTransitionDidFinish() {
    RenderTarget::onEnterTransitionDidFinish();
    touchListener_ = engine::TouchListener::create();
    // Touches are left unswallowed so that other listeners can still receive them.
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](engine::Touch* t) {
        return onTouchBegan(t, TouchEvent::Began);
    };
    touchListener_->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t, TouchEvent::Moved); };
    touchListener_->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t, TouchEvent::Ended); };
    touchListener_->onTouchCancelled = [this](engine::Touch* t) {
        onTouchEnded(t, TouchEvent::Cancelled);
    };
    engine::SceneRunner::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        touchListener_, this);
    // The brushes live only between entering and leaving the scene. Outside that time stamp finds
    // no normal brush and prints nothing, unless a caller has set one itself.
    setNormalBrush(NORMAL_BRUSH_FILE);
    setLightBrush(LIGHT_BRUSH_FILE);
}

void DrawingCanvas::onExitTransitionDidStart() {
    RenderTarget::onExitTransitionDidStart();
    engine::SceneRunner::instance().getEventDispatcher().removeEventListenersForTarget(this);
    touchListener_ = nullptr;
    normalBrush_ = nullptr;
    lightBrush_ = nullptr;
    // Snapshots do not survive leaving the scene; an owner that wants to keep them has to take the
    // list before this point.
    historyClear();
    // A finger still down will never report its end to this canvas.
    if (currentTouch_) {
        host::HostActivity::fromCPPSoundMovingChalkStop();
        dropStroke();
    }
    eraserSprite_ = nullptr;
}

// --- strokes ------------------------------------------------------------------------------

bool DrawingCanvas::chalkSoundsWanted() const {
    // Erasing is silent as far as chalk sounds go, whatever the sound settings say.
    return soundEnabled_ && !eraseMode_ && Settings::isSoundEnabled();
}

bool DrawingCanvas::spongeFollowsFinger() const {
    return eraseMode_ && eraserSprite_ && Settings::isSpongeMovingEnabled();
}

void DrawingCanvas::placeEraserSprite(const engine::Touch* touch) {
    eraserSprite_->setPosition(touch->getLocation() - visibleOrigin_);
}

bool DrawingCanvas::onTouchBegan(engine::Touch* touch, TouchEvent event) {
    // One finger draws at a time: while a touch is held, a second one is refused and leaves the
    // running stroke alone.
    if (!enabled_ || currentTouch_) {
        return false;
    }
    // Zones are tested only here. A stroke that starts outside them may run across one and keeps
    // printing.
    touchInvalid_ = !isTouchValid(touch);
    if (touchInvalid_) {
        return false;
    }
    Vec2 point = convertTouch(touch);
    currentTouch_ = touch;
    if (observer_) {
        observer_->strokeBegan(*this, touch->getId(), point);
    }
    beginStroke(point);
    if (spongeFollowsFinger()) {
        placeEraserSprite(touch);
        eraserSprite_->setVisible(true);
    }
    // The callback is copied before the call, so a listener that replaces or clears itself while
    // running does not destroy the function being executed. The other touch reports do the same.
    if (TouchCallback report = touchBeganListener_) {
        report(this, touch, event);
    }
    return true;
}

void DrawingCanvas::onTouchMoved(engine::Touch* touch, TouchEvent event) {
    // A canvas disabled in mid-stroke skips the moves but keeps its current touch, which lets
    // onTouchEnded close the stroke later.
    if (!enabled_ || touch != currentTouch_.get() || touchInvalid_) {
        return;
    }
    Vec2 point = convertTouch(touch);
    if (observer_) {
        observer_->strokeMoved(*this, touch->getId(), point);
    }
    continueStroke(point);
    if (spongeFollowsFinger()) {
        placeEraserSprite(touch);
    }
    if (TouchCallback report = touchMovedListener_) {
        report(this, touch, event);
    }
}

void DrawingCanvas::onTouchEnded(engine::Touch* touch, TouchEvent event) {
    // Only the finger is checked here, not enabled_. Returning early on a disabled canvas would
    // leave currentTouch_ set, and onTouchBegan would then refuse every later touch.
    if (touch != currentTouch_.get()) {
        return;
    }
    if (!touchInvalid_) {
        // Tests the mode and the sprite rather than spongeFollowsFinger, so the sponge is hidden
        // even if its setting was switched off during the stroke.
        if (eraseMode_ && eraserSprite_) {
            eraserSprite_->setVisible(false);
        }
        // A finger lifted while the canvas is disabled (zoom mode came on during the
        // stroke) ends the stroke without a snapshot; the owner still hears of the end
        // so that what it hid for the stroke comes back.
        finishStroke(enabled_, touch, convertTouch(touch));
        if (TouchCallback report = touchEndedListener_) {
            report(this, touch, event);
        }
    }
    // Comes after the listener, which can therefore still read the finger from getCurrentTouch;
    // the stroke's points are already cleared by then.
    dropStroke();
}

void DrawingCanvas::beginStroke(Vec2 point) {
    if (chalkSoundsWanted()) {
        host::HostActivity::fromCPPSoundTapChalk();
    }
    // The smoothed speed scales variable-width prints, so it must not carry over from the previous
    // stroke.
    stroke_.resetSmoothedSpeed();
    drawPointGettingSpeed(point);
}

void DrawingCanvas::continueStroke(Vec2 point) {
    // The count is taken before the new point goes in: the moving sound needs two points already
    // held, so a mere tap or the first short move stays without it.
    size_t before = stroke_.getPoints().size();
    float speed = drawPointGettingSpeed(point);
    if (before >= 2 && chalkSoundsWanted()) {
        // The volume drifts on from its last value and is not reset between strokes, so a new
        // stroke starts at the loudness where the previous one left off.
        chalkVolume_ = ChalkStroke::driftChalkVolume(chalkVolume_, speed, height_);
        host::HostActivity::fromCPPSoundMovingChalkPlay(chalkVolume_);
    }
}

// The order matters: the closing prints need the stroke's points, so they come before clearPoints,
// and the snapshot must hold those prints, so it comes after them. When not recorded, prints
// already on the canvas stay, but there is no closing print, snapshot or drawing-changed report. A
// null finger marks a replayed stroke, which the observer is not told about.
void DrawingCanvas::finishStroke(bool recorded, const engine::Touch* finger, Vec2 lift) {
    host::HostActivity::fromCPPSoundMovingChalkStop();
    if (recorded) {
        drawStrokeEnd(lift);
    }
    clearPoints();
    if (recorded) {
        historyUpdate();
    }
    // Before the owner hears of the new drawing, so that what it saves holds the end.
    if (observer_ && finger) {
        observer_->strokeEnded(*this, finger->getId(), recorded, lift);
    }
    if (recorded) {
        reportDrawingChanged();
    }
}

// Replays share the stroke code with live touches, so the same points and settings give the same
// prints. They bypass the touch handlers, so the enabled flag, the zones, the sponge and the touch
// listeners play no part, while sounds and the drawing-changed report still do.
void DrawingCanvas::replayStrokeBegin(Vec2 point) {
    beginStroke(point);
}

void DrawingCanvas::replayStrokeMove(Vec2 point) {
    continueStroke(point);
}

void DrawingCanvas::replayStrokeEnd(bool recorded, Vec2 lift) {
    finishStroke(recorded, nullptr, lift);
}

uint8_t DrawingCanvas::getChalkOpacity() const {
    // The canvas's own opacity wins, then the override, then the stored setting. An opacity of 0
    // is a real value here, because the test is whether the optional holds anything.
    if (strokeOpacity_) {
        return *strokeOpacity_;
    }
    return storedOverride_ ? storedOverride_->chalkOpacity : Settings::chalkGetStrokeOpacityHex();
}

bool DrawingCanvas::isRecordingSnapshots() const {
    return storedOverride_ ? storedOverride_->undoRedo : Settings::isUndoRedoEnabled();
}

void DrawingCanvas::reportDrawingChanged() {
    if (DrawingChangedCallback report = drawingChangedListener_) {
        report(this);
    }
}

// Neither stops the moving sound nor reports anything; callers do that first where it is needed.
void DrawingCanvas::dropStroke() {
    stroke_.clearPoints();
    touchInvalid_ = false;
    currentTouch_ = nullptr;
}

float DrawingCanvas::drawPointGettingSpeed(Vec2 point) {
    // A point may yield no prints yet; its speed is still returned, and the target is then not
    // opened at all.
    ChalkStroke::Step step = stroke_.addPoint(point);
    if (!step.stamps.empty()) {
        // One opening of the target per event, however many prints it takes.
        begin();
        stamp(step.stamps);
        end();
    }
    return step.speed;
}

// The counterpart of drawPointGettingSpeed for the lift: it prints what is left of the stroke and
// ignores the speed.
void DrawingCanvas::drawStrokeEnd(Vec2 lift) {
    ChalkStroke::Step step = stroke_.finish(lift);
    if (!step.stamps.empty()) {
        begin();
        stamp(step.stamps);
        end();
    }
}

// Must be called between begin and end.
void DrawingCanvas::stamp(const std::vector<Vec2>& positions) {
    if (!normalBrush_ || !normalBrush_->getTexture()) {
        return;
    }
    float width = eraseMode_ ? eraserStrokeWidth_ : strokeWidth_;
    // Scales the brush picture to the wanted width: a width of 20 with a picture 40 wide gives
    // 0.5. With a non-zero angle the print is then 0.25 across and 0.5 along.
    float scale = width / normalBrush_->getContentSize().width;
    // The eraser keeps a constant width at any speed.
    if (variableStrokeWidth_ && !eraseMode_) {
        scale *= ChalkStroke::speedFactor(stroke_.getSmoothedSpeed(), height_);
    }
    float angle = eraseMode_ ? 0.0f : angle_;
    // The light-brush flags choose the opacity only; the picture printed is the normal brush
    // either way.
    bool faint = eraseMode_ ? eraserUseLightBrush_ : strokeUseLightBrush_;

    // One short-lived print shared by every position: it is never part of the scene.
    Ptr<engine::Sprite> print =
        engine::Sprite::createWithTexture(Ptr<engine::Texture>(normalBrush_->getTexture()));
    if (!print) {
        return;
    }
    // The colour's alpha is left out: transparency comes from the opacity set below.
    print->setColor(engine::Color3B{color_.r, color_.g, color_.b});
    if (angle != 0) {
        // The flat edge of a chalk stick: half as wide, turned.
        print->setScale(scale * 0.5f, scale);
        print->setRotation(angle);
    } else {
        print->setScale(scale, scale);
    }
    // Erasing removes canvas pixels in proportion to the brush's alpha; its colour
    // plays no part.
    print->setBlendFunc(eraseMode_
                            ? engine::BlendFunc{engine::GL_ZERO, engine::GL_ONE_MINUS_SRC_ALPHA}
                            : engine::BlendFunc{engine::GL_ONE, engine::GL_ONE_MINUS_SRC_ALPHA});
    // A faint eraser also takes the chalk opacity, so it removes only part per print: at 128, a
    // fully opaque brush pixel leaves 1 − 128/255 of the canvas pixel, about half.
    print->setOpacity(faint ? getChalkOpacity() : 255);
    renderPrints(*print, positions);
}

// --- history and pictures -----------------------------------------------------------------

void DrawingCanvas::historyUpdate() {
    history_.update(isRecordingSnapshots());
}

void DrawingCanvas::undo() {
    // With nothing to undo the call is silent: neither the observer nor the listener hears of it.
    if (canUndo()) {
        history_.undo();
        if (observer_) {
            observer_->undone(*this);
        }
        reportDrawingChanged();
    }
}

void DrawingCanvas::redo() {
    if (canRedo()) {
        history_.redo();
        if (observer_) {
            observer_->redone(*this);
        }
        reportDrawingChanged();
    }
}

void DrawingCanvas::setHistoryList(std::vector<Ptr<engine::Image>> list, bool /*addReference*/) {
    // Counted pointers make both hand-overs the same: the canvas keeps what it is given
    // alive for as long as it holds it, whatever the caller does with its list.
    history_.append(std::move(list));
}

Ptr<engine::Image> DrawingCanvas::snapshotPicture() {
    return newImage(true);
}

void DrawingCanvas::clear() {
    RenderTarget::clear(engine::Color4B(0, 0, 0, 0));
}

void DrawingCanvas::clearDrawing() {
    clear();
    // Recorded after the clearing, so the snapshot is of the empty board.
    historyUpdate();
    if (observer_) {
        observer_->cleared(*this);
    }
    reportDrawingChanged();
}

void DrawingCanvas::loadFromSprite(engine::Sprite* sprite, bool resetHistory) {
    if (!sprite) {
        engine::log("DrawingCanvas: no picture to load");
        return;
    }
    clear();
    if (resetHistory) {
        historyClear();
    }
    // Centres the sprite, at (400, 300) on an 800 × 600 canvas. The caller's sprite is moved by
    // this, but a scale set beforehand is kept, which loadImageFitted relies on.
    sprite->setPosition(static_cast<float>(width_ / 2.0), static_cast<float>(height_ / 2.0));
    renderNode(sprite);
}

void DrawingCanvas::loadImage(const engine::Image& image, bool resetHistory) {
    Ptr<engine::Texture> texture = engine::Texture::createWithImage(image);
    Ptr<engine::Sprite> sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    // Covers a failed texture as well as a failed sprite. Returning before loadFromSprite leaves
    // the canvas and its history as they were.
    if (!sprite) {
        engine::log("DrawingCanvas: the picture could not be made into a texture");
        return;
    }
    loadFromSprite(sprite.get(), resetHistory);
    // A snapshot shown by undo or redo is reported by them; a drawing opened is new.
    if (resetHistory) {
        if (observer_) {
            observer_->opened(*this);
        }
        reportDrawingChanged();
    }
}

void DrawingCanvas::loadFile(const std::string& path) {
    // Decoded afresh rather than through the texture cache, so a rewritten file is read
    // as it is now.
    Ptr<engine::Image> image = engine::Image::createFromFile(path);
    if (!image) {
        return;
    }
    loadImageFitted(*image, true);
}

void DrawingCanvas::saveCurrentState() {
    // The engine keeps the target alive until the write reports back.
    saveToFile(DRAWING_CANVAS_SAVE_STATE_FILE, ImageFormat::PNG, true,
               [this](engine::RenderTarget* target, const std::string& path) {
                   didSaveCurrentState(target, path);
               });
}

void DrawingCanvas::didSaveCurrentState(engine::RenderTarget* /*target*/, const std::string& path) {
    // An empty path is how a failed write is reported; the stored key is then left alone.
    if (path.empty()) {
        engine::log("DrawingCanvas: the state could not be saved; the previous one is kept");
        return;
    }
    auto& store = engine::KeyValueStore::getInstance();
    // The path is stored only after the write has reported success, so loadPreviousState is not
    // sent to a file that was never written.
    store.setStringForKey(DRAWING_CANVAS_SAVE_STATE_KEY, path);
    store.flush();
}

void DrawingCanvas::loadPreviousState() {
    std::string path =
        engine::KeyValueStore::getInstance().getStringForKey(DRAWING_CANVAS_SAVE_STATE_KEY, "");
    if (path.empty()) {
        return;
    }
    // A missing path or an unreadable file leaves the canvas unchanged; a picture that loads
    // replaces the drawing and resets the history.
    if (Ptr<engine::Image> image = engine::Image::createFromFile(path)) {
        loadImage(*image, true);
    }
}

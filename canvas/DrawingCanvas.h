// The board's drawing surface: an off-screen render target as large as the board that
// holds the chalk, its drawing configuration and touch zones, the finger drawing on it
// (turned into brush prints), and the snapshot history behind undo and redo.
#pragma once

#include "canvas/CanvasHistory.h"
#include "canvas/ChalkStroke.h"
#include "canvas/TouchZones.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The persistent key holding the full path of the last saved state.
inline constexpr char DRAWING_CANVAS_SAVE_STATE_KEY[] = "SaveState";
inline constexpr char DRAWING_CANVAS_SAVE_STATE_FILE[] = "SaveState.png";

class DrawingCanvas : public engine::RenderTarget, private CanvasHistory::Surface {
public:
    // Which step of a touch the owner is told about.
    enum class TouchEvent { Began, Moved, Ended, Cancelled };
    using HistoryStateChangedCallback =
        std::function<void(DrawingCanvas* canvas, bool canUndo, bool canRedo)>;
    using TouchCallback =
        std::function<void(DrawingCanvas* canvas, engine::Touch* touch, TouchEvent event)>;
    using DrawingChangedCallback = std::function<void(DrawingCanvas* canvas)>;

    static constexpr int HISTORY_LENGTH = 10;
    static constexpr char NORMAL_BRUSH_FILE[] = "brush-full.png";
    static constexpr char LIGHT_BRUSH_FILE[] = "brush-light.png";

    // A canvas of width × height points (and pixels); empty when the surface cannot be
    // made. Colour, widths and angle come from the stored chalk settings.
    static engine::Ptr<DrawingCanvas> create(int width, int height, bool variableStrokeWidth,
                                             bool useAngle, bool soundEnabled, bool historyEnabled);
    // A new canvas with the other's size, flags, zones, history length and position,
    // callbacks, erase mode, sponge image, anchor and position; neither its pixels nor
    // its snapshots. Empty when `other` is null or the surface cannot be made.
    static engine::Ptr<DrawingCanvas> create(DrawingCanvas* other);
    bool init(int width, int height, bool variableStrokeWidth, bool useAngle, bool soundEnabled,
              bool historyEnabled);
    ~DrawingCanvas() override;
    const char* typeName() const override { return "DrawingCanvas"; }

    // --- configuration ----------------------------------------------------------------
    // Only red, green and blue reach the prints.
    void setColor(const engine::Color3B& color) override;
    void setColorAlpha(uint8_t alpha) { color_.a = alpha; }
    engine::Color4B getChalkColor() const { return color_; }
    void setEraseMode(bool erase) { eraseMode_ = erase; }
    bool isEraseMode() const { return eraseMode_; }
    void setStrokeWidth(float width) { strokeWidth_ = width; }
    float getStrokeWidth() const { return strokeWidth_; }
    void setEraserStrokeWidth(float width) { eraserStrokeWidth_ = width; }
    float getEraserStrokeWidth() const { return eraserStrokeWidth_; }
    // Degrees, clockwise; 0 gives unrotated, unsqueezed prints.
    void setAngle(float angle) { angle_ = angle; }
    float getAngle() const { return angle_; }
    // Whether drawing (erasing) prints take the chalk opacity.
    void setStrokeUseLightBrush(bool on) { strokeUseLightBrush_ = on; }
    // The chalk opacity of the prints; empty (the board's canvas) reads the stored one at
    // every print. A preview of chalk not stored yet sets its own.
    void setStrokeOpacity(std::optional<uint8_t> alpha) { strokeOpacity_ = alpha; }
    std::optional<uint8_t> getStrokeOpacity() const { return strokeOpacity_; }
    bool getStrokeUseLightBrush() const { return strokeUseLightBrush_; }
    void setEraserUseLightBrush(bool on) { eraserUseLightBrush_ = on; }
    bool getEraserUseLightBrush() const { return eraserUseLightBrush_; }
    // A file that cannot be loaded keeps the current brush, with a log line.
    void setNormalBrush(const std::string& file);
    void setLightBrush(const std::string& file);
    engine::Sprite* getNormalBrush() const { return normalBrush_.get(); }
    engine::Sprite* getLightBrush() const { return lightBrush_.get(); }
    // A disabled canvas ignores every touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isVariableStrokeWidthEnabled() const { return variableStrokeWidth_; }
    bool isSoundEnabled() const { return soundEnabled_; }
    // The sponge image moved under the finger while erasing.
    void setEraserSprite(engine::Sprite* sprite) { eraserSprite_ = sprite; }
    engine::Sprite* getEraserSprite() const { return eraserSprite_.get(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    engine::Vec2 getVisibleOrigin() const { return visibleOrigin_; }

    // An empty callback switches the report off.
    void setOnHistoryStateChangedListener(HistoryStateChangedCallback callback);
    HistoryStateChangedCallback getOnHistoryStateChangedListener() const {
        return historyStateChangedListener_;
    }
    void setOnTouchBeganListener(TouchCallback callback) {
        touchBeganListener_ = std::move(callback);
    }
    TouchCallback getOnTouchBeganListener() const { return touchBeganListener_; }
    void setOnTouchMovedListener(TouchCallback callback) {
        touchMovedListener_ = std::move(callback);
    }
    TouchCallback getOnTouchMovedListener() const { return touchMovedListener_; }
    void setOnTouchEndedListener(TouchCallback callback) {
        touchEndedListener_ = std::move(callback);
    }
    TouchCallback getOnTouchEndedListener() const { return touchEndedListener_; }
    // Told whenever the picture has settled into a new drawing: a stroke ended, undo,
    // redo, the bin, a drawing loaded with its history reset.
    void setOnDrawingChangedListener(DrawingChangedCallback callback) {
        drawingChangedListener_ = std::move(callback);
    }

    // --- touch zones (board-layer coordinates) ----------------------------------------
    void addDisabledTouches(const engine::Rect& rect) { disabledTouches_.add(rect); }
    // The node's unscaled rectangle in its parent (the name is the board's).
    void addDisablesTouches(const engine::Node* node);
    // Appends to the zones already there.
    void setDisabledTouches(const std::vector<engine::Rect>& rects) {
        disabledTouches_.append(rects);
    }
    void resetDisabledTouches() { disabledTouches_.reset(); }
    std::vector<engine::Rect> getDisabledTouches() const { return disabledTouches_.get(); }
    // False when the touch lies in a zone, edges included.
    bool isTouchValid(const engine::Touch* touch) const;
    // The touch in canvas pixels, (0, 0) at the canvas's lower-left corner.
    engine::Vec2 convertTouch(const engine::Touch* touch) const;

    // True when the drawing surface is gone (lost graphics context).
    bool needToReset() const;

    // --- strokes ----------------------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch, TouchEvent event);
    void onTouchMoved(engine::Touch* touch, TouchEvent event);
    // Also takes cancelled touches.
    void onTouchEnded(engine::Touch* touch, TouchEvent event);
    // Adds a canvas point to the stroke, prints what it makes possible and returns the
    // measured speed.
    float drawPointGettingSpeed(engine::Vec2 point);
    void clearPoints() { stroke_.clearPoints(); }
    const std::vector<engine::Vec2>& getPoints() const { return stroke_.getPoints(); }
    float getSmoothedSpeed() const { return stroke_.getSmoothedSpeed(); }
    float getChalkVolume() const { return chalkVolume_; }
    engine::Touch* getCurrentTouch() const { return currentTouch_.get(); }
    bool isTouchInvalid() const { return touchInvalid_; }

    static std::vector<engine::Vec2> geometryPointsOnQuadraticCurve(engine::Vec2 start,
                                                                    engine::Vec2 control,
                                                                    engine::Vec2 end,
                                                                    float minDistance, float step) {
        return ChalkStroke::pointsOnQuadraticCurve(start, control, end, minDistance, step);
    }
    static engine::Vec2 geometryPointsOnQuadraticCurve(engine::Vec2 start, engine::Vec2 control,
                                                       engine::Vec2 end, float t) {
        return ChalkStroke::pointOnQuadraticCurve(start, control, end, t);
    }
    static float geometryPointsDistance(engine::Vec2 a, engine::Vec2 b) {
        return ChalkStroke::distance(a, b);
    }

    // --- history ----------------------------------------------------------------------
    // Takes a snapshot after a stroke while undo and redo are switched on.
    void historyUpdate();
    void undo();
    void redo();
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Redraws the snapshot at list position (position − 1); others are refused.
    void historyLoad(int position) { history_.load(position); }
    // 0-based list positions, clamped; a negative start drops nothing.
    void historyDelete(int a, int b) { history_.remove(a, b); }
    void historyDelete(int a) { history_.remove(a, a); }
    void historyDeleteFrom(int a) { history_.removeFrom(a); }
    void historyClear() { history_.clear(); }
    void setHistoryLength(int length) { history_.setLength(length); }
    int getHistoryLength() const { return history_.getLength(); }
    // Unchecked and silent: for handing a history over to a rebuilt canvas.
    void setHistoryIndex(int index) { history_.setIndex(index); }
    int getHistoryIndex() const { return history_.getIndex(); }
    // Appends the snapshots. The canvas holds counted references either way; with
    // `addReference` false the caller hands its own over (pass the list moved).
    void setHistoryList(std::vector<engine::Ptr<engine::Image>> list, bool addReference);
    std::vector<engine::Ptr<engine::Image>> getHistoryList() const { return history_.getList(); }

    // --- pictures ---------------------------------------------------------------------
    // Transparent black everywhere; the history is untouched.
    void clear();
    // The bin: clears, and with undo on records the empty board as a step of its own,
    // so that undo brings back the picture as it was before.
    void clearDrawing();
    // Clears, then draws the sprite centred at its own size (not scaled).
    void loadFromSprite(engine::Sprite* sprite, bool resetHistory);
    void loadImage(const engine::Image& image, bool resetHistory);
    // Clears, then draws a picture larger than the canvas shrunk to fit it whole (aspect
    // kept, centred); a picture that fits is drawn pixel for pixel, centred.
    void loadImageFitted(const engine::Image& image, bool resetHistory);
    // The board changed size: the canvas takes the new one in place (keeping its
    // configuration, zones, history and listeners) and shows `picture` fitted to it.
    // Snapshots stay as they were taken; each is fitted when it is shown.
    bool resizeCanvas(int width, int height, const engine::Image& picture);
    // The scale, at most 1, that fits `picture` whole inside `board`, keeping its aspect.
    static float fitScale(engine::Size picture, engine::Size board);
    // A file that cannot be read changes nothing.
    void loadFile(const std::string& path);
    // Writes the canvas to "SaveState.png" in the writable directory; the path is stored
    // once the write has succeeded.
    void saveCurrentState();
    void didSaveCurrentState(engine::RenderTarget* target, const std::string& path);
    void loadPreviousState();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

private:
    DrawingCanvas() = default;

    engine::Ptr<engine::Image> snapshotPicture() override;
    void clearPicture() override { clear(); }
    // A snapshot taken before the board changed size fits the new one.
    void showSnapshot(const engine::Image& snapshot) override { loadImageFitted(snapshot, false); }

    // Prints one brush stamp per position into the open target.
    void stamp(const std::vector<engine::Vec2>& positions);
    bool chalkSoundsWanted() const;
    bool spongeFollowsFinger() const;
    void placeEraserSprite(const engine::Touch* touch);
    // Forgets the finger, e.g. when it lifts while the canvas is disabled.
    void dropStroke();
    void reportDrawingChanged();
    static engine::Ptr<engine::Sprite> loadBrush(const std::string& file);

    int width_ = 0;
    int height_ = 0;
    engine::Vec2 visibleOrigin_;
    engine::Color4B color_;
    float strokeWidth_ = 0;
    float eraserStrokeWidth_ = 0;
    float angle_ = 0;
    bool eraseMode_ = false;
    bool variableStrokeWidth_ = false;
    bool soundEnabled_ = false;
    bool enabled_ = true;
    bool strokeUseLightBrush_ = true;
    bool eraserUseLightBrush_ = false;
    std::optional<uint8_t> strokeOpacity_;
    engine::Ptr<engine::Sprite> normalBrush_;
    engine::Ptr<engine::Sprite> lightBrush_;
    TouchZones disabledTouches_;
    engine::Ptr<engine::Sprite> eraserSprite_;
    CanvasHistory history_{*this};
    HistoryStateChangedCallback historyStateChangedListener_;
    TouchCallback touchBeganListener_;
    TouchCallback touchMovedListener_;
    TouchCallback touchEndedListener_;
    DrawingChangedCallback drawingChangedListener_;
    ChalkStroke stroke_;
    bool touchInvalid_ = false;
    engine::Ptr<engine::Touch> currentTouch_;
    float chalkVolume_ = 1.0f;
    engine::Ptr<engine::TouchListener> touchListener_;
};

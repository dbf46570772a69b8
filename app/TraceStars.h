// Stars for a traced writing model: while a model shows, once the child has drawn and
// then left the board alone for a moment, the chalk laid since the model appeared is
// scored against the model's glyphs, and one to three stars pop up beside the model
// with a chime. It only looks: drawing goes on meanwhile and nothing is cleared.
#pragma once

#include "app/TraceScore.h"
#include "canvas/DrawingCanvas.h"
#include "engine/scene/Node.h"
#include "modules/Modules.h"

#include <optional>

class TraceStars : public engine::Node {
public:
    // How long the board must be left alone after drawing.
    static constexpr float QUIET_SECONDS = 2.0f;
    // How long the stars stay before they fade.
    static constexpr float SHOW_SECONDS = 3.0f;
    static constexpr char STAR_ON[] = "module_math_button_star_on.png";
    static constexpr char STAR_OFF[] = "module_math_button_star_off.png";
    static constexpr char SOUND[] = "sounds/stars.wav";

    // Scores chalk on `canvas`; the node lives in the board's container beside it.
    static engine::Ptr<TraceStars> create(DrawingCanvas* canvas);
    const char* typeName() const override { return "TraceStars"; }

    // A module showed a new model (a writing one counts from the picture as it now is).
    void modelShown(Modules* module);
    void modelClosed();
    void touchBegan();
    void strokeEnded();

    // The model's ink in canvas pixels, rows top first; empty without a writing model.
    PixelMask modelInk() const;
    // Scores the chalk now against the model and shows the stars it earns.
    void evaluate();
    const std::optional<TraceScore>& getLastScore() const { return lastScore_; }
    bool isWaiting() const;
    // The stars shown, a node of three sprites; null when none are up.
    engine::Node* getStars() const { return stars_; }

private:
    explicit TraceStars(DrawingCanvas* canvas) : canvas_(canvas) {}
    void show(int stars, const PixelMask& model);

    DrawingCanvas* canvas_;
    engine::Ptr<Modules> module_;
    engine::Ptr<engine::Image> before_;
    bool drawn_ = false;
    std::optional<TraceScore> lastScore_;
    engine::Node* stars_ = nullptr;
};

// What a chalk looks like on the board, shown in the chalk overlay: a short wavy sample
// stroke drawn by the canvas's own stroke engine in the chalk's colour, width, opacity
// and angle, then magnified so that the flat edge of an angled chalk can be seen (thin
// where the stroke runs along the edge, thick where it runs across).
#pragma once

#include "canvas/DrawingCanvas.h"
#include "engine/scene/Node.h"

#include <cstdint>

class ChalkPreview : public engine::Node {
public:
    // A size x size preview of chalk at `angle` degrees (as the canvas's setAngle takes
    // it), drawn with the stored chalk until told otherwise. Empty when its canvas cannot
    // be made.
    static engine::Ptr<ChalkPreview> create(float angle, float size);
    bool init(float angle, float size);
    using engine::Node::init;
    const char* typeName() const override { return "ChalkPreview"; }

    // Each redraws the sample stroke.
    void setChalkColor(const engine::Color3B& color);
    void setChalkWidth(float width);
    void setChalkOpacity(uint8_t alpha);
    engine::Color3B getChalkColor() const { return color_; }
    float getChalkWidth() const { return width_; }
    uint8_t getChalkOpacity() const { return alpha_; }
    float getAngle() const { return canvas_->getAngle(); }

    // A drawing surface lost while the overlay was open comes back blank: the sample is
    // drawn again before it is shown.
    void visit(engine::Renderer& renderer, const engine::DrawContext& parent) override;

    // The canvas the sample is drawn on, at the board's scale, magnified by its own scale.
    DrawingCanvas* getCanvas() const { return canvas_.get(); }

private:
    void redraw();

    engine::Ptr<DrawingCanvas> canvas_;
    engine::Color3B color_;
    float width_ = 0;
    uint8_t alpha_ = 0;
};

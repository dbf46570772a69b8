// The wet sponge's overlay: an inner canvas draws a black line of the sponge's width
// along the wiped path, shown faint; at each lift it becomes a trace that dries away.
#pragma once

#include "canvas/DrawingCanvas.h"
#include "engine/scene/Node.h"

#include <vector>

class WetDrawingCanvas : public engine::Node {
public:
    static constexpr uint8_t TRACE_OPACITY = 64;
    static constexpr float TRACE_DRYING_SECONDS = 20.0f;
    static constexpr float TRACE_SEND_OFF_SECONDS = 0.5f;
    // The inner canvas and up to eight traces.
    static constexpr int MAX_CHILDREN = 9;

    static engine::Ptr<WetDrawingCanvas> create(int width, int height);
    bool initContent(int width, int height);
    ~WetDrawingCanvas() override;
    const char* typeName() const override { return "WetDrawingCanvas"; }

    // Makes a new inner canvas, keeping the old one's enabled flag and zones; traces
    // already drying stay.
    void resetCanvas();
    // The end of a wipe on the inner canvas: its picture becomes a drying trace.
    void canvasTouchEnded(DrawingCanvas* canvas, engine::Touch* touch,
                          DrawingCanvas::TouchEvent event);
    bool needToReset() const;
    // Empties the inner canvas; drying traces go on drying.
    void clear();

    void setEnabled(bool enabled);
    void setStrokeWidth(float width);
    void resetDisabledTouches();
    void setDisabledTouches(const std::vector<engine::Rect>& rects);

    DrawingCanvas* getInnerCanvas() const { return innerCanvas_.get(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    // Sends the oldest traces away quickly while there are more than MAX_CHILDREN.
    void limitTraces();

    int width_ = 0;
    int height_ = 0;
    engine::Ptr<DrawingCanvas> innerCanvas_;
};

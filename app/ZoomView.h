// The board's zoomable view: a scroll view whose end of touch always brings the board
// back home when the zoom has returned to 1.
#pragma once

#include "engine/ui/ScrollView.h"

class ZoomView : public engine::ScrollView {
public:
    static engine::Ptr<ZoomView> create(engine::Size size,
                                        const engine::Ptr<engine::Node>& container);
    const char* typeName() const override { return "ZoomView"; }

protected:
    void onTouchEnded(engine::Touch* touch) override;
};

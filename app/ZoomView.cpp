#include "app/ZoomView.h"

engine::Ptr<ZoomView> ZoomView::create(engine::Size size,
                                       const engine::Ptr<engine::Node>& container) {
    engine::Ptr<ZoomView> view(new ZoomView());
    if (!view->init(size, container)) {
        return nullptr;
    }
    return view;
}

void ZoomView::onTouchEnded(engine::Touch* touch) {
    ScrollView::onTouchEnded(touch);
    // At scale 1 the board is exactly the view's size, so settling puts it home.
    if (getZoomScale() <= 1.0f) {
        scheduleDeceleration();
    }
}

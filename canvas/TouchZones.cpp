// A zone is taken from a node as it lies in its parent. A node's own zone ignores its scale;
// the board gives its tools' zones at the scale its layout gives them.
#include "canvas/TouchZones.h"

#include "engine/scene/Node.h"

#include <algorithm>

engine::Rect TouchZones::rectOf(const engine::Node& node, engine::Vec2 position) {
    const engine::Vec2& anchor = node.getAnchorPoint();
    const engine::Size& size = node.getContentSize();
    return {position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
            size.height};
}

engine::Rect TouchZones::scaledRectOf(const engine::Node& node, engine::Vec2 position) {
    const engine::Vec2& anchor = node.getAnchorPoint();
    float width = node.getContentSize().width * node.getScaleX();
    float height = node.getContentSize().height * node.getScaleY();
    return {position.x - anchor.x * width, position.y - anchor.y * height, width, height};
}

void TouchZones::add(const engine::Node& node) {
    rects_.push_back(rectOf(node, node.getPosition()));
}

void TouchZones::append(const std::vector<engine::Rect>& rects) {
    rects_.insert(rects_.end(), rects.begin(), rects.end());
}

bool TouchZones::contains(engine::Vec2 point) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [point](const engine::Rect& r) { return r.containsPoint(point); });
}

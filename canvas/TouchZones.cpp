// A zone is taken from a node as it lies in its parent. A node's own zone ignores its scale;
// the board gives its tools' zones at the scale its layout gives them.
#include "canvas/TouchZones.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace {

// The box of `size` whose anchor point lies at `position`.
engine::Rect anchoredBox(engine::Vec2 anchor, engine::Size size, engine::Vec2 position) {
    return {position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
            size.height};
}

} // namespace

engine::Rect TouchZones::rectOf(const engine::Node& node, engine::Vec2 position) {
    return anchoredBox(node.getAnchorPoint(), node.getContentSize(), position);
}

engine::Rect TouchZones::scaledRectOf(const engine::Node& node, engine::Vec2 position) {
    const engine::Size& size = node.getContentSize();
    return anchoredBox(node.getAnchorPoint(),
                       {size.width * node.getScaleX(), size.height * node.getScaleY()}, position);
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

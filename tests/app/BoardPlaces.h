// What the board's layout tests ask of a control: its box on the board, whether it shows,
// and whether two boxes overlap.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace test {

// Edges that meet do not overlap.
constexpr float PLACE_SLACK = 0.01f;

// The node's box in the board's own points.
inline engine::Rect boxOnBoard(const engine::Node& node, const engine::Node& board) {
    engine::Rect box =
        node.getNodeToWorldTransform().applyToRect(engine::Rect({0, 0}, node.getContentSize()));
    box.origin = box.origin - board.getPosition();
    return box;
}

// Visible, and so are all its parents.
inline bool isShown(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.minX() < b.maxX() - PLACE_SLACK && b.minX() < a.maxX() - PLACE_SLACK &&
           a.minY() < b.maxY() - PLACE_SLACK && b.minY() < a.maxY() - PLACE_SLACK;
}

} // namespace test

// Rectangles, in board-layer coordinates, where a touch may not start a stroke because
// a tool menu lies over the board there.
#pragma once

#include "engine/core/Geometry.h"

#include <vector>

namespace engine {
class Node;
}

class TouchZones {
public:
    void add(const engine::Rect& rect) { rects_.push_back(rect); }
    // The node's unscaled content rectangle in its parent's coordinates.
    void add(const engine::Node& node);
    // That rectangle with the node moved to `position`.
    static engine::Rect rectOf(const engine::Node& node, engine::Vec2 position);
    // The rectangle the node covers at its own scale, moved to `position`: where a screen
    // shape shrinks a tool, its zone shrinks with it.
    static engine::Rect scaledRectOf(const engine::Node& node, engine::Vec2 position);
    // Appends; what is there already stays.
    void append(const std::vector<engine::Rect>& rects);
    void reset() { rects_.clear(); }
    const std::vector<engine::Rect>& get() const { return rects_; }
    // Edges belong to a zone.
    bool contains(engine::Vec2 point) const;

private:
    std::vector<engine::Rect> rects_;
};

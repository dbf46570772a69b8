/*
 * Arranges the children of a node and sizes the node around them. LayoutView measures the children
 * into a list of boxes and passes it to fit, row or column according to the layout type. The two
 * create functions make a container, and gather adds the given nodes to it before running the same
 * layout. Nothing is remembered afterwards, so a child added or resized later needs another
 * LayoutView call.
 */
#include "ui/NodeHelper.h"

#include <algorithm>

using engine::Node;
using engine::Ptr;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

using Type = NodeHelper::LayoutSubviewsType;

// Filled by position in LayoutView, so the field order must match top, right, bottom, left there.
struct Margins {
    float top, right, bottom, left;
};

// The child's box in its parent's space, and its anchor.
struct Box {
    Node* node;
    float w, h;
    Vec2 anchor;
};

// Sizes are taken from the bounding box, the space a child takes up in its parent, not from its
// content size. The plain node pointers are used only during the layout call, while the parent
// holds the children.
std::vector<Box> boxesOf(const Node& node) {
    std::vector<Box> boxes;
    for (const auto& child : node.getChildren()) {
        Rect r = child->getBoundingBox();
        boxes.push_back({child.get(), r.size.width, r.size.height, child->getAnchorPoint()});
    }
    return boxes;
}

// Keeps the children's places relative to each other and wraps the node around them; spacing plays
// no part.
void fit(Node* node, const std::vector<Box>& boxes, const Margins& m) {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The first box sets the bounds outright. Starting from the zeros would stretch them to the
    // origin: a child spanning 50 to 80 would count as 0 to 80.
    bool first = true;
    for (const Box& b : boxes) {
        Vec2 p = b.node->getPosition();
        float x0 = p.x - b.anchor.x * b.w, x1 = p.x + (1 - b.anchor.x) * b.w;
        float y0 = p.y - b.anchor.y * b.h, y1 = p.y + (1 - b.anchor.y) * b.h;
        minX = first ? x0 : std::min(minX, x0);
        maxX = first ? x1 : std::max(maxX, x1);
        minY = first ? y0 : std::min(minY, y0);
        maxY = first ? y1 : std::max(maxY, y1);
        first = false;
    }
    float w = maxX - minX + m.left + m.right;
    float h = maxY - minY + m.bottom + m.top;
    Vec2 anchor = node->getAnchorPoint();
    node->setContentSize({w, h});
    // Replaces the node's old position: its lower left corner goes to (minX, minY), whatever the
    // anchor. With minX 80, w 60 and anchor 0.5, x becomes 110.
    node->setPosition(anchor.x * w + minX, anchor.y * h + minY);
    for (const Box& b : boxes) {
        // One shift for all children brings the leftmost edge to the left margin and the lowest to
        // the bottom margin. With minX 80 and a left margin of 10, everything moves by -70.
        b.node->setPosition(b.node->getPosition() + Vec2(m.left - minX, m.bottom - minY));
    }
}

// Places the children left to right in child order. Widths 40 and 60 with spacing 10 and side
// margins of 5 give a node 120 wide, with left edges at 5 and 55.
void row(Node* node, const std::vector<Box>& boxes, Type type, float spacing, const Margins& m) {
    float width = 0, height = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        width += (i > 0 ? spacing : 0) + boxes[i].w;
        height = std::max(height, boxes[i].h);
    }
    float w = width + m.left + m.right;
    float h = height + m.top + m.bottom;
    node->setContentSize({w, h});
    float cx = m.left;
    for (const Box& b : boxes) {
        // The child's lower edge, with y growing upwards; the anchor share is added afterwards, so
        // children with different anchors still line up.
        float edge = type == Type::HorizontalTop      ? h - m.top - b.h
                     : type == Type::HorizontalBottom ? m.bottom
                                                      : h * 0.5f - b.h * 0.5f;
        b.node->setPosition(cx + b.anchor.x * b.w, edge + b.anchor.y * b.h);
        cx += b.w + spacing;
    }
}

void column(Node* node, const std::vector<Box>& boxes, Type type, float spacing, const Margins& m) {
    float width = 0, height = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        height += (i > 0 ? spacing : 0) + boxes[i].h;
        width = std::max(width, boxes[i].w);
    }
    float w = width + m.left + m.right;
    float h = height + m.top + m.bottom;
    node->setContentSize({w, h});
    // Starts at the top and works down, so the first child ends up highest.
    float cy = h - m.top;
    for (const Box& b : boxes) {
        float edge = type == Type::VerticalLeft    ? m.left
                     : type == Type::VerticalRight ? w - m.right - b.w
                                                   : w * 0.5f - b.w * 0.5f;
        // cy is the child's upper edge, so the part above its anchor is subtracted. With cy 100,
        // height 40 and anchor 0.5, y is 80; with spacing 10 the next child starts at 50.
        b.node->setPosition(edge + b.anchor.x * b.w, cy - (1 - b.anchor.y) * b.h);
        cy -= b.h + spacing;
    }
}

// A template so that createButton gets its Widget pointer back without a cast. With no nodes the
// container is returned unsized, because LayoutView leaves a childless node alone.
template <typename Container>
Ptr<Container> gather(Ptr<Container> container, const std::vector<Ptr<Node>>& nodes, Type type,
                      float spacing, float top, float right, float bottom, float left) {
    if (!container) {
        return nullptr;
    }
    for (const auto& n : nodes) {
        container->addChild(n);
    }
    NodeHelper::LayoutView(container.get(), type, spacing, top, right, bottom, left);
    return container;
}

} // namespace

void NodeHelper::LayoutView(Node* node, LayoutSubviewsType type, float spacing, float top,
                            float right, float bottom, float left) {
    if (!node || node->getChildrenCount() == 0) {
        return;
    }
    // Turned off before the layout sets the content size, so that the widget does not size itself;
    // plain nodes skip this.
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) {
        widget->setAutoSizing(false);
    }
    std::vector<Box> boxes = boxesOf(*node);
    Margins m{top, right, bottom, left};
    switch (type) {
    case Type::Fit:
        fit(node, boxes, m);
        break;
    case Type::HorizontalTop:
    case Type::HorizontalCenter:
    case Type::HorizontalBottom:
        row(node, boxes, type, spacing, m);
        break;
    // Every type not named above is laid out as a column, centred unless it is VerticalLeft or
    // VerticalRight.
    default:
        column(node, boxes, type, spacing, m);
        break;
    }
}

Ptr<Node> NodeHelper::createNode(std::vector<Ptr<Node>> nodes, LayoutSubviewsType type,
                                 float spacing, float top, float right, float bottom, float left) {
    return gather(Node::create(), nodes, type, spacing, top, right, bottom, left);
}

Ptr<engine::Widget> NodeHelper::createButton(std::vector<Ptr<Node>> nodes, LayoutSubviewsType type,
                                             float spacing, float top, float right, float bottom,
                                             float left) {
    Ptr<engine::Widget> widget = engine::Widget::create();
    // A failed creation is passed on as null, which gather returns unchanged. Touch is enabled
    // here, but setting a callback is left to the caller.
    if (widget) {
        widget->setTouchEnabled(true);
    }
    return gather(widget, nodes, type, spacing, top, right, bottom, left);
}

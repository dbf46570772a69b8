// Lays out the children of a node in a row or a column, or wraps them where they are,
// and sizes the node to fit; the two creating operations first gather the given nodes
// into a fresh plain node or touch-enabled widget.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <vector>

class NodeHelper {
public:
    NodeHelper() = delete;

    // Any value outside 0..6 lays the children out as a centred column.
    enum class LayoutSubviewsType : int {
        Fit = 0,
        HorizontalTop = 1,
        HorizontalCenter = 2,
        HorizontalBottom = 3,
        VerticalLeft = 4,
        VerticalCenter = 5,
        VerticalRight = 6,
    };

    // Children are measured by their bounding boxes in the node's space (a scaled child
    // counts at its scaled size). Rows and columns keep the node where it is; Fit moves
    // the node to where its children's joint box was. A node without children is left
    // untouched. Fit ignores the spacing.
    static void LayoutView(engine::Node* node, LayoutSubviewsType type, float spacing, float top,
                           float right, float bottom, float left);
    static engine::Ptr<engine::Node> createNode(std::vector<engine::Ptr<engine::Node>> nodes,
                                                LayoutSubviewsType type, float spacing, float top,
                                                float right, float bottom, float left);
    // The whole group is one touch target.
    static engine::Ptr<engine::Widget> createButton(std::vector<engine::Ptr<engine::Node>> nodes,
                                                    LayoutSubviewsType type, float spacing,
                                                    float top, float right, float bottom,
                                                    float left);
};

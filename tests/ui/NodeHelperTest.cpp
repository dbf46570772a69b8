/*
 * Checks how a helper packs child nodes into a row or a column, or wraps a parent around them
 * where they stand. Small boxes with different sizes, anchors and scales are laid out, and the
 * results are read mostly as bounding boxes in the parent's space, so anchor and scale are part of
 * what is tested. One parameterised test covers the rows, the columns and an unknown kind.
 * Separate tests cover wrapping, a single child, no children and the button variant.
 */
#include "ui/NodeHelper.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Ptr;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using Type = NodeHelper::LayoutSubviewsType;

namespace {

// The size is given before scaling: 15 by 5 with scale 2 has a bounding box of 30 by 10. The
// position is left at the origin for the layout to change.
Ptr<Node> box(float w, float h, Vec2 anchor, float scale = 1) {
    Ptr<Node> n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    n->setScale(scale);
    return n;
}

// Three children of different sizes and anchors; the middle one is scaled by 2.
std::vector<Ptr<Node>> threeChildren() {
    return {box(10, 20, {0, 0}), box(15, 5, {0.5f, 0.5f}, 2), box(20, 40, {1, 1})};
}

// Returns the boxes in child order, with scale and anchor applied, in the coordinates of `node`.
std::vector<Rect> boxes(const Node& node) {
    std::vector<Rect> out;
    for (const auto& c : node.getChildren()) {
        out.push_back(c->getBoundingBox());
    }
    return out;
}

// The four margins and the spacing all differ, so a layout that swaps two of them gives wrong
// numbers.
constexpr float SPACING = 5, TOP = 1, RIGHT = 2, BOTTOM = 3, LEFT = 4;

// The parameter is a plain int so that a value outside the named kinds can be passed too.
class Layouts : public test::EngineFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Layouts, PlaceTheScaledBoxesEdgeToEdgeWithSpacingAndMargins) {
    auto type = static_cast<Type>(GetParam());
    Ptr<Node> node =
        NodeHelper::createNode(threeChildren(), type, SPACING, TOP, RIGHT, BOTTOM, LEFT);
    Size size = node->getContentSize();
    std::vector<Rect> b = boxes(*node);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    // Kinds 1 to 3 are rows. The rest of the tested range are columns, including the unknown 7.
    bool isRow = GetParam() >= 1 && GetParam() <= 3;
    if (isRow) {
        // Widths 10 + 30 + 20 and two gaps; the tallest box is 40.
        EXPECT_EQ(size, Size(60 + 2 * SPACING + LEFT + RIGHT, 40 + TOP + BOTTOM));
        // In a width of 76 the boxes span 4..14, 19..49 and 54..74, which leaves the right margin
        // of 2.
        EXPECT_FLOAT_EQ(b[0].minX(), LEFT);
        EXPECT_FLOAT_EQ(b[1].minX(), b[0].maxX() + SPACING);
        EXPECT_FLOAT_EQ(b[2].minX(), b[1].maxX() + SPACING);
        EXPECT_FLOAT_EQ(b[2].maxX(), size.width - RIGHT);
    } else {
        // Heights 20 + 10 + 40 and two gaps; the widest box is 30.
        EXPECT_EQ(size, Size(30 + LEFT + RIGHT, 70 + 2 * SPACING + TOP + BOTTOM));
        // Columns fill from the top down, and y grows upwards. In a height of 84 the boxes span
        // 63..83, 48..58 and 3..43, ending on the bottom margin.
        EXPECT_FLOAT_EQ(b[0].maxY(), size.height - TOP);
        EXPECT_FLOAT_EQ(b[1].maxY(), b[0].minY() - SPACING);
        EXPECT_FLOAT_EQ(b[2].maxY(), b[1].minY() - SPACING);
        EXPECT_FLOAT_EQ(b[2].minY(), BOTTOM);
    }
    for (const Rect& r : b) {
        switch (type) {
        case Type::HorizontalTop:
            EXPECT_FLOAT_EQ(r.maxY(), size.height - TOP);
            break;
        case Type::HorizontalBottom:
            EXPECT_FLOAT_EQ(r.minY(), BOTTOM);
            break;
        // With a height of 44 the middle is 22, while the middle between the margins would be 23.
        case Type::HorizontalCenter:
            // Centred on the full height, margins included, though they differ.
            EXPECT_FLOAT_EQ(r.midY(), size.height / 2);
            break;
        case Type::VerticalLeft:
            EXPECT_FLOAT_EQ(r.minX(), LEFT);
            break;
        case Type::VerticalRight:
            EXPECT_FLOAT_EQ(r.maxX(), size.width - RIGHT);
            break;
        default: // VerticalCenter and any unknown value
            EXPECT_FLOAT_EQ(r.midX(), size.width / 2);
            break;
        }
    }
}

// The parameter indexes the table directly, so "Fit" must stay at 0 to keep the other names in
// line, and a wider range needs more entries.
std::string typeName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {
        "Fit",          "HorizontalTop",  "HorizontalCenter", "HorizontalBottom",
        "VerticalLeft", "VerticalCenter", "VerticalRight",    "Seven"};
    return names[info.param];
}

// The end of Range is exclusive, so the kinds run from 1 to 7. Fit, kind 0, follows other rules
// and has its own tests.
INSTANTIATE_TEST_SUITE_P(AllKindsAndAnUnknownOne, Layouts, ::testing::Range(1, 8), typeName);

using NodeHelperTest = test::EngineFixture;

TEST_F(NodeHelperTest, FitWrapsTheChildrenWhereTheyAreAndMovesTheNodeThere) {
    Ptr<Node> node = Node::create();
    node->setAnchorPoint({0.5f, 0.5f});
    auto kids = threeChildren();
    for (auto& k : kids) {
        // Centre anchors replace the mixed ones, so each position set below is the middle of its
        // box.
        k->setAnchorPoint({0.5f, 0.5f});
    }
    kids[0]->setPosition(100, 200); // box 95..105 x 190..210
    kids[1]->setPosition(130, 180); // scaled 30 x 10: box 115..145 x 175..185
    kids[2]->setPosition(90, 230);  // box 80..100 x 210..250
    for (auto& k : kids) {
        node->addChild(k);
    }
    NodeHelper::LayoutView(node.get(), Type::Fit, 99, TOP, RIGHT, BOTTOM, LEFT);

    // Joint box 80..145 x 175..250 plus margins; the spacing plays no part.
    Size size = node->getContentSize();
    EXPECT_EQ(size, Size(65 + LEFT + RIGHT, 75 + TOP + BOTTOM));
    // The anchor's share of the size is added so that the node's lower left corner lands on the
    // joint box's corner (80, 175). The size is 71 by 79, which gives (115.5, 214.5).
    EXPECT_EQ(node->getPosition(), Vec2(0.5f * size.width + 80, 0.5f * size.height + 175));
    std::vector<Rect> b = boxes(*node);
    // The third box had the leftmost edge, 80, and the second the lowest, 175, so these two end on
    // the left and bottom margins.
    EXPECT_EQ(b[2].origin, Vec2(LEFT, b[2].minY()));
    EXPECT_FLOAT_EQ(b[1].minY(), BOTTOM);
    for (const Rect& r : b) {
        EXPECT_GE(r.minX(), LEFT);
        EXPECT_LE(r.maxX(), size.width - RIGHT);
        EXPECT_GE(r.minY(), BOTTOM);
        EXPECT_LE(r.maxY(), size.height - TOP);
    }
    // Relative places are kept.
    EXPECT_EQ(kids[1]->getPosition() - kids[0]->getPosition(), Vec2(30, -20));
    EXPECT_EQ(kids[2]->getPosition() - kids[0]->getPosition(), Vec2(-10, 30));
}

TEST_F(NodeHelperTest, FitOnAPlainNodePutsItsCornerAtTheJointBox) {
    Ptr<Node> node = NodeHelper::createNode({box(10, 10, {0, 0}), box(10, 10, {0, 0})}, Type::Fit,
                                            0, 0, 0, 0, 0);
    // The boxes now cover -20..10 by 0..15, so the second layout must grow the node to 30 by 15.
    node->getChildren()[1]->setPosition(-20, 5);
    NodeHelper::LayoutView(node.get(), Type::Fit, 0, 0, 0, 0, 0);
    EXPECT_EQ(node->getContentSize(), Size(30, 15));
    EXPECT_EQ(node->getPosition(), Vec2(-20, 0));
    // The node moved by -20, so the children move by +20 inside it and stay where they were in the
    // node's parent.
    EXPECT_EQ(node->getChildren()[0]->getPosition(), Vec2(20, 0));
    EXPECT_EQ(node->getChildren()[1]->getPosition(), Vec2(0, 5));
}

TEST_F(NodeHelperTest, ARowOfOneChildHasNoSpacing) {
    Ptr<Node> node =
        NodeHelper::createNode({box(10, 20, {0, 0})}, Type::HorizontalCenter, 50, 1, 2, 3, 4);
    // Width is 10 + 4 + 2 and height 20 + 1 + 3; the spacing of 50 would show at once if it were
    // counted.
    EXPECT_EQ(node->getContentSize(), Size(16, 24));
}

TEST_F(NodeHelperTest, ANodeWithoutChildrenKeepsItsSizeAndPlace) {
    Ptr<Node> node = Node::create();
    node->setContentSize({7, 8});
    node->setPosition(3, 4);
    // The loop runs through Fit, the six rows and columns, and the unknown 7. Margins of 1 would
    // turn the size into 2 by 2 if they were applied.
    for (int type = 0; type < 8; ++type) {
        NodeHelper::LayoutView(node.get(), static_cast<Type>(type), 1, 1, 1, 1, 1);
        EXPECT_EQ(node->getContentSize(), Size(7, 8));
        EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    }
    Ptr<Node> empty = NodeHelper::createNode({}, Type::VerticalCenter, 10, 10, 10, 10, 10);
    ASSERT_TRUE(empty);
    // Margins are not applied to an empty node either, or the size would be 20 by 20.
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(NodeHelperTest, CreateButtonGathersTheNodesInATouchEnabledWidgetOfTheLaidOutSize) {
    auto kids = threeChildren();
    Ptr<engine::Widget> button =
        NodeHelper::createButton(kids, Type::HorizontalCenter, 0, 0, 0, 0, 0);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(button->isAutoSizing());
    ASSERT_EQ(button->getChildrenCount(), 3u);
    for (size_t i = 0; i < kids.size(); ++i) {
        // The button must hold the very same nodes in the same order, not copies.
        EXPECT_EQ(button->getChildren()[i], kids[i]);
    }
    // With no spacing or margins the width is 10 + 30 + 20, and the tallest box gives 40.
    EXPECT_EQ(button->getContentSize(), Size(60, 40));
}

} // namespace

/*
 * Checks rectangle arithmetic and the geometry, ordering, colour and parent links of plain nodes,
 * with no engine fixture behind them. Positions and sizes are in points with y pointing up. The
 * node tests build small trees, change one property at a time and compare the result with values
 * worked out by hand, so later steps in a test depend on the state left by earlier ones.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-4);
    EXPECT_NEAR(r.minY(), y, 1e-4);
    EXPECT_NEAR(r.size.width, w, 1e-4);
    EXPECT_NEAR(r.size.height, h, 1e-4);
}

} // namespace

TEST(Rect, ContainmentIncludesEdges) {
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_FALSE(r.containsPoint({9.99f, 30}));
}

TEST(Rect, UnionAndIntersection) {
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), apart(20, 20, 1, 1);
    expectRect(a.unionWithRect(b), 0, 0, 15, 15);
    expectRect(a.intersection(b), 5, 5, 5, 5);
    EXPECT_TRUE(a.intersection(apart).isEmpty());
    // An empty rectangle adds nothing to a union. If its origin counted, the result would be 0, 0,
    // 15, 15.
    expectRect(Rect().unionWithRect(b), 5, 5, 10, 10);
}

TEST(Node, BoundingBoxFollowsAnchorScaleAndRotation) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setPosition(200, 100);
    expectRect(n->getBoundingBox(), 200, 100, 100, 50);

    n->setAnchorPoint({0.5f, 0.5f});
    // The anchor point now sits on the position, so the box starts half its size lower: 200 - 50 =
    // 150 and 100 - 25 = 75.
    expectRect(n->getBoundingBox(), 150, 75, 100, 50);

    n->setScale(2, 0.5f);
    // Scaling works about the anchor: 200 x 25 around (200, 100) starts at 200 - 100 = 100 and 100
    // - 12.5 = 87.5.
    expectRect(n->getBoundingBox(), 100, 87.5f, 200, 25);

    n->setScale(1);
    n->setRotation(90);
    expectRect(n->getBoundingBox(), 175, 50, 50, 100);

    n->setIgnoreAnchorPointForPosition(true);
    n->setRotation(0);
    expectRect(n->getBoundingBox(), 200, 100, 100, 50);
}

TEST(Node, RotationIsClockwise) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setRotation(90);
    // A point on the node's x axis turns clockwise onto the negative y axis.
    Vec2 w = child->convertToWorldSpace({10, 0});
    EXPECT_NEAR(w.x, 0, 1e-5);
    EXPECT_NEAR(w.y, -10, 1e-5);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST(Node, WorldTransformComposesAncestors) {
    auto a = Node::create();
    auto b = Node::create();
    a->setPosition(100, 100);
    a->setScale(2);
    b->setPosition(10, 5);
    a->addChild(b);
    Vec2 w = b->convertToWorldSpace({1, 1});
    // The parent's scale applies to the child's offset as well as to the point: 100 + 2 * (10 + 1)
    // = 122 and 100 + 2 * (5 + 1) = 112.
    EXPECT_FLOAT_EQ(w.x, 122);
    EXPECT_FLOAT_EQ(w.y, 112);
}

TEST(Node, ChildrenSortByZThenInsertion) {
    auto p = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    p->addChild(a, 1, 1);
    p->addChild(b, 0, 2);
    p->addChild(c, 1, 3);
    p->addChild(d, -1, 4);
    std::vector<int> tags;
    for (auto& n : p->getChildren()) {
        tags.push_back(n->getTag());
    }
    // Tags 1 and 3 share z 1 and keep the order in which they were added.
    EXPECT_EQ(tags, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(p->getChildByTag(3), c.get());
    EXPECT_EQ(p->getChildByTag(99), nullptr);
    EXPECT_EQ(Node::create()->getTag(), -1);
}

TEST(Node, OpacityCascadesOnlyWhenAsked) {
    auto p = Node::create();
    auto c = Node::create();
    p->addChild(c);
    p->setOpacity(102);
    c->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    p->setCascadeOpacityEnabled(true);
    // Integer division: 13056 / 255 gives 51. The parent's opacity was set before cascading was
    // enabled and still counts.
    EXPECT_EQ(c->getDisplayedOpacity(), 128 * 102 / 255);
    p->setColor({255, 0, 128});
    p->setCascadeColorEnabled(true);
    EXPECT_EQ(c->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST(Node, RemoveFromParentDetaches) {
    auto p = Node::create();
    auto c = Node::create();
    p->addChild(c);
    c->removeFromParent();
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    // Only the local pointer still owns the child; the parent has given up its reference.
    EXPECT_EQ(c->referenceCount(), 1);
}
